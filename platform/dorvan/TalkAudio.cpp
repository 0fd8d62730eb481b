/*
 * Builds a synthetic voice and runs the audio devices of a talk session. Start plays the tone once
 * and opens the input; a device that fails to open is noted once per object and does not stop the
 * session.
 */
#include "platform/dorvan/detail/TalkAudio.h"

#include <cmath>
#include <numbers>

std::vector<int16_t> MakeVoiceTone(int milliseconds, int sampleRate)
{
    // The division drops fractions: 8000 Hz for 20 ms gives 8 * 20 = 160 samples.
    const int count = milliseconds > 0 && sampleRate > 0 ? sampleRate / 1000 * milliseconds : 0;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    // Four syllables per second, each gliding from 180 Hz up by 80 Hz.
    const double syllable = sampleRate / 4.0;
    double phase = 0.0;
    for (int n = 0; n < count; ++n) {
        const double within = std::fmod(n, syllable) / syllable;
        const double pitch = 180.0 + 80.0 * within;
        // Adding up the phase keeps the wave unbroken while the pitch glides.
        phase += 2.0 * std::numbers::pi * pitch / sampleRate;
        const double envelope = std::sin(std::numbers::pi * within);
        const double voice = std::sin(phase) + 0.4 * std::sin(2.0 * phase) + 0.2 * std::sin(3.0 * phase);
        // The three sines stay below 1.6 together, so the peak is under 9600 and fits 16 bits.
        samples[static_cast<size_t>(n)] = static_cast<int16_t>(std::lround(6000.0 * envelope * voice));
    }
    return samples;
}

CTalkAudio::CTalkAudio(std::function<void(const std::string&)> note) : m_note(std::move(note)) {}

void CTalkAudio::Start()
{
    m_running = true;
    m_outputOpen = m_output.Open(kSampleRate, 1);
    if (m_outputOpen) {
        const std::vector<int16_t> tone = MakeVoiceTone(kToneMs, kSampleRate);
        m_output.Write(tone.data(), tone.size());
    } else if (!m_outputNoted) {
        m_outputNoted = true;
        m_note("no audio output: the device's voice is silent");
    }
    if (!m_input.Open(kSampleRate, 1) && !m_inputNoted) {
        m_inputNoted = true;
        m_note("no audio input: the operator's voice is silence");
    }
}

void CTalkAudio::Stop()
{
    m_running = false;
    m_output.Stop();
    m_input.Stop();
    m_outputOpen = false;
}
