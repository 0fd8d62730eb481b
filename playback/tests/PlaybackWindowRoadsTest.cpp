#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/tests/PlaybackWindowFixture.h"

#include <fstream>

using namespace pbwindow;

namespace {

// Every way the window starts a search, and what the bar tells at its end.
enum class Start { SelectChannel, SelectEmptyChannel, CommitDay, DoubleClickChannel, SelectDepartment, SelectRecorder };

struct SearchCase
{
    const char* name;
    Start start;
    size_t searches;
    const char* told;
    int rows;
};

class PlaybackSearchRoads : public PlaybackWindowRoads, public testing::WithParamInterface<SearchCase>
{
protected:
    void StartSearch(Start start)
    {
        CTreeCtrl& tree = Dlg().m_Tree;
        switch (start) {
        case Start::SelectChannel:
            tree.SelectItem(ChannelItem("D1", 0));
            break;
        case Start::SelectEmptyChannel:
            tree.SelectItem(ChannelItem("D1", 1));
            break;
        case Start::CommitDay:
            PlaceCaret(ChannelItem("D1", 0));
            Dlg().SendMessage(WM_KAVO_MONTHGRID_COMMIT, 0, 0);
            break;
        case Start::DoubleClickChannel: {
            const HTREEITEM item = ChannelItem("D1", 0);
            PlaceCaret(item);
            CRect rect;
            ASSERT_TRUE(tree.GetItemRect(item, &rect, TRUE));
            DoubleClick(tree.GetSafeHwnd(), rect.CenterPoint());
            break;
        }
        case Start::SelectDepartment:
            tree.SelectItem(tree.GetRootItem());
            break;
        case Start::SelectRecorder:
            tree.SelectItem(tree.GetParentItem(ChannelItem("D1", 0)));
            break;
        }
    }
};

TEST_P(PlaybackSearchRoads, SearchOrRefuse)
{
    const SearchCase& c = GetParam();
    StartSearch(c.start);
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), c.searches);
    Run();
    EXPECT_EQ(Told(c.told), 1) << c.told;
    EXPECT_EQ(Dlg().m_RecordList.GetItemCount(), c.rows);
    EXPECT_EQ(Dlg().m_nQueryIdle, 1);
    if (c.searches == 0)
        return;
    EXPECT_EQ(searches[0].GetDeviceId(), "D1");
    EXPECT_EQ(searches[0].GetInt(RecordSearchField::kBegin), kDay + 30);
    EXPECT_EQ(searches[0].GetInt(RecordSearchField::kEnd), kDay + 24 * kHour - 1);
    const auto logs = Requests(DORVAN_LOG_RECORD_QUERY);
    ASSERT_EQ(logs.size(), 1u) << "one log line at the end of the search";
    EXPECT_EQ(logs[0].GetInt(16), c.rows);
    if (c.rows == 0)
        return;
    CListCtrl& list = Dlg().m_RecordList;
    const std::wstring first[] = {L"1", L"08:00:00", L"08:01:00", L"Device", L"normal"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(std::wstring(list.GetItemText(0, column).GetString()), first[column]) << "column " << column;
    EXPECT_EQ(static_cast<int>(list.GetItemData(0)), Dlg().m_panes[0].entries[0].key);
}

const SearchCase kSearchCases[] = {
    {"ChannelSelectedInTheTree", Start::SelectChannel, 1, "Finish querying playback video", 2},
    {"ChannelWithoutRecordings", Start::SelectEmptyChannel, 1, "No playback video", 0},
    {"DayCommittedOnTheMonthGrid", Start::CommitDay, 1, "Finish querying playback video", 2},
    {"DoubleClickOnAChannel", Start::DoubleClickChannel, 1, "Finish querying playback video", 2},
    {"DepartmentIsRefused", Start::SelectDepartment, 0, "Please select which channel to query", 0},
    {"RecorderIsRefused", Start::SelectRecorder, 0, "Please select which channel to query", 0},
};

INSTANTIATE_TEST_SUITE_P(Starts, PlaybackSearchRoads, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// The tree's selection asks for the search and returns while the device
// service's worker holds the module (as it did while it listed tens of
// thousands of recordings); the answers come, in time order, once it goes on.
TEST_F(PlaybackWindowRoads, ASearchIsAskedWithoutWaitingForTheDeviceServicesWorker)
{
    DorvanHoldWorker(StandIn(*m_context));
    Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
    EXPECT_EQ(Requests(DORVAN_RECORD_SEARCH).size(), 1u);
    EXPECT_EQ(Dlg().m_nQueryIdle, 0) << "waiting for the answers";
    DorvanReleaseWorker(StandIn(*m_context));
    Run();
    EXPECT_EQ(Told("Finish querying playback video"), 1);
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    EXPECT_EQ(Dlg().m_RecordList.GetItemText(0, 1), CString(L"08:00:00"));
    EXPECT_EQ(Dlg().m_RecordList.GetItemText(1, 1), CString(L"08:05:00"));
}

// A device recording played to its end goes on with the day's next one.
TEST_F(PlaybackWindowRoads, TheEndOfARecordingPlaysTheNextFromItsBegin)
{
    PlayFirstRecording();
    const int second = Dlg().m_panes[0].entries[1].key;
    Advance(61 * 1000);
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), second);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), 0);
    EXPECT_EQ(Told("Play next playback video"), 1);
    EXPECT_EQ(Dlg().m_panes[0].currentKey, second);
}

// The position slider: refused while a search runs; onto the other
// recording it stops the pane and plays that one from the time.
TEST_F(PlaybackWindowRoads, TheSliderWaitsForTheSearchThenSwitchesRecordings)
{
    PlayFirstRecording();
    Dlg().m_Tree.SelectItem(ChannelItem("D1", 1));
    ASSERT_EQ(Dlg().m_nQueryIdle, 0);
    Dlg().SendMessage(WM_SKINSLIDER_POS, 0, 50);
    EXPECT_EQ(Told("Querying playback video don't finish,please wait"), 1);
    EXPECT_TRUE(Requests(DORVAN_SEEK_PLAYBACK).empty());
    Run();

    // Pane 0, clicked current again, still plays its first recording.
    ASSERT_EQ(Dlg().m_nCurPane, 1);
    Click(PaneWindow(0));
    ASSERT_EQ(Dlg().m_nCurPane, 0);
    Dlg().SendMessage(WM_SKINSLIDER_POS, 0, 50);
    const auto seeks = Requests(DORVAN_SEEK_PLAYBACK);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(PaneRequestField::kSeekTime)), kFirst + 30);
}

// Record: the first press saves the played stream into a named file and
// logs it, the second stops and logs the stop.
TEST_F(PlaybackWindowRoads, RecordStartsAndStopsSavingWithTheirLogLines)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_RECORD);
    const auto starts = Requests(DORVAN_START_SAVE_STREAM);
    ASSERT_EQ(starts.size(), 1u);
    const std::string file = (m_folder / "rec/op1/20260329/HQ(1)_Gate DVR(D1)_Gate 1(0)_120000.dav").string();
    EXPECT_EQ(starts[0].GetText(SaveStreamField::kPath, SaveStreamField::kPathWidth), file);
    EXPECT_EQ(starts[0].GetInt64(SaveStreamField::kMinutes), 30);
    EXPECT_EQ(static_cast<PaneHandle>(starts[0].GetInt(SaveStreamField::kPane)), Dlg().m_VideoCtrl.GetWndHandle(0));
    ASSERT_EQ(Requests(DORVAN_LOG_START_RECORD).size(), 1u);
    EXPECT_EQ(Dlg().m_panes[0].saving, 1);

    Advance(1000);
    ClickButton(CPlaybackDlg::IDC_PB_RECORD);
    EXPECT_EQ(Requests(DORVAN_STOP_SAVE_STREAM).size(), 1u);
    const auto stops = Requests(DORVAN_LOG_STOP_RECORD);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetLongText(), "Stop RecordSuccess Path:" + file) << "the file that was written";
    EXPECT_EQ(Dlg().m_panes[0].saving, 0);
}

// The control bar's buttons: all enabled while the pane plays; Pause, Quick
// and Slow greyed while it is paused.
TEST_F(PlaybackWindowRoads, TheButtonsFollowPlayingAndPaused)
{
    PlayFirstRecording();
    auto enabled = [this](int id) { return Dlg().GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    const int buttons[] = {CPlaybackDlg::IDC_PB_PLAY,  CPlaybackDlg::IDC_PB_STOP,       CPlaybackDlg::IDC_PB_PAUSE,
                           CPlaybackDlg::IDC_PB_QUICK, CPlaybackDlg::IDC_PB_SLOW,       CPlaybackDlg::IDC_PB_NEXT_FRAME,
                           CPlaybackDlg::IDC_PB_RECORD};
    for (const int id : buttons)
        EXPECT_TRUE(enabled(id)) << id;
    ClickButton(CPlaybackDlg::IDC_PB_PAUSE);
    Run();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_PAUSED);
    ASSERT_EQ(Requests(DORVAN_PAUSE_PLAYBACK).size(), 1u);
    const bool paused[] = {true, true, false, false, false, true, true};
    for (size_t i = 0; i < std::size(buttons); ++i)
        EXPECT_EQ(enabled(buttons[i]), paused[i]) << buttons[i];
}

// CapturePic writes the pane's picture under the user's day folder, logs
// it and tells it on the bar with its path.
TEST_F(PlaybackWindowRoads, SnapshotIsWrittenLoggedAndTold)
{
    PlayFirstRecording();
    const __time64_t selected = Dlg().GetSelectedTime(1);
    ClickButton(CPlaybackDlg::IDC_PB_SNAPSHOT);
    const std::string file = (m_folder / "pic/op1/20260329/HQ(1)_Gate DVR(D1)_Gate 1(0)_120000.bmp").string();
    const auto logs = Requests(DORVAN_LOG_CATCH_PICTURE);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(PlaybackRecordLogField::kFailed), 0);
    EXPECT_EQ(logs[0].GetInt(PlaybackRecordLogField::kFlag), 2);
    EXPECT_EQ(logs[0].GetInt(PlaybackRecordLogField::kChannel), 0);
    EXPECT_EQ(logs[0].GetInt64(PlaybackRecordLogField::kTime), selected);
    EXPECT_EQ(logs[0].GetDeviceId(), "D1");
    EXPECT_EQ(logs[0].GetLongText(), "CatchPICSuccess Path:" + file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Told("Success to Snap shot!" + file), 1);
}

// A picture the device service could not write is still logged, as failed,
// and told with its path.
TEST_F(PlaybackWindowRoads, AFailedSnapshotIsLoggedAsFailedAndTold)
{
    PlayFirstRecording();
    const std::filesystem::path file = m_folder / "pic/op1/20260329/HQ(1)_Gate DVR(D1)_Gate 1(0)_120000.bmp";
    // A folder where the picture would be written.
    std::filesystem::create_directories(file);
    ClickButton(CPlaybackDlg::IDC_PB_SNAPSHOT);
    const auto logs = Requests(DORVAN_LOG_CATCH_PICTURE);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(PlaybackRecordLogField::kFailed), 1);
    EXPECT_EQ(logs[0].GetLongText(), "CatchPICFail Path:" + file.string());
    EXPECT_EQ(Told("Fail to Snap shot!" + file.string()), 1);
}

// A centre file played on the client's player: its picture is written by
// the player, and a picture that could not be written is told as such.
TEST_F(PlaybackWindowRoads, ACentreFileSnapshotTellsWhetherThePictureWasWritten)
{
    Dlg().m_SourceCombo.SetCurSel(1);
    Dlg().m_Tree.SelectItem(Dlg().m_Tree.FindItemById(FL_NODE_DEVICE, "D2"));
    Run();
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    PlayFirstListedRow();
    ASSERT_EQ(Dlg().m_panes[0].fileOpen, 1);
    const int port = Dlg().m_panes[0].playerPort;
    kavo::CClock::Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return CKavoMPlayer::Instance(false)->GetCurrentFrameNum(port) > 0; }, 10000));

    ClickButton(CPlaybackDlg::IDC_PB_SNAPSHOT);
    EXPECT_EQ(Told("Success to Snap shot!"), 1);
    EXPECT_TRUE(std::filesystem::exists(
        (m_folder / "pic/op1/20260329/HQ(1)_Lobby(D2)_Lobby(0)_120001.bmp").string()));

    // A file where the picture folder would be made.
    std::ofstream(m_folder / "blocked") << "x";
    m_settings.picture = CString(kavo::ToWide((m_folder / "blocked/pic").string()).c_str());
    m_lines.clear();
    ClickButton(CPlaybackDlg::IDC_PB_SNAPSHOT);
    EXPECT_EQ(Told("Fail to Snap shot!"), 1);
    EXPECT_EQ(Told("Success to Snap shot!"), 0);
    EXPECT_EQ(Status(), "Fail to Snap shot!");
}

// Going to playback from another window: the window found in the window
// table selects the channel, searches the two minutes before the time and
// plays from their begin once the search has ended.
TEST_F(PlaybackWindowRoads, GoToPlaybackSearchesTheTwoMinutesBeforeAndPlaysFromThere)
{
    auto* playback = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    ASSERT_EQ(playback, &Dlg());
    const int64_t alarm = kSecond + 30;
    playback->LocateAndQuery("11", 0, alarm);
    EXPECT_EQ(Dlg().m_Tree.GetSelectedItem(), ChannelItem("D1", 0));
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kBegin), alarm - 120);
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kEnd), alarm);
    Run();
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    RecordFileInfo info{};
    ASSERT_TRUE(plays[0].GetBytes(PlayRequestField::kInfo, &info, sizeof(info)));
    EXPECT_EQ(static_cast<int64_t>(info.beginTime), kSecond);
}

// Magnifier mode: a rectangle dragged on a playing pane opens the magnifier
// over it; turning the mode off closes the region again.
TEST_F(PlaybackWindowRoads, AMagnifierRectangleOnAPlayingPaneZoomsItsRegion)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_MAGNIFIER);
    EXPECT_EQ(Dlg().m_nMagnifier, 1);
    // Drawn from bottom-right to top-left, on the pane itself; the zoom-on
    // follows the magnifier's short wait.
    CManualTimers timers;
    Drag(PaneWindow(0), CPoint(150, 110), CPoint(50, 50));
    timers.Advance(10);
    std::vector<tagLogicMsg> zooms = Requests(DORVAN_PLAYBACK_ZOOM);
    ASSERT_FALSE(zooms.empty());
    EXPECT_EQ(zooms.back().GetInt(PlaybackZoomField::kOn), 1);
    EXPECT_EQ(static_cast<PaneHandle>(zooms.back().GetInt(PlaybackZoomField::kSource)),
              Dlg().m_VideoCtrl.GetWndHandle(0));
    EXPECT_TRUE(Dlg().m_PlaybackRoom.IsWindowVisible());
    CRect room;
    Dlg().m_PlaybackRoom.GetWindowRect(&room);
    EXPECT_EQ(room.Width(), 200);
    EXPECT_EQ(room.Height(), 120);

    DorvanClearPostedRequests(StandIn(*m_context));
    ClickButton(CPlaybackDlg::IDC_PB_MAGNIFIER);
    EXPECT_EQ(Dlg().m_nMagnifier, 0);
    zooms = Requests(DORVAN_PLAYBACK_ZOOM);
    ASSERT_FALSE(zooms.empty());
    EXPECT_EQ(zooms.back().GetInt(PlaybackZoomField::kOn), 0);
}

// Stop with the magnifier mode on closes the pane's magnifier before the
// stop goes out, not only when the stop's answer comes.
TEST_F(PlaybackWindowRoads, StopInMagnifierModeClosesThePanesMagnifierFirst)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_MAGNIFIER);
    CManualTimers timers;
    Drag(PaneWindow(0), CPoint(50, 50), CPoint(150, 110));
    timers.Advance(10);
    ASSERT_TRUE(Dlg().m_PlaybackRoom.IsWindowVisible());
    DorvanClearPostedRequests(StandIn(*m_context));
    ClickButton(CPlaybackDlg::IDC_PB_STOP);
    const std::vector<tagLogicMsg> sent = DorvanPostedRequests(StandIn(*m_context));
    int zoomOff = -1, stop = -1;
    for (int i = 0; i < static_cast<int>(sent.size()); ++i) {
        if (sent[i].code == DORVAN_PLAYBACK_ZOOM && sent[i].GetInt(PlaybackZoomField::kOn) == 0 && zoomOff < 0)
            zoomOff = i;
        if (sent[i].code == DORVAN_STOP_PLAYBACK && stop < 0)
            stop = i;
    }
    ASSERT_GE(zoomOff, 0);
    ASSERT_GE(stop, 0);
    EXPECT_LT(zoomOff, stop);
    Run();
    EXPECT_FALSE(Dlg().m_PlaybackRoom.IsWindowVisible());
}

// Slice: the current pane's channel is handed to the slice analysis, which
// stands in for the playback window.
TEST_F(PlaybackWindowRoads, SliceHandsTheChannelToTheSliceAnalysis)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_SLICE);
    Run();
    EXPECT_EQ(Dlg().m_nSliceOpen, 1);
    EXPECT_FALSE(Dlg().IsWindowVisible());
    EXPECT_TRUE(m_container.m_SliceDlg.IsWindowVisible());
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u) << "the pane stops first";
}

// "Play the next recording" names its pane by lParam: pane x 3 for
// WM_USER+551 and +559, pane x 3 + 1 for +555, +557 and +558. The pane goes
// on with the entry that follows its one-minute entry (never that entry
// again), from that entry's begin; a pane without a current entry or
// outside the four does nothing.
TEST_F(PlaybackWindowRoads, PlayNextMessagesNameThePaneByTheirParameter)
{
    PlayFirstRecording();
    const int first = Dlg().m_panes[0].entries[0].key;
    const int second = Dlg().m_panes[0].entries[1].key;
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
        DorvanClearPostedRequests(StandIn(*m_context));
        Dlg().SendMessage(c.message, 0, c.lParam);
        const auto plays = Requests(DORVAN_START_PLAYBACK);
        EXPECT_EQ(plays.size(), c.plays ? 1u : 0u) << c.message - WM_USER << " " << c.lParam;
        if (c.plays && !plays.empty()) {
            EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), second) << c.message - WM_USER;
            EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), 0);
        }
        Run();
        ASSERT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
        if (Dlg().m_panes[0].currentKey != first) {
            // Back on the first entry for the next case.
            ClickButton(CPlaybackDlg::IDC_PB_STOP);
            Run();
            DorvanClearPostedRequests(StandIn(*m_context));
            ASSERT_EQ(Dlg().PlayRecord(0, first, 0), 1);
            Run();
        }
    }
}

// WM_USER+528: wParam 1 plays from the located begin, 0 from the time bar's
// cursor; the entry found decides between a seek and a switch.
TEST_F(PlaybackWindowRoads, PlayAtTimeTakesTheLocatedBeginOrTheCursor)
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

    DorvanClearPostedRequests(StandIn(*m_context));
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
TEST_F(PlaybackWindowRoads, LayoutWidthsFollowTheWindowWidth)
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
TEST_F(PlaybackWindowRoads, PlayingRowDisablesRecordSynplayAndSliceForACentreFile)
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
TEST_F(PlaybackWindowRoads, SliceCommandFollowsTheSearchAndThePaneState)
{
    SearchChannel(0);
    ClickPane(1);
    ASSERT_EQ(Dlg().m_nCurPane, 1);
    ASSERT_EQ(Dlg().m_panes[1].state, PANE_IDLE);
    m_lines.clear();
    DorvanClearPostedRequests(StandIn(*m_context));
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
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(Dlg(), CPlaybackDlg::IDC_PB_SLICE);
    Run();
    EXPECT_EQ(Dlg().m_nSliceOpen, 1) << "ready pane";
    EXPECT_FALSE(Dlg().IsWindowVisible());
    EXPECT_TRUE(Requests(DORVAN_STOP_PLAYBACK).empty());
}

// The left page: "Organize" shows the tree, the search box and its button
// and hides the list and the slider; "record list" the other way round. A
// double click on a row plays that row's record from its start.
TEST_F(PlaybackWindowRoads, LeftPageTabsAndARowsDoubleClick)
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
    DorvanClearPostedRequests(StandIn(*m_context));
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

// A click on a row's check box adds that row to the selection or takes it
// out, leaving the other rows as they are, and the box shows the row's
// selection; the download page then opens on the first row so selected.
TEST_F(PlaybackWindowRoads, ARowsCheckBoxTogglesThatRowAloneAndTheDownloadTakesTheFirstChecked)
{
    SearchChannel(0);
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    CProcessListCtrl& list = Dlg().m_RecordList;
    ASSERT_EQ(list.GetItemCount(), 2);
    const auto box = [&list](int row) {
        CRect bounds;
        CRect icon;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        list.GetItemRect(row, &icon, LVIR_ICON);
        return CRect(bounds.left, bounds.top, icon.left, bounds.bottom).CenterPoint();
    };
    UINT flags = 0;
    ASSERT_EQ(list.HitTest(box(1), &flags), 1);
    ASSERT_TRUE(flags & LVHT_ONITEMSTATEICON);

    struct Step { int row; bool first; bool second; };
    const Step steps[] = {{0, true, false}, {1, true, true}, {0, false, true}, {0, true, true}, {0, false, true}};
    for (const Step& s : steps) {
        Click(list.GetSafeHwnd(), box(s.row));
        Run();
        const bool want[2] = {s.first, s.second};
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ((list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0, want[row])
                << "after the box of row " << s.row << ": selection of row " << row;
            EXPECT_EQ(list.GetCheck(row) != FALSE, want[row])
                << "after the box of row " << s.row << ": check box of row " << row;
        }
    }

    Click(m_container.m_Tabs[videoimp::PAGE_DOWNLOAD].GetSafeHwnd());
    Run();
    CVideoDownloadDlg& download = m_container.m_DownloadDlg;
    ASSERT_EQ(download.m_RecordList.GetItemCount(), 2);
    EXPECT_FALSE(download.m_RecordList.GetItemState(0, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_TRUE(download.m_RecordList.GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
}

// Closing the container resets the window (panes stopped and emptied,
// device and channel forgotten, no status text, not prepared); opening it
// again prepares it with today's date, the tree page and no linked run.
TEST_F(PlaybackWindowRoads, CloseResetsAndReopenPreparesTheWindow)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    Dlg().m_nLinkedPlay = 1;
    Dlg().m_MonthGrid.SetDate(1, 1, 2026);
    ASSERT_FALSE(Status().empty());
    DorvanClearPostedRequests(StandIn(*m_context));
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
TEST_F(PlaybackWindowRoads, MagnifierRectangleNeedsTheModeASizeAndAPlayingPane)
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
        DorvanClearPostedRequests(StandIn(*m_context));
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

// The volume meter: a click on it while the pane is idle does nothing; on a
// playing pane it opens the pane's sound at the level clicked, and at its
// left edge closes it.
TEST_F(PlaybackWindowRoads, TheVolumeMeterOpensAndClosesThePanesSound)
{
    const CRect meter(CPlaybackDlg::kVolumeMeter);
    const auto clickMeter = [&](int level) {
        Click(Dlg().GetSafeHwnd(), CPoint(meter.left + level, meter.CenterPoint().y));
    };
    clickMeter(20);
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 0);

    PlayFirstRecording();
    clickMeter(32);
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 32);
    EXPECT_TRUE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
    clickMeter(0);
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 0);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
}

// Enter in the tree search box finds the next item named so; on the tree
// itself it does nothing.
TEST_F(PlaybackWindowRoads, EnterInTheSearchBoxFindsTheNextItem)
{
    Dlg().m_TreeSearchCombo.SetWindowText(L"gate 2");
    Dlg().m_TreeSearchCombo.SetFocus();
    PressKey(::GetFocus(), VK_RETURN);
    EXPECT_EQ(Dlg().m_Tree.GetSelectedItem(), ChannelItem("D1", 1));
    Dlg().m_TreeSearchCombo.SetWindowText(L"gate 1");
    Dlg().m_Tree.SetFocus();
    PressKey(Dlg().m_Tree.GetSafeHwnd(), VK_RETURN);
    EXPECT_EQ(Dlg().m_Tree.GetSelectedItem(), ChannelItem("D1", 1));
}

// The find button under the tree with nothing typed asks for a text and
// gives the box the keyboard; a text no name holds finds nothing.
TEST_F(PlaybackWindowRoads, AnEmptySearchBoxAsksForATextToFind)
{
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scope{answers};
    const HTREEITEM before = Dlg().m_Tree.GetSelectedItem();
    Dlg().m_TreeSearchCombo.SetWindowText(L"");
    Dlg().m_Tree.SetFocus();
    ClickButton(CPlaybackDlg::IDC_PB_FIND_NEXT);
    const HWND box = Dlg().m_TreeSearchCombo.GetSafeHwnd();
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == box || ::IsChild(box, focus)) << "the box to type into has the keyboard";
    Dlg().m_TreeSearchCombo.SetWindowText(L"harbour");
    ClickButton(CPlaybackDlg::IDC_PB_FIND_NEXT);
    const std::vector<kavo::CMessageBoxRequest> boxes = answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, CString(L"SearchName cann't empty!"));
    EXPECT_EQ(boxes[1].text, CString(L"Can't find next!"));
    EXPECT_EQ(Dlg().m_Tree.GetSelectedItem(), before);
}

// A centre file plays on the client's player; when the player tells its
// end, the pane goes on with the file that follows, and the window's timer
// keeps the time bar on the played time.
TEST_F(PlaybackWindowRoads, ACentreFilePlaysOnThePlayerAndTheNextFollowsItsEnd)
{
    Dlg().m_SourceCombo.SetCurSel(1);
    Dlg().m_Tree.SelectItem(Dlg().m_Tree.FindItemById(FL_NODE_DEVICE, "D2"));
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kSource), 3);
    EXPECT_EQ(searches[0].GetInt(RecordSearchField::kChannel), 0);
    Run();
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    const CPlayRecordList& pane = Dlg().m_panes[0];
    const int second = pane.entries[1].key;

    DorvanClearPostedRequests(StandIn(*m_context));
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    CRect row;
    ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
    Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    EXPECT_TRUE(Requests(DORVAN_START_PLAYBACK).empty()) << "the device service is not asked";
    ASSERT_EQ(pane.state, PANE_PLAYING);
    EXPECT_EQ(pane.vendor, 2);
    EXPECT_EQ(pane.fileOpen, 1);

    kavo::CClock::Advance(15 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return Dlg().m_TimeBar.m_Model.m_nSecond == 15; }, 10000))
        << "the window's timer puts the time bar on the played time";
    EXPECT_EQ(Dlg().m_TimeBar.m_Model.m_nHour, 10);

    kavo::CClock::Advance(16 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return pane.currentKey == second; }, 10000)) << "the next file follows the end";
    EXPECT_EQ(pane.state, PANE_PLAYING);
    EXPECT_EQ(pane.fileOpen, 1);
}

// The month grid: the month buttons step the shown month, the last cell
// returns to today, and a double click on a day commits it and searches
// the selected channel over that day.
TEST_F(PlaybackWindowRoads, TheMonthGridStepsReturnsToTodayAndSearchesADoubleClickedDay)
{
    CYMTimeSectionDlg& grid = Dlg().m_MonthGrid;
    Click(grid.GetDlgItem(1020)->GetSafeHwnd());
    EXPECT_EQ(grid.m_Model.m_nShownMonth, 2);
    Click(grid.GetDlgItem(1021)->GetSafeHwnd());
    Click(grid.GetDlgItem(1021)->GetSafeHwnd());
    EXPECT_EQ(grid.m_Model.m_nShownMonth, 4);
    Click(grid.GetSafeHwnd(), CPoint(235, 139));
    EXPECT_EQ(grid.m_Model.m_nShownMonth, 3);
    EXPECT_EQ(grid.m_Model.m_nSelectedDay, 29);

    Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
    Run();
    DorvanClearPostedRequests(StandIn(*m_context));
    // 1 March 2026 is a Sunday: the 28th stands in the last column of the fourth row.
    DoubleClick(grid.GetSafeHwnd(), CPoint(42 + 6 * 30 + 13, 24 + 3 * 21 + 9));
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].GetInt(RecordSearchField::kBegin), kDay - 24 * kHour + 30);
    EXPECT_EQ(grid.m_Model.m_nSelectedDay, 28);
}

// A click on the time bar's hour row plays the selected channel's
// recording at the time clicked.
TEST_F(PlaybackWindowRoads, AClickOnTheTimeBarPlaysAtTheTimeClicked)
{
    Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
    Run();
    DorvanClearPostedRequests(StandIn(*m_context));
    const CPoint at(hmtime::HourScaleX(701, 8.0) + 1, 59);
    Click(Dlg().m_TimeBar.GetSafeHwnd(), at);
    Run();
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), Dlg().m_panes[0].entries[0].key);
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
}

TEST_F(PlaybackWindowRoads, PlayAtATimeNoRecordingCoversPlaysThePanesFirstFromItsBegin)
{
    Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
    Run();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    m_lines.clear();
    Dlg().m_TimeBar.SetHour(3, 0);
    Dlg().m_TimeBar.SetMinute(0, 0);
    ClickButton(CPlaybackDlg::IDC_PB_PLAY);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
    EXPECT_EQ(Dlg().m_panes[0].currentKey, Dlg().m_panes[0].entries[0].key);
    EXPECT_TRUE(m_lines.empty());
    Advance(2000);
    EXPECT_GE(Dlg().GetSelectedTime(1), kFirst);
    EXPECT_LE(Dlg().GetSelectedTime(1), kFirst + 3);
}

// The slice analysis opened from the playback window: its shown buttons go
// through its message map and the stand-in's answers through the routing;
// Esc, its Exit, hands the channel back to the playback window.
TEST_F(PlaybackWindowRoads, TheSlicePageAnalysesPlaysPausesStopsAndExits)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_SLICE);
    Run();
    CSliceAnalyseDlg& slice = m_container.m_SliceDlg;
    ASSERT_TRUE(slice.IsWindowVisible());
    ASSERT_EQ(slice.m_nQueryDone, 1);
    const auto button = [&](UINT id) { Click(slice.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()); };

    // From 07:59 to 08:10, every minute: slices are cut where the recordings lie.
    const CTime eight(kFirst);
    slice.m_TimePicker.SetTime(&eight);
    slice.m_Skin.m_before.SetCurSel(0);     // 1 minute
    slice.m_Skin.m_after.SetCurSel(3);      // 10 minutes
    slice.m_Skin.m_interval.SetCurSel(0);   // every minute
    button(IDC_SLICE_START);
    for (int round = 0; round < 20 && slice.m_nAnalysing; ++round)
        Run();
    ASSERT_EQ(slice.m_nAnalysing, 0);
    ASSERT_GE(slice.m_nSliceCount, 1);
    EXPECT_FALSE(Requests(DORVAN_SLICE_PREPARE).empty());

    DorvanClearPostedRequests(StandIn(*m_context));
    button(IDC_SLICE_PLAY);
    Run();
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(static_cast<HWND>(HWND::FromValue(static_cast<uint32_t>(plays[0].GetInt(PlayRequestField::kPane)))),
              slice.PlayWindow());
    EXPECT_EQ(slice.m_Records.state, PANE_PLAYING);

    // CapturePic of the play window, named after the channel under the user's day.
    ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
    slice.m_pSaveApp = &m_settings;
    button(IDC_SLICE_SNAPSHOT);
    slice.m_pSaveApp = nullptr;
    ASSERT_FALSE(slice.m_strLastSnapshot.IsEmpty());
    const std::string picture = kavo::ToNarrow(slice.m_strLastSnapshot.GetString(), CP_UTF8);
    EXPECT_NE(picture.find("/pic/op1/20260329/HQ(1)_Gate DVR(D1)_Gate 1(0)_"), std::string::npos) << picture;
    EXPECT_TRUE(std::filesystem::exists(picture));

    button(IDC_SLICE_PAUSE);
    Run();
    EXPECT_EQ(slice.m_Records.state, PANE_PAUSED);
    button(IDC_SLICE_STOP);
    Run();
    EXPECT_EQ(slice.m_Records.state, PANE_LOADED);
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u);

    // Exit (its button stays hidden) is Esc.
    PressKey(slice.GetDlgItem(IDC_SLICE_PLAY)->GetSafeHwnd(), VK_ESCAPE);
    Run();
    EXPECT_FALSE(slice.IsWindowVisible());
    EXPECT_TRUE(Dlg().IsWindowVisible());
    EXPECT_EQ(Dlg().m_nSliceOpen, 0);
}

// An alarm's linked resources: the first is located at once; the next is
// located only when the window's play result of the first has come.
TEST_F(PlaybackWindowRoads, LinkedResourcesAreLocatedOneAfterThePlayOfTheOther)
{
    std::vector<tagAlarmRecordLink> links(2);
    for (int i = 0; i < 2; ++i) {
        std::snprintf(links[i].deviceId, sizeof(links[i].deviceId), "D1");
        links[i].channel = i;
    }
    const int64_t alarm = kSecond + 30;
    Dlg().PlayLinkedResources(alarm, links);
    auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kChannel), 0);
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kBegin), alarm - 120);
    DorvanClearPostedRequests(StandIn(*m_context));

    // The search ends, the window plays from the located begin, and its play
    // result brings the second resource's search.
    Run();
    ASSERT_EQ(Requests(DORVAN_START_PLAYBACK).size(), 1u);
    searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kChannel), 1);
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kEnd), alarm);
    Run();
    EXPECT_EQ(Dlg().m_nLinkedPlay, 1) << "the list is empty only at the next play result";
}

// Closing the window ends a linked run cut short: after reopening, the
// operator's own play locates none of the alarm's remaining resources.
TEST_F(PlaybackWindowRoads, ReopeningTheWindowEndsALinkedRunCutShort)
{
    std::vector<tagAlarmRecordLink> links(2);
    for (int i = 0; i < 2; ++i)
        std::snprintf(links[i].deviceId, sizeof(links[i].deviceId), "D1");
    links[0].channel = 2;
    links[1].channel = 1;
    Dlg().PlayLinkedResources(kSecond + 30, links);
    ASSERT_FALSE(Requests(DORVAN_RECORD_SEARCH).empty());
    Command(m_container, CVideoImplementation::IDC_CLOSE);
    Run();
    ASSERT_EQ(Dlg().m_nPrepared, 0);

    BYTE rights[28] = {};
    m_container.ShowDefaultPage(true, rights);
    Dlg().m_MonthGrid.SetDate(29, 3, 2026);
    SearchChannel(0);
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    CRect row;
    ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
    Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    DorvanClearPostedRequests(StandIn(*m_context));
    DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    Run();
    ASSERT_EQ(Requests(DORVAN_START_PLAYBACK).size(), 1u);
    EXPECT_EQ(Dlg().m_panes[Dlg().m_nCurPane].state, PANE_PLAYING);
    EXPECT_TRUE(Requests(DORVAN_RECORD_SEARCH).empty()) << "no search for the resource left over";
    EXPECT_EQ(Dlg().m_Tree.GetSelectedItem(), ChannelItem("D1", 0));
}

// The player's next-file messages: pane × 3 (+ 1 for three of them) names
// the pane whose centre file goes on with the following one.
TEST_F(PlaybackWindowRoads, ANextFileMessageMovesItsPaneToTheFollowingCentreFile)
{
    Dlg().m_SourceCombo.SetCurSel(1);
    Dlg().m_Tree.SelectItem(Dlg().m_Tree.FindItemById(FL_NODE_DEVICE, "D2"));
    Run();
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    const CPlayRecordList& pane = Dlg().m_panes[0];
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    CRect row;
    ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
    Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    ASSERT_EQ(pane.currentKey, pane.entries[0].key);

    Dlg().SendMessage(WM_USER + 555, 0, 3 * 1 + 1);
    EXPECT_EQ(pane.currentKey, pane.entries[0].key) << "pane 1 plays nothing";
    Dlg().SendMessage(WM_USER + 555, 0, 3 * 0 + 1);
    EXPECT_EQ(pane.currentKey, pane.entries[1].key);
    EXPECT_EQ(pane.state, PANE_PLAYING);
    Click(Dlg().GetDlgItem(CPlaybackDlg::IDC_PB_STOP)->GetSafeHwnd());
}

// Stop, pressed while the pane saves and sounds: the device service stops
// the recording of the pane and the save of its stream, the pane's sound
// closes, and the answer writes the stop's log line and greys the bar.
TEST_F(PlaybackWindowRoads, StopEndsThePanesPlaySaveAndSound)
{
    PlayFirstRecording();
    const int key = Dlg().m_panes[0].currentKey;
    ClickButton(CPlaybackDlg::IDC_PB_RECORD);
    ASSERT_EQ(Dlg().m_panes[0].saving, 1);
    const CRect meter(CPlaybackDlg::kVolumeMeter);
    Click(Dlg().GetSafeHwnd(), CPoint(meter.left + 32, meter.CenterPoint().y));
    ASSERT_TRUE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
    DorvanClearPostedRequests(StandIn(*m_context));

    ClickButton(CPlaybackDlg::IDC_PB_STOP);
    const auto stops = Requests(DORVAN_STOP_PLAYBACK);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetInt(PaneRequestField::kKey), key);
    EXPECT_EQ(static_cast<PaneHandle>(stops[0].GetInt(PaneRequestField::kPane)), Dlg().m_VideoCtrl.GetWndHandle(0));
    EXPECT_EQ(Requests(DORVAN_STOP_SAVE_STREAM).size(), 1u);
    EXPECT_EQ(Dlg().m_panes[0].saving, 0);
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 0);
    EXPECT_FALSE(Dlg().GetDlgItem(CPlaybackDlg::IDC_PB_STOP)->IsWindowEnabled());
    EXPECT_FALSE(Dlg().GetDlgItem(CPlaybackDlg::IDC_PB_RECORD)->IsWindowEnabled());
    EXPECT_TRUE(Dlg().GetDlgItem(CPlaybackDlg::IDC_PB_PLAY)->IsWindowEnabled());

    Run();
    const auto logs = Requests(DORVAN_LOG_STOP_PLAYBACK);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(PlaybackLogField::kFailed), 0);
    EXPECT_EQ(Dlg().m_panes[0].entries[0].playState, ENTRY_PLAYED);
}

// A centre file plays on the client's player, whose stream the device
// service cannot save: the full-screen bar greys Record as the window does,
// so no save is asked for and none is reported.
TEST_F(PlaybackWindowRoads, TheBarGreysRecordForACentreFileAsTheWindowDoes)
{
    CPbToolDlg& bar = Dlg().m_PbTool;
    ASSERT_TRUE(bar.GetSafeHwnd());
    CWnd* barRecord = bar.GetDlgItem(CPbToolDlg::IDC_PBT_RECORD);
    PlayFirstRecording();
    EXPECT_TRUE(barRecord->IsWindowEnabled()) << "a device recording can be saved";
    Click(Dlg().GetDlgItem(CPlaybackDlg::IDC_PB_STOP)->GetSafeHwnd());
    Run();

    Dlg().m_SourceCombo.SetCurSel(1);
    Dlg().m_Tree.SelectItem(Dlg().m_Tree.FindItemById(FL_NODE_DEVICE, "D2"));
    Run();
    ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
    CRect row;
    ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
    Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
    ASSERT_EQ(Dlg().m_panes[0].vendor, 2);
    DorvanClearPostedRequests(StandIn(*m_context));
    m_lines.clear();

    EXPECT_FALSE(Dlg().GetDlgItem(CPlaybackDlg::IDC_PB_RECORD)->IsWindowEnabled());
    EXPECT_FALSE(barRecord->IsWindowEnabled()) << "the bar mirrors the window";
    EXPECT_TRUE(bar.GetDlgItem(CPbToolDlg::IDC_PBT_STOP)->IsWindowEnabled());
    Click(barRecord->GetSafeHwnd());
    Click(barRecord->GetSafeHwnd());
    EXPECT_TRUE(Requests(DORVAN_START_SAVE_STREAM).empty());
    EXPECT_EQ(Dlg().m_panes[0].saving, 0);
    EXPECT_EQ(Told("Start playback record"), 0);

    // The bar's stop reaches the window and ends the file on the player.
    Click(bar.GetDlgItem(CPbToolDlg::IDC_PBT_STOP)->GetSafeHwnd());
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    EXPECT_EQ(Dlg().m_panes[0].fileOpen, 0);
}

// The slice page is left by the Playback tab: the page goes, the playback
// page comes back; from another tab the Playback tab first shows the slice
// page again, as it was.
TEST_F(PlaybackWindowRoads, ThePlaybackTabLeadsOutOfTheSlicePage)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_SLICE);
    Run();
    CSliceAnalyseDlg& slice = m_container.m_SliceDlg;
    ASSERT_TRUE(slice.IsWindowVisible());
    const HWND playbackTab = m_container.m_Tabs[videoimp::PAGE_PLAYBACK].GetSafeHwnd();

    Click(m_container.m_Tabs[videoimp::PAGE_LOCAL].GetSafeHwnd());
    EXPECT_FALSE(slice.IsWindowVisible());
    Click(playbackTab);
    EXPECT_TRUE(slice.IsWindowVisible()) << "the slice page is kept while the operator looks elsewhere";
    EXPECT_EQ(Dlg().m_nSliceOpen, 1);

    Click(playbackTab);
    Run();
    EXPECT_FALSE(slice.IsWindowVisible());
    EXPECT_TRUE(Dlg().IsWindowVisible());
    EXPECT_EQ(Dlg().m_nSliceOpen, 0);
    EXPECT_EQ(slice.m_nPageOpen, 0);
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_PLAYBACK);
    EXPECT_TRUE(m_container.m_Tabs[videoimp::PAGE_PLAYBACK].m_bChecked);
}

// Closing the container while the slice page is shown only leads back to
// the playback page, which keeps what it plays.
TEST_F(PlaybackWindowRoads, CloseWhileTheSlicePageIsShownReturnsToThePlaybackPage)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_SLICE);
    Run();
    ASSERT_TRUE(m_container.m_SliceDlg.IsWindowVisible());
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    Click(m_container.m_CloseButton.GetSafeHwnd());
    Run();
    EXPECT_TRUE(m_container.IsWindowVisible());
    EXPECT_FALSE(m_container.m_SliceDlg.IsWindowVisible());
    EXPECT_TRUE(Dlg().IsWindowVisible());
    EXPECT_EQ(Dlg().m_nPrepared, 1) << "the playback page is not reset";
}

// Hidden and shown again, the window keeps the download page as the
// operator left it: his own search is not replaced by the pane's channel.
TEST_F(PlaybackWindowRoads, ShowingTheWindowAgainKeepsTheOperatorsDownloadSearch)
{
    PlayFirstRecording();
    Click(m_container.m_Tabs[videoimp::PAGE_DOWNLOAD].GetSafeHwnd());
    Run();
    CVideoDownloadDlg& download = m_container.m_DownloadDlg;
    ASSERT_EQ(download.m_RecordList.GetItemCount(), 2) << "the tab searched the pane's channel";

    download.m_SourceCombo.SetCurSel(1);
    const HTREEITEM lobby = download.m_Tree.FindItemById(FL_NODE_DEVICE, "D2");
    ASSERT_TRUE(lobby);
    download.m_Tree.SelectItem(lobby);
    CRect item;
    ASSERT_TRUE(download.m_Tree.GetItemRect(lobby, &item, TRUE));
    DoubleClick(download.m_Tree.GetSafeHwnd(), item.CenterPoint());
    Run();
    ASSERT_EQ(download.m_RecordList.GetItemCount(), 2);
    ASSERT_EQ(download.m_RecordList.GetItemText(0, 1), CString(L"Lobby"));

    Click(m_container.m_HideButton.GetSafeHwnd());
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING) << "hiding stops nothing";
    DorvanClearPostedRequests(StandIn(*m_context));
    BYTE rights[28] = {};
    m_container.ShowDefaultPage(true, rights);
    m_container.ShowWindow(SW_SHOW);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_DOWNLOAD);
    EXPECT_TRUE(download.IsWindowVisible());
    EXPECT_TRUE(Requests(DORVAN_RECORD_SEARCH).empty()) << "no search runs on showing";
    EXPECT_EQ(download.m_Tree.GetSelectedItem(), lobby);
    ASSERT_EQ(download.m_RecordList.GetItemCount(), 2);
    EXPECT_EQ(download.m_RecordList.GetItemText(0, 1), CString(L"Lobby"));
}

// A download of a channel that a playback pane shows stops that pane first.
TEST_F(PlaybackWindowRoads, StartingADownloadStopsOnlyThePanesShowingItsChannel)
{
    struct Case
    {
        int channel;
        bool stopped;
    } cases[] = {{2, false}, {0, true}};
    for (const Case& c : cases) {
        PlayFirstRecording();
        ASSERT_EQ(Dlg().m_panes[0].channel, 0);
        CVideoDownloadDlg& download = m_container.m_DownloadDlg;
        download.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "dl").string()).c_str());
        download.m_strUserName = L"admin";
        download.m_MonthGrid.SetDate(29, 3, 2026);
        const HTREEITEM item = download.m_Tree.FindDeviceSubItem(
            c.channel, GetOrgDirectory(m_context.get())->FindDevice("D1"), FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        download.m_Tree.SelectItem(item);
        download.SendMessage(WM_USER + 527, 0, 0);
        Run();
        ASSERT_EQ(download.m_RecordList.GetItemCount(), 2) << c.channel;
        download.m_tBegin = CTime(2026, 3, 29, 0, 0, 0).GetTime();
        download.m_tEnd = CTime(2026, 3, 29, 23, 59, 59).GetTime();
        download.ShowPickers();
        download.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        DorvanClearPostedRequests(StandIn(*m_context));
        download.SendMessage(WM_COMMAND, MAKEWPARAM(10012, 0), 0);
        EXPECT_EQ(Requests(DORVAN_START_DOWNLOAD).size(), 1u) << c.channel;
        EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), c.stopped ? 1u : 0u) << "channel " << c.channel;
        Run();
        EXPECT_EQ(Dlg().m_panes[0].state == PANE_PLAYING, !c.stopped) << "channel " << c.channel;
        download.m_nCloseAnswer = IDYES;
        download.QueryClose();
        Run();
        DownloadPageRequest plain;
        plain.kind = 2;
        download.OpenPage(plain);
        if (Dlg().m_panes[0].state == PANE_PLAYING)
            Command(Dlg(), CPlaybackDlg::IDC_PB_STOP);
        Run();
    }
}

// A search answer selects the download list's row at the index of the
// playback list's first selected row, or row 0 when there is none.
TEST_F(PlaybackWindowRoads, AnAnswerSelectsTheRowThePlaybackListHasSelected)
{
    SearchChannel(0);
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    CVideoDownloadDlg& download = m_container.m_DownloadDlg;
    download.m_MonthGrid.SetDate(29, 3, 2026);
    const HTREEITEM item =
        download.m_Tree.FindDeviceSubItem(0, GetOrgDirectory(m_context.get())->FindDevice("D1"), FL_NODE_CHANNEL);
    ASSERT_TRUE(item);
    download.m_Tree.SelectItem(item);
    struct Case
    {
        int playbackSelected;   // -1 none
        int downloadSelected;
    } cases[] = {{1, 1}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i)
            Dlg().m_RecordList.SetItemState(i, i == c.playbackSelected ? LVIS_SELECTED : 0, LVIS_SELECTED);
        download.SendMessage(WM_USER + 527, 0, 0);
        Run();
        ASSERT_EQ(download.m_RecordList.GetItemCount(), 2) << c.playbackSelected;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((download.m_RecordList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0,
                      i == c.downloadSelected)
                << "playback row " << c.playbackSelected << ", download row " << i;
    }
}

TEST_F(PlaybackWindowRoads, EachRightByteOpensItsPageFirstAndEnablesOnlyItsTab)
{
    Click(m_container.m_CloseButton.GetSafeHwnd());
    Run();
    struct Case
    {
        bool all;
        int byte;   // -1 none
        int page;
    } cases[] = {{false, 6, videoimp::PAGE_PLAYBACK}, {false, 7, videoimp::PAGE_DOWNLOAD},
                 {false, 8, videoimp::PAGE_LOCAL},    {false, 9, videoimp::PAGE_ALARM_SEARCH},
                 {true, -1, videoimp::PAGE_PLAYBACK}, {false, -1, videoimp::PAGE_NONE}};
    for (const Case& c : cases) {
        BYTE rights[28] = {};
        if (c.byte >= 0)
            rights[c.byte] = 1;
        m_container.EnablePageButtons(c.all, rights);
        m_container.ShowDefaultPage(c.all, rights);
        m_container.ShowWindow(SW_SHOW);
        Run();
        EXPECT_EQ(m_container.m_nPage, c.page) << "byte " << c.byte << " all " << c.all;
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_EQ(IsEnabled(m_container.m_Tabs[tab].GetSafeHwnd()), c.all || c.byte == 6 + tab)
                << "byte " << c.byte << " all " << c.all << " tab " << tab;
        Click(m_container.m_CloseButton.GetSafeHwnd());
        Run();
    }
}
