/*
 * Synthesises one-second sine tones as 16-bit mono PCM WAV data and keeps them as files in the
 * temp folder, named by pitch. ChannelToneFile turns a channel into a frequency, returns the file
 * already there, or else builds the bytes in memory and hands them to CAtomicFile; an empty string
 * means failure.
 */
#include "platform/dorvan/detail/ToneWav.h"

#include "platform/win/AtomicFile.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string_view>

namespace {

// Writes the low bytes first, as RIFF expects: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters without the terminator, so tag must hold at least four.
void Put(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

int ChannelToneFrequency(int channel)
{
    // Sixteen pitches from 440 to 1265 Hz: channel 3 gives 605, channel 17 wraps to 495, a
    // negative one gives 440.
    return 440 + 55 * (channel < 0 ? 0 : channel % 16);
}

std::vector<uint8_t> MakeToneWav(int frequency, int milliseconds, int sampleRate)
{
    const uint32_t samples = static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(milliseconds) / 1000u;
    const uint32_t dataBytes = samples * 2u;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    Put(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    Put(out, 36u + dataBytes, 4);
    Put(out, "WAVE");
    Put(out, "fmt ");
    Put(out, 16u, 4);
    Put(out, 1u, 2);   // PCM
    Put(out, 1u, 2);   // mono
    Put(out, static_cast<uint32_t>(sampleRate), 4);
    Put(out, static_cast<uint32_t>(sampleRate) * 2u, 4);
    Put(out, 2u, 2);
    Put(out, 16u, 2);
    Put(out, "data");
    Put(out, dataBytes, 4);
    for (uint32_t n = 0; n < samples; ++n) {
        // Computed from n each time, so rounding errors do not add up.
        const double phase = 2.0 * std::numbers::pi * frequency * n / sampleRate;
        const auto value = static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
        Put(out, static_cast<uint16_t>(value), 2);
    }
    return out;
}

std::string ChannelToneFile(int channel)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return std::string();
    const int frequency = ChannelToneFrequency(channel);
    const std::filesystem::path path = folder / ("kavo-tone-" + std::to_string(frequency) + ".wav");
    if (std::filesystem::exists(path, error))
        return path.string();
    // Written aside and renamed, so a reader never finds half a file, and
    // never through a link another user planted in the shared folder.
    // A whole number of periods of a one-second tone loops without a click.
    const std::vector<uint8_t> wav = MakeToneWav(frequency, 1000);
    const bool written = kavo::CAtomicFile::WriteRebuilt(
        path, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
    return written ? path.string() : std::string();
}
