#pragma once

// What the alarm centre asks of the alarm engine for its task and plan lists:
// copies of the lists taken under the engine's lock, a task list handed back,
// commands run on the engine's worker and ids for new alarm sources.

#include "core/events/AlarmTaskRecords.h"

class IAlarmTaskSource
{
public:
    virtual ~IAlarmTaskSource() = default;
    virtual int GetTaskList(AlarmTaskMap& tasks) = 0;
    virtual int SetTaskList(const AlarmTaskMap& tasks) = 0;
    virtual int GetPlanList(AlarmPlanMap& plans) = 0;
    virtual void PostCommand(int type, int param1, int param2) = 0;
    // The lowest free alarm-source id, taken; -1 when every id is taken.
    virtual int AllocSourceId() = 0;
};
