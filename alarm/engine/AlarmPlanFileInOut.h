#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/FileInOut.h"

// The plan file: a slot header, then per plan its record and one task record
// per entry (id, name, start and end).
class CAlarmPlanFileInOut : public CAlarmFileBase
{
public:
    void StageFrom(const AlarmPlanMap& plans);
    void CommitTo(AlarmPlanMap& plans) const;
    bool Save();
    bool Load();

    AlarmPlanMap m_mapStaged;
};
