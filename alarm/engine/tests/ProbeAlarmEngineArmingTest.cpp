/*
 * Drives the alarm engine by commands, direct calls and clock changes, and checks which sources it
 * arms, what it logs and reports, and what its tasks and plans hold afterwards. A test builds
 * tasks, plans and sources with the helpers, hands them over through SetTaskList and SetPlanList,
 * then runs a command or sets the time and calls RunCycle. Armings come back as
 * device/channel/code/class/on texts, next to log requests and reports. The Take helpers empty
 * what they read, so calling one before a step drops earlier output and calling it afterwards
 * shows that step alone.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include "alarm/engine/AlarmArming.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The last argument is a bit mask, not an alarm code. The tests below show 0x4 armed as code 3,
// 0x1 as code 1, 0x2 as code 4 and 0x10000 as code 2. The source id is left at its default, so a
// test about ids sets it itself.
tagAlarmParam Source(const char* device, int channel, int devtype, int alarmtype)
{
    tagAlarmParam source;
    SetText(source.devid, device);
    source.chlindex = channel;
    source.devtype = devtype;
    source.alarmtype = alarmtype;
    return source;
}

// The id given here is also the key under which the callers store the task in their map.
tagAlarmTask TaskOf(int id, const wchar_t* name, int used, std::vector<tagAlarmParam> sources)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    task.used = used;
    task.channels = std::move(sources);
    return task;
}

// A plan entry is itself a tagAlarmTask, with just the task's id and the two times filled in. The
// date 2008-01-01 is only a carrier: the clock stands in June 2026 and the windows still open, so
// the time of day is what counts.
tagAlarmTask Entry(int taskId, int startHour, int startMinute, int endHour, int endMinute)
{
    tagAlarmTask entry;
    entry.id = taskId;
    entry.start = LocalTime(2008, 1, 1, startHour, startMinute, 0);
    entry.end = LocalTime(2008, 1, 1, endHour, endMinute, 0);
    return entry;
}

// An entry refers to its task by id alone, so the task must be handed over separately through
// SetTaskList for the plan to have something to switch.
tagAlarmPlan PlanOf(int id, const wchar_t* name, int used, std::vector<tagAlarmTask> entries)
{
    tagAlarmPlan plan;
    plan.id = id;
    SetName(plan.name, name);
    plan.used = used;
    plan.entries = std::move(entries);
    return plan;
}

class ProbeAlarmEngineArming : public AlarmEngineHarness
{
protected:
    void SetNow(int hour, int minute, int second)
    {
        // The clock takes milliseconds. The seconds, about 1.78 billion for 2026, are widened to
        // 64 bits before the multiplication because the product does not fit into 32 bits.
        kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, hour, minute, second)) * 1000);
    }
    // Fetches a fresh copy of the task list on each call. A result of -1 means that the engine
    // lists no such task, which keeps it apart from 0, a task that is present but stopped.
    int Used(int taskId)
    {
        AlarmTaskMap tasks;
        m_engine->GetTaskList(tasks);
        return tasks.count(taskId) ? tasks.at(taskId).used : -1;
    }
    int Show(int taskId)
    {
        AlarmTaskMap tasks;
        m_engine->GetTaskList(tasks);
        return tasks.count(taskId) ? tasks.at(taskId).show : -1;
    }
    // Swaps an empty list into the module, so the next call returns just what was armed since this
    // one.
    std::vector<std::string> TakeArmings() { return std::exchange(m_module.armings, {}); }
    std::vector<tagLogicMsg> TakeRequests()
    {
        std::vector<tagLogicMsg> requests = m_module.Requests();
        m_module.ClearRequests();
        return requests;
    }
    // Turns a report into code/param1/target, for example 1530/3/1 for task 3 being started, so
    // that a whole sequence can be compared in one expectation.
    static std::vector<std::string> Values(const std::vector<tagReport>& reports)
    {
        std::vector<std::string> values;
        for (const tagReport& report : reports)
            values.push_back(Join({std::to_string(report.code), std::to_string(report.alarm.param1),
                                   std::to_string(report.target)}));
        return values;
    }
};

TEST_F(ProbeAlarmEngineArming, StartingATaskArmsItsKindsInOrderLogsAndReports)
{
    AlarmTaskMap tasks;
    // Mask 0x10007 holds four bits, which is why the start below arms four codes for the one
    // source.
    tasks[3] = TaskOf(3, L"Yard", 0, {Source("D1", 2, kSourceChannel, 0x10007)});
    m_engine->SetTaskList(tasks);
    TakeReports();
    Run(kCmdSwitchTask, 3, 1);
    // The codes follow a fixed order, 3, 1, 4, 2, and not the order of the bits or of the numbers.
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D1/2/3/1/on", "D1/2/1/1/on", "D1/2/4/1/on", "D1/2/2/1/on"}));
    // The first report names task 3 and its new state 1; the second carries no values of its own.
    EXPECT_EQ(Values(TakeReports()), (std::vector<std::string>{"1530/3/1", "1538/0/0"}));
    EXPECT_EQ(Used(3), 1);
    EXPECT_EQ(Show(3), 1);
    EXPECT_TRUE(m_engine->IsDirty());
    const std::vector<tagLogicMsg> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 1016);
    // The log request reuses the device id field for the task's name, and the short text repeats
    // it.
    EXPECT_STREQ(requests[0].deviceId, "Yard");
    EXPECT_STREQ(requests[0].text, "Yard");
    EXPECT_STREQ(requests[0].longText, "Start config:Yard");

    Run(kCmdSwitchTask, 3, 0);
    // Stopping walks the same sources and codes in the same order as starting, with off in place
    // of on.
    EXPECT_EQ(TakeArmings(),
              (std::vector<std::string>{"D1/2/3/1/off", "D1/2/1/1/off", "D1/2/4/1/off", "D1/2/2/1/off"}));
    EXPECT_EQ(Values(TakeReports()), (std::vector<std::string>{"1530/3/0", "1538/0/0"}));
    EXPECT_EQ(Used(3), 0);
    const std::vector<tagLogicMsg> stop = TakeRequests();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].code, 1017);
    EXPECT_STREQ(stop[0].longText, "Stop config:Yard");
}

// For an alarm host the source's channel 6 is replaced by -1 in the arming, and the class is 2.
// The task still ends up as used, although neither 1530 nor 1538 is reported for it.
TEST_F(ProbeAlarmEngineArming, AlarmHostTaskArmsTheHostWithoutAReport)
{
    AlarmTaskMap tasks;
    tasks[4] = TaskOf(4, L"Host", 0, {Source("H1", 6, kSourceAlarmHost, 0x10000)});
    m_engine->SetTaskList(tasks);
    TakeReports();
    Run(kCmdSwitchTask, 4, 1);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"H1/-1/2/2/on"}));
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(Used(4), 1);
}

TEST_F(ProbeAlarmEngineArming, BankTerminalUnitArmsItsSubAlarmsAfterTheInput)
{
    tagAlarmParam unit = Source("U1", 0, kSourceIdms, 0x10000);
    // Each byte of idmsalarm stands for one sub-alarm, and its index decides the code: here 0
    // gives 100, 9 gives 200, 21 gives 300 and 24 gives 401.
    unit.idmsalarm[0] = 1;
    unit.idmsalarm[9] = 1;
    unit.idmsalarm[21] = 1;
    unit.idmsalarm[24] = 1;
    // A value other than 1 does not arm: byte 23 holds 2, and the expected list has no code for
    // it. Code 2, which comes from the mask 0x10000, is armed before the sub-alarms.
    unit.idmsalarm[23] = 2;
    AlarmTaskMap tasks;
    tasks[5] = TaskOf(5, L"Bank", 0, {unit});
    m_engine->SetTaskList(tasks);
    Run(kCmdSwitchTask, 5, 1);
    EXPECT_EQ(TakeArmings(),
              (std::vector<std::string>{"U1/0/2/3/on", "U1/0/100/3/on", "U1/0/200/3/on", "U1/0/300/3/on",
                                        "U1/0/401/3/on"}));
}

// Id 42 exists neither as a task nor as a plan. The four commands must leave no trace, and above
// all must not mark the data as changed, since that would lead to a save.
TEST_F(ProbeAlarmEngineArming, MissingTaskOrPlanDoesNothing)
{
    TakeReports();
    Run(kCmdSwitchTask, 42, 1);
    Run(kCmdRestartTask, 42, 1);
    Run(kCmdShowTask, 42, 1);
    Run(kCmdSwitchPlan, 42, 1);
    EXPECT_TRUE(TakeArmings().empty());
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_FALSE(m_engine->IsDirty());
}

TEST_F(ProbeAlarmEngineArming, BypassedMotionStaysDisarmedOnlyOnRestart)
{
    AlarmTaskMap tasks;
    tasks[3] = TaskOf(3, L"Yard", 0, {Source("D1", 2, kSourceChannel, 0x5)});
    m_engine->SetTaskList(tasks);
    EXPECT_EQ(m_engine->AddBypass(3, "D1", 2, kSourceChannel, 3), 1);
    // Adding the same bypass again returns 0 and stores no second entry; further down a single
    // RemoveBypass is enough to empty the list.
    EXPECT_EQ(m_engine->AddBypass(3, "D1", 2, kSourceChannel, 3), 0);
    TakeReports();
    Run(kCmdRestartTask, 3, 5);
    // Mask 0x5 would arm codes 3 and 1. The restart leaves out the bypassed code 3 and still
    // reports the task as started.
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D1/2/1/1/on"}));
    EXPECT_EQ(Values(TakeReports()), (std::vector<std::string>{"1530/3/1", "1538/0/0"}));
    EXPECT_EQ(Used(3), 1);
    // The restart command's second value becomes the task's show value, while used is set to 1
    // whatever that value is.
    EXPECT_EQ(Show(3), 5);
    // Unlike a switch, a restart writes no log request.
    EXPECT_TRUE(TakeRequests().empty());

    Run(kCmdSwitchTask, 3, 1);
    // A plain start ignores the bypass and arms code 3 again, and so does the rearming below.
    // Neither deletes the entry, as the lookup that follows still finds it.
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D1/2/3/1/on", "D1/2/1/1/on"}));
    Run(kCmdRearmAll);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"reset", "D1/2/3/1/on", "D1/2/1/1/on"}));

    int found = -1;
    // With false as the last argument the call is a mere lookup: it sets found to 1, removes
    // nothing and returns 0. With true, the return value tells whether an entry was removed.
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 2, kSourceChannel, 3, &found, false), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 2, kSourceChannel, 1, &found, true), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 2, kSourceChannel, 3, &found, true), 1);
    EXPECT_EQ(found, 1);
    // The entry has just been removed, so there is nothing to clear and the result is 0. After a
    // new AddBypass the same call returns 1.
    EXPECT_EQ(m_engine->ClearBypass(3), 0);
    EXPECT_EQ(m_engine->AddBypass(3, "D1", 2, kSourceChannel, 1), 1);
    EXPECT_EQ(m_engine->ClearBypass(3), 1);
}

// The task has no sources, so the command's effect is limited to the stored value, the report and
// the changed mark.
TEST_F(ProbeAlarmEngineArming, ShowCommandSetsShowAndReports)
{
    AlarmTaskMap tasks;
    tasks[3] = TaskOf(3, L"Yard", 0, {});
    m_engine->SetTaskList(tasks);
    TakeReports();
    Run(kCmdShowTask, 3, 7);
    EXPECT_EQ(Show(3), 7);
    EXPECT_EQ(Values(TakeReports()), (std::vector<std::string>{"1549/3/7"}));
    EXPECT_TRUE(m_engine->IsDirty());
}

// The window 8:00 to 18:00 is compared to the second and both limits belong to it: 7:59:59 is
// outside, 8:00:00 and 18:00:00 are inside, 18:00:01 is outside again.
TEST_F(ProbeAlarmEngineArming, PlanWindowIncludesBothEnds)
{
    AlarmTaskMap tasks;
    tasks[1] = TaskOf(1, L"Office", 0, {Source("D1", 2, kSourceChannel, 0x4)});
    m_engine->SetTaskList(tasks);
    AlarmPlanMap plans;
    plans[1] = PlanOf(1, L"Day", 1, {Entry(1, 8, 0, 18, 0)});
    m_engine->SetPlanList(plans);

    SetNow(7, 59, 59);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 0);
    EXPECT_TRUE(TakeArmings().empty());

    SetNow(8, 0, 0);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 1);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D1/2/3/1/on"}));

    SetNow(18, 0, 0);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 1);
    // The task is already running, so a cycle inside the window arms nothing anew. Armings come
    // only with a change of state.
    EXPECT_TRUE(TakeArmings().empty());

    SetNow(18, 0, 1);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 0);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D1/2/3/1/off"}));
}

TEST_F(ProbeAlarmEngineArming, WindowOverMidnightNeverStartsItsTask)
{
    AlarmTaskMap tasks;
    tasks[1] = TaskOf(1, L"Night", 0, {Source("D1", 2, kSourceChannel, 0x4)});
    m_engine->SetTaskList(tasks);
    AlarmPlanMap plans;
    // The start, 22:00, lies after the end, 6:00, so no time of day is both at or after the one
    // and at or before the other. Hours 23 and 2 would be inside a window that wrapped round
    // midnight; 12 is outside either way.
    plans[1] = PlanOf(1, L"Night", 1, {Entry(1, 22, 0, 6, 0)});
    m_engine->SetPlanList(plans);
    for (int hour : {23, 2, 12}) {
        SetNow(hour, 0, 0);
        m_engine->RunCycle();
        EXPECT_EQ(Used(1), 0) << hour;
    }
    EXPECT_TRUE(TakeArmings().empty());
}

// The plans have to be judged together. At 12:00 the first window is shut and the second open, at
// 7:00 it is the reverse, and in both cases the task must run. A check that let each plan stop the
// task by itself would fail one of them. At 10:00 both are shut.
TEST_F(ProbeAlarmEngineArming, TaskOfTwoPlansRunsWhileEitherWindowIsOpen)
{
    AlarmTaskMap tasks;
    tasks[1] = TaskOf(1, L"Gate", 0, {Source("D1", 2, kSourceChannel, 0x4)});
    m_engine->SetTaskList(tasks);
    AlarmPlanMap plans;
    plans[1] = PlanOf(1, L"Morning", 1, {Entry(1, 6, 0, 9, 0)});
    plans[2] = PlanOf(2, L"Noon", 1, {Entry(1, 11, 0, 13, 0)});
    m_engine->SetPlanList(plans);
    SetNow(12, 0, 0);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 1);
    SetNow(7, 0, 0);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 1);
    SetNow(10, 0, 0);
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 0);
}

TEST_F(ProbeAlarmEngineArming, StoppingAPlanLeavesItsTasksAndAHandStartIsUndone)
{
    AlarmTaskMap tasks;
    tasks[1] = TaskOf(1, L"Noon", 0, {Source("D1", 2, kSourceChannel, 0x4)});
    tasks[2] = TaskOf(2, L"Closed", 0, {Source("D1", 3, kSourceChannel, 0x4)});
    tasks[3] = TaskOf(3, L"Free", 1, {Source("D1", 4, kSourceChannel, 0x4)});
    m_engine->SetTaskList(tasks);
    AlarmPlanMap plans;
    plans[6] = PlanOf(6, L"Plan A", 1, {Entry(1, 11, 0, 13, 0), Entry(2, 8, 0, 9, 0)});
    m_engine->SetPlanList(plans);
    // No time is set here: the test relies on the harness clock standing between 11:00 and 13:00,
    // inside the window of task 1 and outside that of task 2.
    m_engine->RunCycle();
    EXPECT_EQ(Used(1), 1);
    // No plan names task 3, so the plan check leaves its state alone.
    EXPECT_EQ(Used(3), 1);

    // A task a running plan names, started by hand outside its window.
    Run(kCmdSwitchTask, 2, 1);
    // The window of task 2 is 8:00 to 9:00, so the plan check has taken the start back by the time
    // Run returns.
    EXPECT_EQ(Used(2), 0);

    TakeReports();
    TakeRequests();
    Run(kCmdSwitchPlan, 6, 0);
    // Stopping the plan only ends its control over the tasks; task 1 keeps the state it had.
    EXPECT_EQ(Used(1), 1);
    EXPECT_EQ(Values(TakeReports()), (std::vector<std::string>{"1542/6/0"}));
    const std::vector<tagLogicMsg> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 1022);
    EXPECT_STREQ(requests[0].deviceId, "Plan A");
    EXPECT_STREQ(requests[0].longText, "Stop project:Plan A");
    AlarmPlanMap after;
    m_engine->GetPlanList(after);
    EXPECT_EQ(after.at(6).used, 0);

    Run(kCmdSwitchPlan, 6, 1);
    const std::vector<tagLogicMsg> start = TakeRequests();
    // Only the first request is checked, so the test leaves open whether the restarted plan causes
    // more of them.
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start[0].code, 1021);
    EXPECT_STREQ(start[0].longText, "Start project:Plan A");
}

// Tasks 1 and 2 name the same channel with masks 0x4 and 0x1, which gives codes 3 and 1 next to
// each other. Task 3 is not used, so D9 is missing. The reset must come first, or it would undo
// the new armings.
TEST_F(ProbeAlarmEngineArming, RearmAllResetsFirstAndMergesSources)
{
    AlarmTaskMap tasks;
    tasks[1] = TaskOf(1, L"One", 1, {Source("D1", 2, kSourceChannel, 0x4)});
    tasks[2] = TaskOf(2, L"Two", 1, {Source("D1", 2, kSourceChannel, 0x1), Source("H1", 3, kSourceAlarmHost, 0x10000)});
    tasks[3] = TaskOf(3, L"Off", 0, {Source("D9", 1, kSourceChannel, 0x4)});
    m_engine->SetTaskList(tasks);
    AlarmPlanMap plans;
    plans[1] = PlanOf(1, L"Stopped", 0, {});
    plans[2] = PlanOf(2, L"Running", 1, {});
    m_engine->SetPlanList(plans);
    TakeReports();
    Run(kCmdRearmAll);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"reset", "D1/2/3/1/on", "D1/2/1/1/on", "H1/-1/2/2/on"}));
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1527", "1538"}));
    std::vector<std::string> logged;
    for (const tagLogicMsg& request : TakeRequests())
        logged.push_back(std::to_string(request.code) + ":" + request.deviceId);
    // Running plans are logged before running tasks; the stopped plan and the unused task 3 are
    // passed over.
    EXPECT_EQ(logged, (std::vector<std::string>{"1021:Running", "1016:One", "1016:Two"}));
    EXPECT_EQ(Used(1), 1);
    EXPECT_EQ(Used(3), 0);
}

// With false as the last argument the arming goes straight to the device and is not stored. That
// is why a later rearming sends the reset and nothing for D5.
TEST_F(ProbeAlarmEngineArming, TreeArmingWithoutKeepChangesNoTask)
{
    EXPECT_EQ(m_engine->SetTreeArm("D5", 1, kSourceChannel, 3, 1, false), 0);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D5/1/3/1/on"}));
    EXPECT_FALSE(m_engine->IsDirty());
    Run(kCmdRearmAll);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"reset"}));
    EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(ProbeAlarmEngineArming, KeptTreeArmingBuildsTheTreeTask)
{
    // The id pool is global and outlives a single test, so it is emptied to make the ids checked
    // below start at 1.
    g_alarmSourceIds.Clear();
    EXPECT_EQ(m_engine->SetTreeArm("H2", 4, kSourceAlarmHost, 2, 1, true), 0);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"H2/4/2/2/on"}));
    EXPECT_TRUE(m_engine->IsDirty());
    m_engine->SetTreeArm("D5", 1, kSourceChannel, 3, 1, true);
    m_engine->SetTreeArm("D5", 1, kSourceChannel, 1, 1, true);
    // Code 3 is switched on and later off again while code 1 stays, so the stored source for D5
    // keeps code 1 alone.
    m_engine->SetTreeArm("D5", 1, kSourceChannel, 3, 0, true);
    TakeArmings();
    EXPECT_TRUE(g_alarmSourceIds.IsUsed(1));
    EXPECT_TRUE(g_alarmSourceIds.IsUsed(2));
    // The three calls for D5 share one stored source. H2 took id 1 and D5 took id 2, so id 3 stays
    // free.
    EXPECT_FALSE(g_alarmSourceIds.IsUsed(3));

    // Task 1000 is never handed out nor removed by a list handed back.
    AlarmTaskMap listed;
    m_engine->GetTaskList(listed);
    EXPECT_EQ(listed.count(kTreeTaskId), 0u);
    AlarmTaskMap replaced;
    replaced[kTreeTaskId] = TaskOf(kTreeTaskId, L"Other", 0, {});
    m_engine->SetTaskList(replaced);

    TakeRequests();
    Run(kCmdRearmAll);
    // The direct call armed H2 with the channel it was given, 4, but rearming from the stored task
    // uses -1, as for other alarm hosts. Both sources are still there after the list with a
    // foreign task 1000 was set.
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"reset", "H2/-1/2/2/on", "D5/1/1/1/on"}));
    const std::vector<tagLogicMsg> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 1016);
    EXPECT_STREQ(requests[0].deviceId, "ALARMTREETASK");
    EXPECT_STREQ(requests[0].longText, "Start config:ALARMTREETASK");
}

// Only 1 means on. The value 2 is handled as a stop, both by the switch command, with its log code
// 1017, and by SetTreeArm.
TEST_F(ProbeAlarmEngineArming, AnyOnOtherThanOneStops)
{
    AlarmTaskMap tasks;
    tasks[3] = TaskOf(3, L"Yard", 1, {Source("D1", 2, kSourceChannel, 0x4)});
    m_engine->SetTaskList(tasks);
    Run(kCmdSwitchTask, 3, 2);
    EXPECT_EQ(Used(3), 0);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D1/2/3/1/off"}));
    const std::vector<tagLogicMsg> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 1017);

    EXPECT_EQ(m_engine->SetTreeArm("D5", 1, kSourceChannel, 3, 2, false), 0);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"D5/1/3/1/off"}));
}

TEST_F(ProbeAlarmEngineArming, TreeArmingABankTerminalAlarmRecordsItsByte)
{
    g_alarmSourceIds.Clear();
    m_engine->SetTreeArm("U1", 0, kSourceIdms, 205, 1, true);
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"U1/0/205/3/on"}));
    m_engine->SetTreeArm("U1", 0, kSourceIdms, 301, 1, true);
    TakeArmings();
    Run(kCmdRearmAll);
    // Code 2 is armed as well, ahead of 205 and 301, although neither call asked for it: a stored
    // bank terminal source brings its input along.
    EXPECT_EQ(TakeArmings(), (std::vector<std::string>{"reset", "U1/0/2/3/on", "U1/0/205/3/on", "U1/0/301/3/on"}));
}

TEST_F(ProbeAlarmEngineArming, RebuildCommandsMarkTheIdsInTheData)
{
    AlarmTaskMap tasks;
    tagAlarmParam source = Source("D1", 2, kSourceChannel, 0x4);
    source.id = 2;
    tasks[1] = TaskOf(1, L"One", 0, {source});
    m_engine->SetTaskList(tasks);
    // The pool is emptied only after the list is set and then given a mark for id 1, which no
    // source has. The rebuild has to drop that mark and find id 2 in the data, so the next free
    // ids are 1 and 3.
    g_alarmSourceIds.Clear();
    g_alarmSourceIds.Mark(1);
    Run(kCmdRebuildSourceIds);
    EXPECT_EQ(AllocAlarmSourceId(), 1);
    EXPECT_EQ(AllocAlarmSourceId(), 3);

    AlarmRelateList rules(1);
    rules[0].id = 3;
    tagRelateChannel channel;
    channel.id = 1;
    rules[0].channels.push_back(channel);
    m_engine->SetRelationList(rules);
    g_relationIds.Clear();
    g_relationIds.Mark(1);
    Run(kCmdRebuildRelationIds);
    EXPECT_EQ(AllocRelationId(), 1);
    EXPECT_EQ(AllocRelationId(), 2);
    EXPECT_EQ(AllocRelationId(), 4);
    // Rules and linked channels count in separate pools. Id 1 is taken by the channel, yet it was
    // free for a rule above, and the next channel id is 2.
    EXPECT_EQ(AllocRelateChannelId(), 2);
}

}  // namespace

namespace {

// Fixes the byte positions that code reading these records by offset depends on. In tagLogicMsg
// the device id may take 256 bytes (48 to 304) and each of the two texts 768 (304 to 1072 and 1072
// to 1840). Inserting or resizing a field shifts the ones after it and fails here.
TEST(ProbeAlarmDeviceOps, TreeArmRecordLayout)
{
    EXPECT_EQ(offsetof(TreeArmRecord, deviceId), 0u);
    EXPECT_EQ(sizeof(TreeArmRecord::deviceId), 32u);
    EXPECT_EQ(offsetof(TreeArmRecord, channel), 32u);
    EXPECT_EQ(offsetof(TreeArmRecord, alarmCode), 36u);
    EXPECT_EQ(offsetof(TreeArmRecord, deviceClass), 40u);
    EXPECT_EQ(offsetof(TreeArmRecord, on), 44u);
    EXPECT_EQ(sizeof(tagLogicMsg), 1840u);
    EXPECT_EQ(offsetof(tagLogicMsg, deviceId), 48u);
    EXPECT_EQ(offsetof(tagLogicMsg, text), 304u);
    EXPECT_EQ(offsetof(tagLogicMsg, longText), 1072u);
}

}  // namespace
