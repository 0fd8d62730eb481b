#pragma once

#include "organisation/model/FLAlarmHost.h"

// The per-zone enable tables an alarm host node carries (one byte per zone
// number): which zones the host lets be armed, disarmed and by-passed.
enum class HostZoneChange
{
    Arm,
    Disarm,
    Bypass
};

struct HostZoneTables
{
    const unsigned char* arm = nullptr;
    const unsigned char* disarm = nullptr;
    const unsigned char* bypass = nullptr;
};

HostZoneTables HostZoneTablesOf(const CFLAlarmHost& host);
// False for a zone number outside the tables.
bool ZoneEnabled(const HostZoneTables& tables, int zone, HostZoneChange change);
