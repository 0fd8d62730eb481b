#pragma once

// What the alarm editors ask the alarm centre: whether a task runs there and
// which task its list has selected (-1 for none).
class IAlarmTaskQuery
{
public:
    virtual ~IAlarmTaskQuery() = default;
    virtual bool IsTaskActive(int taskId) const = 0;
    virtual int GetSelectedTask() const = 0;
};
