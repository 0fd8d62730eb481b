#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/FileInOut.h"

// The plan file: a slot header, then per plan its record and one task record
// per entry (id, name, start and end).
class CAlarmPlanFileInOut : public CAlarmStagedFile<AlarmPlanMap>
{
public:
    bool Save();
    bool Load();
};
