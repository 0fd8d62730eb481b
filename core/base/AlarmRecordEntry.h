#pragma once

// One alarm record as the alarm centre keeps it and writes it to its daily
// record file, and as the alarm search reads it back. Shared by both sides,
// so it lives below them.

#include <cstdint>
#include <vector>

// One linked channel of a record (window 1 to 4).
struct tagAlarmRecordLink
{
    int window = 0;
    char deviceId[32] = {};
    int channel = 0;
    char deviceTitle[32] = {};
    char channelName[32] = {};
    char department[32] = {};
    char maker[64] = {};
};

// One alarm with its three moments (seconds since 1970, 0 none).
struct AlarmRecordEntry
{
    char deviceId[32] = {};
    int channel = 0;
    char deviceName[32] = {};
    char channelName[32] = {};
    char department[32] = {};
    int alarmType = 0;
    int64_t start = 0;
    int64_t end = 0;
    int64_t confirm = 0;
    std::vector<tagAlarmRecordLink> links;

    bool Complete() const { return start != 0 && end != 0 && confirm != 0; }
};

// The language key of an alarm type's kind field; empty for other types
// (iDms types included). The alarm search recognises the same keys.
const wchar_t* AlarmRecordKindKey(int alarmType);
