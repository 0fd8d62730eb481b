#pragma once

// A recording of Gate's Door as the device service writes one, from
// 2026-03-10 08:00:00 for that many seconds, for the local player's tests.

#include "platform/dorvan/detail/RecordingWriter.h"

#include <string>

inline bool WriteGateDoorRecording(const std::string& path, int seconds, const char* makerTag, std::string* error)
{
    tagRecordingOrder order;
    order.deviceName = "Gate";
    order.channelName = "Door";
    order.start = 1773129600;
    order.end = order.start + seconds;
    order.makerTag = makerTag;
    return WriteRecordingFile(order, path, error);
}
