#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"

#include <cstdint>
#include <ctime>
#include <vector>

// Window-free rules of arming: which alarm codes a source arms and in which
// order, the device class of a source kind, the tree task's flag and byte
// for a code, the daily windows of plans and the operation-log requests.

// Source kinds (tagAlarmParam::devtype) the arming distinguishes.
enum AlarmSourceType : int
{
    kSourceDevice = 2,
    kSourceChannel = 3,
    kSourceInput = 4,
    kSourceAlarmHost = 5,
    kSourceIdms = 7,
};

// Device classes of the arming record and of alarm events.
enum AlarmDeviceClass : int
{
    kClassEncoder = 1,
    kClassAlarmHost = 2,
    kClassIdms = 3,
};

// Alarm type codes as the module codes them.
enum AlarmTypeCode : int
{
    kAlarmVideoLoss = 1,
    kAlarmInput = 2,
    kAlarmMotion = 3,
    kAlarmCover = 4,
    kAlarmDisconnect = 7,
};

// tagAlarmParam::alarmtype bits.
constexpr int kArmMotion = 0x4;
constexpr int kArmVideoLoss = 0x1;
constexpr int kArmCover = 0x2;
constexpr int kArmInput = 0x10000;
constexpr int kIdmsAlarmBytes = 25;

// Operation-log requests of the alarm engine.
constexpr int kLogTaskStarted = DORVAN_LOG_START_ALARM_TASK;
constexpr int kLogTaskStopped = DORVAN_LOG_STOP_ALARM_TASK;
constexpr int kLogPlanStarted = DORVAN_LOG_START_ALARM_PLAN;
constexpr int kLogPlanStopped = DORVAN_LOG_STOP_ALARM_PLAN;
constexpr int kLogTaskNew = DORVAN_LOG_NEW_ALARM_TASK;
constexpr int kLogTaskModified = DORVAN_LOG_MODIFY_ALARM_TASK;
constexpr int kLogTaskDeleted = DORVAN_LOG_DELETE_ALARM_TASK;
constexpr int kLogPlanNew = DORVAN_LOG_NEW_ALARM_PLAN;
constexpr int kLogPlanModified = DORVAN_LOG_MODIFY_ALARM_PLAN;
constexpr int kLogPlanDeleted = DORVAN_LOG_DELETE_ALARM_PLAN;
constexpr int kLogGlobalModified = DORVAN_LOG_MODIFY_ALARM_GLOBAL;

// The codes a source arms, in the order they are applied: motion, video
// loss, cover, input, then for a bank-terminal unit with the input bit every
// sub-alarm whose byte is 1.
std::vector<int> ArmedAlarmCodes(int devtype, int alarmtype, const uint8_t (&idmsalarm)[kIdmsAlarmBytes]);
// 2 for an alarm host, 3 for a bank-terminal unit, 1 for every other kind.
int DeviceClassOfSource(int devtype);
// Byte of a bank-terminal sub-alarm code in idmsalarm, -1 for other codes.
int IdmsByteOfCode(int code);
// The iDms code of a byte of idmsalarm.
int IdmsCodeOfByte(int index);
// Sets or clears the alarmtype bit of a code 1..4 (other codes change nothing).
void SetAlarmKindBit(int& alarmtype, int code, bool on);

// True when now lies in the entry's daily window: today's date at the local
// time of day of start and of end, both ends included. A window whose end
// time of day is before its start never holds now.
bool IsInDailyWindow(std::time_t now, int64_t start, int64_t end);

// A zeroed request: code at 0, the name in the ANSI code page at 48, in UTF-8
// at 304, and at 1072 the translated action, ":" and the name in UTF-8.
tagLogicMsg BuildAlarmLogRequest(int code, const wchar_t* name);
