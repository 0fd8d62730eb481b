// Blind probes of the task and plan runner in the bottom bar: the rotation
// jobs a started task puts into the video request queue, the window count
// cap, the task and plan menu, the pause holds, the busy module, the refused
// starts, the plan tick by the clock, the plan's own requests, the import and
// export of the plan file, the editors' exclusion and the login line.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Menu.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace kt = kavo::test;
namespace fs = std::filesystem;
using bartest::BottomToolFixture;

// Looks the expected text up in the same language table as the program, so the comparisons hold in
// whatever language is loaded.
CString T(const wchar_t* key) { return CInitLanguage::GetInstance()->GetText(key); }
// Request texts are narrow UTF-8 strings, so expected wide texts are converted before they are
// compared or joined.
std::string U8(const CString& text) { return kavo::ToNarrow(std::wstring(text.GetString()), CP_UTF8); }

// Shared base of the runner tests. Menu commands drive the bottom bar, and the results are read
// from three places: the bar's name and pause fields, the video request queue, and the requests
// recorded by the module. The responder answers message boxes and file dialogs, so no test waits
// for a user.
class ProbeTaskRunner : public BottomToolFixture
{
protected:
    // Keeps the rotation jobs (kind 4) in queue order and leaves out other kinds of video request.
    std::vector<tagVideoRequest> Jobs()
    {
        std::vector<tagVideoRequest> jobs;
        for (const tagVideoRequest& job : Queue().GetIncoming())
            if (job.kind == 4)
                jobs.push_back(job);
        return jobs;
    }
    // Counts the recorded requests with one code. The codes used below are 1001 open task, 1003
    // pause, 1004 resume, 1005 start plan, 1006 stop plan and 1026 login.
    int Count(int code)
    {
        const std::vector<int> codes = module.Codes();
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    std::vector<tagLogicMsg> Requests(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == code)
                found.push_back(r);
        return found;
    }
    // A task of n windows, each showing the IPC camera for 10 s.
    CSchemeTask* PlainTask(const char* name, int windows)
    {
        // The windows are filled after SetWindowCount, which must have made them before
        // m_Windows[i] is used. One entry per window means one job per window, so counting
        // distinct window keys gives the number of panes in use.
        CSchemeTask* task = app.plans.AddTask(name, windows);
        task->SetWindowCount(windows);
        for (int i = 0; i < windows; ++i)
            task->m_Windows[i]->AddChannel(5001, 0, 10, 0, 2);
        return task;
    }
    // The popup is fetched anew on each call, so a caller does not keep a pointer across a menu
    // refresh.
    CMenu* TaskPopup() { return Bar().m_TaskMenu.GetSubMenu(0); }
    // Sends the message synchronously, so the pause state can be checked right after the call. The
    // result is the handler's own return value.
    LRESULT Hold(UINT message) { return Bar().SendMessage(message, 0, 0); }
    // Today's local time in milliseconds, the unit of CClock::SetNowMs. TodayAt gives seconds, and
    // the cast comes before the multiplication so that the product is computed in 64 bits.
    static std::int64_t At(int hour, int minute, int second = 0)
    {
        return (static_cast<std::int64_t>(TodayAt(hour, minute)) + second) * 1000;
    }

    // The responder must stay declared before the scope: members are built in this order and
    // destroyed in reverse, so the scope does not outlive the object it refers to.
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope{responder};
};

TEST_F(ProbeTaskRunner, AStartedTaskQueuesOneRotationJobPerResolvableEntry)
{
    kt::CManualTimers timers;
    // The tick is fixed before the start so that the start ticks of the jobs can be given exactly.
    kavo::CClock::SetTickMs(500000);
    CSchemeTask* task = app.plans.AddTask("Rot", 1);
    task->SetWindowCount(1);
    CSchemeWindow* window = task->m_Windows[0];
    window->AddChannel(100, 0, 10, 7, 3);  // channel id 100: "3001" channel 0
    window->AddChannel(3001, 0, 20, 0, 2); // a recorder as device: no job, its dwell counts
    window->AddChannel(9999, 0, 40, 0, 3); // resolves to nothing: counts for nothing
    window->AddChannel(5001, 0, 30, 0, 2); // an "IPC" device: itself, channel 0
    window->AddChannel(101, 1, 5, 3, 0);   // kind 0: device first, then channel id 101
    MakeReady();
    Command(34200);

    const std::vector<tagVideoRequest> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 3u);
    // Jobs name their pane by its window handle cast to int, so the expected key is formed in the
    // same way.
    const int pane = static_cast<int>(panel.GetWndHandle(0));
    const struct
    {
        const char* device;
        int channel;
        uint32_t start;
        int dwell;
        // The start ticks add up the dwell times of the entries before: 500000, then 10 s plus the
        // recorder's 20 s gives 530000, then 30 s more gives 560000. The 40 s of the unresolvable
        // entry are left out; with them the cycle would be 105 s and not 65 s.
        int preset;
    } want[] = {{"3001", 0, 500000, 10000, 7}, {"5001", 0, 530000, 30000, 0}, {"3001", 1, 560000, 5000, 3}};
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        const tagVideoRequest& job = jobs[i];
        EXPECT_EQ(job.kind, 4);
        EXPECT_EQ(job.phase, 1);
        EXPECT_EQ(job.priority, 4);
        EXPECT_EQ(job.startTick, want[i].start);
        EXPECT_EQ(job.cycleLength, 65000u) << "10 + 20 + 30 + 5 seconds";
        EXPECT_EQ(job.windowKey, pane);
        EXPECT_STREQ(job.deviceId, want[i].device);
        EXPECT_EQ(job.channel, want[i].channel);
        EXPECT_EQ(job.stream, 0) << "the entry's sub stream is not used";
        EXPECT_EQ(job.preset, want[i].preset);
        EXPECT_EQ(job.active, 0);
        EXPECT_EQ(job.dwellMs, want[i].dwell);
        // Joining the fields with a bitwise or lets one comparison check that all of them are
        // zero.
        EXPECT_EQ(job.unused1[0] | job.unused1[1] | job.unused2[0] | job.unused2[1] | job.preOpened |
                      job.preOpenMark | job.opened,
                  0);
    }
    EXPECT_EQ(panel.m_nWndsInLayout, 1);
    EXPECT_EQ(Bar().m_strCurrentTask, CString(L"Rot"));
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, CString(L"Rot"));
    EXPECT_EQ(Bar().m_bNothingRunning, 0);

    // Two text fields of 256 bytes follow each other in the request, at 48 and at 304 (48 + 256).
    // Both hold the task name here, and the long text holds the readable log line.
    const std::vector<tagLogicMsg> open = Requests(1001);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].GetText(48, 256), "Rot");
    EXPECT_EQ(open[0].GetText(304, 256), "Rot");
    EXPECT_EQ(open[0].GetLongText(), U8(T(L"Open task")) + ":Rot");
}

TEST_F(ProbeTaskRunner, AMenuStartIsCappedByMaxScreenToALayout)
{
    app.maxScreen = L"15";
    PlainTask("Wide", 20);
    MakeReady();
    Command(34200);
    // A set, because what matters is how many different panes receive jobs. The task has 20
    // windows with one entry each, so without the cap there would be 20 keys.
    std::set<int> windows;
    for (const tagVideoRequest& job : Jobs())
        windows.insert(job.windowKey);
    EXPECT_EQ(windows.size(), 13u) << "15 gives the 13-window layout";
    EXPECT_EQ(panel.m_nWndsInLayout, 13);
}

TEST_F(ProbeTaskRunner, TheMenuListsTasksAndPlansByIdWithTheDirectTaskChecked)
{
    CSchemeTask* seven = PlainTask("Seven", 1);
    CSchemeTask* three = PlainTask("Three", 1);
    CSchemeTask* five = PlainTask("Five", 1);
    // The ids differ from the order of adding, so a menu built in storage order would fail.
    seven->id = 7;
    three->id = 3;
    five->id = 5;
    app.plans.AddPlan("Night")->id = 9;
    app.plans.AddPlan("Day")->id = 4;
    MakeReady();
    Command(34200);
    EXPECT_EQ(Bar().m_strCurrentTask, CString(L"Three")) << "34200 is the task with the smallest id";
    Bar().RefreshTaskPlanMenus();

    const auto items = kavo::win::MenuItems(TaskPopup()->m_hMenu);
    std::vector<std::pair<UINT, CString>> rows;
    // The range takes in the task commands from 34200 and the plan commands from 34000, and leaves
    // out the fixed entries such as Pause (32673).
    for (const auto& item : items)
        if (item.id >= 34000 && item.id <= 34300)
            rows.emplace_back(item.id, item.text);
    // Tasks come first and then plans, each group sorted by id. The command number follows the
    // place within the group, so id 5 is 34201.
    const std::vector<std::pair<UINT, CString>> want = {
        {34200, L"3 Three"}, {34201, L"5 Five"}, {34202, L"7 Seven"}, {34000, L"4 Day"}, {34001, L"9 Night"}};
    EXPECT_EQ(rows, want);
    EXPECT_TRUE(TaskPopup()->GetMenuState(34200, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(TaskPopup()->GetMenuState(34201, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(TaskPopup()->GetMenuState(32673, MF_BYCOMMAND) & MF_GRAYED);
    // The pause entry is found by its position, because its text changes between Pause and Resume.
    EXPECT_EQ(items[2].text, T(L"Pause"));
}

// The menu and the PTZ notice set separate holds. Releasing the PTZ hold leaves the menu hold, so
// the task stays paused; the menu's own Resume goes ahead even with a PTZ hold set. Requests are
// sent just when the paused state changes, which the counts of 1003 and 1004 show.
TEST_F(ProbeTaskRunner, AMenuPauseIsNotUndoneByAReleasedHoldButTheMenuResumesAlways)
{
    PlainTask("Hold", 1);
    MakeReady();
    Command(34200);
    Command(32673);
    EXPECT_EQ(Bar().m_Pause.paused, 1);
    EXPECT_EQ(Count(1003), 1);
    EXPECT_EQ(Hold(WM_KAVO_BOTTOM_PTZ_NOTICE), 1);
    EXPECT_EQ(Count(1003), 1) << "already paused";
    EXPECT_EQ(Hold(WM_KAVO_PTZ_RELEASED), 1);
    EXPECT_EQ(Bar().m_Pause.paused, 1) << "the menu hold is still set";
    EXPECT_EQ(Count(1004), 0);

    // Sets the PTZ hold again while the menu hold is still there, so the following menu command
    // has to overrule it.
    Hold(WM_KAVO_BOTTOM_PTZ_NOTICE);
    Command(32673);
    EXPECT_EQ(Bar().m_Pause.paused, 0) << "the menu's Resume ignores the PTZ hold";
    EXPECT_EQ(Count(1004), 1);
    Bar().RefreshTaskPlanMenus();
    EXPECT_EQ(kavo::win::MenuItems(TaskPopup()->m_hMenu)[2].text, T(L"Pause"));
}

// Holds from different sources overlap: the keypad pauses, talk joins in, the keypad goes and talk
// ends last. That gives one pause request at the first hold and one resume request at the last
// release.
TEST_F(ProbeTaskRunner, HoldsPauseOnceAndResumeWhenTheLastOneGoes)
{
    PlainTask("Hold", 1);
    MakeReady();
    Command(34200);
    Hold(WM_KAVO_KEYPAD_SHOWN);
    EXPECT_EQ(Bar().m_Pause.paused, 1);
    EXPECT_EQ(Count(1003), 1);
    Bar().RefreshTaskPlanMenus();
    EXPECT_EQ(kavo::win::MenuItems(TaskPopup()->m_hMenu)[2].text, T(L"Resume"));
    Hold(WM_KAVO_TALK_STARTED);
    EXPECT_EQ(Count(1003), 1);
    Hold(WM_KAVO_KEYPAD_HIDDEN);
    EXPECT_EQ(Bar().m_Pause.paused, 1) << "the talk hold is still set";
    Hold(WM_KAVO_TALK_ENDED);
    EXPECT_EQ(Bar().m_Pause.paused, 0);
    EXPECT_EQ(Count(1004), 1);
}

TEST_F(ProbeTaskRunner, WhileTheModuleIsBusyNothingStartsStopsOrPauses)
{
    PlainTask("Busy", 1);
    MakeReady();
    // The task exists and the menu is ready, so the busy flag is the one thing that keeps the
    // command from working; the same command succeeds once the flag is cleared.
    module.busy = 1;
    Command(34200);
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty());
    EXPECT_TRUE(Jobs().empty());
    EXPECT_TRUE(module.Requests().empty());
    module.busy = 0;
    Command(34200);
    ASSERT_EQ(Bar().m_strCurrentTask, CString(L"Busy"));
    module.busy = 1;
    // Drops the requests of the successful start, so that an empty list below means nothing was
    // sent while busy.
    module.ClearRequests();
    Command(32673);
    // With the module free, this command would stop the running task, because choosing a running
    // task again ends it.
    Command(34200);
    EXPECT_EQ(Bar().m_Pause.paused, 0);
    EXPECT_EQ(Bar().m_strCurrentTask, CString(L"Busy"));
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_TRUE(responder.MessageBoxes().empty()) << "ignored without a message";
}

TEST_F(ProbeTaskRunner, RefusedStartsSayWhyAndChangeNothing)
{
    PlainTask("A", 1);
    CSchemePlan* first = app.plans.AddPlan("P1");
    CSchemePlan* second = app.plans.AddPlan("P2");
    // Both plans hold a slot of task A, so P1 is refused while A is being edited, with a text of
    // its own.
    first->AddItem(app.plans.FindTask("A")->id, TodayAt(8, 0), TodayAt(9, 0));
    second->AddItem(app.plans.FindTask("A")->id, TodayAt(8, 0), TodayAt(9, 0));
    MakeReady();

    Bar().m_TaskDlg.m_strEditingTask = L"A";
    Command(34200);
    Command(34000);
    Bar().m_TaskDlg.m_strEditingTask = L"";
    // A delete in progress blocks the start as well, even though no task is marked as being edited
    // now.
    Bar().m_TaskDlg.m_bDeleting = 1;
    Command(34200);
    Bar().m_TaskDlg.m_bDeleting = 0;
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty());
    EXPECT_TRUE(Bar().m_strFollowedPlan.IsEmpty());

    // With no edit or delete pending P1 starts. It has to be running so that the refusals of P2
    // can show that the followed plan is kept.
    Command(34000);
    ASSERT_EQ(Bar().m_strFollowedPlan, CString(L"P1"));
    Bar().m_PlanDlg.m_strEditingPlan = L"P2";
    Command(34001);
    Bar().m_PlanDlg.m_strEditingPlan = L"";
    Bar().m_PlanDlg.m_bDeleting = 1;
    Command(34001);
    EXPECT_EQ(Bar().m_strFollowedPlan, CString(L"P1")) << "a refused start keeps the plan followed so far";
    EXPECT_EQ(Bar().m_PlanDlg.m_strRunningPlan, CString(L"P1"));

    const auto boxes = responder.MessageBoxes();
    // One text for each refused command, in the order they were sent; the accepted start of P1
    // adds none.
    const std::vector<CString> want = {T(L"The Task can't running!"), T(L"The Plan can't running 1!"),
                                       T(L"The Task can't running!"), T(L"The Plan can't running!"),
                                       T(L"The Plan can't running!")};
    ASSERT_EQ(boxes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(boxes[i].text, want[i]) << i;
        EXPECT_EQ(boxes[i].caption, T(L"System Prompt")) << i;
        // The mask takes the icon bits out of the message box type, so the choice of buttons does
        // not affect the check.
        EXPECT_EQ(boxes[i].type & 0xF0, UINT(MB_ICONWARNING)) << i;
    }
}

TEST_F(ProbeTaskRunner, APlanSwitchesTasksAtItsSlotsAndRunsTheEveningSlotBeforeTheFirst)
{
    kt::CManualTimers timers;
    // The clock is set before the plan starts. From here on time moves only by SetNowMs and
    // Advance, which makes the slot changes exact.
    kavo::CClock::SetNowMs(At(7, 59));
    PlainTask("A", 1);
    PlainTask("B", 1);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(app.plans.FindTask("A")->id, TodayAt(8, 0), TodayAt(20, 0));
    plan->AddItem(app.plans.FindTask("B")->id, TodayAt(20, 0), TodayAt(23, 0));
    MakeReady();
    Command(34000);
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty()) << "no task yet: the first tick puts one on the grid";
    EXPECT_EQ(Count(1005), 1);

    timers.Advance(1000);
    // No slot has begun at 07:59, so the last one in the plan applies. Its end at 23:00 does not
    // stop it from running on until the first slot begins.
    EXPECT_EQ(Bar().m_strCurrentTask, CString(L"B")) << "07:59: the evening slot of the day before";
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, CString()) << "the direct task name is not touched";
    const int opens = Count(1001);
    // One second before the slot, so the next tick falls exactly on 08:00:00 and shows that the
    // start time itself belongs to the slot.
    kavo::CClock::SetNowMs(At(7, 59, 59));
    timers.Advance(1000);
    EXPECT_EQ(Bar().m_strCurrentTask, CString(L"A")) << "08:00:00";
    EXPECT_EQ(Count(1001), opens + 1);
    // Three more ticks within the same slot must not open the task again, which would restart its
    // rotation.
    timers.Advance(3000);
    EXPECT_EQ(Count(1001), opens + 1) << "no request on the ticks in between";
    kavo::CClock::SetNowMs(At(19, 59, 59));
    timers.Advance(1000);
    EXPECT_EQ(Bar().m_strCurrentTask, CString(L"B")) << "20:00:00";

    // Starting the running plan again from the menu stops it.
    const int stops = Count(1006);
    Command(34000);
    EXPECT_EQ(Count(1006), stops + 1);
    EXPECT_EQ(Bar().m_bNothingRunning, 1);
    EXPECT_TRUE(Bar().m_strFollowedPlan.IsEmpty());
    // Taken after the stop, so the five seconds that follow would show any tick that still opened
    // a task.
    const int after = Count(1001);
    timers.Advance(5000);
    EXPECT_EQ(Count(1001), after) << "the schedule timer is killed";
}

// Slots are used in stored order and are not sorted. At 07:00 neither has begun and the last
// stored one, A, applies; at 12:00 A is the one that has begun; at 21:00 both have, and A is
// stored last. Sorting by start time would give B at 07:00 and 21:00.
TEST_F(ProbeTaskRunner, SlotsOutOfTimeOrderRunTheLastStoredSlotAllDay)
{
    kt::CManualTimers timers;
    PlainTask("A", 1);
    PlainTask("B", 1);
    CSchemePlan* plan = app.plans.AddPlan("Odd");
    plan->AddItem(app.plans.FindTask("B")->id, TodayAt(20, 0), TodayAt(23, 0));
    plan->AddItem(app.plans.FindTask("A")->id, TodayAt(8, 0), TodayAt(20, 0));
    MakeReady();
    for (int hour : {7, 12, 21}) {
        kavo::CClock::SetNowMs(At(hour, 0));
        // The command is sent in the first round only, since a second one would stop the plan.
        if (Bar().m_strFollowedPlan.IsEmpty())
            Command(34000);
        timers.Advance(1000);
        EXPECT_EQ(Bar().m_strCurrentTask, CString(L"A")) << hour << ":00";
    }
}

TEST_F(ProbeTaskRunner, ASlotAtOrAfterItsStartFillsAllTheTaskWindowsUncapped)
{
    kt::CManualTimers timers;
    kavo::CClock::SetNowMs(At(12, 0));
    // The limit of 16 is below the task's 20 windows, yet 20 panes receive jobs. It caps a start
    // from the menu but not a task opened by a running slot.
    app.maxScreen = L"16";
    PlainTask("Wide", 20);
    app.plans.AddPlan("Noon")->AddItem(app.plans.FindTask("Wide")->id, TodayAt(11, 0), TodayAt(13, 0));
    MakeReady();
    Command(34000);
    timers.Advance(1000);
    std::set<int> windows;
    for (const tagVideoRequest& job : Jobs())
        windows.insert(job.windowKey);
    EXPECT_EQ(windows.size(), 20u);
}

// A start from history differs from the menu in two ways: it sends no 1005 request, and repeating
// it leaves the plan running where the menu would stop it.
TEST_F(ProbeTaskRunner, StartingAPlanFromHistorySendsNoPlanRequestAndAgainChangesNothing)
{
    PlainTask("A", 1);
    CSchemePlan* plan = app.plans.AddPlan("Hist");
    plan->AddItem(app.plans.FindTask("A")->id, TodayAt(0, 0), TodayAt(23, 0));
    MakeReady();
    Bar().StartTaskOrPlan(plan->id, L"Hist", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, CString(L"Hist"));
    EXPECT_EQ(Bar().m_PlanDlg.m_strRunningPlan, CString(L"Hist"));
    EXPECT_EQ(Count(1005), 0);
    Bar().StartTaskOrPlan(plan->id, L"Hist", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, CString(L"Hist")) << "never stops";
    EXPECT_EQ(Count(1006), 0);
    // Id and name must both match. The first call has the right id with a wrong name, the second
    // the right name with an unused id, and neither changes the followed plan.
    Bar().StartTaskOrPlan(plan->id, L"Other", 1);
    Bar().StartTaskOrPlan(plan->id + 50, L"Hist", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, CString(L"Hist"));
}

// The first argument selects the action: 0 starts, 1 switches the pause and 2 stops. The ready
// flag is set by hand here in place of MakeReady, so that the same call can be tried before and
// after the load.
TEST_F(ProbeTaskRunner, TheBoardRunsTasksByIdOnlyAfterTheFirstLoad)
{
    CSchemeTask* task = PlainTask("Board", 1);
    Bar().m_bReady = 0;
    Bar().RunTaskFromBoard(0, task->id);
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty());
    Bar().m_bReady = 1;
    Bar().RunTaskFromBoard(0, task->id + 10);
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty()) << "no task has the id";
    Bar().RunTaskFromBoard(0, task->id);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, CString(L"Board"));
    Bar().RunTaskFromBoard(1, task->id);
    EXPECT_EQ(Bar().m_Pause.paused, 1);
    Bar().RunTaskFromBoard(2, task->id);
    EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty());
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty());
    EXPECT_EQ(Bar().m_bNothingRunning, 1);
}

// The bar and the task dialog each keep the name of the running task, and the stop has to clear
// both; a name left in the dialog would still mark the task as running in the panel's list.
TEST_F(ProbeTaskRunner, StoppingFromThePanelClearsEveryName)
{
    PlainTask("Stop", 1);
    MakeReady();
    Command(34200);
    Bar().StopTaskFromPanel();
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty());
    EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty());
    EXPECT_EQ(Bar().m_bNothingRunning, 1);
}

TEST_F(ProbeTaskRunner, EachEditorIsRefusedWhileTheOtherIsVisible)
{
    // The window must exist before it can be shown; its visibility is what blocks the other
    // editor's command.
    ASSERT_TRUE(Bar().m_PlanDlg.GetSafeHwnd());
    Bar().m_PlanDlg.ShowWindow(SW_SHOW);
    Command(32671);
    // Tests the style bit, which is set by ShowWindow on the dialog itself and does not depend on
    // its parents being visible.
    EXPECT_FALSE(Bar().m_TaskDlg.GetSafeHwnd() && (Bar().m_TaskDlg.GetStyle() & WS_VISIBLE));
    Bar().m_PlanDlg.ShowWindow(SW_HIDE);
    ASSERT_TRUE(Bar().m_TaskDlg.GetSafeHwnd());
    Bar().m_TaskDlg.ShowWindow(SW_SHOW);
    Command(32672);
    EXPECT_FALSE(Bar().m_PlanDlg.GetStyle() & WS_VISIBLE);
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, T(L"please close the project first!"));
    EXPECT_EQ(boxes[1].text, T(L"please close the task first!"));
    Bar().m_TaskDlg.ShowWindow(SW_HIDE);
}

TEST_F(ProbeTaskRunner, ExportAsksForAKplanFileAndReportsTheResult)
{
    PlainTask("Out", 2);
    app.plans.AddPlan("OutPlan");
    const fs::path target = m_folder.Path() / "exported.kplan";
    kavo::CFileDialogAnswer answer;
    answer.ok = true;
    answer.paths = {CString(target.wstring().c_str())};
    responder.QueueFileDialogAnswer(answer);
    Command(32675);
    const auto dialogs = responder.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].open);
    CString ext = dialogs[0].defaultExt;
    // The leading dot is trimmed, so the extension is accepted with or without it.
    EXPECT_EQ(ext.TrimLeft(L"."), CString(L"kplan"));
    EXPECT_EQ(dialogs[0].filter, CString(L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|"));
    EXPECT_TRUE(dialogs[0].flags & OFN_OVERWRITEPROMPT);
    ASSERT_TRUE(fs::exists(target));
    CMonitorScheme back;
    // Reads the export back through the scheme's own loader, where 0 means success, so the content
    // is checked and not just the file's existence.
    ASSERT_EQ(back.LoadFile(target.string().c_str()), 0);
    EXPECT_NE(back.FindTask("Out"), nullptr);
    EXPECT_NE(back.FindPlan("OutPlan"), nullptr);

    kavo::CFileDialogAnswer bad;
    bad.ok = true;
    // The folder "missing" is not created, so the file cannot be opened for writing and the export
    // has to report a failure.
    bad.paths = {CString((m_folder.Path() / "missing" / "x.kplan").wstring().c_str())};
    responder.QueueFileDialogAnswer(bad);
    Command(32675);
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, T(L"Success to export file!"));
    EXPECT_EQ(boxes[1].text, T(L"Failed to export file!"));
}

// Four attempts, each ended by a different message: a task is running, a plan is being edited, the
// file is not XML, and the file holds no tasks or plans.
TEST_F(ProbeTaskRunner, ImportRefusesWhileRunningAndReportsBadAndEmptyFiles)
{
    PlainTask("Busy", 1);
    MakeReady();
    Command(34200);
    Command(32674);
    // The refusal comes before the file dialog, so the user is not asked for a file that would be
    // turned down anyway.
    EXPECT_TRUE(responder.FileDialogs().empty());
    Command(34200); // stops it
    // Any name in this field counts as an open edit; no plan called Something exists.
    Bar().m_PlanDlg.m_strEditingPlan = L"Something";
    Command(32674);
    Bar().m_PlanDlg.m_strEditingPlan = L"";

    const fs::path broken = m_folder.Path() / "broken.kplan";
    std::FILE* f = std::fopen(broken.string().c_str(), "wb");
    std::fputs("not xml at all", f);
    std::fclose(f);
    kavo::CFileDialogAnswer answer;
    answer.ok = true;
    answer.paths = {CString(broken.wstring().c_str())};
    responder.QueueFileDialogAnswer(answer);
    Command(32674);

    const fs::path empty = m_folder.Path() / "empty.kplan";
    CMonitorScheme nothing;
    // Saving an empty scheme gives a file that loads without error but has nothing to import,
    // which separates this case from the broken one.
    ASSERT_EQ(nothing.SaveFile(empty.string().c_str()), 0);
    answer.paths = {CString(empty.wstring().c_str())};
    responder.QueueFileDialogAnswer(answer);
    Command(32674);

    const auto boxes = responder.MessageBoxes();
    const std::vector<CString> want = {T(L"please stop in!"), T(L"please stop in config!"),
                                       T(L"Failed to import file!"), T(L"No Task and Plan to In!")};
    ASSERT_EQ(boxes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(boxes[i].text, want[i]) << i;
    const auto dialogs = responder.FileDialogs();
    // Two dialogs for four attempts: the first two were refused before a file was asked for.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_TRUE(dialogs[0].flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(dialogs[0].filter, CString(L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|"));
}

TEST_F(ProbeTaskRunner, ImportMergesTheCheckedTasksAndDropsSlotsOfUncheckedOnes)
{
    CMonitorScheme file;
    CSchemeTask* kept = file.AddTask("Kept", 1);
    kept->SetWindowCount(1);
    kept->m_Windows[0]->AddChannel(100, 0, 15, 2, 3);
    CSchemeTask* left = file.AddTask("Left", 1);
    left->SetWindowCount(1);
    CSchemePlan* plan = file.AddPlan("Both");
    // One slot for each task, so unchecking Left must remove its slot from the plan while the slot
    // of Kept survives.
    plan->AddItem(kept->id, TodayAt(8, 0), TodayAt(9, 0));
    plan->AddItem(left->id, TodayAt(9, 0), TodayAt(10, 0));
    const fs::path path = m_folder.Path() / "import.kplan";
    ASSERT_EQ(file.SaveFile(path.string().c_str()), 0);
    // The plan scheme already holds a task of another name on id 1.
    PlainTask("Mine", 1);

    kavo::CFileDialogAnswer answer;
    answer.ok = true;
    answer.paths = {CString(path.wstring().c_str())};
    responder.QueueFileDialogAnswer(answer);
    MakeReady();
    Command(32674);
    CSelectTaskDlg& picker = Bar().m_SelectTaskDlg;
    ASSERT_EQ(picker.m_TaskChecks.size(), 2u);
    ASSERT_EQ(picker.m_PlanChecks.size(), 1u);
    // The boxes are set directly and the import is then called as a method, with no clicks in the
    // picker. Left stays unchecked.
    picker.m_TaskChecks.at(kept->id)->SetCheck(BST_CHECKED);
    picker.m_PlanChecks.begin()->second->SetCheck(BST_CHECKED);
    Bar().ImportSelectedTaskPlans();

    CSchemeTask* merged = app.plans.FindTask("Kept");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(app.plans.FindTask("Left"), nullptr);
    // The imported task must not share an id with the one already there, because plan slots and
    // menu entries identify tasks by id.
    EXPECT_NE(merged->id, app.plans.FindTask("Mine")->id);
    ASSERT_NE(merged->m_Windows[0], nullptr);
    XMLChannel* entry = merged->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, 100);
    EXPECT_EQ(entry->timeSpan, 15);
    EXPECT_EQ(entry->presetPos, 2);
    CSchemePlan* both = app.plans.FindPlan("Both");
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->GetItemCount(), 1) << "the slot of the unchecked task is dropped";
    // The slot has to follow its task to the id given in the merge; the id from the file could
    // point at Mine.
    EXPECT_EQ(both->GetFirstItem()->taskId, merged->id);
    EXPECT_GE(app.planSaves, 1);
    const auto boxes = responder.MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, T(L"Success to import file!"));
}

TEST_F(ProbeTaskRunner, TheLoginLineNamesTheServerRecordAndTheUser)
{
    Bar().OnLoginReady();
    const std::vector<tagLogicMsg> lines = Requests(1026);
    ASSERT_EQ(lines.size(), 1u);
    const std::string path = lines[0].GetText(304, 256);
    const std::string tail = "log/10.0.0.1.lts";
    ASSERT_GE(path.size(), tail.size());
    // Only the end of the path is compared, since the test folder in front of it differs from run
    // to run.
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail) << path;
    EXPECT_TRUE(fs::is_directory(m_folder.Path() / "log"));
    EXPECT_EQ(lines[0].GetLongText(), U8(T(L"Login in the system")) + " " + U8(T(L"ServerIP:")) + "10.0.0.1 " +
                                          U8(T(L"UserName:")) + "admin");
}

// Plan commands start at 34000 and task commands at 34200. Numbered straight on, the 101st plan
// would get 34100 and the 201st 34200, which is the first task's command. The test therefore uses
// 201 plans and checks that no two entries share a command and that a chosen entry starts the plan
// it names.
TEST_F(ProbeTaskRunner, EveryPlanItemShownStartsThePlanItNamesEvenPastTheHundredth)
{
    PlainTask("A", 1);
    const int taskId = app.plans.FindTask("A")->id;
    for (int n = 1; n <= 201; ++n) {
        CSchemePlan* plan = app.plans.AddPlan(("P" + std::to_string(n)).c_str());
        plan->id = n;
        plan->AddItem(taskId, TodayAt(0, 0), TodayAt(23, 59));
    }
    MakeReady();
    const auto items = kavo::win::MenuItems(TaskPopup()->m_hMenu);
    std::map<CString, UINT> byText;
    std::set<UINT> ids;
    // Separators have id 0 and would collide with each other in the set.
    for (const auto& item : items)
        if (item.id != 0) {
            // insert reports false in second when the id is already in the set, which reveals a
            // shared command.
            EXPECT_TRUE(ids.insert(item.id).second) << "two items share command " << item.id;
            byText[item.text] = item.id;
        }
    std::vector<int> shown;
    // The numbers lie around the hundreds, where a limit or an overlap of the ranges would show.
    for (int n : {100, 101, 102, 150, 200, 201}) {
        const CString text = CString(std::to_wstring(n).c_str()) + L" P" + CString(std::to_wstring(n).c_str());
        auto it = byText.find(text);
        if (it == byText.end()) {
            EXPECT_GT(n, 101) << "plans up to the 101st are shown";
            continue; // not shown: nothing to run
        }
        shown.push_back(n);
        // Cleared for each plan, so exactly one 1005 request can belong to the command that
        // follows.
        module.ClearRequests();
        Command(it->second);
        const std::vector<tagLogicMsg> starts = Requests(1005);
        ASSERT_EQ(starts.size(), 1u) << "item \"" << U8(text) << "\" (command " << it->second << ") starts its plan";
        EXPECT_EQ(starts[0].GetText(48, 256), "P" + std::to_string(n));
        // An open request here would mean that the command was taken for a task.
        EXPECT_EQ(Count(1001), 0) << U8(text);
    }
    EXPECT_GE(shown.size(), 2u) << "the 100th and 101st plans are shown and run";
}

TEST_F(ProbeTaskRunner, TheBoardsResumeHidesThePopupsAsTheMenusDoes)
{
    CSchemeTask* task = PlainTask("Board", 1);
    MakeReady();
    Bar().RunTaskFromBoard(0, task->id);
    // The same action pauses now and resumes when it is sent again below.
    Bar().RunTaskFromBoard(1, task->id);
    ASSERT_EQ(Bar().m_Pause.paused, 1);
    CWnd popup;
    // The pop-up is made after the pause, so it is still visible before the resume and its hiding
    // can be put down to that step alone.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU()));
    m_context->AddPopup(popup.GetSafeHwnd());
    Bar().RunTaskFromBoard(1, task->id);
    EXPECT_EQ(Bar().m_Pause.paused, 0);
    EXPECT_FALSE(popup.IsWindowVisible()) << "resuming hides the registered pop-ups";
    // Destroys the window while its CWnd is still whole, instead of leaving it to the destructor.
    popup.DestroyWindow();
}

} // namespace
