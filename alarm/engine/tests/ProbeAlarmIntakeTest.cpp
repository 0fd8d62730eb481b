/*
 * Follows an alarm event through the engine: from the matching linkage rule and the global setting
 * of its kind to the requests, reports and sounds it sets off. Give stores rules and settings,
 * Raise pushes an event and runs the queue, and the tests then read what the module, the report
 * list and the list of active alarms hold. An event carries a type code, while rules and settings
 * go by a kind index, and the two differ for some alarms. The last group checks FindRelation by
 * itself against a table of sources.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The bits choose what the linked channel does: 0x1, 0x2 and 0x4 each send one output request, and
// 0x8 starts a recording. The preset is text, so values that are not numbers can be tried too.
tagRelateChannel ProbeLinked(int id, const char* device, int channel, const char* preset, int bits)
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

// The device, channel and kind describe the source of the alarm; the channels to be acted on are
// in the list at the end.
tagAlarmRelate ProbeRule(const char* device, int channel, int devtype, int kind, int bits,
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

// Switches on the options of all four linkages, so that the actions mask alone decides which of
// them run. In the tests 0x1 brings sound, 0x2 video, 0x4 outputs and 0x40 recording.
tagAlarmGlobal ProbeGlobal(int key, int actions)
{
    tagAlarmGlobal global;
    global.alarmtype = key;
    global.actions = actions;
    global.soundOptions = 0x10001;
    global.soundDuration = 1;
    SetText(global.soundFile, "/snd/alarm.wav");
    global.videoOptions = 0x1;
    global.videoDuration = 1;
    global.assistOptions = 0x1;
    global.assistDuration = 1;
    global.recordOptions = 0x1;
    global.recordMinutes = 5;
    return global;
}

// The type is the event's code, not the kind index of the rules: type 4 goes with kind 2 and type
// 2 with kind 4, while 3 is the same in both. An eventKind of 1 raises the alarm and 2 ends it.
tagAlarmCommand ProbeEvent(const char* device, int channel, int type, int deviceClass, int eventKind = 1)
{
    tagAlarmCommand event{};
    event.type = 100;
    event.param1 = type;
    event.param2 = eventKind;
    SetText(event.deviceId, device);
    SetText(event.timeText, "2026-06-10 12:00:00");
    event.channel = channel;
    event.valid = 1;
    event.deviceClass = deviceClass;
    return event;
}

int32_t IntAt(const tagLogicMsg& request, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&request) + offset, sizeof(value));
    return value;
}

int64_t Int64At(const tagLogicMsg& request, std::size_t offset)
{
    int64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&request) + offset, sizeof(value));
    return value;
}

// Reads up to the terminating zero, so the text field at this offset must hold one.
std::string TextAt(const tagLogicMsg& request, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(&request) + offset);
}

class ProbeAlarmIntake : public AlarmEngineHarness
{
public:
    void Give(AlarmRelateList rules, AlarmGlobalList globals)
    {
        m_engine->SetRelationList(rules);
        m_engine->SetGlobalAlarmList(globals);
    }

    // Pushing only queues the event; the linkages start while RunAll works through the cycles.
    void Raise(const tagAlarmCommand& event)
    {
        m_engine->PushAlarmEvent(event);
        RunAll();
    }

    // Keeps the order of sending and does not empty the module, so a second call in the same test
    // also returns the earlier requests.
    std::vector<tagLogicMsg> RequestsOf(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // Gives one number for each active alarm entry: 1 for sound, 6 for outputs and 7 for recording
    // in the tests below.
    std::vector<int> Linkages()
    {
        std::vector<int> linkages;
        for (const tagActiveAlarm& entry : m_engine->ActiveAlarms())
            linkages.push_back(entry.linkage);
        return linkages;
    }
};

TEST_F(ProbeAlarmIntake, OutputLinkageSendsLightThenFirstThenSecondAuxiliaryWithTheirFields)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, "", 0x1 | 0x2 | 0x4)})}, {ProbeGlobal(3, 0x4)});
    Raise(ProbeEvent("D1", 1, 3, 1));

    const std::vector<tagLogicMsg> outputs = RequestsOf(608);
    ASSERT_EQ(outputs.size(), 3u);
    // One row per request, with the values at offsets 32 and 40. The first auxiliary output
    // differs from the second only in the latter, 1 against 2.
    const int expected[3][3] = {{1, 0}, {4, 1}, {4, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IntAt(outputs[i], 8), 1);
        EXPECT_EQ(IntAt(outputs[i], 12), 3);
        EXPECT_EQ(IntAt(outputs[i], 32), expected[i][0]);
        EXPECT_EQ(IntAt(outputs[i], 36), 0);
        EXPECT_EQ(Int64At(outputs[i], 40), expected[i][1]);
        // The request goes to the linked device D2, not to D1, which raised the alarm.
        EXPECT_EQ(TextAt(outputs[i], 48), "D2");
    }
    // Three requests were sent, yet they form a single active entry.
    EXPECT_EQ(Linkages(), std::vector<int>{6});
}

TEST_F(ProbeAlarmIntake, PresetInRangeSendsGoToPresetAndTheVideoReportCarriesTheLinkedChannel)
{
    // The event has type 4, so rule and setting are stored under kind 2. Preset 128 is the highest
    // value that is still sent.
    Give({ProbeRule("D1", 1, 3, 2, 0, {ProbeLinked(11, "D2", 3, "128", 0)})}, {ProbeGlobal(2, 0x2)});
    TakeReports();
    Raise(ProbeEvent("D1", 1, 4, 1));

    const std::vector<tagLogicMsg> presets = RequestsOf(603);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(IntAt(presets[0], 8), 1);
    EXPECT_EQ(IntAt(presets[0], 12), 3);
    EXPECT_EQ(Int64At(presets[0], 32), 128);
    EXPECT_EQ(TextAt(presets[0], 48), "D2");

    const std::vector<tagReport> reports = TakeReports();
    ASSERT_EQ(Codes(reports), (std::vector<std::string>{"1536/2", "1545"}));
    const tagAlarmCommand& video = reports[0].alarm;
    EXPECT_EQ(video.param1, 2) << "the linkage report carries the kind index (cover is 2)";
    // The video report uses the alarm's fields for other things: the time text holds the linked
    // device, the tag holds the time, valid holds the linked channel, the device class holds the
    // preset and extra holds the linked channel's id.
    EXPECT_EQ(std::string(video.timeText), "D2");
    EXPECT_EQ(std::string(video.tag), "2026-06-10 12:00:00");
    EXPECT_EQ(video.valid, 3);
    EXPECT_EQ(video.deviceClass, 128);
    EXPECT_EQ(video.data, 1u);
    EXPECT_EQ(video.extra, 11);
    EXPECT_EQ(reports[1].alarm.param1, 4) << "the closing report carries the type code again (cover is 4)";
}

class ProbeAlarmPreset : public ProbeAlarmIntake, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ProbeAlarmPreset, PresetOutsideOneTo128SendsNoGoToPresetButStillTheVideoReport)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, GetParam(), 0)})}, {ProbeGlobal(3, 0x2)});
    TakeReports();
    Raise(ProbeEvent("D1", 1, 3, 1));
    // A preset that cannot be used cancels the camera movement only. The picture of the linked
    // channel is still asked for, so both reports arrive as usual.
    EXPECT_TRUE(RequestsOf(603).empty());
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1536/2", "1545"}));
}

// Values 0 and 129 lie just outside the range, 200 lies well above it, and abc is not a number.
INSTANTIATE_TEST_SUITE_P(ProbeAlarmEngine, ProbeAlarmPreset, ::testing::Values("0", "200", "abc", "129"));

TEST_F(ProbeAlarmIntake, AlarmHostExternalInputUsesTheGlobalSettingOfKeySixNotFour)
{
    // The rule is found under kind 4, but the setting is taken from key 6, because the event comes
    // from an alarm host. Key 4 has no action, so any sound must come from key 6.
    Give({ProbeRule("H1", 4, 5, 4, 0x1, {})}, {ProbeGlobal(4, 0), ProbeGlobal(6, 0x1)});
    Raise(ProbeEvent("H1", 4, 2, 2));
    EXPECT_EQ(Linkages(), std::vector<int>{1});
    ASSERT_FALSE(m_sounds.empty());
    EXPECT_EQ(m_sounds.front(), L"/snd/alarm.wav|" + std::to_wstring(0x20009));
}

TEST_F(ProbeAlarmIntake, AlarmHostExternalInputIgnoresASoundSettingOfKeyFour)
{
    // The reverse of the test before: the sound is set under key 4 only, and since that key is not
    // read for a host, no linkage starts.
    Give({ProbeRule("H1", 4, 5, 4, 0x1, {})}, {ProbeGlobal(4, 0x1), ProbeGlobal(6, 0)});
    Raise(ProbeEvent("H1", 4, 2, 2));
    EXPECT_TRUE(Linkages().empty());
}

TEST_F(ProbeAlarmIntake, BankTerminalAlarmOtherThanDisconnectionUsesKeySeven)
{
    // Type 4 still finds the rule by kind 2, while the setting comes from key 7. Key 2 is present
    // without an action to show that it is not used.
    Give({ProbeRule("U1", 2, 8, 2, 0x1, {})}, {ProbeGlobal(2, 0), ProbeGlobal(7, 0x1)});
    Raise(ProbeEvent("U1", 2, 4, 3));
    EXPECT_EQ(Linkages(), std::vector<int>{1});
}

TEST_F(ProbeAlarmIntake, RepeatedMotionWhileItsSoundLoopsStartsNothingAndReportsNothing)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1 | 0x2, {})}, {ProbeGlobal(3, 0x1 | 0x8)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{1});
    // Clears what the first event reported. The second one is identical and must add neither an
    // entry, nor a report, nor a sound while the first is active.
    TakeReports();
    const std::size_t sounds = m_sounds.size();
    Raise(ProbeEvent("D1", 1, 3, 1));
    EXPECT_EQ(Linkages(), std::vector<int>{1});
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(m_sounds.size(), sounds);
}

TEST_F(ProbeAlarmIntake, MapAndPopupRuleWithoutChannelsReportsTargetsButNoClosingReport)
{
    // There is no linked channel to act on, so the targets 3 and 4 are reported and no 1545 or
    // 1552 follows them.
    Give({ProbeRule("D5", 2, 3, 1, 0x6, {})}, {ProbeGlobal(1, 0x8)});
    TakeReports();
    Raise(ProbeEvent("D5", 2, 1, 1));
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1536/3", "1536/4"}));
}

TEST_F(ProbeAlarmIntake, OutputFlagWithoutChannelsReportsTargetFiveAndClosesWith1552CarryingTheTypeCode)
{
    Give({ProbeRule("D5", 2, 3, 2, 0x6, {})}, {ProbeGlobal(2, 0x20)});
    TakeReports();
    Raise(ProbeEvent("D5", 2, 4, 1));
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_EQ(Codes(reports), (std::vector<std::string>{"1536/4", "1536/5", "1552"}));
    // Both numbers belong to the same alarm: the 1536 report carries the kind index 2, and the
    // closing report goes back to the event's type code 4.
    EXPECT_EQ(reports[1].alarm.param1, 2);
    EXPECT_EQ(reports[2].alarm.param1, 4);
    EXPECT_EQ(Linkages(), std::vector<int>{2});
}

TEST_F(ProbeAlarmIntake, AlarmRecordingSendsStartRequestWithFileNameTimeAndLength)
{
    Give({ProbeRule("D1", 1, 3, 4, 0, {ProbeLinked(11, "D2", 3, "", 0x8)})}, {ProbeGlobal(4, 0x40)});
    Raise(ProbeEvent("D1", 1, 2, 1));
    const std::vector<tagLogicMsg> starts = RequestsOf(212);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(IntAt(starts[0], 8), 3);
    EXPECT_EQ(IntAt(starts[0], 12), 4) << "an external-input alarm records with kind 4";
    EXPECT_EQ(IntAt(starts[0], 32), 0);
    EXPECT_EQ(IntAt(starts[0], 36), 0);
    // The length is the setting's recordMinutes.
    EXPECT_EQ(Int64At(starts[0], 40), 5);
    EXPECT_EQ(TextAt(starts[0], 48), "D2");
    // The path is built from the linked device, the linked channel and the alarm's time, with
    // underscores in place of the separators.
    EXPECT_EQ(TextAt(starts[0], 304), "manual\\D2\\3\\2026_06_10_12_00_00.dav");
    EXPECT_EQ(TextAt(starts[0], 1072), "2026-06-10 12:00:00");
}

TEST_F(ProbeAlarmIntake, MotionRecordingUsesKindThree)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, "", 0x8)})}, {ProbeGlobal(3, 0x40)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    const std::vector<tagLogicMsg> starts = RequestsOf(212);
    ASSERT_EQ(starts.size(), 1u);
    // Type and kind are both 3 for motion, so the recording is marked with 3, where the external
    // input above gave 4.
    EXPECT_EQ(IntAt(starts[0], 12), 3);
}

TEST_F(ProbeAlarmIntake, RunningPlanRecordingIsStoppedThenTheAlarmRecordingStarts)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, "", 0x8)})}, {ProbeGlobal(3, 0x40)});
    // Makes the module answer that the channel is already recording with kind 2, in a file begun
    // at 11:30:05.
    m_module.recordStatus.recording = 1;
    m_module.recordStatus.kind = 2;
    m_module.recordStatus.fileStart = LocalTime(2026, 6, 10, 11, 30, 5);
    Raise(ProbeEvent("D1", 1, 3, 1));
    // Moves the clock on by five seconds, so that a start sent some time after the stop is seen as
    // well.
    for (int i = 0; i < 5; ++i)
        Advance(1000);

    std::vector<int> order;
    for (const tagLogicMsg& request : m_module.Requests())
        if (request.code == 212 || request.code == 213)
            order.push_back(request.code);
    EXPECT_EQ(order, (std::vector<int>{213, 212}));
    const std::vector<tagLogicMsg> stops = RequestsOf(213);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(IntAt(stops[0], 8), 3);
    EXPECT_EQ(IntAt(stops[0], 12), 2);
    EXPECT_EQ(Int64At(stops[0], 40), 15);
    EXPECT_EQ(TextAt(stops[0], 48), "D2");
    // The stop names the file that is running, so its path and time come from fileStart, 11:30:05,
    // and not from the alarm at 12:00:00. Offset 12 likewise holds 2, the kind being stopped.
    EXPECT_EQ(TextAt(stops[0], 304), "manual\\D2\\3\\2026_06_10_11_30_05.dav");
    EXPECT_EQ(TextAt(stops[0], 1072), "2026-06-10 11:30:05");
}

TEST_F(ProbeAlarmIntake, ChannelAlreadyRecordingOtherThanKindTwoGetsNeitherStopNorStart)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, "", 0x8)})}, {ProbeGlobal(3, 0x40)});
    m_module.recordStatus.recording = 1;
    // Only a recording of kind 2 gives way to an alarm. With kind 3 the running one is kept, and a
    // second start would be wrong as well.
    m_module.recordStatus.kind = 3;
    Raise(ProbeEvent("D1", 1, 3, 1));
    for (int i = 0; i < 3; ++i)
        Advance(1000);
    EXPECT_TRUE(RequestsOf(212).empty());
    EXPECT_TRUE(RequestsOf(213).empty());
}

TEST_F(ProbeAlarmIntake, RecordingOutsideTheAlarmRecordPlanSendsNothing)
{
    m_inRecordPlan = 0;
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, "", 0x8)})}, {ProbeGlobal(3, 0x40)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    EXPECT_TRUE(RequestsOf(212).empty());
    // The linkage counts as active even though no request was sent: the record plan holds back the
    // recording, not the entry.
    EXPECT_EQ(Linkages(), std::vector<int>{7});
}

// One row pairs a single stored rule with one lookup. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct ProbeFindCase
{
    const char* name;
    int deviceClass;
    int kind;
    int ruleChannel;
    int ruleKind;
    int ruleDevtype;
    int alarmChannel;
    bool found;
};

class ProbeFindRelation : public AlarmEngineHarness, public ::testing::WithParamInterface<ProbeFindCase>
{
};

TEST_P(ProbeFindRelation, MatchesBySourceKindTable)
{
    const ProbeFindCase& c = GetParam();
    m_engine->SetRelationList({ProbeRule("X1", c.ruleChannel, c.ruleDevtype, c.ruleKind, 0, {})});
    tagAlarmRelate found;
    // The engine holds just this one rule, so 1 means that it matched and -1 that nothing did.
    EXPECT_EQ(m_engine->FindRelation("X1", c.alarmChannel, c.kind, c.deviceClass, found), c.found ? 1 : -1);
}

// For a disconnection, kind 5, an alarm host or device rule is stored with channel 0 and the
// alarm's own channel is ignored: 9 and 7 both match. A bank terminal needs device type 7 with
// channel -1 for the whole unit and 8 for a single channel. For the other kinds the channels must
// be equal, as the last row shows with 4 against 5.
INSTANTIATE_TEST_SUITE_P(
    ProbeAlarmEngine, ProbeFindRelation,
    ::testing::Values(ProbeFindCase{"BankUnitDisconnection", 3, 5, -1, 5, 7, -1, true},
                      ProbeFindCase{"BankChannelDisconnectionNeedsKindEight", 3, 5, 2, 5, 7, 2, false},
                      ProbeFindCase{"BankChannelDisconnection", 3, 5, 2, 5, 8, 2, true},
                      ProbeFindCase{"BankOtherNeedsKindEight", 3, 2, 2, 2, 3, 2, false},
                      ProbeFindCase{"HostDisconnectionChannelZero", 2, 5, 0, 5, 6, 9, true},
                      ProbeFindCase{"HostDisconnectionNeedsKindSix", 2, 5, 0, 5, 5, 0, false},
                      ProbeFindCase{"HostZone", 2, 4, 4, 4, 5, 4, true},
                      ProbeFindCase{"HostZoneNotWholeHost", 2, 4, 4, 4, 6, 4, false},
                      ProbeFindCase{"DeviceDisconnectionChannelZero", 1, 5, 0, 5, 1, 7, true},
                      ProbeFindCase{"DeviceDisconnectionNotHost", 1, 5, 0, 5, 6, 0, false},
                      ProbeFindCase{"DeviceOtherNotZone", 1, 4, 4, 4, 5, 4, false},
                      ProbeFindCase{"DeviceOtherChannelDiffers", 1, 3, 4, 3, 3, 5, false}),
    [](const ::testing::TestParamInfo<ProbeFindCase>& info) { return std::string(info.param.name); });

TEST_F(ProbeAlarmIntake, NullDeviceIdMatchesNoRule)
{
    // Class 1, kind 5 and channel 0 fit this rule just as in the table's device disconnection row,
    // so it is the null id that prevents the match.
    Give({ProbeRule("", 0, 1, 5, 0, {})}, {});
    tagAlarmRelate found;
    EXPECT_EQ(m_engine->FindRelation(nullptr, 0, 5, 1, found), -1);
}

TEST_F(ProbeAlarmIntake, EndEventWithValidZeroEndsNothing)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1, {})}, {ProbeGlobal(3, 0x1)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{1});
    tagAlarmCommand end = ProbeEvent("D1", 1, 3, 1, 2);
    // The end event matches the running alarm in device, channel and type. Only valid being 0
    // keeps the engine from ending the sound linkage.
    end.valid = 0;
    Raise(end);
    EXPECT_EQ(Linkages(), std::vector<int>{1});
}

TEST_F(ProbeAlarmIntake, NewAlarmRecordsAgainForARunningRecordingLinkageAndForItsOwn)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, "", 0x8)}),
          ProbeRule("D1", 2, 3, 3, 0, {ProbeLinked(12, "D3", 4, "", 0x8)})},
         {ProbeGlobal(3, 0x40)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    ASSERT_EQ(RequestsOf(212).size(), 1u);
    Raise(ProbeEvent("D1", 2, 3, 1));
    const std::vector<tagLogicMsg> starts = RequestsOf(212);
    // One start comes from the first event and two from the second, and both of those go to D3.
    // The recording that was already running thus causes a start for the new alarm's channel, not
    // another one for D2.
    ASSERT_EQ(starts.size(), 3u) << "step 5 for the running recording, then step 11c for the new alarm";
    EXPECT_EQ(TextAt(starts[1], 48), "D3");
    EXPECT_EQ(TextAt(starts[2], 48), "D3");
    EXPECT_EQ(Linkages(), (std::vector<int>{7, 7}));
}

}  // namespace
