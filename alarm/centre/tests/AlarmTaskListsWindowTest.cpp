// The alarm centre's task and plan lists in the window: rows from the
// engine's copies, rights and running plans on the check boxes, the commands
// of a switch and the click debounce on the layer's clock.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "platform/win/HeaderCtrl.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/Time.h"

namespace alarmcentretest {
namespace {

class AlarmTaskListsWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        tagAlarmTask gate;
        gate.id = 0;
        std::wcscpy(gate.name, L"Gate");
        gate.used = 1;
        tagAlarmTask yard;
        yard.id = 1;
        std::wcscpy(yard.name, L"Yard");
        yard.used = 1;
        yard.show = 1;
        m_engine->tasks = {{0, gate}, {1, yard}};
        tagAlarmPlan night;
        night.id = 0;
        std::wcscpy(night.name, L"Night");
        m_engine->plans = {{0, night}};
    }

    bool Checked(CProcessListCtrl& list, int row, int column)
    {
        const tagCheckItem* item = list.FindCheck(row);
        return item && (item->checkedMask & (1u << column));
    }
    bool Enabled(CProcessListCtrl& list, int row, int column)
    {
        const tagCheckItem* item = list.FindCheck(row);
        return item && (item->enabledMask & (1u << column));
    }
    // As the list reports a toggled box: the new state.
    void Toggle(UINT message, int row, int column, int state)
    {
        m_dlg.SendMessage(message, static_cast<WPARAM>((column << 16) | row), state);
    }

    CTreeTestApp m_app;
};

TEST_F(AlarmTaskListsWindowTest, ListsShowTheEnginesTasksAndPlans)
{
    m_dlg.FillTaskAndPlanLists();
    ASSERT_EQ(m_dlg.m_taskList.GetItemCount(), 2);
    EXPECT_EQ(m_dlg.m_taskList.GetItemText(0, 0), CString(L"1 Gate"));
    EXPECT_EQ(m_dlg.m_taskList.GetItemText(1, 0), CString(L"2 Yard"));
    EXPECT_FALSE(Checked(m_dlg.m_taskList, 0, 1));
    EXPECT_TRUE(Checked(m_dlg.m_taskList, 0, 2));
    EXPECT_TRUE(Checked(m_dlg.m_taskList, 1, 1));
    EXPECT_TRUE(Enabled(m_dlg.m_taskList, 0, 2));
    ASSERT_EQ(m_dlg.m_planList.GetItemCount(), 1);
    EXPECT_EQ(m_dlg.m_planList.GetItemText(0, 0), CString(L"1 Night"));
    EXPECT_FALSE(Checked(m_dlg.m_planList, 0, 1));
}

TEST_F(AlarmTaskListsWindowTest, ThePlanListsRunningTitleFitsAndItsColumnsEndInsideTheList)
{
    m_dlg.ResetView();
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    for (int id = 1; id < 40; ++id) {
        tagAlarmPlan plan;
        plan.id = id;
        std::wcscpy(plan.name, L"Night");
        m_engine->plans[id] = plan;
    }
    for (int rows : {1, 40}) {
        if (rows == 40)
            m_dlg.FillTaskAndPlanLists();
        CHeaderCtrl* header = m_dlg.m_planList.GetHeaderCtrl();
        ASSERT_NE(header, nullptr);
        CClientDC dc(header);
        if (CFont* font = header->GetFont())
            dc.SelectObject(font);
        const int title = dc.GetTextExtent(CInitLanguage::GetInstance()->GetText(L"running")).cx;
        CRect client;
        m_dlg.m_planList.GetClientRect(&client);
        const int running = m_dlg.m_planList.GetColumnWidth(1);
        EXPECT_GE(running, std::max(50, title + 12)) << rows << " rows";
        EXPECT_LE(m_dlg.m_planList.GetColumnWidth(0) + running, client.Width()) << rows << " rows";
    }
}

TEST_F(AlarmTaskListsWindowTest, WithoutTheRightEveryBoxIsDisabled)
{
    m_app.allRights = false;
    m_dlg.FillTaskAndPlanLists();
    EXPECT_FALSE(Enabled(m_dlg.m_taskList, 0, 1));
    EXPECT_FALSE(Enabled(m_dlg.m_taskList, 1, 2));
    EXPECT_FALSE(Enabled(m_dlg.m_planList, 0, 1));
    m_app.rights = {CAlarmDlg::kRightTaskAlarmOnOff};
    m_dlg.FillTaskAndPlanLists();
    EXPECT_TRUE(Enabled(m_dlg.m_taskList, 1, 2));
}

TEST_F(AlarmTaskListsWindowTest, ATaskHeldByARunningPlanHasDisabledBoxes)
{
    tagAlarmTask entry;
    entry.id = 0;
    entry.start = CTime(2008, 1, 1, 0, 0, 0).GetTime();
    entry.end = CTime(2008, 1, 1, 23, 59, 59).GetTime();
    m_engine->plans[0].used = 1;
    m_engine->plans[0].entries = {entry};
    m_dlg.FillTaskAndPlanLists();
    EXPECT_FALSE(Enabled(m_dlg.m_taskList, 0, 2));
    EXPECT_TRUE(Enabled(m_dlg.m_taskList, 1, 2)) << "the plan does not list task 1";
}

TEST_F(AlarmTaskListsWindowTest, SwitchingATaskOffPostsItsDisarmThenTheRestartsAndASecondClickIsIgnored)
{
    m_dlg.FillTaskAndPlanLists();
    m_timers.Advance(1000);
    Toggle(WM_PLIST_CHECKTOGGLED6, 0, 2, 0);
    // The tasks still on are armed again by command 8 with their show flag.
    const std::vector<std::array<int, 3>> expected = {{4, 0, 0}, {8, 1, 1}};
    EXPECT_EQ(m_engine->commands, expected);

    m_timers.Advance(50);
    Toggle(WM_PLIST_CHECKTOGGLED6, 1, 2, 0);
    EXPECT_EQ(m_engine->commands, expected) << "within 100 ms";
    EXPECT_TRUE(Checked(m_dlg.m_taskList, 1, 2)) << "the ignored click's box goes back";

    m_timers.Advance(100);
    Toggle(WM_PLIST_CHECKTOGGLED7, 0, 1, 1);
    ASSERT_EQ(m_engine->commands.size(), 3u);
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{32, 0, 1}));
    EXPECT_TRUE(m_dlg.IsPlanRunning(0));
}

// The grid view buttons: the plan view holds each task of the running plans
// once, the task view the tasks that are on, the device list none.
TEST_F(AlarmTaskListsWindowTest, GridViewsHoldTheirTasks)
{
    m_engine->tasks[1].used = 0;
    tagAlarmTask entry;
    entry.id = 0;
    entry.start = CTime(2008, 1, 1, 0, 0, 0).GetTime();
    entry.end = CTime(2008, 1, 1, 1, 0, 0).GetTime();
    tagAlarmPlan second = m_engine->plans[0];
    second.id = 1;
    for (tagAlarmPlan* plan : {&m_engine->plans[0], &second}) {
        plan->used = 1;
        plan->entries = {entry};
    }
    m_engine->plans[1] = second;
    m_dlg.ResetView();

    m_dlg.SendMessage(WM_COMMAND, 1202, 0);
    ASSERT_EQ(m_dlg.m_gridView, 3);
    EXPECT_EQ(m_dlg.m_gridTasks.size(), 1u);
    EXPECT_EQ(m_dlg.m_gridTasks.count(0), 1u) << "a task of two running plans, once";

    m_dlg.SendMessage(WM_COMMAND, 1201, 0);
    ASSERT_EQ(m_dlg.m_gridView, 2);
    EXPECT_EQ(m_dlg.m_gridTasks.size(), 1u);
    EXPECT_EQ(m_dlg.m_gridTasks.count(0), 1u) << "the task that is on";

    m_dlg.SendMessage(WM_COMMAND, 1199, 0);
    EXPECT_TRUE(m_dlg.m_gridTasks.empty());
}

// The editors refuse a task that is switched on or shown, and a plan that
// runs, as the centre's copies of the engine's lists hold them.
TEST_F(AlarmTaskListsWindowTest, ATaskIsActiveWhenSwitchedOnOrShownAndAPlanWhileItRuns)
{
    struct Case
    {
        int used;
        int show;
        bool active;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const Case& c : cases) {
        tagAlarmTask task;
        task.id = 5;
        task.used = c.used;
        task.show = c.show;
        m_engine->tasks = {{5, task}};
        tagAlarmPlan plan;
        plan.id = 6;
        plan.used = c.used;
        m_engine->plans = {{6, plan}};
        m_dlg.FillTaskAndPlanLists();
        EXPECT_EQ(m_dlg.IsTaskActive(5), c.active) << c.used << "," << c.show;
        EXPECT_EQ(m_dlg.IsPlanRunning(6), c.used == 1) << c.used;
        EXPECT_FALSE(m_dlg.IsTaskActive(7)) << "a task not in the copy";
    }
}

// The show box of a task row tells the engine the task's new show flag.
TEST_F(AlarmTaskListsWindowTest, TheShowBoxPostsTheTasksShowFlag)
{
    m_dlg.FillTaskAndPlanLists();
    m_timers.Advance(1000);
    Toggle(WM_PLIST_CHECKTOGGLED6, 0, 1, 1);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{6, 0, 1}}));
    EXPECT_TRUE(m_dlg.IsTaskActive(0));
}

// A running plan holds an armed task from the entry's start time of day plus
// one second up to, not including, its end time of day: the task's boxes are
// disabled only inside that window.
TEST_F(AlarmTaskListsWindowTest, APlanEntryHoldsItsTaskFromOneSecondAfterItsStartUpToItsEnd)
{
    tagAlarmTask gate;
    gate.id = 0;
    std::wcscpy(gate.name, L"Gate");
    gate.used = 1;
    m_engine->tasks = {{0, gate}};
    const CTime now = CTime::GetCurrentTime();
    // The entry's times of day on another date; only the time of day counts
    // (a few seconds either side of now, so no window wraps past midnight).
    const auto onOtherDay = [&now](int secondsFromNow) {
        const CTime at = now + CTimeSpan(0, 0, 0, secondsFromNow);
        return CTime(2008, 1, 1, at.GetHour(), at.GetMinute(), at.GetSecond()).GetTime();
    };
    const struct
    {
        const char* what;
        int start;
        int end;
        bool held;
    } cases[] = {
        {"start now", 0, 5, false},
        {"start a second ago", -1, 5, true},
        {"end now", -5, 0, false},
        {"end in a second", -5, 1, true},
    };
    const auto enabled = [this](int column) {
        const tagCheckItem* item = m_dlg.m_taskList.FindCheck(0);
        return item && (item->enabledMask & (1u << column));
    };
    for (const auto& c : cases) {
        tagAlarmTask entry;
        entry.id = 0;
        entry.start = onOtherDay(c.start);
        entry.end = onOtherDay(c.end);
        tagAlarmPlan night;
        night.id = 0;
        night.used = 1;
        night.entries = {entry};
        m_engine->plans = {{0, night}};
        m_dlg.FillTaskAndPlanLists();
        EXPECT_EQ(enabled(1), !c.held) << c.what;
        EXPECT_EQ(enabled(2), !c.held) << c.what;
    }
}

}  // namespace
}  // namespace alarmcentretest
