/*
 * Turns an alarm type into a string literal, so the pointer stays valid and is never null; 5 and 6
 * also give the empty key.
 */
#include "core/base/AlarmRecordEntry.h"

const wchar_t* AlarmRecordKindKey(int alarmType)
{
    switch (alarmType) {
    case 1:
        return L"Video Lose";
    case 2:
        return L"OuterAlarm";
    case 3:
        return L"Motion Detect";
    case 4:
        return L"VideoCover";
    case 7:
        return L"DisconAlarm";
    case 8:
        return L"HostAlarm";
    default:
        return L"";
    }
}
