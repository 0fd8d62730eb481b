// What runs for the default operator of the shipped world when the platform
// takes a grant away mid-session: the door stops what the module says runs
// or took, and only that, when the organisation change reaches the client.
// Camera 2001 (Gate IPC 1) loses its grant; 2002 (Barrier IPC 2) stays his.

#include "core/tests/RequestDoorFixture.h"

#include "core/context/OrgFlags.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/testing/Pump.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int32_t kNoRight = kDorvanResultNoRight;
constexpr int kControlRoom = 9001;
// SendType of a VMS-operate message: an alarm's, a replace, an added round.
constexpr int kAlarmSend = 0;
constexpr int kReplace = 1;
constexpr int kAddRound = 2;

class RequestDoorWithdraw : public CRequestDoorFixture
{
protected:
    // A recording of the device's first channel played into the pane.
    tagLogicMsg Play(const std::string& deviceId, int pane, int16_t sequence, int16_t key)
    {
        const std::vector<tagSimRecording> recordings = m_world->Recordings(deviceId, 0);
        const auto kept = std::find_if(recordings.begin(), recordings.end(),
                                       [](const tagSimRecording& r) { return r.source == kRecordSourceDevice; });
        EXPECT_NE(kept, recordings.end());
        RecordFileInfo info{};
        info.source = kRecordSourceDevice;
        info.recordType = 6;
        if (kept != recordings.end()) {
            info.beginTime = static_cast<uint32_t>(kept->start);
            info.endTime = static_cast<uint32_t>(std::min(kept->end, kept->start + 600));
        }
        tagLogicMsg play = MakeLogicMsg(DORVAN_START_PLAYBACK);
        play.SetInt16(PlayRequestField::kSequence, sequence);
        play.SetInt16(PlayRequestField::kKey, key);
        play.SetInt(PlayRequestField::kPane, pane);
        play.SetBytes(PlayRequestField::kInfo, &info, sizeof info);
        play.SetDeviceId(deviceId);
        return play;
    }

    static tagLogicMsg Talk(const std::string& deviceId)
    {
        tagLogicMsg talk = MakeLogicMsg(DORVAN_START_TALK);
        talk.SetInt(TalkField::kKind, 1);
        talk.SetDeviceId(deviceId);
        return talk;
    }

    static tagLogicMsg Open(const std::string& deviceId, int window)
    {
        tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        open.SetInt(VideoField::kPriority, 1);
        open.SetInt(VideoField::kWindow, window);
        open.SetDeviceId(deviceId);
        return open;
    }

    std::vector<std::string> Screen(int screen) { return m_world->ScreenContent(std::to_string(kControlRoom), screen); }

    // The station's recording of the camera, as an alarm's linkage asks it:
    // five minutes of alarm recording.
    static tagLogicMsg StationRecording(const std::string& deviceId)
    {
        tagLogicMsg record = MakeLogicMsg(DORVAN_START_SERVICE_RECORDING);
        record.SetInt(RecordField::kChannel, 0);
        record.SetInt(RecordField::kKind, kRecordKindFirstLimited);
        record.SetInt64(RecordField::kMinutes, 5);
        record.SetDeviceId(deviceId);
        record.SetPathText("manual\\" + deviceId + "\\0\\2026_03_03_08_30_00.dav");
        record.SetLongText("2026-03-03 08:30:00");
        return record;
    }

    bool Recording(const std::string& deviceId) { return DorvanChannelState(Module(), deviceId, 0).recording; }

    // The platform has taken the grant of the device away, as the
    // configuration module does; the change is on its way to the client, not
    // yet routed.
    void TakeAwayUnrouted(const std::string& deviceId)
    {
        tagSimUser user = *m_world->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) { return grant.deviceId == deviceId; });
        m_world->SetUser(user);
        DorvanRunPending(Module());
    }
};

// The pane's recording is not played to its end: the module stops it and its
// window is told the play was refused, so the pane stands ready with its
// records and says why once, instead of going on with the next recording.
TEST_F(RequestDoorWithdraw, APlaybackOfACameraWhoseGrantWentEndsRefused)
{
    for (const tagLogicMsg& play : {Play("2001", 77, 9, 5), Play("2002", 78, 10, 6)})
        Door().PostRequest(&play);
    Settle();
    Forget();

    TakeAway("2001");
    const std::vector<tagLogicMsg> stops = Posted(DORVAN_STOP_PLAYBACK);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetInt(PaneRequestField::kPane), 77);
    EXPECT_EQ(stops[0].GetInt(PaneRequestField::kKey), 5);
    int refused = 0;
    for (const tagLogicMsg& event : Events()) {
        if (event.code == DORVAN_PLAY_PROGRESS) {
            EXPECT_NE(event.GetInt(PlayProgressField::kKind), 1) << "no end of the recording";
        }
        if (event.code != DORVAN_START_PLAYBACK)
            continue;
        ++refused;
        EXPECT_EQ(event.GetInt(PlaybackField::kPlayPane), 77);
        EXPECT_EQ(event.GetInt16(PlayRequestField::kSequence), 9) << "the pane's own play, so it takes the answer";
        EXPECT_EQ(event.GetInt16(PlayRequestField::kKey), 5);
        EXPECT_EQ(event.GetInt(PlayRequestField::kResult), kNoRight);
    }
    EXPECT_EQ(refused, 1) << "the playback of 2002 goes on";
}

// A play the module refused was never running: nothing stops at the change.
TEST_F(RequestDoorWithdraw, APlaybackTheModuleRefusedIsNotStopped)
{
    tagLogicMsg play = Play("2001", 77, 9, 5);
    play.SetInt(PlayRequestField::kChannel, 7);   // no such channel
    Door().PostRequest(&play);
    Settle();
    Forget();

    TakeAway("2001");
    EXPECT_TRUE(Posted(DORVAN_STOP_PLAYBACK).empty());
}

// The module refused a talk with 2003 (the camera was offline); he then
// talks with 2001. Taking 2003 away stops nothing: a stop names only the
// device, and none runs there. Taking 2001 away ends the talk that runs.
TEST_F(RequestDoorWithdraw, ATalkTheModuleRefusedGetsNoStopWhenItsGrantGoes)
{
    m_world->SetDeviceOnline("2003", false);
    Settle();
    for (const tagLogicMsg& talk : {Talk("2003"), Talk("2001")}) {
        Door().PostRequest(&talk);
        Settle();
    }
    ASSERT_EQ(Module()->IsTalking("2001"), 1);
    ASSERT_EQ(Module()->IsTalking("2003"), 0);
    Forget();

    TakeAway("2003");
    EXPECT_TRUE(Posted(DORVAN_STOP_TALK).empty());
    EXPECT_EQ(Module()->IsTalking("2001"), 1);

    TakeAway("2001");
    const std::vector<tagLogicMsg> stops = Posted(DORVAN_STOP_TALK);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetDeviceId(), "2001");
    EXPECT_EQ(Module()->IsTalking("2001"), 0);
}

// Whatever put the camera on a screen (a replacing send, a round added to
// what a screen showed, an alarm's send), the screen is asked what it shows
// and sent that without the camera; what he keeps stays on.
TEST_F(RequestDoorWithdraw, EveryWallScreenSentTheCameraShowsItNoMoreWhenItsGrantGoes)
{
    for (const tagLogicMsg& send : {WallSend(kControlRoom, 0, kReplace, {"2001", "2002"}),
                                    WallSend(kControlRoom, 1, kReplace, {"2002"}),
                                    WallSend(kControlRoom, 1, kAddRound, {"2001"}),
                                    WallSend(kControlRoom, 2, kAlarmSend, {"2001"})})
        Door().PostRequest(&send);
    Settle();
    ASSERT_EQ(Screen(1), (std::vector<std::string>{"2001:0", "2002:0"}));
    ASSERT_EQ(Screen(2), (std::vector<std::string>{"2002:0", "2001:0"}));
    ASSERT_EQ(Screen(3), std::vector<std::string>{"2001:0"});

    TakeAway("2003");
    EXPECT_EQ(Screen(1), (std::vector<std::string>{"2001:0", "2002:0"})) << "a grant he had no use of changes nothing";
    EXPECT_EQ(Screen(2), (std::vector<std::string>{"2002:0", "2001:0"}));
    EXPECT_EQ(Screen(3), std::vector<std::string>{"2001:0"});

    TakeAway("2001");
    EXPECT_EQ(Screen(1), std::vector<std::string>{"2002:0"});
    EXPECT_EQ(Screen(2), std::vector<std::string>{"2002:0"});
    EXPECT_TRUE(Screen(3).empty());
    for (const tagLogicMsg& event : Events())
        EXPECT_NE(event.code, DORVAN_TV_WALL_SEND) << "the door's own questions are answered to the door";
}

// A platform that checks a user's rights only at his login plays what the
// client asked just before the change reached it. The door lets such an
// open through (the grants it knew covered it), and once the module's answer
// says the stream plays, closes it.
TEST_F(RequestDoorWithdraw, AStreamOpenedAfterTheGrantWentIsClosedAtOnce)
{
    DorvanCheckRightsAtLoginOnly(Module(), true);
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2001"; });
    m_world->SetUser(user);
    // The change is on its way to the client, not yet routed.
    DorvanRunPending(Module());
    for (const tagLogicMsg& open : {Open("2001", 901), Open("2002", 902)})
        EXPECT_EQ(Door().PostRequest(&open), 0);
    m_context->m_msgWnd.DrainQueue();
    Settle();

    EXPECT_EQ(Playing(), std::vector<std::string>{"2002:902"});
    ASSERT_FALSE(Refusals().empty());
    EXPECT_NE(Refusals().back().find("Op=RealPlay_Stop"), std::string::npos) << Refusals().back();
}

// His alarm's recordings of 2001 and 2002 pass the door under the grants
// it knew; the module, which reads his rights at his login only, takes them
// after the change took 2001 away and what ran was withdrawn. 212 says the
// recording of 2001 started: it stops then; 2002 records on.
TEST_F(RequestDoorWithdraw, AStationRecordingTheModuleStartsAfterTheGrantWentStopsAsItStarts)
{
    DorvanCheckRightsAtLoginOnly(Module(), true);
    TakeAwayUnrouted("2001");
    for (const char* device : {"2001", "2002"}) {
        const tagLogicMsg record = StationRecording(device);
        EXPECT_EQ(Door().PostRequest(&record), 0);
    }
    m_context->m_msgWnd.DrainQueue();
    ASSERT_FALSE(Recording("2001")) << "nothing recorded yet when the change was withdrawn";
    Settle();

    EXPECT_FALSE(Recording("2001"));
    EXPECT_TRUE(Recording("2002"));
    const std::vector<tagLogicMsg> stops = Posted(DORVAN_STOP_SERVICE_RECORDING);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetDeviceId(), "2001");
    ASSERT_FALSE(Refusals().empty());
    EXPECT_NE(Refusals().back().find("Op=RealPlay_StopRecord"), std::string::npos) << Refusals().back();
}

// A fill the module fails tells nothing of his grants, and the change that
// asked for it may have taken some: nothing he runs is stopped, but nothing
// new passes the door, the camera the change took included, and he is told;
// the next fill that succeeds withdraws what it no longer gives and lets
// what it gives through again.
TEST_F(RequestDoorWithdraw, AFillThatFailsStopsNothingRefusesWhatIsNewAndTellsHim)
{
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder installed(answers);
    const tagLogicMsg open = Open("2001", 901);
    Door().PostRequest(&open);
    const tagLogicMsg send = WallSend(kControlRoom, 0, kReplace, {"2001"});
    Door().PostRequest(&send);
    Settle();
    ASSERT_EQ(Playing(), std::vector<std::string>{"2001:901"});
    Forget();

    DorvanFailNextFill(Module());
    TakeAway("2001");
    kavo::test::PumpEvents();
    EXPECT_EQ(Playing(), std::vector<std::string>{"2001:901"});
    EXPECT_EQ(Screen(1), std::vector<std::string>{"2001:0"});
    // The program's log tells only of the fill that failed.
    for (const std::string& line : Refusals())
        EXPECT_NE(line.find("Op=DevOrg_Change"), std::string::npos) << "nothing stopped: " << line;
    for (const char* device : {"2001", "2002"}) {
        const tagLogicMsg again = Open(device, 902);
        EXPECT_EQ(Door().PostRequest(&again), kNoRight) << device << ": his grants are not known";
    }
    EXPECT_TRUE(Posted(DORVAN_OPEN_VIDEO).empty());
    const std::vector<kavo::CMessageBoxRequest> boxes = answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(CString(boxes[0].text),
              CString(L"The organization could not be loaded again; it is tried again, and nothing new opens meanwhile."));

    m_world->SetUser(*m_world->FindUser("operator"));
    Settle();
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(Screen(1).empty());
    const tagLogicMsg his = Open("2002", 902);
    EXPECT_EQ(Door().PostRequest(&his), 0);
}

// While his grants are in doubt a stop still passes, as under the grants
// last loaded: he may stop the control room's outputs and log a camera out,
// whose stream ends with it; an open of it stays refused.
TEST_F(RequestDoorWithdraw, WhileTheGrantsAreInDoubtAStopStillPasses)
{
    const tagLogicMsg open = Open("2001", 901);
    Door().PostRequest(&open);
    Settle();
    ASSERT_EQ(Playing(), std::vector<std::string>{"2001:901"});
    DorvanFailNextFill(Module());
    TakeAway("2002");
    kavo::test::PumpEvents();
    ASSERT_TRUE(grantsInDoubt.load());
    Forget();

    tagLogicMsg stopOutputs = MakeLogicMsg(DORVAN_STOP_SERVER_OUTPUT);
    stopOutputs.SetDeviceId(std::to_string(kControlRoom));
    stopOutputs.text[0] = 1;
    EXPECT_EQ(Door().PostRequest(&stopOutputs), 0);
    EXPECT_EQ(Posted(DORVAN_STOP_SERVER_OUTPUT).size(), 1u) << "the outputs' stop reached the device service";

    EXPECT_EQ(Door().LoginDevice("2001", 0), 0);
    Settle();
    EXPECT_FALSE(Door().IsDeviceLoggedIn("2001"));
    EXPECT_TRUE(Playing().empty()) << "the camera logged out plays no more";
    EXPECT_TRUE(Refusals().empty()) << Refusals().front();

    EXPECT_EQ(Door().LoginDevice("2001", 1), kNoRight) << "a login is new";
    EXPECT_TRUE(grantsInDoubt.load()) << "all of it while in doubt";
}

// While his grants are in doubt, what only ends a use passes by its
// values, under the grants last loaded; what would start one does not. A
// light switch (on or off) of Gate IPC 1, or a VMS-operate text to the
// control room's first screen with the cameras given.
struct tagDoubtCase
{
    const char* name;
    int lightOn;   // -1: a VMS-operate text
    int sendType;
    std::vector<std::string> cameras;
    bool passes;
};

const tagDoubtCase kDoubtCases[] = {
    {"ALightSwitchedOff", 0, 0, {}, true},
    {"ALightSwitchedOn", 1, 0, {}, false},
    {"AnAlarmsReleaseOfItsScreen", -1, kAlarmSend, {}, true},
    {"AScreenReplacedWithNothing", -1, kReplace, {}, true},
    {"AScreenReplacedWithACamera", -1, kReplace, {"2002"}, false},
    {"NothingAddedToARound", -1, kAddRound, {}, false},
};

class RequestDoorInDoubt : public RequestDoorWithdraw, public ::testing::WithParamInterface<tagDoubtCase>
{
protected:
    static tagLogicMsg Request(const tagDoubtCase& c)
    {
        if (c.lightOn < 0)
            return WallSend(kControlRoom, 0, c.sendType, c.cameras);
        tagLogicMsg light = MakeLogicMsg(DORVAN_SWITCH_OUTPUT);
        light.SetInt(OutputField::kOn, c.lightOn);
        light.SetInt64(OutputField::kKind, 1);
        light.SetDeviceId("2001");
        return light;
    }
};

TEST_P(RequestDoorInDoubt, OnlyWhatEndsAUsePasses)
{
    DorvanFailNextFill(Module());
    TakeAway("2003");
    kavo::test::PumpEvents();
    ASSERT_TRUE(grantsInDoubt.load());
    Forget();

    const tagLogicMsg request = Request(GetParam());
    EXPECT_EQ(Door().PostRequest(&request), GetParam().passes ? 0 : kNoRight);
    EXPECT_EQ(Posted(request.code).size(), GetParam().passes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestDoorInDoubt, ::testing::ValuesIn(kDoubtCases),
                         [](const ::testing::TestParamInfo<tagDoubtCase>& info) { return info.param.name; });

// The program's directory, whose check of a live use runs the test's step
// once it has answered: the step comes between a start's check and its note.
class CCheckedDirectory : public COrganizationDirectory
{
public:
    using COrganizationDirectory::COrganizationDirectory;

    bool MayUse(const tagSourceRef& source, SourceUse use) override
    {
        const bool granted = COrganizationDirectory::MayUse(source, use);
        if (use == SourceUse::Live && afterCheck)
            std::exchange(afterCheck, nullptr)();
        return granted;
    }

    std::function<void()> afterCheck;
};

class RequestDoorRace : public RequestDoorWithdraw
{
protected:
    std::unique_ptr<IOrgDirectoryService> MakeDirectory(CCommonData& context) override
    {
        auto directory = std::make_unique<CCheckedDirectory>([&context] { return context.m_dorvan; });
        m_checked = directory.get();
        return directory;
    }

    CCheckedDirectory* m_checked = nullptr;
};

// The video queue asks an open of 2001 from its own thread; the change that
// takes 2001 away is adopted and withdrawn on the interface thread right
// after the door checked the open. The module, which reads his rights at his
// login only, plays it: the stream closes as it starts. 2002 plays on.
TEST_F(RequestDoorRace, AChangeWithdrawnWhileAnOpenIsCheckedClosesItsStream)
{
    DorvanCheckRightsAtLoginOnly(Module(), true);
    ASSERT_NE(m_checked, nullptr);
    m_checked->afterCheck = [this] { TakeAway("2001"); };
    const tagLogicMsg open = Open("2001", 901);
    EXPECT_EQ(Door().PostRequest(&open), 0) << "the grants it checked covered it";
    const tagLogicMsg kept = Open("2002", 902);
    EXPECT_EQ(Door().PostRequest(&kept), 0);
    Settle();

    EXPECT_EQ(Playing(), std::vector<std::string>{"2002:902"});
}

} // namespace
