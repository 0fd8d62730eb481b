#include "platform/win/Cursor.h"
#include "playback/tests/PlaybackWindowFixture.h"

// The remote playback window as the operator meets it: where its controls
// stand, what its status box and volume meter show, and what its panes and
// command buttons do.

using namespace pbwindow;

namespace {

class PlaybackDlgWindow : public PlaybackWindowRoads
{
protected:
    // The page 1016 wide, as the container lays it out below its tabs.
    void SetUp() override
    {
        // The base set-up comes first because the container must exist before it can be moved. The
        // height is 34 for the tabs plus 740 for the page, and Run lets the new layout settle
        // before a test measures it.
        PlaybackWindowRoads::SetUp();
        m_container.MoveWindow(0, 0, 1016, 34 + 740);
        Run();
    }

    // The entry a pane plays, by its begin time.
    int64_t PlayingBegin(int pane)
    {
        PlayRecordEntry entry;
        // The lookup goes by key and not by pane state, so callers assert PANE_PLAYING separately.
        // An unknown key gives -1, which keeps an unfilled entry from being compared with a real
        // begin time.
        if (!Dlg().m_panes[pane].GetEntryByKey(Dlg().m_panes[pane].currentKey, &entry))
            return -1;
        return entry.info.beginTime;
    }

    // The mouse over the video control at a point of its client area, as
    // the pane under it feels it; the real pointer goes there too.
    void MoveOverVideo(POINT at)
    {
        // SetCursorPos takes screen coordinates while the point is relative to the video control,
        // so a converted copy is used and the original is kept for the hit test below.
        CPoint screen(at);
        Dlg().m_VideoCtrl.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        for (int pane = 0; pane < CPlaybackDlg::kPaneCount; ++pane) {
            CRect rect;
            ::GetWindowRect(PaneWindow(pane), &rect);
            // Brings the pane's screen rectangle into the control's coordinates, the same system
            // as the point. PtInRect leaves out the right and bottom edges, so panes that touch
            // cannot both claim a point; panes are tried from 0 up and the first hit ends the
            // search.
            Dlg().m_VideoCtrl.ScreenToClient(&rect);
            if (rect.PtInRect(at)) {
                // The message carries coordinates relative to the window that receives it. With a
                // pane whose corner is at (353, 0), the point (400, 5) is sent as (47, 5).
                MouseMove(PaneWindow(pane), POINT{at.x - rect.left, at.y - rect.top});
                Run();
                return;
            }
        }
        // Reached when no pane contains the point; the control then gets the message itself, and
        // the point is already in its coordinates.
        MouseMove(Dlg().m_VideoCtrl.GetSafeHwnd(), at);
        Run();
    }

    void DoubleClickItem(HTREEITEM item)
    {
        CRect rect;
        // TRUE asks for the rectangle of the label alone, so the centre falls on the text and not
        // on the expand button or the empty part of the row. The call fails for an item under a
        // collapsed parent. A failed ASSERT leaves this helper only, not the calling test.
        ASSERT_TRUE(Dlg().m_Tree.GetItemRect(item, &rect, TRUE));
        DoubleClick(Dlg().m_Tree.GetSafeHwnd(), rect.CenterPoint());
    }
};

TEST_F(PlaybackDlgWindow, AtWidth1016TheTreeGridTimeBarAndVideoTakeTheirPlaces)
{
    CRect client;
    Dlg().GetClientRect(&client);
    // The coordinates below are valid for this width alone, so another width ends the test here
    // instead of failing four times. The video control and the time bar share a right edge: 300 +
    // 706 and 301 + 705 both give 1006, ten pixels short of the page's edge.
    ASSERT_EQ(client.Width(), 1016);
    Command(Dlg(), CPlaybackDlg::IDC_PB_ORGANIZE_TAB);
    Run();
    EXPECT_EQ(ChildRect(Dlg(), Dlg().m_Tree.GetSafeHwnd()), Rect(CRect(25, 50, 25 + 251, 50 + 323)));
    EXPECT_EQ(ChildRect(Dlg(), Dlg().m_MonthGrid.GetSafeHwnd()), Rect(CRect(28, 560, 28 + 249, 560 + 148)));
    EXPECT_EQ(ChildRect(Dlg(), Dlg().m_TimeBar.GetSafeHwnd()), Rect(CRect(301, 621, 301 + 705, 621 + 91)));
    EXPECT_EQ(ChildRect(Dlg(), Dlg().m_VideoCtrl.GetSafeHwnd()), Rect(CRect(300, 4, 300 + 706, 4 + 578)));
}

struct ButtonRow
{
    int id;
    RECT rect;
    // A null tip means the tip is not checked, while an empty string demands that the button's tip
    // is empty.
    const char* tip;
};

TEST_F(PlaybackDlgWindow, ControlButtonsStandAtTheirSkinRowsWithTheirTips)
{
    // Rectangles are left, top, right, bottom in the dialog's coordinates. The rows are not in
    // screen order: play spans x 414 to 439, between Pause ending at 410 and Quick starting at
    // 443. The two tab buttons meet exactly at x 148.
    const ButtonRow rows[] = {
        {2003, {414, 588, 439, 610}, "play"},       {1019, {525, 588, 550, 610}, "stop"},
        {1016, {443, 588, 468, 610}, "Quick"},      {1017, {471, 588, 496, 610}, "Slow"},
        {1018, {385, 588, 410, 610}, "Pause"},      {1037, {330, 588, 354, 610}, "CapturePic"},
        {1038, {358, 588, 381, 610}, "Record"},     {1039, {499, 588, 523, 610}, "Next Frame"},
        {1040, {555, 588, 577, 610}, "Allstop"},    {1041, {583, 588, 605, 610}, "Synplay"},
        {4948, {639, 588, 661, 610}, "Slice"},      {5053, {305, 588, 327, 610}, "FullScreen"},
        {5687, {611, 588, 633, 610}, "a part Multi"}, {1042, {687, 594, 702, 607}, ""},
        {145, {37, 13, 148, 34}, nullptr},          {1024, {148, 13, 259, 34}, nullptr},
        {4708, {239, 385, 269, 413}, nullptr},
    };
    for (const ButtonRow& row : rows) {
        const HWND button = Item(Dlg(), row.id);
        // A missing button ends the test, since the calls after it need a window; a wrong place or
        // tip only marks its row, and the id in the message tells which one.
        ASSERT_TRUE(button) << row.id;
        EXPECT_EQ(ChildRect(Dlg(), button), Rect(CRect(row.rect))) << row.id;
        if (row.tip) {
            EXPECT_EQ(TipOf(button), row.tip) << row.id;
        }
    }
    EXPECT_EQ(CaptionOf(Item(Dlg(), 145)), "Organize");
    EXPECT_EQ(CaptionOf(Item(Dlg(), 1024)), "record list");
}

TEST_F(PlaybackDlgWindow, CombosAndRecordListColumnsCarryTheirTexts)
{
    const char* sources[] = {"device", "platform"};
    const char* types[] = {"All", "recordAlarm", "move", "Common Record"};
    // The count is asserted before the loop because GetLBText must not be asked for an index past
    // the end. Order matters too: selection 0, checked below, means "device" here and "All" in the
    // type combo.
    ASSERT_EQ(Dlg().m_SourceCombo.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CString text;
        Dlg().m_SourceCombo.GetLBText(i, text);
        EXPECT_EQ(kavo::ToNarrow(text.GetString(), CP_UTF8), sources[i]);
    }
    ASSERT_EQ(Dlg().m_TypeCombo.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        CString text;
        Dlg().m_TypeCombo.GetLBText(i, text);
        EXPECT_EQ(kavo::ToNarrow(text.GetString(), CP_UTF8), types[i]);
    }
    EXPECT_EQ(Dlg().m_SourceCombo.GetCurSel(), 0);
    EXPECT_EQ(Dlg().m_TypeCombo.GetCurSel(), 0);

    const char* headers[] = {"NO.", "begintime", "endtime", "source", "type", "filelength"};
    const int widths[] = {40, 80, 80, 60, 60, 70};
    for (int i = 0; i < 6; ++i) {
        wchar_t buffer[64] = {};
        LVCOLUMN column{};
        // GetColumn fills only the fields named in the mask. Without LVCF_FMT the format would
        // stay 0, which reads as left-aligned. The mask in the last check strips format bits that
        // do not concern alignment.
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = buffer;
        column.cchTextMax = 64;
        ASSERT_TRUE(Dlg().m_RecordList.GetColumn(i, &column)) << i;
        EXPECT_EQ(kavo::ToNarrow(buffer, CP_UTF8), headers[i]);
        EXPECT_EQ(column.cx, widths[i]) << headers[i];
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER) << headers[i];
    }
}

struct StatusCase
{
    int state;
    int step;
    bool querying;
    const char* text;
};

TEST_F(PlaybackDlgWindow, StatusTextFollowsStateAndSpeedStep)
{
    // Step 10 is normal speed, and the factor is the distance from 10 plus one: 13 gives 4X and 7
    // gives -4X. Steps 6 and 14 are the named ends, and 100, outside the scale, leaves the speed
    // word out. Window numbers start at 1, so pane 0 reads Window1. The two PANE_LOADED rows
    // differ only in the querying flag.
    const StatusCase cases[] = {
        {PANE_PLAYING, 6, false, "Window1 Play Speed MIN"},  {PANE_PLAYING, 7, false, "Window1 Play Speed -4X"},
        {PANE_PLAYING, 8, false, "Window1 Play Speed -3X"},  {PANE_PLAYING, 9, false, "Window1 Play Speed -2X"},
        {PANE_PLAYING, 10, false, "Window1 Play Speed single"}, {PANE_PLAYING, 11, false, "Window1 Play Speed 2X"},
        {PANE_PLAYING, 12, false, "Window1 Play Speed 3X"},  {PANE_PLAYING, 13, false, "Window1 Play Speed 4X"},
        {PANE_PLAYING, 14, false, "Window1 Play Speed MAX"}, {PANE_PLAYING, 100, false, "Window1 Play Speed"},
        {PANE_PAUSED, 10, false, "Window1 Pause"},           {PANE_LOADED, 10, true, "Window1 Querying record"},
        {PANE_LOADED, 10, false, "Window1 Wait play"},       {PANE_IDLE, 10, false, ""},
    };
    ASSERT_EQ(Dlg().m_nCurPane, 0);
    for (const StatusCase& c : cases) {
        // State and step are written straight into the pane, so the text is tested without a
        // player having to reach each speed.
        Dlg().m_panes[0].state = c.state;
        Dlg().m_panes[0].speedStep = c.step;
        Dlg().UpdateStatusText(0, c.querying);
        EXPECT_EQ(Status(), c.text) << c.state << " " << c.step;
    }
    // Another pane's text is not built while pane 0 is current.
    Dlg().m_panes[0].state = PANE_PAUSED;
    Dlg().UpdateStatusText(0, false);
    Dlg().m_panes[1].state = PANE_PLAYING;
    Dlg().UpdateStatusText(1, false);
    EXPECT_EQ(Status(), "Window1 Pause");
}

TEST_F(PlaybackDlgWindow, PaintFillsTheStatusBoxAndDrawsVolumeBarsEverySixPixels)
{
    PlayFirstRecording();
    // The level is a width in pixels. At 11, bars start at offsets 0 and 6, and a third at 12
    // would lie past the level. Offset 4 is the gap after the first bar; offset 10 is the matching
    // place after the second, yet it is lit because it is still below 11.
    Dlg().m_panes[0].volumeLevel = 11;
    const CGrabbedImage image = Grab(Dlg().GetSafeHwnd());
    const int left = CPlaybackDlg::kVolumeMeter.left;
    const int y = 599;
    EXPECT_EQ(image.Pixel(792, 591), COLORREF(0x1B1B1B));
    EXPECT_EQ(image.Pixel(994, 609), COLORREF(0x1B1B1B));
    // COLORREF stores its bytes as blue, green, red from the high end, so 0xFFFF00 is cyan and not
    // yellow.
    EXPECT_EQ(image.Pixel(left + 1, y), COLORREF(0xFFFF00));
    EXPECT_EQ(image.Pixel(left + 4, y), COLORREF(0x1B1B1B)) << "gap between bars";
    EXPECT_EQ(image.Pixel(left + 7, y), COLORREF(0xFFFF00));
    EXPECT_EQ(image.Pixel(left + 9, y), COLORREF(0xFFFF00));
    EXPECT_EQ(image.Pixel(left + 10, y), COLORREF(0xFFFF00)) << "the gap after the last bar up to left + level is filled";
    EXPECT_EQ(image.Pixel(left + 13, y), COLORREF(0x1B1B1B)) << "no bar past the level";
}

TEST_F(PlaybackDlgWindow, FullScreenHoverShowsTheControlBarAtTheTopAndTheTimeBarAtTheBottom)
{
    m_container.ToggleFullScreen();
    Run();
    ASSERT_EQ(Dlg().m_nFullScreen, 1);
    // Measured after the toggle, because full screen changes the size and the expected places
    // below are worked out from it.
    CRect window;
    Dlg().GetWindowRect(&window);
    CRect control;
    Dlg().m_VideoCtrl.GetClientRect(&control);
    EXPECT_EQ(ChildRect(Dlg(), Dlg().m_VideoCtrl.GetSafeHwnd()), Rect(CRect(0, 0, window.Width(), window.Height())));
    EXPECT_FALSE(Dlg().m_PbTool.IsWindowVisible());

    // The pointer at the top edge, in the middle.
    MoveOverVideo(POINT{control.Width() / 2 - 10, 5});
    EXPECT_TRUE(Dlg().m_PbTool.IsWindowVisible());
    CRect bar;
    Dlg().m_PbTool.GetWindowRect(&bar);
    // The bar is 706 wide and centred with integer division. In a window 1920 wide it starts (1920
    // - 706) / 2 = 607 pixels from the left edge, so a pointer ten pixels left of the middle is
    // still over it.
    const int left = window.left + (window.Width() - 706) / 2;
    EXPECT_EQ(Rect(bar), Rect(CRect(left, window.top, left + 706, window.top + 32)));
    EXPECT_FALSE(Dlg().m_TimeBar.IsWindowVisible());

    // The pointer at the bottom edge, in the middle.
    MoveOverVideo(POINT{control.Width() / 2 - 10, control.Height() - 5});
    EXPECT_FALSE(Dlg().m_PbTool.IsWindowVisible());
    EXPECT_TRUE(Dlg().m_TimeBar.IsWindowVisible());
    CRect timeBar;
    Dlg().m_TimeBar.GetWindowRect(&timeBar);
    EXPECT_EQ(timeBar.bottom, window.bottom);
    // The time bar's own measured width is used, so this checks that it is centred without fixing
    // its size.
    EXPECT_EQ(timeBar.left, window.left + (window.Width() - timeBar.Width()) / 2);

    // The middle of the screen: both hidden.
    MoveOverVideo(POINT{control.Width() / 2 - 10, control.Height() / 2 - 10});
    EXPECT_FALSE(Dlg().m_PbTool.IsWindowVisible());
    EXPECT_FALSE(Dlg().m_TimeBar.IsWindowVisible());

    // Esc in full-screen mode leaves it.
    PressKey(Dlg().m_Tree.GetSafeHwnd(), VK_ESCAPE);
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 0);
}

TEST_F(PlaybackDlgWindow, APaneClickDuringASearchKeepsTheOldPaneAndSaysSo)
{
    // Selecting a channel is enough to start a search. PumpEvents follows instead of Run so that
    // the search is still open when the click arrives, which the assertion on m_nQueryIdle
    // confirms.
    Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
    PumpEvents();
    ASSERT_EQ(Dlg().m_nQueryIdle, 0) << "a search is outstanding";
    Click(PaneWindow(1));
    PumpEvents();
    EXPECT_EQ(Dlg().m_nCurPane, 0);
    // The dialog and the video control each hold a current pane, and the click lands in the
    // control, so both must still say 0 or they would disagree about the target of the next
    // command.
    EXPECT_EQ(Dlg().m_VideoCtrl.GetCurWnd(), 0);
    EXPECT_EQ(Told("Querying playback video don't finish,please wait"), 1);
}

TEST_F(PlaybackDlgWindow, SynplayLeavesThePlayingCurrentPaneAndPlaysAReadyPaneAtTheTime)
{
    PlayFirstRecording();
    // PANE_PLAYING would also hold if the pane had been moved to another recording; the unchanged
    // key shows that the same entry still plays.
    const int key0 = Dlg().m_panes[0].currentKey;
    ClickPane(1);
    ASSERT_EQ(Dlg().m_nCurPane, 1);
    SearchChannel(2);
    ASSERT_EQ(Dlg().m_panes[1].state, PANE_LOADED);
    ClickPane(0);
    ASSERT_EQ(Dlg().m_nCurPane, 0);
    SetCursor(8, 5, 10);
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(Dlg(), CPlaybackDlg::IDC_PB_SYNC_PLAY);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
    EXPECT_EQ(Dlg().m_panes[0].currentKey, key0);
    EXPECT_EQ(Dlg().m_panes[1].state, PANE_PLAYING);
    // This is the begin time of the recording, not the point where play started, so it equals
    // kSecond although the selected time is ten seconds later.
    EXPECT_EQ(PlayingBegin(1), kSecond);
}

// Synplay moves a paused pane other than the current one to the selected
// time at once: it is stopped and played again from that time.
TEST_F(PlaybackDlgWindow, SynplayMovesAPausedPaneToTheSelectedTime)
{
    ClickPane(1);
    SearchChannel(2);
    PlayFirstListedRow();
    Command(Dlg(), CPlaybackDlg::IDC_PB_PAUSE);
    Run();
    ASSERT_EQ(Dlg().m_panes[1].state, PANE_PAUSED);
    ClickPane(0);
    ASSERT_EQ(Dlg().m_nCurPane, 0);
    SetCursor(8, 5, 10);
    // Drops what the set-up posted, so the single stop and the single start counted below come
    // from Synplay.
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(Dlg(), CPlaybackDlg::IDC_PB_SYNC_PLAY);
    // The requests are read before Run, so only those posted while the command itself was handled
    // can be counted. The start time is the selected 08:05:10, that is kSecond + 10.
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u);
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u) << "at once, without the wait of a playing pane";
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), kSecond + 10);
    Run();
    EXPECT_EQ(Dlg().m_panes[1].state, PANE_PLAYING);
    EXPECT_EQ(PlayingBegin(1), kSecond);
}

TEST_F(PlaybackDlgWindow, PlayAtATimeNoRecordingCoversSaysSo)
{
    SearchChannel(0);
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    SetCursor(23, 0, 0);
    // The message is sent straight to the dialog, so the time lookup is exercised without a mouse
    // action on the time bar. The pane must stay PANE_LOADED after the failed lookup.
    Dlg().SendMessage(CPlaybackDlg::kMsgPlayAtTime, 0, 0);
    Run();
    EXPECT_EQ(Told("Cann't find playback video which in the time"), 1);
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
}

TEST_F(PlaybackDlgWindow, PlayAtATimeInThePlayingRecordingSeeksInsideIt)
{
    // Nothing is cleared in this test, so the empty start list below also relies on this helper
    // leaving no start request behind.
    PlayFirstRecording();
    const int key = Dlg().m_panes[0].currentKey;
    SetCursor(8, 0, 30);
    Dlg().SendMessage(CPlaybackDlg::kMsgPlayAtTime, 0, 0);
    Run();
    const auto seeks = Requests(DORVAN_SEEK_PLAYBACK);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0].GetInt(PaneRequestField::kKey), key);
    // The field is read as a signed int; the cast treats it as unsigned, so a time above
    // 2147483647 would not turn negative. The selected 08:00:30 becomes kFirst + 30.
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(PaneRequestField::kSeekTime)), kFirst + 30);
    EXPECT_TRUE(Requests(DORVAN_STOP_PLAYBACK).empty());
    EXPECT_TRUE(Requests(DORVAN_START_PLAYBACK).empty());
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
    EXPECT_EQ(Dlg().m_panes[0].currentKey, key);
}

TEST_F(PlaybackDlgWindow, CloseAndReopenShowTodayIdlePanesAndNoStatus)
{
    PlayFirstRecording();
    // Moves the calendar off today, so the date found after reopening must have been reset. The
    // non-empty status asserted next serves the same end for the later check that it is empty.
    Dlg().m_MonthGrid.SetDate(1, 1, 2026);
    ASSERT_FALSE(Dlg().GetStatusText().IsEmpty());
    Command(m_container, CVideoImplementation::IDC_CLOSE);
    Run();
    EXPECT_EQ(Dlg().m_nPrepared, 0);
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_IDLE);
    EXPECT_EQ(Dlg().m_panes[0].deviceId[0], '\0');
    EXPECT_EQ(Dlg().m_RecordList.GetItemCount(), 0);
    BYTE rights[28] = {};
    m_container.ShowDefaultPage(true, rights);
    m_container.ShowWindow(SW_SHOW);
    Run();
    int year = 0, month = 0, day = 0;
    Dlg().m_MonthGrid.GetDate(&year, &month, &day);
    // The expected day is fixed at 29 March 2026, so the clock the dialog sees under test must
    // stand on that date.
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 29);
    EXPECT_TRUE(Dlg().GetStatusText().IsEmpty());
    EXPECT_EQ(Dlg().m_nLeftPage, 1);
    EXPECT_EQ(Dlg().m_nPrepared, 1);
}

TEST_F(PlaybackDlgWindow, AllstopStopsEveryPlayingPane)
{
    PlayFirstRecording();
    ClickPane(1);
    ASSERT_EQ(Dlg().m_nCurPane, 1);
    SearchChannel(2);
    PlayFirstListedRow();
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(Dlg(), CPlaybackDlg::IDC_PB_ALL_STOP);
    Run();
    // One stop for each of the two playing panes; a pane that plays nothing must not add another.
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 2u);
    EXPECT_NE(Dlg().m_panes[0].state, PANE_PLAYING);
    EXPECT_NE(Dlg().m_panes[1].state, PANE_PLAYING);
    EXPECT_EQ(Dlg().m_panes[0].saveRequested, 0);
    EXPECT_EQ(Dlg().m_panes[1].saveRequested, 0);
}

TEST_F(PlaybackDlgWindow, DoubleClickOnAPaneMakesItCurrentAndTogglesItAloneFillingTheControl)
{
    // Pane 0 is current at the start, so this one double click has to change the current pane as
    // well as enlarge it.
    DoubleClick(PaneWindow(1));
    Run();
    EXPECT_EQ(Dlg().m_nCurPane, 1);
    EXPECT_EQ(Dlg().m_nPaneEnlarged, 1);
    CRect control;
    Dlg().m_VideoCtrl.GetClientRect(&control);
    EXPECT_EQ(ChildRect(Dlg().m_VideoCtrl, PaneWindow(1)), Rect(control));
    DoubleClick(PaneWindow(1));
    Run();
    EXPECT_EQ(Dlg().m_nPaneEnlarged, 0);
    EXPECT_NE(ChildRect(Dlg().m_VideoCtrl, PaneWindow(1)), Rect(control));
}

// Full screen shows the current pane alone and a double click there does not
// toggle the enlarged pane; a pane enlarged before full screen stays alone
// in the control when full screen ends.
TEST_F(PlaybackDlgWindow, FullScreenAndAnEnlargedPaneKeepEachOthersLayout)
{
    CRect control;
    // The control is measured again on each call, because entering and leaving full screen changes
    // its size and an earlier rectangle would no longer match.
    const auto fills = [&](int pane) {
        Dlg().m_VideoCtrl.GetClientRect(&control);
        return ChildRect(Dlg().m_VideoCtrl, PaneWindow(pane)) == Rect(control);
    };
    m_container.ToggleFullScreen();
    Run();
    ASSERT_EQ(Dlg().m_nFullScreen, 1);
    EXPECT_TRUE(fills(0)) << "full screen: the current pane alone";
    DoubleClick(PaneWindow(0));
    Run();
    // The pane fills the control in full screen either way, so only the flag can show that the
    // double click was ignored.
    EXPECT_EQ(Dlg().m_nPaneEnlarged, 0) << "no toggle in full screen";
    EXPECT_TRUE(fills(0));
    m_container.ToggleFullScreen();
    Run();
    EXPECT_FALSE(fills(0)) << "four panes again";

    DoubleClick(PaneWindow(1));
    Run();
    ASSERT_EQ(Dlg().m_nPaneEnlarged, 1);
    m_container.ToggleFullScreen();
    Run();
    // The double click made pane 1 current as well as enlarged, so it is now pane 1 that full
    // screen shows alone.
    EXPECT_TRUE(fills(1));
    m_container.ToggleFullScreen();
    Run();
    EXPECT_EQ(Dlg().m_nPaneEnlarged, 1);
    EXPECT_TRUE(fills(1)) << "still enlarged after full screen";
}

TEST_F(PlaybackDlgWindow, TreeDoubleClickSearchesOnAChannelOrAnIpcDeviceOnly)
{
    CMyTreeCtrl& tree = Dlg().m_Tree;
    struct Case
    {
        const char* name;
        HTREEITEM item;
        size_t searches;
    };
    // The two devices are looked up in the same way and differ only in kind: D1 has channels to
    // choose from and starts no search, while D2 is searched directly.
    const Case cases[] = {
        {"department", tree.GetRootItem(), 0},
        {"ordinary device", tree.FindItemById(2, "D1"), 0},
        {"channel", ChannelItem("D1", 0), 1},
        {"IPC device", tree.FindItemById(2, "D2"), 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.item) << c.name;
        // Changing the selection to a channel can start a search by itself, so the caret is put on
        // the item first and the request counted below is the one from the double click.
        PlaceCaret(c.item);
        DoubleClickItem(c.item);
        PumpEvents();
        // The count is per case, not a running total: the channel and the IPC device after it both
        // expect 1. It is read before Run, which then lets the search end so that the next case
        // does not meet one still open.
        EXPECT_EQ(Requests(DORVAN_RECORD_SEARCH).size(), c.searches) << c.name;
        Run();
    }
}

} // namespace
