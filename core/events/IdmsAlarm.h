#pragma once

#include "platform/win/CString.h"

// The alarm kinds of the iDms units (bank-terminal monitoring) and the slots
// 7..31 they take in the flat per-kind tables of the alarm configuration and
// the alarm centre. Names are language keys and come back translated.

inline constexpr int kIdmsAlarmKindCount = 25;
inline constexpr int kIdmsFirstSlot = 7;

// Translated name of a device-service code; the generic "iDmsAlarm" for any
// code outside the table.
CString GetIDmsAlarmName(int code);
// Translated name by table position 0..24 (slot - 7); generic otherwise.
CString GetIDmsAlarmNameByIndex(int index);
// Slot of a code by the hundreds it falls in (7 below 100).
int AlarmCodeToIndex(int code);
// Code of a slot; -1 from slot 32 on.
int AlarmIndexToCode(int index);
