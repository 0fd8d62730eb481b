#pragma once

// Sound input from the machine's default microphone over Qt Multimedia, for
// modules that take a voice in themselves: it reads 16-bit samples and keeps
// the level of the latest ones. Calls from any thread; the device is driven
// on the interface thread. Without an audio input Open fails and the caller
// goes on without a voice.

#include <memory>

namespace kavo {

class CPcmInput
{
public:
    CPcmInput();
    ~CPcmInput();
    CPcmInput(const CPcmInput&) = delete;
    CPcmInput& operator=(const CPcmInput&) = delete;

    // True when the machine has an audio input.
    static bool HasDevice();

    // False without an audio input or for a format it refuses.
    bool Open(int sampleRate, int channels);
    bool IsOpen() const;
    // The peak of the samples read last, 0.0 silent .. 1.0 full scale.
    double Level() const;
    // Stops reading; the level falls to 0.
    void Stop();

    // The peak of 16-bit samples as the level reports it.
    static double PeakLevel(const short* samples, size_t count);

private:
    struct tagImpl;
    std::shared_ptr<tagImpl> m_impl;
};

} // namespace kavo
