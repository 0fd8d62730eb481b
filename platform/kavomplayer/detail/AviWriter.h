#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
struct tagPlayerLibav;

// An AVI file (MPEG-4 video) written from decoded pictures, each resized to
// the size given at the start.
class CAviWriter
{
public:
    CAviWriter() = default;
    ~CAviWriter();
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    bool Open(const std::string& path, int width, int height, int frameRate, std::string* error);
    // Pixels 0xAARRGGBB of a sourceWidth x sourceHeight picture.
    bool Write(const std::vector<uint32_t>& pixels, int sourceWidth, int sourceHeight);
    bool Finish();
    int64_t FramesWritten() const { return m_frames; }

private:
    bool Send(AVFrame* input);
    void Release();

    const tagPlayerLibav* m_av = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scale = nullptr;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int64_t m_frames = 0;
};

// Writes a 24-bit bottom-up .bmp of 0xAARRGGBB pixels; false when it cannot.
bool WriteBitmapFile(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
