/*
 * Builds the numeric keys under which plans are stored and tests whether a moment falls into a
 * plan's periods. Storing and looking up must produce the same digits, so a change to a key format
 * has to be made on both sides.
 */
#include "schemes/RecordPlanRecords.h"

#include <climits>
#include <cstdio>

int LeadingDecimal(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // One past INT_MAX is the magnitude of INT_MIN, so stopping beyond it still tells overflow
        // for either sign and keeps value far from the limits of long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int RecordPlanKey(int device, int channel)
{
    // Device 12 and channel 3 give "0001203", hence 1203. The widths are minimums, so keys stay
    // distinct only while the channel is below 100.
    char text[48];
    std::snprintf(text, sizeof(text), "%05d%02d", device, channel);
    return LeadingDecimal(text);
}

int AlarmRecordPlanKey(int device, int channel, int kind)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%05d%02d%02d", device, channel, kind);
    return LeadingDecimal(text);
}

namespace {

// Seconds of the day of a "%02d:%02d:%02d" text; fields that cannot be read count as 0.
int SecondsOfDay(const char* text)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::sscanf(text, "%02d:%02d:%02d", &hour, &minute, &second);
    return hour * 3600 + minute * 60 + second;
}

} // namespace

bool IsInPlanPeriod(const tagRecordPlanTask& task, const std::tm& now, const std::function<bool()>& keepGoing)
{
    if (now.tm_wday < 0 || now.tm_wday >= tagRecordPlanTask::kDays)
        return false;
    const tagRecordPlanDay& day = task.days[now.tm_wday];
    if (day.count <= 0)
        return false;
    const int seconds = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
    for (int slot = 0; slot < tagRecordPlanDay::kSlots; ++slot) {
        // The result is false here too, so a caller that must tell an interruption from being
        // outside the periods needs its own flag.
        if (keepGoing && !keepGoing())
            return false;
        // Slots keep their number from the file, so a used one may follow an empty one.
        if (day.begin[slot][0] == 0 && day.end[slot][0] == 0)
            continue;
        // Both ends are inclusive: "12:00:59" still matches at 12:00:59 and no longer at 12:01:00.
        if (SecondsOfDay(day.begin[slot]) <= seconds && seconds <= SecondsOfDay(day.end[slot]))
            return true;
    }
    return false;
}
