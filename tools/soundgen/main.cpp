// Writes the default alarm tone: a short two-tone beep as a 16-bit mono WAV
// file, so the program has a sound to choose and tests a real file to play.
// Usage: kavo_soundgen <output.wav>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kRate = 16000;
constexpr double kSeconds = 0.8;
constexpr double kHighHz = 960.0;
constexpr double kLowHz = 770.0;
constexpr double kToneSeconds = 0.2;
constexpr double kLevel = 0.4;
constexpr double kPi = 3.14159265358979323846;

void Put16(std::ofstream& out, uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, uint32_t value)
{
    Put16(out, static_cast<uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavo_soundgen <output.wav>\n");
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    std::filesystem::create_directories(path.parent_path());
    const int count = static_cast<int>(kRate * kSeconds);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const bool high = static_cast<int>(t / kToneSeconds) % 2 == 0;
        // A short fade at each tone's edges keeps the loop free of clicks.
        const double inTone = std::fmod(t, kToneSeconds);
        const double fade = std::min(1.0, std::min(inTone, kToneSeconds - inTone) / 0.01);
        const double value = kLevel * fade * std::sin(2 * kPi * (high ? kHighHz : kLowHz) * t);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(value * 32767);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    out.write("RIFF", 4);
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);              // PCM
    Put16(out, 1);              // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);      // bytes per second
    Put16(out, 2);              // block align
    Put16(out, 16);             // bits per sample
    out.write("data", 4);
    Put32(out, dataBytes);
    for (int16_t sample : samples)
        Put16(out, static_cast<uint16_t>(sample));
    return out ? 0 : 1;
}
