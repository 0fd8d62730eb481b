// The plan editor's decisions without a window: the rows a save accepts and
// the order it stores them in, what it refuses and which row it points at,
// the begin times under a zone with daylight saving, the names and the limit.

#include "schemes/PlanEditRules.h"

#include "core/events/TaskPlanRequests.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// One row of the save table: the rows as typed, and what CheckAndOrderPlanRows must leave behind.
// An accepted case has a null refusal and selected -1. A refused one gives the message, the
// zero-based row to point at, and the rows still in their typed order, because a refusal must not
// sort the caller's list.
struct SaveCase
{
    const char* label;
    std::vector<tagPlanRow> rows;
    const wchar_t* refusal;        // null: accepted
    int selected;                  // the row a refusal points at
    std::vector<const wchar_t*> order; // "task@time" after the check
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// struct's raw bytes when it reports a case.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.label;
}

// In same_time_first_of_pair rows 1 and 2 both hold 08:00, and row 1, the earlier of them, is
// reported while the order still reads C, A, B. Only the times have to differ: same_task_twice
// runs A at 06:00 and at 20:00 and passes.
const SaveCase kSaveCases[] = {
    {"sorted_by_time", {{L"A", L"08:30"}, {L"B", L"07:00"}, {L"C", L"12:00"}}, nullptr, -1,
     {L"B@07:00", L"A@08:30", L"C@12:00"}},
    {"no_rows", {}, nullptr, -1, {}},
    {"same_task_twice", {{L"A", L"20:00"}, {L"A", L"06:00"}}, nullptr, -1, {L"A@06:00", L"A@20:00"}},
    {"midnight_and_last_minute", {{L"B", L"23:59"}, {L"A", L"00:00"}}, nullptr, -1, {L"A@00:00", L"B@23:59"}},
    {"same_time_first_of_pair", {{L"C", L"09:00"}, {L"A", L"08:00"}, {L"B", L"08:00"}},
     L"Start Time must be different!", 1, {L"C@09:00", L"A@08:00", L"B@08:00"}},
    {"hour_24", {{L"A", L"08:00"}, {L"B", L"24:00"}}, L"Start Time must be from 00:00 to 23:59!", 1,
     {L"A@08:00", L"B@24:00"}},
    {"minute_60", {{L"A", L"07:60"}}, L"Start Time must be from 00:00 to 23:59!", 0, {L"A@07:60"}},
    {"unfilled_mask", {{L"A", L"__:__"}}, L"Start Time must be from 00:00 to 23:59!", 0, {L"A@__:__"}},
    {"no_colon", {{L"A", L"0800"}}, L"Start Time must be from 00:00 to 23:59!", 0, {L"A@0800"}},
    {"deleted_task_shows_empty_name", {{L"A", L"10:00"}, {L"", L"09:00"}}, L"The task of this row doesn't exist!", 1,
     {L"A@10:00", L"@09:00"}},
    {"unknown_task", {{L"Gone", L"10:00"}}, L"The task of this row doesn't exist!", 0, {L"Gone@10:00"}},
};

class PlanSaveRows : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(PlanSaveRows, AreCheckedBeforeAnythingChangesAndOrderedByStartTime)
{
    // The scheme holds just A, B and C, so "Gone" and the empty name both fail the task lookup.
    CMonitorScheme scheme;
    for (const char* name : {"A", "B", "C"})
        scheme.AddTask(name, 1);
    // The check reorders its argument in place and the parameter is const, so it works on a copy.
    std::vector<tagPlanRow> rows = GetParam().rows;
    const tagPlanRowCheck check = CheckAndOrderPlanRows(rows, scheme);
    if (GetParam().refusal) {
        ASSERT_NE(check.refusal, nullptr);
        EXPECT_STREQ(check.refusal, GetParam().refusal);
    } else {
        EXPECT_EQ(check.refusal, nullptr);
    }
    EXPECT_EQ(check.row, GetParam().selected);
    std::vector<CString> order;
    for (const tagPlanRow& row : rows)
        order.push_back(row.task + L"@" + row.time);
    // Built as CString so that the comparison below is by text; the table's raw pointers would
    // compare by address.
    std::vector<CString> expected(GetParam().order.begin(), GetParam().order.end());
    EXPECT_EQ(order, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PlanSaveRows, ::testing::ValuesIn(kSaveCases), PrintedName());

// WritePlanItems gets the rows after the check has sorted them, so Gate becomes the first item
// though it was typed second. The plan starts with a Yard item of its own, and the count of 2
// afterwards shows that the old items are replaced, not added to.
TEST(PlanItems, BeginTodayAtTheRowTimeAcrossADaylightSavingChange)
{
    // The zone is one hour ahead of UTC in winter and two in summer, so the rows of this one day
    // need different offsets: 01:30 less one hour is 00:30 UTC, 20:15 less two is 18:15 UTC.
    // Taking the noon offset for both would put Gate an hour early.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    CMonitorScheme scheme;
    CSchemeTask* gate = scheme.AddTask("Gate", 1);
    CSchemeTask* yard = scheme.AddTask("Yard", 4);
    CSchemePlan* plan = scheme.AddPlan("Day");
    plan->AddItem(yard->id, 1, 0);
    // 2026-03-29 is the day summer time starts at 02:00 local; the clock reads 12:00 UTC.
    const CTime now(1774785600);
    ASSERT_EQ(now.GetDay(), 29);
    std::vector<tagPlanRow> rows = {{L"Yard", L"20:15"}, {L"Gate", L"01:30"}};
    ASSERT_EQ(CheckAndOrderPlanRows(rows, scheme).refusal, nullptr);
    WritePlanItems(*plan, rows, scheme, now);

    ASSERT_EQ(plan->GetItemCount(), 2);
    CSchemePlanItem* first = plan->GetFirstItem();
    EXPECT_EQ(first->taskId, gate->id);
    EXPECT_EQ(first->beginTime, 1774744200); // 01:30 CET = 00:30 UTC
    EXPECT_EQ(first->endTime, 0);
    CSchemePlanItem* second = plan->GetNextItem();
    EXPECT_EQ(second->taskId, yard->id);
    EXPECT_EQ(second->beginTime, 1774808100); // 20:15 CEST = 18:15 UTC
    EXPECT_EQ(FormatBeginTime(first->beginTime), CString(L"01:30"));
    EXPECT_EQ(FormatBeginTime(second->beginTime), CString(L"20:15"));
}

TEST(PlanItems, ShowAStoredTimeAsHoursAndMinutes)
{
    // A stored time is shown in local time, so UTC is set to make 29100 seconds read as 08:05.
    // ParseStartTime returns minutes of the day instead, 485 for the same text.
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(FormatBeginTime(8 * 3600 + 5 * 60), CString(L"08:05"));
    EXPECT_EQ(ParseStartTime(L"08:05"), 8 * 60 + 5);
    EXPECT_EQ(ParseStartTime(L"7:5"), 7 * 60 + 5);
    // -1 is the failure value, so a sign before the hour and missing minutes are both refused,
    // while single digits as in 7:5 pass.
    EXPECT_EQ(ParseStartTime(L"-1:00"), -1);
    EXPECT_EQ(ParseStartTime(L"12:"), -1);
}

struct NameCase
{
    const char* label;
    const wchar_t* typed;
    bool checkExists;
    const wchar_t* refusal; // null: accepted
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

// One name on each side of the length bound, one byte per letter. They must be defined before
// kNameCases, which stores their c_str() pointers: objects at namespace scope in one file are
// initialised in order of definition.
const std::wstring k63(63, L'p');
const std::wstring k64(64, L'p');

const NameCase kNameCases[] = {
    {"leading_spaces_trimmed", L"  Night", true, nullptr},
    {"colon_accepted", L"Day:Night", true, nullptr},
    {"double_quote", L"Day\"s", true, L"Plan name can't use maohao!"},
    {"empty", L"", true, L"You must input project name!"},
    {"spaces_only", L"   ", true, L"You must input project name!"},
    {"63_bytes", k63.c_str(), true, nullptr},
    {"64_bytes", k64.c_str(), true, L"The project name is too long!"},
    {"existing", L"Day", true, L"This Project exists!"},
    {"own_name_while_modifying", L"Day", false, nullptr},
};

class PlanNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PlanNames, FollowTheRules)
{
    CMonitorScheme scheme;
    scheme.AddPlan("Day");
    // Trimming comes before the check, which is why three spaces get the same refusal as an empty
    // name.
    const CString name = TrimPlanName(GetParam().typed);
    EXPECT_NE(name.Left(1), CString(L" "));
    LPCTSTR refusal = CheckPlanName(name, scheme, GetParam().checkExists);
    if (GetParam().refusal) {
        ASSERT_NE(refusal, nullptr);
        EXPECT_STREQ(refusal, GetParam().refusal);
    } else {
        EXPECT_EQ(refusal, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlanNames, ::testing::ValuesIn(kNameCases), PrintedName());

TEST(PlanNameSuggestion, TakesTheFirstFreeNumber)
{
    CMonitorScheme scheme;
    // A gap is filled first: with 2 taken, 1 is offered. Once 1 and 2 are both taken, the search
    // passes over them to 3.
    scheme.AddPlan("NewPlan2");
    EXPECT_EQ(SuggestPlanName(scheme, L"NewPlan"), CString(L"NewPlan1"));
    scheme.AddPlan("NewPlan1");
    EXPECT_EQ(SuggestPlanName(scheme, L"NewPlan"), CString(L"NewPlan3"));
}

TEST(PlanLimit, IsReachedAtAHundredAndAboveIt)
{
    CMonitorScheme scheme;
    for (int i = 0; i < 99; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        scheme.AddPlan(name.c_str());
    }
    EXPECT_FALSE(PlanLimitReached(scheme));
    scheme.AddPlan("P99");
    EXPECT_TRUE(PlanLimitReached(scheme));
    scheme.AddPlan("P100");
    EXPECT_TRUE(PlanLimitReached(scheme));
}

TEST(PlanEditRequests, CarryTheNameAndTheLogLine)
{
    const CString name = L"Night 1";
    const struct
    {
        int code;
        const char* verb;
    } kinds[] = {{DORVAN_NEW_PLAN, "New plan"}, {DORVAN_MODIFY_PLAN, "Modify plan"}, {DORVAN_DELETE_PLAN, "Delete plan"}};
    for (const auto& kind : kinds) {
        const tagLogicMsg request = BuildTaskPlanRequest(kind.code, name);
        // The request is read as raw bytes at fixed offsets, so a member of tagLogicMsg that moves
        // or changes size fails here even if the builder still compiles. Each std::string stops at
        // the first zero byte, so the texts must be terminated.
        const auto* bytes = reinterpret_cast<const char*>(&request);
        EXPECT_EQ(request.code, kind.code);
        EXPECT_EQ(std::string(bytes + 48), "Night 1");
        EXPECT_EQ(std::string(bytes + 304), "Night 1");
        std::string line = kind.verb;
        line += ":Night 1";
        EXPECT_EQ(std::string(bytes + 1072), line);
    }
}

} // namespace
