#pragma once

// The sound side of a simulated voice talk: while a talk runs the device
// "answers" with a short voice-like tone on the machine's audio output and
// the operator's voice is read from the default audio input, whose level the
// test API reports. Where the machine has no audio output or input the talk
// goes on in silence and one line says so.

#include "platform/win/PcmInput.h"
#include "platform/win/PcmOutput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Syllables of a voice-like tone: a gliding pitch under a rising and falling
// envelope, 16-bit mono samples at sampleRate.
std::vector<int16_t> MakeVoiceTone(int milliseconds, int sampleRate);

class CTalkAudio
{
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kToneMs = 1200;

    // note gets one line when a device is missing (once per missing device per run).
    explicit CTalkAudio(std::function<void(const std::string&)> note);

    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    // The level of the input, 0 when none is read.
    double InputLevel() const { return m_input.Level(); }
    bool HasOutput() const { return m_outputOpen; }
    bool HasInput() const { return m_input.IsOpen(); }

private:
    std::function<void(const std::string&)> m_note;
    kavo::CPcmOutput m_output;
    kavo::CPcmInput m_input;
    bool m_running = false;
    bool m_outputOpen = false;
    bool m_outputNoted = false;
    bool m_inputNoted = false;
};
