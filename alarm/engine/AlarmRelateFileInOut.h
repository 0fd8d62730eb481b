#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/FileInOut.h"

// The relation file: a slot header, then per relation (ids 1..1999) its
// record and its channels (ids 1..9999). CDS, voice, message and TV-wall
// targets and the channels' department names are not stored here; channels
// read back numbered 1..n by their position.
class CAlarmRelateFileInOut : public CAlarmStagedFile<AlarmRelateList>
{
public:
    bool Save();
    bool Load();
};
