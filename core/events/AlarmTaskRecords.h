#pragma once

// The alarm tasks and plans of one user as plain values, shared by the alarm
// engine that keeps them and the alarm centre that lists and arms them.
// char fields hold text in the ANSI code page, wchar_t fields wide text, both
// terminated inside the field. Times are seconds since 1970-01-01 UTC.

#include <cstdint>
#include <map>
#include <vector>

// One alarm source inside a task.
struct tagAlarmParam
{
    int32_t id = 0;              // 1..9999, from g_alarmSourceIds
    char devid[32] = {};
    int32_t chlindex = 0;
    int32_t chlid = 0;           // kept by the XML document only
    char devname[32] = {};
    char chlname[32] = {};
    int32_t devtype = 0;         // 2 device, 3 channel, 4 alarm input, 5 alarm host, 7 bank-terminal unit
    int32_t alarmtype = 0;       // armed kinds: 0x1 video loss, 0x2 cover, 0x4 motion, 0x10000 input
    int32_t valid = 0;           // kinds the source offers, same bits
    uint8_t idmsalarm[25] = {};  // bank-terminal sub-alarms 100..108, 200..211, 300, 301, 400, 401
};

// Alarm task; inside a plan also a plan entry (id, name and the daily window).
struct tagAlarmTask
{
    // Both times on 2008-01-01 local time: 00:00:00 and 23:59:00.
    tagAlarmTask();

    int32_t id = 0;              // 1000 is the engine's own device-tree task
    wchar_t name[32] = {};
    int32_t change = 1;          // 1 unchanged, 2 deleted, 3 new or modified
    int32_t used = 0;
    int32_t show = 0;
    int64_t start = 0;
    int64_t end = 0;
    std::vector<tagAlarmParam> channels;
};

struct tagAlarmPlan
{
    int32_t id = 0;
    wchar_t name[32] = {};
    int32_t used = 0;            // note: used before change, unlike a task
    int32_t change = 1;
    std::vector<tagAlarmTask> entries;
};

using AlarmTaskMap = std::map<int32_t, tagAlarmTask>;
using AlarmPlanMap = std::map<int32_t, tagAlarmPlan>;
