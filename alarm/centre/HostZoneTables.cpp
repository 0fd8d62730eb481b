/*
 * Answers whether an alarm host allows a zone to be armed, disarmed or by-passed, from byte tables
 * of the host node.
 */
#include "alarm/centre/HostZoneTables.h"

namespace {

constexpr int kZoneTableSize = 256;

} // namespace

// Copies no bytes: the host's tables must outlive the result.
HostZoneTables HostZoneTablesOf(const CFLAlarmHost& host)
{
    return {host.rights.hostRightArray1, host.rights.hostRightArray2, host.rights.hostRightArray3};
}

bool ZoneEnabled(const HostZoneTables& tables, int zone, HostZoneChange change)
{
    if (zone < 0 || zone >= kZoneTableSize)
        return false;
    switch (change) {
    // A missing table allows nothing.
    case HostZoneChange::Arm: return tables.arm && tables.arm[zone] != 0;
    case HostZoneChange::Disarm: return tables.disarm && tables.disarm[zone] != 0;
    case HostZoneChange::Bypass: return tables.bypass && tables.bypass[zone] != 0;
    }
    return false;
}
