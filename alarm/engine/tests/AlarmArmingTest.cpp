/*
 * Checks what the alarm engine arms, reports and logs when it is driven by commands, plans and
 * tree arming. Most tests load the tasks of ArmingTasks, run a command or a cycle and compare the
 * strings gathered in m_module.armings, the report codes and the log requests. An arming string
 * reads device, channel, alarm code, source class, then on or off, and the order of the strings
 * counts. Plan tests set the clock before the cycle, since a plan acts by the time of day.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include "alarm/engine/AlarmArming.h"
#include "platform/win/CodePage.h"

#include <functional>

namespace {

// Leaves all other fields at their defaults. alarmtype is a set of kArm bits, so one source can
// stand for several armings.
tagAlarmParam Source(const char* device, int channel, int devtype, int alarmtype)
{
    tagAlarmParam source;
    SetText(source.devid, device);
    source.chlindex = channel;
    source.devtype = devtype;
    source.alarmtype = alarmtype;
    return source;
}

// Task 1: a camera channel with four kinds, an alarm host and a bank-terminal
// unit with two sub-alarms. Task 2: the alarm host alone. Task 3 (running):
// the camera channel's motion again and a video loss of another channel.
AlarmTaskMap ArmingTasks()
{
    AlarmTaskMap tasks;
    tagAlarmTask first = MakeTask(1, L"Nacht", 0);
    // Both flags start at 0, so a later test can tell that starting the task sets them to 1.
    first.used = 0;
    first.show = 0;
    first.channels.push_back(Source("D1", 2, kSourceChannel, kArmMotion | kArmVideoLoss | kArmCover | kArmInput));
    first.channels.push_back(Source("H1", 4, kSourceAlarmHost, kArmInput));
    tagAlarmParam unit = Source("U1", 0, kSourceIdms, kArmInput);
    // Three bytes are set, yet kTaskOneOn expects only the sub-alarm codes 100 and 400 beside the
    // input code 2. A byte that is not zero is therefore not enough to arm.
    unit.idmsalarm[0] = 1;
    unit.idmsalarm[23] = 1;
    unit.idmsalarm[24] = 2;
    first.channels.push_back(unit);
    tasks[1] = first;
    tagAlarmTask host = MakeTask(2, L"Host", 0);
    host.used = 0;
    host.channels.push_back(Source("H1", 4, kSourceAlarmHost, kArmInput));
    tasks[2] = host;
    tagAlarmTask running = MakeTask(3, L"Yard", 0);
    // The one task in use from the beginning, and so the only one that re-arming everything picks
    // up.
    running.used = 1;
    running.channels.push_back(Source("D1", 2, kSourceChannel, kArmMotion));
    running.channels.push_back(Source("D1", 3, kSourceChannel, kArmVideoLoss));
    tasks[3] = running;
    return tasks;
}

// Replaces the plan list with plan 4 alone, not in use, which names task 2 from 01:00 to 02:00.
void StoppedNightPlan(CAlarmEngine& engine)
{
    tagAlarmPlan plan;
    plan.id = 4;
    SetName(plan.name, L"Night");
    plan.used = 0;
    tagAlarmTask entry;
    entry.id = 2;
    entry.start = LocalTime(2008, 1, 1, 1, 0, 0);
    entry.end = LocalTime(2008, 1, 1, 2, 0, 0);
    plan.entries.push_back(entry);
    engine.SetPlanList({{4, plan}});
}

// One command with everything it is expected to cause. An empty list is a claim too: nothing of
// that kind may happen.
struct ArmingCase
{
    const char* name;
    // Prepares the engine after the task list is set and before the command runs; nullptr for no
    // preparation.
    std::function<void(CAlarmEngine&)> before;
    int command;
    int param1;
    int param2;
    // Compared whole and in order, so an additional arming fails the case as much as a missing
    // one.
    std::vector<std::string> armings;
    std::vector<std::string> reports;
    // The codes of the log requests, in the order in which they were made.
    std::vector<int> requests;
};

// The four kinds of D1 channel 2 come as codes 3, 1, 4, 2: motion, video loss, cover, input. The
// host was entered with channel 4 but is armed as -1, the whole host. The unit gives its input
// first and then its sub-alarms.
const std::vector<std::string> kTaskOneOn = {"D1/2/3/1/on", "D1/2/1/1/on", "D1/2/4/1/on", "D1/2/2/1/on",
                                             "H1/-1/2/2/on", "U1/0/2/3/on", "U1/0/100/3/on", "U1/0/400/3/on"};
const std::vector<std::string> kTaskOneOff = {"D1/2/3/1/off", "D1/2/1/1/off", "D1/2/4/1/off", "D1/2/2/1/off",
                                              "H1/-1/2/2/off", "U1/0/2/3/off", "U1/0/100/3/off", "U1/0/400/3/off"};

class ArmingCommands : public AlarmEngineHarness, public ::testing::WithParamInterface<ArmingCase>
{
};

TEST_P(ArmingCommands, ArmAndReportAsTheCommandSays)
{
    const ArmingCase& c = GetParam();
    m_engine->SetTaskList(ArmingTasks());
    if (c.before)
        c.before(*m_engine);
    Run(c.command, c.param1, c.param2);
    EXPECT_EQ(m_module.armings, c.armings);
    EXPECT_EQ(Codes(TakeReports()), c.reports);
    EXPECT_EQ(RequestCodes(), c.requests);
}

// In RestartSkipsBypassed just the bypassed motion, D1/2/3, is missing, the given 5 still arms on,
// and nothing is logged. In RearmMergesSharedSources the two armings come from task 3, as tasks 1
// and 2 are not in use; "reset" stands before them. Task 2 holds only an alarm host and starts
// without a report, although it is armed and logged. Rows with id 9 name a task or plan that does
// not exist and expect three empty lists.
INSTANTIATE_TEST_SUITE_P(
    AlarmEngine, ArmingCommands,
    ::testing::Values(
        ArmingCase{"StartTask", nullptr, kCmdSwitchTask, 1, 1, kTaskOneOn, {"1530", "1538"}, {kLogTaskStarted}},
        ArmingCase{"StopTask", nullptr, kCmdSwitchTask, 1, 0, kTaskOneOff, {"1530", "1538"}, {kLogTaskStopped}},
        ArmingCase{"AnyOnOtherThanOneStopsTask", nullptr, kCmdSwitchTask, 1, 2, kTaskOneOff, {"1530", "1538"},
                   {kLogTaskStopped}},
        ArmingCase{"HostOnlyTaskSendsNoReport", nullptr, kCmdSwitchTask, 2, 1, {"H1/-1/2/2/on"}, {}, {kLogTaskStarted}},
        ArmingCase{"MissingTaskDoesNothing", nullptr, kCmdSwitchTask, 9, 1, {}, {}, {}},
        ArmingCase{"RestartSkipsBypassed",
                   [](CAlarmEngine& e) { e.AddBypass(1, "D1", 2, kSourceChannel, kAlarmMotion); },
                   kCmdRestartTask,
                   1,
                   5,
                   {"D1/2/1/1/on", "D1/2/4/1/on", "D1/2/2/1/on", "H1/-1/2/2/on", "U1/0/2/3/on", "U1/0/100/3/on",
                    "U1/0/400/3/on"},
                   {"1530", "1538"},
                   {}},
        ArmingCase{"RearmMergesSharedSources",
                   nullptr,
                   kCmdRearmAll,
                   0,
                   0,
                   {"reset", "D1/2/3/1/on", "D1/3/1/1/on"},
                   {"1527", "1538"},
                   {kLogTaskStarted}},
        ArmingCase{"ReportTreeTask", nullptr, kCmdReportTreeTask, 0, 1, {}, {"1530", "1538"}, {}},
        ArmingCase{"ShowTask", nullptr, kCmdShowTask, 1, 0, {}, {"1549"}, {}},
        ArmingCase{"MissingShowTaskDoesNothing", nullptr, kCmdShowTask, 9, 1, {}, {}, {}},
        ArmingCase{"MissingRestartTaskDoesNothing", nullptr, kCmdRestartTask, 9, 1, {}, {}, {}},
        // Starting a plan arms nothing itself: its window (01:00 to 02:00) does
        // not hold the fixture's noon, so the plan evaluation leaves task 2 alone.
        ArmingCase{"StartPlan", StoppedNightPlan, kCmdSwitchPlan, 4, 1, {}, {"1542"}, {kLogPlanStarted}},
        ArmingCase{"MissingPlanDoesNothing", StoppedNightPlan, kCmdSwitchPlan, 9, 1, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmEngineHarness, StartingATaskRunsAndShowsItAndMarksTheConfigurationChanged)
{
    m_engine->SetTaskList(ArmingTasks());
    // Task 1 went in with used and show at 0, so the 1 read back in both comes from this command.
    Run(kCmdSwitchTask, 1, 1);
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    EXPECT_EQ(tasks[1].used, 1);
    EXPECT_EQ(tasks[1].show, 1);
    EXPECT_TRUE(m_engine->IsDirty());
}

TEST_F(AlarmEngineHarness, ABypassedMotionIsArmedAgainByRearmingAndByStartingTheTask)
{
    m_engine->SetTaskList(ArmingTasks());
    m_engine->AddBypass(3, "D1", 2, kSourceChannel, kAlarmMotion);
    // Restarting respects the bypass: motion on channel 2 is left out and only the video loss of
    // channel 3 is armed. This step comes first, while the bypass has just been set.
    Run(kCmdRestartTask, 3, 1);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"D1/3/1/1/on"}));
    // The harness appends to this list, so it is emptied between steps to show the armings of one
    // command alone.
    m_module.armings.clear();
    Run(kCmdRearmAll);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"reset", "D1/2/3/1/on", "D1/3/1/1/on"}));
    m_module.armings.clear();
    // Starting a task that is already in use arms its sources once more, motion included.
    Run(kCmdSwitchTask, 3, 1);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"D1/2/3/1/on", "D1/3/1/1/on"}));
}

// A log code and the word expected before the colon in the request's action line.
struct LogRequestCase
{
    const char* name;
    int code;
    const char* action;
};

class LogRequestBytes : public ::testing::TestWithParam<LogRequestCase>
{
};

TEST_P(LogRequestBytes, NameInBothCodePagesAndTheActionLine)
{
    // Fixes the narrow code page, so that the umlaut is the single byte C4 there, against the two
    // bytes C3 84 in UTF-8.
    CCodePageScope codePage("CP1252");
    const tagLogicMsg request = BuildAlarmLogRequest(GetParam().code, L"Nacht-\u00c4");
    EXPECT_EQ(request.code, GetParam().code);
    // Read as raw bytes because the offsets are what is tested: 48 for the code page name, 304 for
    // the UTF-8 name, 1072 for the action line. Each string is read up to its first zero byte, so
    // its terminator has to be there.
    const auto* bytes = reinterpret_cast<const char*>(&request);
    EXPECT_EQ(std::string(bytes + 48), "Nacht-\xc4");
    EXPECT_EQ(std::string(bytes + 304), "Nacht-\xc3\x84");
    EXPECT_EQ(std::string(bytes + 1072), std::string(GetParam().action) + ":Nacht-\xc3\x84");
    // Between the first four bytes and the name at 48, nothing may be left unset.
    for (std::size_t i = 4; i < 48; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(AlarmEngine, LogRequestBytes,
                         ::testing::Values(LogRequestCase{"TaskStarted", kLogTaskStarted, "Start config"},
                                           LogRequestCase{"TaskStopped", kLogTaskStopped, "Stop config"},
                                           LogRequestCase{"PlanStarted", kLogPlanStarted, "Start project"},
                                           LogRequestCase{"PlanStopped", kLogPlanStopped, "Stop project"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window, a time of day and whether the first holds the second.
struct WindowCase
{
    const char* name;
    int startHour, startMinute, endHour, endMinute;
    int nowHour, nowMinute, nowSecond;
    bool inside;
};

class DailyWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(DailyWindow, HoldsNowByTheTimeOfDayOnly)
{
    const WindowCase& c = GetParam();
    // Entries keep their times on a day long past: only the time of day counts.
    const std::time_t start = LocalTime(2008, 1, 1, c.startHour, c.startMinute, 0);
    const std::time_t end = LocalTime(2008, 1, 1, c.endHour, c.endMinute, 0);
    const std::time_t now = LocalTime(2026, 6, 10, c.nowHour, c.nowMinute, c.nowSecond);
    EXPECT_EQ(IsInDailyWindow(now, start, end), c.inside);
}

// Both ends belong to the window: 18:00:00 is inside and 18:00:01 is not. A window whose start is
// later than its end, such as 22:00 to 06:00, holds neither 23:00 nor 05:00, so it does not run
// across midnight.
INSTANTIATE_TEST_SUITE_P(
    AlarmEngine, DailyWindow,
    ::testing::Values(WindowCase{"Before", 8, 0, 18, 0, 7, 59, 59, false},
                      WindowCase{"ExactlyAtStart", 8, 0, 18, 0, 8, 0, 0, true},
                      WindowCase{"Inside", 8, 0, 18, 0, 12, 30, 0, true},
                      WindowCase{"ExactlyAtEnd", 8, 0, 18, 0, 18, 0, 0, true},
                      WindowCase{"After", 8, 0, 18, 0, 18, 0, 1, false},
                      WindowCase{"OvernightLate", 22, 0, 6, 0, 23, 0, 0, false},
                      WindowCase{"OvernightEarly", 22, 0, 6, 0, 5, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plan in use with a single entry, which runs taskId between two full hours.
tagAlarmPlan Plan(int id, int taskId, int startHour, int endHour)
{
    tagAlarmPlan plan;
    plan.id = id;
    SetName(plan.name, L"Week");
    plan.used = 1;
    tagAlarmTask entry;
    entry.id = taskId;
    entry.start = LocalTime(2008, 1, 1, startHour, 0, 0);
    entry.end = LocalTime(2008, 1, 1, endHour, 0, 0);
    plan.entries.push_back(entry);
    return plan;
}

TEST_F(AlarmEngineHarness, APlanStartsItsTaskInItsWindowAndStopsItAfter)
{
    // One second before the window opens. The clock takes milliseconds, hence the factor of 1000.
    kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, 7, 59, 59)) * 1000);
    m_engine->SetTaskList(ArmingTasks());
    m_engine->SetPlanList({{4, Plan(4, 2, 8, 18)}});
    m_engine->RunCycle();
    EXPECT_TRUE(m_module.armings.empty());
    // Brings the clock to 08:00:00, the first second inside the window.
    Advance(1000);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"H1/-1/2/2/on"}));
    // 18:00:00 still belongs to the window, so this cycle must add no arming. The second after it
    // stops the task.
    kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, 18, 0, 0)) * 1000);
    m_engine->RunCycle();
    EXPECT_EQ(m_module.armings.size(), 1u);
    Advance(1000);
    EXPECT_EQ(m_module.armings.back(), "H1/-1/2/2/off");
    EXPECT_EQ(RequestCodes(), (std::vector<int>{kLogTaskStarted, kLogTaskStopped}));
}

TEST_F(AlarmEngineHarness, ATaskNamedByTwoPlansRunsWhileEitherWindowHoldsNow)
{
    kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, 19, 0, 0)) * 1000);
    m_engine->SetTaskList(ArmingTasks());
    // At 19:00 the window of plan 4 is over and that of plan 5 is open. A single "on" without an
    // "off" shows that the closed window does not stop what the open one keeps running.
    m_engine->SetPlanList({{4, Plan(4, 2, 8, 18)}, {5, Plan(5, 2, 18, 20)}});
    m_engine->RunCycle();
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"H1/-1/2/2/on"}));
}

TEST_F(AlarmEngineHarness, StoppingAPlanLeavesItsTasksRunning)
{
    m_engine->SetTaskList(ArmingTasks());
    m_engine->SetPlanList({{4, Plan(4, 2, 8, 18)}});
    // Starts task 2 through its plan. The task holds only an alarm host and sends no report, so
    // the 1542 found below belongs to stopping the plan.
    m_engine->RunCycle();
    Run(kCmdSwitchPlan, 4, 0);
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1542"}));
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    // Stopping the plan neither disarms its task nor logs a task stop; the task keeps running
    // until something else stops it.
    EXPECT_EQ(tasks[2].used, 1);
    EXPECT_EQ(RequestCodes(), (std::vector<int>{kLogTaskStarted, kLogPlanStopped}));
}

TEST_F(AlarmEngineHarness, ATaskStartedByHandOutsideItsPlanWindowIsStoppedInTheNextCycle)
{
    kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, 20, 0, 0)) * 1000);
    m_engine->SetTaskList(ArmingTasks());
    m_engine->SetPlanList({{4, Plan(4, 2, 8, 18)}});
    // Only queues the command. The one cycle that follows gives "on" and then "off", so commands
    // are carried out before the plans are evaluated, and 20:00 lies outside 08:00 to 18:00.
    m_engine->PostCommand(kCmdSwitchTask, 2, 1);
    m_engine->RunCycle();
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"H1/-1/2/2/on", "H1/-1/2/2/off"}));
}

TEST_F(AlarmEngineHarness, TreeArmingWithoutKeepArmsOnlyTheSource)
{
    EXPECT_EQ(m_engine->SetTreeArm("D7", 1, kSourceChannel, kAlarmMotion, 1, false), 0);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"D7/1/3/1/on"}));
    EXPECT_FALSE(m_engine->IsDirty());
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    Run(kCmdRearmAll);
    // "reset" being the last entry means that nothing was armed after it: the arming of D7 was not
    // remembered.
    EXPECT_EQ(m_module.armings.back(), "reset");
}

TEST_F(AlarmEngineHarness, KeptTreeArmingIsRecordedInTheTreeTaskAndRearmedFromIt)
{
    // Motion is switched on and off again, so only the cover alarm of D7 is left to re-arm. The
    // unit comes back with two armings for one call, its input code 2 and the sub-alarm 401.
    m_engine->SetTreeArm("D7", 1, kSourceChannel, kAlarmMotion, 1, true);
    m_engine->SetTreeArm("D7", 1, kSourceChannel, kAlarmCover, 1, true);
    m_engine->SetTreeArm("D7", 1, kSourceChannel, kAlarmMotion, 0, true);
    m_engine->SetTreeArm("U2", 3, kSourceIdms, 401, 1, true);
    EXPECT_TRUE(m_engine->IsDirty());
    m_module.armings.clear();
    Run(kCmdRearmAll);
    EXPECT_EQ(m_module.armings,
              (std::vector<std::string>{"reset", "D7/1/4/1/on", "U2/3/2/3/on", "U2/3/401/3/on"}));
    AlarmTaskMap editable;
    m_engine->GetTaskList(editable);
    // The tree task is kept inside the engine and is not handed out among the tasks to edit.
    EXPECT_EQ(editable.count(kTreeTaskId), 0u);
}

TEST_F(AlarmEngineHarness, BypassListsLiveWhileTheyHoldEntries)
{
    // The result is 1 only when the call brings a task's bypass list into being. A duplicate and a
    // second entry both give 0.
    EXPECT_EQ(m_engine->AddBypass(3, "D1", 2, kSourceChannel, kAlarmMotion), 1);
    EXPECT_EQ(m_engine->AddBypass(3, "D1", 2, kSourceChannel, kAlarmMotion), 0);
    EXPECT_EQ(m_engine->AddBypass(3, "D1", 3, kSourceChannel, kAlarmMotion), 0);
    int found = 0;
    // The last argument decides whether the entry is removed. With false the call only looks:
    // found is 1 here, and the next call still has the entry to remove.
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 2, kSourceChannel, kAlarmMotion, &found, false), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 2, kSourceChannel, kAlarmMotion, &found, true), 0);
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 2, kSourceChannel, kAlarmMotion, &found, false), 0);
    EXPECT_EQ(found, 0);
    // Removing the last entry ends the list and gives 1, which is why ClearBypass then finds
    // nothing and gives 0.
    EXPECT_EQ(m_engine->RemoveBypass(3, "D1", 3, kSourceChannel, kAlarmMotion, &found, true), 1);
    EXPECT_EQ(m_engine->ClearBypass(3), 0);
    m_engine->AddBypass(3, "D1", 2, kSourceChannel, kAlarmMotion);
    EXPECT_EQ(m_engine->ClearBypass(3), 1);
}

TEST_F(AlarmEngineHarness, RebuildCommandsHandOutTheFirstFreeIdsAfterTheSavedOnes)
{
    AlarmTaskMap tasks = ArmingTasks();
    // Ids 1 and 3 are taken, so the first free one is the gap at 2, not 4 after the highest.
    tasks[1].channels[0].id = 1;
    tasks[1].channels[1].id = 3;
    m_engine->SetTaskList(tasks);
    tagAlarmRelate rule;
    rule.id = 1;
    tagRelateChannel linked;
    linked.id = 1;
    rule.channels.push_back(linked);
    m_engine->SetRelationList({rule});
    // The allocators answer from what the rebuild commands read, so the lists have to be set
    // before these run.
    Run(kCmdRebuildSourceIds);
    Run(kCmdRebuildRelationIds);
    EXPECT_EQ(AllocAlarmSourceId(), 2);
    EXPECT_EQ(AllocRelationId(), 2);
    EXPECT_EQ(AllocRelateChannelId(), 2);
}

} // namespace

namespace {

// The tree arming record: class 2 for an alarm host, 3 for a bank-terminal
// unit, 1 otherwise; the channel as given; on only when on is 1.
TEST_F(AlarmEngineHarness, TreeArmingRecordTakesClassFromTheSourceKindAndOnOnlyFromOne)
{
    struct Case
    {
        const char* device;
        int channel;
        int devtype;
        int code;
        int on;
        const char* arming;
    };
    // The host keeps channel 4 here, while starting a task arms the same host as channel -1. The
    // last two rows show that 2 counts as off just as 0 does.
    const Case cases[] = {
        {"H1", 4, kSourceAlarmHost, kAlarmInput, 1, "H1/4/2/2/on"},
        {"U2", 3, kSourceIdms, 401, 1, "U2/3/401/3/on"},
        {"D7", -1, kSourceDevice, kAlarmMotion, 1, "D7/-1/3/1/on"},
        {"D7", 2, kSourceInput, kAlarmInput, 1, "D7/2/2/1/on"},
        {"D7", 1, kSourceChannel, kAlarmCover, 2, "D7/1/4/1/off"},
        {"D7", 1, kSourceChannel, kAlarmCover, 0, "D7/1/4/1/off"},
    };
    for (const Case& c : cases) {
        m_module.armings.clear();
        EXPECT_EQ(m_engine->SetTreeArm(c.device, c.channel, c.devtype, c.code, c.on, false), 0);
        EXPECT_EQ(m_module.armings, std::vector<std::string>{c.arming});
    }
}

// A kept arming of a bank-terminal unit sets its 0x10000 flag to on whatever
// the code, and only an iDms code touches a sub-alarm byte.
TEST_F(AlarmEngineHarness, KeptBankTerminalArmingSetsTheInputFlagForEveryCode)
{
    // One kept arming call: the code and the value given for it.
    struct Step
    {
        int code;
        int on;
    };
    struct Case
    {
        const char* unit;
        std::vector<Step> steps;
        std::vector<std::string> rearmed;
    };
    // Task 1000 lives on through the cases: each case arms a unit of its own.
    const Case cases[] = {
        {"U2", {{105, 1}, {401, 1}}, {"U2/3/2/3/on", "U2/3/105/3/on", "U2/3/401/3/on"}},
        {"U3", {{105, 1}, {401, 1}, {105, 0}}, {}},
        {"U4", {{105, 1}, {401, 1}, {105, 0}, {kAlarmMotion, 1}}, {"U4/3/2/3/on", "U4/3/401/3/on"}},
        {"U5", {{401, 1}, {kAlarmMotion, 0}}, {}},
    };
    // For U3 the last step switches 105 off and with it the input flag, so nothing is re-armed
    // although 401 was left on. For U4 a motion step sets the flag again: 401 comes back because
    // its byte was kept, while 105 stays off. For U5 switching motion off clears the flag as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        for (const Step& step : c.steps)
            m_engine->SetTreeArm(c.unit, 3, kSourceIdms, step.code, step.on, true);
        m_module.armings.clear();
        Run(kCmdRearmAll);
        std::vector<std::string> mine;
        // Units of earlier cases are still in the tree task and are re-armed too, so only this
        // unit's lines are compared. The slash is part of the prefix so that a longer name
        // starting the same way would not match.
        for (const std::string& line : m_module.armings)
            if (line.rfind(std::string(c.unit) + "/", 0) == 0)
                mine.push_back(line);
        EXPECT_EQ(mine, c.rearmed);
    }
}

// The switching commands carry their id and value into their reports, which
// set the menu check marks and the alarm centre's lists.
TEST_F(AlarmEngineHarness, SwitchingReportsCarryTheIdAndTheValueGiven)
{
    // A command and its one expected report, written as code, id and value.
    struct Case
    {
        int command;
        int param1;
        int param2;
        const char* report;
    };
    // Restarting reports 1 even when it is given 0, the tree report puts task 1000 in place of the
    // given 0, and showing passes a 7 on unchanged.
    const Case cases[] = {
        {kCmdSwitchTask, 1, 1, "1530/1/1"},         {kCmdSwitchTask, 3, 0, "1530/3/0"},
        {kCmdReportTreeTask, 0, 1, "1530/1000/1"},  {kCmdReportTreeTask, 0, 0, "1530/1000/0"},
        {kCmdShowTask, 1, 7, "1549/1/7"},           {kCmdRestartTask, 3, 0, "1530/3/1"},
        {kCmdSwitchPlan, 4, 1, "1542/4/1"},         {kCmdSwitchPlan, 4, 0, "1542/4/0"},
    };
    // Set once for all rows, so each row meets the state left by those before it: plan 4 is
    // started and then stopped.
    m_engine->SetTaskList(ArmingTasks());
    StoppedNightPlan(*m_engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Throws away reports still waiting, so that the row sees only its own.
        TakeReports();
        Run(c.command, c.param1, c.param2);
        std::vector<std::string> reports;
        // The states-changed report can come beside the wanted one and is left out of the
        // comparison.
        for (const tagReport& report : TakeReports())
            if (report.code != DORVAN_ALARM_STATES_CHANGED)
                reports.push_back(Join({std::to_string(report.code), std::to_string(report.alarm.param1),
                                        std::to_string(report.target)}));
        EXPECT_EQ(reports, std::vector<std::string>{c.report});
    }
}

// Re-arming arms an alarm host of a running task as the whole host
// (channel -1, class 2) and logs every running plan and task.
TEST_F(AlarmEngineHarness, RearmingArmsAnAlarmHostAsTheWholeHostAndLogsRunningPlans)
{
    tagAlarmTask task = MakeTask(5, L"Host", 0);
    task.used = 1;
    task.channels.push_back(Source("H1", 4, kSourceAlarmHost, kArmInput));
    m_engine->SetTaskList({{5, task}});
    // The plan has no entries and so names no task; it is here for its log request alone.
    tagAlarmPlan plan;
    plan.id = 8;
    plan.used = 1;
    m_engine->SetPlanList({{8, plan}});
    Run(kCmdRearmAll);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"reset", "H1/-1/2/2/on"}));
    // The plan's request comes before the task's.
    EXPECT_EQ(RequestCodes(), (std::vector<int>{kLogPlanStarted, kLogTaskStarted}));
}

} // namespace
