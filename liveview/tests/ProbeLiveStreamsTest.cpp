// Probes of the stream events 201, 202, 203 and 209 as they pass the event
// window and the dispatcher to the live-view panel: titles, busy marks,
// icons, texts and the operation-log records 1028 and 1029.

#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/marlet/StateIcons.h"

using namespace probe;

// Sends events through Route instead of calling the panel, so that the whole way to the window is
// covered. The peers exist because events may belong to windows of the map or the alarm panel.
class ProbeLiveStreams : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        CreatePeers();
        CreatePanel();
    }
    CVideowindowctrl1* MapCtrl() { return map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP); }
    CVideowindowctrl1* AlarmCtrl() { return alarm.GetVideoCtrlOfKind(VIDEO_CTRL_ALARM); }
    std::vector<tagLogicMsg> Logs(int code) { return module.OfCode(code); }
};

// The title starts with the window's index plus one, padded to two digits and never cut: index 8
// gives "09", 9 gives "10" and 99 gives "100".
TEST_F(ProbeLiveStreams, OpenResultTitlesTheWindowWithItsTwoDigitNumber)
{
    panel.OnSplitLayout(4729);
    struct Case
    {
        int index;
        const wchar_t* title;
    } cases[] = {{0, L"01-Door"}, {8, L"09-Door"}, {9, L"10-Door"}, {99, L"100-Door"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Route(Event(201, 0, Pane(c.index), "7701", 3));
        EXPECT_EQ(PaneState(c.index).title, c.title);
        EXPECT_TRUE(PaneState(c.index).titleShown);
    }
}

TEST_F(ProbeLiveStreams, OpenResultOfAnIpcCameraTitlesWithTheDeviceName)
{
    Route(Event(201, 0, Pane(2), "7702", 0));
    EXPECT_EQ(PaneState(2).title, L"03-Cam");
}

// The record holds the window twice: its index from zero at offset 32 and its number from one in
// the text, so index 8 reads "window9". Offset 12 is the channel, and offset 40 is 1 for the
// panel's own control.
TEST_F(ProbeLiveStreams, OpenResultSendsTheStartLogRecord)
{
    // Marked idle first, so that the last check proves the event made the window busy.
    Ctrl().SetWndIdle(8, TRUE);
    panel.OnSplitLayout(4724);
    Route(Event(201, 0, Pane(8), "7701", 3));
    std::vector<tagLogicMsg> logs = Logs(1028);
    ASSERT_EQ(logs.size(), 1u);
    const tagLogicMsg& log = logs[0];
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt(12), 3);
    EXPECT_EQ(log.GetInt64(32), 8);
    EXPECT_EQ(log.GetInt64(40), 1);
    EXPECT_EQ(log.GetDeviceId(), "7701");
    EXPECT_EQ(log.GetLongText(), "StartRealPlaySuccess Device:Gate Channel:Door Main window9");
    EXPECT_FALSE(PaneState(8).idle);
}

// Any failure is reduced to 1 in the record, here from an event with 9. The idle mark survives,
// but the title is still set.
TEST_F(ProbeLiveStreams, OpenFailureIsLoggedAsFailLeavesTheWindowIdleButTitlesIt)
{
    Ctrl().SetWndIdle(1, TRUE);
    Route(Event(201, 9, Pane(1), "7702", 0));
    std::vector<tagLogicMsg> logs = Logs(1028);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(8), 1);
    EXPECT_EQ(logs[0].GetLongText(), "StartRealPlayFail Device:Cam Channel:Cam Main window2");
    EXPECT_TRUE(PaneState(1).idle);
    EXPECT_EQ(PaneState(1).title, L"02-Cam");
}

// Without names the record is still sent, with "Nothing" in both places, whereas the title is not
// touched.
TEST_F(ProbeLiveStreams, UnknownDeviceLogsNothingNamesAndLeavesTheTitle)
{
    // An existing title tells a skipped update from one that writes an empty text.
    Ctrl().SetTitle(Pane(3), L"old", 1);
    Route(Event(201, 0, Pane(3), "9999", 0));
    std::vector<tagLogicMsg> logs = Logs(1028);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetLongText(), "StartRealPlaySuccess Device:Nothing Channel:Nothing Main window4");
    EXPECT_EQ(PaneState(3).title, L"old");
}

// Offset 40 is 2 for the map and 3 for the alarm control, and the text says "Map" or "Relate" to
// match. Window numbers count within each control, so the map's first window is 1 again.
TEST_F(ProbeLiveStreams, OtherControlsUseTheirLogWordAndKind)
{
    Route(Event(201, 0, MapCtrl()->GetWndHandle(0), "7701", 3));
    Route(Event(201, 0, AlarmCtrl()->GetWndHandle(2), "7701", 0));
    std::vector<tagLogicMsg> logs = Logs(1028);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].GetInt64(32), 0);
    EXPECT_EQ(logs[0].GetInt64(40), 2);
    EXPECT_EQ(logs[0].GetLongText(), "StartRealPlaySuccess Device:Gate Channel:Door Map window1");
    EXPECT_EQ(logs[1].GetInt64(32), 2);
    EXPECT_EQ(logs[1].GetInt64(40), 3);
    EXPECT_EQ(logs[1].GetLongText(), "StartRealPlaySuccess Device:Gate Channel:Yard Relate window3");
    EXPECT_EQ(CtrlState(MapCtrl()).grid.Pane(0).title, L"01-Door");
    EXPECT_EQ(CtrlState(AlarmCtrl()).grid.Pane(2).title, L"03-Yard");
}

// The zoom window takes part in the busy marks alone. It is set idle first to make that change
// visible.
TEST_F(ProbeLiveStreams, OpenInTheZoomWindowMarksItBusyWithoutLogOrTitle)
{
    CVideowindowctrl1* zoom = panel.GetVideoCtrl(VIDEO_CTRL_ZOOM);
    ASSERT_TRUE(zoom && zoom->GetSafeHwnd());
    zoom->SetWndIdle(0, TRUE);
    Route(Event(201, 0, zoom->GetWndHandle(0), "7701", 3));
    EXPECT_FALSE(CtrlState(zoom).grid.Pane(0).idle);
    EXPECT_TRUE(CtrlState(zoom).grid.Pane(0).title.empty());
    EXPECT_TRUE(Logs(1028).empty());
}

// Two separate conditions drop an event: a non-zero arg3 in the first message and a result of 16
// in the second. Everything else in them would be a valid open.
TEST_F(ProbeLiveStreams, OpenEventsNotForTheWindowsChangeNothing)
{
    tagLogicMsg notForWindows = Event(201, 0, Pane(1), "7701", 3);
    notForWindows.arg3 = 1;
    tagLogicMsg otherOwner = Event(201, 0, Pane(2), "7701", 3);
    otherOwner.result = 16;
    Route(notForWindows);
    Route(otherOwner);
    EXPECT_TRUE(Logs(1028).empty());
    EXPECT_TRUE(PaneState(1).title.empty());
    EXPECT_TRUE(PaneState(2).title.empty());
}

TEST_F(ProbeLiveStreams, CloseResultLogsMarksIdleAndClearsTitleAndIcons)
{
    Route(Event(201, 0, Pane(1), "7701", 3));
    // Set by hand so that there is an icon for the close to remove.
    Ctrl().SetWndStateIcon(Pane(1), 1, 5, 1);
    Route(Event(203, 0, Pane(1), "7701", 3));
    std::vector<tagLogicMsg> logs = Logs(1029);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetLongText(), "StopRealPlaySuccess Device:Gate Channel:Door Main window2");
    EXPECT_EQ(logs[0].GetInt64(32), 1);
    EXPECT_EQ(logs[0].GetInt64(40), 1);
    EXPECT_TRUE(PaneState(1).idle);
    EXPECT_TRUE(PaneState(1).title.empty());
    EXPECT_EQ(PaneState(1).icons, 0u);
}

// The word at 16 is arg3. When it is not zero, the close still clears the title and the icons but
// leaves the window busy.
TEST_F(ProbeLiveStreams, CloseResultWithTheWordAt16KeepsTheBusyMark)
{
    Route(Event(201, 0, Pane(1), "7701", 3));
    Ctrl().SetWndStateIcon(Pane(1), 1, 5, 1);
    // The open has to have made the window busy, or the check after the close would not show that
    // the mark was kept.
    ASSERT_FALSE(PaneState(1).idle);
    tagLogicMsg close = Event(203, 0, Pane(1), "7701", 3);
    close.arg3 = 1;
    Route(close);
    EXPECT_FALSE(PaneState(1).idle);
    EXPECT_TRUE(PaneState(1).title.empty());
    EXPECT_EQ(PaneState(1).icons, 0u);
}

// Code 3 of event 209 clears the window as event 203 does. With arg3 set to 1 the window still
// goes idle, where event 203 would have kept it busy.
TEST_F(ProbeLiveStreams, StreamStoppedActsLikeACloseWithoutTheLogRecord)
{
    Route(Event(201, 0, Pane(1), "7701", 3));
    Ctrl().SetWndStateIcon(Pane(1), 1, 5, 1);
    // Forgets the requests of the open, so that later checks see only what the stop event sends.
    module.ClearRequests();
    tagLogicMsg stopped = Event(209, 3, Pane(1), "7701", 3);
    stopped.arg3 = 1;  // not consulted for 209
    Route(stopped);
    EXPECT_TRUE(Logs(1029).empty());
    EXPECT_TRUE(PaneState(1).idle);
    EXPECT_TRUE(PaneState(1).title.empty());
    EXPECT_EQ(PaneState(1).icons, 0u);
}

// Code 1 writes the pause text and code 2 takes the idle mark away. The mark is set by hand in
// between, so that code 2 has something to change.
TEST_F(ProbeLiveStreams, StreamPausedShowsTheTextAndRunningAgainMarksBusy)
{
    Route(Event(209, 1, Pane(4), "7701", 3));
    EXPECT_EQ(PaneState(4).text, L"Pause video stream");
    Ctrl().SetWndIdle(4, TRUE);
    Route(Event(209, 2, Pane(4), "7701", 3));
    EXPECT_FALSE(PaneState(4).idle);
}

// Event 202 leaves neither a start nor a stop record; the requests of the preceding open are
// dropped first so that 1028 can be checked as well.
TEST_F(ProbeLiveStreams, StreamClosedByTheModuleClearsTitleAndIconsWithoutLog)
{
    Route(Event(201, 0, Pane(1), "7701", 3));
    Ctrl().SetWndStateIcon(Pane(1), 1, 5, 1);
    module.ClearRequests();
    Route(Event(202, 0, Pane(1), "7701", 3));
    EXPECT_TRUE(PaneState(1).title.empty());
    EXPECT_EQ(PaneState(1).icons, 0u);
    EXPECT_TRUE(Logs(1029).empty());
    EXPECT_TRUE(Logs(1028).empty());
}

// A handle outside all the controls ends the handling before the log, unlike an unknown device,
// which is still logged.
TEST_F(ProbeLiveStreams, StrangeHandleIsDroppedWithoutLog)
{
    Route(Event(201, 0, PaneHandle(0x7FFF0001), "7701", 3));
    Route(Event(203, 0, PaneHandle(0x7FFF0001), "7701", 3));
    EXPECT_TRUE(Logs(1028).empty());
    EXPECT_TRUE(Logs(1029).empty());
}

// Titles are rebuilt from what is playing, in the panel and on the map, without any new open
// event. Window 3 has an entry in state 0 and stays without a title.
TEST_F(ProbeLiveStreams, LoginCompleteRetitlesEveryLiveWindow)
{
    Play(1, "7701", 3);
    Play(2, "7702", 0);
    Play(3, "7701", 0, /*state*/ 0);
    PlayPane(MapCtrl()->GetWndHandle(0), "8801", 0);
    tagLogicMsg loginComplete = MakeLogicMsg(103);
    loginComplete.arg1 = 2;
    loginComplete.arg2 = 0;
    Route(loginComplete);
    EXPECT_EQ(PaneState(1).title, L"02-Door");
    EXPECT_EQ(PaneState(2).title, L"03-Cam");
    EXPECT_TRUE(PaneState(3).title.empty());
    EXPECT_EQ(CtrlState(MapCtrl()).grid.Pane(0).title, L"01-Entry");
}

// An open replaces the icons instead of adding to them. Icon 1 is left over and has no matching
// alarm, so it goes, while the kind 4 alarm and the recording state bring icons 4 and 5.
TEST_F(ProbeLiveStreams, OpenResultSetsTheStateIconsFromTheCurrentStates)
{
    module.recordState = 1;
    module.alarms = {{"7701", 3, 4}};
    Ctrl().SetWndStateIcon(Pane(1), 1, 1, 1);
    Route(Event(201, 0, Pane(1), "7701", 3));
    EXPECT_FALSE(HasIcon(PaneState(1), 1));
    EXPECT_TRUE(HasIcon(PaneState(1), 4));
    EXPECT_TRUE(HasIcon(PaneState(1), 5));
}
