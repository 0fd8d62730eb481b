/*
 * Checks how the live view panel picks its window layout at start and changes it afterwards, and
 * that its own counters agree with the grid the video control shows. Settings are put into the app
 * double as text before the panel is created, because the panel takes them at its initialisation.
 * The tests then drive the panel by commands, clicks or direct calls, and compare its members with
 * the grid state read through the control's handle. Busy windows are simulated by entries in the
 * fake module, keyed by window handle. Selection, paging, full screen and the one-second meter
 * timer are covered too.
 */
#include "core/context/SkinColors.h"
#include "liveview/tests/LiveTestWorld.h"
#include "platform/testing/WinTest.h"

#include <algorithm>
#include <fstream>

namespace livetest {
namespace {

class ManageDlgLayoutTest : public LiveViewFixture
{
protected:
    // Reads the state behind the control itself, so a test can tell a layout the panel merely
    // counts from one the control really shows. The panel must exist first, as the lookup goes
    // through the control's window handle.
    const CPaneGrid& Grid() { return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid; }
    bool SplitEnabled(UINT command) { return panel.GetDlgItem(static_cast<int>(command))->IsWindowEnabled() != FALSE; }
    void Play(int index, int state = 1)
    {
        // The module keys its windows by handle, not by index, so the index is translated first.
        // The assignment replaces whatever entries that window had.
        const int pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index));
        module.windows[pane] = {CFakeDorvan::Entry("N1", 0, pane, state, 1)};
    }
};

TEST_F(ManageDlgLayoutTest, InitialisationRegistersThePanelAndTakesTheSettings)
{
    // Both settings must be in place before CreatePanel. Nine windows at start gives layout
    // command 4721, and a maximum of 16 decides which split buttons stay enabled.
    app.startScreenCount = L"9";
    app.maxScreen = L"16";
    CreatePanel();
    EXPECT_EQ(m_context->GetWindow(SLOT_MANAGE), &panel);
    EXPECT_EQ(panel.m_nWndsInLayout, 9);
    EXPECT_EQ(panel.m_nPrevWndCount, 9);
    EXPECT_EQ(panel.m_nLayoutCommand, 4721);
    EXPECT_EQ(Grid().Count(), 9);
    EXPECT_EQ(Grid().MaxCount(), 16);
    EXPECT_EQ(panel.m_nSelectedWnd, 0);
    EXPECT_TRUE(SplitEnabled(5003)) << "16 windows";
    for (UINT command : {5004u, 5005u, 5006u, 5007u})
        EXPECT_FALSE(SplitEnabled(command)) << command;
    EXPECT_EQ(panel.m_nHighlightedSplit, 4) << "the nine-window button is marked";
    CRect ctrl;
    panel.m_VideoCtrl.GetWindowRect(&ctrl);
    // GetWindowRect answers in screen coordinates. After the conversion the expected 14 and 39
    // hold wherever the panel stands on the screen.
    panel.ScreenToClient(&ctrl);
    EXPECT_EQ(ctrl.left, 14);
    EXPECT_EQ(ctrl.top, 39);
    EXPECT_EQ(ctrl.Width(), panel.m_VideoCtrl.InvokeInt(CVideowindowctrl1::DISPID_WANTED_WIDTH))
        << "exactly the size the control wants";
    EXPECT_EQ(ctrl.Height(), panel.m_VideoCtrl.InvokeInt(CVideowindowctrl1::DISPID_WANTED_HEIGHT));
}

TEST_F(ManageDlgLayoutTest, StartCountsOutsideTheGridStartWithFour)
{
    // A start count is accepted from 1 to 100, so 0 and 101 fall just outside and "x" is no
    // number. The panel is destroyed after each text so that the next one is read by a fresh
    // initialisation.
    for (const wchar_t* text : {L"0", L"101", L"x"}) {
        app.startScreenCount = text;
        CreatePanel();
        EXPECT_EQ(panel.m_nWndsInLayout, 4) << text;
        EXPECT_EQ(panel.m_nLayoutCommand, 4718) << text;
        panel.DestroyWindow();
    }
    app.startScreenCount = L"5";
    CreatePanel();
    EXPECT_EQ(panel.m_nWndsInLayout, 5) << "a count without a layout command keeps 4718";
    EXPECT_EQ(panel.m_nLayoutCommand, 4718);
}

TEST_F(ManageDlgLayoutTest, LayoutCommandsSetTheGridAndTheMembers)
{
    struct Case { int command; int count; int single; int selected; };
    // The cases run in order on one panel, and each leaves its count as the next one's previous
    // count: 4717 finds 16 before it, 4729 finds 1, 4733 finds 100. The single flag is expected
    // only where the count is 1.
    const Case cases[] = {
        {4724, 16, 0, -1}, {4717, 1, 1, -1}, {4729, 100, 0, -1}, {4733, 8, 0, 0}, {4730, 1, 1, 0},
    };
    CreatePanel();
    for (const Case& c : cases) {
        // With no window selected beforehand, the last two commands, which select window 0, can be
        // told from the first three, which leave the selection alone.
        panel.m_nSelectedWnd = -1;
        const int before = panel.m_nWndsInLayout;
        panel.OnSplitLayout(c.command);
        EXPECT_EQ(panel.m_nLayoutCommand, c.command);
        EXPECT_EQ(panel.m_nWndsInLayout, c.count) << c.command;
        EXPECT_EQ(panel.m_nPrevWndCount, before) << c.command;
        EXPECT_EQ(panel.m_bSingleWnd, c.single) << c.command;
        EXPECT_EQ(Grid().Count(), c.count) << c.command;
        EXPECT_EQ(panel.m_nSelectedWnd, c.selected) << c.command;
    }
    // The case before left one window. The command is remembered, but the grid still has that one
    // window.
    panel.OnSplitLayout(4741);
    EXPECT_EQ(panel.m_nLayoutCommand, 4741);
    EXPECT_EQ(Grid().Count(), 1) << "4740..4742 change no layout";
}

TEST_F(ManageDlgLayoutTest, SplitButtonRunsItsNormalLayout)
{
    CreatePanel();
    // The low word carries the button's id and the high word the click notification, as a real
    // button reports to its parent.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(5005, BN_CLICKED), 0);
    EXPECT_EQ(panel.m_nLayoutCommand, 4726);
    EXPECT_EQ(Grid().Count(), 25);
}

TEST_F(ManageDlgLayoutTest, FreeWindowSearchGrowsTheLayout)
{
    CreatePanel();
    // The search runs forward from the selected window. Windows 2 and 3 are busy, in play states 1
    // and 2, so it goes past the page to window 4 and the layout grows to six. Windows 0 and 1 are
    // free but lie before the selection and are not taken.
    panel.SelectWnd(2);
    Play(2);
    Play(3, 2);
    EXPECT_EQ(panel.FindFreeWnd(), static_cast<int>(panel.m_VideoCtrl.GetWndHandle(4)));
    EXPECT_EQ(panel.m_nLayoutCommand, 4719);
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
    EXPECT_EQ(Grid().Count(), 6);
}

TEST_F(ManageDlgLayoutTest, WindowInAnUnknownPlayStateCountsAsBusy)
{
    CreatePanel();
    panel.SelectWnd(0);
    Play(0, 5);
    EXPECT_EQ(panel.FindFreeWnd(), static_cast<int>(panel.m_VideoCtrl.GetWndHandle(1)));
    // Odd windows get state 1 and even ones state 7, so all hundred are busy and the search has
    // nothing left to return.
    for (int i = 0; i < 100; ++i)
        Play(i, i % 2 ? 1 : 7);
    EXPECT_EQ(panel.FindFreeWnd(), -1);
}

TEST_F(ManageDlgLayoutTest, SelectionAndWindowsUnderAPoint)
{
    CreatePanel();
    panel.SelectWnd(3);
    EXPECT_EQ(panel.m_nSelectedWnd, 3);
    EXPECT_EQ(panel.m_VideoCtrl.GetCurWnd(), 3);
    EXPECT_EQ(panel.GetFirstVisibleWnd(), 0);

    // The point handed to the panel is in screen coordinates, taken from the middle of window 1's
    // own rectangle.
    CRect pane;
    ::GetWindowRect(HWND::FromValue(panel.m_VideoCtrl.GetWndHandle(1)), &pane);
    EXPECT_EQ(panel.SelectWndAtPoint(pane.CenterPoint()), 1);
    EXPECT_EQ(panel.m_nSelectedWnd, 1);
    EXPECT_EQ(panel.SelectWndAtPoint(CPoint(-500, -500)), -1);
    EXPECT_EQ(panel.m_nSelectedWnd, 1) << "a point off the grid selects nothing";

    panel.SelectWnd(20);
    EXPECT_EQ(panel.GetFirstVisibleWnd(), 20) << "the page moved to the selected window";
}

TEST_F(ManageDlgLayoutTest, VideoWindowsTakeTheBorderColourOfTheColoursFile)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the panel reads it. The two colours differ to show that the grid takes
    // VideoBorderColor and not VideoBK.
    std::ofstream(m_folder.Path() / "BackColorConfig.ini")
        << "[MainWindow]\r\nVideoBorderColor=10,20,30\r\nVideoBK=40,50,60\r\n";
    SetSkinColorsFolder(m_folder.Folder());
    CreatePanel();
    // The folder is set back once the panel exists, so the check below also shows that the colour
    // was taken during creation.
    SetSkinColorsFolder(CString());
    EXPECT_EQ(CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().backColour, RGB(10, 20, 30));
}

// A window number from the keyboard: inside the page it is only selected;
// off the page the layout grows to hold the page from where it is to start.
TEST_F(ManageDlgLayoutTest, KeyboardWindowNumberSelectsOrGrowsThePage)
{
    // The number is counted from 1 as typed, while the two first-window fields count from 0. So
    // number 3 with the page at 8 is expected to start the page at index 2.
    struct Case
    {
        int firstShown;
        int number;
        int layout;
        int firstVisible;
        int single;
    } cases[] = {
        {0, 3, 4, 0, 0},  // inside windows 1..4
        {0, 6, 6, 0, 0},  // after the page: it keeps its start
        {8, 3, 13, 2, 0}, // before windows 9..12: ten windows from window 3
        {8, 1, 13, 0, 0}, // before the page, from window 1: thirteen shown, none alone
        {0, 250, 100, 0, 0}, // above a hundred is window 100
    };
    CreatePanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The case before may have left a larger grid on another page. Going to window 0, then to
        // the four-window layout, then to the wanted window gives each case the same start, which
        // the assertion confirms.
        panel.SelectWnd(0);
        panel.OnSplitLayout(4718);
        panel.SelectWnd(c.firstShown);
        ASSERT_EQ(panel.GetFirstVisibleWnd(), c.firstShown);
        panel.SelectWndFromBoard(c.number);
        EXPECT_EQ(panel.m_nWndsInLayout, c.layout);
        EXPECT_EQ(panel.GetFirstVisibleWnd(), c.firstVisible);
        // Number 3 selects index 2, and 250 is first limited to 100 and selects index 99.
        EXPECT_EQ(panel.m_nSelectedWnd, std::min(c.number, 100) - 1);
        EXPECT_EQ(panel.m_bSingleWnd, c.single);
    }
}

TEST_F(ManageDlgLayoutTest, FullScreenWaitsForBothStrips)
{
    CreatePanel();
    // Without its right strip the panel stays as it is.
    panel.m_pRightToolDlg = nullptr;
    panel.SetFullScreenMode(1);
    EXPECT_EQ(panel.m_bFullScreen, 0);

    CWnd right;
    CWnd bottom;
    ASSERT_TRUE(right.CreateEx(0, nullptr, L"right", WS_POPUP | WS_VISIBLE, 0, 0, 60, 300, HWND(), HMENU()));
    ASSERT_TRUE(bottom.CreateEx(0, nullptr, L"bottom", WS_POPUP | WS_VISIBLE, 0, 0, 400, 50, HWND(), HMENU()));
    panel.m_pRightToolDlg = &right;
    panel.m_pBottomToolDlg = &bottom;
    // A fixed monitor rectangle makes the numbers below independent of the real display. The
    // bottom strip is 400 x 50, so it is centred at (1280 - 400) / 2 = 440 and its top is 1024 -
    // 50 = 974.
    panel.m_rcMonitor = RECT{0, 0, 1280, 1024};
    panel.SetFullScreenMode(1);
    EXPECT_EQ(panel.m_bFullScreen, 1);
    EXPECT_FALSE(right.IsWindowVisible());
    EXPECT_FALSE(bottom.IsWindowVisible());
    CRect rect;
    bottom.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 440);
    EXPECT_EQ(rect.top, 974);
    panel.m_VideoCtrl.GetClientRect(&rect);
    EXPECT_EQ(rect.Width(), 1280);
    EXPECT_EQ(rect.Height(), 1024);

    panel.OnSplitLayout(4742);
    panel.m_VideoCtrl.GetClientRect(&rect);
    EXPECT_EQ(rect.Width(), 1024) << "in full screen 4742 fits the control to the panel";

    panel.SetFullScreenMode(0);
    EXPECT_EQ(panel.m_bFullScreen, 0);
    panel.m_VideoCtrl.GetClientRect(&rect);
    EXPECT_LE(rect.Width(), 813);
    // The two strips are locals that end with this test, while the panel belongs to the fixture
    // and lives on. Its pointers are cleared so that it doesn't keep addresses of destroyed
    // windows.
    panel.m_pRightToolDlg = nullptr;
    panel.m_pBottomToolDlg = nullptr;
}

TEST_F(ManageDlgLayoutTest, MeterTimerSamplesTheProcessorLoadEachSecond)
{
    // Made before the panel, so that the timer the panel starts runs on manual time. Nothing is
    // sampled at 999 ms, one sample comes at 1000 and two more by 3000.
    kavo::test::CManualTimers timers;
    CreatePanel();
    const int before = app.cpuSamples;
    timers.Advance(999);
    EXPECT_EQ(app.cpuSamples, before);
    timers.Advance(1);
    EXPECT_EQ(app.cpuSamples, before + 1);
    timers.Advance(2000);
    EXPECT_EQ(app.cpuSamples, before + 3);
}

// MaxScreen at the panel's initialisation: the largest grid count not above
// it goes to the control (1 below 1; nothing from 100 on), and from 1 to 99
// the split buttons of larger counts are disabled.
TEST_F(ManageDlgLayoutTest, MaxScreenValuesAtInitialisation)
{
    const struct { UINT command; int count; } splits[] = {
        {4996, 1},  {4997, 4},  {4998, 6},  {4999, 8},  {5000, 9},  {5001, 10},
        {5002, 13}, {5003, 16}, {5004, 20}, {5005, 25}, {5006, 36}, {5007, 64},
    };
    // With "17" the grid takes 16 and the buttons from 20 up are disabled. With "3" the largest
    // count that fits is 1, so the four-window button is disabled too. "0" and "-5" limit the grid
    // to 1 but disable no button.
    struct Case { const wchar_t* maxScreen; int maxCount; int disabledAbove; };  // disabledAbove 0: none
    const Case cases[] = {
        {L"17", 16, 17}, {L"3", 1, 3}, {L"4", 4, 4}, {L"99", 64, 99}, {L"63", 36, 63},
        {L"0", 1, 0},    {L"-5", 1, 0}, {L"150", 100, 0}, {L"100", 100, 0},
    };
    // One window at start fits under every maximum in the table, so the start layout doesn't
    // disturb the cases.
    app.startScreenCount = L"1";
    for (const Case& c : cases) {
        app.maxScreen = c.maxScreen;
        CreatePanel();
        EXPECT_EQ(Grid().MaxCount(), c.maxCount) << Text(c.maxScreen);
        for (const auto& split : splits)
            EXPECT_EQ(SplitEnabled(split.command), c.disabledAbove == 0 || split.count <= c.disabledAbove)
                << Text(c.maxScreen) << " split " << split.count;
        panel.DestroyWindow();
    }
}

// A MaxScreen above 100 reads as 100: the split buttons it leaves enabled
// show their windows, as many as the panel counts.
TEST_F(ManageDlgLayoutTest, MaxScreenAbove100ShowsWhatTheEnabledSplitButtonsAskFor)
{
    app.maxScreen = L"150";
    CreatePanel();
    for (const auto& [command, count] : {std::pair{5003u, 16}, std::pair{5007u, 64}, std::pair{4996u, 1}}) {
        ASSERT_TRUE(SplitEnabled(command)) << count;
        kavo::test::Click(panel.GetDlgItem(static_cast<int>(command))->GetSafeHwnd());
        EXPECT_EQ(panel.m_nWndsInLayout, count);
        EXPECT_EQ(Grid().Count(), count) << "the grid shows the windows the panel counts";
        // The handle of the last counted window shows that the control really has that many.
        EXPECT_NE(static_cast<int>(panel.m_VideoCtrl.GetWndHandle(count - 1)), 0) << count;
    }
}

} // namespace
} // namespace livetest
