/*
 * Drives the simulated module through its public calls and checks its alarms, alarm recordings and
 * switched outputs. Each test logs in, acts through the module, its world or the test API, then
 * runs the module's pending work by hand and reads the collected events, the log or the state. The
 * world is shared between test and module, so an alarm started in it directly comes out as a
 * module event. Time moves when a test moves the layer's clock, which lets the expected seconds be
 * exact.
 */
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/win/Clock.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Start, Length and Repeat are seconds counted from the first login. The D1 alarm is up from 10 to
// 15 and again from 70 (10 + 60); the H1 alarm is up from 20 to 28. The expectations in the
// schedule tests are worked out from these figures, so a change here has to be carried there.
const char* kScheduleWorld = R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Device Id="D1" Name="Gate DVR" Maker="dahua">
      <Channel Number="0" Id="11" Name="Gate 1"/>
      <Channel Number="1" Id="12" Name="Gate 2"/>
    </Device>
    <AlarmHost Id="H1" Name="Host"><Zone Number="3" Id="1" Name="Window"/></AlarmHost>
  </Department>
  <AlarmSchedule>
    <Alarm Source="D1" Channel="1" Kind="3" Start="10" Length="5" Repeat="60"/>
    <Alarm Source="H1" Channel="3" Kind="2" Start="20" Length="8"/>
  </AlarmSchedule>
</World>
)";

class DorvanAlarms : public DorvanFixture
{
protected:
    // Settings and world are handed over before InitDorvan, and the block counts are taken before
    // the module is created, so that they are a baseline without its allocations. The callbacks
    // come last, as they need the created object.
    void SetUp() override
    {
        m_world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(m_world->LoadText(kScheduleWorld, "schedule.xml", &error)) << error;
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        // With manual steps the tests decide when pending work is done, through DorvanRunPending.
        settings.manualSteps = true;
        settings.recordFolder = m_folder.string();
        DorvanSetSettings(settings);
        DorvanUseWorld(m_world);
        m_blocksBefore = DorvanBlockCounts();
        ASSERT_EQ(InitDorvan(), 0);
        m_dorvan = CreateDorvan();
        m_dorvan->SetMsgCallback(&DorvanFixture::OnEvent, this);
        SetLogCallbackFunc(&DorvanFixture::OnLog, this);
    }

    void TearDown() override
    {
        // The base class finishes first; the folder goes last because it is the module's record
        // folder.
        DorvanFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    // Start and stop requests share these fields, so one builder serves both. The device and path
    // are fixed; just the code, channel and kind vary.
    static tagLogicMsg Record(int code, int channel, int kind)
    {
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(RecordField::kChannel, channel);
        request.SetInt(RecordField::kKind, kind);
        request.SetInt64(RecordField::kMinutes, 5);
        request.SetDeviceId("D1");
        request.SetPathText("manual\\D1\\1\\alarm.dav");
        return request;
    }

    // Moves the layer's clock and lets the module take its turn.
    std::vector<tagLogicMsg> After(ULONGLONG ms)
    {
        // The clock moves before the module runs, so work falling due within the step is done in
        // this call. After(0) moves no time and just carries out what is already waiting.
        kavo::CClock::Advance(ms);
        DorvanRunPending(m_dorvan);
        return Take();
    }

    // Turns each device alarm into "source/channel/kind/state/class/host flag" and drops other
    // events. State 1 is a raised alarm and 2 an ended one: "D1/1/3/2/1/0" is the end of kind 3 on
    // channel 1 of D1.
    static std::vector<std::string> Alarms(const std::vector<tagLogicMsg>& events)
    {
        std::vector<std::string> alarms;
        for (const tagLogicMsg& e : events)
            if (e.code == DORVAN_DEVICE_ALARM)
                alarms.push_back(e.GetDeviceId() + "/" + std::to_string(e.GetInt64(AlarmField::kChannel)) + "/" +
                                 std::to_string(e.GetInt(AlarmField::kKind)) + "/" +
                                 std::to_string(e.GetInt(AlarmField::kState)) + "/" +
                                 std::to_string(e.GetInt(AlarmField::kSourceClass)) + "/" +
                                 std::to_string(e.GetInt(AlarmField::kHostFlag)));
        return alarms;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the module's
    // whole life in a test.
    kavo::CFrozenClock m_clock;
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("dorvan_alarm_test_" + std::to_string(getpid()));
};

TEST_F(DorvanAlarms, TheScheduleRaisesAndEndsAlarmsFromTheFirstLogin)
{
    kavo::CClock::SetNowMs(1'800'000'000'000);
    // Thirty seconds pass before the login, longer than either Start, and nothing is raised: the
    // schedule has not begun to count.
    EXPECT_TRUE(Alarms(After(30000)).empty());
    Login();
    EXPECT_TRUE(Alarms(After(9000)).empty());
    EXPECT_EQ(Alarms(After(1000)), (std::vector<std::string>{"D1/1/3/1/1/0"}));
    EXPECT_EQ(Alarms(After(5000)), (std::vector<std::string>{"D1/1/3/2/1/0"}));
    // The zone of the alarm host: class 2, zone flag 0.
    EXPECT_EQ(Alarms(After(5000)), (std::vector<std::string>{"H1/3/2/1/2/0"}));
    EXPECT_EQ(Alarms(After(8000)), (std::vector<std::string>{"H1/3/2/2/2/0"}));
    // This reaches second 68 after the login, two short of the repeat at 70.
    EXPECT_TRUE(Alarms(After(40000)).empty());
    EXPECT_EQ(Alarms(After(2000)), (std::vector<std::string>{"D1/1/3/1/1/0"}));
}

TEST_F(DorvanAlarms, TheAlarmCentresConfirmationClearsTheActiveAlarmAndIsLogged)
{
    Login();
    m_world->StartAlarm({"D1", 0, 3});
    m_world->StartAlarm({"D1", 1, 3});
    m_world->StartAlarm({"H1", 3, 2});
    EXPECT_EQ(0, m_dorvan->AlarmCentreCall("D1", 1, 3));
    DorvanRunPending(m_dorvan);
    EXPECT_FALSE(m_world->IsAlarmActive("D1", 1, 3));
    EXPECT_TRUE(m_world->IsAlarmActive("D1", 0, 3));
    // The host's alarm was started as kind 2 but is confirmed with kind 8, and it still ends.
    EXPECT_EQ(0, m_dorvan->AlarmCentreCall("H1", 3, 8));
    DorvanRunPending(m_dorvan);
    EXPECT_FALSE(m_world->IsAlarmActive("H1", 3, 2));
    // Channel -1 confirms for the whole device; channel 0 is the one still active.
    EXPECT_EQ(0, m_dorvan->AlarmCentreCall("D1", -1, 3));
    DorvanRunPending(m_dorvan);
    EXPECT_TRUE(m_world->ActiveAlarms().empty());
    size_t confirmations = 0;
    for (const std::string& line : Lines())
        confirmations += line.find("Alarm_Confirm") != std::string::npos ? 1 : 0;
    // One log line for each of the three confirming calls, the whole-device one included.
    EXPECT_EQ(3u, confirmations);
}

// The confirmation and a request return while the worker holds the module;
// the worker ends the alarm, and tells its end, once it goes on.
TEST_F(DorvanAlarms, TheConfirmationAndRequestsDoNotWaitForTheWorker)
{
    Login();
    m_world->StartAlarm({"D1", 1, 3});
    DorvanRunPending(m_dorvan);
    // Throws away the event of the alarm's start, so that the last check sees its end alone.
    Take();
    DorvanHoldWorker(m_dorvan);
    EXPECT_EQ(0, m_dorvan->AlarmCentreCall("D1", 1, 3));
    const tagLogicMsg request = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    EXPECT_EQ(0, m_dorvan->PostRequest(&request));
    // The call has returned 0, yet the alarm stays active, since ending it is left to the held
    // worker.
    EXPECT_TRUE(m_world->IsAlarmActive("D1", 1, 3));
    DorvanReleaseWorker(m_dorvan);
    EXPECT_EQ(Alarms(After(0)), (std::vector<std::string>{"D1/1/3/2/1/0"}));
    EXPECT_FALSE(m_world->IsAlarmActive("D1", 1, 3));
}

TEST_F(DorvanAlarms, AScheduleSwitchedOffEndsItsAlarmsAndRaisesNoMore)
{
    kavo::CClock::SetNowMs(1'800'000'000'000);
    Login();
    // At second 11 the D1 alarm is up and not due to end until 15, so the end seen next comes from
    // the switch-off.
    EXPECT_EQ(Alarms(After(11000)).size(), 1u);
    DorvanSetAlarmSchedule(m_dorvan, false);
    EXPECT_EQ(Alarms(After(0)), (std::vector<std::string>{"D1/1/3/2/1/0"}));
    // These 60 seconds pass both the H1 start at 20 and the D1 repeat at 70.
    EXPECT_TRUE(Alarms(After(60000)).empty());
    EXPECT_TRUE(m_world->ActiveAlarms().empty());
}

TEST_F(DorvanAlarms, AnAlarmRecordingEndedByTheLinkageCallOrBy213IsKeptAsAnAlarmRecording)
{
    kavo::CClock::SetNowMs(1'800'000'000'000);
    Login();
    Ask(Record(DORVAN_START_SERVICE_RECORDING, 1, 3));
    tagRecordStatus status{};
    // StartRecord serves here to read the status; the recording was begun by the request above.
    ASSERT_EQ(m_dorvan->StartRecord("D1", 1, 1, &status), 0);
    EXPECT_EQ(status.recording, 1);
    EXPECT_EQ(status.kind, 3);
    EXPECT_EQ(status.fileStart, 1'800'000'000);

    // A minute of it recorded when the linkage ends it.
    kavo::CClock::Advance(60000);
    EXPECT_EQ(m_dorvan->AlarmLinkageCall("D1", 1, 1, 1'800'000'060), 0);
    status = tagRecordStatus{};
    ASSERT_EQ(m_dorvan->StartRecord("D1", 1, 1, &status), 0);
    EXPECT_EQ(status.recording, 0);
    std::vector<tagSimRecording> recordings = m_world->Recordings("D1", 1);
    ASSERT_EQ(recordings.size(), 1u);
    // The running recording reported kind 3, the alarm's; the finished one is kept in the world as
    // kind 2.
    EXPECT_EQ(recordings[0].kind, 2);
    EXPECT_EQ(recordings[0].start, 1'800'000'000);
    EXPECT_EQ(recordings[0].end, 1'800'000'060);

    Ask(Record(DORVAN_START_SERVICE_RECORDING, 1, 4));
    kavo::CClock::Advance(30000);
    // The stop carries kind 2 although the recording was started with kind 4; it ends the
    // channel's recording all the same.
    Ask(Record(DORVAN_STOP_SERVICE_RECORDING, 1, 2));
    recordings = m_world->Recordings("D1", 1);
    ASSERT_EQ(recordings.size(), 2u);
    EXPECT_EQ(recordings[1].end - recordings[1].start, 30);
}

TEST_F(DorvanAlarms, APlanRecordingStoppedBy213IsNoAlarmRecording)
{
    Login();
    // Puts a running recording of kind 2 on channel 0 directly, without a start request, so the
    // stop meets one that no alarm began.
    DorvanSetRecording(m_dorvan, "D1", 0, 2, 0, 1'800'000'000);
    tagRecordStatus status{};
    ASSERT_EQ(m_dorvan->StartRecord("D1", 0, 1, &status), 0);
    EXPECT_EQ(status.kind, 2);
    tagLogicMsg stop = Record(DORVAN_STOP_SERVICE_RECORDING, 0, 2);
    Ask(stop);
    EXPECT_FALSE(DorvanChannelState(m_dorvan, "D1", 0).recording);
    EXPECT_TRUE(m_world->Recordings("D1", 0).empty());
}

TEST_F(DorvanAlarms, Request608SwitchesTheLightAndBothAuxiliaryOutputs)
{
    Login();
    // Kind 1 is the light, with number 0; kind 4 is an auxiliary output, picked by number 1 or 2.
    // Kind and number are set as 64-bit fields, unlike the kind in a recording request.
    auto output = [this](int on, int kind, int number) {
        tagLogicMsg request = MakeLogicMsg(DORVAN_SWITCH_OUTPUT);
        request.SetInt(OutputField::kOn, on);
        request.SetInt(OutputField::kChannel, 1);
        request.SetInt64(OutputField::kKind, kind);
        request.SetInt64(OutputField::kNumber, number);
        request.SetDeviceId("D1");
        Ask(request);
        return DorvanChannelState(m_dorvan, "D1", 1);
    };
    tagDorvanChannelState state = output(1, 1, 0);
    EXPECT_TRUE(state.light);
    state = output(1, 4, 2);
    EXPECT_TRUE(state.assist2);
    EXPECT_FALSE(state.assist1);
    state = output(1, 4, 1);
    EXPECT_TRUE(state.assist1);
    state = output(0, 1, 0);
    EXPECT_FALSE(state.light);
    // Switching the light off must leave both auxiliary outputs as they were.
    EXPECT_TRUE(state.assist1);
    EXPECT_TRUE(state.assist2);
}

} // namespace
