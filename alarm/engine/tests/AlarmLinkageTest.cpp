/*
 * Feeds alarm events to the engine under a chosen set of rules and global settings, then compares
 * what comes out: reports, device requests, played sounds and running linkages. A test installs
 * both lists, pushes an event and lets the worker run, then reads the recorded output or moves the
 * clock on to reach a time limit. The lists must be in place before the event, because an alarm
 * without a matching rule produces nothing. The module's record status is shared state that stands
 * for what the linked channel is recording; it decides whether a start or stop is sent. Tests
 * empty the recorded reports and requests between steps so that later checks see just the new
 * traffic.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmIntakeRules.h"
#include "platform/dorvan/MemoryBlock.h"

#include <cstring>
#include <functional>

namespace {

// Adds up to 0x6F; 0x10 is left out. The tests below tie 0x1 to the sound linkage, 0x2 to the
// alarm video, 0x4 to the outputs, 0x20 to the 1536/5 report and 0x40 to the alarm recording.
constexpr int kAllActions = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40;

// The bits choose what the linked channel does: 0x1 switches its light, 0x2 its first and 0x4 its
// second auxiliary output, and 0x8 records it. The global setting must enable the matching action
// too, so a channel with 0x1 | 0x8 under action 0x4 switches the light but records nothing.
tagRelateChannel Linked(int id, const char* device, int channel, const char* preset, int bits)
{
    tagRelateChannel linked;
    linked.id = id;
    SetText(linked.devid, device);
    linked.chlindex = channel;
    SetText(linked.point, preset);
    linked.devtype = 3;
    linked.nparam2 = bits;
    return linked;
}

// The rule's bits are separate from those of its linked channels. Bit 0x1 allows the sound, 0x4
// yields report 1536/4, and 0x2 yields 1536/3 if the global setting also has action 0x8. The
// device type takes part in the lookup: a rule with the right device and channel but the wrong
// type is not found.
tagAlarmRelate Rule(const char* device, int channel, int devtype, int kind, int bits,
                    std::vector<tagRelateChannel> channels)
{
    tagAlarmRelate rule;
    SetText(rule.devid, device);
    rule.chlindex = channel;
    rule.devtype = devtype;
    rule.alarmtype = kind;
    rule.nparam2 = bits;
    rule.channels = std::move(channels);
    return rule;
}

// The key is what the engine looks up after mapping the alarm's kind and device class, so it may
// differ from the rule's kind. The default sound settings, 0x10001 with 1, loop the sound until
// the device ends the alarm. Video and outputs get the same meaning through 0x1 with 1.
tagAlarmGlobal Global(int key, int actions, int soundOptions = 0x10001, int soundDuration = 1)
{
    tagAlarmGlobal global;
    global.alarmtype = key;
    global.actions = actions;
    global.soundOptions = soundOptions;
    global.soundDuration = soundDuration;
    SetText(global.soundFile, "/snd/alarm.wav");
    global.videoOptions = 0x1;
    global.videoDuration = 1;
    global.assistOptions = 0x1;
    global.assistDuration = 1;
    global.recordOptions = 0x1;
    // Comes back as the 64-bit value 5 at offset 40 of a start-recording request.
    global.recordMinutes = 5;
    return global;
}

// A motion rule of camera D1/1 linking camera D2/3 (preset 5, light, first
// output, record); a sound-only input rule of zone 4 of alarm host H1; a
// bank-terminal rule; a map and pop-up rule without linked channels.
struct tagLinkageWorld
{
    // Tests change entries by position before handing the world over: rules[0] and globals[0]
    // belong to the motion alarm, globals[2] to the alarm host's inputs. Inserting an entry in
    // front of these would silently redirect those tests, so new rules go at the end.
    AlarmRelateList rules;
    AlarmGlobalList globals;
};

// Builds a fresh world on each call, so a test can alter its copy without affecting another test
// or loop turn.
tagLinkageWorld LinkageWorld()
{
    tagLinkageWorld w;
    // Bit 0x4 is missing from the linked channel, so one motion alarm sends two output requests,
    // light and first auxiliary, between the preset and the recording start.
    w.rules.push_back(Rule("D1", 1, 3, kKindMotion, 0x7, {Linked(11, "D2", 3, "5", 0x1 | 0x2 | 0x8)}));
    w.rules.push_back(Rule("H1", 4, 5, kKindInput, 0x1, {}));
    w.rules.push_back(Rule("U1", 2, 8, kKindCover, 0x1, {}));
    w.rules.push_back(Rule("D5", 2, 3, kKindVideoLoss, 0x6, {}));
    // The input setting has action 0x2 and no sound, and there is no setting for the cover kind. A
    // sound for the host input or the bank terminal therefore shows that the host or bank key was
    // used instead of the rule's own kind.
    w.globals = {Global(kKindMotion, kAllActions), Global(kKindInput, 0x2), Global(kKindHostKey, 0x1),
                 Global(kKindIdmsKey, 0x1), Global(kKindVideoLoss, 0x8)};
    return w;
}

// An eventKind of 1 raises the alarm, 2 is the device's end and 3 the operator's end. With valid 1
// the alarm runs normally; with 0 a raised alarm is shown only, and an end with 0 ends nothing.
tagAlarmCommand Event(const char* device, int channel, int type, int deviceClass, int eventKind = 1, int valid = 1)
{
    // The braces zero the plain fields not set below, so no leftover value reaches the engine.
    tagAlarmCommand event{};
    event.type = kCmdAlarmEvent;
    event.param1 = type;
    event.param2 = eventKind;
    SetAnsiField(event.deviceId, sizeof(event.deviceId), device);
    SetAnsiField(event.timeText, sizeof(event.timeText), "2026-06-10 12:00:00");
    event.channel = channel;
    event.valid = valid;
    event.deviceClass = deviceClass;
    return event;
}

class AlarmLinkage : public AlarmEngineHarness
{
public:
    // Replaces both lists together, since a rule gives a linkage only along with the setting found
    // under its key.
    void Give(const tagLinkageWorld& world)
    {
        m_engine->SetRelationList(world.rules);
        m_engine->SetGlobalAlarmList(world.globals);
    }

    // Lets the worker handle the event before returning, so callers can check the effects at once.
    // Delayed work, such as a recording restart, is still pending then and needs Advance.
    void Raise(const tagAlarmCommand& event)
    {
        m_engine->PushAlarmEvent(event);
        RunAll();
    }

    // Keeps the order in which the engine holds its entries, and the tests compare that order:
    // sound, video, outputs, recording. An empty result means no linkage is running.
    std::vector<int> Linkages()
    {
        std::vector<int> linkages;
        for (const tagActiveAlarm& entry : m_engine->ActiveAlarms())
            linkages.push_back(entry.linkage);
        return linkages;
    }
};

// One row of the intake table. The three expected lists are compared with their order, so a row
// also fixes the sequence in which reports and requests leave the engine.
struct IntakeCase
{
    // Becomes the suffix of the test name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    tagAlarmCommand event;
    std::vector<std::string> reports;
    std::vector<int> requests;
    std::vector<int> linkages;
};

class AlarmIntake : public AlarmLinkage, public ::testing::WithParamInterface<IntakeCase>
{
};

// GoogleTest builds a new fixture for each row, so nothing has to be cleared before the event.
TEST_P(AlarmIntake, ReportsRequestsAndLinkagesFollowTheRuleAndTheGlobalSetting)
{
    Give(LinkageWorld());
    Raise(GetParam().event);
    EXPECT_EQ(Codes(TakeReports()), GetParam().reports);
    EXPECT_EQ(RequestCodes(), GetParam().requests);
    EXPECT_EQ(Linkages(), GetParam().linkages);
}

// In the motion row, rule bits 0x7 and all actions give 1536/3 and 1536/4, then 1536/2 for the
// linked channel, 1536/5 for action 0x20 and the closing 1545. There are four linkages and not
// five, because action 0x20 adds a video entry of its own only when no video linkage exists.
INSTANTIATE_TEST_SUITE_P(
    AlarmEngine, AlarmIntake,
    ::testing::Values(
        IntakeCase{"MotionRunsEveryLinkage",
                   Event("D1", 1, kAlarmMotion, kClassEncoder),
                   {"1536/3", "1536/4", "1536/2", "1536/5", "1545"},
                   {DORVAN_PTZ_PRESET, DORVAN_SWITCH_OUTPUT, DORVAN_SWITCH_OUTPUT, DORVAN_START_SERVICE_RECORDING},
                   {kLinkSound, kLinkVideo, kLinkOutputs, kLinkRecord}},
        IntakeCase{"PreviewRunsEveryLinkageAsShownOnly",
                   Event("D1", 1, kAlarmMotion, kClassEncoder, 1, 0),
                   {"1536/3", "1536/4", "1536/2", "1536/5", "1545"},
                   {DORVAN_PTZ_PRESET, DORVAN_SWITCH_OUTPUT, DORVAN_SWITCH_OUTPUT, DORVAN_START_SERVICE_RECORDING},
                   {kLinkSound, kLinkVideo, kLinkOutputs, kLinkRecord}},
        IntakeCase{"NoRuleNoReport", Event("D9", 1, kAlarmMotion, kClassEncoder), {}, {}, {}},
        IntakeCase{"OtherChannelNoRule", Event("D1", 2, kAlarmMotion, kClassEncoder), {}, {}, {}},
        IntakeCase{"HostInputUsesKeySix", Event("H1", 4, kAlarmInput, kClassAlarmHost), {}, {}, {kLinkSound}},
        IntakeCase{"BankTerminalUsesKeySeven", Event("U1", 2, kAlarmCover, kClassIdms), {}, {}, {kLinkSound}},
        IntakeCase{"MapAndPopupWithoutChannels",
                   Event("D5", 2, kAlarmVideoLoss, kClassEncoder),
                   {"1536/3", "1536/4"},
                   {},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the offsets of the request fields. The channel's place differs by request: offset 12 for
// presets and outputs, offset 8 for recordings, where offset 12 holds the recording kind. Both are
// 3 here, so it is the external input test further down that tells them apart.
TEST_F(AlarmLinkage, RequestsCarryTheirFieldsByteForByte)
{
    Give(LinkageWorld());
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    const std::vector<tagLogicMsg> requests = m_module.Requests();
    // Must stop the test on a mismatch, since the lines below index four requests.
    ASSERT_EQ(requests.size(), 4u);
    const tagLogicMsg& preset = requests[0];
    EXPECT_EQ(preset.GetInt(8), 1);
    EXPECT_EQ(preset.GetInt(12), 3);
    // The preset is text in the rule, "5", and goes out as a number.
    EXPECT_EQ(preset.GetInt64(32), 5);
    EXPECT_EQ(preset.GetDeviceId(), "D2");
    const tagLogicMsg& light = requests[1];
    EXPECT_EQ(light.GetInt(8), 1);
    EXPECT_EQ(light.GetInt(12), 3);
    EXPECT_EQ(light.GetInt(32), kOutputLight);
    // The light has no output number, so this slot is 0; the auxiliary output below carries its
    // number, 1.
    EXPECT_EQ(light.GetInt64(40), 0);
    const tagLogicMsg& assist = requests[2];
    EXPECT_EQ(assist.GetInt(32), kOutputAssist);
    EXPECT_EQ(assist.GetInt(36), 0);
    EXPECT_EQ(assist.GetInt64(40), 1);
    const tagLogicMsg& record = requests[3];
    EXPECT_EQ(record.GetInt(8), 3);
    EXPECT_EQ(record.GetInt(12), 3);
    EXPECT_EQ(record.GetInt64(32), 0);
    EXPECT_EQ(record.GetInt64(40), 5);
    EXPECT_EQ(record.GetDeviceId(), "D2");
    EXPECT_EQ(record.GetPathText(), "manual\\D2\\3\\2026_06_10_12_00_00.dav");
    EXPECT_EQ(record.GetLongText(), "2026-06-10 12:00:00");
}

// The 1536/2 report reuses fields of the event structure for other data: the linked device's id
// stands in timeText, the alarm time moves to tag, the source's device class goes to data and the
// linked record's id, 11, to extra. A reader of these fields must look at the report code first.
TEST_F(AlarmLinkage, TheVideoReportCarriesTheLinkedChannelInItsSlots)
{
    Give(LinkageWorld());
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_GE(reports.size(), 3u);
    const tagAlarmCommand& video = reports[2].alarm;
    EXPECT_EQ(std::string(video.timeText), "D2");
    EXPECT_EQ(std::string(video.tag), "2026-06-10 12:00:00");
    EXPECT_EQ(video.valid, 3);
    EXPECT_EQ(video.deviceClass, 5);
    EXPECT_EQ(video.data, static_cast<uint32_t>(kClassEncoder));
    EXPECT_EQ(video.extra, 11);
    // This report names the alarm by its kind, while the closing report carries the device's type
    // code.
    EXPECT_EQ(video.param1, kKindMotion);
    EXPECT_EQ(reports.back().alarm.param1, kAlarmMotion);
}

// Repeats the same event while its four linkages run and expects no report, no request and no
// additional entry.
TEST_F(AlarmLinkage, ARepeatedAlarmWhileItsLinkageRunsStartsNothing)
{
    Give(LinkageWorld());
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    TakeReports();
    m_module.ClearRequests();
    // The linked channel now records for the alarm: nothing to restart.
    m_module.recordStatus.recording = 1;
    // Kind 3 marks a recording made for an alarm. It is neither stopped nor started again, unlike
    // kind 2, which would be replaced.
    m_module.recordStatus.kind = 3;
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_TRUE(m_module.Requests().empty());
    EXPECT_EQ(m_engine->ActiveAlarms().size(), 4u);
}

TEST_F(AlarmLinkage, WithoutARecordingPlanNoAlarmRecordingStarts)
{
    // Set before the event, because the plan is asked while the alarm is handled. The preset and
    // output requests still go out.
    m_inRecordPlan = 0;
    Give(LinkageWorld());
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    EXPECT_EQ(RequestCodes(), (std::vector<int>{DORVAN_PTZ_PRESET, DORVAN_SWITCH_OUTPUT, DORVAN_SWITCH_OUTPUT}));
}

// Covers zero, a number beyond the upper limit, text that is not a number, and empty text.
TEST_F(AlarmLinkage, APresetOutsideTheRangeSendsNoPresetRequest)
{
    for (const char* preset : {"0", "200", "p2", ""}) {
        tagLinkageWorld world = LinkageWorld();
        SetText(world.rules[0].channels[0].point, preset);
        // Removes the output and recording bits, so a preset would be the one request left to
        // send.
        world.rules[0].channels[0].nparam2 = 0;
        Give(world);
        // Ends the alarm of the previous loop turn. While its linkages ran, the same event would
        // start nothing, and the check would pass without testing the preset.
        m_engine->PostCommand(kCmdEndAlarms, 0, 0);
        RunAll();
        m_module.ClearRequests();
        Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
        EXPECT_TRUE(m_module.Requests().empty()) << preset;
    }
}

// Covers a channel that already records with kind 2: the old recording is stopped at once and the
// alarm's own begins 2000 ms later. The wait must not block the worker, and the channel must stay
// reserved during the gap.
TEST_F(AlarmLinkage, ARestartableRecordingIsStoppedAndStartedAgainTwoSecondsLaterWithoutStallingTheWorker)
{
    Give(LinkageWorld());
    m_module.recordStatus.recording = 1;
    m_module.recordStatus.kind = 2;
    // The stop request must name the file being recorded, so its path and time text come from this
    // start, 11:30:00, and not from the time of the alarm.
    m_module.recordStatus.fileStart = LocalTime(2026, 6, 10, 11, 30, 0);
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    std::vector<tagLogicMsg> requests = m_module.Requests();
    ASSERT_EQ(requests.back().code, DORVAN_STOP_SERVICE_RECORDING);
    EXPECT_EQ(requests.back().GetInt(8), 3);
    // The stop carries the kind of the recording it ends, 2, not the alarm's kind 3.
    EXPECT_EQ(requests.back().GetInt(12), 2);
    EXPECT_EQ(requests.back().GetInt64(40), 15);
    EXPECT_EQ(requests.back().GetPathText(), "manual\\D2\\3\\2026_06_10_11_30_00.dav");
    EXPECT_EQ(requests.back().GetLongText(), "2026-06-10 11:30:00");
    m_module.ClearRequests();
    TakeReports();

    // Other work posted during the wait. Its reports 1530 and 1538 arrive before the two seconds
    // are over, which shows that the worker is not sleeping.
    m_engine->PostCommand(kCmdReportTreeTask, 0, 1);
    Advance(1999);
    EXPECT_TRUE(m_module.Requests().empty());
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1530", "1538"}));
    // The flag must stay set through the whole gap, or the plan recorder could take the channel
    // between the stop and the new start. It drops once the start has been sent.
    EXPECT_TRUE(m_engineRecording) << "the plan recorder keeps off the channel meanwhile";
    Advance(1);
    ASSERT_EQ(RequestCodes(), (std::vector<int>{DORVAN_START_SERVICE_RECORDING}));
    // The new file is named after the moment of the restart: 12:00:00 plus 1999 ms and 1 ms gives
    // 12_00_02.
    EXPECT_EQ(m_module.Requests()[0].GetPathText(), "manual\\D2\\3\\2026_06_10_12_00_02.dav");
    EXPECT_FALSE(m_engineRecording);
}

TEST_F(AlarmLinkage, AChannelRecordingOtherwiseGetsNeitherStopNorStart)
{
    Give(LinkageWorld());
    m_module.recordStatus.recording = 1;
    m_module.recordStatus.kind = 3;
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    // Goes well past the two-second restart delay, so a start that was merely postponed would show
    // up as well. The requests are not cleared first, hence the three from the alarm itself.
    Advance(5000);
    EXPECT_EQ(RequestCodes(), (std::vector<int>{DORVAN_PTZ_PRESET, DORVAN_SWITCH_OUTPUT, DORVAN_SWITCH_OUTPUT}));
}

// A row gives the sound settings, what happens after the alarm is raised, and whether the sound
// should still loop afterwards.
struct SoundCase
{
    const char* name;
    int options;
    int duration;
    // Takes the base fixture because the derived one is declared later. Rows that need SendEnd
    // cast down, which holds because SoundDuration is the fixture that runs them.
    std::function<void(AlarmLinkage&)> act;
    bool loops;
};

class SoundDuration : public AlarmLinkage, public ::testing::WithParamInterface<SoundCase>
{
public:
    // Repeats the device, channel and type of the raising event, so the end applies to the same
    // alarm; only the event kind differs.
    void SendEnd(int eventKind)
    {
        Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost, eventKind));
    }
};

TEST_P(SoundDuration, TheSoundLoopsAsLongAsItsDurationSays)
{
    tagLinkageWorld world = LinkageWorld();
    // Replaces the setting under the host key, the one a zone alarm of an alarm host looks up.
    // Changing the input setting instead would leave the sound untouched.
    world.globals[2] = Global(kKindHostKey, 0x1, GetParam().options, GetParam().duration);
    Give(world);
    Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost));
    // Proves that the sound really started, and makes the later call to back() valid, before the
    // row's action is applied.
    ASSERT_EQ(m_sounds, (std::vector<std::wstring>{L"/snd/alarm.wav|131081"}));
    GetParam().act(*this);
    EXPECT_EQ(m_engine->SoundCount(), GetParam().loops ? 1 : 0);
    // Compares two truths, so it fails both when a sound that should loop was stopped and when one
    // that should end was not.
    EXPECT_EQ(m_sounds.back() == L"stop", !GetParam().loops);
}

// With 0x10001 the duration is a mode: 1 lasts until the device's end, 2 lasts ten seconds, 3
// until the operator confirms. With 0x10002 it is a number of seconds, so 30 still loops at 29999
// ms and is over at 30000 ms. The command that ends alarms overrides the modes, as the last row
// shows with mode 3.
INSTANTIATE_TEST_SUITE_P(
    AlarmEngine, SoundDuration,
    ::testing::Values(
        SoundCase{"UntilTheDeviceEndsIt", 0x10001, 1, [](AlarmLinkage& t) {
                      static_cast<SoundDuration&>(t).SendEnd(2);
                  }, false},
        SoundCase{"NotEndedByTime", 0x10001, 1, [](AlarmLinkage& t) { t.Advance(600000); },
                  true},
        SoundCase{"FixedTenSecondsStillLoopsBefore", 0x10001, 2,
                  [](AlarmLinkage& t) { t.Advance(9999); }, true},
        SoundCase{"FixedTenSecondsEnds", 0x10001, 2,
                  [](AlarmLinkage& t) { t.Advance(10000); }, false},
        SoundCase{"ThirtySecondsIgnoresTheDeviceEnd", 0x10002, 30,
                  [](AlarmLinkage& t) {
                      auto& s = static_cast<SoundDuration&>(t);
                      // Sent before the time passes: in the mode with seconds the device's end
                      // must not shorten the sound.
                      s.SendEnd(2);
                      s.Advance(29999);
                  },
                  true},
        SoundCase{"ThirtySecondsEnds", 0x10002, 30,
                  [](AlarmLinkage& t) { t.Advance(30000); }, false},
        SoundCase{"UntilConfirmedNotByTheDevice", 0x10001, 3,
                  [](AlarmLinkage& t) { static_cast<SoundDuration&>(t).SendEnd(2); }, true},
        SoundCase{"UntilConfirmed", 0x10001, 3, [](AlarmLinkage& t) {
                      static_cast<SoundDuration&>(t).SendEnd(3);
                  }, false},
        SoundCase{"StopAllAlarms", 0x10001, 3, [](AlarmLinkage& t) {
                      t.Run(kCmdEndAlarms, 0);
                  }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two alarms with the same file share one sound. It is played once, and the first end changes
// nothing because the other alarm still needs it; SoundCount counts sounds, so it stays 1 while
// two alarms run.
TEST_F(AlarmLinkage, OneSoundServesTwoAlarmsAndStopsWithTheLast)
{
    tagLinkageWorld world = LinkageWorld();
    world.rules.push_back(Rule("H1", 5, 5, kKindInput, 0x1, {}));
    Give(world);
    Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost));
    Raise(Event("H1", 5, kAlarmInput, kClassAlarmHost));
    EXPECT_EQ(m_sounds.size(), 1u);
    Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost, 2));
    // Gives the sound loop time to act, so a wrong stop or a second play would appear in the list.
    Advance(10);
    EXPECT_EQ(m_sounds.size(), 1u);
    EXPECT_EQ(m_engine->SoundCount(), 1);
    Raise(Event("H1", 5, kAlarmInput, kClassAlarmHost, 2));
    EXPECT_EQ(m_sounds.back(), L"stop");
    EXPECT_EQ(m_engine->SoundCount(), 0);
}

// The alarm goes on during the talk; just its sound pauses. The list grows from play to play, stop
// and then to play, stop, play.
TEST_F(AlarmLinkage, AVoiceTalkMutesTheSoundAndItLoopsAgainAfterwards)
{
    Give(LinkageWorld());
    Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost));
    m_engine->BeginTalk();
    Advance(5);
    EXPECT_EQ(m_sounds.back(), L"stop");
    // More time in the talk adds no entry: the stop is sent once, not on each pass.
    Advance(5);
    EXPECT_EQ(m_sounds.size(), 2u);
    m_engine->EndTalk();
    Advance(5);
    EXPECT_EQ(m_sounds.size(), 3u);
    EXPECT_EQ(m_sounds.back(), L"/snd/alarm.wav|131081");
}

TEST_F(AlarmLinkage, OutputsOnForSixtySecondsAreSwitchedOffOnceAndTheLinkageIsGone)
{
    tagLinkageWorld world = LinkageWorld();
    // Option 0x2 makes the duration count in seconds, so 60 ends the linkage at 60000 ms.
    world.globals[0].assistOptions = 0x2;
    world.globals[0].assistDuration = 60;
    // Leaves the outputs as the sole linkage, so the active list can be empty once they lapse.
    world.globals[0].actions = 0x4;
    Give(world);
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    m_module.ClearRequests();
    Advance(59999);
    EXPECT_TRUE(m_module.Requests().empty());
    Advance(1);
    // Runs another second past the limit, so a repeated switch-off would raise the count above
    // two, one for the light and one for the first auxiliary output.
    Advance(1000);
    const std::vector<tagLogicMsg> requests = m_module.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].GetInt(8), 0);
    EXPECT_EQ(requests[0].GetInt(32), kOutputLight);
    EXPECT_EQ(requests[1].GetInt64(40), 1);
    EXPECT_TRUE(m_engine->ActiveAlarms().empty());
}

TEST_F(AlarmLinkage, EndingTheAlarmStopsItsAlarmRecordingAtTheDevice)
{
    Give(LinkageWorld());
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    // Set after the alarm was raised: an alarm recording already under way would have kept the
    // engine from starting one. At the end of the alarm, kind 3 is what makes it stop the
    // recording.
    m_module.recordStatus.recording = 1;
    m_module.recordStatus.kind = 3;
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 2));
    EXPECT_EQ(m_module.linkageCalls, (std::vector<std::string>{"D2/3/1"}));
    // The number behind 1551 is the ended linkage, so the recording linkage is the last one
    // reported.
    EXPECT_EQ(Codes(TakeReports()).back(), "1551/7");
}

// A kind given with the command limits it to alarms of that kind; 0 ends the rest but leaves the
// bank terminal alarm of type 108 alone.
TEST_F(AlarmLinkage, StopAllEndsEveryKindButBankTerminalAlarmsOrOnlyTheGivenKind)
{
    tagLinkageWorld world = LinkageWorld();
    // The type code is turned into its kind index because rules are matched by kind. Bit 0x1 gives
    // this alarm a sound under the bank key.
    world.rules.push_back(Rule("U1", 2, 8, AlarmTypeToKindIndex(108), 0x1, {}));
    Give(world);
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost));
    m_engine->PushAlarmEvent(Event("U1", 2, 108, kClassIdms));
    RunAll();
    TakeReports();
    Run(kCmdEndAlarms, kKindInput);
    // Just the host input's sound ends here; the motion alarm has a sound too, but it is of
    // another kind.
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1551/1"}));
    Run(kCmdEndAlarms, 0);
    // These are the motion alarm's four linkages. A second 1551/1 would mean that the sound of the
    // type 108 alarm had been ended as well.
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1551/1", "1551/2", "1551/6", "1551/7"}));
}

// A batch event hands over a memory block of linked channels, and with it the ownership: the test
// does not free the block, the engine has to, exactly once. This holds for a count of 0 too, where
// no channel is shown but the block still exists.
TEST_F(AlarmLinkage, ALinkagePreviewFreesItsBlockOnceAndShowsTheChannels)
{
    for (int count : {2, 0}) {
        const tagDorvanBlockCounts before = DorvanBlockCounts();
        auto* records = static_cast<tagRelateChannel*>(NewMemory(2 * sizeof(tagRelateChannel)));
        // The block is raw memory, so the records are constructed in place before being used.
        new (&records[0]) tagRelateChannel(Linked(1, "D2", 3, "7", 0));
        new (&records[1]) tagRelateChannel(Linked(2, "D3", 1, "", 0));
        tagAlarmCommand preview = Event("D1", 1, kAlarmMotion, kClassEncoder, 0, 2);
        // Overrides what the helper filled in: the type becomes a batch, param2 the number of
        // records and data the handle of the block.
        preview.type = kCmdAlarmBatch;
        preview.param2 = count;
        preview.data = DorvanBlockHandle(records);
        m_engine->PushAlarmEvent(preview);
        RunAll();
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        // Counts are compared as differences, since other code may have used the same counters
        // before.
        EXPECT_EQ(after.freed - before.freed, 1u);
        EXPECT_EQ(after.badFrees, before.badFrees);
        const std::vector<std::string> reports = Codes(TakeReports());
        EXPECT_EQ(reports.back(), "1552");
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "1536/2"), count);
    }
}

} // namespace

namespace {

// A talk with a linked channel takes away the video's time limit for good. Ending the talk does
// not bring the 30 seconds back, and the device's end no longer counts; the operator's end, kind
// 3, closes it.
TEST_F(AlarmLinkage, AnAlarmVideoIsHeldWhileTheAlarmCentreTalksToOneOfItsChannels)
{
    tagLinkageWorld world = LinkageWorld();
    world.globals[0].actions = 0x2;
    world.globals[0].videoOptions = 0x2;
    world.globals[0].videoDuration = 30;
    Give(world);
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    m_engine->SetTalkHandOver(1, "D2", 3);
    // One second past the limit of 30, so the entry survives just because of the talk.
    Advance(31000);
    ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
    EXPECT_EQ(m_engine->ActiveAlarms()[0].step, 3);
    m_engine->SetTalkHandOver(0, "", -1);
    Advance(60000);
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 2));
    EXPECT_EQ(m_engine->ActiveAlarms().size(), 1u) << "held by the talk, it lasts until the operator ends it";
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 3));
    EXPECT_TRUE(m_engine->ActiveAlarms().empty());
}

TEST_F(AlarmLinkage, AnAlarmVideoOfThirtySecondsEndsWithItsReportWithoutATalk)
{
    tagLinkageWorld world = LinkageWorld();
    world.globals[0].actions = 0x2;
    world.globals[0].videoOptions = 0x2;
    world.globals[0].videoDuration = 30;
    Give(world);
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    // The talk goes to D9, which the rule does not link, so it must not hold the video: the entry
    // lasts to 29999 ms and ends at 30000 ms.
    m_engine->SetTalkHandOver(1, "D9", 3);
    TakeReports();
    Advance(29999);
    EXPECT_EQ(m_engine->ActiveAlarms().size(), 1u);
    Advance(1);
    EXPECT_TRUE(m_engine->ActiveAlarms().empty());
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1551/2"}));
}

// A sound rule of camera D1/1 and D1/2, the sound looping until the operator
// ends the alarm.
AlarmRelateList SoundRules()
{
    // With no linked channels and just bit 0x1, a sound is the one linkage possible. How long it
    // loops comes from the global setting that the test pairs with these rules.
    return {Rule("D1", 1, 3, kKindMotion, 0x1, {}), Rule("D1", 2, 3, kKindMotion, 0x1, {})};
}

TEST_F(AlarmLinkage, AnAlarmOnlyShownLoopsItsSoundForTenSecondsAndTheNextAlarmCleansItUp)
{
    m_engine->SetRelationList(SoundRules());
    // Duration 3 would loop until the operator confirms. An alarm with valid 0 ends after ten
    // seconds regardless, which the steps at 9999 and 10000 ms show.
    m_engine->SetGlobalAlarmList({Global(kKindMotion, 0x1, 0x10001, 3)});
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 1, 0));
    ASSERT_EQ(Linkages(), std::vector<int>{kLinkSound});
    EXPECT_EQ(m_engine->ActiveAlarms()[0].state, 0);
    Advance(9999);
    EXPECT_EQ(Linkages(), std::vector<int>{kLinkSound});
    Advance(1);
    EXPECT_TRUE(Linkages().empty());
    EXPECT_EQ(m_sounds.back(), L"stop");

    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 1, 0));
    TakeReports();
    // A real alarm on another channel removes the shown-only one first: its 1551/1, with channel
    // 1, comes ahead of the new alarm's reports, and the entry of channel 2 remains.
    Raise(Event("D1", 2, kAlarmMotion, kClassEncoder));
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(Codes(reports)[0], "1551/1");
    EXPECT_EQ(reports[0].alarm.channel, 1);
    ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
    EXPECT_EQ(m_engine->ActiveAlarms()[0].channel, 2);
}

// A shown-only alarm (a linkage preview) switches its outputs on like a
// running one and off again after 10 s or at the next alarm's clean-up; an
// alarm recording it started runs on after the clean-up.
TEST_F(AlarmLinkage, AShownOnlyAlarmSwitchesItsOutputsOnAndOffAgain)
{
    struct Case
    {
        const char* name;
        int actions;
        bool byNextAlarm;
        // An output request is written as 608 with its on or off value behind it, other requests
        // as their bare code. Thus 608/1 is switched on, 608/0 switched off, and 212 a recording
        // start.
        std::vector<std::string> onRaise;
        std::vector<std::string> atEnd;
        std::vector<std::string> endReports;
    };
    const Case cases[] = {
        {"OutputsLapseAfterTenSeconds", 0x4, false, {"608/1"}, {"608/0"}, {}},
        {"OutputsEndAtTheNextAlarm", 0x4, true, {"608/1"}, {"608/0"}, {"1551/6", "1536/4"}},
        {"RecordingRunsOnAfterTheNextAlarm", 0x40, true, {"212"}, {}, {"1551/7", "1536/4"}},
    };
    // Also empties the list, so a call returns what was sent since the previous call. Calling it
    // twice for one check would lose the result.
    auto requests = [this] {
        std::vector<std::string> sent;
        for (const tagLogicMsg& request : m_module.Requests())
            sent.push_back(request.code == DORVAN_SWITCH_OUTPUT ? Join({"608", std::to_string(request.GetInt(8))})
                                                                 : std::to_string(request.code));
        m_module.ClearRequests();
        return sent;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves an alarm recording marked as running, which would suppress the
        // start expected in the recording case.
        m_module.recordStatus = {};
        // The linked channel allows both light and recording, and the case's action picks one. The
        // D9 rule has just the bit for 1536/4, so the cleaning alarm adds no linkage and the
        // active list ends up empty.
        m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, 0, {Linked(11, "D2", 3, "", 0x1 | 0x8)}),
                                   Rule("D9", 1, 3, kKindMotion, 0x4, {})});
        m_engine->SetGlobalAlarmList({Global(kKindMotion, c.actions)});
        Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 1, 0));
        EXPECT_EQ(requests(), c.onRaise);
        ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
        // Pretends that the alarm's recording is running, so the empty list of linkage calls below
        // proves that the clean-up leaves it alone.
        m_module.recordStatus.recording = 1;
        m_module.recordStatus.kind = 3;
        TakeReports();
        if (c.byNextAlarm) {
            Raise(Event("D9", 1, kAlarmMotion, kClassEncoder));
        } else {
            Advance(9999);
            EXPECT_TRUE(requests().empty());
            Advance(1);
        }
        EXPECT_EQ(requests(), c.atEnd);
        EXPECT_EQ(Codes(TakeReports()), c.endReports);
        EXPECT_TRUE(m_module.linkageCalls.empty());
        EXPECT_TRUE(m_engine->ActiveAlarms().empty());
    }
}

TEST_F(AlarmLinkage, StopSoundSilencesTheLoopAndAnEndWithValidZeroEndsNothing)
{
    m_engine->SetRelationList(SoundRules());
    m_engine->SetGlobalAlarmList({Global(kKindMotion, 0x1)});
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    ASSERT_EQ(m_sounds.size(), 1u);
    // Event kind 2 would normally end this sound; with valid 0 it is ignored.
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 2, 0));
    EXPECT_EQ(Linkages(), std::vector<int>{kLinkSound});
    // Stops the sound but not the alarm, so the loop starts it again and the list reads play,
    // stop, play.
    Run(kCmdStopSound);
    ASSERT_EQ(m_sounds.size(), 3u) << "stopped, then looped again by the alarm that still runs";
    EXPECT_EQ(m_sounds[1], L"stop");
}

TEST_F(AlarmLinkage, EndingARecordingLinkageLeavesAPlanRecordingRunning)
{
    m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, 0, {Linked(11, "D2", 3, "", 0x8)})});
    m_engine->SetGlobalAlarmList({Global(kKindMotion, 0x40)});
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    m_module.recordStatus.recording = 1;
    // Kind 2 is not an alarm recording. The linkage disappears, but the engine must not stop a
    // recording that it did not start.
    m_module.recordStatus.kind = 2;
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 2));
    EXPECT_TRUE(Linkages().empty());
    EXPECT_TRUE(m_module.linkageCalls.empty());
}

// A second alarm records again for every linked channel of its rule while a
// recording linkage runs, then once more for its own recording linkage; a
// shown-only second alarm (valid 0) does the same.
TEST_F(AlarmLinkage, ANewAlarmRecordsForARunningRecordingLinkageAndForItsOwn)
{
    m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, 0, {Linked(11, "D2", 3, "", 0x8)}),
                               Rule("D1", 2, 3, kKindMotion, 0, {Linked(12, "D3", 4, "", 0x8)})});
    m_engine->SetGlobalAlarmList({Global(kKindMotion, 0x40)});
    for (int valid : {1, 0}) {
        SCOPED_TRACE(valid);
        // Ends what the first turn left running, so the alarms of the second turn count as new
        // ones.
        Run(kCmdEndAlarms, 0);
        m_module.ClearRequests();
        Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
        ASSERT_EQ(RequestCodes(), std::vector<int>{DORVAN_START_SERVICE_RECORDING});
        m_module.ClearRequests();
        Raise(Event("D1", 2, kAlarmMotion, kClassEncoder, 1, valid));
        const std::vector<tagLogicMsg> starts = m_module.Requests();
        ASSERT_EQ(RequestCodes(),
                  (std::vector<int>{DORVAN_START_SERVICE_RECORDING, DORVAN_START_SERVICE_RECORDING}));
        // Both starts go to D3, the channel linked by the second rule. The first alarm's channel
        // D2 is not recorded again, although its linkage is what triggers the extra start.
        EXPECT_EQ(starts[0].GetDeviceId(), "D3");
        EXPECT_EQ(starts[1].GetDeviceId(), "D3");
        EXPECT_EQ(Linkages(), (std::vector<int>{kLinkRecord, kLinkRecord}));
    }
}

TEST_F(AlarmLinkage, OutputsSwitchLightThenFirstThenSecondAuxiliaryAndStopAllSwitchesThemOff)
{
    m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, 0, {Linked(11, "D2", 3, "", 0x1 | 0x2 | 0x4)})});
    m_engine->SetGlobalAlarmList({Global(kKindMotion, 0x4)});
    Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
    EXPECT_EQ(Linkages(), std::vector<int>{kLinkOutputs});
    m_engine->PostCommand(kCmdEndAlarms, 0, 0);
    RunAll();
    const std::vector<tagLogicMsg> outputs = m_module.Requests();
    // The list was not cleared after the alarm, so it holds three requests for switching on
    // followed by three for switching off.
    ASSERT_EQ(outputs.size(), 6u);
    // Pairs the operation with the output number, in sending order. Request 4, for example, is
    // past the first three and so an off; 4 % 3 = 1 selects the first auxiliary output.
    const int operation[3][2] = {{kOutputLight, 0}, {kOutputAssist, 1}, {kOutputAssist, 2}};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outputs[i].code, DORVAN_SWITCH_OUTPUT);
        EXPECT_EQ(outputs[i].GetInt(8), i < 3 ? 1 : 0) << "on, then off";
        EXPECT_EQ(outputs[i].GetInt(12), 3);
        EXPECT_EQ(outputs[i].GetInt(32), operation[i % 3][0]);
        EXPECT_EQ(outputs[i].GetInt(36), 0);
        EXPECT_EQ(outputs[i].GetInt64(40), operation[i % 3][1]);
        EXPECT_EQ(outputs[i].GetDeviceId(), "D2");
    }
    EXPECT_TRUE(Linkages().empty());
}

// An external input records with kind 4 where motion uses 3. Channel 3 and kind 4 differ here,
// which fixes offset 8 as the channel and offset 12 as the kind.
TEST_F(AlarmLinkage, AnExternalInputRecordsWithKindFour)
{
    m_engine->SetRelationList({Rule("D1", 1, 3, kKindInput, 0, {Linked(11, "D2", 3, "", 0x8)})});
    m_engine->SetGlobalAlarmList({Global(kKindInput, 0x40)});
    Raise(Event("D1", 1, kAlarmInput, kClassEncoder));
    ASSERT_EQ(RequestCodes(), std::vector<int>{DORVAN_START_SERVICE_RECORDING});
    const tagLogicMsg start = m_module.Requests()[0];
    EXPECT_EQ(start.GetInt(8), 3);
    EXPECT_EQ(start.GetInt(12), 4);
    EXPECT_EQ(start.GetInt64(40), 5);
    EXPECT_EQ(start.GetPathText(), "manual\\D2\\3\\2026_06_10_12_00_00.dav");
}

// Action 0x20 alone is enough for the 1536/5 report and a video entry, even with no channel to
// show. Rule bit 0x2 has no effect because the setting lacks action 0x8, so 1536/3 is absent.
TEST_F(AlarmLinkage, AnOutputFlagWithoutChannelsReportsTargetFiveAndClosesWithTheTypeCode)
{
    m_engine->SetRelationList({Rule("D5", 2, 3, kKindCover, 0x6, {})});
    m_engine->SetGlobalAlarmList({Global(kKindCover, 0x20)});
    TakeReports();
    Raise(Event("D5", 2, kAlarmCover, kClassEncoder));
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_EQ(Codes(reports), (std::vector<std::string>{"1536/4", "1536/5", "1552"}));
    // The 1536 report carries the alarm's kind and the closing 1552 its type code, so the two
    // values must not be mixed up.
    EXPECT_EQ(reports[1].alarm.param1, kKindCover);
    EXPECT_EQ(reports[2].alarm.param1, kAlarmCover);
    EXPECT_EQ(Linkages(), std::vector<int>{kLinkVideo});
}

// Describes one rule and one query against it. The kind is used for both, so a failed match comes
// from the device, the source type or the channel.
struct RelationCase
{
    const char* name;
    // May be null, in which case the lookup must report no match.
    const char* device;
    int deviceClass;
    int kind;
    int ruleChannel;
    int ruleDevtype;
    int alarmChannel;
    bool found;
};

class RelationLookup : public AlarmLinkage, public ::testing::WithParamInterface<RelationCase>
{
};

// A rule of unit X1 of the case's kind, source kind and channel.
TEST_P(RelationLookup, MatchesBySourceKind)
{
    const RelationCase& c = GetParam();
    m_engine->SetRelationList({Rule("X1", c.ruleChannel, c.ruleDevtype, c.kind, 0, {})});
    tagAlarmRelate found;
    // The lookup returns 1 for a match and -1 for none; a caller testing for non-zero would take
    // both as found.
    EXPECT_EQ(m_engine->FindRelation(c.device, c.alarmChannel, c.kind, c.deviceClass, found), c.found ? 1 : -1);
}

// The rows show how the source type depends on the device class. For class 3, a disconnection with
// channel -1 needs type 7 and the other cases type 8. For class 2, a disconnection needs type 6
// and a zone type 5. A disconnection rule with channel 0 stands for the whole host or device, so
// it also matches alarm channel 9 or 7; otherwise the channels must be equal.
INSTANTIATE_TEST_SUITE_P(
    AlarmEngine, RelationLookup,
    ::testing::Values(RelationCase{"BankUnitDisconnection", "X1", 3, 5, -1, 7, -1, true},
                      RelationCase{"BankChannelDisconnectionNeedsKindEight", "X1", 3, 5, 2, 7, 2, false},
                      RelationCase{"BankChannelDisconnection", "X1", 3, 5, 2, 8, 2, true},
                      RelationCase{"BankOtherNeedsKindEight", "X1", 3, 2, 2, 3, 2, false},
                      RelationCase{"HostDisconnectionChannelZero", "X1", 2, 5, 0, 6, 9, true},
                      RelationCase{"HostDisconnectionNeedsKindSix", "X1", 2, 5, 0, 5, 0, false},
                      RelationCase{"HostZone", "X1", 2, 4, 4, 5, 4, true},
                      RelationCase{"HostZoneNotWholeHost", "X1", 2, 4, 4, 6, 4, false},
                      RelationCase{"DeviceDisconnectionChannelZero", "X1", 1, 5, 0, 1, 7, true},
                      RelationCase{"DeviceDisconnectionNotHost", "X1", 1, 5, 0, 6, 0, false},
                      RelationCase{"DeviceOtherNotZone", "X1", 1, 4, 4, 5, 4, false},
                      RelationCase{"DeviceOtherChannelDiffers", "X1", 1, 3, 4, 3, 5, false},
                      RelationCase{"NullDeviceId", nullptr, 1, 5, 0, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The recording plan is asked with the recording kind of the alarm's kind
// (2 loss, 3 cover, 1 motion, 4 input, else 0) and the source's channel.
TEST_F(AlarmLinkage, TheRecordingPlanIsAskedWithTheRecordingKindOfTheAlarmAndTheSourceChannel)
{
    struct Case
    {
        int code;
        int kind;
        int devtype;
        int ruleChannel;
        // Written as device, recording kind and channel. In the disconnection case the rule has
        // channel 0 but the event channel 1, and the query is D1/0/1: the channel comes from the
        // event. It is also not the linked channel D2/3, even though that is the one recorded.
        const char* query;
    };
    const Case cases[] = {
        {kAlarmVideoLoss, kKindVideoLoss, 3, 1, "D1/2/1"}, {kAlarmCover, kKindCover, 3, 1, "D1/3/1"},
        {kAlarmMotion, kKindMotion, 3, 1, "D1/1/1"},       {kAlarmInput, kKindInput, 4, 1, "D1/4/1"},
        {kAlarmDisconnect, kKindDisconnect, 2, 0, "D1/0/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Run(kCmdEndAlarms, 0);
        // Cleared after the old alarms were ended, so the comparison below sees exactly one query,
        // the one from this case's alarm.
        m_planQueries.clear();
        m_engine->SetRelationList({Rule("D1", c.ruleChannel, c.devtype, c.kind, 0, {Linked(1, "D2", 3, "", 0x8)})});
        m_engine->SetGlobalAlarmList({Global(c.kind, 0x40)});
        Raise(Event("D1", 1, c.code, kClassEncoder));
        EXPECT_EQ(m_planQueries, std::vector<std::string>{c.query});
    }
}

// Key of the global setting: class 2 turns only key 4 into 6, class 3 turns
// every key but 5 into 7; the rule's own key holds otherwise.
TEST_F(AlarmLinkage, TheGlobalKeyOfHostAndBankTerminalDisconnectionsStaysFive)
{
    struct Case
    {
        const char* name;
        int deviceClass;
        int code;
        int alarmChannel;
        int ruleDevtype;
        int ruleChannel;
        int ruleKind;
        // The key of the single global setting installed. A sound appears just when the engine
        // looks up this key, so each pair of rows shows the key used and one that is not.
        int soundKey;
        bool sound;
    };
    const Case cases[] = {
        {"HostDisconnectionKey5", kClassAlarmHost, kAlarmDisconnect, 0, 6, 0, kKindDisconnect, 5, true},
        {"HostDisconnectionNotKey6", kClassAlarmHost, kAlarmDisconnect, 0, 6, 0, kKindDisconnect, 6, false},
        {"BankDisconnectionKey5", kClassIdms, kAlarmDisconnect, -1, 7, -1, kKindDisconnect, 5, true},
        {"BankDisconnectionNotKey7", kClassIdms, kAlarmDisconnect, -1, 7, -1, kKindDisconnect, 7, false},
        {"DeviceInputKey4", kClassEncoder, kAlarmInput, 2, 4, 2, kKindInput, 4, true},
        {"DeviceInputNotKey6", kClassEncoder, kAlarmInput, 2, 4, 2, kKindInput, 6, false},
        {"HostMotionKey3", kClassAlarmHost, kAlarmMotion, 2, 5, 2, kKindMotion, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound still running from the previous row would be mistaken for one of this row.
        Run(kCmdEndAlarms, 0);
        m_engine->SetRelationList({Rule("X1", c.ruleChannel, c.ruleDevtype, c.ruleKind, 0x1, {})});
        m_engine->SetGlobalAlarmList({Global(c.soundKey, 0x1)});
        Raise(Event("X1", c.alarmChannel, c.code, c.deviceClass));
        EXPECT_EQ(Linkages(), c.sound ? std::vector<int>{kLinkSound} : std::vector<int>{});
    }
}

// How long an output or alarm-video linkage lasts follows its options and
// duration: 0x1 with 2 is 10 s, 0x1 with 1 the device's end, 0x1 with 3 the
// occurrence's end, 0x2 the seconds, neither only the ends by command.
TEST_F(AlarmLinkage, OutputAndVideoLinkagesLastAsTheirOptionsSay)
{
    enum Act
    {
        kWait,
        kDeviceEnd,
        kOccurrenceEnd
    };
    struct Case
    {
        const char* name;
        // Selects the action bit and also which options and duration fields receive the row's
        // values, so one table serves both kinds.
        int linkage;
        int options;
        int duration;
        Act act;
        // Used for waiting rows; the rows that end by an event have 0 here.
        ULONGLONG ms;
        bool stays;
    };
    const Case cases[] = {
        {"OutputsTenSecondsBefore", kLinkOutputs, 0x1, 2, kWait, 9999, true},
        {"OutputsTenSeconds", kLinkOutputs, 0x1, 2, kWait, 10000, false},
        {"OutputsAlarmTimeNotByTime", kLinkOutputs, 0x1, 1, kWait, 600000, true},
        {"OutputsAlarmTimeDeviceEnd", kLinkOutputs, 0x1, 1, kDeviceEnd, 0, false},
        {"OutputsConfirmNotByDeviceEnd", kLinkOutputs, 0x1, 3, kDeviceEnd, 0, true},
        {"OutputsConfirmOccurrenceEnd", kLinkOutputs, 0x1, 3, kOccurrenceEnd, 0, false},
        {"OutputsTwentySecondsBefore", kLinkOutputs, 0x2, 20, kWait, 19999, true},
        {"OutputsTwentySeconds", kLinkOutputs, 0x2, 20, kWait, 20000, false},
        {"OutputsNeitherNotByTime", kLinkOutputs, 0, 5, kWait, 600000, true},
        {"OutputsNeitherNotByDeviceEnd", kLinkOutputs, 0, 5, kDeviceEnd, 0, true},
        {"VideoTenSecondsBefore", kLinkVideo, 0x1, 2, kWait, 9999, true},
        {"VideoTenSeconds", kLinkVideo, 0x1, 2, kWait, 10000, false},
        {"VideoAlarmTimeDeviceEnd", kLinkVideo, 0x1, 1, kDeviceEnd, 0, false},
        {"VideoConfirmNotByDeviceEnd", kLinkVideo, 0x1, 3, kDeviceEnd, 0, true},
        {"VideoConfirmNotByTime", kLinkVideo, 0x1, 3, kWait, 600000, true},
        {"VideoTwentySeconds", kLinkVideo, 0x2, 20, kWait, 20000, false},
        {"VideoNeitherNotByTime", kLinkVideo, 0, 5, kWait, 600000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(kCmdEndAlarms, 0);
        tagAlarmGlobal global = Global(kKindMotion, c.linkage == kLinkOutputs ? 0x4 : 0x2);
        if (c.linkage == kLinkOutputs) {
            global.assistOptions = c.options;
            global.assistDuration = c.duration;
        } else {
            global.videoOptions = c.options;
            global.videoDuration = c.duration;
        }
        // The linked channel has the light bit alone, so an output linkage sends exactly one
        // request when it ends.
        m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, 0, {Linked(1, "D2", 3, "", 0x1)})});
        m_engine->SetGlobalAlarmList({global});
        Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
        ASSERT_EQ(Linkages(), std::vector<int>{c.linkage});
        m_module.ClearRequests();
        TakeReports();
        if (c.act == kDeviceEnd) {
            Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 2));
        } else if (c.act == kOccurrenceEnd) {
            Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 3));
        } else {
            Advance(c.ms);
            // Runs the worker once more without moving the clock, so a row at 19999 ms stays below
            // its limit of 20000.
            Advance(0);
        }
        EXPECT_EQ(!Linkages().empty(), c.stays);
        // Outputs that run out by time are switched off without a report; the
        // end actions of a device or occurrence end report every linkage.
        const bool reported = !c.stays && (c.linkage == kLinkVideo || c.act != kWait);
        const std::vector<std::string> codes = Codes(TakeReports());
        // Two rows with options 0x2 and 20 show the difference: after 20000 ms the video gives
        // 1551/2 and no request, while the outputs give one switch-off request and no report.
        EXPECT_EQ(codes, reported ? std::vector<std::string>{Join({"1551", std::to_string(c.linkage)})}
                                  : std::vector<std::string>{});
        const bool switchedOff = c.linkage == kLinkOutputs && !c.stays;
        ASSERT_EQ(m_module.Requests().size(), switchedOff ? 1u : 0u);
        if (switchedOff) {
            EXPECT_EQ(m_module.Requests()[0].GetInt(8), 0);
        }
    }
}

// A second talk begin keeps the flag at 1: one end lets the sound loop again.
TEST_F(AlarmLinkage, ASecondTalkBeginKeepsOneSoOneEndResumesTheSound)
{
    Give(LinkageWorld());
    Raise(Event("H1", 4, kAlarmInput, kClassAlarmHost));
    ASSERT_EQ(m_engine->SoundCount(), 1);
    m_engine->BeginTalk();
    m_engine->BeginTalk();
    Advance(5);
    EXPECT_EQ(m_sounds.back(), L"stop");
    // If the begins were counted, this single end would leave one talk open and the last entry
    // would still be the stop.
    m_engine->EndTalk();
    Advance(5);
    EXPECT_EQ(m_sounds.back(), L"/snd/alarm.wav|131081");
    EXPECT_EQ(m_engine->SoundCount(), 1);
}

// Command 101 ends output and recording linkages alike: each switches its
// channels' light off and stops their alarm recording. The device's end runs
// the end actions of the linkage's own kind only.
TEST_F(AlarmLinkage, StopAllHandlesEveryLinkedChannelOfOutputAndRecordingLinkages)
{
    struct Case
    {
        const char* name;
        int actions;
        bool stopAll;
        std::vector<std::string> switchedOff;
        std::vector<std::string> recordingStops;
    };
    const Case cases[] = {
        {"OutputsByStopAll", 0x4, true, {"D2/3"}, {"D2/3/1"}},
        {"RecordingByStopAll", 0x40, true, {"D2/3"}, {"D2/3/1"}},
        {"OutputsByDeviceEnd", 0x4, false, {"D2/3"}, {}},
        {"RecordingByDeviceEnd", 0x40, false, {}, {"D2/3/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves kind 3 set, which would make the channel look as if it were
        // recording for an alarm already when this one is raised.
        m_module.recordStatus = {};
        m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, 0, {Linked(1, "D2", 3, "", 0x1 | 0x8)})});
        m_engine->SetGlobalAlarmList({Global(kKindMotion, c.actions)});
        Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
        ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
        // Set between start and end: with kind 3 a recording stop is possible in all four cases,
        // so an empty expected list really means that no stop was asked for.
        m_module.recordStatus.recording = 1;
        m_module.recordStatus.kind = 3;
        m_module.ClearRequests();
        m_module.linkageCalls.clear();
        if (c.stopAll)
            Run(kCmdEndAlarms, 0);
        else
            Raise(Event("D1", 1, kAlarmMotion, kClassEncoder, 2));
        // Collects just the requests that switch an output off, as linked device and channel;
        // other requests do not count here.
        std::vector<std::string> off;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == DORVAN_SWITCH_OUTPUT && request.GetInt(8) == 0)
                off.push_back(Join({request.GetDeviceId(), std::to_string(request.GetInt(12))}));
        EXPECT_EQ(off, c.switchedOff);
        EXPECT_EQ(m_module.linkageCalls, c.recordingStops);
        EXPECT_TRUE(m_engine->ActiveAlarms().empty());
    }
}

// With action 0x20 and no video linkage, the alarm-video entry added carries
// the duration settings and channels of the last linkage entry added for the
// alarm, or zeros without one.
TEST_F(AlarmLinkage, TheOutputFlagsVideoEntryCarriesTheLastLinkagesSettings)
{
    struct Case
    {
        const char* name;
        int ruleBits;
        int actions;
        bool channels;
        std::vector<int> linkages;
        // Sound, outputs and recording have different settings, so the values reveal their source:
        // 0x10002 with 30, 0x2 with 45 and 0x1 with 5. The video's own setting, 0x1 with 1, is not
        // expected in any row.
        int options;
        int duration;
        std::size_t linked;
    };
    const Case cases[] = {
        {"AfterSound", 0x1, 0x1 | 0x20, false, {kLinkSound, kLinkVideo}, 0x10002, 30, 0},
        {"AfterOutputs", 0, 0x4 | 0x20, true, {kLinkOutputs, kLinkVideo}, 0x2, 45, 1},
        {"AfterRecording", 0, 0x4 | 0x40 | 0x20, true, {kLinkOutputs, kLinkRecord, kLinkVideo}, 0x1, 5, 1},
        {"NoneBefore", 0, 0x20, false, {kLinkVideo}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(kCmdEndAlarms, 0);
        std::vector<tagRelateChannel> linked;
        if (c.channels)
            linked.push_back(Linked(1, "D2", 3, "", 0x1));
        m_engine->SetRelationList({Rule("D1", 1, 3, kKindMotion, c.ruleBits, linked)});
        // Action 0x2 is absent from the rows. With it a proper video linkage would exist and
        // action 0x20 would add no entry.
        tagAlarmGlobal global = Global(kKindMotion, c.actions, 0x10002, 30);
        global.assistOptions = 0x2;
        global.assistDuration = 45;
        m_engine->SetGlobalAlarmList({global});
        Raise(Event("D1", 1, kAlarmMotion, kClassEncoder));
        ASSERT_EQ(Linkages(), c.linkages);
        const tagActiveAlarm& video = m_engine->ActiveAlarms().back();
        EXPECT_EQ(video.options, c.options);
        EXPECT_EQ(video.duration, c.duration);
        EXPECT_EQ(video.channels.size(), c.linked);
    }
}

} // namespace
