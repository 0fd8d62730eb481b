/*
 * Stateless lookups and record builders for the alarm pop-up: an item's kind becomes a language
 * key or a device-service alarm type, items and panes become filled command and request records,
 * and a step through the queue becomes a row number.
 */
#include "alarm/engine/AlarmVideoWndRules.h"

#include "alarm/engine/AlarmText.h"

#include <cstring>

namespace {

constexpr int kAlarmEventCommand = 100;
constexpr int kOccurrenceEnded = 3;
constexpr int kOriginDevice = 1;
constexpr int kHostClass = 2;
constexpr int kJobKind = 1;
constexpr int kJobPriority = 8;

} // namespace

const wchar_t* AlarmVideoKindKey(int kind, int deviceClass)
{
    switch (kind) {
    case 1:
        return L"Video Lose";
    case 2:
        return L"VideoCover";
    case 3:
        return L"Moving Detect";
    case 4:
        return deviceClass == kHostClass ? L"HostAlarm" : L"OuterAlarm";
    case 5:
        return L"Discon";
    default:
        return L"";
    }
}

int AlarmTypeOfVideoKind(int kind)
{
    switch (kind) {
    case 1:
        return 1;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    case 5:
        return 7;
    default:
        return 0;
    }
}

// The command starts zeroed, so a field not set here stays 0. The kind is translated on the way:
// an item of kind 2 goes out with param1 4.
tagAlarmCommand MakeAlarmVideoEndEvent(const tagAlarmVideoItem& item)
{
    tagAlarmCommand command{};
    command.type = kAlarmEventCommand;
    command.param1 = AlarmTypeOfVideoKind(item.kind);
    command.param2 = kOccurrenceEnded;
    CopyField(command.deviceId, item.deviceId);
    CopyField(command.timeText, item.timeText);
    command.channel = item.channel;
    command.valid = kOriginDevice;
    command.deviceClass = item.sourceClass;
    return command;
}

tagVideoRequest MakeAlarmPaneJob(int paneHandle, const char* deviceId, int channel, int preset, bool open)
{
    tagVideoRequest job{};
    job.kind = kJobKind;
    job.phase = open ? 1 : 0;
    job.priority = kJobPriority;
    job.windowKey = paneHandle;
    CopyField(job.deviceId, deviceId);
    job.channel = channel;
    job.stream = 0;
    // A closing job carries preset 0 whatever the caller passed.
    job.preset = open ? preset : 0;
    return job;
}

// With 3 rows, a step down from row 1 gives 2 and from row 2 gives -1. A step up from row 3, just
// past the end, gives 2. A delta of 0 counts as down.
int StepAlarmVideoRow(int current, int count, int delta)
{
    if (delta < 0)
        return current > 0 && current - 1 < count ? current - 1 : -1;
    if (current == -1 || count <= 0 || current >= count - 1)
        return -1;
    return current + 1;
}
