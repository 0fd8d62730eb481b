// Blind probes of the alarm task and plan lists: row texts, item data and
// check states from the engine's copies, a task held by a running plan, and
// clicks on a row's check box that switch a task or a plan.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/Clock.h"
#include "platform/win/CommCtrl.h"

#include <ctime>
#include <cwchar>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Fills the engine's task and plan arrays, shows the dialog and checks the rows, check boxes and
// grid tasks it makes of them. Show comes after the engine data is set, because the lists are
// filled from that data; a later change needs FillTaskAndPlanLists to be seen. In the other
// direction, a check box click or a plan check must end in a command recorded by the engine, so
// tests clear the recorded commands just before acting.
class ProbeAlarmTaskLists : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // Rights are granted before the lists are filled, since they decide which boxes are
        // enabled.
        m_app.allRights = true;
    }
    CTreeTestApp m_app;
    static tagAlarmTask Task(int id, const wchar_t* name, int used, int show)
    {
        tagAlarmTask task;
        task.id = id;
        // At most 31 characters are copied, and wcsncpy writes no terminator for a name that long
        // or longer, so names passed here must be shorter.
        std::wcsncpy(task.name, name, 31);
        task.used = used;
        task.show = show;
        return task;
    }
    // A plan entry for the task whose daily window runs from fromMinutes
    // to toMinutes past local midnight.
    static tagAlarmTask Entry(int taskId, int fromMinutes, int toMinutes)
    {
        tagAlarmTask entry = Task(taskId, L"", 0, 0);
        std::tm day{};
        day.tm_year = 108;
        day.tm_mon = 0;
        day.tm_mday = 1;
        // With -1 mktime works out daylight saving itself, so the result is midnight by the local
        // clock in any time zone.
        day.tm_isdst = -1;
        const std::time_t midnight = std::mktime(&day);
        // Minutes become seconds: 718 gives midnight plus 43080 seconds, which is 11:58. The date
        // is a fixed day unlike that of SetNoon, so a window can match only by its time of day.
        entry.start = midnight + fromMinutes * 60;
        entry.end = midnight + toMinutes * 60;
        return entry;
    }
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Sets the layer clock to noon (local) of a day and gives noon in minutes.
    static int SetNoon()
    {
        std::tm day{};
        day.tm_year = 126;
        day.tm_mon = 2;
        day.tm_mday = 2;
        day.tm_hour = 12;
        day.tm_isdst = -1;
        // The clock takes milliseconds; the seconds are widened to 64 bits first, so the
        // multiplication cannot overflow where time_t is 32 bits wide.
        kavo::CClock::SetNowMs(static_cast<std::int64_t>(std::mktime(&day)) * 1000);
        return 12 * 60;
    }
};

TEST_F(ProbeAlarmTaskLists, RowsShowIdPlusOneAndNameWithTheirFlags)
{
    m_engine->tasks[0] = Task(0, L"North", 1, 1);
    m_engine->tasks[3] = Task(3, L"South", 0, 0);
    tagAlarmPlan plan;
    plan.id = 4;
    std::wcsncpy(plan.name, L"Night", 31);
    plan.used = 1;
    m_engine->plans[4] = plan;
    Show();

    ASSERT_EQ(m_dlg.m_taskList.GetItemCount(), 2);
    // The text counts from one but the item data keeps the engine's id: task 3 reads "4 South" and
    // carries 3. Code that maps a row to a task must use the data, since row 1 holds task 3.
    EXPECT_EQ(m_dlg.m_taskList.GetItemText(0, 0), CString(L"1 North"));
    EXPECT_EQ(m_dlg.m_taskList.GetItemText(1, 0), CString(L"4 South"));
    EXPECT_EQ(m_dlg.m_taskList.GetItemData(0), 0u);
    EXPECT_EQ(m_dlg.m_taskList.GetItemData(1), 3u);
    const tagCheckItem* north = m_dlg.m_taskList.FindCheck(0);
    ASSERT_NE(north, nullptr);
    // Bit n of a mask stands for the box in column n, so bit 1 is the first box after the name and
    // bit 2 the second.
    EXPECT_NE(north->checkedMask & (1u << 1), 0u) << "Show";
    EXPECT_NE(north->checkedMask & (1u << 2), 0u) << "AlarmArm";
    const tagCheckItem* south = m_dlg.m_taskList.FindCheck(1);
    ASSERT_NE(south, nullptr);
    EXPECT_EQ(south->checkedMask & ((1u << 1) | (1u << 2)), 0u);

    ASSERT_EQ(m_dlg.m_planList.GetItemCount(), 1);
    EXPECT_EQ(m_dlg.m_planList.GetItemText(0, 0), CString(L"5 Night"));
    EXPECT_EQ(m_dlg.m_planList.GetItemData(0), 4u);
    const tagCheckItem* night = m_dlg.m_planList.FindCheck(0);
    ASSERT_NE(night, nullptr);
    EXPECT_NE(night->checkedMask & (1u << 1), 0u) << "running";
}

TEST_F(ProbeAlarmTaskLists, TaskHeldByARunningPlanNowHasDisabledBoxesAndFreeWhenOutside)
{
    const int now = SetNoon();
    m_engine->tasks[0] = Task(0, L"Held", 1, 1);
    m_engine->tasks[1] = Task(1, L"Free", 1, 1);
    tagAlarmPlan plan;
    plan.id = 0;
    std::wcsncpy(plan.name, L"Day", 31);
    plan.used = 1;
    // Noon is minute 720, so this window runs from 11:58 to 12:02 and covers now, while the next
    // one starts at 12:01 and does not hold its task yet.
    plan.entries.push_back(Entry(0, now - 2, now + 2));
    plan.entries.push_back(Entry(1, now + 1, now + 2)); // starts later today
    m_engine->plans[0] = plan;
    Show();

    ASSERT_EQ(m_dlg.m_taskList.GetItemCount(), 2);
    const tagCheckItem* held = m_dlg.m_taskList.FindCheck(0);
    const tagCheckItem* free = m_dlg.m_taskList.FindCheck(1);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(free, nullptr);
    const DWORD boxes = (1u << 1) | (1u << 2);
    EXPECT_EQ(held->enabledMask & boxes, 0u) << "held by the running plan";
    EXPECT_EQ(free->enabledMask & boxes, boxes) << "its entry is not running now";

    m_engine->plans[0].used = 0;
    m_dlg.FillTaskAndPlanLists();
    // The row is looked up again after the refill, so the test does not rely on the earlier
    // pointer.
    held = m_dlg.m_taskList.FindCheck(0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->enabledMask & boxes, boxes) << "the plan is off";
}

TEST_F(ProbeAlarmTaskLists, PlanViewHoldsATaskOfTwoRunningPlansOnce)
{
    m_engine->tasks[0] = Task(0, L"Shared", 1, 1);
    m_engine->tasks[1] = Task(1, L"Other", 0, 0);
    for (int id : {0, 1}) {
        tagAlarmPlan plan;
        plan.id = id;
        plan.used = 1;
        plan.entries.push_back(Entry(0, 0, 60));
        m_engine->plans[id] = plan;
    }
    Show();
    m_dlg.SendMessage(WM_COMMAND, 1202, 0); // plan view
    ASSERT_EQ(m_dlg.m_gridView, 3);
    // Both plans name task 0, and the grid tasks are keyed by task id, so the second plan adds no
    // further entry.
    EXPECT_EQ(m_dlg.m_gridTasks.size(), 1u);
    EXPECT_EQ(m_dlg.m_gridTasks.count(0), 1u);

    m_dlg.SendMessage(WM_COMMAND, 1201, 0); // task view: the tasks that are on
    ASSERT_EQ(m_dlg.m_gridView, 2);
    // The count is again one, but for another reason: task 1 is switched off and so stays out.
    EXPECT_EQ(m_dlg.m_gridTasks.size(), 1u);
    EXPECT_EQ(m_dlg.m_gridTasks.count(0), 1u);

    m_dlg.SendMessage(WM_COMMAND, 1199, 0); // device list: emptied
    EXPECT_TRUE(m_dlg.m_gridTasks.empty());
}

TEST_F(ProbeAlarmTaskLists, PlanRowCheckStoresTheFlagAndPostsCommand32)
{
    tagAlarmPlan plan;
    plan.id = 6;
    plan.used = 0;
    m_engine->plans[6] = plan;
    Show();
    m_engine->commands.clear();
    m_dlg.ApplyPlanRowCheck(6, 1);
    EXPECT_EQ(m_dlg.m_plans[6].used, 1);
    ASSERT_EQ(m_engine->commands.size(), 1u);
    // A command is recorded as its code, the id and the new flag: 32, plan 6, on.
    EXPECT_EQ(m_engine->commands[0], (std::array<int, 3>{32, 6, 1}));
}

TEST_F(ProbeAlarmTaskLists, SwitchingATaskOffDisarmsItThenRearmsTheOthersAndDebounces)
{
    m_engine->tasks[0] = Task(0, L"A", 1, 1);
    m_engine->tasks[1] = Task(1, L"B", 1, 1);
    m_engine->tasks[2] = Task(2, L"C", 0, 0);
    Show();
    ASSERT_EQ(m_dlg.m_taskList.GetItemCount(), 3);
    // The first two rows are ticked to match their armed tasks, so the click below switches the
    // first one off.
    m_dlg.m_taskList.SetCheck(0, TRUE);
    m_dlg.m_taskList.SetCheck(1, TRUE);
    m_engine->commands.clear();
    // The "AlarmArm" box of the first row.
    CRect cell;
    m_dlg.m_taskList.GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
    const POINT stateIcon = cell.CenterPoint();
    Click(m_dlg.m_taskList.GetSafeHwnd(), stateIcon);
    // Order matters here: task 0 is disarmed first, then task 1 is armed again. Task 2 was off and
    // gets no command.
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{4, 0, 0}, {4, 1, 1}}));
    EXPECT_EQ(m_dlg.m_tasks[0].used, 0);

    m_engine->commands.clear();
    // Only 50 ms pass on the fixture's timers, so the second click falls inside the 100 ms limit
    // and must be dropped.
    m_timers.Advance(50);
    Click(m_dlg.m_taskList.GetSafeHwnd(), stateIcon);
    EXPECT_TRUE(m_engine->commands.empty()) << "within 100 ms of the last accepted click";
}

TEST_F(ProbeAlarmTaskLists, WithoutTheTaskRightEveryBoxIsDisabled)
{
    m_app.allRights = false;
    m_engine->tasks[0] = Task(0, L"North", 0, 0);
    tagAlarmPlan plan;
    plan.id = 0;
    m_engine->plans[0] = plan;
    Show();
    const tagCheckItem* task = m_dlg.m_taskList.FindCheck(0);
    const tagCheckItem* planRow = m_dlg.m_planList.FindCheck(0);
    ASSERT_NE(task, nullptr);
    ASSERT_NE(planRow, nullptr);
    EXPECT_EQ(task->enabledMask & ((1u << 1) | (1u << 2)), 0u);
    EXPECT_EQ(planRow->enabledMask & (1u << 1), 0u);

    // One right is enough: allRights stays false, and the refill alone enables both boxes.
    m_app.rights = {19}; // "TaskAlarmOnOff"
    m_dlg.FillTaskAndPlanLists();
    task = m_dlg.m_taskList.FindCheck(0);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->enabledMask & ((1u << 1) | (1u << 2)), (1u << 1) | (1u << 2));
}

} // namespace
} // namespace alarmcentretest
