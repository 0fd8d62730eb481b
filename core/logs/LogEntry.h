#pragma once

#include "platform/win/CString.h"

#include <cstdint>

// Kinds of what a log entry concerns (its source kind).
enum LogSourceKind : int
{
    LOG_SOURCE_NONE = 0,
    LOG_SOURCE_UNKNOWN = 1,
    LOG_SOURCE_DEVICE = 2,
    LOG_SOURCE_VMS = 5,
    LOG_SOURCE_ALARM_HOST = 6,
    LOG_SOURCE_IDMS = 8
};

// One log entry as the log window lists it and as it is stored. Class: 1
// events, 2 operations, 3 alarms; type 11..18 (the log window's categories).
class CLogEntry
{
public:
    CLogEntry() = default;

    int32_t logClass = 0;
    CString operation;
    CString result;
    CString time;       // "2013-07-03 10:15:30"
    CString event;
    int32_t type = 0;
    CString sourceId;
    int32_t sourceKind = LOG_SOURCE_NONE;
    uint64_t rowNumber = 0;
};
