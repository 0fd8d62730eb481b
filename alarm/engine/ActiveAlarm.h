#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <vector>

// Linkages of an alarm that live in the engine's active list.
enum AlarmLinkage : int
{
    kLinkSound = 1,
    kLinkVideo = 2,
    kLinkOutputs = 6,
    kLinkRecord = 7,
};

// States of an active linkage (the alarm event's valid field).
enum AlarmLinkState : int
{
    kLinkShowOnly = 0,
    kLinkRunning = 1,
    kLinkEnded = 2,
};

// One running linkage of one alarm. The settings are the global setting's
// duration triple (options, duration, extra), and for a sound its file.
struct tagActiveAlarm
{
    int32_t options = 0;
    int32_t duration = 0;
    int32_t extra = 0;
    char soundFile[256] = {};
    char deviceId[32] = {};
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t linkage = 0;
    int32_t step = 0;
    int32_t deviceClass = 0;
    DWORD startTick = 0;
    wchar_t wavPath[256] = {};
    char timeText[32] = {};
    std::vector<tagRelateChannel> channels;
    int32_t state = kLinkRunning;
};

// One bypassed source of a running task.
struct tagBypassEntry
{
    char deviceId[32];
    int32_t channel;
    int32_t alarmCode;
    int32_t devtype;
};
