// The task editor's decisions without a window: the name rules in UTF-8 and
// a double-byte code page, the proposed name, the runner guards, the window
// counts offered and the removal of a deleted task from every plan.

#include "schemes/TaskEditRules.h"

#include "core/events/TaskPlanRequests.h"
#include "platform/testing/CaseName.h"
#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One row of the name table. A row fills either refusal or stored: a refused name leaves stored
// null, and the test returns before reading it.
struct NameCase
{
    const char* label;
    const wchar_t* typed;
    const char* codePage;
    const wchar_t* refusal; // null: accepted
    const wchar_t* stored;  // the name the rules leave
};

// GoogleTest finds this overload through the argument's type and prints the label in place of the
// struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

// 63 bytes in UTF-8 (21 three-byte characters) and GBK (31 two-byte ones and one ASCII).
const std::wstring kUtf8Fits(21, L'\x4E2D');
// 21 * 3 + 1 = 64 bytes in UTF-8, one over the longest accepted name, though only 22 characters:
// the limit counts encoded bytes.
const std::wstring kUtf8TooLong = kUtf8Fits + L"x";
// 31 * 2 + 1 = 63 bytes in GBK. The same 32 characters would take 31 * 3 + 1 = 94 bytes in UTF-8,
// so this row passes only if the active code page is the one measured.
const std::wstring kGbkFits = std::wstring(31, L'\x4E2D') + L"x";
// 32 * 2 = 64 bytes in GBK, the first length refused there.
const std::wstring kGbkTooLong = std::wstring(32, L'\x4E2D');

// The long rows hold pointers into the four strings above, so those must be defined before this
// table and stay unchanged. "gate" is accepted beside the existing "Gate": names are compared with
// case. Trimming comes before the checks, hence " Gate" collides and "   " counts as empty.
const NameCase kNameCases[] = {
    {"plain", L"Lobby", "UTF-8", nullptr, L"Lobby"},
    {"leading spaces trimmed", L"  Lobby", "UTF-8", nullptr, L"Lobby"},
    {"trailing space kept", L"Lobby ", "UTF-8", nullptr, L"Lobby "},
    {"double quote", L"Lob\"by", "UTF-8", L"Task name can't use maohao!", nullptr},
    {"quote before empty", L"\"", "UTF-8", L"Task name can't use maohao!", nullptr},
    {"empty", L"", "UTF-8", L"You must input task name!", nullptr},
    {"spaces only", L"   ", "UTF-8", L"You must input task name!", nullptr},
    {"exists", L"Gate", "UTF-8", L"This task exists!", nullptr},
    {"exists after trim", L" Gate", "UTF-8", L"This task exists!", nullptr},
    {"case differs", L"gate", "UTF-8", nullptr, L"gate"},
    {"63 bytes utf8", kUtf8Fits.c_str(), "UTF-8", nullptr, kUtf8Fits.c_str()},
    {"64 bytes utf8", kUtf8TooLong.c_str(), "UTF-8", L"The task name is too long!", nullptr},
    {"63 bytes gbk", kGbkFits.c_str(), "GBK", nullptr, kGbkFits.c_str()},
    {"64 bytes gbk", kGbkTooLong.c_str(), "GBK", L"The task name is too long!", nullptr},
};

class TaskNameRules : public ::testing::TestWithParam<NameCase>
{
protected:
    // The code page outlives a single case. Resetting it here also covers a case that ended early
    // on a failed ASSERT, so a GBK row cannot change how the next one is measured.
    void TearDown() override { SetAnsiCodePage("UTF-8"); }
};

TEST_P(TaskNameRules, RefuseOrStoreAsTyped)
{
    const NameCase& c = GetParam();
    ASSERT_TRUE(SetAnsiCodePage(c.codePage));
    CMonitorScheme scheme;
    // Gives the two "exists" rows a name to collide with; the scheme is new for each case.
    scheme.AddTask("Gate", 1);
    const CString name = TrimTaskName(c.typed);
    // The checks get the trimmed name, as the trim is a separate call the caller makes first. The
    // last argument is true for a new task, which makes an existing name a refusal.
    LPCTSTR refusal = CheckTaskName(name, scheme, true);
    if (c.refusal) {
        ASSERT_NE(refusal, nullptr);
        EXPECT_STREQ(refusal, c.refusal);
        return;
    }
    EXPECT_EQ(refusal, nullptr) << kavo::test::Utf8(refusal);
    EXPECT_EQ(name, c.stored);
    // The accepted name fits the task's field whole.
    CSchemeTask* task = scheme.AddTask(kavo::ToNarrow(name.GetString()).c_str(), 1);
    // Reading back under the code page still set for this case shows a cut: a name shortened in
    // the task's field would no longer equal the stored text.
    EXPECT_EQ(CString(kavo::ToWide(task->name).c_str()), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskNameRules, ::testing::ValuesIn(kNameCases), kavo::test::PrintedName());

TEST(TaskNameRules, AModifiedTaskKeepsItsOwnName)
{
    CMonitorScheme scheme;
    scheme.AddTask("Gate", 1);
    // With false the same "Gate" that the table refuses as existing is accepted, so saving a task
    // without renaming it is possible.
    EXPECT_EQ(CheckTaskName(L"Gate", scheme, false), nullptr);
}

TEST(TaskNameSuggestion, TakesTheFirstFreeNumber)
{
    CMonitorScheme scheme;
    EXPECT_EQ(SuggestTaskName(scheme, L"NewTask"), L"NewTask1");
    scheme.AddTask("NewTask1", 1);
    scheme.AddTask("NewTask3", 1);
    // With 1 and 3 taken the gap at 2 is filled first. Once 2 is taken as well, the search runs
    // past 3 and gives 4, so the number is neither the count plus one nor the highest plus one.
    EXPECT_EQ(SuggestTaskName(scheme, L"NewTask"), L"NewTask2");
    scheme.AddTask("NewTask2", 1);
    EXPECT_EQ(SuggestTaskName(scheme, L"NewTask"), L"NewTask4");
}

TEST(TaskLimit, HoldsFromAHundredTasksOn)
{
    CMonitorScheme scheme;
    // Adds t0 to t98, which is 99 tasks and one below the limit; t99 then makes the hundredth.
    for (int i = 0; i < 99; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%d", i);
        scheme.AddTask(name, 1);
    }
    EXPECT_FALSE(TaskLimitReached(scheme));
    scheme.AddTask("t99", 1);
    EXPECT_TRUE(TaskLimitReached(scheme));
    // A file written elsewhere may hold more; New stays refused.
    scheme.AddTask("t100", 1);
    EXPECT_TRUE(TaskLimitReached(scheme));
}

class RunningTaskGuard : public ::testing::Test
{
protected:
    // Day holds Yard and an item with the literal id 99, Night holds Gate, and Hall is in no plan.
    // That gives each guard test a task inside the running plan, one in another plan and one in
    // none.
    void SetUp() override
    {
        gate = scheme.AddTask("Gate", 1);
        yard = scheme.AddTask("Yard", 1);
        scheme.AddTask("Hall", 1);
        CSchemePlan* day = scheme.AddPlan("Day");
        day->AddItem(yard->id, 0, 0);
        day->AddItem(99, 0, 0);
        scheme.AddPlan("Night")->AddItem(gate->id, 0, 0);
    }
    CMonitorScheme scheme;
    // Both pointers are kept while further tasks are added, so the fixture relies on the scheme
    // not moving its tasks as it grows.
    CSchemeTask* gate = nullptr;
    CSchemeTask* yard = nullptr;
};

// The arguments after the scheme are the edited task, the running task and the running plan; an
// empty string means nothing runs. The two refusals have different texts, so the test also shows
// which guard answered.
TEST_F(RunningTaskGuard, RefusesTheRunningTaskAndTheTasksOfTheRunningPlan)
{
    EXPECT_STREQ(RunningTaskRefusal(scheme, L"Gate", L"Gate", L""), L"The Task can't config!");
    EXPECT_STREQ(RunningTaskRefusal(scheme, L"Yard", L"", L"Day"), L"The Task can't config 1!");
    EXPECT_EQ(RunningTaskRefusal(scheme, L"Gate", L"", L"Day"), nullptr) << "Gate is in another plan";
    // Something runs on both sides here, yet Hall is neither the running task nor in Day, so it
    // stays editable.
    EXPECT_EQ(RunningTaskRefusal(scheme, L"Hall", L"Gate", L"Day"), nullptr);
    EXPECT_EQ(RunningTaskRefusal(scheme, L"Yard", L"", L""), nullptr);
}

TEST(TaskWindowCounts, OfferOnlyLayoutsATaskCanHold)
{
    const std::vector<int> expected = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};
    EXPECT_EQ(TaskWindowCounts(), expected);
    EXPECT_TRUE(IsTaskWindowCountEditable(100));
    // 2 is missing from the offered list but still editable: a task that already has such a count
    // can be opened. The bound is 100, not membership in the list.
    EXPECT_TRUE(IsTaskWindowCountEditable(2));
    EXPECT_FALSE(IsTaskWindowCountEditable(101));
}

TEST(TaskDeletion, RemovesEveryItemOfTheTaskFromEveryPlan)
{
    CMonitorScheme scheme;
    CSchemeTask* gate = scheme.AddTask("Gate", 1);
    CSchemeTask* yard = scheme.AddTask("Yard", 1);
    CSchemePlan* day = scheme.AddPlan("Day");
    day->AddItem(gate->id, 0, 0);
    day->AddItem(yard->id, 100, 0);
    day->AddItem(gate->id, 200, 0);
    CSchemePlan* night = scheme.AddPlan("Night");
    night->AddItem(gate->id, 0, 0);
    // The id is copied before the deletion, since the plans refer to tasks by id and gate must not
    // be read once its task is deleted.
    const int id = gate->id;
    ASSERT_EQ(scheme.DeleteTask("Gate"), 0);
    // A separate step after DeleteTask. Day has Gate on both sides of Yard, so a removal that
    // stopped at the first match would leave two items instead of one.
    RemoveTaskFromPlans(scheme, id);
    ASSERT_EQ(day->GetItemCount(), 1);
    EXPECT_EQ(day->GetFirstItem()->taskId, yard->id);
    EXPECT_EQ(night->GetItemCount(), 0);
}

TEST(TaskEditRequests, CarryTheNameInBothCodePagesAndTheLogLine)
{
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    // Two Chinese characters, a space and a digit: 2 * 2 + 2 = 6 bytes in GBK but 2 * 3 + 2 = 8 in
    // UTF-8, so swapping the two name fields would fail the comparison.
    const CString name = L"\x5927\x95E8 1";
    for (int code : {DORVAN_NEW_TASK, DORVAN_MODIFY_TASK, DORVAN_DELETE_TASK}) {
        const tagLogicMsg request = BuildTaskPlanRequest(code, name);
        const auto* bytes = reinterpret_cast<const char*>(&request);
        EXPECT_EQ(request.code, code);
        // The request is read at fixed byte offsets: the name in the ANSI code page at 48, in
        // UTF-8 at 304, and the log line at 1072. The log line is UTF-8 whatever the ANSI page is.
        EXPECT_EQ(std::string(bytes + 48), kavo::ToNarrow(name.GetString()));
        EXPECT_EQ(std::string(bytes + 304), kavo::ToNarrow(name.GetString(), CP_UTF8));
        const char* verb = code == DORVAN_NEW_TASK ? "New task" : code == DORVAN_MODIFY_TASK ? "Modify task" : "Delete task";
        EXPECT_EQ(std::string(bytes + 1072), std::string(verb) + ":" + kavo::ToNarrow(name.GetString(), CP_UTF8));
    }
    // This test has no fixture to restore the code page. The checks in the loop are EXPECTs, which
    // do not return, so this call is still reached when one fails.
    SetAnsiCodePage("UTF-8");
}

} // namespace
