/*
 * Checks what the panel answers about its video windows and what it writes onto them. Each test
 * first fills the fake device module: play entries by window and by channel, active alarms and the
 * record state. It then calls the panel directly or routes an event record through the dispatcher,
 * and reads the answer or the state of the pane. The two play lists are separate, so a test whose
 * path uses both has to fill both consistently.
 */
#include "liveview/tests/LiveTestWorld.h"

#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/StateIcons.h"
#include "platform/testing/Pump.h"
#include "platform/win/UiHook.h"

#include <cstring>
#include <string>
#include <vector>

namespace livetest {
namespace {

class ManageDlgQueriesTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        CreatePeers();
    }
    // Play entries and the panel's window queries carry a pane handle as an int, so the handle is
    // narrowed once here.
    int Handle(int kind, int index) { return static_cast<int>(Pane(kind, index)); }
};

TEST_F(ManageDlgQueriesTest, PlayEntriesAnswerWhatAWindowShows)
{
    const int open = Handle(VIDEO_CTRL_PANEL, 0);
    const int stopped = Handle(VIDEO_CTRL_PANEL, 1);
    // The arguments of Entry are device, channel, window, state and stream mask. The state 2 entry
    // stands first on purpose: taking simply the first one would give channel 3 and mask 1 instead
    // of 1 and 4.
    module.windows[open] = {CFakeDorvan::Entry("N1", 3, open, 2, 1), CFakeDorvan::Entry("N1", 1, open, 1, 4)};
    module.windows[stopped] = {CFakeDorvan::Entry("C1", 0, stopped, 3, 1)};

    char deviceId[32] = "unchanged";
    int channel = 0;
    // This query takes the index of a pane in the panel control, while the stream mask and open
    // queries below take the pane's handle.
    panel.GetWndChannel(0, deviceId, &channel);
    EXPECT_STREQ(deviceId, "N1");
    EXPECT_EQ(channel, 1) << "the first entry in state 1";
    EXPECT_EQ(panel.GetWndStreamMask(open), 4);

    // The call above overwrote the buffer, so the marker is written again. With only a state 3
    // entry the id must stay as it was, while the channel is still set, to -1.
    std::strcpy(deviceId, "unchanged");
    panel.GetWndChannel(1, deviceId, &channel);
    EXPECT_STREQ(deviceId, "unchanged");
    EXPECT_EQ(channel, -1);
    EXPECT_TRUE(panel.IsWndOpen(stopped)) << "open in any state";
    EXPECT_EQ(panel.GetWndStreamMask(stopped), -1);
    EXPECT_FALSE(panel.IsWndOpen(Handle(VIDEO_CTRL_PANEL, 2)));
}

TEST_F(ManageDlgQueriesTest, IdFillingItsFieldKeepsTheCallersZero)
{
    const int open = Handle(VIDEO_CTRL_PANEL, 0);
    tagPlayInfo entry = CFakeDorvan::Entry("", 0, open, 1, 1);
    // Fills the whole field and leaves no terminating zero, so a plain string copy would read past
    // its end.
    std::memset(entry.deviceId, 'A', sizeof(entry.deviceId));
    module.windows[open] = {entry};
    // Left uninitialised on purpose: the zero that strlen finds after 31 characters can only have
    // come from the call.
    char deviceId[32];
    int channel = -1;
    panel.GetWndChannel(0, deviceId, &channel);
    EXPECT_EQ(std::strlen(deviceId), 31u);
}

TEST_F(ManageDlgQueriesTest, ChannelWindowsCountLiveStreamsOfTheUsersMasks)
{
    struct Case { int index; int state; int mask; };
    // Together with the map window added below, the channel has five entries, four of them in
    // state 1, yet the expected answer is 2. Neither the length of the list nor the state alone
    // therefore decides the count.
    const Case entries[] = {{0, 1, 1}, {1, 1, 4}, {2, 1, 2}, {3, 3, 1}};
    std::vector<tagPlayInfo> list;
    for (const Case& c : entries)
        list.push_back(CFakeDorvan::Entry("N1", 1, Handle(VIDEO_CTRL_PANEL, c.index), c.state, c.mask));
    list.push_back(CFakeDorvan::Entry("N1", 1, Handle(VIDEO_CTRL_MAP, 0), 1, 1));
    module.channels[{"N1", 1}] = list;
    // The result is a number of windows, not an index or a handle; a channel without entries gives
    // 0.
    EXPECT_EQ(panel.FindChannelWnd("N1", 1), 2);
    EXPECT_EQ(panel.FindChannelWnd("N1", 0), 0);
}

TEST_F(ManageDlgQueriesTest, DisplayNamesByNodeKind)
{
    // The dash marks a name the call did not write, so each check can tell an untouched output
    // from a filled one. It is set again before each group of checks.
    CString device = L"-";
    CString channel = L"-";
    EXPECT_TRUE(panel.GetChannelDisplayName("C1", 5, DISPLAY_NODE_CHANNEL, &device, &channel));
    EXPECT_EQ(device, CString(L"Cam 1"));
    EXPECT_EQ(channel, CString(L"Cam 1")) << "an IPC device names its channel";
    device = channel = L"-";
    EXPECT_TRUE(panel.GetChannelDisplayName("C1", 0, DISPLAY_NODE_ALARM_INPUT, &device, &channel));
    EXPECT_EQ(device, CString(L"Cam 1"));
    EXPECT_EQ(channel, CString(L"Cam 1")) << "and its alarm input alike";

    device = channel = L"-";
    EXPECT_TRUE(panel.GetChannelDisplayName("N1", 1, DISPLAY_NODE_CHANNEL, &device, &channel));
    EXPECT_EQ(channel, CString(L"Lobby"));

    device = channel = L"-";
    // A false result does not mean that nothing was written: the device was found and its name is
    // filled in, only the channel's is not.
    EXPECT_FALSE(panel.GetChannelDisplayName("N1", 1, DISPLAY_NODE_ALARM_INPUT, &device, &channel));
    EXPECT_EQ(device, CString(L"NVR 1"));
    EXPECT_EQ(channel, CString(L"-")) << "a missing node leaves its name";

    device = channel = L"-";
    // The names are not reset between these two calls, so the one check after them covers both:
    // neither may write a device name.
    EXPECT_FALSE(panel.GetChannelDisplayName("H1", 1, DISPLAY_NODE_HOST_ZONE, &device, &channel));
    EXPECT_FALSE(panel.GetChannelDisplayName("I1", 1, DISPLAY_NODE_IDMS_CHANNEL, &device, &channel));
    EXPECT_EQ(device, CString(L"-"));
}

TEST_F(ManageDlgQueriesTest, TextGoesToTheWindowOfWhicheverControlOwnsIt)
{
    panel.ShowTextInWnd(Handle(VIDEO_CTRL_PANEL, 3), L"Panel text");
    panel.ShowTextInWnd(Handle(VIDEO_CTRL_ALARM, 2), L"Alarm text");
    panel.ShowTextInWnd(Handle(VIDEO_CTRL_ZOOM, 0), L"Zoom text");
    panel.ShowTextInWnd(Handle(VIDEO_CTRL_MAP, 0), L"Map text");
    panel.ShowTextInWnd(Handle(VIDEO_CTRL_MAP_FULL, 0), L"Enlarged text");
    // No control owns this handle, so the call has to pass without effect. The null text on the
    // next line must likewise leave its pane empty.
    panel.ShowTextInWnd(0x7FFFFF, L"Nobody");
    panel.ShowTextInWnd(Handle(VIDEO_CTRL_PANEL, 1), nullptr);
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 3).text), "Panel text");
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_ALARM, 2).text), "Alarm text");
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_ZOOM, 0).text), "Zoom text");
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_MAP, 0).text), "Map text");
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_MAP_FULL, 0).text), "Enlarged text");
    EXPECT_TRUE(PaneState(VIDEO_CTRL_PANEL, 1).text.empty());
}

TEST_F(ManageDlgQueriesTest, StateIconsFollowAlarmsRecordingAndTalk)
{
    const PaneHandle pane = Pane(VIDEO_CTRL_MAP, 0);
    // Each alarm is device, channel and kind. Kind 2 is active too but adds no icon to the
    // expected set.
    module.alarms = {{"N1", 0, 1}, {"N1", 0, 4}, {"N1", 0, 2}};
    module.recordState = 1;
    panel.m_talk.state = 2;
    std::strcpy(panel.m_talk.deviceId, "N1");
    panel.m_talk.channel = 0;
    app.talkRecord = L"0";
    panel.UpdateWndStateIcons(1, "N1", 0, pane, VIDEO_CTRL_MAP);
    // Bit n stands for image n: alarms 1 and 4, recording as 5 and talk without recording as 7,
    // together 2 + 16 + 32 + 128 = 178.
    EXPECT_EQ(PaneState(VIDEO_CTRL_MAP, 0).icons, (1u << 1) | (1u << 4) | (1u << 5) | (1u << 7));

    // With 0 as first argument all icons go, although the alarms, the recording and the talk set
    // above are still active.
    panel.UpdateWndStateIcons(0, "N1", 0, pane, VIDEO_CTRL_MAP);
    EXPECT_EQ(PaneState(VIDEO_CTRL_MAP, 0).icons, 0u);
    panel.UpdateWndStateIcons(1, "N1", 0, Pane(VIDEO_CTRL_ZOOM, 0), VIDEO_CTRL_ZOOM);
    EXPECT_EQ(PaneState(VIDEO_CTRL_ZOOM, 0).icons, 0u) << "the zoom window has no state icons";
}

// Each input of the state icons changed alone from a window with nothing to
// show: the alarm kind each control shows, the record state, the talk
// block's state and channel, and the talk-recording setting.
TEST_F(ManageDlgQueriesTest, EachInputOfTheStateIconsChangedAlone)
{
    struct Case
    {
        const char* what;
        int kind;
        // The kind alone does not decide the icon: the alarm's channel must also match channel 0,
        // for which the icons are updated.
        int alarmKind;    // alarm active on ("N1", alarmChannel), 0 none
        int alarmChannel;
        int recordState;
        int talkState;
        int talkChannel;
        const wchar_t* talkRecord;
        // The complete expected set, compared for equality, so an additional icon fails a case
        // just as a missing one does.
        unsigned icons;
    };
    const Case cases[] = {
        {"nothing", VIDEO_CTRL_PANEL, 0, 0, 0, 0, 0, L"0", 0u},
        {"motion alarm on a panel window", VIDEO_CTRL_PANEL, 3, 0, 0, 0, 0, L"0", 1u << 3},
        {"alarm kind 1 in the alarm centre", VIDEO_CTRL_ALARM, 1, 0, 0, 0, 0, L"0", 1u << 1},
        {"alarm kind 4 in the enlarged map pane", VIDEO_CTRL_MAP_FULL, 4, 0, 0, 0, 0, L"0", 1u << 4},
        {"alarm kind 2 shows nothing", VIDEO_CTRL_PANEL, 2, 0, 0, 0, 0, L"0", 0u},
        {"alarm on another channel", VIDEO_CTRL_PANEL, 3, 1, 0, 0, 0, L"0", 0u},
        {"record state 2", VIDEO_CTRL_PANEL, 0, 0, 2, 0, 0, L"0", 1u << 5},
        {"record state -1", VIDEO_CTRL_PANEL, 0, 0, -1, 0, 0, L"0", 0u},
        {"talk with talk recording", VIDEO_CTRL_PANEL, 0, 0, 0, 2, 0, L"1", 1u << 8},
        {"talk without talk recording", VIDEO_CTRL_PANEL, 0, 0, 0, 2, 0, L"0", 1u << 7},
        {"talk on another channel", VIDEO_CTRL_PANEL, 0, 0, 0, 2, 1, L"0", 0u},
        {"talk not yet talking", VIDEO_CTRL_PANEL, 0, 0, 0, 1, 0, L"0", 0u},
    };
    for (const Case& c : cases) {
        const int index = 0;
        const PaneHandle pane = Pane(c.kind, index);
        // Most cases share pane 0 of the panel control, so the icons of the case before are
        // removed first; otherwise a call that changed nothing could pass.
        panel.UpdateWndStateIcons(0, "N1", 0, pane, c.kind);
        module.alarms.clear();
        if (c.alarmKind)
            module.alarms.insert({"N1", c.alarmChannel, c.alarmKind});
        // Cases 2 and -1 together show that the icon needs a positive state: a test for "not zero"
        // would wrongly mark -1.
        module.recordState = c.recordState;
        panel.m_talk.state = c.talkState;
        std::strcpy(panel.m_talk.deviceId, "N1");
        panel.m_talk.channel = c.talkChannel;
        app.talkRecord = c.talkRecord;
        panel.UpdateWndStateIcons(1, "N1", 0, pane, c.kind);
        EXPECT_EQ(PaneState(c.kind, index).icons, c.icons) << c.what;
        // Ends the talk block's state so that neither the next case nor the teardown meets a
        // running talk.
        panel.m_talk.state = 0;
    }
}

TEST_F(ManageDlgQueriesTest, ChannelAlarmMarksEveryWindowPlayingTheChannel)
{
    const int first = Handle(VIDEO_CTRL_PANEL, 0);
    const int other = Handle(VIDEO_CTRL_ALARM, 1);
    const int idle = Handle(VIDEO_CTRL_PANEL, 2);
    // The third entry has state 2, so its window is listed for the channel but must stay without
    // icons.
    module.channels[{"N1", 1}] = {CFakeDorvan::Entry("N1", 1, first, 1, 1), CFakeDorvan::Entry("N1", 1, other, 1, 1),
                                  CFakeDorvan::Entry("N1", 1, idle, 2, 1)};
    // The same entries are also filed under their windows, so that a lookup by channel and one by
    // window agree.
    for (const tagPlayInfo& entry : module.channels[{"N1", 1}])
        module.windows[entry.window] = {entry};
    module.recordState = 1;
    // The channel is his: its alarms reach him.
    CFLDevice* recorder = GetOrgDirectory(m_context.get())->FindDevice("N1");
    recorder->rights.listed = 1;
    recorder->rights.channelLiveView[1] = 1;
    // Event 801 through the dispatcher (offset 12: 1 begins, 0 ends): an
    // external input (kind 2) marks no window, a motion alarm (kind 3) every
    // window playing the channel, until the device service ends it.
    const auto alarm = [this](int kind, int begins) {
        // The module's list is changed before the event is routed, because the icons follow the
        // alarms the module reports as active and not the event alone.
        if (begins)
            module.alarms.insert({"N1", 1, kind});
        else
            module.alarms.erase({"N1", 1, kind});
        tagLogicMsg record = MakeLogicMsg(DORVAN_DEVICE_ALARM);
        record.arg1 = kind;
        record.arg2 = begins;
        record.SetInt(AlarmField::kChannel, 1);
        record.SetDeviceId("N1");
        // A new router is made for each event, so nothing can be carried from one to the next in
        // the router itself.
        CEventRouting(*m_context, tagRouterParts{}).Route(record);
    };
    alarm(2, 1);
    // Recording is already on, so a refresh of the window would have shown icon 5; 0 means that
    // this alarm kind does not touch the window at all.
    EXPECT_EQ(PaneState(VIDEO_CTRL_PANEL, 0).icons, 0u);
    alarm(3, 1);
    alarm(1, 1);
    // Motion and kind 1 are now both active, and recording appears with them: 2 + 8 + 32 = 42.
    // Ending the motion alarm below leaves 34.
    EXPECT_EQ(PaneState(VIDEO_CTRL_PANEL, 0).icons, (1u << 1) | (1u << 3) | (1u << 5));
    EXPECT_EQ(PaneState(VIDEO_CTRL_ALARM, 1).icons, (1u << 1) | (1u << 3) | (1u << 5));
    EXPECT_EQ(PaneState(VIDEO_CTRL_PANEL, 2).icons, 0u);

    alarm(3, 0);
    EXPECT_EQ(PaneState(VIDEO_CTRL_PANEL, 0).icons, (1u << 1) | (1u << 5)) << "the ended motion alarm's icon goes";
    EXPECT_EQ(PaneState(VIDEO_CTRL_ALARM, 1).icons, (1u << 1) | (1u << 5));
    // The end of one motion alarm while another of the channel still runs
    // (the device service answers it active) keeps the icon.
    alarm(3, 1);
    // Built here and not by the helper above, which would also remove the alarm from the module's
    // list. This way the end arrives while the module still reports the kind as active.
    tagLogicMsg oneEnded = MakeLogicMsg(DORVAN_DEVICE_ALARM);
    oneEnded.arg1 = 3;
    oneEnded.SetInt(AlarmField::kChannel, 1);
    oneEnded.SetDeviceId("N1");
    CEventRouting(*m_context, tagRouterParts{}).Route(oneEnded);
    EXPECT_EQ(PaneState(VIDEO_CTRL_PANEL, 0).icons, (1u << 1) | (1u << 3) | (1u << 5));
}


// The talk icon is image 8 and the talk is recorded (210: the channel is
// shown) unless the talk-recording setting is "0": then image 7, no record.
TEST_F(ManageDlgQueriesTest, TalkIconAndTalkRecordingFollowTheTalkRecordSetting)
{
    const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 1));
    const tagPlayInfo entry = CFakeDorvan::Entry("N1", 0, pane, 1, 1);
    // The talk's device and channel must be playing in this pane, by window and by channel, for
    // the answer below to find a pane to mark.
    module.windows[pane] = {entry};
    module.channels[{"N1", 0}] = {entry};
    panel.m_VideoCtrl.SetWndIdle(1, FALSE);
    struct tagCase
    {
        const wchar_t* setting;
        int image;
        bool recorded;
    };
    // The value "2" shows that everything except "0" counts as on, not just "1".
    const tagCase cases[] = {{L"0", 7, false}, {L"1", 8, true}, {L"2", 8, true}};
    // Declared before the scope that refers to it, so it is destroyed after that scope has ended.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    // The responder keeps its boxes over all cases, so each round counts only those from this
    // index on.
    size_t boxesSeen = 0;
    for (const tagCase& c : cases) {
        app.talkRecord = c.setting;
        // Without this, a record request from an earlier case would be counted again.
        module.ClearRequests();
        tagLogicMsg answer = MakeLogicMsg(DORVAN_START_TALK);
        answer.result = 0;
        answer.arg1 = 0;
        answer.arg2 = 0;
        answer.SetDeviceId("N1");
        CEventRouting(*m_context, tagRouterParts{}).Route(answer);
        // Work that the answer posted is done only here; the icons, requests and boxes are read
        // afterwards.
        kavo::test::PumpEvents();
        const tagPaneState& state = PaneState(VIDEO_CTRL_PANEL, 1);
        const std::string label = Text(std::wstring(c.setting));
        EXPECT_TRUE(HasIcon(state, c.image)) << label;
        // Images 7 and 8 exclude each other, so the one not expected must have been removed as
        // well.
        EXPECT_FALSE(HasIcon(state, c.image == 7 ? 8 : 7)) << label;
        // This world has no talk folder: a recording that is tried ends in
        // "The path is wrong!"; one that is not tried shows nothing.
        int records = 0;
        for (const tagLogicMsg& r : module.Requests())
            records += r.code == DORVAN_RECORD_TALK_SHOWN || r.code == DORVAN_START_TALK_RECORD;
        int pathBoxes = 0;
        const std::vector<kavo::CMessageBoxRequest> boxes = ui.MessageBoxes();
        for (size_t n = boxesSeen; n < boxes.size(); ++n)
            pathBoxes += boxes[n].text == CString(L"The path is wrong!");
        boxesSeen = boxes.size();
        // An attempt to record leaves exactly one trace, either a request or the path box, so the
        // sum is 1 when it was tried and 0 when not. A second attempt would give 2 and fail.
        EXPECT_EQ(records + pathBoxes, c.recorded ? 1 : 0) << label;
        // End the talk so the next start begins afresh.
        tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_TALK);
        stop.arg2 = 0;
        stop.SetDeviceId("N1");
        CEventRouting(*m_context, tagRouterParts{}).Route(stop);
        kavo::test::PumpEvents();
    }
}
} // namespace
} // namespace livetest
