#pragma once

// What the alarm editors ask the alarm centre: whether a task or plan runs
// there and which task or plan its lists have selected (0 for none; the
// editors then show their first record, which is id 0 when that exists).
class IAlarmTaskQuery
{
public:
    virtual ~IAlarmTaskQuery() = default;
    virtual bool IsTaskActive(int taskId) const = 0;
    virtual int GetSelectedTask() const = 0;
    virtual bool IsPlanRunning(int planId) const = 0;
    virtual int GetSelectedPlan() const = 0;
};
