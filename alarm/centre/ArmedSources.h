#pragma once

// The alarm sources of the device grid that are armed now, as the sources of
// a new alarm task: one record per grid row with at least one armed kind.

#include "alarm/centre/DeviceGridRows.h"
#include "core/events/AlarmTaskRecords.h"

#include <functional>
#include <vector>

class COrganizationDirectory;
class IDorvan;

struct ArmedSources
{
    std::vector<tagAlarmParam> sources;
    // Set when no source id was left; the sources collected so far stay.
    bool idsExhausted = false;
    // Set when a row's device, alarm host or iDms unit has left the
    // organisation: the grid is older than the organisation, so the
    // collection stops there.
    bool nodeMissing = false;
};

// allocId hands out a source id (-1 when none is left). A channel or input
// that its device no longer holds gives no source.
ArmedSources CollectArmedSources(const GridRowList& rows, COrganizationDirectory& directory,
                                 IDorvan* module, const std::function<int()>& allocId);

// Appends the sources the task does not hold yet (same devid, chlindex, devtype).
void AppendNewSources(tagAlarmTask& task, const std::vector<tagAlarmParam>& sources);
