// Probes of voice talk in the live view: the toggle's requests, the results
// of events 701 and 702 through the event path, the talk check, the talk
// recording and the talk state asked by other windows.

#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/marlet/StateIcons.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"

#include <filesystem>
#include <fstream>

using namespace probe;

namespace {

// 1372838709 seconds after 1970 is 3 July 2013, 08:05:09 UTC, here in milliseconds. The folder
// "20130703" and the ending "_080509" of the expected recording paths are this moment written out,
// so a new value means changing those strings too.
constexpr int64_t kJuly3At080509 = 1372838709LL * 1000;

} // namespace

// Each test puts the panel into a talk state, either by writing the talk block directly or by
// routing a result event. It then acts on the panel and reads the requests the module recorded.
// The frozen clock and the UTC zone keep the recording paths the same on any machine and at any
// hour.
class ProbeLiveTalk : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        // The time is set before the world is built, so nothing created by the base fixture or the
        // panel sees another moment.
        kavo::CClock::SetNowMs(kJuly3At080509);
        ProbeLiveFixture::SetUp();
        CreatePeers();
        CreatePanel();
    }
    // Writes the talk block by hand, so a test starts from a running talk without any request
    // being sent or event routed. It leaves m_nTalkWnd alone; a test that depends on the talk
    // window must set that itself.
    void Talking(const char* device, int channel, int kind = 1)
    {
        panel.m_talk = {};
        panel.m_talk.state = TALK_RUNNING;
        std::strcpy(panel.m_talk.deviceId, device);
        panel.m_talk.channel = channel;
        panel.m_talk.kind = kind;
    }
    // The field names mislead here: "result" carries the talk kind, while the outcome travels in
    // arg1 and the channel in arg2. TalkEvent(701, 1, 5, "7701", 3) is therefore a start of kind 1
    // that failed with 5, and 0 in the third place means success.
    static tagLogicMsg TalkEvent(int code, int kind, int result, const char* device, int channel)
    {
        tagLogicMsg record = MakeLogicMsg(code);
        record.result = kind;
        record.arg1 = result;
        record.arg2 = channel;
        record.SetDeviceId(device);
        return record;
    }
    // The day folder is fixed and must agree with the frozen clock; only the file name varies
    // between tests.
    std::string TalkFile(const char* name)
    {
        return Narrow(app.talkPath) + "/op/20130703/" + name;
    }

    // File names are built from local time, so without a fixed zone the hour in "_080509" would
    // depend on the machine.
    ScopedTimeZone m_zone{"UTC"};
    kavo::CFrozenClock m_clock;
};

// A talk with 7701 runs while window 1 shows 8801, so the toggle has to end one talk before it
// starts the other. Only codes 701 and 702 are compared, because other requests may lie between
// them, and the stop must come first.
TEST_F(ProbeLiveTalk, StartingWithAnotherDeviceStopsTheRunningTalkFirst)
{
    Talking("7701", 3);
    Play(1, "8801", 0);
    panel.SelectWnd(1);
    module.ClearRequests();
    panel.SendMessage(WM_COMMAND, 32809);
    std::vector<tagLogicMsg> requests = module.Requests();
    std::vector<int> codes;
    for (const tagLogicMsg& r : requests)
        if (r.code == 701 || r.code == 702)
            codes.push_back(r.code);
    ASSERT_EQ(codes, (std::vector<int>{702, 701}));
    tagLogicMsg stop = module.OfCode(702)[0];
    // The stop is described by the old talk block (kind 1, channel 3, device 7701), not by the
    // selected window, which shows 8801.
    EXPECT_EQ(stop.GetInt(4), 1);
    EXPECT_EQ(stop.GetInt(12), 3);
    EXPECT_EQ(stop.GetInt(32), 1);  // "dahua"
    EXPECT_EQ(stop.GetInt(36), 0);
    EXPECT_EQ(stop.GetDeviceId(), "7701");
    tagLogicMsg start = module.OfCode(701)[0];
    EXPECT_EQ(start.GetInt(4), 1);
    EXPECT_EQ(start.GetInt(8), 0);
    EXPECT_EQ(start.GetInt(12), 0);
    EXPECT_EQ(start.GetInt(32), 2);  // "hik"
    EXPECT_EQ(start.GetInt(36), 0);
    EXPECT_EQ(start.GetDeviceId(), "8801");
    // The start is only requested at this point. The state stays at setting up until event 701
    // brings the result, while the talk window is already remembered.
    EXPECT_EQ(panel.m_talk.state, TALK_SETTING_UP);
    EXPECT_EQ(static_cast<PaneHandle>(panel.m_nTalkWnd), Pane(1));
}

// The maker code at offset 32 depends on the device: 1, 5 and 2 for the three devices. The talk
// block is emptied in each round, as the toggle of the round before left a talk being set up, and
// each device gets a window of its own.
TEST_F(ProbeLiveTalk, MakerCodesOfTheStartRequest)
{
    struct Case
    {
        const char* device;
        int channel;
        int maker;
    } cases[] = {{"7701", 3, 1}, {"7702", 0, 5}, {"8801", 0, 2}};
    int window = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        panel.m_talk = {};
        Play(window, c.device, c.channel);
        module.ClearRequests();
        panel.ToggleVoiceTalkOfWnd(static_cast<int>(Pane(window)));
        ASSERT_EQ(module.OfCode(701).size(), 1u);
        EXPECT_EQ(module.OfCode(701)[0].GetInt(32), c.maker);
        EXPECT_EQ(module.OfCode(701)[0].GetInt(12), c.channel);
        ++window;
    }
}

// The window's device is the one already talking, so the toggle sends a stop and no new start. The
// state is back at none when the call returns, with no event 702 routed by the test.
TEST_F(ProbeLiveTalk, TogglingTheDeviceOfTheRunningTalkStopsIt)
{
    Talking("7701", 3);
    Play(1, "7701", 3);
    module.ClearRequests();
    panel.ToggleVoiceTalkOfWnd(static_cast<int>(Pane(1)));
    ASSERT_EQ(module.OfCode(702).size(), 1u);
    EXPECT_TRUE(module.OfCode(701).empty());
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
}

// The window counts as playing but names no device, so the command has nobody to address and must
// send neither a start nor a stop.
TEST_F(ProbeLiveTalk, EmptyDeviceIdSendsNothing)
{
    Play(1, "", 0);
    panel.SelectWnd(1);
    module.ClearRequests();
    panel.SendMessage(WM_COMMAND, 32809);
    EXPECT_TRUE(module.OfCode(701).empty());
    EXPECT_TRUE(module.OfCode(702).empty());
}

// The result is routed without a toggle before it, so the whole talk block must be filled from the
// event itself. The channel is shown in window 1, which is why the recording is asked for with 210
// and not with 703.
TEST_F(ProbeLiveTalk, StartResultSetsTheTalkItsIconsTheRecordingAndTheNotice)
{
    Play(1, "7701", 3);
    module.ClearRequests();
    Route(TalkEvent(701, 1, 0, "7701", 3));
    EXPECT_EQ(panel.m_talk.state, TALK_RUNNING);
    EXPECT_STREQ(panel.m_talk.deviceId, "7701");
    EXPECT_EQ(panel.m_talk.channel, 3);
    EXPECT_EQ(panel.m_talk.kind, 1);
    EXPECT_TRUE(HasIcon(PaneState(1), 8));
    std::vector<tagLogicMsg> records = module.OfCode(210);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(module.OfCode(703).empty());
    const tagLogicMsg& record = records[0];
    EXPECT_EQ(record.GetInt(8), 3);
    EXPECT_EQ(record.GetInt(32), 0);
    EXPECT_EQ(record.GetInt(36), 0);
    EXPECT_EQ(record.GetInt64(40), 30);
    EXPECT_EQ(record.GetDeviceId(), "7701");
    // Each part of the name is a title with its number in brackets, ending in the time: device
    // 7701, channel 3, 08:05:09.
    EXPECT_EQ(record.GetPathText(), TalkFile("North(12)_Gate(7701)_Door(3)_080509.dat"));
    // The day folder has to exist on disk once the request is out, since the path in it points
    // inside that folder.
    EXPECT_TRUE(std::filesystem::is_directory(Narrow(app.talkPath) + "/op/20130703"));
    std::vector<tagLogicMsg> notices = module.OfCode(907);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].GetInt(16), 0);
}

// No window plays 7702, so there is no live stream to attach the recording to and request 703
// takes the place of 210. The path follows the same naming scheme.
TEST_F(ProbeLiveTalk, TalkOfAChannelNotShownIsRecordedWith703)
{
    module.ClearRequests();
    Route(TalkEvent(701, 1, 0, "7702", 0));
    EXPECT_TRUE(module.OfCode(210).empty());
    ASSERT_EQ(module.OfCode(703).size(), 1u);
    EXPECT_EQ(module.OfCode(703)[0].GetPathText(), TalkFile("North(12)_Cam(7702)_Cam(0)_080509.dat"));
}

// The switch is the text "0", not a number. The talk still starts; what changes is the icon, 7
// instead of 8, and that neither recording request goes out.
TEST_F(ProbeLiveTalk, WithoutTalkRecordingTheIconIsSevenAndNothingIsRecorded)
{
    app.talkRecord = L"0";
    Play(1, "7701", 3);
    module.ClearRequests();
    Route(TalkEvent(701, 1, 0, "7701", 3));
    EXPECT_TRUE(HasIcon(PaneState(1), 7));
    EXPECT_FALSE(HasIcon(PaneState(1), 8));
    EXPECT_TRUE(module.OfCode(210).empty());
    EXPECT_TRUE(module.OfCode(703).empty());
}

// The toggle comes first so that there is something to clear: it sets the state and the talk
// window, and the failed result 5 must take both back.
TEST_F(ProbeLiveTalk, StartFailureClearsTheBlockAndTheTalkWindow)
{
    Play(1, "7701", 3);
    panel.ToggleVoiceTalkOfWnd(static_cast<int>(Pane(1)));
    ASSERT_EQ(panel.m_talk.state, TALK_SETTING_UP);
    Route(TalkEvent(701, 1, 5, "7701", 3));
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
    EXPECT_EQ(panel.m_nTalkWnd, 0);
    EXPECT_FALSE(HasIcon(PaneState(1), 8));
}

// A failed stop means the device is still talking, so the block and the icon have to stay as they
// were; clearing them would leave a running talk that the user could no longer see.
TEST_F(ProbeLiveTalk, StopFailureKeepsTheTalkAndItsIcon)
{
    Play(1, "7701", 3);
    Route(TalkEvent(701, 1, 0, "7701", 3));
    ASSERT_TRUE(HasIcon(PaneState(1), 8));
    Route(TalkEvent(702, 1, 7, "7701", 3));
    EXPECT_EQ(panel.m_talk.state, TALK_RUNNING);
    EXPECT_STREQ(panel.m_talk.deviceId, "7701");
    EXPECT_TRUE(HasIcon(PaneState(1), 8));
}

// After a successful stop the sound of channel 3 is handed back by 211 when the module can talk
// and by 704 when it can't, never by both. The module's windows and channels are emptied in each
// round so that the second Play starts from a clean world.
TEST_F(ProbeLiveTalk, StopSuccessClearsTheIconAndHandsTheSoundBack)
{
    for (bool canTalk : {false, true}) {
        SCOPED_TRACE(canTalk);
        module.canTalk = canTalk;
        module.windows.clear();
        module.channels.clear();
        Play(1, "7701", 3);
        Route(TalkEvent(701, 1, 0, "7701", 3));
        module.ClearRequests();
        Route(TalkEvent(702, 1, 0, "7701", 3));
        EXPECT_EQ(panel.m_talk.state, TALK_NONE);
        EXPECT_EQ(panel.m_nTalkWnd, 0);
        EXPECT_FALSE(HasIcon(PaneState(1), 8));
        std::vector<tagLogicMsg> after = module.OfCode(canTalk ? 211 : 704);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].GetInt(8), 3);
        EXPECT_EQ(after[0].GetDeviceId(), "7701");
        if (canTalk) {
            // A stop that really happened sends 0 here; the talk check, which leaves the talk
            // running, sends 1 in the same place.
            EXPECT_EQ(after[0].GetInt(40), 0);
        }
        EXPECT_TRUE(module.OfCode(canTalk ? 704 : 211).empty());
        EXPECT_EQ(module.OfCode(907).size(), 1u);
    }
}

// The answer is 1 while a talk is being set up, whatever device is asked for, 2 when the question
// matches the running talk, and 0 otherwise. A talk of kind 1 belongs to the whole device and
// matches only channel -1. A talk of kind 2 matches only its own channel, so 7701 with channel 3
// gives 2, but with 0 or -1 gives 0.
TEST_F(ProbeLiveTalk, TalkStateAskedByOtherWindows)
{
    panel.m_talk = {};
    panel.m_talk.state = TALK_SETTING_UP;
    EXPECT_EQ(panel.GetVoiceTalkState("8801", -1), 1);
    EXPECT_EQ(panel.GetVoiceTalkState("7701", 3), 1);
    Talking("7701", 3, 1);
    EXPECT_EQ(panel.GetVoiceTalkState("7701", -1), 2);
    EXPECT_EQ(panel.GetVoiceTalkState("7701", 3), 0);
    EXPECT_EQ(panel.GetVoiceTalkState("8801", -1), 0);
    Talking("7701", 3, 2);
    EXPECT_EQ(panel.GetVoiceTalkState("7701", 3), 2);
    EXPECT_EQ(panel.GetVoiceTalkState("7701", 0), 0);
    EXPECT_EQ(panel.GetVoiceTalkState("7701", -1), 0);
}

// With 1 as the first argument the check stops the talk whatever window is named. Its stop differs
// from the toggle's: the channel is 0 even when the talk block holds 3, and the maker codes are 0,
// 1 and 1 instead of 1, 2 and 5.
TEST_F(ProbeLiveTalk, TalkCheckStopsOnClosingWithTheCheckForm)
{
    struct Case
    {
        const char* device;
        int channel;
        int maker;
    } cases[] = {{"7701", 3, 0}, {"8801", 0, 1}, {"7702", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        Talking(c.device, c.channel);
        module.ClearRequests();
        panel.OpenChannelInWindow(1, static_cast<int>(Pane(6)));
        std::vector<tagLogicMsg> stops = module.OfCode(702);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].GetInt(4), 1);
        EXPECT_EQ(stops[0].GetInt(12), 0);  // a device talk carries no channel here
        EXPECT_EQ(stops[0].GetInt(32), c.maker);
        EXPECT_EQ(stops[0].GetInt(36), 0);
        EXPECT_EQ(stops[0].GetDeviceId(), c.device);
        EXPECT_EQ(panel.m_talk.state, TALK_NONE);
    }
}

// With 0 as the first argument the window decides. Pane 5 is not the talk window, so the first
// call must leave the talk alone; pane 4 is, so the second call stops it.
TEST_F(ProbeLiveTalk, TalkCheckStopsWhenTheTalkWindowChanges)
{
    Talking("7701", 3);
    panel.m_nTalkWnd = static_cast<int>(Pane(4));
    module.ClearRequests();
    panel.OpenChannelInWindow(0, static_cast<int>(Pane(5)));
    EXPECT_TRUE(module.OfCode(702).empty());
    panel.OpenChannelInWindow(0, static_cast<int>(Pane(4)));
    EXPECT_EQ(module.OfCode(702).size(), 1u);
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
}

// No window plays channel 3 of 7701, so the check sends 211 for it but keeps the talk. The 1 at
// offset 40 sets this request apart from the one sent after a real stop.
TEST_F(ProbeLiveTalk, TalkCheckHandsTheSoundBackWhenTheChannelPlaysNowhere)
{
    module.canTalk = true;
    Talking("7701", 3);
    module.ClearRequests();
    panel.OpenChannelInWindow(0, static_cast<int>(Pane(5)));
    EXPECT_TRUE(module.OfCode(702).empty());
    std::vector<tagLogicMsg> checks = module.OfCode(211);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].GetInt(40), 1);
    EXPECT_EQ(checks[0].GetInt(8), 3);
    EXPECT_EQ(checks[0].GetDeviceId(), "7701");
    EXPECT_EQ(panel.m_talk.state, TALK_RUNNING);
}

// The window named is not the talk window and nothing is being closed, so the device being offline
// is the only reason left for the stop.
TEST_F(ProbeLiveTalk, TalkCheckStopsATalkWhoseDeviceWentOffline)
{
    module.stateAnswer = 0;
    Talking("7701", 3);
    module.ClearRequests();
    panel.OpenChannelInWindow(0, static_cast<int>(Pane(5)));
    EXPECT_EQ(module.OfCode(702).size(), 1u);
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
}

// A plain file stands where a parent folder would be needed, so no folder can be created below it,
// whatever rights the test runs with. The start result itself is a success; only the recording
// must fall away, with a single message.
TEST_F(ProbeLiveTalk, TalkFolderThatCannotBeMadeShowsThePathMessageAndRecordsNothing)
{
    std::string blocker = m_folder.Path().string() + "/blocker";
    std::ofstream(blocker) << "x";
    app.talkPath = kavo::ToWide(blocker + "/Talk", CP_UTF8).c_str();
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    Play(1, "7701", 3);
    module.ClearRequests();
    Route(TalkEvent(701, 1, 0, "7701", 3));
    EXPECT_TRUE(module.OfCode(210).empty());
    EXPECT_TRUE(module.OfCode(703).empty());
    std::vector<kavo::CMessageBoxRequest> boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    // The type also holds the button bits, so the mask leaves only the icon to compare.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
}

// The state is written before each opening of the menu, because the text is worked out for the
// window under the menu. While a talk is being set up the device doesn't matter. Once one runs,
// only its own device offers the stop: window 1 shows 7701, so a talk with 8801 still reads as a
// start.
TEST_F(ProbeLiveTalk, TalkItemOfTheWindowMenuFollowsTheTalkState)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    struct Case
    {
        int state;
        const char* device;
        const wchar_t* text;
    } cases[] = {{TALK_NONE, "", L"StartVoiceTalk"},
                 {TALK_SETTING_UP, "", L"VoiceTalkConning"},
                 {TALK_RUNNING, "7701", L"StopVoiceTalk"},
                 {TALK_RUNNING, "8801", L"StartVoiceTalk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        panel.m_talk = {};
        panel.m_talk.state = c.state;
        std::strcpy(panel.m_talk.deviceId, c.device);
        panel.m_talk.kind = 1;
        panel.OnVideoCtrlEvent(1, {CMarletArg::I4(1), CMarletArg::I4(200), CMarletArg::I4(200)});
        EXPECT_STREQ(panel.GetTalkMenuText(), c.text);
    }
}
