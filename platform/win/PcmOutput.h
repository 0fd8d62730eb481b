#pragma once

// Sound output of raw samples (16-bit signed, interleaved) over Qt
// Multimedia, for modules that decode audio themselves. Calls from any
// thread; the device is driven on the interface thread. Without an audio
// output Open fails and the caller goes on without sound.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kavo {

class CPcmOutput
{
public:
    CPcmOutput();
    ~CPcmOutput();
    CPcmOutput(const CPcmOutput&) = delete;
    CPcmOutput& operator=(const CPcmOutput&) = delete;

    // True when the machine has an audio output.
    static bool HasDevice();

    // False without an audio output or for a format it refuses.
    bool Open(int sampleRate, int channels);
    // Queues samples (frames x channels values) to be played after those queued before.
    void Write(const int16_t* samples, size_t count);
    // 0.0 silent .. 1.0 full.
    void SetVolume(double volume);
    // Drops what is queued and stops.
    void Stop();

private:
    struct tagImpl;
    std::shared_ptr<tagImpl> m_impl;
};

} // namespace kavo
