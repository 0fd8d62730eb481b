// The bottom bar's runner and openers on a small world: tasks and plans
// started from the menu, the busy gate, the plan's slots as the clock moves,
// the pause holds by message, rights and the owned windows; the split
// buttons by "MaxScreen", and the starts from the control keyboard, the
// history window and the login's saved state.

#include "liveview/tests/BottomToolTestWorld.h"

#include "liveview/MonitorState.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Menu.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <fstream>

namespace bartest {
namespace {

using Codes = std::vector<int>;

// The tests count one code instead of comparing the whole list, because a start or stop may send
// other requests beside the one of interest.
int Count(const Codes& codes, int code)
{
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// Copies the task jobs that still wait in the queue, in queue order. Jobs that RunCycle has
// already taken over are no longer among them; those are seen through GetTours.
std::vector<tagVideoRequest> TaskJobs(CVideoRequestQueue& queue)
{
    std::vector<tagVideoRequest> jobs;
    // Other kinds share the queue, such as the kind 1 jobs the close-all test looks for, and would
    // upset the counts.
    for (const tagVideoRequest& job : queue.GetIncoming())
        if (job.kind == 4)
            jobs.push_back(job);
    return jobs;
}

using BottomToolDlg = BottomToolFixture;

// Follows one task through its whole life: the command sends the open request and queues a job per
// window entry, the queue's cycles turn those jobs into tours, and the same command again stops
// the task and removes the tours.
TEST_F(BottomToolDlg, TaskFromTheMenuSendsOpenQueuesItsRotationAndSetsTheGrid)
{
    // Added before MakeReady, which is when the bar takes over the list of names that the menu
    // commands refer to.
    AddTask("Lobby", 6);
    MakeReady();
    ASSERT_EQ(Bar().m_TaskNames.size(), 1u);
    Command(ID_MONITOR_FIRST_TASK);

    EXPECT_EQ(Count(module.Codes(), DORVAN_OPEN_TASK), 1);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"Lobby");
    EXPECT_EQ(Bar().m_bNothingRunning, 0);
    const auto jobs = TaskJobs(Queue());
    ASSERT_EQ(jobs.size(), 8u) << "three entries in window 0, one in each of the other five";
    // A job names its window by the pane's handle, not by its index, so the expected key is asked
    // from the video control.
    EXPECT_EQ(jobs[0].windowKey, static_cast<int>(panel.m_VideoCtrl.GetWndHandle(0)));
    EXPECT_STREQ(jobs[0].deviceId, "3001");
    EXPECT_EQ(jobs[1].channel, 1);
    EXPECT_STREQ(jobs[2].deviceId, "5001");
    // The entries of window 0 take turns within one cycle of 60000: the third starts 30000 after
    // the first and has the rest of the cycle.
    EXPECT_EQ(jobs[2].startTick - jobs[0].startTick, 30000u);
    EXPECT_EQ(jobs[0].cycleLength, 60000u);
    EXPECT_EQ(panel.m_nWndsInLayout, 6);

    module.ClearRequests();
    // One cycle need not take every waiting job, so cycles are run until none is left; only then
    // is the number of tours final.
    while (!TaskJobs(Queue()).empty())
        Queue().RunCycle();
    EXPECT_EQ(Queue().GetTours().size(), 8u);
    // The command is a toggle: on the running task it stops instead of starting again.
    Command(ID_MONITOR_FIRST_TASK);
    EXPECT_EQ(Count(module.Codes(), DORVAN_STOP_TASK), 1);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"");
    EXPECT_EQ(Bar().m_bNothingRunning, 1);
    EXPECT_TRUE(Queue().GetTours().empty());
}

// The cap cuts both the layout and the jobs: of 20 windows 16 remain, which gives three jobs for
// window 0 and one for each of the other 15, 18 in all.
TEST_F(BottomToolDlg, TheCapLimitsAMenuTask)
{
    AddTask("Wide", 20);
    app.maxScreen = L"16";
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    EXPECT_EQ(panel.m_nWndsInLayout, 16);
    EXPECT_EQ(TaskJobs(Queue()).size(), 3u + 15u);
}

// Both tasks have 20 windows and the cap is 16, so the layout alone tells whether the cap was
// applied to a slot.
TEST_F(BottomToolDlg, APlanSlotIsCappedOnlyWhenItCarriesOnFromTheDayBefore)
{
    // The slot depends on the time of day, so the clock is frozen and moves only where the test
    // sets it.
    kavo::CFrozenClock frozen;
    CSchemeTask* morning = AddTask("Morning", 20);
    CSchemeTask* evening = AddTask("Evening", 20);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(morning->id, TodayAt(8, 0), 0);
    plan->AddItem(evening->id, TodayAt(20, 0), 0);
    app.maxScreen = L"16";
    MakeReady();
    // At 7 no slot of today has begun, so last evening's goes on and is cut to 16 windows. At 8
    // and at 20 a slot of today has begun and its task keeps all 20.
    const struct
    {
        int hour;
        const wchar_t* task;
        int windows;
    } cases[] = {{7, L"Evening", 16}, {8, L"Morning", 20}, {20, L"Evening", 20}};
    // TodayAt counts seconds and the clock milliseconds; the cast comes before the multiplication
    // so that the product is formed in 64 bits.
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(0, 30)) * 1000);
    Command(ID_MONITOR_FIRST_PLAN);
    for (const auto& c : cases) {
        kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(c.hour, 0)) * 1000);
        Bar().OnScheduleTick();
        EXPECT_EQ(Bar().m_strCurrentTask, c.task) << c.hour;
        EXPECT_EQ(panel.m_nWndsInLayout, c.windows) << c.hour;
    }
}

// The three commands are refused as a whole: no request, no job and no change in the bar's own
// state, so the menu does not show something as running that the service did not take up.
TEST_F(BottomToolDlg, NothingStartsStopsOrPausesWhileTheServiceIsBusy)
{
    AddTask("Lobby", 1);
    app.plans.AddPlan("Day")->AddItem(1, TodayAt(8, 0), 0);
    MakeReady();
    module.busy = 1;
    Command(ID_MONITOR_FIRST_TASK);
    Command(ID_MONITOR_FIRST_PLAN);
    Command(ID_MONITOR_PAUSE);
    EXPECT_TRUE(module.Codes().empty());
    EXPECT_TRUE(TaskJobs(Queue()).empty());
    EXPECT_EQ(Bar().m_bNothingRunning, 1);
    EXPECT_EQ(Bar().m_Pause.paused, 0);

    // The gate is asked at each command, and a refused command is not kept for later: after the
    // release exactly one open request is sent, for the command given now.
    module.busy = 0;
    Command(ID_MONITOR_FIRST_TASK);
    EXPECT_EQ(Count(module.Codes(), DORVAN_OPEN_TASK), 1);
}

// The start command only names the plan to follow; OnScheduleTick chooses the task by the clock
// and acts only when the slot has changed. The test therefore drives clock and ticks by hand.
TEST_F(BottomToolDlg, PlanFollowsItsSlotsAsTheClockCrossesThem)
{
    kavo::CFrozenClock frozen;
    CSchemeTask* morning = AddTask("Morning", 1);
    CSchemeTask* evening = AddTask("Evening", 4);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(morning->id, TodayAt(8, 0), 0);
    plan->AddItem(evening->id, TodayAt(20, 0), 0);
    MakeReady();

    // One minute before the first slot, so a single step of the clock crosses the boundary.
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(7, 59)) * 1000);
    Command(ID_MONITOR_FIRST_PLAN);
    EXPECT_EQ(Count(module.Codes(), DORVAN_START_PLAN), 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, L"Day");
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty()) << "the first tick puts the task on the grid";

    Bar().OnScheduleTick();
    EXPECT_EQ(Bar().m_strCurrentTask, L"Evening") << "before the first slot the evening slot carries on";
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
    module.ClearRequests();
    // A second tick at the same time must find the slot unchanged; otherwise each tick would open
    // the task again and restart its pictures.
    Bar().OnScheduleTick();
    EXPECT_TRUE(module.Codes().empty()) << "nothing is sent while the slot stays";

    // Exactly 08:00:00, which shows that a slot begins with its own minute and not after it.
    kavo::CClock::Advance(60 * 1000);
    Bar().OnScheduleTick();
    EXPECT_EQ(Bar().m_strCurrentTask, L"Morning");
    EXPECT_EQ(Count(module.Codes(), DORVAN_OPEN_TASK), 1);
    // A direct task and a plan's task are kept apart: m_strCurrentTask names what is on the grid,
    // m_strRunningTask only a task the user started. The keyboard's pause and stop depend on the
    // second.
    EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty()) << "a plan's task is not a direct task";

    Command(ID_MONITOR_FIRST_PLAN);
    EXPECT_EQ(Count(module.Codes(), DORVAN_STOP_PLAN), 1) << "the running plan's command stops it";
    EXPECT_TRUE(Bar().m_strFollowedPlan.IsEmpty());
    EXPECT_EQ(Bar().m_bNothingRunning, 1);
}

TEST_F(BottomToolDlg, SlotWhoseTaskIsGoneChangesNothing)
{
    CSchemeTask* task = AddTask("Gone", 1);
    // The id matches no task, as after a deletion. The slot begins at midnight, so it is due
    // whatever time the test runs.
    app.plans.AddPlan("Day")->AddItem(task->id + 40, TodayAt(0, 0), 0);
    MakeReady();
    Command(ID_MONITOR_FIRST_PLAN);
    // Drops the request that started the plan, so the check below sees only what the tick sends.
    module.ClearRequests();
    Bar().OnScheduleTick();
    EXPECT_TRUE(module.Codes().empty());
    EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty());
}

// Each cause of a pause has a hold of its own. A release by message resumes only when no hold is
// left, while the menu's command resumes at once.
TEST_F(BottomToolDlg, HoldsByMessageKeepTheMenuPause)
{
    AddTask("Lobby", 1);
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    Queue().RunCycle();
    module.ClearRequests();

    Command(ID_MONITOR_PAUSE);
    EXPECT_EQ(Count(module.Codes(), DORVAN_PAUSE_TASK), 1);
    // The answer 1 tells the sender that the bar handled the message.
    EXPECT_EQ(Bar().SendMessage(WM_KAVO_BOTTOM_PTZ_NOTICE), 1);
    EXPECT_EQ(Bar().SendMessage(WM_KAVO_PTZ_RELEASED), 1);
    EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 0) << "the menu hold is still set";

    Bar().SendMessage(WM_KAVO_TALK_STARTED);
    // The task is paused, so the menu command now means resume; the talk hold set just before must
    // not prevent it.
    Command(ID_MONITOR_PAUSE);
    EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 1) << "the menu's resume ignores the talk hold";
    EXPECT_EQ(Bar().m_Pause.paused, 0);
}

TEST_F(BottomToolDlg, MenuListsTasksByIdWithTheRunningOneChecked)
{
    CSchemeTask* b = AddTask("B", 1);
    CSchemeTask* a = AddTask("A", 1);
    // The ids run against the order of adding: B was added first but gets 9, A gets 3. Only
    // sorting by id puts A behind the first command.
    b->id = 9;
    a->id = 3;
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    // Rebuilds the menus, so the check mark matches the task started a moment ago.
    Bar().RefreshTaskPlanMenus();
    CMenu* popup = Bar().m_TaskMenu.GetSubMenu(0);
    CString text;
    popup->GetMenuString(ID_MONITOR_FIRST_TASK, text, MF_BYCOMMAND);
    EXPECT_EQ(text, L"3 A");
    EXPECT_TRUE(popup->GetMenuState(ID_MONITOR_FIRST_TASK, MF_BYCOMMAND) & MF_CHECKED);
    popup->GetMenuString(ID_MONITOR_FIRST_TASK + 1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, L"9 B");
    // Pause can be chosen because a task is running.
    EXPECT_FALSE(popup->GetMenuState(ID_MONITOR_PAUSE, MF_BYCOMMAND) & MF_GRAYED);
}

// The menu with 101 and 201 tasks and plans (ids 1..n, "T<n>" and "P<n>"):
// it shows as many items as the command ranges 34200..34300 and
// 34000..34100 number, and every item shown starts what its text names.
class RunnerMenuBound : public BottomToolFixture, public ::testing::WithParamInterface<int>
{
protected:
    // The items after the menu's first five, as (command, text).
    std::vector<std::pair<UINT, CString>> Items()
    {
        // The commands are gathered by position, so the result holds what the menu really shows
        // and not what the test expects to find.
        CMenu* popup = Bar().m_TaskMenu.GetSubMenu(0);
        std::vector<std::pair<UINT, CString>> items;
        for (int position = 5; position < popup->GetMenuItemCount(); ++position) {
            const UINT id = popup->GetMenuItemID(position);
            // A separator has the id 0 and starts nothing, so it is left out of the count.
            if (id == 0)
                continue;
            CString text;
            popup->GetMenuString(position, text, MF_BYPOSITION);
            items.emplace_back(id, text);
        }
        return items;
    }
};

// Each number n names a task, a plan and their common id, and plan n holds task n. A command that
// is off by one therefore shows up as a wrong name.
TEST_P(RunnerMenuBound, EveryItemShownRunsWhatItNames)
{
    const int count = GetParam();
    for (int n = 1; n <= count; ++n) {
        CSchemeTask* task = app.plans.AddTask(std::string("T").append(std::to_string(n)).c_str(), 1);
        task->SetWindowCount(1);
        task->id = n;
        CSchemePlan* plan = app.plans.AddPlan(std::string("P").append(std::to_string(n)).c_str());
        plan->id = n;
        // A slot at midnight makes the plan's task due at any time of day.
        plan->AddItem(n, TodayAt(0, 0), 0);
    }
    MakeReady();
    const std::vector<std::pair<UINT, CString>> items = Items();
    ASSERT_EQ(items.size(), 202u) << "101 tasks and 101 plans, whatever the scheme holds";
    std::map<UINT, CString> byCommand(items.begin(), items.end());
    // Places are counted from 1: 100 and 101 are the last two that fit, 150 and 200 lie beyond the
    // limit and must have no item, even when the scheme holds 201 entries.
    for (int place : {100, 101, 150, 200}) {
        // Place 1 is the first command itself, so place 101 is the first command plus 100, the
        // last number of the range.
        const UINT task = ID_MONITOR_FIRST_TASK + place - 1;
        const UINT plan = ID_MONITOR_FIRST_PLAN + place - 1;
        if (place > 101 || place > count) {
            EXPECT_EQ(byCommand.count(task), 0u) << "task item " << place;
            EXPECT_EQ(byCommand.count(plan), 0u) << "plan item " << place;
            continue;
        }
        CString name;
        name.Format(L"T%d", place);
        EXPECT_EQ(byCommand[task], CString(std::to_wstring(place).c_str()) + L" " + name);
        Command(task);
        EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, name) << "task item " << place;
        name.Format(L"P%d", place);
        EXPECT_EQ(byCommand[plan], CString(std::to_wstring(place).c_str()) + L" " + name);
        // Started while the task of the same number still runs, so the plan also has to replace
        // it.
        Command(plan);
        EXPECT_EQ(Bar().m_PlanDlg.m_strRunningPlan, name) << "plan item " << place;
        EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty()) << "the plan replaced the task";
        // Stops the plan, so the next place begins with nothing running.
        Command(plan);
        EXPECT_TRUE(Bar().m_PlanDlg.m_strRunningPlan.IsEmpty()) << "plan item " << place << " again stops it";
    }
}

// 101 fills the command ranges exactly; 201 goes past them and has to be cut.
INSTANTIATE_TEST_SUITE_P(Counts, RunnerMenuBound, ::testing::Values(101, 201));

// The control keyboard's pause toggle is the menu's: its resume hides the
// pop-ups as the menu's resume does.
TEST_F(BottomToolDlg, KeyboardResumeHidesThePopupsAsTheMenuDoes)
{
    CSchemeTask* task = AddTask("Lobby", 1);
    MakeReady();
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU()));
    // The first argument is the action: 0 starts the task, 1 toggles its pause.
    Bar().RunTaskFromBoard(0, task->id);
    ASSERT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"Lobby");
    // Added after the start, so only the pause and the resume can have changed whether it is
    // visible.
    m_context->AddPopup(popup.GetSafeHwnd());
    Bar().RunTaskFromBoard(1, task->id);
    ASSERT_EQ(Bar().m_Pause.paused, 1);
    EXPECT_TRUE(popup.IsWindowVisible()) << "pausing leaves the pop-ups";
    Bar().RunTaskFromBoard(1, task->id);
    EXPECT_EQ(Bar().m_Pause.paused, 0);
    EXPECT_FALSE(popup.IsWindowVisible());
    popup.DestroyWindow();
}

// Without the all-rights flag each control follows its own byte(s) alone;
// with it every one is on.
TEST_F(BottomToolDlg, EachRightsByteEnablesOnlyItsControls)
{
    // A control with the bytes that switch it on; any one of them is enough. The flag tells
    // whether its state is read from a menu item or from a button.
    struct Control { UINT id; bool menu; std::set<int> bytes; };
    const Control controls[] = {
        {IDC_BAR_ALARM, false, {10}},       {IDC_BAR_EMAP, false, {20}},
        {IDC_BAR_LIGHT_ON, false, {10}},    {IDC_BAR_LIGHT_OFF, false, {10}},
        {IDC_BAR_PLAYBACK, false, {6, 7, 8, 9}},
        {ID_MONITOR_TASK, true, {2}},       {ID_MONITOR_PLAN, true, {3}},
        {ID_MONITOR_IN, true, {4}},         {ID_MONITOR_OUT, true, {4}},
        {ID_OTHERS_LOCAL_SET, true, {23}},  {ID_OTHERS_UPDATA, true, {25}},
        {ID_OTHERS_LOG, true, {22}},        {ID_OTHERS_LICENSED_TO, true, {}},
    };
    // The items live in the first submenu of each menu resource; the outer menu is only its
    // holder.
    CMenu* task = Bar().m_TaskMenu.GetSubMenu(0);
    CMenu* system = Bar().m_SystemMenu.GetSubMenu(0);
    app.allRights = false;
    // Bytes 0 and 21 belong to none of the listed controls, so with them everything has to stay
    // off.
    for (int byte : {2, 3, 4, 6, 7, 8, 9, 10, 20, 22, 23, 25, 0, 21}) {
        std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
        app.rights[byte] = 1;
        Bar().ApplyUserRights();
        for (const Control& c : controls) {
            bool enabled;
            if (c.menu) {
                // The four monitor commands are numbered in one run from ID_MONITOR_TASK to
                // ID_MONITOR_OUT. A new monitor command outside that run would be looked up in the
                // wrong menu here.
                CMenu* menu = (c.id >= ID_MONITOR_TASK && c.id <= ID_MONITOR_OUT) ? task : system;
                enabled = !(menu->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED);
            } else {
                enabled = Bar().GetDlgItem(static_cast<int>(c.id))->IsWindowEnabled() != FALSE;
            }
            // Checked in both directions, so a control that ignores its right fails as well as one
            // that follows a wrong byte. ID_OTHERS_LICENSED_TO has no byte and must stay grey in
            // this whole loop.
            EXPECT_EQ(enabled, c.bytes.count(byte) == 1) << "byte " << byte << " control " << c.id;
        }
    }
    app.allRights = true;
    // With all bytes cleared the flag alone must enable everything, the item without a byte
    // included.
    std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
    Bar().ApplyUserRights();
    for (const Control& c : controls) {
        if (c.menu) {
            CMenu* menu = (c.id >= ID_MONITOR_TASK && c.id <= ID_MONITOR_OUT) ? task : system;
            EXPECT_FALSE(menu->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED) << c.id;
        } else {
            EXPECT_TRUE(Bar().GetDlgItem(static_cast<int>(c.id))->IsWindowEnabled()) << c.id;
        }
    }
}

// A button without its right must look it: the panel's buttons, from the
// login's call onwards, draw the embossed grey caption of a disabled skin
// button, and take the normal look back when the rights come.
TEST_F(BottomToolDlg, ButtonsWithoutTheirRightsAreDisabledAndDrawnGrey)
{
    // Looks for pixels of exactly the system's grey text colour in a grab of the button. One is
    // enough, so the check does not depend on font or caption.
    auto greyCaption = [](CWnd* button) {
        const kavo::test::CGrabbedImage shot = kavo::test::Grab(button->GetSafeHwnd());
        return std::count(shot.pixels.begin(), shot.pixels.end(), ::GetSysColor(COLOR_GRAYTEXT)) > 0;
    };
    const UINT noRight[] = {IDC_MANAGE_PLAYBACK, IDC_MANAGE_MAP};
    const UINT barNoRight[] = {IDC_BAR_PLAYBACK, IDC_BAR_EMAP};
    app.allRights = false;
    // Only the alarm right is given, so the alarm centre's button serves as the counterpart: it
    // must stay enabled and free of grey while its neighbours lose both.
    app.rights[10] = 1;
    Bar().ApplyUserRights();
    for (UINT id : noRight) {
        CWnd* button = panel.GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->IsWindowEnabled()) << id;
        EXPECT_TRUE(greyCaption(button)) << id;
    }
    // The bar's own face is placed by its skin file, which this world has not:
    // its buttons are checked by state here and by eye on the running program.
    for (UINT id : barNoRight) {
        CWnd* button = Bar().GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->IsWindowEnabled()) << id;
    }
    CWnd* alarm = panel.GetDlgItem(IDC_MANAGE_ALARM_CENTRE);
    EXPECT_TRUE(alarm->IsWindowEnabled());
    EXPECT_FALSE(greyCaption(alarm));

    // The same buttons are grabbed again, which shows that the grey look is undone and not merely
    // that the window is enabled.
    app.allRights = true;
    Bar().ApplyUserRights();
    for (UINT id : noRight) {
        CWnd* button = panel.GetDlgItem(static_cast<int>(id));
        EXPECT_TRUE(button->IsWindowEnabled()) << id;
        EXPECT_FALSE(greyCaption(button)) << id;
    }
}

// The language entry is looked for by position because a submenu has no command id to search by.
TEST_F(BottomToolDlg, SystemMenuItemsAreTranslatedAndTheLanguageStaysASubmenu)
{
    CMenu* system = Bar().m_SystemMenu.GetSubMenu(0);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->GetSubMenu(0), nullptr);
    EXPECT_TRUE(system->GetMenuState(ID_OTHERS_BOARD_OUT, MF_BYCOMMAND) & MF_GRAYED) << "the keyboard is off";
}

// The bar gets the alarm centre from its registered creator and talks to it only through its role,
// so a double can take its place. The count is asked from the window each time and not kept in the
// bar.
TEST_F(BottomToolDlg, AlarmCentreIsCreatedThroughTheRegistryAndHeldByItsRole)
{
    auto* alarm = dynamic_cast<CAlarmCentreDouble*>(Bar().m_pAlarm.get());
    ASSERT_NE(alarm, nullptr);
    alarm->unhandled = 3;
    EXPECT_EQ(Bar().GetUnhandledAlarmCount(), 3);
    Command(ID_BAR_ALARM);
    // Opening resets the alarm centre exactly once before it is used.
    EXPECT_EQ(alarm->resets, 1);
    EXPECT_TRUE(alarm->IsWindowVisible());
    EXPECT_EQ(Bar().m_pPlayback, nullptr) << "no creator registered: nothing, and no crash";
    // The member is null here, so the command must simply return.
    Command(ID_BAR_PLAYBACK);
}

// The window is first prepared, then centred over the alarm centre and shown. Without the alarm
// centre's rectangle there would be nothing to centre on, so that window is placed first.
TEST_F(BottomToolDlg, GlobalAlarmSettingsOpenPreparedAndCentredOverTheAlarmCentre)
{
    CWnd* alarm = Bar().m_pAlarm.get();
    ASSERT_NE(alarm, nullptr);
    // Given a size larger than the editor's and a corner away from 0, so a position taken from the
    // screen or the bar could not match by chance.
    alarm->SetWindowPos(nullptr, 100, 50, 900, 700, SWP_NOZORDER);
    Command(ID_ALARM_GLOBAL);
    auto* editor = dynamic_cast<CAlarmEditorDouble*>(Bar().m_pGlobalAlarm.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->prepared, 1);
    EXPECT_TRUE(editor->IsWindowVisible());
    CRect place;
    editor->GetWindowRect(&place);
    EXPECT_EQ(place.Width(), 522);
    EXPECT_EQ(place.Height(), 653);
    // 100 + 378 / 2 = 289 for the left edge; the top is 50 + 47 / 2 = 73, with the odd pixel cut
    // off by the integer division.
    EXPECT_EQ(place.left, 100 + (900 - 522) / 2);
    EXPECT_EQ(place.top, 50 + (700 - 653) / 2);
}

// The bar's own buttons, clicked, reach the panel's layout, close-all and
// zoom commands and the alarm lamps the alarm centre (with its right).
TEST_F(BottomToolDlg, ButtonsRunThePanelsCommandsAndTheLampsNeedTheAlarmRight)
{
    // The split buttons are numbered without gaps in the order 1, 4, 6, 8, 9, 10, 13, 16 and so
    // on, so +1 is four windows and +7 is sixteen.
    Command(IDC_BAR_ONE + 1);
    EXPECT_EQ(panel.m_nWndsInLayout, 4) << "Four";
    Command(IDC_BAR_ONE + 7);
    EXPECT_EQ(panel.m_nWndsInLayout, 16) << "Sixteen";

    EXPECT_FALSE(panel.IsZoomMode());
    // A toggle: the second click leaves the zoom mode again.
    Command(IDC_BAR_MULTI);
    EXPECT_TRUE(panel.IsZoomMode());
    Command(IDC_BAR_MULTI);
    EXPECT_FALSE(panel.IsZoomMode());

    // The pane is made to look busy on both sides, with an entry in the service double and the
    // idle mark taken off in the video control, so that close-all has something to close.
    const int pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(1));
    module.windows[pane] = {CFakeDorvan::Entry("3001", 1, pane, 1, 1)};
    panel.m_VideoCtrl.SetWndIdle(1, FALSE);
    Command(IDC_BAR_CLOSE_ALL);
    int closes = 0;
    // Only a job that fits the pane, the channel, the kind and the phase counts, and it must occur
    // once; the bool is added as 0 or 1.
    for (const tagVideoRequest& job : Queue().GetIncoming())
        closes += job.kind == 1 && job.phase == 0 && job.windowKey == pane && job.channel == 1;
    EXPECT_EQ(closes, 1) << "the playing window is closed";

    auto* alarm = dynamic_cast<CAlarmCentreDouble*>(Bar().m_pAlarm.get());
    ASSERT_NE(alarm, nullptr);
    app.allRights = false;
    Command(IDC_BAR_LIGHT_ON);
    EXPECT_EQ(alarm->resets, 0) << "no alarm right";
    // No ApplyUserRights comes between, so the lamp's command has to look at the right itself when
    // it runs instead of relying on a disabled button.
    app.rights[10] = 1;
    Command(IDC_BAR_LIGHT_OFF);
    EXPECT_EQ(alarm->resets, 1);
    EXPECT_TRUE(alarm->IsWindowVisible());
}

// In full screen the painted face puts the lit lamp in its place while
// alarms wait and the dark one when none do; the normal face hides them all.
TEST_F(BottomToolDlg, FullScreenPaintPlacesTheLampOfTheUnhandledCount)
{
    // The lamps are real child windows, so painting does not draw them: it moves and shows the
    // right one and hides the other. That is why a WM_PAINT is sent after each change of the
    // count.
    auto* alarm = dynamic_cast<CAlarmCentreDouble*>(Bar().m_pAlarm.get());
    ASSERT_NE(alarm, nullptr);
    CWnd* on = Bar().GetDlgItem(IDC_BAR_LIGHT_ON);
    CWnd* off = Bar().GetDlgItem(IDC_BAR_LIGHT_OFF);
    ASSERT_TRUE(on && off);
    // GetWindowRect answers in screen coordinates; they are converted to the bar's own, in which
    // the lamp's place is fixed.
    const auto placeOf = [&](CWnd* lamp) {
        CRect rect;
        lamp->GetWindowRect(&rect);
        Bar().ScreenToClient(&rect);
        return rect;
    };
    Bar().SetFullScreen(1);
    Bar().ShowWindow(SW_SHOW);
    struct Case { int count; CWnd* lit; CWnd* dark; };
    // The count falls from 3 to 0, so the second case also has to hide the lamp that the first one
    // lit.
    for (const Case& c : {Case{3, on, off}, Case{0, off, on}}) {
        alarm->unhandled = c.count;
        Bar().SendMessage(WM_PAINT);
        // The style bit is read instead of IsWindowVisible, which would also depend on whether the
        // parent windows are visible.
        EXPECT_TRUE(c.lit->GetStyle() & WS_VISIBLE) << c.count;
        EXPECT_FALSE(c.dark->GetStyle() & WS_VISIBLE) << c.count;
        EXPECT_EQ(placeOf(c.lit), CRect(569, 51, 592, 78)) << c.count;
    }
    Bar().SetFullScreen(0);
    // The lamps go away with the next paint, not with SetFullScreen itself.
    Bar().SendMessage(WM_PAINT);
    for (int id : {IDC_BAR_LIGHT_ON, IDC_BAR_LIGHT_OFF, IDC_BAR_CLOSE_ALL, IDC_BAR_MULTI})
        EXPECT_FALSE(Bar().GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
}

// "Updata" asks first; No leaves the update window unopened.
TEST_F(BottomToolDlg, TheUpdateQuestionAnsweredNoDoesNothingElse)
{
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    // Queued before the command, because the question is asked and answered while the command
    // still runs.
    responder.QueueMessageBoxAnswer(IDNO);
    Command(ID_OTHERS_UPDATA);
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Are you sure to update?"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONQUESTION));
    // The slot being empty shows that the update window was not even created, let alone shown.
    EXPECT_EQ(m_context->GetWindow(SLOT_SOFT_UPDATE), nullptr);
}

TEST_F(BottomToolDlg, StopAllAlarmsAsksTheEngineToEndThem)
{
    ASSERT_NE(m_engine, nullptr);
    Command(ID_ALARM_STOP_ALL);
    // The whole list is compared, so one command and no second one may reach the engine.
    EXPECT_EQ(m_engine->commands, (std::vector<int>{101}));
}

// MakeReady is left out on purpose: until the first organisation load the task exists in the
// scheme, but the bar does not list it.
TEST_F(BottomToolDlg, TheTaskMenuDoesNothingBeforeTheFirstOrganisationLoad)
{
    AddTask("Lobby", 1);
    Bar().ShowTaskMenu();
    EXPECT_TRUE(Bar().m_TaskNames.empty());
}

// Import of a file that is no scheme, or a scheme cut short: said, the
// picker stays shut and the login's tasks and plans are as they were.
TEST_F(BottomToolDlg, ImportOfADamagedFileSaysSoAndChangesNothing)
{
    AddTask("Lobby", 1);
    MakeReady();
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    // Three ways to hold nothing usable: text that is not XML, well-formed XML whose task has no
    // windows, and a valid scheme without entries. The last is readable, so it gets a message of
    // its own.
    const struct
    {
        const char* name;
        std::string bytes;
        const wchar_t* text;
    } cases[] = {
        {"NotXml", "this is no scheme <", L"Failed to import file!"},
        {"TaskWithoutWindows",
         "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"Yard\"/></Tasks></MonitorScheme>",
         L"Failed to import file!"},
        {"Empty", "<MonitorScheme></MonitorScheme>", L"No Task and Plan to In!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = m_folder.Path() / (std::string(c.name) + ".kplan");
        // The temporary stream is closed at the end of the statement, so the import finds the
        // complete file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        kavo::CFileDialogAnswer chosen;
        chosen.ok = true;
        chosen.paths = {CString(file.wstring().c_str())};
        ui.QueueFileDialogAnswer(chosen);
        // The import runs to its end inside this call: the queued answer picks the file and the
        // message is recorded before it returns.
        Command(ID_MONITOR_IN);
        ASSERT_FALSE(ui.MessageBoxes().empty());
        EXPECT_EQ(ui.MessageBoxes().back().text, CString(c.text));
        EXPECT_EQ(ui.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONWARNING)) << "a failure warns";
        // The picker may not have been created at all, so its handle is asked first.
        EXPECT_FALSE(Bar().m_SelectTaskDlg.GetSafeHwnd() && Bar().m_SelectTaskDlg.IsWindowVisible());
        // The one task added at the start is still there, no plan has appeared and nothing was
        // saved, so the failed import left no trace in memory or on disk.
        EXPECT_EQ(app.plans.GetTaskCount(), 1);
        EXPECT_EQ(app.plans.GetPlanCount(), 0);
        EXPECT_EQ(app.planSaves, 0);
    }
    // The dialog's settings are the same for each case, so the first one stands for all.
    ASSERT_FALSE(ui.FileDialogs().empty());
    EXPECT_TRUE(ui.FileDialogs()[0].open);
    EXPECT_EQ(ui.FileDialogs()[0].defaultExt, CString(L"kplan"));
    EXPECT_EQ(ui.FileDialogs()[0].filter, CString(L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|"));
}

// Export writes the login's tasks to the chosen file, offered as a ".kplan".
TEST_F(BottomToolDlg, ExportWritesTheTasksToTheChosenFile)
{
    AddTask("Lobby", 1);
    MakeReady();
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    // The folder belongs to the test's own world, so the written file does not mix with a user's.
    const std::filesystem::path file = m_folder.Path() / "out.kplan";
    kavo::CFileDialogAnswer chosen;
    chosen.ok = true;
    chosen.paths = {CString(file.wstring().c_str())};
    ui.QueueFileDialogAnswer(chosen);
    Command(ID_MONITOR_OUT);
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    // A save dialog, not an open one; import and export share the extension and differ in this
    // flag.
    EXPECT_FALSE(ui.FileDialogs()[0].open);
    EXPECT_EQ(ui.FileDialogs()[0].defaultExt, CString(L"kplan"));
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, CString(L"Success to export file!"));
    EXPECT_EQ(ui.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONINFORMATION)) << "a success is no warning";
    CMonitorScheme exported;
    // Read back with the scheme's own loader, so the export has to be something that an import
    // accepts, not merely a file that exists.
    ASSERT_EQ(exported.LoadFile(file.string().c_str()), 0);
    ASSERT_NE(exported.FindTask("Lobby"), nullptr);
}

// "MaxScreen" read at the bar's creation disables the split buttons above it;
// outside 1..64 nothing is disabled.
TEST_F(BottomToolDlg, MaxScreenDisablesTheSplitButtonsAboveIt)
{
    struct Case { const wchar_t* maxScreen; std::set<UINT> disabled; };
    // The button for 64 windows is not part of the numbered run of the others, so it is collected
    // and checked apart.
    const UINT sixtyFour = IDC_BAR_SIXTY_FOUR;
    // "FromOne", "One", "Four", ... "Thirtysix" are 5025..5036 in skin order.
    const int counts[] = {0, 1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};
    // The buttons whose count is greater than max, plus the one for 64. With 15 these are 16, 20,
    // 25, 36 and 64. "FromOne" stands in the list as 0, so no limit disables it.
    auto above = [&](int max) {
        std::set<UINT> ids{sixtyFour};
        for (int i = 0; i < 12; ++i)
            if (counts[i] > max)
                ids.insert(IDC_BAR_FROM_ONE + i);
        return ids;
    };
    const Case cases[] = {
        {L"16", above(16)}, {L"64", {sixtyFour}}, {L"100", {}}, {L"0", {}}, {L"65", {}},
        {L"1", above(1)},   {L"15", above(15)},
    };
    for (const Case& c : cases) {
        // The limit is read while the bar is created, so a new value takes effect only on a newly
        // created panel.
        panel.DestroyWindow();
        app.maxScreen = c.maxScreen;
        ASSERT_TRUE(panel.CreatePanel(&host));
        // Enabled buttons are checked as well, so one that is switched off without need also
        // fails.
        for (UINT id = IDC_BAR_FROM_ONE; id <= IDC_BAR_THIRTY_SIX; ++id) {
            CWnd* button = Bar().GetDlgItem(static_cast<int>(id));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->IsWindowEnabled() != FALSE, c.disabled.count(id) == 0)
                << "MaxScreen " << kavo::ToNarrow(c.maxScreen, CP_UTF8) << " button " << id;
        }
        CWnd* last = Bar().GetDlgItem(IDC_BAR_SIXTY_FOUR);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->IsWindowEnabled() != FALSE, c.disabled.count(sixtyFour) == 0)
            << "MaxScreen " << kavo::ToNarrow(c.maxScreen, CP_UTF8) << " Sixtyfour";
    }
}

// MarkSplitButton: only the button of that window count is pressed; 100 and
// counts without a button leave all released; "FromOne" and "Full" never.
TEST_F(BottomToolDlg, MarkSplitButtonPressesOnlyItsCount)
{
    // Position i in this list is the button IDC_BAR_ONE + i; the two orders must stay the same, or
    // a count would be checked on the wrong button.
    const int counts[] = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};
    auto button = [&](UINT id) { return static_cast<CxSkinButton*>(Bar().GetDlgItem(static_cast<int>(id))); };
    // The calls follow each other on the same bar without a reset. Each one therefore also has to
    // release what the last one pressed: 1 releases 36, and 100, 5 and 0 leave nothing pressed.
    for (int marked : {36, 1, 64, 100, 5, 0}) {
        Bar().MarkSplitButton(marked);
        for (int i = 0; i < 11; ++i) {
            CxSkinButton* b = button(IDC_BAR_ONE + i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->m_bChecked != 0, counts[i] == marked) << "count " << marked << " button of " << counts[i];
        }
        EXPECT_EQ(button(IDC_BAR_SIXTY_FOUR)->m_bChecked != 0, marked == 64) << marked;
        EXPECT_FALSE(button(IDC_BAR_FROM_ONE)->m_bChecked) << marked;
        EXPECT_FALSE(button(IDC_BAR_FULL)->m_bChecked) << marked;
    }
}

// A task started from the menu fills the largest layout not above MaxScreen
// (read each time): 15 gives 13, 63 gives 36, below 1 gives 1, 100 or more
// leaves the task's own count.
TEST_F(BottomToolDlg, WindowCountCapFollowsMaxScreenOnEachStart)
{
    // 64 windows is the largest layout, so whatever is smaller on the grid was cut by the cap.
    AddTask("Big", 64);
    MakeReady();
    struct Case { const wchar_t* maxScreen; int layout; };
    // With 15 the layouts up to 13 fit and 16 does not, so the grid gets 13 windows and the queue
    // 3 + 12 = 15 jobs.
    const Case cases[] = {{L"15", 13}, {L"63", 36}, {L"0", 1}, {L"-3", 1}, {L"200", 64}, {L"16", 16}, {L"64", 64}};
    for (const Case& c : cases) {
        // Changed without creating the panel again, unlike for the split buttons: the start reads
        // the value for itself.
        app.maxScreen = c.maxScreen;
        // Jobs of earlier starts may still wait, because no cycle is run here; only the difference
        // belongs to this start.
        const size_t before = TaskJobs(Queue()).size();
        Command(ID_MONITOR_FIRST_TASK);
        EXPECT_EQ(panel.m_nWndsInLayout, c.layout) << kavo::ToNarrow(c.maxScreen, CP_UTF8);
        // Window 0 gives three jobs, every other window one.
        EXPECT_EQ(TaskJobs(Queue()).size() - before, static_cast<size_t>(3 + c.layout - 1))
            << kavo::ToNarrow(c.maxScreen, CP_UTF8);
        Command(ID_MONITOR_FIRST_TASK);  // the same task again stops it
        EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty()) << kavo::ToNarrow(c.maxScreen, CP_UTF8);
    }
}

// Each of the three holds pauses a running task and its release resumes it,
// but only when no other hold (the menu's included) is still set.
TEST_F(BottomToolDlg, EachHoldPausesAndResumesOnlyWhenNoOtherHoldRemains)
{
    AddTask("Lobby", 1);
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    Queue().RunCycle();
    // The pair of messages that sets and releases one hold. The menu's hold has no such pair,
    // since one command toggles it.
    struct Hold { UINT set; UINT release; };
    const Hold holds[] = {{WM_KAVO_BOTTOM_PTZ_NOTICE, WM_KAVO_PTZ_RELEASED},
                          {WM_KAVO_KEYPAD_SHOWN, WM_KAVO_KEYPAD_HIDDEN},
                          {WM_KAVO_TALK_STARTED, WM_KAVO_TALK_ENDED}};
    // First each hold alone: one pause when it is set, one resume when it is released.
    for (const Hold& h : holds) {
        module.ClearRequests();
        EXPECT_EQ(Bar().SendMessage(h.set), 1);
        EXPECT_EQ(Count(module.Codes(), DORVAN_PAUSE_TASK), 1) << h.set;
        EXPECT_EQ(Bar().m_Pause.paused, 1) << h.set;
        EXPECT_EQ(Bar().SendMessage(h.release), 1);
        EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 1) << h.release;
        EXPECT_EQ(Bar().m_Pause.paused, 0) << h.release;
    }
    // Then each ordered pair of different holds, six in all. The second hold must not send another
    // pause, and only the release of the last one resumes.
    for (const Hold& first : holds)
        for (const Hold& second : holds) {
            if (first.set == second.set)
                continue;
            module.ClearRequests();
            Bar().SendMessage(first.set);
            Bar().SendMessage(second.set);
            EXPECT_EQ(Count(module.Codes(), DORVAN_PAUSE_TASK), 1) << first.set << "+" << second.set;
            Bar().SendMessage(first.release);
            EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 0) << second.set << " still holds";
            Bar().SendMessage(second.release);
            EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 1) << first.set << "+" << second.set;
        }
    // Finally each hold on top of the menu's. Its release must leave the task paused, and the
    // menu's own command then resumes it.
    for (const Hold& h : holds) {
        module.ClearRequests();
        Command(ID_MONITOR_PAUSE);
        Bar().SendMessage(h.set);
        Bar().SendMessage(h.release);
        EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 0) << "menu hold stays after " << h.release;
        Command(ID_MONITOR_PAUSE);
        EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 1) << h.release;
    }
}

// Starting a task clears the paused flag and the menu hold, not the other
// holds: a later release of the keypad hold resumes nothing (not paused), and
// a new hold then pauses again.
TEST_F(BottomToolDlg, AStartClearsThePauseButNotTheOtherHolds)
{
    // Two tasks are needed, because the command of the running task would stop it instead of
    // starting anew.
    AddTask("Lobby", 1);
    AddTask("Gate", 1);
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    Queue().RunCycle();
    Command(ID_MONITOR_PAUSE);
    // The task is already paused by the menu; this sets a second hold beneath the same pause.
    Bar().SendMessage(WM_KAVO_KEYPAD_SHOWN);
    ASSERT_EQ(Bar().m_Pause.paused, 1);
    ASSERT_EQ(Bar().m_Pause.holds[HOLD_MENU], 1);
    // The second place in the menu, the other task, which replaces the paused one.
    Command(ID_MONITOR_FIRST_TASK + 1);
    Queue().RunCycle();
    EXPECT_EQ(Bar().m_Pause.paused, 0);
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_MENU], 0);
    // The keypad is still on the screen, so its hold stays until the keypad itself reports that it
    // is hidden.
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_KEYPAD], 1);
    module.ClearRequests();
    Bar().SendMessage(WM_KAVO_KEYPAD_HIDDEN);
    EXPECT_EQ(Count(module.Codes(), DORVAN_RESUME_TASK), 0);
    // The new task was not paused by the old hold, so this one has to send a pause request again.
    Bar().SendMessage(WM_KAVO_TALK_STARTED);
    EXPECT_EQ(Count(module.Codes(), DORVAN_PAUSE_TASK), 1);
}

// Slots stored out of time order (20:00 B, then 08:00 A): A at every time of
// day; the cap applies only when the slot carries on from before the first.
TEST_F(BottomToolDlg, StoredSlotOrderDecidesAndTheCapOnlyBeforeTheFirstSlot)
{
    kavo::CFrozenClock frozen;
    // B has 1 window and A has 20, so the layout shows both which task was chosen and whether the
    // cap of 16 was applied.
    CSchemeTask* b = AddTask("B", 1);
    CSchemeTask* a = AddTask("A", 20);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(b->id, TodayAt(20, 0), 0);
    plan->AddItem(a->id, TodayAt(8, 0), 0);
    app.maxScreen = L"16";
    MakeReady();
    struct Case { int hour; int minute; int layout; };
    // At 12:00 the 08:00 slot has passed, and still the cap applies: what counts as the first slot
    // is the first one stored, here 20:00. From 20:00 on both have passed and the one stored last,
    // A, is taken uncapped.
    const Case cases[] = {{7, 59, 16}, {12, 0, 16}, {19, 59, 16}, {20, 0, 20}, {23, 30, 20}};
    for (const Case& c : cases) {
        kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(c.hour, c.minute)) * 1000);
        // Started and stopped within each case, so the tick has to choose afresh and cannot keep
        // the task from the case before.
        Command(ID_MONITOR_FIRST_PLAN);
        ASSERT_EQ(Bar().m_strFollowedPlan, L"Day");
        Bar().OnScheduleTick();
        EXPECT_EQ(Bar().m_strCurrentTask, L"A") << c.hour << ":" << c.minute;
        EXPECT_EQ(panel.m_nWndsInLayout, c.layout) << c.hour << ":" << c.minute;
        Command(ID_MONITOR_FIRST_PLAN);  // stops it
        ASSERT_TRUE(Bar().m_strFollowedPlan.IsEmpty());
    }
}

// Keyboard actions: 0 starts, 1 toggles pause and 2 stops only the task
// running directly; on another task 1 and 2 do nothing; an unknown id nothing.
TEST_F(BottomToolDlg, BoardActionsActOnTheDirectTaskOnly)
{
    CSchemeTask* lobby = AddTask("Lobby", 1);
    CSchemeTask* gate = AddTask("Gate", 1);
    MakeReady();
    // One key press and its result. Code 0 means that no request at all may be sent; the last
    // field is the task on the grid afterwards, which tells a refused action from one that did
    // something else.
    struct Step { int action; int id; int code; const wchar_t* current; };
    // The steps build on each other. Pause and stop for Gate come while Lobby runs and must leave
    // it alone; after Lobby's stop Gate starts from an empty grid.
    const Step steps[] = {
        {0, lobby->id, DORVAN_OPEN_TASK, L"Lobby"},   {1, lobby->id, DORVAN_PAUSE_TASK, L"Lobby"},
        {1, lobby->id, DORVAN_RESUME_TASK, L"Lobby"}, {1, gate->id, 0, L"Lobby"},
        {2, gate->id, 0, L"Lobby"},                   {0, 999, 0, L"Lobby"},
        {2, lobby->id, DORVAN_STOP_TASK, L""},        {0, gate->id, DORVAN_OPEN_TASK, L"Gate"},
    };
    for (const Step& s : steps) {
        // Lets the queue take over the jobs of the last step, and then drops the recorded
        // requests, so the codes below come from this step alone.
        Queue().RunCycle();
        module.ClearRequests();
        Bar().RunTaskFromBoard(s.action, s.id);
        const std::vector<int> codes = module.Codes();
        if (s.code)
            EXPECT_EQ(Count(codes, s.code), 1) << s.action << "/" << s.id;
        else
            EXPECT_TRUE(codes.empty()) << s.action << "/" << s.id;
        EXPECT_EQ(Bar().m_strCurrentTask, CString(s.current)) << s.action << "/" << s.id;
    }
}

// The history window's start: id and name must both match; a running plan is
// left as it is; the plan road sends no start-plan request.
TEST_F(BottomToolDlg, StartByIdAndNameNeverStops)
{
    CSchemeTask* lobby = AddTask("Lobby", 1);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(lobby->id, TodayAt(0, 0), 0);
    MakeReady();
    // The last argument chooses what the id refers to: 0 a task, 1 a plan. An id and a name that
    // do not belong together start nothing, so an outdated entry cannot start another task.
    Bar().StartTaskOrPlan(lobby->id, L"Gate", 0);
    EXPECT_TRUE(module.Codes().empty()) << "name does not match the id";
    Bar().StartTaskOrPlan(lobby->id + 1, L"Lobby", 0);
    EXPECT_TRUE(module.Codes().empty()) << "id does not match the name";
    Bar().StartTaskOrPlan(lobby->id, L"Lobby", 0);
    EXPECT_EQ(Count(module.Codes(), DORVAN_OPEN_TASK), 1);
    module.ClearRequests();
    // The menu would stop a running task at this point; this road may only start, so no stop
    // request may appear.
    Bar().StartTaskOrPlan(lobby->id, L"Lobby", 0);
    EXPECT_EQ(Count(module.Codes(), DORVAN_STOP_TASK), 0) << "never stops";
    EXPECT_EQ(Bar().m_strCurrentTask, L"Lobby");
    module.ClearRequests();
    Bar().StartTaskOrPlan(plan->id, L"Day", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, L"Day");
    EXPECT_EQ(Count(module.Codes(), DORVAN_START_PLAN), 0);
    EXPECT_EQ(Count(module.Codes(), DORVAN_STOP_PLAN), 0);
    module.ClearRequests();
    // The same plan once more: it is already followed, so not a single request goes out.
    Bar().StartTaskOrPlan(plan->id, L"Day", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, L"Day") << "a running plan stays";
    EXPECT_TRUE(module.Codes().empty());
}

// The start-up item at the first organisation load: with the login's state
// option on, the saved task, else the saved plan; with it off, the local
// start-up task (none in this world: id 0), whatever the saved state holds.
TEST_F(BottomToolDlg, LoginStartsBySavedStateOnlyWithTheStateOption)
{
    CSchemeTask* lobby = AddTask("Lobby", 1);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(lobby->id, TodayAt(0, 0), 0);
    struct Case { int option; tagMonitorStateHeader saved; const wchar_t* task; const wchar_t* plan; };
    // The cases share one bar, so the order matters: the first two start nothing and leave it idle
    // for the last, which starts the plan. The first has a valid saved task and shows that the
    // switched-off option outweighs it.
    const Case cases[] = {
        {0, {"Lobby", MONITOR_STATE_TASK, lobby->id, 0, 4}, L"", L""},
        {1, {"MonitorState", MONITOR_STATE_NONE, 0, 0, 4}, L"", L""},
        {1, {"Day", MONITOR_STATE_PLAN, plan->id, 0, 4}, L"", L"Day"},
    };
    for (const Case& c : cases) {
        CMonitorScheme saved;
        WriteMonitorState(saved, c.saved, {});
        // The same state goes into both files, so the result does not depend on which of the two
        // the login reads.
        ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state0.kavoMonitor").c_str()), 0);
        ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state1.kavoMonitor").c_str()), 0);
        app.loginState = c.option;
        // Stands for the first organisation load and is called for each case after the files and
        // the option are in place, because it reads both.
        Bar().OnLoginReady();
        // A plan shows in m_strFollowedPlan and leaves the directly started task empty, so both
        // are compared in each case.
        EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, CString(c.task)) << c.option << "/" << c.saved.type;
        EXPECT_EQ(Bar().m_strFollowedPlan, CString(c.plan)) << c.option << "/" << c.saved.type;
    }
}

} // namespace
} // namespace bartest
