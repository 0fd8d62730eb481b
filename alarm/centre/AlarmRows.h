#pragma once

// The alarm centre's alarm list without its window: the record kept per
// alarm, the list category and grid cell of an arriving alarm, the filter,
// the texts and colours of a row, the header sort and the bound on the
// alarms kept. The window (AlarmDlgAlarmList.cpp, AlarmDlgListCommands.cpp)
// only moves these results into its controls.

#include "alarm/centre/AlarmTvWallRules.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <vector>

class COrganizationDirectory;

// One alarm held by the alarm centre, keyed by its sequence number.
struct tagAlarmInfo
{
    char deviceId[32] = {};
    int channel = 0;
    int alarmType = 0;
    int state = 0;
    int kind = 0;
    int confirmed = 0;
    int key = 0;
    int sourceClass = 0;
    int linkage = 0;
    int highlight = 0;
    std::vector<int> forwards;
    std::vector<tagAlarmTvPlay> tvPlays;
    wchar_t text[32] = {};
    wchar_t timeText[32] = {};
    char timeTextA[32] = {};
    int64_t time = 0;
};

// A grid cell that blinks because of an alarm.
struct tagAlarmBmp
{
    char deviceId[32] = {};
    int channel = 0;
    int alarmType = 0;
    int cellClass = 0;
    int extra = 0;
};

// Alarm types as the device service reports them.
enum CentreAlarmType : int
{
    ALARM_TYPE_VIDEO_LOSS = 1,
    ALARM_TYPE_EXTERNAL = 2,
    ALARM_TYPE_MOTION = 3,
    ALARM_TYPE_VIDEO_COVER = 4,
    ALARM_TYPE_DISK_FULL = 5,
    ALARM_TYPE_DISK_ERROR = 6,
    ALARM_TYPE_DISCONNECT = 7,
    ALARM_TYPE_HOST = 8,
    ALARM_TYPE_IDMS_FIRST = 100
};

// Source classes of event 801.
enum AlarmSourceClass : int
{
    ALARM_SOURCE_DEVICE = 1,
    ALARM_SOURCE_HOST = 2,
    ALARM_SOURCE_IDMS = 3
};

// List categories (`AlarmKindIndex`), also the list filters 1..6; filter 7
// shows the alarms with a linkage entry.
enum AlarmListKind : int
{
    ALARM_KIND_NONE = 0,
    ALARM_KIND_VIDEO_LOSS = 1,
    ALARM_KIND_VIDEO_COVER = 2,
    ALARM_KIND_MOTION = 3,
    ALARM_KIND_EXTERNAL = 4,
    ALARM_KIND_DISCONNECT = 5,
    ALARM_KIND_HOST = 6,
    ALARM_KIND_IDMS = 7
};

inline constexpr int kAlarmFilterCount = 8;
inline constexpr int kAlarmFilterLinkage = 7;
// Alarms kept by the window at most; the oldest confirmed or ended go first.
inline constexpr size_t kMaxAlarmsKept = 10000;
// A description holds at most this many characters.
inline constexpr int kMaxDescriptionLength = 255;

// The next number of the process-wide alarm sequence (the first is 1); the
// device alarms and the iDms alarms draw from it.
int NextAlarmSequence();

// The category of an alarm type of that source class.
int AlarmKindOf(int alarmType, int sourceClass);

// The grid cell an alarm of event 801 belongs to: its kind (8 for an external
// input of an alarm host's zone) and channel (-1 for a disconnection, except
// of a zone of an iDms unit).
struct tagAlarmCell
{
    int kind = 0;
    int channel = 0;
};
tagAlarmCell AlarmCellOf(int alarmType, int channel, int sourceClass, int zoneFlag);

// Whether list filter 0..7 shows the alarm.
bool FilterAdmits(int filter, const tagAlarmInfo& alarm);

// The kind text (an untranslated language key, empty for none) and the row
// colour of an alarm type; a zone of an alarm host gives "HostAlarm".
struct tagAlarmRowLook
{
    CString kindKey;
    COLORREF colour = 0;
};
tagAlarmRowLook AlarmRowLook(int alarmType, bool hostZone);
inline constexpr COLORREF kAlarmRowTextBack = 0xFFFFFF;

// "%04d-%02d-%02d %02d:%02d:%02d" of a time in local time; a time that does
// not convert gives 0 for its date parts and -1 for its time parts.
CString FormatAlarmTime(int64_t time);

// The names an alarm row shows; found is false when a lookup failed.
struct tagAlarmSourceNames
{
    bool found = false;
    CString department;
    CString device;
    CString channel;
};
// Looks the alarm's source up by its class, as the row needs it.
tagAlarmSourceNames LookUpAlarmSource(COrganizationDirectory& directory, const tagAlarmInfo& alarm);

using TranslateFn = std::function<CString(const wchar_t*)>;

// The texts of one row: the description and its colour pair; false when the
// alarm is not shown (confirmed, or its source is gone).
struct tagAlarmRowTexts
{
    CString description;
    COLORREF colour = 0;
    COLORREF backColour = kAlarmRowTextBack;
};
bool BuildAlarmRowTexts(const tagAlarmInfo& alarm, const tagAlarmSourceNames& names, const TranslateFn& translate,
                        tagAlarmRowTexts& out);

// The header sort of the alarm list: column 2 the time, 3 the confirmation,
// 4 the rank of the kind; other columns leave the order empty. The alarms
// are taken in key order; descending chooses the direction flag's way.
std::list<tagAlarmInfo> SortAlarms(const std::map<int, tagAlarmInfo>& alarms, int column, bool flag);
