/*
 * Drives the module with the client's requests and with changes of the simulated world, and checks
 * the answers, the events, the log lines and the state that is kept. A typical test logs in, drops
 * the login's events with Take, acts, lets DorvanRunPending finish the work and reads the events
 * in order. Device reports and tunnel texts travel in memory blocks: the receiver frees a report,
 * the module frees a posted text. Polls of all devices are tested with the worker held or with a
 * hook that runs while a batch is made, so that other calls and world changes fall into the middle
 * of a poll.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/DorvanModule.h"
#include "platform/dorvan/tests/HeldPoll.h"
#include "platform/win/Clock.h"
#include "testsupport/TestFolder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

using DorvanOps = DorvanFixture;

// The log's table has no operation for a request the module does not know:
// no line is written for it.
TEST_F(DorvanOps, UnknownCodeIsAnsweredWithNothingAndLeavesNoLine)
{
    Login();
    std::vector<tagLogicMsg> events = Ask(MakeLogicMsg(4242));
    EXPECT_TRUE(events.empty());
    std::vector<std::string> lines = Lines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("\nNum=4242") != std::string::npos; }));
    // The request itself is kept for the test API, decoded by code.
    std::vector<tagLogicMsg> posted = DorvanPostedRequests(m_dorvan);
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().code, 4242);
}

TEST_F(DorvanOps, PresetsAreKeptPerChannel)
{
    Login();
    // Operation 1 goes to a preset and 2 stores it. The answer has 0 in arg1 on success, so going
    // to a preset that was not stored yet is a failure.
    auto preset = [](int operation, int number, int channel) {
        tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
        request.arg1 = operation;
        request.arg2 = channel;
        request.SetInt64(PresetField::kNumber, number);
        request.SetDeviceId("D1");
        return request;
    };
    std::vector<tagLogicMsg> events = Ask(preset(1, 5, 0));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].arg1, 0);                 // not set yet
    EXPECT_EQ(Ask(preset(2, 5, 0))[0].arg1, 0);   // set
    events = Ask(preset(1, 5, 0));
    EXPECT_EQ(events[0].arg1, 0);
    EXPECT_EQ(events[0].GetInt(PresetField::kEventOperation), 1);
    EXPECT_NE(Ask(preset(1, 5, 1))[0].arg1, 0);   // channel 1 has no preset 5
    // 129 lies outside the numbers the module accepts, so the store is refused.
    EXPECT_NE(Ask(preset(2, 129, 0))[0].arg1, 0);
    // Preset numbers start at 1 and the array at 0, so preset 5 is kept at index 4.
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).presets[4], 1);
    // Refused requests count as well: go to 5 (refused), store 5, go to 5 and store 129 (refused)
    // make 4 on channel 0. The request for channel 1 is not among them.
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).ptzCommands, 4);
}

TEST_F(DorvanOps, PresetNamesFollowSetAndDeleteAndTheSwitchRefusesOnce)
{
    Login();
    auto preset = [](int operation, int number, const char* name) {
        tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
        request.arg1 = operation;
        request.SetInt64(PresetField::kNumber, number);
        request.SetDeviceId("D1");
        request.SetText(PresetField::kName, PresetField::kNameWidth, name);
        return request;
    };
    EXPECT_EQ(Ask(preset(2, 3, "Gate"))[0].arg1, 0);
    EXPECT_EQ(Ask(preset(2, 4, "Yard"))[0].arg1, 0);
    EXPECT_EQ(Ask(preset(3, 4, ""))[0].arg1, 0);
    // Operation 3 deleted preset 4, and its name Yard had to go with it; Gate stays under number
    // 3.
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).presetNames, (std::map<int, std::string>{{3, "Gate"}}));

    // Makes the next preset request fail whatever it asks. The refused store must name its
    // operation in the answer and leave index 4 empty, and the same request must succeed when
    // repeated.
    DorvanFailNextPresetRequest(m_dorvan);
    const std::vector<tagLogicMsg> refused = Ask(preset(2, 5, "Door"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].arg1, 0);
    EXPECT_EQ(refused[0].GetInt(PresetField::kEventOperation), 2);
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).presets[4], 0);
    EXPECT_EQ(Ask(preset(2, 5, "Door"))[0].arg1, 0) << "only the next one";
}

TEST_F(DorvanOps, RecordingTalkAndColourAreRecorded)
{
    Login();
    const CTestFolder folder("dorvan_ops");
    const std::string file = (folder.Path() / "rec" / "a.dav").string();
    tagLogicMsg record = MakeLogicMsg(DORVAN_START_RECORDING);
    // The channel goes out in arg1 but comes back in arg2, because the answer uses arg1 for the
    // result.
    record.arg1 = 1;
    record.SetDeviceId("D1");
    record.SetPathText(file);
    std::vector<tagLogicMsg> events = Ask(record);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_START_RECORDING);
    EXPECT_EQ(events[0].arg1, 0);
    EXPECT_EQ(events[0].arg2, 1);
    EXPECT_EQ(events[0].GetPathText(), file);
    EXPECT_EQ(m_dorvan->GetRecordState("D1", 1, 1), kRecordStateByWindow) << "the window's own recording";
    // Only the code changes, so the stop names the same device, channel and file as the start did.
    record.code = DORVAN_STOP_RECORDING;
    Ask(record);
    EXPECT_EQ(m_dorvan->GetRecordState("D1", 1, 1), kRecordStateNone);

    tagLogicMsg talk = MakeLogicMsg(DORVAN_START_TALK);
    talk.result = 1;
    talk.arg2 = 0;
    talk.SetDeviceId("D2");
    events = Ask(talk);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].result, 1);   // talk kind echoed
    EXPECT_EQ(events[0].arg1, 0);
    EXPECT_EQ(m_dorvan->IsTalking("D2"), 1);
    EXPECT_FALSE(m_dorvan->CanTalk("D2", 0, 1));
    // The first talk with D2 is still running, so a second start is refused with 549 instead of
    // replacing it.
    EXPECT_EQ(Ask(talk)[0].arg1, 549);  // already talking

    EXPECT_EQ(m_dorvan->SetVideoColor("D1", 0, 10, 20, 30, 40), 0);
    int b = 0, c = 0, s = 0, h = 0;
    EXPECT_EQ(m_dorvan->GetVideoColor("D1", 0, &b, &c, &s, &h), 0);
    EXPECT_EQ(b + c + s + h, 100);
}

TEST_F(DorvanOps, ArmingAndByPassAreKeptAndAnswered)
{
    Login();
    Take();
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, "D1");
    arm.channel = 0;
    arm.alarmCode = DORVAN_ALARM_MOTION;
    arm.deviceClass = DORVAN_CLASS_DEVICE;
    arm.on = true;
    EXPECT_EQ(m_dorvan->SetArming(&arm, 1), 0);
    char state = 0;
    EXPECT_EQ(m_dorvan->GetAlarmState("D1", 0, DORVAN_ALARM_MOTION, &state, 1), 0);
    EXPECT_EQ(state, 1);
    // The call succeeds for a channel that was not armed too: the return value says that the
    // question was answered, and only state says whether it is armed.
    EXPECT_EQ(m_dorvan->GetAlarmState("D1", 1, DORVAN_ALARM_MOTION, &state, 1), 0);
    EXPECT_EQ(state, 0);

    TreeArmRecord zone{};
    std::strcpy(zone.deviceId, "H1");
    zone.channel = 0;
    // Kind -1 together with SetDefend is the by-pass of a zone, and the question about it below
    // uses the same -1.
    zone.alarmCode = -1;
    zone.deviceClass = DORVAN_CLASS_ALARM_HOST;
    zone.on = true;
    EXPECT_EQ(m_dorvan->SetDefend(&zone, 1), 0);
    EXPECT_EQ(m_dorvan->GetAnyAlarmState("H1", 0, -1, &state), 0);
    EXPECT_EQ(state, 1);
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    // One event per call, in the order of the calls: the arming of the device first, then the
    // state of the host's zone.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, DORVAN_ARMING);
    EXPECT_EQ(events[0].arg1, DORVAN_ALARM_MOTION);
    EXPECT_EQ(events[0].arg2, 1);
    EXPECT_EQ(events[1].code, DORVAN_HOST_ARM_STATE);
    EXPECT_EQ(events[1].GetInt(AlarmField::kSourceClass), 1);
    m_dorvan->ResetArming();
    EXPECT_EQ(m_dorvan->GetAlarmState("D1", 0, DORVAN_ALARM_MOTION, &state, 1), 0);
    EXPECT_EQ(state, 0);
}

// A source the platform does not hold is not answered, armed or not.
TEST_F(DorvanOps, StateQuestionsAboutASourceNotHeldGoUnanswered)
{
    Login();
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, "ghost");
    arm.alarmCode = DORVAN_ALARM_MOTION;
    arm.on = true;
    m_dorvan->SetArming(&arm, 1);
    // 7 is neither armed nor disarmed, so the check further down shows that none of the three
    // refused questions wrote to it.
    char state = 7;
    EXPECT_NE(m_dorvan->GetAlarmState("ghost", 0, DORVAN_ALARM_MOTION, &state, 1), 0);
    EXPECT_NE(m_dorvan->GetChannelAlarmState("ghost", 0, DORVAN_ALARM_MOTION, &state, 1), 0);
    EXPECT_NE(m_dorvan->GetAnyAlarmState("ghost", 0, -1, &state), 0);
    EXPECT_EQ(state, 7);
    // Held sources are answered although nothing was armed on them, so the refusals above come
    // from the unknown id and not from a missing arming.
    for (const char* held : {"D1", "H1", "I1"})
        EXPECT_EQ(m_dorvan->GetAnyAlarmState(held, 0, -1, &state), 0) << held;
}

TEST_F(DorvanOps, WorldAlarmsArriveAsEvent801AndAnswerTheAlarmState)
{
    Login();
    Take();
    m_world->StartAlarm({"D1", 1, DORVAN_ALARM_MOTION});
    char active = 0;
    // Asked before DorvanRunPending: the state must be right as soon as the alarm starts, without
    // waiting for its event to be delivered.
    EXPECT_EQ(m_dorvan->GetChannelAlarmState("D1", 1, DORVAN_ALARM_MOTION, &active, 1), 0);
    EXPECT_EQ(active, 1);
    m_world->EndAlarm({"D1", 1, DORVAN_ALARM_MOTION});
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, DORVAN_DEVICE_ALARM);
    EXPECT_EQ(events[0].arg1, DORVAN_ALARM_MOTION);
    EXPECT_EQ(events[0].arg2, 1);
    EXPECT_EQ(events[0].GetInt(AlarmField::kChannel), 1);
    EXPECT_EQ(events[0].GetInt(AlarmField::kSourceClass), DORVAN_CLASS_DEVICE);
    // arg2 tells the two events apart: 1 for the start of the alarm, 2 for its end.
    EXPECT_EQ(events[1].arg2, 2);
}

TEST_F(DorvanOps, StateReportsTravelAsBlocksTheReceiverFrees)
{
    Login();
    Take();
    m_world->StartAlarm({"D1", 0, DORVAN_ALARM_VIDEO_LOSS});
    DorvanRunPending(m_dorvan);
    // Takes the alarm's own event away, so that the report is the one event left to count.
    Take();
    EXPECT_TRUE(m_dorvan->RequestDeviceState("D1"));
    // An unknown id is refused in the call itself and leaves no event behind, as the count of 1
    // below confirms.
    EXPECT_FALSE(m_dorvan->RequestDeviceState("nope"));
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_DEVICE_STATE_REPORT);
    auto* report = static_cast<tagDevStateReport*>(DorvanBlockFromHandle(static_cast<uint32_t>(events[0].arg3)));
    ASSERT_NE(report, nullptr);
    EXPECT_STREQ(report->deviceName, "Gate DVR");
    EXPECT_EQ(report->lossState[0], 1);
    EXPECT_EQ(report->lossState[1], 2);
    EXPECT_EQ(report->lossState[2], 0);   // no such channel
    DeleteMemory(report);
}

// Each input of the world sets its own field of D1's report to 1 (on), from 2
// (off); the disk fields follow the device's disk alarms on any channel. A
// device that takes no talk has talk state 0, and of a device out of reach
// every state is 0 (not available), so each look of the lamps can be reached.
TEST_F(DorvanOps, EachWorldInputSetsItsOwnStateReportField)
{
    Login();
    Take();
    // Delivers and drops older events first, so the copy comes from the report asked for here. The
    // block is copied before it is freed, and the copy stays valid for the caller. If no report
    // arrives the copy is all zero, which fails a check for 1 or 2.
    auto report = [this](const char* id) {
        DorvanRunPending(m_dorvan);
        Take();
        EXPECT_TRUE(m_dorvan->RequestDeviceState(id));
        DorvanRunPending(m_dorvan);
        tagDevStateReport copy{};
        for (const tagLogicMsg& event : Take()) {
            auto* block = static_cast<tagDevStateReport*>(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
            if (event.code == DORVAN_DEVICE_STATE_REPORT && block) {
                copy = *block;
                DeleteMemory(block);
            }
        }
        return copy;
    };
    using Field = int32_t (*)(const tagDevStateReport&);
    // Each row pairs an alarm with the field it must move. Disk error is raised on channel 1 and
    // disk full on channel 0, though both fields belong to the whole device.
    const struct
    {
        const char* what;
        tagSimAlarm alarm;
        Field field;
    } alarms[] = {
        {"loss", {"D1", 1, DORVAN_ALARM_VIDEO_LOSS}, [](const tagDevStateReport& r) { return r.lossState[1]; }},
        {"motion", {"D1", 1, DORVAN_ALARM_MOTION}, [](const tagDevStateReport& r) { return r.motionState[1]; }},
        {"cover", {"D1", 1, DORVAN_ALARM_COVER}, [](const tagDevStateReport& r) { return r.coverState[1]; }},
        {"input", {"D1", 0, DORVAN_ALARM_INPUT}, [](const tagDevStateReport& r) { return r.alarmInState[0]; }},
        {"disk full", {"D1", 0, DORVAN_ALARM_DISK_FULL}, [](const tagDevStateReport& r) { return r.diskFull; }},
        {"disk error", {"D1", 1, DORVAN_ALARM_DISK_ERROR}, [](const tagDevStateReport& r) { return r.diskError; }},
    };
    // The field must read 2 before the alarm and 1 while it runs. Ending the alarm at the close of
    // the round keeps it out of the rounds that follow.
    for (const auto& c : alarms) {
        EXPECT_EQ(c.field(report("D1")), 2) << c.what;
        m_world->StartAlarm(c.alarm);
        EXPECT_EQ(c.field(report("D1")), 1) << c.what;
        m_world->EndAlarm(c.alarm);
    }
    DorvanSetRecording(m_dorvan, "D1", 1, 1, 0, 0);
    EXPECT_EQ(report("D1").recordState[1], 1);
    auto talk = [](int code) {
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(4, 1);
        request.SetInt(32, 1);
        request.SetDeviceId("D1");
        return request;
    };
    EXPECT_EQ(report("D1").talkState, 2);
    Ask(talk(DORVAN_START_TALK));
    EXPECT_EQ(report("D1").talkState, 1);
    // Ends the talk, so that the 0 expected once the device is away cannot be mixed up with a talk
    // still running; an idle device in reach would show 2.
    Ask(talk(DORVAN_STOP_TALK));

    tagSimDevice mute = *m_world->FindDevice("D2");
    mute.talk = false;
    m_world->SetDevice(mute);
    const tagDevStateReport noTalk = report("D2");
    EXPECT_EQ(noTalk.talkState, 0);
    // Shows that a report for D2 did arrive: a missing one would also give talk state 0, but not a
    // disk field of 2.
    EXPECT_EQ(noTalk.diskFull, 2);

    // The alarm starts before LoginDevice with 0 logs the device out, and the recording on channel
    // 1 is still on. Both must nevertheless read 0, because being out of reach outweighs what was
    // last known.
    m_world->StartAlarm({"D1", 0, DORVAN_ALARM_DISK_FULL});
    m_dorvan->LoginDevice("D1", 0);
    const tagDevStateReport away = report("D1");
    EXPECT_STREQ(away.deviceName, "Gate DVR");
    EXPECT_EQ(away.diskFull, 0);
    EXPECT_EQ(away.diskError, 0);
    EXPECT_EQ(away.talkState, 0);
    EXPECT_EQ(away.recordState[1], 0);
    EXPECT_EQ(away.alarmInState[0], 0);
}

// The module answers for the devices of the logged-in user's organisation:
// a user granted D1 alone hears of D1 alone, and is refused a report on D2.
TEST_F(DorvanOps, StateReportsCoverTheUsersOwnDevicesOnly)
{
    Login("guard", "g1");
    Take();
    // A null id asks for all devices of the logged-in user, which for the guard is one. The
    // refusal of D2 next to it must not add an event of its own.
    EXPECT_TRUE(m_dorvan->RequestDeviceState(nullptr));
    EXPECT_FALSE(m_dorvan->RequestDeviceState("D2"));
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetDeviceId(), "D1");
    DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(events[0].arg3)));
}

// A poll of every device (thousands at a large site) is the worker's work:
// the caller is answered while the worker is busy, the reports follow.
TEST_F(DorvanOps, APollOfEveryDeviceDoesNotWaitForTheWorker)
{
    EXPECT_FALSE(m_dorvan->RequestDeviceState(nullptr)) << "nobody logged in: nothing to poll";
    Login();
    Take();
    // While the worker is held nobody can make reports, so the call below can return only if it
    // leaves the whole poll to the worker. If it waited, the test would hang here.
    DorvanHoldWorker(m_dorvan);
    EXPECT_TRUE(m_dorvan->RequestDeviceState(nullptr));
    // The worker has to be let go before DorvanRunPending, or the reports could not be made.
    DorvanReleaseWorker(m_dorvan);
    DorvanRunPending(m_dorvan);
    std::vector<std::string> reported;
    for (const tagLogicMsg& event : Take()) {
        ASSERT_EQ(event.code, DORVAN_DEVICE_STATE_REPORT);
        reported.push_back(event.GetDeviceId());
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
    }
    std::vector<std::string> devices;
    for (const tagSimDevice& device : m_world->Devices())
        devices.push_back(device.id);
    // Comparing whole lists finds a missing device, a double one and a wrong order alike.
    EXPECT_EQ(reported, devices);
}

// A site of hundreds of devices is reported a batch at a time, copied from
// the world a batch at a time: each device once, in the world's order.
TEST_F(DorvanOps, APollOfEveryDeviceReportsEachDeviceOnceBatchAfterBatch)
{
    const tagSimDevice model = m_world->Devices().front();
    // 600 copies beside the world's first devices need more than two batches of 256, so the poll
    // has to carry its place from one batch to the next. The copies are added before the login, so
    // they belong to the organisation that is polled.
    for (int n = 0; n < 600; ++n) {
        tagSimDevice device = model;
        device.id = "B" + std::to_string(n);
        m_world->SetDevice(device);
    }
    Login();
    Take();
    EXPECT_TRUE(m_dorvan->RequestDeviceState(nullptr));
    DorvanRunPending(m_dorvan);
    std::vector<std::string> reported;
    for (const tagLogicMsg& event : Take()) {
        ASSERT_EQ(event.code, DORVAN_DEVICE_STATE_REPORT);
        reported.push_back(event.GetDeviceId());
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
    }
    std::vector<std::string> devices;
    for (const tagSimDevice& device : m_world->Devices())
        devices.push_back(device.id);
    ASSERT_GT(devices.size(), 600u);
    EXPECT_EQ(reported, devices);
}

// A poll of every device goes on while the world and the module change: a
// device removed after its batch was taken from the world moves no other out
// of the poll, and a device logged out while its own batch is made (B100) or
// before its batch (B500) is reported as it is then, after the event of its
// logout, with no recording and no talk.
TEST_F(DorvanOps, APollReportsEachDeviceAsItIsWhenItsBatchIsQueued)
{
    const tagSimDevice model = m_world->Devices().front();
    for (int n = 0; n < 600; ++n) {
        tagSimDevice device = model;
        device.id = "B" + std::to_string(n);
        device.talk = true;
        m_world->SetDevice(device);
    }
    // The ids are noted before the poll begins, so B3 is in the list although the world loses it
    // on the way.
    std::vector<std::string> devices;
    for (const tagSimDevice& device : m_world->Devices())
        devices.push_back(device.id);
    ASSERT_LT(std::find(devices.begin(), devices.end(), "B100") - devices.begin(), 256)
        << "B100 in the poll's first batch of 256 devices";
    Login();
    // Both devices are given a recording, and B500 a talk as well, so that the zeros expected at
    // the end have something to clear.
    const std::vector<std::string> away = {"B100", "B500"};
    for (const std::string& id : away)
        DorvanSetRecording(m_dorvan, id, 0, 1, 0, 0);
    tagLogicMsg talk = MakeLogicMsg(DORVAN_START_TALK);
    talk.SetInt(4, 1);
    talk.SetInt(32, 1);
    talk.SetDeviceId("B500");
    Ask(talk);
    Take();

    // The hook runs while a batch is made. The logouts hang on the removal of B3, which can
    // succeed once, so they happen in the first batch and are not repeated in later ones.
    DorvanWhilePollBatchIsMade(m_dorvan, [this, &away] {
        if (m_world->RemoveDevice("B3"))
            for (const std::string& id : away)
                m_dorvan->LoginDevice(id.c_str(), 0);
    });
    EXPECT_TRUE(m_dorvan->RequestDeviceState(nullptr));
    DorvanRunPending(m_dorvan);
    // The hook refers to this test's own variables, so it is taken out before they go out of
    // scope.
    DorvanWhilePollBatchIsMade(m_dorvan, nullptr);

    std::vector<std::string> reported;
    std::set<std::string> loggedOut;
    std::map<std::string, tagDevStateReport> awayReports;
    std::set<std::string> reportedAfterLogout;
    // The order of the events is what counts here: an id enters loggedOut when its state event is
    // met, so a report is noted as late only if that event stood before it in the list.
    for (const tagLogicMsg& event : Take()) {
        if (event.code == DORVAN_DEVICE_STATE)
            loggedOut.insert(event.GetDeviceId());
        if (event.code != DORVAN_DEVICE_STATE_REPORT)
            continue;
        const std::string id = event.GetDeviceId();
        reported.push_back(id);
        const auto* report = static_cast<const tagDevStateReport*>(
            DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
        if (std::find(away.begin(), away.end(), id) != away.end()) {
            // The report is copied out because its block is freed at the end of this round.
            awayReports[id] = *report;
            if (loggedOut.count(id))
                reportedAfterLogout.insert(id);
        }
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
    }
    EXPECT_EQ(reported, devices) << "each device once, the removed one in its batch before it went";
    for (const std::string& id : away) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(reportedAfterLogout.count(id));
        EXPECT_EQ(awayReports[id].recordState[0], 0);
        EXPECT_EQ(awayReports[id].talkState, 0);
    }
}

// The client's state questions (the device tree asks them of every channel
// as it fills) are answered while a poll of every device is under way: the
// poll makes its reports without the module's lock.
TEST_F(DorvanOps, StateQuestionsAreAnsweredWhileAPollIsMade)
{
    Login();
    // Opens one video, so that the question about channel 0 while the poll is held has exactly one
    // entry to return.
    Ask(OpenRequest("D1", 0, 0x101));
    DorvanSetRecording(m_dorvan, "D1", 1, 1, 0, 0);
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, "D1");
    arm.alarmCode = 3;
    arm.deviceClass = 1;
    arm.on = 1;
    ASSERT_EQ(m_dorvan->SetArming(&arm, 1), 0);
    Take();
    {
        // The braces limit the hold: the poll object is gone before DorvanRunPending, and the
        // reports are expected after that.
        CHeldPoll poll(m_dorvan);
        ASSERT_TRUE(poll.Start());
        // Without this wait the questions could be asked before the poll is under way, and their
        // answers would say nothing about the lock.
        ASSERT_TRUE(poll.WaitHeld());
        tagPlayInfo* list = nullptr;
        int count = 0;
        EXPECT_EQ(m_dorvan->GetChannelPlayInfo("D1", 0, 1, &list, &count), 0);
        EXPECT_EQ(count, 1);
        // The list was allocated for the caller, who frees it like any other block.
        DeleteMemory(list);
        EXPECT_GT(m_dorvan->GetRecordState("D1", 1, 1), 0);
        char armed = 0;
        EXPECT_EQ(m_dorvan->GetAlarmState("D1", 0, 3, &armed, 1), 0);
        EXPECT_EQ(armed, 1);
        int state = 0;
        EXPECT_EQ(m_dorvan->GetDeviceState("D1", &state), 0);
        EXPECT_EQ(state, 1);
        // Checked after the last question: had the poll been let go earlier, the answers above
        // would not show that the two run side by side.
        EXPECT_TRUE(poll.IsHeld()) << "answered while the poll was held";
    }
    DorvanRunPending(m_dorvan);
    size_t reports = 0;
    for (const tagLogicMsg& event : Take()) {
        if (event.code != DORVAN_DEVICE_STATE_REPORT)
            continue;
        ++reports;
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
    }
    EXPECT_EQ(reports, m_world->Devices().size()) << "the poll went on";
}

// A poll of a site larger than the work queue holds (its reports queue a
// batch at a time) leaves room for the world's changes meanwhile: a device
// going offline during the poll's last batch is told, none is dropped.
TEST_F(DorvanOps, APollOfALargeSiteLeavesRoomForTheWorldsChanges)
{
    const tagSimDevice model = m_world->Devices().front();
    const size_t devices = CDorvan::kWorkCapacity + 300;
    // Counting starts at the number of devices already there, so the world ends with exactly the
    // wanted total and not with that many copies on top.
    for (size_t n = m_world->Devices().size(); n < devices; ++n) {
        tagSimDevice device = model;
        device.id = "B" + std::to_string(n);
        m_world->SetDevice(device);
    }
    Login();
    Take();
    size_t batches = 0;
    DorvanWhilePollBatchIsMade(m_dorvan, [&] {
        // True from the batch that reaches the end of the list. With 700 devices, batches 1 and 2
        // give 256 and 512 and the third gives 768, so D2 goes offline during the third and last.
        if (++batches * 256 >= devices)
            m_world->SetDeviceOnline("D2", false);
    });
    EXPECT_TRUE(m_dorvan->RequestDeviceState(nullptr));
    DorvanRunPending(m_dorvan);
    DorvanWhilePollBatchIsMade(m_dorvan, nullptr);
    size_t reports = 0;
    bool offlineTold = false;
    for (const tagLogicMsg& event : Take()) {
        // D2 has a state event of its own beside its report; 0 in arg2 means offline.
        if (event.code == DORVAN_DEVICE_STATE && event.GetDeviceId() == "D2")
            offlineTold = event.arg2 == 0;
        if (event.code != DORVAN_DEVICE_STATE_REPORT)
            continue;
        ++reports;
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
    }
    EXPECT_EQ(reports, devices);
    EXPECT_TRUE(offlineTold);
    // The number of reports would be right even if a world change had been lost, so the module's
    // count of dropped changes is looked at separately.
    EXPECT_EQ(DorvanDroppedWorldChanges(m_dorvan), 0u);
}

TEST_F(DorvanOps, StateQuestionsAnswerFromTheWorld)
{
    Login();
    int state = -1;
    EXPECT_EQ(m_dorvan->GetDeviceState("D1", &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(m_dorvan->GetDeviceState("nope", &state), -1);
    // No DorvanRunPending follows: the host's new state must be answered at once, not after its
    // event was delivered.
    m_world->SetAlarmHostOnline("H1", false);
    EXPECT_EQ(m_dorvan->GetAlarmHostState("H1", &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(m_dorvan->GetIDmsState("I1", 0, &state), 0);
    EXPECT_EQ(state, 1);
    // I1 is held but has no part 7, and that is refused just like an unknown device.
    EXPECT_EQ(m_dorvan->GetIDmsState("I1", 7, &state), -1);
    EXPECT_EQ(m_dorvan->GetServerState("S1", &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(m_dorvan->GetDeviceCount("dahua"), 1);
    EXPECT_EQ(m_dorvan->GetDeviceCount(""), 2);
    tagDorvanDeviceInfo infos[4];
    // The array has room for 4 entries, and the return value says how many were filled; entries
    // beyond it must not be read.
    ASSERT_EQ(m_dorvan->GetDeviceList("hik", infos, 4), 1);
    EXPECT_STREQ(infos[0].deviceId, "D2");
    EXPECT_EQ(infos[0].channelCount, 1);
    EXPECT_TRUE(m_dorvan->IsDeviceLoggedIn("D1"));
    m_dorvan->LoginDevice("D1", 0);
    EXPECT_FALSE(m_dorvan->IsDeviceLoggedIn("D1"));
}

TEST_F(DorvanOps, ConfigurationRequestIsAnsweredWithTheDevicesChannelsAndPort)
{
    Login();
    Take();
    m_world->SetDeviceOnline("D2", false);
    // Only the device in reach gives channels and port. The offline and the unknown one each
    // answer their own code with zeros, so a caller has to look at arg1 before using the rest.
    const struct
    {
        const char* device;
        int id;
        int result;
        int channels;
        int port;
    } cases[] = {{"D1", 7, 0, 2, 37777}, {"D2", 8, kDorvanDisconnected, 0, 0}, {"nope", 9, kDorvanDeviceNotFound, 0, 0}};
    for (const auto& c : cases) {
        tagLogicMsg request = MakeLogicMsg(DORVAN_DEVICE_CONFIG_INFO);
        // The request's id travels in result and comes back there, so that an answer can be
        // matched to its question; the outcome is therefore in arg1.
        request.result = c.id;
        request.SetDeviceId(c.device);
        Post(request);
        DorvanRunPending(m_dorvan);
        std::vector<tagLogicMsg> events = Take();
        // Taking D2 offline raised an event of its own, which may arrive with the first answer.
        // Events with other codes are left out before the count.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const tagLogicMsg& e) { return e.code != DORVAN_DEVICE_CONFIG_INFO; }),
                     events.end());
        ASSERT_EQ(events.size(), 1u) << c.device;
        EXPECT_EQ(events[0].result, c.id) << "the record asked about";
        EXPECT_EQ(events[0].arg1, c.result) << c.device;
        EXPECT_EQ(events[0].arg2, c.channels) << c.device;
        EXPECT_EQ(events[0].arg3, c.port) << c.device;
    }
}

TEST_F(DorvanOps, RebootTakesTheDeviceOfflineAndBack)
{
    Login();
    Take();
    tagLogicMsg reboot = MakeLogicMsg(DORVAN_REBOOT_DEVICE);
    reboot.SetDeviceId("D1");
    Post(reboot);
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    // The whole reboot runs within DorvanRunPending: first the event with 0 for offline, then the
    // one with 1 for online. By then the rebooting mark must be gone as well.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, DORVAN_DEVICE_STATE);
    EXPECT_EQ(events[0].arg2, 0);
    EXPECT_EQ(events[1].code, DORVAN_DEVICE_STATE);
    EXPECT_EQ(events[1].arg2, 1);
    EXPECT_FALSE(m_dorvan->IsDeviceRebooting("D1"));
}

TEST_F(DorvanOps, StopEndsEveryCallbackAndRefusesLaterRequests)
{
    Login();
    // Posted without waiting for the answer, so that Stop may meet a request still under way.
    Post(OpenRequest("D1", 0, 3));
    m_dorvan->Stop();
    // Events delivered before Stop returned are allowed and dropped here; what counts is that none
    // comes later.
    Take();
    // The cast gives the temporary message an address that can be passed. It lives until the end
    // of the full expression, which covers the call.
    EXPECT_EQ(m_dorvan->PostRequest(&static_cast<const tagLogicMsg&>(MakeLogicMsg(DORVAN_OPEN_VIDEO))), -1);
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(m_dorvan);
    EXPECT_TRUE(Take().empty());
}

TEST_F(DorvanOps, InjectedEventsAreDeliveredLikeTheModulesOwn)
{
    // There is no login in this test: an injected event is delivered without one.
    tagLogicMsg event = MakeLogicMsg(DORVAN_TV_WALL_CHANGED);
    event.arg1 = 7;
    DorvanInjectEvent(m_dorvan, event);
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_TV_WALL_CHANGED);
    EXPECT_EQ(events[0].arg1, 7);
}

TEST(DorvanBlocks, DoubleAndForeignFreesAreCountedNotFreed)
{
    // The counters cover more than this test, so only the differences from this starting point are
    // compared.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    void* block = NewMemory(16);
    ASSERT_NE(block, nullptr);
    const uint32_t handle = DorvanBlockHandle(block);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(DorvanBlockFromHandle(handle), block);
    DeleteMemory(block);
    EXPECT_EQ(DorvanBlockFromHandle(handle), nullptr);
    // A second free of the same pointer and the free of a stack variable below must be recognised
    // and counted, not carried out: badFrees rises by 2. The null pointer adds nothing to it, nor
    // does NewMemory(0) to taken.
    DeleteMemory(block);
    int local = 0;
    DeleteMemory(&local);
    DeleteMemory(nullptr);
    EXPECT_EQ(NewMemory(0), nullptr);
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.taken - before.taken, 1u);
    EXPECT_EQ(after.freed - before.freed, 1u);
    EXPECT_EQ(after.badFrees - before.badFrees, 2u);
}

TEST(DorvanDecode, NamesTheFieldsAndNeverThePassword)
{
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    login.arg1 = 9000;
    login.SetText(48, 256, "10.0.0.1");
    login.SetText(304, 768, "admin");
    // The password starts right behind the name's terminating zero: 304 + 5 + 1 = 310, which
    // leaves 768 - 6 = 762 bytes of the field. Decoding must stop at that zero, or the password
    // would appear in the line.
    login.SetText(310, 762, "secret");
    const std::string line = DorvanDecodeRequest(login);
    EXPECT_EQ(line, "101 login user=admin server=10.0.0.1 port=9000 check=0");

    tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    open.SetInt(VideoField::kPriority, 4);
    open.SetInt(VideoField::kWindow, 0x2a);
    open.arg2 = 3;
    open.SetDeviceId("D1");
    EXPECT_EQ(DorvanDecodeRequest(open), "201 open D1/3 window=0x2a priority=4 preopen=0");
    // A code without a decoder still gives a line with its number, so the request can be
    // recognised.
    EXPECT_EQ(DorvanDecodeRequest(MakeLogicMsg(4242)), "4242 unknown");
}

TEST_F(DorvanOps, TunnelTextBlocksAreReadAndFreedOnceWhenPosted)
{
    Login();
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    const char text[] = "<Tunnel><CmdType>1500</CmdType></Tunnel>";
    // Each of the four codes carries its text in a block of its own. After the post the block
    // belongs to the module, so the test does not free it; a second free would raise badFrees.
    for (int code : {DORVAN_TUNNEL_ALARM, DORVAN_TUNNEL_ALARM_VERIFY, DORVAN_TV_WALL_OPERATE, DORVAN_TALK_NOTICE}) {
        void* block = NewMemory(sizeof(text));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, text, sizeof(text));
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(TunnelField::kReceiver, 77);
        request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
        Post(request);
    }
    // This request has no text block. It must still add an empty entry, so that the texts stay in
    // step with the posted requests.
    Post(MakeLogicMsg(4242));
    DorvanRunPending(m_dorvan);
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.freed - before.freed, 4u);
    EXPECT_EQ(after.badFrees, before.badFrees);
    const std::vector<std::string> texts = DorvanPostedBlockTexts(m_dorvan);
    // Four texts and one empty entry make at least 5; the login may have added more before them.
    // The check also keeps size() - 5 from wrapping around in the loop.
    ASSERT_GE(texts.size(), 5u);
    for (std::size_t i = texts.size() - 5; i < texts.size() - 1; ++i)
        EXPECT_EQ(texts[i], text);
    EXPECT_EQ(texts.back(), "");
}

namespace {

// The two 64-bit fields at bytes 32 and 40 mean something different for each code: a move has its
// speed at 32, a lens request the lens at 32 and the amount at 40, positioning its x and y, a
// preset its number at 32.
tagLogicMsg PtzRequest(int code, int channel, int value, int64_t at32, int64_t at40)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.arg1 = value;
    request.arg2 = channel;
    request.SetInt64(32, at32);
    request.SetInt64(40, at40);
    request.SetDeviceId("D1");
    return request;
}

} // namespace

// D1 channel 1 is a dome, channel 0 a fixed camera.
TEST_F(DorvanOps, DomeHeadFollowsMovesAndLens)
{
    Login();
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 4, 5, 0));      // right at speed 5
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 4, 3, 0));
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 1, 2, 0));      // up at 2
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 3, 8, 0));      // left at 8: back to 0
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 3, 1, 0));      // wraps below 0
    Ask(PtzRequest(DORVAN_PTZ_LENS, 1, 1, 1, 6));      // zoom in at 6
    Ask(PtzRequest(DORVAN_PTZ_LENS, 1, 2, 2, 4));      // focus out at 4
    Ask(PtzRequest(DORVAN_PTZ_LENS, 1, 1, 3, 3));      // iris open at 3
    // Pan runs 0 + 5 + 3 = 8, then 8 - 8 = 0, then one step below 0 gives 359. Focus and iris
    // start at 50, so 4 out gives 46 and 3 open gives 53, while zoom starts at 0.
    const tagDorvanChannelState state = DorvanChannelState(m_dorvan, "D1", 1);
    EXPECT_EQ(state.pan, 359);
    EXPECT_EQ(state.tilt, 2);
    EXPECT_EQ(state.zoom, 6);
    EXPECT_EQ(state.focus, 46);
    EXPECT_EQ(state.iris, 53);
}

TEST_F(DorvanOps, PositioningTurnsTheDomeTowardsTheRectangle)
{
    Login();
    Ask(PtzRequest(DORVAN_PTZ_POSITION, 1, 4, 8192, -4096));   // right half, upper quarter, zoom 4
    tagDorvanChannelState state = DorvanChannelState(m_dorvan, "D1", 1);
    // 8192 across turns the head by 30 degrees, and 4096 upwards, which is negative in the
    // request, raises it by 10.
    EXPECT_EQ(state.pan, 30);
    EXPECT_EQ(state.tilt, 10);
    EXPECT_EQ(state.zoom, 4);
    Ask(PtzRequest(DORVAN_PTZ_POSITION, 1, -9, -16384, 0));    // far left, zoom out
    state = DorvanChannelState(m_dorvan, "D1", 1);
    // -16384 turns by -60, and 30 - 60 = -30 wraps to 330. The zoom would be 4 - 9 = -5 and stops
    // at 0.
    EXPECT_EQ(state.pan, 330);
    EXPECT_EQ(state.zoom, 0);
}

// The log's table has no PTZ operation: a camera without PTZ ignores moves
// and writes no line for them.
TEST_F(DorvanOps, CameraWithoutPtzIgnoresMovesAndWritesNoLine)
{
    Login();
    // Counted after the login, whose own lines are therefore left out of the comparison.
    const size_t before = Lines().size();
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 0, 4, 5, 0));
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).pan, 0);
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).ptzCommands, 0);
    EXPECT_EQ(Lines().size(), before);
}

// A held button repeats its move every 60 ms: the head never moves, and no
// press leaves a line.
TEST_F(DorvanOps, AHeldMoveOnACameraWithoutPtzMovesNothingAndWritesNoLine)
{
    Login();
    kavo::CFrozenClock clock;
    const size_t before = Lines().size();
    // 17 repeats of 60 ms cover 1020 ms, and one more press follows after a further second. A line
    // written once per press or once per second would therefore show up in the count. The clock is
    // moved by hand, so the test does not wait.
    for (int repeat = 0; repeat < 17; ++repeat) {
        Ask(PtzRequest(DORVAN_PTZ_MOVE, 0, 1, 5, 0));
        kavo::CClock::Advance(60);
    }
    kavo::CClock::Advance(1000);
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 0, 1, 5, 0));
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 0).tilt, 0);
    EXPECT_EQ(Lines().size(), before);
}

TEST_F(DorvanOps, GoingToAPresetBringsTheHeadBack)
{
    Login();
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 4, 7, 0));
    // Value 2 stores: preset 3 keeps the head at pan 7. The next move takes it to 14, and value 1
    // brings it back to 7.
    tagLogicMsg store = PtzRequest(DORVAN_PTZ_PRESET, 1, 2, 3, 0);
    Ask(store);
    Ask(PtzRequest(DORVAN_PTZ_MOVE, 1, 4, 7, 0));
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 1).pan, 14);
    Ask(PtzRequest(DORVAN_PTZ_PRESET, 1, 1, 3, 0));
    const tagDorvanChannelState state = DorvanChannelState(m_dorvan, "D1", 1);
    EXPECT_EQ(state.pan, 7);
    EXPECT_EQ(state.lastPreset, 3);
}

TEST_F(DorvanOps, StoppingAServersOutputsIsLoggedWithTheOutputsNamed)
{
    Login();
    Take();
    struct Case
    {
        const char* server;
        std::vector<int> outputs;
        std::string line;
    };
    // The second server does not exist: its stop must be logged all the same, with the error code
    // in Ret and the output that was asked for.
    const Case cases[] = {
        {"S1", {0, 5, 31}, "Op=VMS_Packet\nRet=0\nSevId=S1\nNum=0,5,31"},
        {"S9", {1}, "Ret=" + std::to_string(kDorvanDeviceNotFound) + "\nSevId=S9\nNum=1"},
    };
    for (const Case& c : cases) {
        tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_SERVER_OUTPUT);
        stop.SetDeviceId(c.server);
        // Each output has its own byte in text, at the index of its number; the log turns the
        // marked bytes back into a list such as 0,5,31.
        for (int output : c.outputs)
            stop.text[output] = 1;
        EXPECT_TRUE(Ask(stop).empty()) << "no answer";
        const std::vector<std::string> lines = Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.line) != std::string::npos; }))
            << c.server;
    }
}

namespace {

// The id is copied without a length check, so it must fit the record's field with its terminating
// zero; the ids in this test are two characters long.
TreeArmRecord Arm(const char* id, int channel, int kind, int deviceClass, bool on)
{
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, id);
    arm.channel = channel;
    arm.alarmCode = kind;
    arm.deviceClass = deviceClass;
    arm.on = on;
    return arm;
}

// Arming is kept per source, channel (-1 the device, -2 the whole host) and
// kind; the state question answers non-zero only for what was armed, and a
// disarm takes it back.
TEST_F(DorvanOps, ArmingStateFollowsChannelKindAndClass)
{
    Login();
    // arm is what gets armed, and the ask fields are what is asked afterwards. In the second row
    // they differ on purpose: kind 2 is armed and kind 3 asked, so the state must be 0.
    const struct
    {
        const char* name;
        TreeArmRecord arm;
        const char* askId;
        int askChannel;
        int askKind;
        int askClass;
        char state;
    } cases[] = {
        {"device itself, external", Arm("D1", -1, 2, 1, true), "D1", -1, 2, 1, 1},
        {"device itself, other kind", Arm("D1", -1, 2, 1, true), "D1", -1, 3, 1, 0},
        {"channel 1, video loss", Arm("D1", 1, 1, 1, true), "D1", 1, 1, 1, 1},
        {"channel 1, cover", Arm("D1", 1, 4, 1, true), "D1", 1, 4, 1, 1},
        {"whole host", Arm("H1", -2, 2, 2, true), "H1", -2, 2, 2, 1},
        {"device itself, disarmed", Arm("D1", -1, 2, 1, false), "D1", -1, 2, 1, 0},
    };
    for (const auto& c : cases) {
        // Clears what the previous row armed; several rows use the same device, channel and kind.
        m_dorvan->ResetArming();
        // The source is armed first even in the row that disarms, so the 0 expected there comes
        // from the disarm and not from a source that was never armed.
        const TreeArmRecord on = Arm(c.arm.deviceId, c.arm.channel, c.arm.alarmCode, c.arm.deviceClass, true);
        m_dorvan->SetArming(&on, 1);
        if (!c.arm.on)
            m_dorvan->SetArming(&c.arm, 1);
        // The start value is non-zero, so a row that expects 0 fails if the call leaves state
        // unwritten.
        char state = 7;
        EXPECT_EQ(m_dorvan->GetAlarmState(c.askId, c.askChannel, c.askKind, &state, c.askClass), 0) << c.name;
        EXPECT_EQ(state != 0 ? 1 : 0, c.state) << c.name;
        DorvanRunPending(m_dorvan);
        Take();
    }
}

// An alarm host's state: 1 online, 0 offline.
TEST_F(DorvanOps, AlarmHostStateFollowsTheHost)
{
    Login();
    // The host goes down and comes back, so a state kept from an earlier answer would be noticed.
    // The 7 below is neither online nor offline and shows that each call writes its answer.
    for (bool online : {true, false, true}) {
        m_world->SetAlarmHostOnline("H1", online);
        DorvanRunPending(m_dorvan);
        Take();
        int state = 7;
        EXPECT_EQ(m_dorvan->GetAlarmHostState("H1", &state), 0) << online;
        EXPECT_EQ(state, online ? 1 : 0) << online;
    }
}

} // namespace
