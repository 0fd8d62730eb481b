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
    // By-pass lists of running tasks: AddBypass answers 1 when the task had
    // no list; RemoveBypass 1 when the list became empty and was erased
    // (found tells whether an entry matched); ClearBypass 1 when there was a list.
    virtual int AddBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode) = 0;
    virtual int RemoveBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode, int* found,
                             bool remove) = 0;
    virtual int ClearBypass(int taskId) = 0;
};
