#pragma once

// The plan editor's decisions that need no window: the name rules, the name
// proposed for a new plan, the plan limit, the start-time texts of the item
// rows and the checks, order and items of a save.

#include "platform/win/CString.h"
#include "platform/win/Time.h"

#include <vector>

class CMonitorScheme;
class CSchemePlan;

// One row of the item list: the task's name and its start time "hh:mm".
struct tagPlanRow
{
    CString task;
    CString time;
};

// A plan name as typed, leading spaces removed (trailing spaces stay).
CString TrimPlanName(const CString& typed);

// The refusal of a trimmed name, or null when it is accepted: a double quote,
// empty, 64 ANSI bytes or more, or (when checkExists) another plan's name.
LPCTSTR CheckPlanName(const CString& name, const CMonitorScheme& scheme, bool checkExists);

// prefix followed by the first number from 1 that names no plan.
CString SuggestPlanName(CMonitorScheme& scheme, const CString& prefix);

// No new plan once the scheme holds 100, nor when a file brought more: the
// runner's menu and the panel number plans 34000 to 34100 only, so a plan
// made past that could never be started.
bool PlanLimitReached(const CMonitorScheme& scheme);

// The minute of the day of "hh:mm" (hours 0-23, minutes 0-59, each decimal
// digits only), or -1 when the text is no time of day.
int ParseStartTime(const CString& text);

// Today's local date (of now) at that minute of the day, 00 seconds, as
// seconds since 1970; the time zone decides daylight saving.
int PlanBeginTime(int minuteOfDay, CTime now);

// A stored begin time as the list shows it: "%H:%M" in local time.
CString FormatBeginTime(int beginTime);

// The outcome of checking the rows before a save: a refusal and the row to
// select, or no refusal.
struct tagPlanRowCheck
{
    LPCTSTR refusal = nullptr;
    int row = -1;
};

// Checks every row before anything is changed, in this order: two rows with
// the same start time text (the first of the pair), a start time that is no
// time of day, a row naming no task of the scheme. Accepted rows are put in
// increasing start time; refused rows keep their order.
tagPlanRowCheck CheckAndOrderPlanRows(std::vector<tagPlanRow>& rows, CMonitorScheme& scheme);

// Makes the checked rows the plan's items (its old items dropped), each
// beginning today at its start time with an end time of 0.
void WritePlanItems(CSchemePlan& plan, const std::vector<tagPlanRow>& rows, CMonitorScheme& scheme, CTime now);
