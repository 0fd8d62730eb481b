// Probes of the live-view panel's window queries, display names, texts in
// windows and the state icons of windows.

#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/marlet/StateIcons.h"

using namespace probe;

// Adds the peers' windows to the panel, so that a query can be checked against a window of the map
// as well as one of the panel's own.
class ProbeLiveQueries : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first; the peers and the panel are created on top of it.
        ProbeLiveFixture::SetUp();
        CreatePeers();
        CreatePanel();
    }
    // Reads window 0 of the map's control; MapHandle gives the handle of the same window, so a
    // call through the handle can be checked here.
    const tagPaneState& MapPane() { return CtrlState(map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP)).grid.Pane(0); }
    PaneHandle MapHandle() { return map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP)->GetWndHandle(0); }
};

// An entry in any state makes a window open, but one in state 0 or 3 supplies neither channel nor
// mask. The channel then becomes -1, while the device buffer is not written at all.
TEST_F(ProbeLiveQueries, WindowWithOnlyNonLiveEntriesIsOpenButHasNoChannelNorMask)
{
    Play(1, "7701", 3, /*state*/ 0, /*mask*/ 1);
    Play(1, "7701", 0, /*state*/ 3, /*mask*/ 4);
    EXPECT_TRUE(panel.IsWndOpen(Pane(1)));
    // Start values that no answer would give, so an untouched output can be told from a written
    // one.
    char deviceId[32] = "unchanged";
    int channel = 77;
    panel.GetWndChannel(1, deviceId, &channel);
    EXPECT_EQ(channel, -1);
    EXPECT_STREQ(deviceId, "unchanged");
    EXPECT_EQ(panel.GetWndStreamMask(Pane(1)), -1);

    EXPECT_FALSE(panel.IsWndOpen(Pane(2)));
}

// The order of the entries decides. The one for 8801 comes first but is in state 0 and is skipped;
// of the two live ones the earlier wins, giving channel 3 and mask 4 rather than channel 0 and
// mask 1.
TEST_F(ProbeLiveQueries, ChannelAndMaskComeFromTheFirstLiveEntry)
{
    Play(1, "8801", 0, /*state*/ 0, /*mask*/ 2);
    Play(1, "7701", 3, /*state*/ 1, /*mask*/ 4);
    Play(1, "7701", 0, /*state*/ 1, /*mask*/ 1);
    char deviceId[32] = {};
    int channel = 77;
    panel.GetWndChannel(1, deviceId, &channel);
    EXPECT_STREQ(deviceId, "7701");
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(panel.GetWndStreamMask(Pane(1)), 4);
}

// Windows 1 and 2 count. Window 3 fails on its mask and window 4 on its state, which gives 2.
TEST_F(ProbeLiveQueries, ChannelWindowCountTakesLiveEntriesOfMaskOneOrFour)
{
    Play(1, "7701", 3, 1, 1);
    Play(2, "7701", 3, 1, 4);
    Play(3, "7701", 3, 1, 2);  // another stream kind
    Play(4, "7701", 3, 0, 1);  // not live
    EXPECT_EQ(panel.FindChannelWnd("7701", 3), 2);
    // Channel 0 of the same device is shown nowhere, so the channel has to match and not just the
    // device.
    EXPECT_EQ(panel.FindChannelWnd("7701", 0), 0);
}

// The two outputs are filled independently: a known device with an unknown channel still yields
// the device name. For an IPC the channel name is the device name, whatever the channel or kind.
TEST_F(ProbeLiveQueries, DisplayNamesByKindAndTheIpcRule)
{
    struct Case
    {
        const char* device;
        int channel;
        int kind;
        const char* deviceName;
        const char* channelName;
    } cases[] = {
        {"7701", 3, 0, "Gate", "Door"},
        {"7701", 0, 3, "Gate", "Yard"},
        {"7702", 0, 0, "Cam", "Cam"},
        {"7702", 5, 4, "Cam", "Cam"},        // "IPC": the device name, no alarm input looked up
        {"9999", 0, 0, "left", "left"},      // unknown device: outputs unchanged
        {"7701", 9, 0, "Gate", "left"},      // unknown channel: its output unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + "/" + std::to_string(c.channel));
        // Both outputs are preset in each round, so that "left" in the result means the query did
        // not write it.
        CString deviceName = L"left";
        CString channelName = L"left";
        panel.GetChannelDisplayName(c.device, c.channel, c.kind, &deviceName, &channelName);
        EXPECT_EQ(Narrow(deviceName), c.deviceName);
        EXPECT_EQ(Narrow(channelName), c.channelName);
    }
}

// The handle alone decides which control gets the text; the caller names no control.
TEST_F(ProbeLiveQueries, TextGoesToTheOwningWindowOfAnyControlAndNowhereForAStrangeHandle)
{
    panel.ShowTextInWnd(static_cast<int>(Pane(5)), L"Look here");
    EXPECT_EQ(PaneState(5).text, L"Look here");
    panel.ShowTextInWnd(static_cast<int>(MapHandle()), L"On the map");
    EXPECT_EQ(MapPane().text, L"On the map");

    // A handle that belongs to none of the windows. The text must not land in a default window, so
    // the panel's 100 windows and the map's are all searched.
    panel.ShowTextInWnd(0x7FFF0001, L"Nobody");
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(PaneState(i).text, L"Nobody") << i;
    EXPECT_NE(MapPane().text, L"Nobody");
}

// Alarms of kinds 1 and 4 give the icons with those numbers, but kind 2 gives none, and the kind 3
// alarm belongs to channel 0 and must not show on channel 3. Icon 5 follows the recording state.
// Talk shows image 8 when it is recorded and image 7 when it is not.
TEST_F(ProbeLiveQueries, StateIconsShowAlarmsRecordingAndTalkOfTheChannel)
{
    for (const wchar_t* talkRecord : {L"1", L"0"}) {
        SCOPED_TRACE(Narrow(talkRecord));
        app.talkRecord = talkRecord;
        module.ClearRequests();
        module.alarms = {{"7701", 3, 1}, {"7701", 3, 4}, {"7701", 3, 2}, {"7701", 0, 3}};
        module.recordState = 1;
        // Resets the talk before filling it, so nothing from the first round reaches the second.
        // The talk has to match the window's device and channel to show there.
        panel.m_talk = {};
        panel.m_talk.state = TALK_RUNNING;
        std::strcpy(panel.m_talk.deviceId, "7701");
        panel.m_talk.channel = 3;
        panel.m_talk.kind = 1;
        Play(1, "7701", 3);
        panel.UpdateWndStateIcons(1, "7701", 3, Pane(1), VIDEO_CTRL_PANEL);
        const tagPaneState& pane = PaneState(1);
        EXPECT_TRUE(HasIcon(pane, 1));
        EXPECT_FALSE(HasIcon(pane, 2));
        EXPECT_FALSE(HasIcon(pane, 3));
        EXPECT_TRUE(HasIcon(pane, 4));
        EXPECT_TRUE(HasIcon(pane, 5));
        bool recorded = std::wstring(talkRecord) != L"0";
        EXPECT_EQ(HasIcon(pane, 8), recorded);
        EXPECT_EQ(HasIcon(pane, 7), !recorded);
        // The talk recording starts (shown in a window: 210) only with image 8.
        EXPECT_EQ(module.OfCode(210).size() + module.OfCode(703).size(), recorded ? 1u : 0u);

        // A first argument of 0 takes away every icon, although the alarms, the recording and the
        // talk are all still set.
        panel.UpdateWndStateIcons(0, "7701", 3, Pane(1), VIDEO_CTRL_PANEL);
        EXPECT_EQ(PaneState(1).icons, 0u);
        // Drops the window's entry, so that Play in the second round starts from an empty module.
        module.windows.clear();
        module.channels.clear();
    }
}

// The last argument selects the control, and the map takes icons just as the panel does.
TEST_F(ProbeLiveQueries, StateIconsOfAnotherKindGoToThatControl)
{
    module.recordState = 1;
    panel.UpdateWndStateIcons(1, "7701", 3, MapHandle(), VIDEO_CTRL_MAP);
    EXPECT_TRUE(HasIcon(MapPane(), 5));
    // Kind 5 and others do nothing.
    PaneHandle zoomPane = panel.GetVideoCtrl(VIDEO_CTRL_ZOOM)
                              ? panel.GetVideoCtrl(VIDEO_CTRL_ZOOM)->GetWndHandle(0)
                              : PaneHandle(0);
    // The zoom control may be absent, and in that case this part is skipped.
    if (zoomPane) {
        panel.UpdateWndStateIcons(1, "7701", 3, zoomPane, VIDEO_CTRL_ZOOM);
        EXPECT_EQ(CtrlState(panel.GetVideoCtrl(VIDEO_CTRL_ZOOM)).grid.Pane(0).icons, 0u);
    }
}

// One alarm reaches all live windows of the channel, in the panel and on the map, and refreshes
// their recording icon from the module's present state. Window 2 has an entry for the same channel
// in state 0 and gets nothing.
TEST_F(ProbeLiveQueries, ChannelAlarmMarksEveryLiveWindowOfTheChannelWithRecordingState)
{
    Play(1, "7701", 3);
    PlayPane(MapHandle(), "7701", 3);
    Play(2, "7701", 3, /*state*/ 0);
    module.recordState = 1;
    panel.OnChannelAlarm("7701", 3, 3);
    EXPECT_TRUE(HasIcon(PaneState(1), 5));
    EXPECT_TRUE(HasIcon(MapPane(), 5));
    EXPECT_EQ(PaneState(2).icons, 0u);

    // Not recorded any more: method 40 with 0 takes the recording icon away.
    module.recordState = 0;
    panel.OnChannelAlarm("7701", 3, 3);
    EXPECT_FALSE(HasIcon(PaneState(1), 5));
    EXPECT_FALSE(HasIcon(MapPane(), 5));
}
