#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Recordings as real video files: the test card of a channel for a stretch of
// time, the recorded time drawn on each frame, MPEG-4 Part 2 video in an
// MPEG-TS container (352 x 288 at 2 frames per second), followed by the
// 36-byte trailer the client reads to learn the file's maker tag.

struct tagRecordingOrder
{
    std::string deviceName;
    std::string channelName;
    int64_t start = 0;         // seconds since 1970
    int64_t end = 0;
    std::string makerTag;      // "dahua", "hik", "zl", "xm", "bk", "qy", "tvt"
};

constexpr int kRecordingWidth = 352;
constexpr int kRecordingHeight = 288;
constexpr int kRecordingFrameRate = 2;
constexpr size_t kRecordingTrailerSize = 36;
constexpr uint32_t kRecordingTrailerMagic = 0x00524344u;   // "DCR\0"
constexpr size_t kRecordingTrailerMakerOffset = 8;

// The file kind the trailer carries for a maker tag: the kind whose decoder
// is the one the client picks for that tag's centre files; 0 for another tag.
int32_t RecordingMakerKind(const std::string& makerTag);

// Writes the file through a temporary one renamed over path, so a failure
// never leaves half a file; false with error set on failure.
bool WriteRecordingFile(const tagRecordingOrder& order, const std::string& path, std::string* error);

// Nominal size of a device recording: 64 kbit/s. A search lists a device
// recording with this length and a download of a stretch writes this many
// bytes for each of its seconds.
constexpr int64_t kDeviceBytesPerSecond = 8192;

struct tagRecordingStreamState;

// A recording written a piece at a time into "<name>.part", so the file
// grows while it is made: frames are encoded on request, MPEG-TS null packets
// (which players skip) may stand between them to give the file its length,
// and the end writes the trailer last and gives the whole file its name. A
// stream cut short never leaves a file under the name: ended (or destroyed)
// unfinished, it removes its part; a process killed meanwhile leaves only
// the part, which the client clears at its next start.
class CRecordingStream
{
public:
    CRecordingStream();
    ~CRecordingStream();
    CRecordingStream(const CRecordingStream&) = delete;
    CRecordingStream& operator=(const CRecordingStream&) = delete;

    // Starts an empty "<path>.part", whatever stood under that name.
    bool Open(const tagRecordingOrder& order, const std::string& path, std::string* error);
    int64_t Frames() const;
    int64_t FramesDone() const;
    // Encodes the next count frames (fewer when the stretch ends first).
    bool EncodeFrames(int64_t count, std::string* error);
    // Null packets until the file holds at least bytes (whole packets).
    bool PadTo(int64_t bytes, std::string* error);
    // Bytes the file holds on disk.
    int64_t BytesWritten() const;
    // Ends the video, fills the file up to length (trailer included),
    // writes the trailer and renames the part to path; a file already longer
    // keeps its length, and a file already at path is never replaced (false).
    bool Finish(int64_t length, std::string* error);
    // Ends a stream that will not be finished and removes its part.
    void Abandon();

private:
    std::unique_ptr<tagRecordingStreamState> m_state;
};
