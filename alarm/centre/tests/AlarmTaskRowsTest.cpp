#include "alarm/centre/AlarmTaskRows.h"

#include "platform/win/Time.h"

#include <gtest/gtest.h>

namespace {

tagAlarmTask Task(int id, int used)
{
    tagAlarmTask task;
    task.id = id;
    task.used = used;
    return task;
}

// A plan entry for the task with a daily window in hours.
tagAlarmTask Entry(int taskId, int fromHour, int toHour)
{
    tagAlarmTask entry;
    entry.id = taskId;
    entry.start = CTime(2008, 1, 1, fromHour, 0, 0).GetTime();
    entry.end = CTime(2008, 1, 1, toHour, 0, 0).GetTime();
    return entry;
}

AlarmPlanMap Plan(int used, std::vector<tagAlarmTask> entries)
{
    AlarmPlanMap plans;
    plans[0].used = used;
    plans[0].entries = std::move(entries);
    return plans;
}

TEST(AlarmTaskRows, RowTextCountsFromOne)
{
    EXPECT_EQ(TaskRowText(0, L"Gate"), CString(L"1 Gate"));
    EXPECT_EQ(TaskRowText(41, L""), CString(L"42 "));
}

TEST(AlarmTaskRows, RunningPlanHoldsATaskOnlyInsideItsWindow)
{
    const int64_t noon = CTime(2026, 3, 5, 12, 0, 0).GetTime();
    struct Case
    {
        const char* what;
        int taskUsed;
        int planUsed;
        int from;
        int to;
        int64_t now;
        bool held;
    };
    const Case cases[] = {
        {"inside the window", 1, 1, 8, 18, noon, true},
        {"task off", 0, 1, 8, 18, noon, false},
        {"plan off", 1, 0, 8, 18, noon, false},
        {"before the window", 1, 1, 13, 18, noon, false},
        {"at the end (excluded)", 1, 1, 8, 12, noon, false},
        {"at the start (one second later)", 1, 1, 12, 18, noon, false},
        {"one second after the start", 1, 1, 12, 18, noon + 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTaskHeldByPlan(Task(3, c.taskUsed), Plan(c.planUsed, {Entry(3, c.from, c.to)}), c.now), c.held)
            << c.what;
    EXPECT_FALSE(IsTaskHeldByPlan(Task(3, 1), Plan(1, {Entry(4, 8, 18)}), noon)) << "another task's entry";
}

TEST(AlarmTaskRows, SwitchingOffDisarmsThenRearmsTheTasksStillOn)
{
    AlarmTaskMap tasks{{1, Task(1, 1)}, {2, Task(2, 1)}, {3, Task(3, 0)}};
    EXPECT_EQ(TaskSwitchCommands(tasks, 2, true), (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}}));
    EXPECT_EQ(tasks[2].used, 0);
    EXPECT_EQ(TaskSwitchCommands(tasks, 3, false), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}}));
    EXPECT_TRUE(TaskSwitchCommands(tasks, 9, false).empty()) << "an unknown task does nothing";
}

TEST(AlarmTaskRows, GridTasksByView)
{
    const AlarmTaskMap tasks{{1, Task(1, 1)}, {2, Task(2, 0)}, {3, Task(3, 0)}};
    AlarmPlanMap plans = Plan(1, {Entry(2, 8, 9), Entry(3, 8, 9)});
    plans[1].used = 1;
    plans[1].entries = {Entry(2, 10, 11), Entry(7, 10, 11)};
    auto ids = [](const AlarmTaskMap& map) {
        std::vector<int> keys;
        for (const auto& [id, task] : map)
            keys.push_back(id);
        return keys;
    };
    EXPECT_EQ(ids(GridTasksOf(2, tasks, plans)), (std::vector<int>{1}));
    EXPECT_EQ(ids(GridTasksOf(3, tasks, plans)), (std::vector<int>{2, 3})) << "task 2 once, task 7 unknown";
    EXPECT_TRUE(GridTasksOf(0, tasks, plans).empty());
}

TEST(AlarmTaskRows, ClicksWithin100msAreIgnored)
{
    int last = 0;
    EXPECT_TRUE(AcceptListClick(last, 1000));
    EXPECT_FALSE(AcceptListClick(last, 1099));
    EXPECT_TRUE(AcceptListClick(last, 1100));
    EXPECT_FALSE(AcceptListClick(last, 1150));
}

}  // namespace
