#include "playback/tests/PlaybackWindowFixture.h"

// Inputs of the playback window's commands and messages, through its
// message map inside its container.

using namespace pbwindow;

namespace {

using ProbeL16Window = PlaybackWindowRoads;

// "Play the next recording" names its pane by lParam: pane x 3 for
// WM_USER+551 and +559, pane x 3 + 1 for +555, +557 and +558. The pane goes
// on with the first entry starting at or after its entry's end minus 300 s
// (here the one-minute entry itself again), from that entry's begin; a pane
// without a current entry or outside the four does nothing.
TEST_F(ProbeL16Window, PlayNextMessagesNameThePaneByTheirParameter)
{
    PlayFirstRecording();
    const int first = Dlg().m_panes[0].entries[0].key;
    const struct
    {
        UINT message;
        LPARAM lParam;
        bool plays;
    } cases[] = {
        {WM_USER + 551, 0, true},  {WM_USER + 559, 0, true},  {WM_USER + 555, 1, true},
        {WM_USER + 557, 1, true},  {WM_USER + 558, 1, true},  {WM_USER + 551, 3, false},
        {WM_USER + 555, 4, false}, {WM_USER + 551, 12, false},
    };
    for (const auto& c : cases) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        Dlg().SendMessage(c.message, 0, c.lParam);
        const auto plays = Requests(DORVAN_START_PLAYBACK);
        EXPECT_EQ(plays.size(), c.plays ? 1u : 0u) << c.message - WM_USER << " " << c.lParam;
        if (c.plays && !plays.empty()) {
            EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), first) << c.message - WM_USER;
            EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), 0);
        }
        Run();
        ASSERT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
        if (Dlg().m_panes[0].currentKey != first) {
            // Back on the first entry for the next case.
            ClickButton(CPlaybackDlg::IDC_PB_STOP);
            Run();
            DorvanClearPostedRequests(m_context->m_dorvan);
            ASSERT_EQ(Dlg().PlayRecord(0, first, 0), 1);
            Run();
        }
    }
}

// The play button on a paused pane restarts the entry covering the selected
// time from its begin; on a ready pane it plays from the selected time.
TEST_F(ProbeL16Window, PlayButtonRestartsAPausedPaneFromTheBegin)
{
    PlayFirstRecording();
    const int first = Dlg().m_panes[0].entries[0].key;
    ClickButton(CPlaybackDlg::IDC_PB_PAUSE);
    Run();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_PAUSED);
    SetCursor(8, 0, 30);
    DorvanClearPostedRequests(m_context->m_dorvan);
    ClickButton(CPlaybackDlg::IDC_PB_PLAY);
    auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), first);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), 0) << "paused: from the entry's begin";
    Run();

    ClickButton(CPlaybackDlg::IDC_PB_STOP);
    Run();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    DorvanClearPostedRequests(m_context->m_dorvan);
    ClickButton(CPlaybackDlg::IDC_PB_PLAY);
    plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), kFirst + 30) << "ready: from the selected time";
    Run();
}

// WM_USER+528: wParam 1 plays from the located begin, 0 from the time bar's
// cursor; the entry found decides between a seek and a switch.
TEST_F(ProbeL16Window, PlayAtTimeTakesTheLocatedBeginOrTheCursor)
{
    PlayFirstRecording();
    const int first = Dlg().m_panes[0].entries[0].key;
    const int second = Dlg().m_panes[0].entries[1].key;
    SetCursor(8, 0, 20);
    Dlg().m_tLocatedBegin = kSecond + 10;

    Dlg().SendMessage(CPlaybackDlg::kMsgPlayAtTime, 0, 0);
    auto seeks = Requests(DORVAN_SEEK_PLAYBACK);
    ASSERT_EQ(seeks.size(), 1u) << "cursor: inside the playing entry";
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(PaneRequestField::kSeekTime)), kFirst + 20);
    EXPECT_EQ(seeks[0].GetInt(PaneRequestField::kKey), first);
    EXPECT_TRUE(Requests(DORVAN_START_PLAYBACK).empty());
    Run();

    DorvanClearPostedRequests(m_context->m_dorvan);
    Dlg().SendMessage(CPlaybackDlg::kMsgPlayAtTime, 1, 0);
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u) << "located begin: the other entry";
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), second);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), kSecond + 10);
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u);
    Run();
}

// The left column's width follows the window's width: W - trunc(W x 5 / 7)
// - 40, at 25,50 and 323 high; the video control stays at 300,4 706 x 578.
TEST_F(ProbeL16Window, LayoutWidthsFollowTheWindowWidth)
{
    const struct
    {
        int width;
        int column;
    } cases[] = {{1000, 246}, {1007, 248}, {1400, 360}, {700, 160}};
    for (const auto& c : cases) {
        Dlg().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, 720));
        EXPECT_EQ(ChildRect(Dlg(), Dlg().m_Tree.GetSafeHwnd()), Rect(CRect(25, 50, 25 + c.column, 373))) << c.width;
        EXPECT_EQ(ChildRect(Dlg(), Dlg().m_VideoCtrl.GetSafeHwnd()), Rect(CRect(300, 4, 1006, 582))) << c.width;
        EXPECT_EQ(ChildRect(Dlg(), Dlg().m_MonthGrid.GetSafeHwnd()), Rect(CRect(28, 560, 277, 708))) << c.width;
        EXPECT_EQ(ChildRect(Dlg(), Dlg().m_TimeBar.GetSafeHwnd()), Rect(CRect(301, 621, 1006, 712))) << c.width;
    }
}

// The playing row of the control bar, for a pane playing a centre file
// (vendor 1..7): "Record" and "Synplay" released and disabled, "Slice"
// disabled; for a device recording "Record" and "Slice" stay enabled.
TEST_F(ProbeL16Window, PlayingRowDisablesRecordSynplayAndSliceForACentreFile)
{
    const auto enabled = [this](int id) { return ::IsWindowEnabled(Item(Dlg(), id)) != FALSE; };
    PlayFirstRecording();
    ASSERT_EQ(Dlg().m_panes[0].vendor, -1);
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_RECORD));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_SLICE));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_STOP));
    ClickButton(CPlaybackDlg::IDC_PB_STOP);
    Run();

    Dlg().m_SourceCombo.SetCurSel(1);
    ClickPane(1);
    Dlg().m_Tree.SelectItem(Dlg().m_Tree.FindItemById(FL_NODE_DEVICE, "D2"));
    Run();
    const int pane = Dlg().m_nCurPane;
    ASSERT_GE(Dlg().m_RecordList.GetItemCount(), 1);
    ASSERT_EQ(Dlg().PlayRecord(pane, Dlg().m_panes[pane].entries[0].key, 0), 1);
    Dlg().UpdateControlBar(pane);
    Run();
    ASSERT_EQ(Dlg().m_panes[pane].vendor, 2);
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_STOP));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_PAUSE));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_RECORD));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_SYNC_PLAY));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_SLICE));
}

// The slice command by the current pane's state and the search: an idle
// pane does nothing, an outstanding search says code 25, a ready pane opens
// the slice analysis without a stop.
TEST_F(ProbeL16Window, SliceCommandFollowsTheSearchAndThePaneState)
{
    SearchChannel(0);
    ClickPane(1);
    ASSERT_EQ(Dlg().m_nCurPane, 1);
    ASSERT_EQ(Dlg().m_panes[1].state, PANE_IDLE);
    m_lines.clear();
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SLICE);
    Run();
    EXPECT_EQ(Dlg().m_nSliceOpen, 0) << "idle pane";
    EXPECT_TRUE(Dlg().IsWindowVisible());
    EXPECT_TRUE(m_lines.empty());

    Dlg().m_Tree.SelectItem(ChannelItem("D1", 2));
    ASSERT_EQ(Dlg().m_nQueryIdle, 0);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SLICE);
    EXPECT_EQ(Told("Querying playback video don't finish,please wait"), 1);
    EXPECT_EQ(Dlg().m_nSliceOpen, 0) << "search outstanding";
    Run();

    const int pane = Dlg().m_nCurPane;
    ASSERT_EQ(Dlg().m_panes[pane].state, PANE_LOADED);
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SLICE);
    Run();
    EXPECT_EQ(Dlg().m_nSliceOpen, 1) << "ready pane";
    EXPECT_FALSE(Dlg().IsWindowVisible());
    EXPECT_TRUE(Requests(DORVAN_STOP_PLAYBACK).empty());
}

// The left page: "Organize" shows the tree, the search box and its button
// and hides the list and the slider; "record list" the other way round. A
// double click on a row plays that row's record from its start.
TEST_F(ProbeL16Window, LeftPageTabsAndARowsDoubleClick)
{
    SearchChannel(0);
    const auto visible = [](CWnd& wnd) { return ::IsWindowVisible(wnd.GetSafeHwnd()) != FALSE; };
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    EXPECT_EQ(Dlg().m_nLeftPage, 2);
    EXPECT_TRUE(visible(Dlg().m_RecordList));
    EXPECT_TRUE(visible(Dlg().m_PosSlider));
    EXPECT_FALSE(visible(Dlg().m_Tree));
    EXPECT_FALSE(visible(Dlg().m_TreeSearchCombo));
    EXPECT_FALSE(visible(Dlg().m_FindNextButton));

    const int second = Dlg().m_panes[0].entries[1].key;
    CRect row;
    ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(1, &row, LVIR_BOUNDS));
    DorvanClearPostedRequests(m_context->m_dorvan);
    Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), second);
    const int64_t from = plays[0].GetInt64(PlayRequestField::kStartTime);
    EXPECT_TRUE(from == 0 || from == kSecond) << "from the record's start: " << from;
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);

    ClickButton(CPlaybackDlg::IDC_PB_ORGANIZE_TAB);
    EXPECT_EQ(Dlg().m_nLeftPage, 1);
    EXPECT_FALSE(visible(Dlg().m_RecordList));
    EXPECT_FALSE(visible(Dlg().m_PosSlider));
    EXPECT_TRUE(visible(Dlg().m_Tree));
    EXPECT_TRUE(visible(Dlg().m_TreeSearchCombo));
    EXPECT_TRUE(visible(Dlg().m_FindNextButton));
}

// Closing the container resets the window (panes stopped and emptied,
// device and channel forgotten, no status text, not prepared); opening it
// again prepares it with today's date, the tree page and no linked run.
TEST_F(ProbeL16Window, CloseResetsAndReopenPreparesTheWindow)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    Dlg().m_nLinkedPlay = 1;
    Dlg().m_MonthGrid.SetDate(1, 1, 2026);
    ASSERT_FALSE(Status().empty());
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(m_container, CVideoImplementation::IDC_CLOSE);
    Run();
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u);
    EXPECT_EQ(Dlg().m_nPrepared, 0);
    EXPECT_TRUE(Status().empty());
    for (int pane = 0; pane < 4; ++pane) {
        EXPECT_EQ(Dlg().m_panes[pane].state, PANE_IDLE) << pane;
        EXPECT_TRUE(Dlg().m_panes[pane].entries.empty()) << pane;
        EXPECT_STREQ(Dlg().m_panes[pane].deviceId, "") << pane;
        EXPECT_EQ(Dlg().m_panes[pane].channel, 0) << pane;
        EXPECT_EQ(Dlg().m_panes[pane].saveRequested, 0) << pane;
    }
    EXPECT_EQ(Dlg().m_RecordList.GetItemCount(), 0);

    BYTE rights[28] = {};
    m_container.ShowDefaultPage(true, rights);
    Run();
    EXPECT_EQ(Dlg().m_nPrepared, 1);
    EXPECT_EQ(Dlg().m_nLeftPage, 1);
    EXPECT_EQ(Dlg().m_nLinkedPlay, 0);
    int year = 0, month = 0, day = 0;
    Dlg().m_MonthGrid.GetDate(&year, &month, &day);
    EXPECT_EQ(year * 10000 + month * 100 + day, 20260329) << "today";
    EXPECT_TRUE(Status().empty());
}

// A rectangle drawn on a pane magnifies only with the mode on, a width and a
// height, and a pane that plays or is paused.
TEST_F(ProbeL16Window, MagnifierRectangleNeedsTheModeASizeAndAPlayingPane)
{
    PlayFirstRecording();
    CManualTimers timers;
    const struct
    {
        const char* name;
        bool mode;
        int pane;
        CPoint from;
        CPoint to;
        bool zoom;
    } cases[] = {
        {"mode off", false, 0, CPoint(50, 50), CPoint(150, 110), false},
        {"idle pane", true, 1, CPoint(50, 50), CPoint(150, 110), false},
        {"no height", true, 0, CPoint(50, 60), CPoint(150, 60), false},
        {"no width", true, 0, CPoint(80, 50), CPoint(80, 110), false},
        {"playing pane", true, 0, CPoint(50, 50), CPoint(150, 110), true},
    };
    for (const auto& c : cases) {
        if ((Dlg().m_nMagnifier != 0) != c.mode)
            ClickButton(CPlaybackDlg::IDC_PB_MAGNIFIER);
        ASSERT_EQ(Dlg().m_nMagnifier, c.mode ? 1 : 0) << c.name;
        DorvanClearPostedRequests(m_context->m_dorvan);
        Drag(PaneWindow(c.pane), c.from, c.to);
        timers.Advance(10);
        bool zoomOn = false;
        for (const tagLogicMsg& z : Requests(DORVAN_PLAYBACK_ZOOM))
            zoomOn = zoomOn || z.GetInt(PlaybackZoomField::kOn) == 1;
        EXPECT_EQ(zoomOn, c.zoom) << c.name;
        EXPECT_EQ(Dlg().m_PlaybackRoom.IsWindowVisible() != FALSE, c.zoom) << c.name;
    }
}

} // namespace
