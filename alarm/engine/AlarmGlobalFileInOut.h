#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/FileInOut.h"

// The global-settings file: a 288-byte header with 32 slots, then one record
// per setting. TV-wall screens are not stored here.
class CAlarmGlobalFileInOut : public CAlarmStagedFile<AlarmGlobalList>
{
public:
    // Writes at most 32 settings; false when nothing could be written.
    bool Save();
    bool Load();
};
