#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/FileInOut.h"

// The task file: a slot header, then per task its record and the records of
// its sources (ids 1..9999 only).
class CAlarmFileInOut : public CAlarmStagedFile<AlarmTaskMap>
{
public:
    // True when at least one task was written and nothing failed.
    bool Save();
    // True when at least one slot was read; a damaged file is refused whole
    // (LoadError says why) and the staged map stays empty.
    bool Load();
};
