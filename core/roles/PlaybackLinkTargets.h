#pragma once

// The playback window `CPlaybackDlg` (slot 5) as the linked resources of an
// alarm record reach it: every linked channel of the alarm played in turn,
// each located at the alarm's time.

#include "core/base/AlarmRecordEntry.h"

#include <cstdint>
#include <vector>

class IPlaybackLinkedResourcesTarget
{
public:
    virtual ~IPlaybackLinkedResourcesTarget() = default;
    // Takes a copy of the entries and the alarm time and plays them one
    // after the other.
    virtual void PlayLinkedResources(int64_t alarmTime, std::vector<tagAlarmRecordLink> entries) = 0;
};
