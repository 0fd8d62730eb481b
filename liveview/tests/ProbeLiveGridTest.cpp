// Probes of the live-view panel's grid: start-up layout, MaxScreen, the
// layout commands, the sizing of the control, the search for a free window,
// full-screen mode, the timers and the VMS logins; and of the layout picker.

#include "core/context/SkinColors.h"
#include "liveview/PanelButtons.h"
#include "liveview/ScreenDlg.h"
#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/dorvan/World.h"
#include "platform/tolbex/TolbexTest.h"

#include <algorithm>
#include <fstream>

using namespace probe;
using kavo::test::FindChildById;
using kavo::test::IsEnabled;
using kavo::test::IsVisible;

namespace {

// Split buttons of the panel: command and window count.
constexpr std::pair<UINT, int> kSplitButtons[] = {{4996, 1},  {4997, 4},  {4998, 6},  {4999, 8},
                                                  {5000, 9},  {5001, 10}, {5002, 13}, {5003, 16},
                                                  {5004, 20}, {5005, 25}, {5006, 36}, {5007, 64}};
// Picker layouts: count, normal command, W command.
constexpr int kPickerCounts[] = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};

// GetWindowRect answers in screen coordinates. ScreenToClient converts both corners, so the result
// can be compared directly with positions the panel uses for its children, such as 14 and 39,
// wherever the panel stands on the screen.
CRect ChildRectInParent(CWnd& parent, HWND child)
{
    CRect rect;
    ::GetWindowRect(child, &rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// The main frame as the picker and the maximised mode reach it.
class CFrameDouble : public CWnd, public IMainFrameScreenTarget
{
public:
    bool fullScreen = false;
    // Keeps the rectangles in the order of the calls, so a probe can check both how often full
    // screen was entered and with which monitor rectangle.
    std::vector<RECT> entered;
    int leaves = 0;
    bool IsFullScreen() const override { return fullScreen; }
    // The flag is switched along with the record, so that IsFullScreen answers as a real frame
    // would between entering and leaving.
    void EnterFullScreen(int left, int top, int right, int bottom) override
    {
        entered.push_back(RECT{left, top, right, bottom});
        fullScreen = true;
    }
    void LeaveFullScreen() override
    {
        ++leaves;
        fullScreen = false;
    }
};

} // namespace

// There is no SetUp that creates the panel, because several probes must first set MaxScreen, the
// start count, the colour folder, the timers or the main frame. Each probe therefore calls
// CreatePanel itself, after its own preparations.
class ProbeLiveGrid : public ProbeLiveFixture
{
};

TEST_F(ProbeLiveGrid, MaxScreenDisablesTheLargerSplitButtonsAndBoundsTheControl)
{
    // MaxScreen acts in two ways. It bounds the pane count of the control and it disables larger
    // split buttons. The two differ at the ends: 100 lets the control have 100 panes while the
    // largest split button is 64, and 0 leaves the control one pane but disables no button.
    struct Case
    {
        const wchar_t* maxScreen;
        int offered;      // largest pane count of the control afterwards
        int largestEnabled;
    } cases[] = {{L"16", 16, 16}, {L"64", 64, 64}, {L"100", 100, 64}, {L"0", 1, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.maxScreen));
        app.maxScreen = c.maxScreen;
        CreatePanel();
        EXPECT_EQ(State().grid.MaxCount(), c.offered);
        // For MaxScreen 16 the button of 16 stays enabled and the button of 20 is disabled, so the
        // limit itself is still allowed.
        for (auto [command, count] : kSplitButtons) {
            HWND button = FindChildById(panel.GetSafeHwnd(), static_cast<int>(command));
            ASSERT_TRUE(button) << command;
            EXPECT_EQ(IsEnabled(button), count <= c.largestEnabled) << "split button of " << count;
        }
        // The next case needs a newly created panel, because the limit is applied while the panel
        // is being created.
        panel.DestroyWindow();
    }
}

TEST_F(ProbeLiveGrid, BorderColourOfTheWindowsComesFromBackColorConfig)
{
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the panel is created and the colours are needed. The two colours differ, so taking
    // VideoBK by mistake would fail the check.
    std::ofstream(m_folder.Path() / "BackColorConfig.ini")
        << "[MainWindow]\r\nVideoBorderColor=10,20,30\r\nVideoBK=40,50,60\r\n";
    SetSkinColorsFolder(m_folder.Folder());
    CreatePanel();
    // The folder is set through a free function and not through the fixture, so it is set again
    // here; otherwise later probes could still be pointed at this probe's folder.
    SetSkinColorsFolder(CString());
    EXPECT_EQ(State().backColour, RGB(10, 20, 30));
}

TEST_F(ProbeLiveGrid, StartCountSetsTheLayoutAndItsCommand)
{
    struct Case
    {
        const wchar_t* start;
        int windows;
        int command;
    } cases[] = {{L"7", 7, 4718}, {L"9", 9, 4721}, {L"1", 1, 4717}};  // 7 first: 4718 is set at construction
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.start));
        app.startScreenCount = c.start;
        CreatePanel();
        EXPECT_EQ(panel.m_nWndsInLayout, c.windows);
        // At start-up there is no earlier layout, so the previous count equals the start count.
        // Later layout commands store the count they replace.
        EXPECT_EQ(panel.m_nPrevWndCount, c.windows);
        EXPECT_EQ(panel.m_nLayoutCommand, c.command);
        EXPECT_EQ(State().grid.Count(), c.windows);
        panel.DestroyWindow();
    }
}

TEST_F(ProbeLiveGrid, LayoutCommandsSetCountsPreviousCountAndSingleFlag)
{
    CreatePanel();
    // Commands 4717 to 4729 are the normal layouts and the W commands start at 4730, in the same
    // order of counts. So 4733 is the fourth W layout with 8 windows, and 4739 the tenth with 25.
    // The single flag is expected for both commands that give one window.
    struct Case
    {
        int command;
        int windows;
        int single;
    } cases[] = {{4717, 1, 1},   {4718, 4, 0},   {4719, 6, 0},   {4720, 8, 0},  {4721, 9, 0},
                 {4722, 10, 0},  {4723, 13, 0},  {4724, 16, 0},  {4725, 20, 0}, {4726, 25, 0},
                 {4727, 36, 0},  {4728, 64, 0},  {4729, 100, 0}, {4730, 1, 1},  {4733, 8, 0},
                 {4739, 25, 0}};
    // Carries the count of one case into the next as its expected previous count. For example,
    // 4717 leaves 1 window, so after 4718 the previous count must be 1.
    int previous = panel.m_nWndsInLayout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        panel.OnSplitLayout(c.command);
        EXPECT_EQ(panel.m_nLayoutCommand, c.command);
        EXPECT_EQ(panel.m_nWndsInLayout, c.windows);
        EXPECT_EQ(panel.m_nPrevWndCount, previous);
        EXPECT_EQ(panel.m_bSingleWnd, c.single);
        EXPECT_EQ(State().grid.Count(), c.windows);
        previous = c.windows;
    }
}

TEST_F(ProbeLiveGrid, WLayoutMakesWindowZeroCurrent)
{
    CreatePanel();
    // Another window is made current first; with window 0 already current, the check after the W
    // layout would pass without proving anything.
    panel.SelectWnd(3);
    ASSERT_EQ(State().grid.Current(), 3);
    panel.OnSplitLayout(4735);  // W layout of 10
    EXPECT_EQ(panel.m_nWndsInLayout, 10);
    EXPECT_EQ(State().grid.Current(), 0);
    EXPECT_EQ(State().grid.Count(), 10);
}

TEST_F(ProbeLiveGrid, KeepCommandsChangeNoLayoutOutsideFullScreen)
{
    CreatePanel();
    // Six windows differ from the start layout of four, so a keep command that fell back to a
    // default layout would be noticed.
    panel.OnSplitLayout(4719);
    // The place of the control is compared too, since the same commands resize it when the panel
    // is in full-screen mode.
    CRect before = ChildRectInParent(panel, Ctrl().GetSafeHwnd());
    for (int command : {4740, 4741, 4742}) {
        SCOPED_TRACE(command);
        panel.OnSplitLayout(command);
        EXPECT_EQ(panel.m_nLayoutCommand, command);  // stored whatever it is
        EXPECT_EQ(panel.m_nWndsInLayout, 6);
        EXPECT_EQ(State().grid.Count(), 6);
        EXPECT_EQ(ChildRectInParent(panel, Ctrl().GetSafeHwnd()), before);
    }
}

TEST_F(ProbeLiveGrid, NormalLayoutPlacesTheControlAt14And39WithTheSizeItWants)
{
    CreatePanel();
    panel.OnSplitLayout(4720);
    CRect rect = ChildRectInParent(panel, Ctrl().GetSafeHwnd());
    EXPECT_EQ(rect.left, 14);
    EXPECT_EQ(rect.top, 39);
    // The position is fixed, but the size is asked from the control after the layout has run. The
    // control is placed at the size it wants and is not stretched over the free area.
    EXPECT_EQ(rect.Width(), Ctrl().InvokeInt(CVideowindowctrl1::DISPID_WANTED_WIDTH));
    EXPECT_EQ(rect.Height(), Ctrl().InvokeInt(CVideowindowctrl1::DISPID_WANTED_HEIGHT));
}

TEST_F(ProbeLiveGrid, FreeWindowSearchGrowsTheLayoutToShowTheFreeWindow)
{
    CreatePanel();
    ASSERT_EQ(panel.m_nWndsInLayout, 4);
    // The search starts at the selected window and goes upwards. Windows 0 and 1 are free as well,
    // but from 2 the first free one is 4.
    panel.SelectWnd(2);
    Play(2, "7701", 0);
    Play(3, "7701", 3);
    // Window 4 lies outside the page of 0 to 3. Showing it takes five windows, and the smallest
    // layout with room for five has six, which is command 4719. The result is the pane handle and
    // not the window index.
    int found = panel.FindFreeWnd();
    EXPECT_EQ(found, static_cast<int>(Pane(4)));
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
    EXPECT_EQ(panel.m_nLayoutCommand, 4719);
}

TEST_F(ProbeLiveGrid, FreeWindowSearchSkipsTaskWindowsAndFailsWhenAllAreBusy)
{
    CreatePanel();
    panel.SelectWnd(0);
    // Window 0 has no stream but is a window of the running task.
    Ctrl().SetWndStateIcon(Pane(0), 1, 6, 2);
    // Makes sure that the window really is in mode 2, the mode the search has to pass over.
    // Without this, a failed set-up could look like a fault of the search.
    ASSERT_EQ(Ctrl().GetWndMode(Pane(0)), 2);
    // Together with the task window this fills the 100 windows, so both the pass from the selected
    // window and the one from window 0 find nothing and the result is -1.
    for (int i = 1; i < 100; ++i)
        Play(i, "7701", 0);
    EXPECT_EQ(panel.FindFreeWnd(), -1);
}

TEST_F(ProbeLiveGrid, FreeWindowSearchSecondPassFromWindowZero)
{
    CreatePanel();
    panel.SelectWnd(2);
    // Windows 2 to 99 are busy, so the pass from the selected window finds nothing and the search
    // has to begin again at window 0.
    for (int i = 2; i < 100; ++i)
        Play(i, "7701", 0);
    // Window 0 is a task window; window 1 is free.
    Ctrl().SetWndStateIcon(Pane(0), 1, 6, 2);
    // The second pass skips window 0 because of the task and takes window 1, which lies before the
    // selected window.
    EXPECT_EQ(panel.FindFreeWnd(), static_cast<int>(Pane(1)));
}

TEST_F(ProbeLiveGrid, FullScreenPutsTheControlOnTheMonitorAndLeavingPutsItBack)
{
    CreatePanel();
    RECT monitor = panel.m_rcMonitor;
    // Guards against an empty monitor rectangle, with which the comparison below would say
    // nothing.
    ASSERT_GT(monitor.right - monitor.left, 0);
    panel.SetFullScreenMode(1);
    EXPECT_EQ(panel.m_bFullScreen, 1);
    CRect full = ChildRectInParent(panel, Ctrl().GetSafeHwnd());
    // The control's rectangle is relative to the panel, so it starts at 0, 0 even when the monitor
    // does not. That is why the expected size is computed from differences of the edges.
    EXPECT_EQ(full, CRect(0, 0, monitor.right - monitor.left, monitor.bottom - monitor.top));

    panel.SetFullScreenMode(0);
    EXPECT_EQ(panel.m_bFullScreen, 0);
    CRect normal = ChildRectInParent(panel, Ctrl().GetSafeHwnd());
    // Leaving full screen brings back the normal position, the same one that the layout commands
    // use.
    EXPECT_EQ(normal.left, 14);
    EXPECT_EQ(normal.top, 39);
}

TEST_F(ProbeLiveGrid, KeepCommandInFullScreenFitsTheControlToThePanel)
{
    CreatePanel();
    panel.SetFullScreenMode(1);
    // The panel gets a size of its own after full screen was entered. A control that kept the
    // monitor size, or its old one, would then no longer match the client area.
    panel.MoveWindow(0, 0, 900, 700);
    panel.OnSplitLayout(4741);
    CRect client;
    panel.GetClientRect(&client);
    EXPECT_EQ(ChildRectInParent(panel, Ctrl().GetSafeHwnd()), client);
}

TEST_F(ProbeLiveGrid, MeterTimerTakesOneCpuSampleEachSecond)
{
    // The manual clock must exist before the panel is created, so that the panel's timers run on
    // it and not on real time.
    kavo::test::CManualTimers timers;
    CreatePanel();
    int before = app.cpuSamples;
    timers.Advance(1000);
    EXPECT_EQ(app.cpuSamples, before + 1);
    // Advancing two periods in one step must give two samples and not one, which makes three in
    // total.
    timers.Advance(2000);
    EXPECT_EQ(app.cpuSamples, before + 3);
}

namespace {

// Reports a low disk from the start and no alarm recording plan, so the disk timer has something
// to tell at its first tick.
class CLowDisk : public IRecordPlanService
{
public:
    void Start() override {}
    void Stop() override {}
    int IsInAlarmRecordPlan(const char*, int, int) override { return 0; }
    int IsDiskLow() const override { return 1; }
};

class ProbeLiveDisk : public ProbeLiveFixture
{
protected:
    void FillParts(tagContextParts& parts) override
    {
        // Replaces the factory of the record service and nothing else, so the panel meets the low
        // disk through its usual context.
        parts.createRecordService = [](CCommonData&) -> std::unique_ptr<IRecordPlanService> {
            return std::make_unique<CLowDisk>();
        };
    }
};

} // namespace

TEST_F(ProbeLiveDisk, DiskTimerQueuesTheDiskLineOnTheMessageBar)
{
    kavo::test::CManualTimers timers;
    CreatePanel();
    // One second is enough for the timer to open the bar, but the text may need further ticks, so
    // it is looked for separately below.
    timers.Advance(1000);
    EXPECT_TRUE(panel.GetMsgBar().IsOpen());
    bool shown = false;
    // The line needs both manual time and handled window messages to appear. Up to 20 steps of 40
    // ms give 800 ms of manual time, with messages pumped in between, and the loop ends as soon as
    // the text is there.
    for (int step = 0; step < 20 && !shown; ++step) {
        timers.Advance(40);
        shown = kavo::test::PumpUntil(
            [&] { return Narrow(panel.GetMsgBar().GetText()).find("SS disk space not enough") != std::string::npos; },
            100);
    }
    EXPECT_TRUE(shown);
    // The bar was opened by the timer, so it is closed here, before the fixture takes the rest
    // down.
    panel.GetMsgBar().Close();
}

TEST_F(ProbeLiveGrid, DisconnectCallbackClearsTheMatchingLoginOnly)
{
    CreatePanel();
    CVmsLogins& logins = panel.GetVmsLogins();
    logins.AddServer("10.9.9.9", 9000);
    logins.AddServer("10.9.9.8", 9000);
    int next = 40;
    // Stands in for the real login. It sets the value to 1 and hands out 41, 42 and so on, so the
    // two entries get different positive handles and can be told apart.
    logins.Relogin([&](const char*, int, int* value) {
        *value = 1;
        return ++next;
    });
    // This is a copy of the entries at this moment. After the callback the entries have to be read
    // again to see the change.
    std::vector<tagVmsLoginEntry> entries = logins.Entries();
    ASSERT_EQ(entries.size(), 2u);
    int first = entries[0].handle;
    ASSERT_GT(first, 0);
    // A wrong port leaves it; the right address, port and handle clear it.
    CManageDlg::OnVmsDisconnect("10.9.9.9", 9001, first, &panel);
    EXPECT_EQ(logins.Entries()[0].handle, first);
    CManageDlg::OnVmsDisconnect("10.9.9.9", 9000, first, &panel);
    // A handle of 0 marks the entry as not logged in. The entry itself stays in the list, which
    // lets the VMS timer log it in again.
    EXPECT_EQ(logins.Entries()[0].handle, 0);
    EXPECT_GT(logins.Entries()[1].handle, 0);
}

TEST_F(ProbeLiveGrid, VmsTimerLogsInEveryEntryWithoutAValidLogin)
{
    tagSimServer server;
    server.id = "9001";
    server.name = "Wall VMS";
    server.type = "VMS";
    server.ipAddress = "192.168.77.3";
    server.port = 9100;
    m_world->SetServer(server);
    kavo::test::CManualTimers timers;
    CreatePanel();
    // The address and port match the simulated server above, so a login to this entry can succeed.
    panel.GetVmsLogins().AddServer("192.168.77.3", 9100);
    // The timer's period is 120 seconds. One second before the first tick the entry must still be
    // without a login, and the next 1000 ms complete the period.
    timers.Advance(119000);
    EXPECT_LE(panel.GetVmsLogins().Entries()[0].handle, 0);
    timers.Advance(1000);
    int handle = panel.GetVmsLogins().Entries()[0].handle;
    ASSERT_GT(handle, 0);
    // A lost connection comes through the disconnect callback; the next tick logs in again.
    ASSERT_TRUE(TolbexInjectDrop(handle));
    // The drop does not depend on the manual clock, so messages are pumped until the handle
    // becomes 0.
    EXPECT_TRUE(kavo::test::PumpUntil([&] { return panel.GetVmsLogins().Entries()[0].handle == 0; }, 3000));
    // A full period brings the next tick, which finds the entry without a login and gets a new
    // handle.
    timers.Advance(120000);
    int renewed = panel.GetVmsLogins().Entries()[0].handle;
    EXPECT_GT(renewed, 0);
    // Destroying the panel logs out every entry with a login.
    panel.DestroyWindow();
    // The renewed handle is looked up and not the first one, since the first login was already
    // gone before the panel was destroyed.
    std::vector<int> live = TolbexLiveLogins();
    EXPECT_EQ(std::count(live.begin(), live.end(), renewed), 0);
}

TEST_F(ProbeLiveGrid, WithoutUnhandledAlarmsTheOffLampTakesTheLampPlace)
{
    CreatePanel();
    kavo::test::Grab(panel.GetSafeHwnd());
    HWND on = FindChildById(panel.GetSafeHwnd(), 4993);
    HWND off = FindChildById(panel.GetSafeHwnd(), 4994);
    ASSERT_TRUE(on);
    ASSERT_TRUE(off);
    EXPECT_FALSE(IsVisible(on));
    EXPECT_TRUE(IsVisible(off));
    // The off lamp is 23 wide and 27 high, so its right edge is at 810 and its lower edge at 759
    // in the panel.
    EXPECT_EQ(ChildRectInParent(panel, off), CRect(787, 732, 787 + 23, 732 + 27));
}

// ---- The layout picker ----

TEST_F(ProbeLiveGrid, PickerDisablesBothFormsOfTheLayoutsAboveMaxScreen)
{
    // Unlike the split buttons, the picker also has a layout of 100, so MaxScreen 64 disables
    // something here. MaxScreen 0 again disables nothing.
    struct Case
    {
        const wchar_t* maxScreen;
        int largestEnabled;
    } cases[] = {{L"20", 20}, {L"64", 64}, {L"100", 100}, {L"0", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.maxScreen));
        app.maxScreen = c.maxScreen;
        CreatePanel();
        CScreenDlg* picker = panel.GetScreenDlg();
        ASSERT_TRUE(picker && picker->GetSafeHwnd());
        for (int i = 0; i < 13; ++i) {
            // Both forms of a layout share the index i. With MaxScreen 20, index 8 stands for 20
            // windows and leaves 4725 and 4738 enabled, while index 9 stands for 25 and disables
            // 4726 and 4739.
            for (int command : {4717 + i, 4730 + i}) {
                HWND button = FindChildById(picker->GetSafeHwnd(), command);
                ASSERT_TRUE(button) << command;
                EXPECT_EQ(IsEnabled(button), kPickerCounts[i] <= c.largestEnabled) << command;
            }
        }
        panel.DestroyWindow();
    }
}

TEST_F(ProbeLiveGrid, PickerButtonsCarryTheirTooltips)
{
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    ASSERT_TRUE(picker && picker->GetSafeHwnd());
    // The order is that of the layout counts from 1 to 100; the test relies on the first 13
    // buttons being stored in the same order.
    const wchar_t* tips[] = {L"OneScreen",       L"FourScreen",       L"SixScreen",        L"EightScreen",
                             L"NineScreen",      L"TenScreen",        L"ThirteenScreen",   L"SixteenScreen",
                             L"TwentyScreen",    L"TwentyFiveScreen", L"ThirtySixScreen",  L"SixtyFourScreen",
                             L"HundredScreen"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(picker->m_Skin.m_Buttons[i].GetToolTipText(), CString(tips[i])) << i;
    // The remaining 14 buttons have no tooltip, so the W forms are not described by one either.
    for (int i = 13; i < 27; ++i)
        EXPECT_TRUE(picker->m_Skin.m_Buttons[i].GetToolTipText().IsEmpty()) << i;
}

TEST_F(ProbeLiveGrid, PickerChoiceRunsTheLayoutAndHidesThePicker)
{
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    ASSERT_TRUE(picker && picker->GetSafeHwnd());
    picker->ShowWindow(SW_SHOWNA);
    // SendMessage returns after the command has been handled, so the layout and the picker can be
    // checked at once without pumping messages.
    picker->SendMessage(WM_COMMAND, 4719);
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
    EXPECT_EQ(panel.m_nLayoutCommand, 4719);
    // The flag tells a hide after a choice from a hide because the picker lost activation, which
    // leaves it at 0.
    EXPECT_EQ(picker->m_bChosen, 1);
    EXPECT_FALSE(IsVisible(picker->GetSafeHwnd()));

    // A command that changes no layout hides it as well.
    picker->m_bChosen = 0;
    picker->ShowWindow(SW_SHOWNA);
    picker->SendMessage(WM_COMMAND, 4741);
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
    EXPECT_EQ(picker->m_bChosen, 1);
    EXPECT_FALSE(IsVisible(picker->GetSafeHwnd()));
}

TEST_F(ProbeLiveGrid, PickerHidesWithoutAChoiceWhenDeactivated)
{
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    ASSERT_TRUE(picker && picker->GetSafeHwnd());
    picker->ShowWindow(SW_SHOWNA);
    // This is the message Windows sends when another window becomes active. It must hide the
    // picker without setting the choice flag or touching the layout of four.
    picker->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_FALSE(IsVisible(picker->GetSafeHwnd()));
    EXPECT_EQ(picker->m_bChosen, 0);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
}

TEST_F(ProbeLiveGrid, PickerFullScreenEntersAndSecondCommandLeaves)
{
    CFrameDouble frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU()));
    // The frame double has to be in its slot before the command is sent, since the picker enters
    // and leaves full screen through it.
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    ASSERT_TRUE(picker && picker->GetSafeHwnd());
    picker->ShowWindow(SW_SHOWNA);
    // The same command works as a switch. The first one enters full screen, and a second one, sent
    // further down, leaves it.
    picker->SendMessage(WM_COMMAND, 4743);
    EXPECT_EQ(picker->m_bFullScreen, 1);
    EXPECT_EQ(panel.m_bFullScreen, 1);
    EXPECT_FALSE(IsVisible(picker->GetSafeHwnd()));
    ASSERT_EQ(frame.entered.size(), 1u);
    RECT monitor = frame.entered[0];
    // The frame must get the monitor rectangle that the rest of the program shares, not one worked
    // out separately.
    EXPECT_EQ(CRect(app.screen), CRect(monitor));  // the shared monitor rectangle
    CRect placed;
    panel.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.Width(), monitor.right - monitor.left);
    EXPECT_EQ(placed.Height(), monitor.bottom - monitor.top);

    picker->SendMessage(WM_COMMAND, 4743);
    EXPECT_EQ(picker->m_bFullScreen, 0);
    EXPECT_EQ(frame.leaves, 1);
    EXPECT_FALSE(IsVisible(picker->GetSafeHwnd()));
    // The slot holds a pointer to a local object, while the context lives on until the fixture is
    // torn down. It is emptied before the frame is destroyed, so that nothing reaches the frame
    // through it afterwards.
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame.DestroyWindow();
}

TEST_F(ProbeLiveGrid, PanelButtonsCarryTheirCommandsAndTooltips)
{
    CreatePanel();
    const std::pair<UINT, const wchar_t*> rows[] = {
        {4981, L""},           {4982, L""},           {4983, L""},
        {5273, L"ChannelList"}, {5274, L"PTZControl"}, {5275, L"MonitorProject"},
        {5276, L"Setting"},    {4988, L"AlarmConfigS"}, {4989, L"PlaybackS"},
        {4990, L"ElectricMapS"}, {4991, L"DevStateS"}, {4992, L"TvWallS"},
        {4993, L""},           {4994, L""},           {4995, L"FirstScreen"},
        {4996, L"OneScreen"},  {4997, L"FourScreen"}, {4998, L"SixScreen"},
        {4999, L"EightScreen"}, {5000, L"NineScreen"}, {5001, L"TenScreen"},
        {5002, L"ThirteenScreen"}, {5003, L"SixteenScreen"}, {5004, L"TwentyScreen"},
        {5005, L"TwentyFiveScreen"}, {5006, L"ThirtySixScreen"}, {5009, L"FullScreen"},
        {4971, L"CloseAllWindow"}, {5277, L"UserDefined"}, {5278, L"DevRunning"},
        {4984, L"LastRelate"}, {5685, L"a part Multi"}, {5007, L"SixtyFourScreen"}};
    for (auto [command, tooltip] : rows) {
        SCOPED_TRACE(command);
        const CxSkinButton* found = nullptr;
        // Buttons are found by their control id, so their order in the array does not matter. The
        // window handle is tested first, because a button that was not created has no id to ask
        // for.
        for (const CxSkinButton& button : panel.m_Buttons)
            if (button.GetSafeHwnd() && static_cast<UINT>(button.GetDlgCtrlID()) == command)
                found = &button;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetToolTipText(), CString(tooltip));
        EXPECT_TRUE(::GetWindowLongW(found->GetSafeHwnd(), GWL_STYLE) & WS_CHILD);
    }
}

TEST_F(ProbeLiveGrid, BackgroundIsDrawnInNinePiecesOfTheDesignOrTheMaximisedSize)
{
    struct Piece
    {
        // The pictures with a source side of one pixel are stretched along that side, while the
        // four corners keep their size.
        const wchar_t* picture;
        RECT dest;  // x, y, width, height
        SIZE source;
    };
    // Here x is the left edge of the right column and y the upper edge of the bottom row. The
    // right column is 264 wide and the bottom row 117 high at both sizes; the middle strips take
    // up the rest.
    auto check = [](const std::array<tagBackgroundPiece, 9>& pieces, int x, int y) {
        const Piece expected[] = {
            {L"manage_left_up.bmp", {0, 0, 759, 650}, {759, 650}},
            {L"manage_left_down.bmp", {0, y, 759, 117}, {759, 117}},
            {L"manage_right_up.bmp", {x, 0, 264, 650}, {264, 650}},
            {L"manage_right_down.bmp", {x, y, 264, 117}, {264, 117}},
            {L"manage_mid_left.bmp", {0, 650, 759, y - 650}, {759, 1}},
            {L"manage_mid_right.bmp", {x, 650, 264, y - 650}, {264, 1}},
            {L"manage_mid_up.bmp", {759, 0, x - 759, 650}, {1, 650}},
            {L"manage_mid_down.bmp", {759, y, x - 759, 117}, {1, 117}},
            {L"manage_mid.bmp", {759, 650, x - 759, y - 650}, {1, 1}}};
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(CString(pieces[i].picture), CString(expected[i].picture));
            const RECT& d = pieces[i].dest;
            // The pieces hold real edges, while the expected values hold width and height in the
            // places of right and bottom. The edges are therefore turned into sizes first, and
            // CRect merely carries the four numbers.
            EXPECT_EQ(CRect(d.left, d.top, d.right - d.left, d.bottom - d.top),
                      CRect(expected[i].dest.left, expected[i].dest.top, expected[i].dest.right,
                            expected[i].dest.bottom));
            EXPECT_EQ(pieces[i].source.cx, expected[i].source.cx);
            EXPECT_EQ(pieces[i].source.cy, expected[i].source.cy);
        }
    };
    {
        SCOPED_TRACE("design");
        // At the design size x is 1024 - 264 = 760 and y is 768 - 117 = 651, so the middle strips
        // are one pixel thick.
        check(BackgroundPieces(false, 1024, 768), 760, 651);
    }
    {
        SCOPED_TRACE("maximised 1600 x 1000");
        // Here x is 1336 and y is 883, so the middle piece is stretched from one pixel to 577 by
        // 233.
        check(BackgroundPieces(true, 1600, 1000), 1600 - 264, 1000 - 117);
    }
}
