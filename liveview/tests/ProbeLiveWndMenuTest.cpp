// Probes of the live-view panel's window menu, its control events and the
// window commands (close, close channel, close all, audio, colour, PTZ prompts).

#include "liveview/ColorDlg.h"
#include "liveview/MenuDlg.h"
#include "liveview/VideoForRoomDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/marlet/StateIcons.h"
#include "core/roles/SoundOwner.h"
#include "platform/win/Cursor.h"

using namespace probe;

namespace {

// These ids name items inside the menu and are used only with IsItemEnabled. The commands the
// probes send to the panel carry other numbers, such as 32772 for closing the selected window, so
// a menu id cannot stand in for a command id.
constexpr UINT kTalk = 4950, kPic = 4952, kRecord = 4953, kOut = 4955, kOrient = 4957, kClose = 4959,
               kAudio = 4960, kColour = 4962, kTask = 4963;

} // namespace

// Adds the device-tree peer to the common fixture and opens the panel, so each probe starts with
// an empty grid and fills it through Play.
class ProbeLiveWndMenu : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: CreatePeers and SetWindow need the built context, and
        // CreatePanel needs the host window.
        ProbeLiveFixture::SetUp();
        CreatePeers();
        tree.Make({});
        // The slot receives the address of a fixture member. TearDown resets the context before
        // the fixture's members are destroyed, so that address stays valid for as long as the
        // context exists.
        m_context->SetWindow(SLOT_DEVICE_TREE, &tree);
        CreatePanel();
    }
    void TearDown() override
    {
        ProbeLiveFixture::TearDown();
    }
    void RightClick(int window, int x = 200, int y = 200)
    {
        panel.OnVideoCtrlEvent(1, {CMarletArg::I4(window), CMarletArg::I4(x), CMarletArg::I4(y)});
    }
    // Picks the close jobs (kind 1, phase 0) out of the queue in the order they were appended,
    // which is why the probes may check closes[0] and closes[1] by position.
    std::vector<tagVideoRequest> Closes()
    {
        std::vector<tagVideoRequest> closes;
        for (const tagVideoRequest& job : Queue().GetIncoming())
            if (job.kind == 1 && job.phase == 0)
                closes.push_back(job);
        return closes;
    }
    // Event -606 of the control with a screen point, given in the control's client coordinates.
    void MouseMove(int window, CPoint screen)
    {
        CRect ctrlRect;
        // With the control's corner at (100, 50), the screen point (106, 54) goes out as (6, 4).
        // Using the window rectangle for this relies on the control having no border or caption.
        Ctrl().GetWindowRect(&ctrlRect);
        panel.OnVideoCtrlEvent(-606, {CMarletArg::I2(static_cast<short>(window)), CMarletArg::I2(0),
                                      CMarletArg::I4(screen.x - ctrlRect.left), CMarletArg::I4(screen.y - ctrlRect.top)});
    }
    livetest::CPeerWnd tree{calls, "Tree"};
};

// Nothing is played into window 2, so each item that needs a stream must be off, while closing
// stays available for a window without one.
TEST_F(ProbeLiveWndMenu, RightClickOnAnEmptyWindowDisablesTheStreamItemsButNotClose)
{
    panel.SelectWnd(2);
    RightClick(2);
    CMenuDlg* menu = panel.GetWndMenu();
    // The assertion ends the probe here if the menu was not created, so the lines below never use
    // a null pointer.
    ASSERT_TRUE(menu && menu->GetSafeHwnd());
    for (UINT id : {kTalk, kPic, kRecord, kOut, kOrient, kAudio, kColour, kTask})
        EXPECT_FALSE(menu->IsItemEnabled(id)) << id;
    EXPECT_TRUE(menu->IsItemEnabled(kClose));
    EXPECT_EQ(panel.m_nSelectedWnd, 2);
}

// The talk item is left out of the list, so this probe says nothing about its state on a playing
// window.
TEST_F(ProbeLiveWndMenu, RightClickOnAPlayingWindowEnablesTheStreamItems)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    RightClick(1);
    CMenuDlg* menu = panel.GetWndMenu();
    ASSERT_TRUE(menu && menu->GetSafeHwnd());
    for (UINT id : {kPic, kRecord, kOut, kOrient, kAudio, kColour, kTask, kClose})
        EXPECT_TRUE(menu->IsItemEnabled(id)) << id;
    EXPECT_TRUE(menu->IsWindowVisible());
}

TEST_F(ProbeLiveWndMenu, RightClickOnATaskWindowDisablesClose)
{
    Play(1, "7701", 3);
    // The values 6 and 2 are what make this a task window for the panel. The close probe below
    // sets 5 and 1 instead, and its window does close.
    Ctrl().SetWndStateIcon(Pane(1), 1, 6, 2);
    panel.SelectWnd(1);
    RightClick(1);
    EXPECT_FALSE(panel.GetWndMenu()->IsItemEnabled(kClose));
}

TEST_F(ProbeLiveWndMenu, TaskItemFollowsTheTaskRight)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    // While allRights is set, HasUserRight answers true for any index, so it must be off before
    // the single right bytes count.
    app.allRights = false;
    std::memset(app.rights, 0, sizeof(app.rights));
    RightClick(1);
    EXPECT_FALSE(panel.GetWndMenu()->IsItemEnabled(kTask));
    app.rights[2] = 1;
    // The second click on the same window must read the rights again; an item state remembered
    // from the first click would fail here.
    RightClick(1);
    EXPECT_TRUE(panel.GetWndMenu()->IsItemEnabled(kTask));
}

// The menu measures 135 by 240, so 20 pixels from the corner it would overrun the monitor by 115
// and 220 pixels. With a corner at (1920, 1080) the cursor is at (1900, 1060) and the menu must
// span (1765, 820) to (1900, 1060).
TEST_F(ProbeLiveWndMenu, MenuNearTheBottomRightCornerOpensUpAndLeft)
{
    RECT monitor = panel.m_rcMonitor;
    POINT cursor = {monitor.right - 20, monitor.bottom - 20};
    ::SetCursorPos(cursor.x, cursor.y);
    panel.SelectWnd(1);
    // The event carries the same point as the real cursor, so the result is the same whichever of
    // the two the panel reads.
    RightClick(1, cursor.x, cursor.y);
    CRect menu;
    panel.GetWndMenu()->GetWindowRect(&menu);
    EXPECT_EQ(menu.right, cursor.x);
    EXPECT_EQ(menu.bottom, cursor.y);
    EXPECT_EQ(menu.Width(), 135);
    EXPECT_EQ(menu.Height(), 240);

    // In the middle it opens right and below the cursor.
    POINT middle = {monitor.left + 100, monitor.top + 100};
    ::SetCursorPos(middle.x, middle.y);
    RightClick(1, middle.x, middle.y);
    panel.GetWndMenu()->GetWindowRect(&menu);
    EXPECT_EQ(menu.left, middle.x);
    EXPECT_EQ(menu.top, middle.y);
}

TEST_F(ProbeLiveWndMenu, CloseWindowQueuesACloseJobPerEntryAndClearsTheWindow)
{
    Play(1, "7701", 3);
    // This second entry has state 0, so the window holds one live and one other stream. Both must
    // get a close job, in the order they were added.
    Play(1, "7701", 0, 0);
    Ctrl().SetTitle(Pane(1), L"02-Door", 1);
    Ctrl().SetWndStateIcon(Pane(1), 1, 5, 1);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32772);
    std::vector<tagVideoRequest> closes = Closes();
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[0].priority, 1);
    EXPECT_EQ(static_cast<PaneHandle>(closes[0].windowKey), Pane(1));
    EXPECT_STREQ(closes[0].deviceId, "7701");
    EXPECT_EQ(closes[0].channel, 3);
    EXPECT_EQ(closes[0].stream, 0);
    EXPECT_EQ(closes[1].channel, 0);
    // The queue's worker never runs here, so the title and icons can only have been cleared by the
    // command handler, not by a finished close job.
    EXPECT_TRUE(PaneState(1).idle);
    EXPECT_TRUE(PaneState(1).title.empty());
    EXPECT_EQ(PaneState(1).icons, 0u);
}

// The command goes straight to the panel, past the disabled menu item, so the handler has to
// refuse a task window by itself. The untouched title shows that it stopped before clearing
// anything.
TEST_F(ProbeLiveWndMenu, CloseWindowDoesNothingForATaskWindow)
{
    Play(1, "7701", 3);
    Ctrl().SetTitle(Pane(1), L"02-Door", 1);
    Ctrl().SetWndStateIcon(Pane(1), 1, 6, 2);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32772);
    EXPECT_TRUE(Closes().empty());
    EXPECT_EQ(PaneState(1).title, L"02-Door");
}

// The channel comes from the selected window 1. Window 2 also shows channel 0 of the same device,
// which must stay, so a match on the device alone would queue too many jobs.
TEST_F(ProbeLiveWndMenu, CloseChannelWindowsClosesOnlyThatChannelEverywhere)
{
    Play(1, "7701", 3);
    Play(2, "7701", 0);
    Play(2, "7701", 3);
    Play(3, "8801", 0);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32773);
    std::vector<tagVideoRequest> closes = Closes();
    ASSERT_EQ(closes.size(), 2u);
    for (const tagVideoRequest& job : closes) {
        EXPECT_STREQ(job.deviceId, "7701");
        EXPECT_EQ(job.channel, 3);
    }
    // The jobs follow the window order, first pane 1 and then pane 2.
    EXPECT_EQ(static_cast<PaneHandle>(closes[0].windowKey), Pane(1));
    EXPECT_EQ(static_cast<PaneHandle>(closes[1].windowKey), Pane(2));
}

TEST_F(ProbeLiveWndMenu, CloseAllWindowsClosesEveryEntryAndClearsEveryTitle)
{
    Play(0, "7701", 3);
    Play(7, "8801", 0);
    Play(7, "7702", 0);
    Ctrl().SetTitle(Pane(0), L"01-Door", 1);
    Ctrl().SetTitle(Pane(7), L"08-Entry", 1);
    panel.SendMessage(WM_COMMAND, 4971);
    // One entry in window 0 and two in window 7 make three jobs, so the count goes by entry and
    // not by window.
    EXPECT_EQ(Closes().size(), 3u);
    EXPECT_TRUE(PaneState(0).title.empty());
    EXPECT_TRUE(PaneState(7).title.empty());
    EXPECT_TRUE(PaneState(7).idle);
}

// Channel 3 is added first but has state 0, and channel 0 has state 1. The sound must go to the
// live entry rather than to the first one.
TEST_F(ProbeLiveWndMenu, AudioOpensTheSoundOfTheLiveChannelAndClosesItAgain)
{
    Play(1, "7701", 3, 0);
    Play(1, "7701", 0, 1);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32779);
    EXPECT_TRUE(m_context->IsSoundOn("7701", 0, SOUND_OWNER_LIVE_VIEW));
    // The same command works as a switch: sent again for the same window, it turns the sound off.
    panel.SendMessage(WM_COMMAND, 32779);
    EXPECT_FALSE(m_context->IsSoundOn("7701", 0, SOUND_OWNER_LIVE_VIEW));
    EXPECT_EQ(m_context->m_soundOn, 0);
}

TEST_F(ProbeLiveWndMenu, ColourDialogTitleNamesDeviceAndChannel)
{
    struct Case
    {
        const char* device;
        // A recorder channel is titled with the device name and the channel name in brackets. For
        // the camera, whose device and channel are both called Cam, the name appears once.
        int channel;
        const wchar_t* title;
    } cases[] = {{"7701", 3, L"Gate(Door)"}, {"7702", 0, L"Cam"}};
    int window = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        Play(window, c.device, c.channel);
        panel.SelectWnd(window);
        // On the second pass the dialog of the first may still be open, so its title and target
        // must follow the newly selected window.
        panel.SendMessage(WM_COMMAND, 32808);
        CColorDlg* colour = panel.GetColorDlg();
        ASSERT_TRUE(colour && colour->GetSafeHwnd());
        CString title;
        colour->GetWindowText(title);
        EXPECT_EQ(title, CString(c.title));
        EXPECT_TRUE(colour->IsWindowVisible());
        EXPECT_TRUE(colour->ServesChannel());
        EXPECT_STREQ(colour->GetTargetDevice(), c.device);
        EXPECT_EQ(colour->GetTargetChannel(), c.channel);
        // Each case gets its own window; otherwise the second stream would join the first one in
        // window 1.
        ++window;
    }
}

TEST_F(ProbeLiveWndMenu, DoubleClickShowsOneWindowAndTheSecondRestoresTheGrid)
{
    panel.SelectWnd(2);
    kavo::test::DoubleClick(HWND::FromValue(Pane(2)));
    // Pumping lets messages still waiting after the double click be handled before the grid state
    // is read.
    kavo::test::PumpEvents();
    EXPECT_EQ(panel.m_bSingleWnd, 1);
    EXPECT_TRUE(State().grid.IsFullPane());
    kavo::test::DoubleClick(HWND::FromValue(Pane(2)));
    kavo::test::PumpEvents();
    EXPECT_EQ(panel.m_bSingleWnd, 0);
    EXPECT_FALSE(State().grid.IsFullPane());
}

TEST_F(ProbeLiveWndMenu, PtzAndRectangleWithoutAWindowAskForOne)
{
    kavo::CRecordingResponder responder;
    // The responder must be in place before the calls, because it takes the message boxes that
    // would otherwise wait for a user.
    kavo::CScopedUiResponder scope(responder);
    panel.OnCtrlPtz(-1, 1, 1);
    panel.OnCtrlDragRect(-1, 10, 10, 50, 50, 0);
    std::vector<kavo::CMessageBoxRequest> boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const kavo::CMessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.text, CString(L"please select a monitor wnd first !"));
        EXPECT_EQ(box.caption, CString(L"System Prompt"));
        // The mask drops the button bits, so only the icon is compared.
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONWARNING);
    }
}

TEST_F(ProbeLiveWndMenu, EmptyRectangleInDigitalZoomModeDoesNothing)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 5685);
    ASSERT_TRUE(panel.IsZoomMode());
    // Clearing after the switch to zoom mode leaves only requests caused by the rectangles to be
    // counted.
    module.ClearRequests();
    // The first rectangle has no width (x stays 40) and the second no height (y stays 30), so each
    // dimension is tried alone.
    panel.OnCtrlDragRect(1, 40, 10, 40, 80, 0);
    panel.OnCtrlDragRect(1, 10, 30, 80, 30, 0);
    EXPECT_TRUE(module.Requests().empty());
    CWnd* zoom = panel.GetZoomDlg();
    // A dialog that was never created counts as hidden too.
    EXPECT_TRUE(!zoom || !zoom->GetSafeHwnd() || !zoom->IsWindowVisible());
}

TEST_F(ProbeLiveWndMenu, MouseAtTheTopOfTheSelectedPlayingWindowShowsItsToolStrip)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    CRect paneRect;
    ::GetWindowRect(HWND::FromValue(Pane(1)), &paneRect);
    int offset = Ctrl().InvokeInt(51, {CMarletArg::I4(static_cast<int>(Pane(1)))});
    // A result of -1 is treated as no offset. The value shifts both the mouse point and the
    // expected strip downwards.
    if (offset == -1)
        offset = 0;
    MouseMove(1, paneRect.TopLeft() + CPoint(6, 4 + offset));
    CWindowToolBarDlg* bar = panel.GetWndToolBar();
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    EXPECT_TRUE(bar->IsWindowVisible());
    CRect barRect;
    bar->GetWindowRect(&barRect);
    // The strip is 180 by 24 and sits one pixel inside the pane's corner. For a pane at (100, 50)
    // and offset 0 it spans (101, 51) to (281, 75).
    EXPECT_EQ(barRect, CRect(paneRect.left + 1, paneRect.top + 1 + offset, paneRect.left + 1 + 180,
                             paneRect.top + 1 + offset + 24));

    // Below the strip it goes away.
    MouseMove(1, paneRect.TopLeft() + CPoint(60, 24 + offset + 30));
    // The point lies 54 + offset below the pane's top, past the strip's lower edge at 25 + offset.
    // Its x of 60 is still within the strip's width, so only the height can hide it.
    EXPECT_FALSE(bar->IsWindowVisible());
}

TEST_F(ProbeLiveWndMenu, MouseOverAnEmptyOrUnselectedWindowShowsNoToolStrip)
{
    Play(2, "7701", 3);
    panel.SelectWnd(1);
    // Window 1 is selected but empty, and window 2 plays but is not selected. Each misses one of
    // the two conditions.
    for (int window : {1, 2}) {
        SCOPED_TRACE(window);
        CRect paneRect;
        ::GetWindowRect(HWND::FromValue(Pane(window)), &paneRect);
        MouseMove(window, paneRect.TopLeft() + CPoint(6, 4));
        CWindowToolBarDlg* bar = panel.GetWndToolBar();
        EXPECT_TRUE(!bar || !bar->GetSafeHwnd() || !bar->IsWindowVisible());
    }
}

TEST_F(ProbeLiveWndMenu, RectangleOutsideDigitalZoomPositionsTheCameraByTheRectangle)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    ASSERT_FALSE(panel.IsZoomMode());
    CRect client;
    ::GetClientRect(HWND::FromValue(Pane(1)), &client);
    const int w = client.Width();
    const int h = client.Height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct Case
    {
        int x1, y1, x2, y2, direction;
    } cases[] = {{10, 20, 110, 80, 0}, {110, 80, 10, 20, 1}, {5, 5, 9, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " dir " + std::to_string(c.direction));
        // Emptying the record on each pass makes the count of one below belong to this rectangle
        // alone.
        module.ClearRequests();
        panel.OnCtrlDragRect(1, c.x1, c.y1, c.x2, c.y2, c.direction);
        std::vector<tagLogicMsg> requests = module.OfCode(607);
        ASSERT_EQ(requests.size(), 1u);
        const int cx = (c.x1 + c.x2) / 2;
        const int cy = (c.y1 + c.y2) / 2;
        // The zoom is the window area divided by the rectangle area, cut to a whole number. In a
        // 400 by 300 window the 100 by 60 rectangle gives 120000 / 6000 = 20, or -20 with
        // direction 1. Dragging backwards flips both factors, so the product stays positive.
        int zoom = (w * h) / ((c.x1 - c.x2) * (c.y1 - c.y2));
        if (c.direction)
            zoom = -zoom;
        EXPECT_EQ(requests[0].GetInt(8), zoom);
        EXPECT_EQ(requests[0].GetInt(12), 3);
        // The rectangle's centre is measured from the window's centre and scaled by 16384 per full
        // width or height. In a 400 by 300 window the centre (60, 50) gives -5734 across and -5461
        // down, both cut towards zero.
        EXPECT_EQ(requests[0].GetInt64(32), ((cx - w / 2) * 16384) / w);
        EXPECT_EQ(requests[0].GetInt64(40), ((cy - h / 2) * 16384) / h);
        EXPECT_EQ(requests[0].GetText(48, 32), "7701");
    }
}

// An empty window has no device or channel to address, so even a valid rectangle must send no 607
// request.
TEST_F(ProbeLiveWndMenu, RectangleOnAnEmptyWindowPositionsNothing)
{
    panel.SelectWnd(2);
    module.ClearRequests();
    panel.OnCtrlDragRect(2, 10, 20, 110, 80, 0);
    EXPECT_TRUE(module.OfCode(607).empty());
}
