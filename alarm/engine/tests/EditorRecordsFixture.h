#pragma once

// Task and plan records for the editors' rule tests (an id, a name and a
// change flag) and maps of them by id, as the editors hold them.

#include "alarm/engine/AlarmPlanEditRules.h"
#include "alarm/engine/AlarmTaskEditRules.h"

#include <map>
#include <string>
#include <vector>

template <typename Record>
Record EditorRecord(int id, const std::wstring& name, int change)
{
    Record record;
    record.id = id;
    SetRecordName(record, name);
    record.change = change;
    return record;
}

template <typename Record>
std::map<int32_t, Record> RecordsById(const std::vector<Record>& list)
{
    std::map<int32_t, Record> map;
    for (const Record& record : list)
        map[record.id] = record;
    return map;
}

inline tagAlarmTask Task(int id, const std::wstring& name, int change = kChangeStored)
{
    return EditorRecord<tagAlarmTask>(id, name, change);
}

inline tagAlarmPlan Plan(int id, const std::wstring& name, int change = kChangeStored)
{
    return EditorRecord<tagAlarmPlan>(id, name, change);
}

inline AlarmTaskMap Tasks(const std::vector<tagAlarmTask>& list)
{
    return RecordsById(list);
}

inline AlarmPlanMap Plans(const std::vector<tagAlarmPlan>& list)
{
    return RecordsById(list);
}
