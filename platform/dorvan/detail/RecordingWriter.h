#pragma once

#include <cstdint>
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
