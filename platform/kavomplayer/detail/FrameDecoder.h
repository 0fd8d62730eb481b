#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;
struct tagPlayerLibav;

// One decoded picture: 0xAARRGGBB pixels, row-major.
struct tagDecodedFrame
{
    int width = 0;
    int height = 0;
    int64_t ms = 0;      // milliseconds from the start of the file
    std::vector<uint32_t> pixels;
};

// The video stream of a file or of a fed stream, decoded frame by frame into
// pictures. Not thread-safe: one port's thread uses it.
class CFrameDecoder
{
public:
    // Reads up to size bytes into buffer; 0 at the end, below 0 on error.
    using ReadFunction = std::function<int(uint8_t* buffer, int size)>;

    CFrameDecoder();
    ~CFrameDecoder();
    CFrameDecoder(const CFrameDecoder&) = delete;
    CFrameDecoder& operator=(const CFrameDecoder&) = delete;

    bool OpenFile(const std::string& path, std::string* error);
    bool OpenReader(ReadFunction read, std::string* error);
    void Close();
    bool IsOpen() const { return m_format != nullptr; }

    // The next picture; false at the end of the stream or on an error.
    bool Next(tagDecodedFrame* frame);
    // Moves to the key frame at or before ms; the next pictures follow from there.
    bool Seek(int64_t ms);

    int64_t DurationMs() const { return m_durationMs; }
    double FrameRate() const { return m_frameRate; }

private:
    bool OpenInput(const std::string& url, std::string* error);
    bool Convert(const AVFrame* source, tagDecodedFrame* frame);

    const tagPlayerLibav* m_av = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVIOContext* m_io = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scale = nullptr;
    int m_stream = -1;
    int64_t m_startPts = 0;
    int64_t m_durationMs = 0;
    double m_frameRate = 25.0;
    bool m_draining = false;
    ReadFunction m_read;
};
