/*
 * Sends stream results and stream states through the event dispatcher and checks what the
 * live-view panel makes of them. A test sets up the fake module, routes records built by Event,
 * and then compares three things: the pane's title, idle mark and icons, the play log lines, and
 * the calls the other windows received. Log lines and calls pile up, so a test that routes several
 * events clears them in between. The last test routes nothing and has the panel title its windows
 * from the module's list of streams.
 */
#include "liveview/tests/LiveTestWorld.h"

#include "core/events/EventRouting.h"

namespace livetest {
namespace {

// Route builds a new dispatcher for each record, so whatever carries over from one event to the
// next lives in the windows, the context or the fakes.
class ManageDlgStreamsTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        CreatePeers();
        // Creating the windows may itself leave calls and requests behind. They are dropped here
        // because the tests compare the whole lists.
        calls.clear();
        module.ClearRequests();
    }
    // Each event through the dispatcher, as the device service's answers come.
    void Route(tagLogicMsg record) { CEventRouting(*m_context, tagRouterParts{}).Route(record); }
};

TEST_F(ManageDlgStreamsTest, OpenResultTitlesMarksBusyLogsAndTellsTheOthers)
{
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 1);
    // The fake module reports this stream as live in the pane, which the icons checked below
    // depend on together with the recording state and the alarm.
    module.windows[static_cast<int>(pane)] = {CFakeDorvan::Entry("N1", 1, static_cast<int>(pane), 1, 1)};
    module.recordState = 1;
    module.alarms = {{"N1", 1, 3}};
    Route(Event(DORVAN_OPEN_VIDEO, 0, pane, "N1", 1));

    const tagPaneState& state = PaneState(VIDEO_CTRL_PANEL, 1);
    EXPECT_EQ(Text(state.title), "02-Lobby");
    EXPECT_TRUE(state.titleShown);
    EXPECT_FALSE(state.idle);
    // Compared as a whole value, 8 + 32 = 40, so a further icon bit would fail the test too.
    EXPECT_EQ(state.icons, (1u << 3) | (1u << 5)) << "motion alarm and recording";

    const auto logs = module.Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].code, DORVAN_LOG_START_LIVE);
    EXPECT_EQ(logs[0].GetInt(PlayLogField::kFailed), 0);
    // Channel and pane index are logged counting from 0, while the title and the log text count
    // panes from 1: index 1 gives "02-" and "window2".
    EXPECT_EQ(logs[0].GetInt(PlayLogField::kChannel), 1);
    EXPECT_EQ(logs[0].GetInt64(PlayLogField::kIndex), 1);
    EXPECT_EQ(logs[0].GetInt64(PlayLogField::kKind), VIDEO_CTRL_PANEL);
    EXPECT_EQ(logs[0].GetDeviceId(), "N1");
    EXPECT_EQ(logs[0].GetLongText(), "StartRealPlaySuccess Device:NVR 1 Channel:Lobby Main window2");
    // Both the calls and their order are fixed. In UpdatePlayingChannel the second value is 1 for
    // a start and 0 for a stop, and the third is the channel.
    EXPECT_EQ(calls, (CallLog{"Peer.UpdateChannelIcon(201)", "Peer.RefreshForCurrentWnd()", "Peer.UpdateKeys()",
                              "Peer.UpdatePlayingChannel(N1,1,1)"}));
}

// The device state list hears of a channel that starts or stops playing
// while it is hidden, so it shows the rate once the operator opens it.
TEST_F(ManageDlgStreamsTest, HiddenDeviceStateListStillFollowsThePlayingChannels)
{
    // Hidden before the event arrives, so a check for visibility on the way to the list would lose
    // the call.
    others.ShowWindow(SW_HIDE);
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 1);
    module.windows[static_cast<int>(pane)] = {CFakeDorvan::Entry("N1", 1, static_cast<int>(pane), 1, 1)};
    Route(Event(DORVAN_OPEN_VIDEO, 0, pane, "N1", 1));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Peer.UpdatePlayingChannel(N1,1,1)"), 1);
}

// Titles in every control that has them: the channel's name, or the device's
// for a camera of type "IPC"; a device the directory does not know leaves the
// title alone and the log names "Nothing".
TEST_F(ManageDlgStreamsTest, TitlesAndLogLinesOfEveryKind)
{
    // The index counts from 0 and the title shows it plus one in two digits: 8 gives "09-" and 9
    // gives "10-". An empty title stands for a device or channel that was not found.
    struct Case { int kind; int index; const char* device; int channel; const char* title; const char* log; };
    const Case cases[] = {
        {VIDEO_CTRL_PANEL, 8, "N1", 0, "09-Gate", "StartRealPlaySuccess Device:NVR 1 Channel:Gate Main window9"},
        {VIDEO_CTRL_PANEL, 9, "C1", 0, "10-Cam 1", "StartRealPlaySuccess Device:Cam 1 Channel:Cam 1 Main window10"},
        {VIDEO_CTRL_MAP, 0, "N1", 1, "01-Lobby", "StartRealPlaySuccess Device:NVR 1 Channel:Lobby Map window1"},
        {VIDEO_CTRL_ALARM, 3, "C1", 0, "04-Cam 1", "StartRealPlaySuccess Device:Cam 1 Channel:Cam 1 Relate window4"},
        {VIDEO_CTRL_MAP_FULL, 0, "N1", 0, "01-Gate",
         "StartRealPlaySuccess Device:NVR 1 Channel:Gate Full map window1"},
        {VIDEO_CTRL_PANEL, 2, "X9", 0, "", "StartRealPlaySuccess Device:Nothing Channel:Nothing Main window3"},
        {VIDEO_CTRL_PANEL, 3, "N1", 7, "", "StartRealPlaySuccess Device:NVR 1 Channel:Nothing Main window4"},
    };
    // The cases use panel panes up to index 9, so the grid is split further first.
    panel.OnSplitLayout(4724);
    for (const Case& c : cases) {
        // Emptied for each case, so that exactly one log line is expected every time.
        module.ClearRequests();
        Route(Event(DORVAN_OPEN_VIDEO, 0, Pane(c.kind, c.index), c.device, c.channel));
        EXPECT_EQ(Text(PaneState(c.kind, c.index).title), c.title) << c.kind << "/" << c.index;
        const auto logs = module.Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].GetLongText(), c.log);
        EXPECT_EQ(logs[0].GetInt64(PlayLogField::kKind), c.kind);
    }
}

TEST_F(ManageDlgStreamsTest, FailedOpenIsLoggedButNotMarkedBusy)
{
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 0);
    // Made idle first, since only then does the check below show that a failed open leaves the
    // mark alone.
    panel.m_VideoCtrl.SetWndIdle(0, TRUE);
    // Any result other than 0 counts as a failure here; 4 stands in for them.
    Route(Event(DORVAN_OPEN_VIDEO, 4, pane, "N1", 0));
    EXPECT_TRUE(PaneState(VIDEO_CTRL_PANEL, 0).idle);
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).title), "01-Gate") << "the title is still written";
    ASSERT_EQ(module.Logs().size(), 1u);
    EXPECT_EQ(module.Logs()[0].GetInt(PlayLogField::kFailed), 1);
    EXPECT_EQ(module.Logs()[0].GetLongText(), "StartRealPlayFail Device:NVR 1 Channel:Gate Main window1");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Peer.UpdatePlayingChannel(N1,1,0)"), 0);
}

TEST_F(ManageDlgStreamsTest, ZoomPaneIsMarkedBusyWithoutLogOrTitle)
{
    CVideowindowctrl1* zoomCtrl = zoom.GetVideoCtrlOfKind(VIDEO_CTRL_ZOOM);
    // Starts out idle, so the change to busy can only come from the event.
    zoomCtrl->SetWndIdle(0, TRUE);
    Route(Event(DORVAN_OPEN_VIDEO, 0, zoomCtrl->GetWndHandle(0), "N1", 0));
    EXPECT_FALSE(PaneState(zoomCtrl, 0).idle);
    EXPECT_TRUE(PaneState(zoomCtrl, 0).title.empty());
    EXPECT_TRUE(module.Logs().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(ManageDlgStreamsTest, PaneNoControlOwnsIsDropped)
{
    // Neither the open nor the close may leave a trace when the handle belongs to no control.
    Route(Event(DORVAN_OPEN_VIDEO, 0, 0x7FFFFF, "N1", 0));
    Route(Event(DORVAN_CLOSE_VIDEO, 0, 0x7FFFFF, "N1", 0));
    EXPECT_TRUE(module.Logs().empty());
    EXPECT_TRUE(calls.empty());
}

// Close result (203) and stop state (209 with 3) end the same way but for the
// log line, the word at offset 16 and the order of the tail.
TEST_F(ManageDlgStreamsTest, CloseResultsAndStopStatesClearTheWindow)
{
    // The state is used for code 209 alone, where it travels in the field that holds the result
    // for 203; keep goes into arg3.
    struct Case { int code; int state; int keep; bool idle; bool logged; };
    const Case cases[] = {
        {203, 0, 0, true, true},
        {203, 0, 1, false, true},   // a non-zero word at 16 keeps the picture
        {209, 3, 1, true, false},   // the stop state always drops it, and writes no log line
    };
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 2);
    for (const Case& c : cases) {
        // Opens the pane anew for each case, so there is a title to clear; the log line and calls
        // of this opening are dropped before the stop is sent.
        Route(Event(DORVAN_OPEN_VIDEO, 0, pane, "N1", 1));
        ASSERT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 2).title), "03-Lobby");
        module.ClearRequests();
        calls.clear();
        tagLogicMsg stop = Event(c.code, c.code == DORVAN_STREAM_STATE ? c.state : 0, pane, "N1", 1);
        stop.arg3 = c.keep;
        Route(stop);
        const tagPaneState& state = PaneState(VIDEO_CTRL_PANEL, 2);
        EXPECT_EQ(state.idle, c.idle) << c.code << "/" << c.keep;
        EXPECT_TRUE(state.title.empty());
        EXPECT_EQ(state.icons, 0u);
        const auto logs = module.Logs();
        ASSERT_EQ(logs.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(logs[0].GetLongText(), "StopRealPlaySuccess Device:NVR 1 Channel:Lobby Main window3");
        }
        // The same five calls are expected in all three cases, with only the code in the first one
        // changing. OnChannelStreamStopped names channel 1 and pane index 2.
        EXPECT_EQ(calls, (CallLog{"Peer.OnChannelClosed(" + std::to_string(c.code) + ")",
                                  "Peer.OnChannelStreamStopped(N1,1,2)", "Peer.RefreshForCurrentWnd()",
                                  "Peer.UpdateKeys()", "Peer.UpdatePlayingChannel(N1,0,1)"}));
        // Puts the pane back to busy, so the next case starts alike whatever this one left.
        panel.m_VideoCtrl.SetWndIdle(2, FALSE);
    }
}

TEST_F(ManageDlgStreamsTest, StreamStatesPauseAndResume)
{
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 0);
    Route(Event(DORVAN_STREAM_STATE, 1, pane, "N1", 0));
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).text), "Pause video stream");
    // Made idle by hand so that the resume in the next line has something to undo.
    panel.m_VideoCtrl.SetWndIdle(0, TRUE);
    Route(Event(DORVAN_STREAM_STATE, 2, pane, "N1", 0));
    EXPECT_FALSE(PaneState(VIDEO_CTRL_PANEL, 0).idle);
    // A state the test expects no log line for, just like the pause and the resume before it.
    Route(Event(DORVAN_STREAM_STATE, 7, pane, "N1", 0));
    EXPECT_TRUE(module.Logs().empty());
}

TEST_F(ManageDlgStreamsTest, ModuleClosedStreamClearsWithoutLogAndClosesTheColourDialog)
{
    // Makes the peer answer for the channel, which brings the OnClose call below; the close test
    // above leaves this unset and expects none.
    others.servesChannel = true;
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 0);
    Route(Event(DORVAN_OPEN_VIDEO, 0, pane, "N1", 0));
    module.ClearRequests();
    calls.clear();
    Route(Event(DORVAN_STREAM_CLOSED, 0, pane, "N1", 0));
    EXPECT_TRUE(PaneState(VIDEO_CTRL_PANEL, 0).title.empty());
    EXPECT_TRUE(module.Logs().empty());
    // Shorter than the list for a close result: no refresh, no key update and no
    // UpdatePlayingChannel.
    EXPECT_EQ(calls, (CallLog{"Peer.OnChannelClosed(202)", "Peer.OnClose()"}));
}

TEST_F(ManageDlgStreamsTest, OtherControlsMarkTheirPanesAndTellTheirWindows)
{
    CVideowindowctrl1* alarmCtrl = alarm.GetVideoCtrlOfKind(VIDEO_CTRL_ALARM);
    Route(Event(DORVAN_OPEN_VIDEO, 0, alarmCtrl->GetWndHandle(2), "C1", 0));
    Route(Event(DORVAN_CLOSE_VIDEO, 0, map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL)->GetWndHandle(0), "C1", 0));
    EXPECT_TRUE(PaneState(map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL), 0).idle);
    // The first three calls come from the open in the alarm window, the last two from the close in
    // the full map. Neither brings the RefreshForCurrentWnd and UpdateKeys that a pane of the
    // panel does.
    EXPECT_EQ(calls, (CallLog{"Peer.UpdateChannelIcon(201)", "Alarm.ShowVideoWndMenuWithResult(0)",
                              "Peer.UpdatePlayingChannel(C1,1,0)", "Map.RefreshFullPaneButtons()",
                              "Peer.UpdatePlayingChannel(C1,0,0)"}));
}

TEST_F(ManageDlgStreamsTest, PlayingWindowsAreTitledAgain)
{
    const PaneHandle first = Pane(VIDEO_CTRL_PANEL, 0);
    const PaneHandle mapPane = Pane(VIDEO_CTRL_MAP, 0);
    module.windows[static_cast<int>(first)] = {CFakeDorvan::Entry("N1", 1, static_cast<int>(first), 1, 1)};
    module.windows[static_cast<int>(mapPane)] = {CFakeDorvan::Entry("C1", 0, static_cast<int>(mapPane), 1, 1)};
    // An entry whose window no control owns must be passed over without stopping the rest.
    module.windows[0x7FFFFF] = {CFakeDorvan::Entry("N1", 0, 0x7FFFFF, 1, 1)};
    const PaneHandle stopped = Pane(VIDEO_CTRL_PANEL, 1);
    // The fourth value is 3 here and 1 in the live entries. Were it ignored, this pane would be
    // titled "02-Gate".
    module.windows[static_cast<int>(stopped)] = {CFakeDorvan::Entry("N1", 0, static_cast<int>(stopped), 3, 1)};
    panel.RefreshPlayingWnds();
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).title), "01-Lobby");
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_MAP, 0).title), "01-Cam 1");
    EXPECT_TRUE(PaneState(VIDEO_CTRL_PANEL, 1).title.empty()) << "only live streams are titled";
}

} // namespace
} // namespace livetest
