// Voice talk of the live-view panel: sequences of toggles and answers give
// the requests in order with their fields, the holds the bottom bar gets and
// the talk icons; the talk check, the talk recording and the talk rules.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/EventRouting.h"

#include "liveview/TalkRules.h"
#include "liveview/TaskRunnerRules.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/StateIcons.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/Pump.h"
#include "platform/win/UiHook.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace bartest {
namespace {

// A request as the test compares it: code, kind flag at 4, channel at 12,
// maker at 32 and the device id.
struct tagSent
{
    int code;
    // 1 in the requests of a device talk and 0 in those of a channel talk. The talk check and the
    // stop of the talk recording leave it 0.
    int kindFlag;
    int channel;
    // The number TalkMakerCode gives, 2 for "hik" and 12 for "tvt", except in the stop sent by the
    // talk check, which carries 1 for a "hik" device.
    int maker;
    std::string deviceId;
    bool operator==(const tagSent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tagSent; without it a mismatch would print raw bytes instead of the fields.
void PrintTo(const tagSent& s, std::ostream* os)
{
    *os << s.code << "(" << s.kindFlag << "," << s.channel << "," << s.maker << "," << s.deviceId << ")";
}

// One step: toggle talk on a window, an answer (701 start / 702 stop), or a
// window becoming a window of a running task.
struct tagStep
{
    // Decides which other fields Run reads: Toggle and TaskWindow use only window, Answer uses
    // everything but window.
    enum { Toggle, Answer, TaskWindow } what;
    int window = 0;
    bool start = false;
    bool success = false;
    const char* deviceId = "";
    int channel = 0;
    // Goes into the answer's result field: 1 for a device talk, 0 for a channel talk.
    int kind = 1;
};

struct tagTalkCase
{
    // Also becomes the name of the GoogleTest case, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<tagStep> steps;
    std::vector<tagSent> sent;   // talk requests only (701, 702, 211, 704)
    int state;                   // talk block state at the end
    int hold;                    // the bar's talk hold at the end
    bool icon;                   // the talk icon on window 1 at the end
    const char* device;          // the talk block's device at the end
    int window;                  // the talk window at the end, -1 for none
    // After a successful stop, true leads to the 211 request and false to the 704. It comes last
    // so that a case which wants the default can leave it out.
    bool canTalk = true;         // the module's answer whether the channel's sound can come back
};

void PrintTo(const tagTalkCase& c, std::ostream* os)
{
    *os << c.name;
}

tagStep Toggle(int window)
{
    return {tagStep::Toggle, window};
}

tagStep Answer(bool start, bool success, const char* id, int channel, int kind = 1)
{
    // The 0 fills window, which an answer does not use: it names its talk by device and channel.
    return {tagStep::Answer, 0, start, success, id, channel, kind};
}

tagStep TaskWindow(int window)
{
    return {tagStep::TaskWindow, window};
}

// The TEST_F tests share this fixture with the table. They must not call GetParam, which has a
// value only under TEST_P.
class TalkPanel : public BottomToolFixture, public ::testing::WithParamInterface<tagTalkCase>
{
protected:
    // Gives window 1 channel 1 of the "hik" device 3001 and window 2 channel 0 of the "tvt" device
    // 5001. Window 3 is busy but names no device, and the windows after it stay empty. The
    // channels, maker numbers and empty request lists expected below rest on this layout.
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        app.talkPath = m_folder.Folder() + L"/Talk";
        COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
        for (const char* id : {"3001", "5001"}) {
            CFLDevice* device = directory->FindDevice(id);
            ASSERT_NE(device, nullptr);
            SetField(device->manufacturer, std::string(id) == "3001" ? "hik" : "tvt");
            device->rights.rightValue11 = 1;
        }
        module.canTalk = true;
        Play(1, "3001", 1);
        Play(2, "5001", 0);
        Play(3, "", 0);
    }
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    // Makes a window look as if its stream already ran, without asking the module for one. The
    // same entry goes under the window and under the device and channel, so that both lookups
    // agree, and the pane is taken out of idle.
    void Play(int index, const char* deviceId, int channel)
    {
        const tagPlayInfo entry = CFakeDorvan::Entry(deviceId, channel, Pane(index), 1, 1);
        module.windows[Pane(index)] = {entry};
        module.channels[{deviceId, channel}] = {entry};
        panel.m_VideoCtrl.SetWndIdle(index, FALSE);
    }
    bool TalkIcon(int index)
    {
        // Either icon counts as the talk icon, so the tests do not tell the two apart.
        const tagPaneState& pane = CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
        return HasIcon(pane, 7) || HasIcon(pane, 8);
    }
    std::vector<tagSent> TalkRequests()
    {
        // Recording starts and notices are left out, so a case with a successful start need not
        // list the 210 or 703 and the notice that follow it. The order of the rest is kept, since
        // the table compares it.
        std::vector<tagSent> sent;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == DORVAN_START_TALK || r.code == DORVAN_STOP_TALK || r.code == DORVAN_TALK_CHECK ||
                r.code == DORVAN_STOP_TALK_RECORD)
                sent.push_back({r.code, r.GetInt(4), r.GetInt(12), r.GetInt(32), r.GetDeviceId()});
        return sent;
    }
    void Run(const tagStep& step)
    {
        if (step.what == tagStep::Toggle) {
            // The talk command takes no window and works on the selected one, so the selection has
            // to come first.
            panel.SelectWnd(step.window);
            panel.OnVoiceTalkCommand();
        } else if (step.what == tagStep::TaskWindow) {
            // Only the icon is set and no task runs: this mark is enough for the panel to treat
            // the window as a task's and take the hold.
            panel.m_VideoCtrl.SetWndStateIcon(static_cast<PaneHandle>(Pane(step.window)), 1, 6, 2);
        } else {
            // The device service's answer, through the dispatcher.
            tagLogicMsg answer = MakeLogicMsg(step.start ? DORVAN_START_TALK : DORVAN_STOP_TALK);
            // The result field carries the kind of talk, not the outcome; the outcome is in arg1,
            // where 0 means success.
            answer.result = step.kind;
            answer.arg1 = step.success ? 0 : 1;
            answer.arg2 = step.channel;
            answer.SetDeviceId(step.deviceId);
            CEventRouting(*m_context, tagRouterParts{}).Route(answer);
        }
        // Anything the step posted is handled here, before the next step or check looks at the
        // panel.
        kavo::test::PumpEvents();
    }
};

TEST_P(TalkPanel, SequenceSendsItsRequestsAndLeavesItsState)
{
    const tagTalkCase& c = GetParam();
    // Replaces the true set in SetUp. It has to be in place before the steps run, because it
    // decides what follows a successful stop.
    module.canTalk = c.canTalk;
    module.ClearRequests();
    for (const tagStep& step : c.steps)
        Run(step);
    EXPECT_EQ(TalkRequests(), c.sent);
    EXPECT_EQ(panel.m_talk.state, c.state);
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_TALK], c.hold);
    // Looks at window 1 even in the cases where the talk has moved on to window 2.
    EXPECT_EQ(TalkIcon(1), c.icon);
    std::string device;
    // The device is filled in only once a start has succeeded. A talk still being set up gives an
    // empty string here, although GetTalkWnd already names its window.
    panel.GetTalkState(&device);
    EXPECT_EQ(device, c.device);
    // The panel reports the lack of a talk window as handle 0, which the table writes as -1.
    EXPECT_EQ(panel.GetTalkWnd(), c.window < 0 ? 0 : Pane(c.window));
    for (const tagLogicMsg& r : module.Requests())
        EXPECT_NE(r.code, 0) << "a record without a code is never sent";
}

// Traced for StartBWhileTalkingWithAStopsAFirst: Toggle(1) sends 701 for channel 1 of 3001 with
// maker 2, and the answer sets the talk running. Toggle(2) sends the 702 for 3001 and then,
// without waiting for its answer, the 701 for channel 0 of 5001 with maker 12. The block ends in
// set-up with window 2 and no device yet. In StopFailureKeepsTalkingAndHolds the failed 702 puts
// the block back to running and leaves a hold of 1, though window 1 belongs to no task. The lambda
// names each case by its text instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Talk, TalkPanel,
    ::testing::Values(
        tagTalkCase{"StartWithTheHikRecorder",
                    {Toggle(1), Answer(true, true, "3001", 1)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}},
                    TALK_RUNNING, 0, true, "3001", 1},
        tagTalkCase{"StartBWhileTalkingWithAStopsAFirst",
                    {Toggle(1), Answer(true, true, "3001", 1), Toggle(2)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_STOP_TALK, 1, 1, 2, "3001"},
                     {DORVAN_START_TALK, 1, 0, 12, "5001"}},
                    TALK_SETTING_UP, 0, true, "", 2},
        tagTalkCase{"StopAfterTalkingAsksTheAfterTalkRequest",
                    {Toggle(1), Answer(true, true, "3001", 1), Toggle(1), Answer(false, true, "3001", 1)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_STOP_TALK, 1, 1, 2, "3001"},
                     {DORVAN_TALK_CHECK, 0, 0, 0, "3001"}},
                    TALK_NONE, 0, false, "", -1},
        tagTalkCase{"StopWhereTheSoundCannotComeBackStopsTheTalkRecording",
                    {Toggle(1), Answer(true, true, "3001", 1), Toggle(1), Answer(false, true, "3001", 1)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_STOP_TALK, 1, 1, 2, "3001"},
                     {DORVAN_STOP_TALK_RECORD, 0, 0, 0, "3001"}},
                    TALK_NONE, 0, false, "", -1, false},
        // The stop names another device: the talk with 3001 goes on.
        tagTalkCase{"AStopOfAnotherDeviceLeavesTheRunningTalk",
                    {Toggle(1), Answer(true, true, "3001", 1), Answer(false, true, "5001", 0)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_TALK_CHECK, 0, 0, 0, "5001"}},
                    TALK_RUNNING, 0, true, "3001", 1},
        // A failed stop, or a start, naming another device is no answer to
        // the running talk: it goes on with its window and its task's hold.
        tagTalkCase{"AFailedStopOfAnotherDeviceLeavesTheRunningTalk",
                    {Toggle(1), Answer(true, true, "3001", 1), Answer(false, false, "5001", 0)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}},
                    TALK_RUNNING, 0, true, "3001", 1},
        tagTalkCase{"AStartOfAnotherDeviceLeavesTheRunningTalk",
                    {Toggle(1), Answer(true, true, "3001", 1), Answer(true, true, "5001", 0)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}},
                    TALK_RUNNING, 0, true, "3001", 1},
        tagTalkCase{"AFailedStartOfAnotherDeviceLeavesTheRunningTalkAndItsHold",
                    {TaskWindow(1), Toggle(1), Answer(true, true, "3001", 1), Answer(true, false, "5001", 0)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}},
                    TALK_RUNNING, 1, true, "3001", 1},
        // Talking with 3001, he starts 5001: the stop of 3001 fails. Whichever
        // answer comes first, the talk is 5001's once its start succeeds.
        tagTalkCase{"AFailedStopOfTheTalkLeftAndThenItsSuccessorsStart",
                    {Toggle(1), Answer(true, true, "3001", 1), Toggle(2), Answer(false, false, "3001", 1),
                     Answer(true, true, "5001", 0)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_STOP_TALK, 1, 1, 2, "3001"},
                     {DORVAN_START_TALK, 1, 0, 12, "5001"}},
                    TALK_RUNNING, 0, true, "5001", 2},
        tagTalkCase{"TheSuccessorsStartAndThenAFailedStopOfTheTalkLeft",
                    {Toggle(1), Answer(true, true, "3001", 1), Toggle(2), Answer(true, true, "5001", 0),
                     Answer(false, false, "3001", 1)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_STOP_TALK, 1, 1, 2, "3001"},
                     {DORVAN_START_TALK, 1, 0, 12, "5001"}},
                    TALK_RUNNING, 0, true, "5001", 2},
        tagTalkCase{"StartFailureClearsAndReleasesTheHold",
                    {Toggle(1), Answer(true, false, "3001", 1)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}},
                    TALK_NONE, 0, false, "", -1},
        tagTalkCase{"StopFailureKeepsTalkingAndHolds",
                    {Toggle(1), Answer(true, true, "3001", 1), Toggle(1), Answer(false, false, "3001", 1)},
                    {{DORVAN_START_TALK, 1, 1, 2, "3001"}, {DORVAN_STOP_TALK, 1, 1, 2, "3001"}},
                    TALK_RUNNING, 1, true, "3001", 1},
        tagTalkCase{"ChannelTalkOfTheDeviceIsStoppedByItsOwnKindAndChannel",
                    {Answer(true, true, "3001", 1, 0), Toggle(1)},
                    {{DORVAN_STOP_TALK, 0, 1, 2, "3001"}},
                    TALK_NONE, 0, true, "", -1},
        tagTalkCase{"WindowWithoutADeviceSendsNothing", {Toggle(3)}, {}, TALK_NONE, 0, false, "", -1},
        tagTalkCase{"EmptyWindowSendsNothing", {Toggle(5)}, {}, TALK_NONE, 0, false, "", -1}),
    [](const ::testing::TestParamInfo<tagTalkCase>& info) { return std::string(info.param.name); });

// The toggle takes the hold before the device has answered, and the second toggle gives it back
// without waiting for the answer to the stop.
TEST_F(TalkPanel, TalkFromATaskWindowHoldsTheTaskUntilItEnds)
{
    panel.m_VideoCtrl.SetWndStateIcon(static_cast<PaneHandle>(Pane(1)), 1, 6, 2);
    Run(Toggle(1));
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_TALK], 1);
    Run(Answer(true, true, "3001", 1));
    Run(Toggle(1));
    EXPECT_EQ(Bar().m_Pause.holds[HOLD_TALK], 0);
}

TEST_F(TalkPanel, StartedTalkIsRecordedIntoTheTalkFolderAndTheNoticeGoesOut)
{
    module.ClearRequests();
    Run(Toggle(1));
    Run(Answer(true, true, "3001", 1));
    // Kept in a local because record points into it and is read after the loop.
    const std::vector<tagLogicMsg> requests = module.Requests();
    const tagLogicMsg* record = nullptr;
    int notices = 0;
    for (const tagLogicMsg& r : requests) {
        if (r.code == DORVAN_RECORD_TALK_SHOWN)
            record = &r;
        notices += r.code == DORVAN_TALK_NOTICE;
    }
    ASSERT_NE(record, nullptr) << "the channel is shown: 210";
    EXPECT_EQ(record->GetInt(8), 1);
    EXPECT_EQ(record->GetInt64(40), 30);
    const std::string path = record->GetText(304, 1024);
    const std::string day = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y%m%d").GetString());
    // The path is the talk folder, the user, the day and a file name with the device 3001 and the
    // channel's name and number, here Lobby and 1. The search ends at the last underscore because
    // the test does not fix what comes between it and the extension.
    EXPECT_NE(path.find("/Talk/admin/" + day + "/(1)_3001(3001)_Lobby(1)_"), std::string::npos) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".dat");
    EXPECT_EQ(notices, 1);
}

// A channel talk whose channel no window shows is recorded by 703, not 210.
TEST_F(TalkPanel, TalkOfAChannelNoWindowShowsIsRecordedWithoutAWindow)
{
    module.ClearRequests();
    // No toggle comes first: the answer alone starts the talk. SetUp plays only channel 1 of 3001,
    // so channel 0 is in no window.
    Run(Answer(true, true, "3001", 0));
    const tagLogicMsg* record = nullptr;
    const std::vector<tagLogicMsg> requests = module.Requests();
    for (const tagLogicMsg& r : requests) {
        EXPECT_NE(r.code, DORVAN_RECORD_TALK_SHOWN);
        if (r.code == DORVAN_START_TALK_RECORD)
            record = &r;
    }
    ASSERT_NE(record, nullptr);
    // This request is read through GetPathText, while the 210 carries its path as the text at 304.
    const std::string path = record->GetPathText();
    const std::string day = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y%m%d").GetString());
    EXPECT_NE(path.find("/Talk/admin/" + day + "/(1)_3001(3001)_Gate(0)_"), std::string::npos) << path;
}

// The talk check on a window's new stream: a talk whose channel plays in no
// window any more hands the sound back (211 with 1 at 40) and goes on.
TEST_F(TalkPanel, TalkCheckHandsTheSoundBackWhenTheChannelPlaysNowhere)
{
    Run(Answer(true, true, "3001", 0));
    module.ClearRequests();
    // Opening something in window 4 only sets off the check. The talk is with channel 0 of 3001,
    // which plays in no window, so the check has to act on it.
    panel.OpenChannelInWindow(0, Pane(4));
    std::vector<tagLogicMsg> checks;
    for (const tagLogicMsg& r : module.Requests()) {
        EXPECT_NE(r.code, DORVAN_STOP_TALK);
        if (r.code == DORVAN_TALK_CHECK)
            checks.push_back(r);
    }
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].GetInt(8), 0);
    EXPECT_EQ(checks[0].GetInt64(40), 1);
    EXPECT_EQ(checks[0].GetDeviceId(), "3001");
    EXPECT_EQ(panel.m_talk.state, TALK_RUNNING);
}

TEST_F(TalkPanel, TalkCheckStopsWhenTheTalkWindowIsHandedBack)
{
    Run(Toggle(1));
    Run(Answer(true, true, "3001", 1));
    module.ClearRequests();
    panel.OpenChannelInWindow(0, Pane(2));
    EXPECT_TRUE(TalkRequests().empty()) << "another window changes nothing";
    panel.OpenChannelInWindow(0, Pane(1));
    // The check's stop differs from the one a toggle sends for the same talk: channel 0 and maker
    // 1 here, channel 1 and maker 2 there. The block is cleared at once, with no answer to the
    // stop.
    const std::vector<tagSent> sent = TalkRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The check's stop carries 1 at 32 for a "hik" device.
    EXPECT_EQ(sent[0], (tagSent{DORVAN_STOP_TALK, 1, 0, 1, "3001"}));
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
}

// A stop answer for another device leaves the running talk its window: the
// talk check still ends the talk when that window is handed back.
TEST_F(TalkPanel, AStopOfAnotherDeviceLeavesTheTalkItsWindow)
{
    Run(Toggle(1));
    Run(Answer(true, true, "3001", 1));
    // The answer names 5001, so it must not clear the window kept for 3001. Without that window
    // the check below could not tell that the pane handed back is the talk's.
    Run(Answer(false, true, "5001", 0));
    EXPECT_EQ(panel.GetVoiceTalkState("3001", -1), TALK_RUNNING);
    module.ClearRequests();
    panel.OpenChannelInWindow(0, Pane(1));
    ASSERT_EQ(TalkRequests().size(), 1u);
    EXPECT_EQ(TalkRequests()[0], (tagSent{DORVAN_STOP_TALK, 1, 0, 1, "3001"}));
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
}

TEST_F(TalkPanel, TalkCheckStopsATalkWhoseDeviceWentOffline)
{
    Run(Toggle(1));
    Run(Answer(true, true, "3001", 1));
    // The module now answers 0 when asked for the device's state, which the check takes as
    // offline.
    module.stateAnswer = 0;
    module.ClearRequests();
    // Handle 0 is no window of the grid and the talk's channel still plays in window 1, so the
    // stop comes from the device's state alone.
    panel.OpenChannelInWindow(0, 0);
    ASSERT_EQ(TalkRequests().size(), 1u);
    EXPECT_EQ(TalkRequests()[0].code, DORVAN_STOP_TALK);
}

TEST_F(TalkPanel, StateAsTheTreeAndTheAlarmCentreAskIt)
{
    // The second argument chooses the question: -1 asks about a talk with the device, a channel
    // number about a talk with that channel. The answers are 0 for none, 1 for set-up and 2 for
    // running.
    EXPECT_EQ(panel.GetVoiceTalkState("3001", -1), 0);
    Run(Toggle(1));
    EXPECT_EQ(panel.GetVoiceTalkState("5001", -1), 1) << "set-up answers 1 for every device";
    Run(Answer(true, true, "3001", 1));
    EXPECT_EQ(panel.GetVoiceTalkState("3001", -1), 2);
    EXPECT_EQ(panel.GetVoiceTalkState("3001", 1), 0) << "a device talk is not a channel talk";
    EXPECT_EQ(panel.GetVoiceTalkState("5001", -1), 0);
}

TEST_F(TalkPanel, TalkFolderThatCannotBeMadeWarnsAndRecordsNothing)
{
    // Declared before the scope that installs it, so that it outlives that scope.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    // A plain file takes the place of a parent folder, so making the folder "file/Talk" below it
    // has to fail.
    std::FILE* file = std::fopen((m_folder.Path() / "file").string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    app.talkPath = m_folder.Folder() + L"/file/Talk";
    module.ClearRequests();
    // Called directly, so the test needs no running talk and the message box can come only from
    // the folder.
    panel.RecordTalk("3001", 1, 1);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, CString(L"The path is wrong!"));
    for (const tagLogicMsg& r : module.Requests())
        EXPECT_NE(r.code, DORVAN_RECORD_TALK_SHOWN);
}

TEST(TalkRules, MakerNumbersInTheirOrderAndZeroForOthers)
{
    // The numbers pass over 7, and the match is case-sensitive: "hik" gives 2 but "Hik" gives 0,
    // like an unknown or empty name.
    const std::pair<const char*, int> cases[] = {{"dahua", 1}, {"hik", 2},  {"blue", 3}, {"axdh", 4},
                                                 {"axhk", 5},  {"dali", 6}, {"zl", 8},   {"xm", 9},
                                                 {"bk", 10},   {"qy", 11},  {"tvt", 12}, {"sony", 0},
                                                 {"", 0},      {"Hik", 0}};
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(TalkMakerCode(tag), code) << tag;
    EXPECT_EQ(TalkMakerCode(nullptr), 0);
}

TEST(TalkRules, MenuItemAndToolBarStateFollowTheBlock)
{
    // An empty block means no talk. The first argument of the rules then decides alone: false
    // disables the menu item and gives the tool bar -1, true gives 0, ready to start.
    tagTalkBlock block{};
    EXPECT_STREQ(TalkMenuItem(false, block, "A").text, L"StartVoiceTalk");
    EXPECT_FALSE(TalkMenuItem(false, block, "A").enabled);
    EXPECT_EQ(ToolBarTalkState(false, block, "A"), -1);
    EXPECT_EQ(ToolBarTalkState(true, block, "A"), 0);
    // Set-up blocks the item for any device, even with the first argument true, because the block
    // names no device yet.
    block.state = TALK_SETTING_UP;
    EXPECT_STREQ(TalkMenuItem(true, block, "A").text, L"VoiceTalkConning");
    EXPECT_FALSE(TalkMenuItem(true, block, "A").enabled);
    EXPECT_EQ(ToolBarTalkState(true, block, "A"), -1);
    block.state = TALK_RUNNING;
    std::snprintf(block.deviceId, sizeof block.deviceId, "A");
    EXPECT_STREQ(TalkMenuItem(true, block, "A").text, L"StopVoiceTalk");
    EXPECT_TRUE(TalkMenuItem(true, block, "A").selected);
    // Only the device in the block gets the stop item. With "A" talking, "B" is still offered a
    // start and its tool bar state stays 0, while that of "A" is 1.
    EXPECT_STREQ(TalkMenuItem(true, block, "B").text, L"StartVoiceTalk");
    EXPECT_EQ(ToolBarTalkState(true, block, "A"), 1);
    EXPECT_EQ(ToolBarTalkState(true, block, "B"), 0);
    EXPECT_STREQ(PopupTalkItem(true, true, block, "A").text, L"Close Talk");
    EXPECT_STREQ(PopupTalkItem(true, true, block, "B").text, L"Start Talk");
    EXPECT_FALSE(PopupTalkItem(false, true, block, "A").enabled);
}

} // namespace
} // namespace bartest
