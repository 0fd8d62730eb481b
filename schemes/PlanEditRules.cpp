/*
 * Decides whether typed plan names and rows may be saved, and turns them into plan items. Nothing
 * is kept between calls; the scheme is passed in. CheckAndOrderPlanRows has to accept the rows
 * before WritePlanItems gets them, because the writing step does not test the times again.
 */
#include "schemes/PlanEditRules.h"

#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"

#include <algorithm>

namespace {

// The limit counts converted bytes, not characters: 63 bytes pass and 64 are refused.
constexpr int kNameBytes = 64;

// Decimal digits only, at most two, as a number; -1 otherwise.
int TimeField(const CString& text)
{
    // Two digits at most also keep the value small: "7" gives 7, "007" gives -1.
    if (text.IsEmpty() || text.GetLength() > 2)
        return -1;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

const CSchemeTask* RowTask(CMonitorScheme& scheme, const tagPlanRow& row)
{
    // An empty name is how the list shows an item whose task no longer exists.
    if (row.task.IsEmpty())
        return nullptr;
    return scheme.FindTask(kavo::ToNarrow(row.task.GetString()).c_str());
}

} // namespace

CString TrimPlanName(const CString& typed)
{
    CString name = typed;
    // A name of spaces only becomes empty here, and CheckPlanName then refuses it.
    name.TrimLeft(L' ');
    return name;
}

LPCTSTR CheckPlanName(const CString& name, const CMonitorScheme& scheme, bool checkExists)
{
    if (name.Find(L'"') >= 0)
        return L"Plan name can't use maohao!";
    if (name.IsEmpty())
        return L"You must input project name!";
    const std::string narrow = kavo::ToNarrow(name.GetString());
    if (narrow.size() >= kNameBytes)
        return L"The project name is too long!";
    if (checkExists && scheme.PlanExists(narrow.c_str()))
        return L"This Project exists!";
    return nullptr;
}

CString SuggestPlanName(CMonitorScheme& scheme, const CString& prefix)
{
    // Ends because the scheme holds a limited number of plans. With prefix "NewPlan" and 1 and 2
    // taken, it returns "NewPlan3".
    for (int n = 1;; ++n) {
        CString name;
        name.Format(L"%s%d", prefix.GetString(), n);
        if (!scheme.FindPlan(kavo::ToNarrow(name.GetString()).c_str()))
            return name;
    }
}

bool PlanLimitReached(const CMonitorScheme& scheme)
{
    return scheme.GetPlanCount() >= CMonitorScheme::kMaxElements;
}

int ParseStartTime(const CString& text)
{
    const int colon = text.Find(L':');
    if (colon < 0)
        return -1;
    const int hour = TimeField(text.Left(colon));
    // Everything after the first colon counts as minutes: "7:05" gives 7 * 60 + 5 = 425, while
    // "12:30:00" fails on "30:00".
    const int minute = TimeField(text.Mid(colon + 1));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return -1;
    return hour * 60 + minute;
}

int PlanBeginTime(int minuteOfDay, CTime now)
{
    const CTime begin(now.GetYear(), now.GetMonth(), now.GetDay(), minuteOfDay / 60, minuteOfDay % 60, 0);
    return static_cast<int>(begin.GetTime());
}

CString FormatBeginTime(int beginTime)
{
    // The stored date is dropped, so saving the row again dates it to the current day.
    return CTime(beginTime).Format(L"%H:%M");
}

tagPlanRowCheck CheckAndOrderPlanRows(std::vector<tagPlanRow>& rows, CMonitorScheme& scheme)
{
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (rows[i].time == rows[j].time)
                return {L"Start Time must be different!", i};
    for (int i = 0; i < count; ++i)
        if (ParseStartTime(rows[i].time) < 0)
            return {L"Start Time must be from 00:00 to 23:59!", i};
    for (int i = 0; i < count; ++i)
        if (!RowTask(scheme, rows[i]))
            return {L"The task of this row doesn't exist!", i};
    // Every time has parsed by now, so no -1 enters the comparison. Rows with equal minutes, such
    // as "7:05" and "07:05", keep their order.
    std::stable_sort(rows.begin(), rows.end(), [](const tagPlanRow& a, const tagPlanRow& b) {
        return ParseStartTime(a.time) < ParseStartTime(b.time);
    });
    return {};
}

void WritePlanItems(CSchemePlan& plan, const std::vector<tagPlanRow>& rows, CMonitorScheme& scheme, CTime now)
{
    plan.ClearItems();
    for (const tagPlanRow& row : rows)
        if (const CSchemeTask* task = RowTask(scheme, row))
            plan.AddItem(task->id, PlanBeginTime(ParseStartTime(row.time), now), 0);
}
