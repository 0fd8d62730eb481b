#pragma once

// The audio player module: plays one audio track (a channel of a voice-talk
// recording) through the layer's sound output. Its position follows the
// layer's clock, so with no audio device it still runs to 100.

class IQRAutioPlayer
{
public:
    // ANSI path; false when the file holds no audio the decoder reads.
    virtual bool Open(const char* path) = 0;
    // From a position in percent (0..100).
    virtual bool Play(int percent) = 0;
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    // 0..65535.
    virtual bool SetVolume(int volume) = 0;
    virtual int GetVolume() = 0;
    // The play position in percent; 100 at the end of the track.
    virtual int GetState() = 0;

    // For tests: the decoder type given at creation (one decoder serves all).
    virtual int GetDecoderType() const = 0;

protected:
    virtual ~IQRAutioPlayer() = default;
};

IQRAutioPlayer* NewQRAutioPlayer(int decoderType);
void DeleteQRAutioPlayer(IQRAutioPlayer* player);
