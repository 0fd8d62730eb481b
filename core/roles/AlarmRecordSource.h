#pragma once

// What the alarm search asks of the alarm centre: copies of the records it
// keeps in memory for one source, number and kind. Asked on the interface
// thread only, so the copy never races the alarm centre's changes.

#include "core/base/AlarmRecordEntry.h"

#include <vector>

class IAlarmRecordSource
{
public:
    virtual ~IAlarmRecordSource() = default;
    virtual void FindRecordLinks(const char* deviceId, int channel, int alarmType,
                                 std::vector<AlarmRecordEntry>& out) = 0;
};
