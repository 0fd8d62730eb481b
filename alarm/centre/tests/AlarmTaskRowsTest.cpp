/*
 * Checks, without a window, the rules behind the task lists and the grid: row text, plan holds,
 * switch commands, the tasks of a view, source keys and the click debounce. Small builders make
 * tasks, plan entries, plans and sources, which the tests put into maps keyed by task or plan id
 * and pass to the functions as values. The command functions also write the new state back into
 * the task map, so where a test calls one twice, the second expectation builds on the first.
 */
#include "alarm/centre/AlarmTaskRows.h"

#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>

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

// The one plan goes under key 0, so a test that needs a second running plan adds it under another
// key.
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
    // Ids count from zero, so 41 shows as 42; an empty name still leaves the separating space.
    EXPECT_EQ(TaskRowText(41, L""), CString(L"42 "));
}

TEST(AlarmTaskRows, RunningPlanHoldsATaskOnlyInsideItsWindow)
{
    // The date differs from the 2008 of the entries on purpose: the hold compares times of day
    // only, so noon falls inside an 8 to 18 window on any date.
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
    // Each pair is a task id and its new state. The flag true means the task is on now and goes
    // off, so task 2 is disarmed first and task 1, still on, is armed again; task 3 is off and
    // gets nothing.
    EXPECT_EQ(TaskSwitchCommands(tasks, 2, true), (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}}));
    EXPECT_EQ(tasks[2].used, 0);
    // Task 2 is absent because the call above cleared its used flag in the same map.
    EXPECT_EQ(TaskSwitchCommands(tasks, 3, false), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}}));
    EXPECT_TRUE(TaskSwitchCommands(tasks, 9, false).empty()) << "an unknown task does nothing";
}

TEST(AlarmTaskRows, GridTasksByView)
{
    const AlarmTaskMap tasks{{1, Task(1, 1)}, {2, Task(2, 0)}, {3, Task(3, 0)}};
    // Task 2 is in both running plans and task 7 is not in the task map, which covers duplicates
    // and unknown ids together.
    AlarmPlanMap plans = Plan(1, {Entry(2, 8, 9), Entry(3, 8, 9)});
    plans[1].used = 1;
    plans[1].entries = {Entry(2, 10, 11), Entry(7, 10, 11)};
    auto ids = [](const AlarmTaskMap& map) {
        std::vector<int> keys;
        for (const auto& [id, task] : map)
            keys.push_back(id);
        return keys;
    };
    EXPECT_EQ(ids(GridTasksOf(2, tasks, plans)), (std::vector<int>{1})) << "the tasks that are on";
    EXPECT_EQ(ids(GridTasksOf(3, tasks, plans)), (std::vector<int>{2, 3})) << "task 2 once, task 7 unknown";
    EXPECT_TRUE(GridTasksOf(0, tasks, plans).empty());
}

TEST(AlarmTaskRows, ArmedBoxOffDisarmsThenRestartsTheTasksStillOnWithTheirShowFlag)
{
    AlarmTaskMap tasks{{1, Task(1, 1)}, {2, Task(2, 1)}, {3, Task(3, 0)}};
    tasks[1].show = 0;
    using Commands = std::vector<std::array<int, 3>>;
    // Each triple is command, task id and show flag: 4 disarms, 8 arms. Unlike the flag of
    // TaskSwitchCommands, the last argument here is the new state of the box, so 0 switches off.
    EXPECT_EQ(TaskRowArmCommands(tasks, 2, 0), (Commands{{4, 2, 0}, {8, 1, 0}}));
    EXPECT_EQ(tasks[2].used, 0);
    EXPECT_EQ(TaskRowArmCommands(tasks, 3, 1), (Commands{{8, 1, 0}, {8, 3, 1}})) << "on: shown, no disarm";
    EXPECT_EQ(tasks[3].show, 1);
    EXPECT_TRUE(TaskRowArmCommands(tasks, 9, 1).empty()) << "an unknown task does nothing";
}

tagAlarmParam Source(const char* id, int channel, int type)
{
    tagAlarmParam source;
    std::strcpy(source.devid, id);
    source.chlindex = channel;
    source.devtype = type;
    return source;
}

TEST(AlarmTaskRows, SourceKeysOfTheShownTasksWithAHostUnderChannelMinusTwo)
{
    EXPECT_EQ(MakeSourceKey("1001", 3, 3), CString(L"1001|3|3"));
    EXPECT_EQ(MakeSourceKey("H1", -2, 5), CString(L"H1|-2|5"));
    AlarmTaskMap tasks{{1, Task(1, 0)}, {2, Task(2, 1)}};
    tasks[1].show = 1;
    // The host entry names zone 7, yet its key carries -2, so every zone of a host shares one key;
    // the other types keep their own channel.
    tasks[1].channels = {Source("1001", 3, 3), Source("H1", 7, 5), Source("U1", 2, 7)};
    tasks[2].channels = {Source("C9", 0, 2)};
    const ArmedSourceKeys keys = ArmedKeysOf(tasks);
    const ArmedSourceKeys expected{{L"1001|3|3", 1}, {L"H1|-2|5", 1}, {L"U1|2|7", 1}};
    EXPECT_EQ(keys, expected) << "task 2 is on but not shown";
}

TEST(AlarmTaskRows, TaskSelectionAdmitsBySourceKind)
{
    AlarmTaskMap tasks{{1, Task(1, 1)}};
    tasks[1].channels = {Source("D1", 2, 3), Source("D2", 1, 4), Source("H1", 9, 5), Source("U1", 2, 7),
                         Source("C9", 0, 2)};
    struct Case
    {
        const char* what;
        const char* id;
        int channel;
        int type;
        bool admitted;
    };
    // Channel -1 with type 1 asks for a whole device, which an entry of type 3 or 4 with the same
    // id satisfies. A host matches by id whatever the zone, while the other kinds need channel and
    // type to agree: D2 has input 1 as type 4, so channel 1 as type 3 is refused.
    const Case cases[] = {
        {"a whole device with a channel entry", "D1", -1, 1, true},
        {"a whole device with an input entry", "D2", -1, 1, true},
        {"a whole camera without channel or input entries", "C9", -1, 2, false},
        {"a host by any zone", "H1", 3, 5, true},
        {"a whole host", "H1", -2, 5, true},
        {"the iDms channel of the entry", "U1", 2, 7, true},
        {"another iDms channel", "U1", 3, 7, false},
        {"the channel of the entry", "D1", 2, 3, true},
        {"another channel", "D1", 1, 3, false},
        {"the input number as a channel", "D2", 1, 3, false},
        {"the camera", "C9", 0, 2, true},
        {"an unknown id", "X", 2, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TasksHaveSource(tasks, c.id, c.channel, c.type), c.admitted) << c.what;
}

TEST(AlarmTaskRows, ClicksWithin100msAreIgnored)
{
    int last = 0;
    EXPECT_TRUE(AcceptListClick(last, 1000));
    EXPECT_FALSE(AcceptListClick(last, 1099));
    // Exactly 100 ms after the accepted click is enough. The refused click at 1099 did not move
    // the stored time, or this one would be refused too; 1150 is then measured from 1100.
    EXPECT_TRUE(AcceptListClick(last, 1100));
    EXPECT_FALSE(AcceptListClick(last, 1150));
}

}  // namespace
