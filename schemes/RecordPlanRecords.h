#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>

// The in-memory recording plans: one record per channel (plan recording) or
// per channel and alarm kind (alarm recording), with up to six periods a
// weekday. Periods are kept as the texts "hh:mm:00" and "hh:mm:59".

struct tagRecordPlanDay
{
    static constexpr int kSlots = 6;
    int count;                  // periods accepted for this day; 0 = no recording
    char begin[kSlots][32];     // "%02d:%02d:%02d", seconds 00; empty for an unused slot
    char end[kSlots][32];       // seconds 59
};

struct tagRecordPlanTask
{
    static constexpr int kDays = 7;
    int minutes;                // length handed with each start and stop; 0 in alarm plans
    char device[64];            // the device number as "%d"
    int channel;                // 1-based, as in the file
    int kind;                   // alarm kind of an alarm plan record; 0 in recording plans
    tagRecordPlanDay days[kDays];   // 0 = Sunday
};

// Keyed maps: device x 100 + channel for recording plans, device x 10000 +
// channel x 100 + kind for alarm plans. A map is replaced whole on reload.
using RecordPlanMap = std::map<int, std::unique_ptr<tagRecordPlanTask>>;

// The keys as the text "%05d%02d" / "%05d%02d%02d" read as a decimal number.
int RecordPlanKey(int device, int channel);
int AlarmRecordPlanKey(int device, int channel, int kind);

// Whether the local time now lies inside one of the periods of its weekday.
// keepGoing, when given, is asked before each slot; false ends the test as
// "not in a period".
bool IsInPlanPeriod(const tagRecordPlanTask& task, const std::tm& now, const std::function<bool()>& keepGoing = {});

// Leading decimal number of a text as atoi reads it (blanks, a sign, digits;
// 0 when none), held within int.
int LeadingDecimal(const char* text);
