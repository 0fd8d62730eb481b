// Each input of the bottom bar, the PTZ panel and the remote keypad changed
// alone through the real windows: its values other than the common one.

#include "liveview/tests/BottomToolTestWorld.h"
#include "liveview/tests/PtzPanelFixture.h"

#include "core/events/EventRouting.h"
#include "liveview/MonitorState.h"
#include "liveview/RemoteDlg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "liveview/WindowToolBarDlg.h"
#include "platform/testing/Pump.h"
#include "liveview/RemoteKeys.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Menu.h"
#include "platform/win/Monitor.h"
#include "platform/win/UiHook.h"
#include "core/events/RoutingMessages.h"
#include "res/resource.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

namespace bartest {
namespace {

using BottomBarInputs = BottomToolFixture;

std::vector<tagVideoRequest> TaskJobsOf(CVideoRequestQueue& queue)
{
    std::vector<tagVideoRequest> jobs;
    for (const tagVideoRequest& job : queue.GetIncoming())
        if (job.kind == 4)
            jobs.push_back(job);
    return jobs;
}

// "MaxScreen" read at the bar's creation disables the split buttons above it;
// outside 1..64 nothing is disabled.
TEST_F(BottomBarInputs, MaxScreenDisablesTheSplitButtonsAboveIt)
{
    struct Case { const wchar_t* maxScreen; std::set<UINT> disabled; };
    const UINT sixtyFour = IDC_BAR_SIXTY_FOUR;
    // "FromOne", "One", "Four", ... "Thirtysix" are 5025..5036 in skin order.
    const int counts[] = {0, 1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};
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
        panel.DestroyWindow();
        app.maxScreen = c.maxScreen;
        ASSERT_TRUE(panel.CreatePanel(&host));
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
TEST_F(BottomBarInputs, MarkSplitButtonPressesOnlyItsCount)
{
    const int counts[] = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};
    auto button = [&](UINT id) { return static_cast<CxSkinButton*>(Bar().GetDlgItem(static_cast<int>(id))); };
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

// Without the all-rights flag each control follows its own byte(s) alone.
TEST_F(BottomBarInputs, EachRightsByteEnablesOnlyItsControls)
{
    struct Control { UINT id; bool menu; std::set<int> bytes; };
    const Control controls[] = {
        {IDC_BAR_ALARM, false, {10}},       {IDC_BAR_EMAP, false, {20}},
        {IDC_BAR_PLAYBACK, false, {6, 7, 8, 9}},
        {ID_MONITOR_TASK, true, {2}},       {ID_MONITOR_PLAN, true, {3}},
        {ID_MONITOR_IN, true, {4}},         {ID_MONITOR_OUT, true, {4}},
        {ID_OTHERS_LOCAL_SET, true, {23}},  {ID_OTHERS_UPDATA, true, {25}},
        {ID_OTHERS_LOG, true, {22}},        {ID_OTHERS_LICENSED_TO, true, {}},
    };
    CMenu* task = Bar().m_TaskMenu.GetSubMenu(0);
    CMenu* system = Bar().m_SystemMenu.GetSubMenu(0);
    app.allRights = false;
    for (int byte : {2, 3, 4, 6, 7, 8, 9, 10, 20, 22, 23, 25, 0, 21}) {
        std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
        app.rights[byte] = 1;
        Bar().ApplyUserRights();
        for (const Control& c : controls) {
            bool enabled;
            if (c.menu) {
                CMenu* menu = (c.id >= ID_MONITOR_TASK && c.id <= ID_MONITOR_OUT) ? task : system;
                enabled = !(menu->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED);
            } else {
                enabled = Bar().GetDlgItem(static_cast<int>(c.id))->IsWindowEnabled() != FALSE;
            }
            EXPECT_EQ(enabled, c.bytes.count(byte) == 1) << "byte " << byte << " control " << c.id;
        }
    }
    app.allRights = true;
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

// A task started from the menu fills the largest layout not above MaxScreen
// (read each time): 15 gives 13, 63 gives 36, below 1 gives 1, 100 or more
// leaves the task's own count.
TEST_F(BottomBarInputs, WindowCountCapFollowsMaxScreenOnEachStart)
{
    AddTask("Big", 64);
    MakeReady();
    struct Case { const wchar_t* maxScreen; int layout; };
    const Case cases[] = {{L"15", 13}, {L"63", 36}, {L"0", 1}, {L"-3", 1}, {L"200", 64}, {L"16", 16}, {L"64", 64}};
    for (const Case& c : cases) {
        app.maxScreen = c.maxScreen;
        const size_t before = TaskJobsOf(Queue()).size();
        Command(ID_MONITOR_FIRST_TASK);
        EXPECT_EQ(panel.m_nWndsInLayout, c.layout) << kavo::ToNarrow(c.maxScreen, CP_UTF8);
        // Window 0 gives three jobs, every other window one.
        EXPECT_EQ(TaskJobsOf(Queue()).size() - before, static_cast<size_t>(3 + c.layout - 1))
            << kavo::ToNarrow(c.maxScreen, CP_UTF8);
        Command(ID_MONITOR_FIRST_TASK);  // the same task again stops it
        EXPECT_TRUE(Bar().m_strCurrentTask.IsEmpty()) << kavo::ToNarrow(c.maxScreen, CP_UTF8);
    }
}

int CountOf(const std::vector<int>& codes, int code)
{
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// Each of the three holds pauses a running task and its release resumes it,
// but only when no other hold (the menu's included) is still set.
TEST_F(BottomBarInputs, EachHoldPausesAndResumesOnlyWhenNoOtherHoldRemains)
{
    AddTask("Lobby", 1);
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    Queue().RunCycle();
    struct Hold { UINT set; UINT release; };
    const Hold holds[] = {{WM_KAVO_BOTTOM_PTZ_NOTICE, WM_KAVO_PTZ_RELEASED},
                          {WM_KAVO_KEYPAD_SHOWN, WM_KAVO_KEYPAD_HIDDEN},
                          {WM_KAVO_TALK_STARTED, WM_KAVO_TALK_ENDED}};
    for (const Hold& h : holds) {
        module.ClearRequests();
        EXPECT_EQ(Bar().SendMessage(h.set), 1);
        EXPECT_EQ(CountOf(module.Codes(), DORVAN_PAUSE_TASK), 1) << h.set;
        EXPECT_EQ(Bar().m_Pause.paused, 1) << h.set;
        EXPECT_EQ(Bar().SendMessage(h.release), 1);
        EXPECT_EQ(CountOf(module.Codes(), DORVAN_RESUME_TASK), 1) << h.release;
        EXPECT_EQ(Bar().m_Pause.paused, 0) << h.release;
    }
    for (const Hold& first : holds)
        for (const Hold& second : holds) {
            if (first.set == second.set)
                continue;
            module.ClearRequests();
            Bar().SendMessage(first.set);
            Bar().SendMessage(second.set);
            EXPECT_EQ(CountOf(module.Codes(), DORVAN_PAUSE_TASK), 1) << first.set << "+" << second.set;
            Bar().SendMessage(first.release);
            EXPECT_EQ(CountOf(module.Codes(), DORVAN_RESUME_TASK), 0) << second.set << " still holds";
            Bar().SendMessage(second.release);
            EXPECT_EQ(CountOf(module.Codes(), DORVAN_RESUME_TASK), 1) << first.set << "+" << second.set;
        }
    for (const Hold& h : holds) {
        module.ClearRequests();
        Command(ID_MONITOR_PAUSE);
        Bar().SendMessage(h.set);
        Bar().SendMessage(h.release);
        EXPECT_EQ(CountOf(module.Codes(), DORVAN_RESUME_TASK), 0) << "menu hold stays after " << h.release;
        Command(ID_MONITOR_PAUSE);
        EXPECT_EQ(CountOf(module.Codes(), DORVAN_RESUME_TASK), 1) << h.release;
    }
}


// Starting a task clears the paused flag and the menu hold, not the other
// holds: a later release of the keypad hold resumes nothing (not paused), and
// a new hold then pauses again.
TEST_F(BottomBarInputs, AStartClearsThePauseButNotTheOtherHolds)
{
    AddTask("Lobby", 1);
    AddTask("Gate", 1);
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    Queue().RunCycle();
    Command(ID_MONITOR_PAUSE);
    Bar().SendMessage(WM_KAVO_KEYPAD_SHOWN);
    ASSERT_EQ(Bar().m_Pause.paused, 1);
    ASSERT_EQ(Bar().m_Pause.holds[HOLD_MENU], 1);
    Command(ID_MONITOR_FIRST_TASK + 1);
    Queue().RunCycle();
    EXPECT_EQ(Bar().m_Pause.paused, 0);
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_MENU], 0);
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_KEYPAD], 1);
    module.ClearRequests();
    Bar().SendMessage(WM_KAVO_KEYPAD_HIDDEN);
    EXPECT_EQ(CountOf(module.Codes(), DORVAN_RESUME_TASK), 0);
    Bar().SendMessage(WM_KAVO_TALK_STARTED);
    EXPECT_EQ(CountOf(module.Codes(), DORVAN_PAUSE_TASK), 1);
}

// Slots stored out of time order (20:00 B, then 08:00 A): A at every time of
// day; the cap applies only when the slot carries on from before the first.
TEST_F(BottomBarInputs, StoredSlotOrderDecidesAndTheCapOnlyBeforeTheFirstSlot)
{
    kavo::CFrozenClock frozen;
    CSchemeTask* b = AddTask("B", 1);
    CSchemeTask* a = AddTask("A", 20);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(b->id, TodayAt(20, 0), 0);
    plan->AddItem(a->id, TodayAt(8, 0), 0);
    app.maxScreen = L"16";
    MakeReady();
    struct Case { int hour; int minute; int layout; };
    const Case cases[] = {{7, 59, 16}, {12, 0, 16}, {19, 59, 16}, {20, 0, 20}, {23, 30, 20}};
    for (const Case& c : cases) {
        kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(c.hour, c.minute)) * 1000);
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
TEST_F(BottomBarInputs, BoardActionsActOnTheDirectTaskOnly)
{
    CSchemeTask* lobby = AddTask("Lobby", 1);
    CSchemeTask* gate = AddTask("Gate", 1);
    MakeReady();
    struct Step { int action; int id; int code; const wchar_t* current; };
    const Step steps[] = {
        {0, lobby->id, DORVAN_OPEN_TASK, L"Lobby"},   {1, lobby->id, DORVAN_PAUSE_TASK, L"Lobby"},
        {1, lobby->id, DORVAN_RESUME_TASK, L"Lobby"}, {1, gate->id, 0, L"Lobby"},
        {2, gate->id, 0, L"Lobby"},                   {0, 999, 0, L"Lobby"},
        {2, lobby->id, DORVAN_STOP_TASK, L""},        {0, gate->id, DORVAN_OPEN_TASK, L"Gate"},
    };
    for (const Step& s : steps) {
        Queue().RunCycle();
        module.ClearRequests();
        Bar().RunTaskFromBoard(s.action, s.id);
        const std::vector<int> codes = module.Codes();
        if (s.code)
            EXPECT_EQ(CountOf(codes, s.code), 1) << s.action << "/" << s.id;
        else
            EXPECT_TRUE(codes.empty()) << s.action << "/" << s.id;
        EXPECT_EQ(Bar().m_strCurrentTask, CString(s.current)) << s.action << "/" << s.id;
    }
}

// The history window's start: id and name must both match; a running plan is
// left as it is; the plan road sends no start-plan request.
TEST_F(BottomBarInputs, StartByIdAndNameNeverStops)
{
    CSchemeTask* lobby = AddTask("Lobby", 1);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(lobby->id, TodayAt(0, 0), 0);
    MakeReady();
    Bar().StartTaskOrPlan(lobby->id, L"Gate", 0);
    EXPECT_TRUE(module.Codes().empty()) << "name does not match the id";
    Bar().StartTaskOrPlan(lobby->id + 1, L"Lobby", 0);
    EXPECT_TRUE(module.Codes().empty()) << "id does not match the name";
    Bar().StartTaskOrPlan(lobby->id, L"Lobby", 0);
    EXPECT_EQ(CountOf(module.Codes(), DORVAN_OPEN_TASK), 1);
    module.ClearRequests();
    Bar().StartTaskOrPlan(lobby->id, L"Lobby", 0);
    EXPECT_EQ(CountOf(module.Codes(), DORVAN_STOP_TASK), 0) << "never stops";
    EXPECT_EQ(Bar().m_strCurrentTask, L"Lobby");
    module.ClearRequests();
    Bar().StartTaskOrPlan(plan->id, L"Day", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, L"Day");
    EXPECT_EQ(CountOf(module.Codes(), DORVAN_START_PLAN), 0);
    EXPECT_EQ(CountOf(module.Codes(), DORVAN_STOP_PLAN), 0);
    module.ClearRequests();
    Bar().StartTaskOrPlan(plan->id, L"Day", 1);
    EXPECT_EQ(Bar().m_strFollowedPlan, L"Day") << "a running plan stays";
    EXPECT_TRUE(module.Codes().empty());
}



// The start-up item at the first organisation load: with the login's state
// option on, the saved task, else the saved plan; with it off, the local
// start-up task (none in this world: id 0), whatever the saved state holds.
TEST_F(BottomBarInputs, LoginStartsBySavedStateOnlyWithTheStateOption)
{
    CSchemeTask* lobby = AddTask("Lobby", 1);
    CSchemePlan* plan = app.plans.AddPlan("Day");
    plan->AddItem(lobby->id, TodayAt(0, 0), 0);
    struct Case { int option; tagMonitorStateHeader saved; const wchar_t* task; const wchar_t* plan; };
    const Case cases[] = {
        {0, {"Lobby", MONITOR_STATE_TASK, lobby->id, 0, 4}, L"", L""},
        {1, {"MonitorState", MONITOR_STATE_NONE, 0, 0, 4}, L"", L""},
        {1, {"Day", MONITOR_STATE_PLAN, plan->id, 0, 4}, L"", L"Day"},
    };
    for (const Case& c : cases) {
        CMonitorScheme saved;
        WriteMonitorState(saved, c.saved, {});
        ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state0.kavoMonitor").c_str()), 0);
        ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state1.kavoMonitor").c_str()), 0);
        app.loginState = c.option;
        Bar().OnLoginReady();
        EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, CString(c.task)) << c.option << "/" << c.saved.type;
        EXPECT_EQ(Bar().m_strFollowedPlan, CString(c.plan)) << c.option << "/" << c.saved.type;
    }
}

class StateStripInputs : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        CWindowToolBarDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        BottomToolFixture::SetUp();
        ASSERT_NE(panel.GetWndToolBar(), nullptr);
    }
    void TearDown() override
    {
        BottomToolFixture::TearDown();
        CWindowToolBarDlg::SetProgramFolder(CString());
    }
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    CWindowToolBarDlg& Strip() { return *panel.GetWndToolBar(); }
    bool Pressed(UINT id) { return Strip().Button(id).m_bChecked != 0; }
    bool Enabled(UINT id) { return Strip().Button(id).IsWindowEnabled() != 0; }
};

// Record: only 1 presses, nothing disables; talk and face: 1 presses, -1
// disables, any other value releases and enables.
TEST_F(StateStripInputs, EachStateValueGivesItsLook)
{
    struct Case { int value; bool pressed; bool enabled; };
    const Case talkOrFace[] = {{1, true, true}, {0, false, true}, {-1, false, false}, {2, false, true}, {-2, false, true}};
    for (const Case& c : talkOrFace) {
        Strip().SetButtonStates(c.value, 0, 0);
        EXPECT_EQ(Pressed(IDC_WNDBAR_TALK), c.pressed) << "talk " << c.value;
        EXPECT_EQ(Enabled(IDC_WNDBAR_TALK), c.enabled) << "talk " << c.value;
        EXPECT_FALSE(Pressed(IDC_WNDBAR_FACE)) << "talk " << c.value;
        Strip().SetButtonStates(0, 0, c.value);
        EXPECT_EQ(Pressed(IDC_WNDBAR_FACE), c.pressed) << "face " << c.value;
        EXPECT_EQ(Enabled(IDC_WNDBAR_FACE), c.enabled) << "face " << c.value;
        EXPECT_FALSE(Pressed(IDC_WNDBAR_TALK)) << "face " << c.value;
    }
    for (int record : {1, 0, -1, 2}) {
        Strip().SetButtonStates(0, record, 0);
        EXPECT_EQ(Pressed(IDC_WNDBAR_RECORD), record == 1) << record;
        EXPECT_TRUE(Enabled(IDC_WNDBAR_RECORD)) << record;
    }
}

// The rate figure: asked for the window's own channel of a non-"IPC" device,
// channel 0 of an "IPC"; no figure for a missing device or channel or a
// negative answer; 0 shows "0.00".
TEST_F(StateStripInputs, RateFollowsDeviceKindChannelAndAnswer)
{
    struct Case { const char* device; int channel; int rate; int asked; const wchar_t* text; };
    const Case cases[] = {
        {"3001", 1, 1023, 1, L"7.00"}, {"5001", 0, 2048, 0, L"16.00"}, {"3001", 0, 0, 0, L"0.00"},
        {"3001", 1, -1, 1, L""},       {"3001", 7, 5000, -9, L""},    {"9999", 0, 5000, -9, L""},
    };
    for (const Case& c : cases) {
        module.windows[Pane(2)] = {CFakeDorvan::Entry(c.device, c.channel, Pane(2), 1, 1)};
        panel.m_VideoCtrl.SetWndIdle(2, FALSE);
        panel.SelectWnd(2);
        module.streamRate = c.rate;
        module.rateChannel = -9;
        Strip().ShowWindow(SW_SHOW);
        Strip().Invalidate();
        Strip().UpdateWindow();
        kavo::test::PumpEvents();
        EXPECT_EQ(module.rateChannel, c.asked) << c.device << "/" << c.channel;
        EXPECT_EQ(Strip().GetRateText(), CString(c.text)) << c.device << "/" << c.channel << " rate " << c.rate;
        Strip().ShowWindow(SW_HIDE);
    }
}

} // namespace
} // namespace bartest

namespace livetest {
namespace {

using PtzPanelInputs = PtzPanelFixture;

// Request 608: on/off, kind and auxiliary number of each of the six buttons,
// the auxiliary numbers taken from the settings "Assist1" and "Assist2".
TEST_F(PtzPanelInputs, EachOutputButtonSendsItsRecordWithTheAssistSettings)
{
    app.assist1 = 7;
    app.assist2 = 9;
    Play(0, "N1", 3);
    panel.SelectWnd(0);
    kt::Click(ptz->DockedSkin().m_btnTabAux.GetSafeHwnd());
    struct Case { UINT id; int on; int64_t kind; int64_t aux; };
    const Case cases[] = {
        {IDC_PTZ_LIGHT_ON, 1, 1, 0}, {IDC_PTZ_LIGHT_OFF, 0, 1, 0}, {IDC_PTZ_AUX1_ON, 1, 4, 7},
        {IDC_PTZ_AUX1_OFF, 0, 4, 7}, {IDC_PTZ_AUX2_ON, 1, 4, 9},  {IDC_PTZ_AUX2_OFF, 0, 4, 9},
    };
    for (const Case& c : cases) {
        module.ClearRequests();
        kt::Click(ptz->PageButton(c.id).GetSafeHwnd());
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_SWITCH_OUTPUT);
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), c.on) << c.id;
        EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), 3) << c.id;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), c.kind) << c.id;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide2), c.aux) << c.id;
        EXPECT_EQ(sent[0].GetDeviceId(), "N1") << c.id;
    }
}

// Each direction button sends its own direction (7 right-up, 8 right-down);
// each lens button its operation (1 add, 2 reduce) and part (1 zoom, 2 focus,
// 3 iris), with the speed in force.
TEST_F(PtzPanelInputs, EachDirectionAndLensButtonSendsItsOwnCode)
{
    kt::CManualTimers timers;
    Play(0, "N1", 2);
    panel.SelectWnd(0);
    SetSpeed(3);
    CPTZControlBackBmp& skin = ptz->DockedSkin();
    struct Move { CWnd* button; int direction; };
    const Move moves[] = {
        {&skin.m_btnUp, 1},       {&skin.m_btnDown, 2},      {&skin.m_btnLeft, 3},      {&skin.m_btnRight, 4},
        {&skin.m_btnLeftUp, 5},   {&skin.m_btnLeftDown, 6},  {&skin.m_btnRightUp, 7},   {&skin.m_btnRightDown, 8},
    };
    for (const Move& m : moves) {
        module.ClearRequests();
        Press(*m.button);
        Release(*m.button);
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_MOVE);
        ASSERT_EQ(sent.size(), 1u) << m.direction;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), m.direction);
        EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), 2) << m.direction;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), 3) << m.direction;
    }
    struct Lens { CWnd* button; int operation; int64_t part; };
    const Lens lenses[] = {
        {&skin.m_btnZoomIn, 1, 1},  {&skin.m_btnFocusAdd, 1, 2},    {&skin.m_btnIrisAdd, 1, 3},
        {&skin.m_btnZoomOut, 2, 1}, {&skin.m_btnFocusReduce, 2, 2}, {&skin.m_btnIrisReduce, 2, 3},
    };
    for (const Lens& l : lenses) {
        module.ClearRequests();
        Press(*l.button);
        Release(*l.button);
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_LENS);
        ASSERT_EQ(sent.size(), 1u) << l.operation << "/" << l.part;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), l.operation) << l.part;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), l.part) << l.operation;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide2), 3) << l.operation << "/" << l.part;
    }
}

// WM_USER+300: the low word clamped to 1..8; a value above 0xFFFF ignored.
TEST_F(PtzPanelInputs, SpeedMessageIsClampedAndALargeValueIgnored)
{
    struct Case { LPARAM value; int speed; };
    const Case cases[] = {{6, 6}, {12, 8}, {0, 1}, {0x10003, 1}, {8, 8}, {0x20002, 8}, {2, 2}};
    for (const Case& c : cases) {
        ptz->SendMessage(WM_SKINSLIDER_POS, 0, c.value);
        EXPECT_EQ(ptz->GetPtzSpeed(), c.speed) << std::hex << c.value;
    }
}

// The size switch keeps left and top and width 165: 330 when above 330, else 630.
TEST_F(PtzPanelInputs, SizeSwitchAlternatesHeights)
{
    struct Case { int height; int next; };
    const Case cases[] = {{330, 630}, {630, 330}, {200, 630}, {331, 330}, {700, 330}};
    for (const Case& c : cases) {
        ptz->SetWindowPos(nullptr, 40, 50, 165, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
        ptz->SendMessage(WM_COMMAND, IDC_PTZ_TOGGLE_SIZE);
        CRect place;
        ptz->GetWindowRect(&place);
        EXPECT_EQ(place.Height(), c.next) << c.height;
        EXPECT_EQ(place.Width(), 165) << c.height;
    }
}

// Completion of preset operations by the pending one: operation 1 keeps the
// pending value; 2 and 3 clear it; a failure of 1 is ignored, of 2 or 3 clears it.
TEST_F(PtzPanelInputs, PresetAnswersByOperationAndPendingValue)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    struct Case { int pending; int operation; int after; };
    const Case done[] = {{2, 1, 2}, {1, 1, 1}, {1, 2, 0}, {2, 2, 0}, {3, 3, 0}};
    for (const Case& c : done) {
        ptz->SetPendingPresetOperation(c.pending);
        ptz->OnPresetOperationDone(c.operation, 0);
        EXPECT_EQ(ptz->GetPendingPresetOperation(), c.after) << c.pending << "/" << c.operation;
    }
    ptz->SetPendingPresetOperation(2);
    ptz->OnPresetOperationFailed();
    EXPECT_EQ(ptz->GetPendingPresetOperation(), 0);
}

// Preset records: numbers 1..128 with a name shorter than 32 bytes kept; a
// later record of the same number replaces the earlier.
TEST_F(PtzPanelInputs, PresetListKeepsOnlySoundRecordsLaterWins)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    struct Record { uint8_t number; uint8_t zero[3]; char name[32]; };
    std::vector<Record> records(6);
    std::memset(records.data(), 0, records.size() * sizeof(Record));
    records[0].number = 0;   std::strcpy(records[0].name, "zero");
    records[1].number = 128; std::strcpy(records[1].name, "top");
    records[2].number = 129; std::strcpy(records[2].name, "over");
    records[3].number = 5;   std::memset(records[3].name, 'x', 32);  // no terminator
    records[4].number = 1;   std::strcpy(records[4].name, "first");
    records[5].number = 1;   std::strcpy(records[5].name, "again");
    ptz->OnPresetList(records.data(), static_cast<int>(records.size()));
    const tagChannelPresets& presets = ptz->GetPresets();
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& [number, record] : presets.presets)
        kept.emplace_back(number, std::string(record.name));
    const std::vector<std::pair<int, std::string>> expected{{1, "again"}, {128, "top"}};
    EXPECT_EQ(kept, expected);
}


// The target: a playing stream's device id of 1 to 31 characters and a
// channel of 0 or more; 32 characters, an empty id or a negative channel send nothing.
TEST_F(PtzPanelInputs, TargetBoundsOfDeviceIdAndChannel)
{
    const std::string longest(31, '7');
    const std::string tooLong(32, '7');
    struct Case { std::string device; int channel; bool sent; };
    const Case cases[] = {{"N1", 0, true}, {longest, 5, true}, {tooLong, 5, false}, {"", 0, false}, {"N1", -1, false}};
    for (const Case& c : cases) {
        const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 0));
        tagPlayInfo entry{};
        std::memcpy(entry.deviceId, c.device.data(), std::min<size_t>(c.device.size(), sizeof(entry.deviceId)));
        entry.channel = c.channel;
        entry.window = pane;
        entry.state = 1;
        entry.priority = 1;
        module.windows[pane] = {entry};
        panel.SelectWnd(0);
        module.ClearRequests();
        ptz->SendMove(1, 4);
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_MOVE);
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.device.size() << "/" << c.channel;
        if (c.sent) {
            EXPECT_EQ(sent[0].GetDeviceId(), c.device);
            EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), c.channel);
        }
    }
}

// The preset file of the shown channel: server "_" user "_" device "_" the
// channel as is (0 for the first) ".Preset", in the folder "Ptz".
TEST_F(PtzPanelInputs, PresetFileNameCarriesTheChannelWithoutAdding)
{
    fs::create_directories(m_folder / "Ptz");
    std::ofstream(m_folder / "Ptz" / "__N1_0.Preset", std::ios::binary)
        << EncodePresets({{3, MakePresetRecord(3, "Hall")}});
    std::ofstream(m_folder / "Ptz" / "__N1_1.Preset", std::ios::binary)
        << EncodePresets({{4, MakePresetRecord(4, "Yard")}});
    struct Case { int channel; int number; std::string name; };
    const Case cases[] = {{0, 3, "Hall"}, {1, 4, "Yard"}, {0, 3, "Hall"}};
    for (const Case& c : cases) {
        Play(0, "N1", c.channel);
        panel.SelectWnd(0);
        ptz->OnCurrentWndChanged(0);
        const auto& presets = ptz->GetPresets().presets;
        ASSERT_EQ(presets.size(), 1u) << c.channel;
        EXPECT_EQ(presets.begin()->first, c.number) << c.channel;
        EXPECT_EQ(std::string(presets.begin()->second.name), c.name) << c.channel;
    }
}


// Event 603 through the dispatcher: success and a failure of operation 1
// leave the pending operation; a success or failure of 2 or 3 clears it.
// Event 604: the record count is an 8-bit value.
TEST_F(PtzPanelInputs, PresetEventsByOperationResultAndCount)
{
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scoped{answers};
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    struct Case { int operation; int result; int pending; int after; };
    const Case cases[] = {{1, 5, 2, 2}, {1, 0, 2, 2}, {2, 5, 2, 0}, {3, 5, 3, 0}, {2, 0, 1, 0}, {3, 0, 3, 0}};
    for (const Case& c : cases) {
        ptz->SetPendingPresetOperation(c.pending);
        tagLogicMsg answer = MakeLogicMsg(DORVAN_PTZ_PRESET);
        answer.arg1 = c.result;
        answer.SetInt(PresetField::kEventOperation, c.operation);
        CEventRouting(*m_context, tagRouterParts{}).Route(answer);
        EXPECT_EQ(ptz->GetPendingPresetOperation(), c.after) << c.operation << "/" << c.result;
    }
    // 258 records of which the first two are 1 and 2, the rest 9: a count of
    // 258 read as 8 bits is 2.
    std::string bytes = EncodePresets({{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}});
    const std::string extra = EncodePresets({{9, MakePresetRecord(9, "Extra")}});
    for (int i = 0; i < 256; ++i)
        bytes += extra;
    void* block = NewMemory(static_cast<int>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    tagLogicMsg list = MakeLogicMsg(DORVAN_PRESET_LIST);
    list.arg1 = 0;
    list.arg2 = 258;
    list.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
    CEventRouting(*m_context, tagRouterParts{}).Route(list);
    std::vector<int> numbers;
    for (const auto& [number, record] : ptz->GetPresets().presets)
        numbers.push_back(number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}


// "Move to": the number from the chosen entry, one to three digits, and the
// channel's preset file rewritten with the list unchanged.
TEST_F(PtzPanelInputs, MoveToCarriesTheChosenNumberOfAnyWidth)
{
    Play(0, "N1", 4);
    const std::string file = EncodePresets({{5, MakePresetRecord(5, "Gate")},
                                            {42, MakePresetRecord(42, "Door")},
                                            {128, MakePresetRecord(128, "Top")}});
    std::ofstream(PresetPath({"N1", 4}), std::ios::binary) << file;
    panel.SelectWnd(0);
    struct Case { int item; int64_t number; };
    const Case cases[] = {{0, 5}, {1, 42}, {2, 128}};
    for (const Case& c : cases) {
        fs::remove(PresetPath({"N1", 4}));
        module.ClearRequests();
        ptz->PresetCombo().SetCurSel(c.item);
        kt::Click(ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetSafeHwnd());
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_PRESET);
        ASSERT_EQ(sent.size(), 1u) << c.item;
        EXPECT_EQ(sent[0].GetInt(PresetField::kOperation), 1);
        EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), c.number);
        EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), 4);
        std::ifstream in(PresetPath({"N1", 4}), std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(written, file) << "the file is rewritten from the unchanged list";
    }
}

class RemoteKeypadInputs : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        keypad = panel.GetRemoteDlg();
        ASSERT_NE(keypad, nullptr);
    }
    CRemoteDlg* keypad = nullptr;
};

// Each key's command through the keypad sends its own code; a stream only
// open (state 0) is no playing stream: empty device id and channel 0.
TEST_F(RemoteKeypadInputs, EveryKeySendsItsCodeAndOnlyAPlayingStreamIsTheTarget)
{
    struct Case { UINT id; int64_t code; };
    const Case cases[] = {
        {1066, 1},  {1067, 2},  {1068, 3},  {1069, 4},  {1070, 5},  {1071, 6},  {1072, 7},  {1073, 8},
        {1074, 9},  {1075, 32}, {1076, 15}, {1077, 10}, {1078, 11}, {1079, 12}, {1080, 13}, {1081, 14},
        {1082, 15}, {1083, 20}, {1084, 22}, {1085, 18}, {1086, 14}, {1087, 23}, {1088, 21}, {1089, 15},
        {1090, 17}, {1091, 19}, {1092, 16}, {1093, 24},
    };
    panel.SelectWnd(1);
    const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 1));
    module.windows[pane] = {CFakeDorvan::Entry("N1", 2, pane, 1, 1)};
    for (const Case& c : cases) {
        module.ClearRequests();
        keypad->SendMessage(WM_COMMAND, c.id);
        const std::vector<tagLogicMsg> sent = module.Requests();
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), c.code) << c.id;
        EXPECT_EQ(sent[0].GetInt(PresetField::kOperation), 1) << c.id;
        EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), 2) << c.id;
        EXPECT_EQ(sent[0].GetDeviceId(), "N1") << c.id;
    }
    struct Target { int state; std::string device; int channel; };
    const Target targets[] = {{0, "", 0}, {1, "N1", 2}};
    for (const Target& t : targets) {
        module.windows[pane] = {CFakeDorvan::Entry("N1", 2, pane, t.state, 1)};
        module.ClearRequests();
        keypad->SendMessage(WM_COMMAND, 1066);
        const std::vector<tagLogicMsg> sent = module.Requests();
        ASSERT_EQ(sent.size(), 1u) << t.state;
        EXPECT_EQ(sent[0].GetDeviceId(), t.device) << t.state;
        EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), t.channel) << t.state;
    }
}

// In full-screen mode the keypad lies 345 left of the monitor's right edge
// and 300 above its bottom; otherwise so from the panel's corner.
TEST_F(RemoteKeypadInputs, FullScreenPlacesTheKeypadFromTheMonitor)
{
    // The main window's monitor: the one screen of the test's display.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(panel.GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &info));
    const CRect monitor(info.rcMonitor);
    panel.m_rcMonitor = monitor;
    panel.SetFullScreenMode(1);
    ASSERT_EQ(panel.m_bFullScreen, 1);
    keypad->ShowKeypad();
    CRect place;
    keypad->GetWindowRect(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(monitor.right - 345, monitor.Height() - 300));
    keypad->ShowWindow(SW_HIDE);
    panel.SetFullScreenMode(0);
    CRect owner;
    panel.GetWindowRect(&owner);
    keypad->ShowKeypad();
    keypad->GetWindowRect(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(owner.right - 345, owner.bottom - 300));
}

} // namespace
} // namespace livetest
