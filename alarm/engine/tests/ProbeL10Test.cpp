/*
 * Checks the alarm engine from outside, together with its XML and relation files and the page of
 * global settings. An alarm test stores relation rules and global settings first, then raises an
 * event and lets the engine run, and reads the result from the active linkages, the requests and
 * calls recorded by m_module, or the reports. Many tests loop over a table of cases on one engine,
 * so a case has to end the alarms and clear the records of the one before it, or old entries would
 * be counted again. The dialog tests at the end go the same way through window messages.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmIntakeRules.h"
#include "alarm/engine/AlarmRelateFileInOut.h"
#include "alarm/engine/AlarmXmlFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Makes a channel that a rule acts on. The bits land in nparam2 and choose what may be done with
// it, such as kLinkLight for switching its output or kLinkRecordBit for recording; the preset
// stays a text, so bad numbers can be passed too.
tagRelateChannel ProbeLinked(const char* device, int channel, const char* preset, int bits)
{
    tagRelateChannel linked;
    linked.id = 1;
    SetText(linked.devid, device);
    linked.chlindex = channel;
    SetText(linked.point, preset);
    linked.devtype = 3;
    linked.nparam2 = bits;
    return linked;
}

// The source of the alarm is given by device, channel, devtype and kind, and an event has to fit
// these for the rule to apply. The channels come by value and are moved in, so callers can pass a
// braced list.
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

// The key is the alarm type under which the engine looks the setting up, and the action bits
// switch linkages on. Outputs and video get options 0x1 with duration 1, which lasts until the
// device's end, so they do not run out while a test advances the clock. Tests that need other
// durations overwrite the fields afterwards.
tagAlarmGlobal ProbeGlobal(int key, int actions)
{
    tagAlarmGlobal global;
    global.alarmtype = key;
    global.actions = actions;
    // 0x10000 says that a sound file is set and 0x1 that the duration is a mode rather than
    // seconds.
    global.soundOptions = 0x10001;
    global.soundDuration = 1;
    SetText(global.soundFile, "/snd/alarm.wav");
    global.videoOptions = 0x1;
    global.videoDuration = 1;
    global.assistOptions = 0x1;
    global.assistDuration = 1;
    global.recordOptions = 0x2;
    global.recordMinutes = 3;
    return global;
}

// Event kind 1 starts an alarm, 2 is the device's end and 3 the end of the occurrence. The braces
// zero the whole command first, so fields not set here are 0 and not left over from the stack.
tagAlarmCommand ProbeEvent(const char* device, int channel, int type, int deviceClass, int eventKind = 1)
{
    tagAlarmCommand event{};
    event.type = kCmdAlarmEvent;
    event.param1 = type;
    event.param2 = eventKind;
    SetAnsiField(event.deviceId, sizeof(event.deviceId), device);
    SetAnsiField(event.timeText, sizeof(event.timeText), "2026-06-10 12:00:00");
    event.channel = channel;
    // Marks a normal event; the clean-up test sets this to 0 to get an entry that is only shown.
    event.valid = 1;
    event.deviceClass = deviceClass;
    return event;
}

class ProbeL10Engine : public AlarmEngineHarness
{
public:
    void SetUp() override
    {
        AlarmEngineHarness::SetUp();
        tagAlarmEngineLinks links;
        links.module = [this] { return &m_module; };
        links.startRecord = [this](const char* id, int channel, int kind, tagRecordStatus* status) {
            return m_module.StartRecord(id, channel, kind, status);
        };
        // The link takes the channel before the device id, while the module takes the id first, so
        // the arguments change places here. A negative channel is answered with -1 and does not
        // reach the module.
        links.alarmLinkageCall = [this](int channel, const char* id, int value, int64_t time) {
            return channel < 0 ? -1 : m_module.AlarmLinkageCall(id, channel, value, time);
        };
        // Writes a query down as id, kind and channel, for example "D1/2/1" for video loss on
        // channel 1 of D1, and then answers with the flag of the fixture.
        links.isInAlarmRecordPlan = [this](const char* id, int kind, int channel) {
            m_planQueries.push_back(Join({id, std::to_string(kind), std::to_string(channel)}));
            return m_inRecordPlan;
        };
        // std::exchange stores the new state and returns the former one, so the engine learns
        // whether recording was already on.
        links.setEngineRecording = [this](bool on) { return std::exchange(m_engineRecording, on); };
        // A null path is the request to stop and is logged as "stop"; otherwise path and flags are
        // joined with a bar, so one string comparison checks both.
        links.playSound = [this](LPCWSTR path, DWORD flags) {
            m_sounds.push_back(path ? std::wstring(path) + L"|" + std::to_wstring(flags) : L"stop");
            return TRUE;
        };
        m_engine->SetLinks(std::move(links));
    }

    // Pushing alone is not enough: RunAll lets the engine work the event off, so a test can look
    // at linkages, requests and reports as soon as this returns.
    void Raise(const tagAlarmCommand& event)
    {
        m_engine->PushAlarmEvent(event);
        RunAll();
    }

    // Looks through the active entries of every device, not just the one last raised. A linkage
    // left over from an earlier case would therefore count, which is why the tables end the alarms
    // first.
    bool HasLinkage(int linkage)
    {
        for (const tagActiveAlarm& entry : m_engine->ActiveAlarms())
            if (entry.linkage == linkage)
                return true;
        return false;
    }

    // Filled by the isInAlarmRecordPlan link and not emptied by itself; a test that compares it
    // clears it before its event.
    std::vector<std::string> m_planQueries;
};

// The recording plan is asked with the recording kind of the alarm's kind
// (2 loss, 3 cover, 1 motion, 4 input, else 0) and the source's channel.
TEST_F(ProbeL10Engine, RecordPlanQueryCarriesTheRecordingKindOfEachAlarmKindAndTheSourceChannel)
{
    struct Case
    {
        int code;
        int kind;
        int devtype;
        int ruleChannel;
        const char* query;
    };
    // The last part of the query comes from the event and not from the rule. The disconnection
    // shows it: its rule stands on channel 0, the event comes from channel 1, and "D1/0/1" is
    // expected.
    const Case cases[] = {
        {kAlarmVideoLoss, kKindVideoLoss, 3, 1, "D1/2/1"}, {kAlarmCover, kKindCover, 3, 1, "D1/3/1"},
        {kAlarmMotion, kKindMotion, 3, 1, "D1/1/1"},       {kAlarmInput, kKindInput, 4, 1, "D1/4/1"},
        {kAlarmDisconnect, kKindDisconnect, 2, 0, "D1/0/1"},
    };
    for (const Case& c : cases) {
        // Ends the alarms of the previous case. The queries are cleared after this has run, so
        // whatever the ending may have asked is dropped too.
        m_engine->PostCommand(kCmdEndAlarms, 0, 0);
        RunAll();
        m_planQueries.clear();
        m_engine->SetRelationList(
            {ProbeRule("D1", c.ruleChannel, c.devtype, c.kind, 0, {ProbeLinked("D2", 3, "", kLinkRecordBit)})});
        // Action 0x40 turns on the recording linkage, and the linked channel carries
        // kLinkRecordBit to go with it; both are set so that the plan is asked.
        m_engine->SetGlobalAlarmList({ProbeGlobal(c.kind, 0x40)});
        Raise(ProbeEvent("D1", 1, c.code, kClassEncoder));
        // Comparing the whole list also fails when the plan is asked twice for one alarm.
        EXPECT_EQ(m_planQueries, std::vector<std::string>{c.query}) << "alarm code " << c.code;
    }
}

// Key of the global setting: class 2 turns only key 4 into 6, class 3 turns
// every key but 5 into 7; the rule's own key holds otherwise.
TEST_F(ProbeL10Engine, GlobalKeyOfHostAndBankTerminalDisconnectionsStaysFive)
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
        int soundKey;
        bool sound;
    };
    // Most of the cases come in pairs: the same event is raised once with the global setting under
    // the right key and once under the key it could be mistaken for. A host's disconnection must
    // start the sound with a setting under 5 and stay silent with one under 6; an encoder's input
    // must use 4, as the change to 6 belongs to class 2.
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
        m_engine->PostCommand(kCmdEndAlarms, 0, 0);
        RunAll();
        // The rule has the sound bit 0x1 and so has the global setting below. That leaves the key
        // as the one thing that can keep the sound from starting.
        m_engine->SetRelationList({ProbeRule("X1", c.ruleChannel, c.ruleDevtype, c.ruleKind, 0x1, {})});
        m_engine->SetGlobalAlarmList({ProbeGlobal(c.soundKey, 0x1)});
        Raise(ProbeEvent("X1", c.alarmChannel, c.code, c.deviceClass));
        EXPECT_EQ(HasLinkage(kLinkSound), c.sound) << c.name;
    }
}

// A preset text is a decimal number 1 to 128 to go to, else none.
TEST_F(ProbeL10Engine, PresetBoundsOfALinkedChannel)
{
    struct Case
    {
        const char* point;
        int preset;  // 0: no 603
    };
    // 1 and 128 are the two ends that still count. 129 is one above, 0 and "-3" lie below, and the
    // empty text is no number, so these four must lead to no preset request.
    const Case cases[] = {{"1", 1}, {"128", 128}, {"129", 0}, {"0", 0}, {"-3", 0}, {"", 0}};
    for (const Case& c : cases) {
        m_engine->PostCommand(kCmdEndAlarms, 0, 0);
        RunAll();
        m_module.ClearRequests();
        // The linked channel has no option bits, so the preset text alone decides here.
        m_engine->SetRelationList({ProbeRule("D1", 1, 3, kKindMotion, 0, {ProbeLinked("D2", 3, c.point, 0)})});
        m_engine->SetGlobalAlarmList({ProbeGlobal(kKindMotion, 0x2)});
        Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder));
        std::vector<int64_t> presets;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == DORVAN_PTZ_PRESET)
                presets.push_back(request.GetInt64(32));
        // The zero in the table means an empty list and not a preset 0, so a request sent with
        // preset 0 would fail the case.
        EXPECT_EQ(presets, c.preset ? std::vector<int64_t>{c.preset} : std::vector<int64_t>{}) << c.point;
    }
}

// How long an output or alarm-video linkage lasts follows its options and
// duration: 0x1 with 2 is 10 s, 0x1 with 1 the device's end, 0x1 with 3 the
// occurrence's end, 0x2 the seconds, neither only the ends by command.
TEST_F(ProbeL10Engine, OutputAndVideoLinkagesLastAsTheirOptionsSay)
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
        int linkage;
        int options;
        int duration;
        Act act;
        ULONGLONG ms;
        bool stays;
    };
    // Limits are tested from both sides: 9999 ms keeps a ten-second linkage and 10000 ms ends it,
    // so the end is reached at the limit itself and not after it. For 0x2 the duration counts in
    // seconds, 20 giving 20000 ms. The waits of 600000 ms stand for linkages that time alone does
    // not end.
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
        m_engine->PostCommand(kCmdEndAlarms, 0, 0);
        RunAll();
        // Action 0x4 starts the outputs and 0x2 the alarm video. Only the tested linkage is
        // switched on, and its options are replaced below while the other's keep their defaults.
        tagAlarmGlobal global = ProbeGlobal(kKindMotion, c.linkage == kLinkOutputs ? 0x4 : 0x2);
        if (c.linkage == kLinkOutputs) {
            global.assistOptions = c.options;
            global.assistDuration = c.duration;
        } else {
            global.videoOptions = c.options;
            global.videoDuration = c.duration;
        }
        // kLinkLight gives the output linkage a channel to switch. The video cases use the same
        // rule.
        m_engine->SetRelationList({ProbeRule("D1", 1, 3, kKindMotion, 0, {ProbeLinked("D2", 3, "", kLinkLight)})});
        m_engine->SetGlobalAlarmList({global});
        Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder));
        // Checked before anything is done to it; otherwise a linkage that never started would pass
        // as one that had ended.
        ASSERT_TRUE(HasLinkage(c.linkage)) << c.name;
        // Drops the requests and reports of the start. The check on Requests()[0] below relies on
        // this, since the switching on would otherwise come first.
        m_module.ClearRequests();
        TakeReports();
        if (c.act == kDeviceEnd)
            Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder, 2));
        else if (c.act == kOccurrenceEnd)
            Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder, 3));
        else {
            // The first step moves the clock, and the two steps of zero give the engine further
            // turns without adding time, so that a case one millisecond short of its limit stays
            // short.
            Advance(c.ms);
            Advance(0);
            Advance(0);
        }
        EXPECT_EQ(HasLinkage(c.linkage), c.stays) << c.name;
        const std::vector<std::string> codes = Codes(TakeReports());
        // A report is compared as its code and the linkage it concerns, so every linkage has its
        // own text and the end of another one cannot be taken for it.
        const std::string end = "1551/" + std::to_string(c.linkage);
        // Outputs that run out by time are switched off without a report; the
        // end actions of a device or occurrence end report every linkage.
        const bool reported = !c.stays && (c.linkage == kLinkVideo || c.act != kWait);
        // In "OutputsTwentySeconds" the linkage ends while the test only waits, so no report is
        // expected; "VideoTwentySeconds" ends the same way and must be reported. A linkage that
        // stays must not be reported at all.
        EXPECT_EQ(std::find(codes.begin(), codes.end(), end) != codes.end(), reported) << c.name;
        if (c.linkage == kLinkOutputs && !c.stays) {
            ASSERT_FALSE(m_module.Requests().empty()) << c.name;
            EXPECT_EQ(m_module.Requests()[0].code, DORVAN_SWITCH_OUTPUT) << c.name;
            // The value 0 at this place asks for the output to be off; the later tests count their
            // switch-offs by the same test.
            EXPECT_EQ(m_module.Requests()[0].GetInt(8), 0) << c.name << ": switched off";
        }
    }
}

// A second talk begin keeps the flag at 1: one end lets the sound loop again.
TEST_F(ProbeL10Engine, ASecondTalkBeginKeepsOneSoOneEndResumesTheSound)
{
    m_engine->SetRelationList({ProbeRule("D1", 1, 3, kKindMotion, 0x1, {})});
    m_engine->SetGlobalAlarmList({ProbeGlobal(kKindMotion, 0x1)});
    Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder));
    ASSERT_EQ(m_engine->SoundCount(), 1);
    // Two begins stand against the single end below. If begins were counted, one end would leave
    // the talk open and the sound would stay stopped.
    m_engine->BeginTalk();
    m_engine->BeginTalk();
    // Beginning or ending a talk is followed by a short step of the clock, in which the engine
    // stops the sound or plays it again.
    Advance(5);
    EXPECT_EQ(m_sounds.back(), L"stop");
    m_engine->EndTalk();
    Advance(5);
    // 131081 is 0x20009, the PlaySound flags SND_FILENAME, SND_LOOP and SND_ASYNC together: the
    // file is played in a loop without blocking the caller.
    EXPECT_EQ(m_sounds.back(), L"/snd/alarm.wav|131081");
    // The talk silences the sound but does not end its linkage, so the count is still 1.
    EXPECT_EQ(m_engine->SoundCount(), 1);
}

// Every "Autio", "Video", "Assistant", "Record" and "AlarmTv" child is read
// whatever the kind; the last of a repeated element wins, each "AlarmTv" adds
// a screen; "start" and "end" are unsigned.
TEST(ProbeL10Xml, ChildrenAreReadWhateverTheKindAndTimesAreUnsigned)
{
    CAlarmTestFolder folder;
    const std::string path = (folder.Path() / "p.kalarm").string();
    // In the children nparam1 is the duration and nparam2 the option bits. The two "Video"
    // elements differ in all three values, so a mixture of both would show. The second "Global"
    // has the type -1 and yet carries "Autio" and "Record", which must be read as for other kinds.
    WriteBytes(path,
               "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Alarm>"
               "<Task id=\"4\" name=\"T\" change=\"1\" used=\"0\" show=\"0\" start=\"3000000000\" end=\"4294967295\" />"
               "<Global alarmtype=\"3\" switch=\"1\" nparam1=\"2\" nparam2=\"0\">"
               "<Video nparam1=\"1\" nparam2=\"1\" nparam10=\"0\" />"
               "<Video nparam1=\"30\" nparam2=\"2\" nparam10=\"7\" />"
               "<AlarmTv devid=\"12\" chlindex=\"1\" wndnum=\"4\" />"
               "<AlarmTv devid=\"13\" chlindex=\"0\" wndnum=\"9\" />"
               "</Global>"
               "<Global alarmtype=\"-1\" switch=\"0\" nparam1=\"0\" nparam2=\"0\">"
               "<Autio nparam1=\"3\" nparam2=\"1\" szParam10=\"/s.wav\" />"
               "<Record nparam1=\"4\" nparam2=\"2\" nparam10=\"0\" />"
               "</Global></Alarm>");
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(path.c_str()), kAlarmXmlOk) << reader.m_szError;
    ASSERT_EQ(reader.m_mapTask.count(4), 1u);
    // 3000000000 is above 2147483647, the highest signed 32-bit value, and would come out negative
    // if read as one; 4294967295 is the highest unsigned value and would become -1.
    EXPECT_EQ(reader.m_mapTask.at(4).start, 3000000000LL);
    EXPECT_EQ(reader.m_mapTask.at(4).end, 4294967295LL);
    ASSERT_EQ(reader.m_vecGlobal.size(), 2u);
    // The settings keep the order of the file, so entry 0 is type 3 and entry 1 is type -1.
    const tagAlarmGlobal& motion = reader.m_vecGlobal[0];
    EXPECT_EQ(motion.videoOptions, 2);
    EXPECT_EQ(motion.videoDuration, 30);
    EXPECT_EQ(motion.videoExtra, 7);
    ASSERT_EQ(motion.screens.size(), 2u);
    // The second screen stands behind the first, so repeated "AlarmTv" elements are appended in
    // file order while a repeated "Video" replaces.
    EXPECT_EQ(motion.screens[1].devid, 13);
    EXPECT_EQ(motion.screens[1].wndnum, 9);
    const tagAlarmGlobal& tv = reader.m_vecGlobal[1];
    EXPECT_EQ(tv.soundDuration, 3);
    EXPECT_EQ(tv.soundOptions, 1);
    EXPECT_STREQ(tv.soundFile, "/s.wav");
    EXPECT_EQ(tv.recordMinutes, 4);
    EXPECT_EQ(tv.recordOptions, 2);
}

// The tree arming record: class 2 for an alarm host, 3 for a bank-terminal
// unit, 1 otherwise; the channel as given; on only when on is 1.
TEST_F(ProbeL10Engine, TreeArmingRecordTakesClassFromTheSourceKindAndOnOnlyFromOne)
{
    struct Case
    {
        const char* device;
        int channel;
        int devtype;
        int code;
        int on;
        const char* arming;
    };
    // The expected text is device, channel, alarm code, class and state. "H1/4/2/2/on" therefore
    // holds code 2 and then class 2, and "U2/3/401/3/on" shows an iDms code passed through
    // unchanged. An on value of 2 gives "off", so it is compared with 1 and not merely with zero.
    const Case cases[] = {
        {"H1", 4, kSourceAlarmHost, kAlarmInput, 1, "H1/4/2/2/on"},
        {"U2", 3, kSourceIdms, 401, 1, "U2/3/401/3/on"},
        {"D7", -1, kSourceDevice, kAlarmMotion, 1, "D7/-1/3/1/on"},
        {"D7", 2, kSourceInput, kAlarmInput, 1, "D7/2/2/1/on"},
        {"D7", 1, kSourceChannel, kAlarmCover, 2, "D7/1/4/1/off"},
        {"D7", 1, kSourceChannel, kAlarmCover, 0, "D7/1/4/1/off"},
    };
    for (const Case& c : cases) {
        m_module.armings.clear();
        // The last argument is false, so the arming is sent but not kept; the next test passes
        // true to have it come back on a re-arm.
        EXPECT_EQ(m_engine->SetTreeArm(c.device, c.channel, c.devtype, c.code, c.on, false), 0);
        EXPECT_EQ(m_module.armings, std::vector<std::string>{c.arming}) << c.arming;
    }
}

// A kept arming of a bank-terminal unit sets its 0x10000 flag to on whatever
// the code, and only an iDms code touches a sub-alarm byte.
TEST_F(ProbeL10Engine, KeptBankTerminalArmingSetsTheInputFlagForEveryCode)
{
    struct Step
    {
        int code;
        int on;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> rearmed;
    };
    // The flag decides whether the unit is re-armed at all and follows the last on value. In the
    // second case turning 105 off clears it, so nothing comes back, although the byte of 401 is
    // still set. The third case shows that byte again: motion on sets the flag, and 401 returns
    // without 105. The unit's own line with code 2 comes before those of its sub-alarms.
    const std::vector<Case> cases = {
        {"TwoSubAlarms", {{105, 1}, {401, 1}}, {"reset", "U2/3/2/3/on", "U2/3/105/3/on", "U2/3/401/3/on"}},
        {"OneSubAlarmOffClearsTheFlag", {{105, 1}, {401, 1}, {105, 0}}, {"reset"}},
        {"APlainCodeSetsTheFlagAgain", {{105, 1}, {401, 1}, {105, 0}, {kAlarmMotion, 1}},
         {"reset", "U2/3/2/3/on", "U2/3/401/3/on"}},
        {"APlainCodeOffClearsItAndKeepsTheBytes", {{401, 1}, {kAlarmMotion, 0}}, {"reset"}},
    };
    for (const Case& c : cases) {
        // Task 1000 outlives SetTaskList: each case arms a unit of its own.
        const std::string unit = std::string("U") + std::to_string(&c - cases.data() + 2);
        // The steps run in order on one unit, and the outcome depends on that order, because a
        // later step overwrites the flag of an earlier one.
        for (const Step& step : c.steps)
            m_engine->SetTreeArm(unit.c_str(), 3, kSourceIdms, step.code, step.on, true);
        // Only what the re-arm sends is to be compared, so the armings made by the steps
        // themselves are thrown away.
        m_module.armings.clear();
        Run(kCmdRearmAll);
        std::vector<std::string> expected;
        for (std::string line : c.rearmed) {
            // The table is written for U2, and only the unit is exchanged: in the third case,
            // which uses U4, "U2/3/401/3/on" becomes "U4/3/401/3/on". The line "reset" names no
            // unit and stays as it is.
            if (line.rfind("U2/", 0) == 0)
                line = unit + line.substr(2);
            expected.push_back(line);
        }
        std::vector<std::string> mine;
        // Units kept by earlier cases can be re-armed here too, so their lines are left out;
        // otherwise a case would depend on the ones before it.
        for (const std::string& line : m_module.armings)
            if (line == "reset" || line.rfind(unit + "/", 0) == 0)
                mine.push_back(line);
        EXPECT_EQ(mine, expected) << c.name;
    }
}

// Re-arming arms an alarm host of a running task as the whole host
// (channel -1, class 2) and logs every running plan and task.
TEST_F(ProbeL10Engine, RearmingArmsAnAlarmHostAsTheWholeHostAndLogsRunningPlans)
{
    tagAlarmTask task;
    task.id = 5;
    task.used = 1;
    tagAlarmParam host;
    host.id = 1;
    SetText(host.devid, "H1");
    // Channel 4 must not appear in the arming below, which has -1 in its place.
    host.chlindex = 4;
    host.devtype = kSourceAlarmHost;
    host.alarmtype = kArmInput;
    task.channels.push_back(host);
    m_engine->SetTaskList({{5, task}});
    tagAlarmPlan plan;
    plan.id = 8;
    plan.used = 1;
    m_engine->SetPlanList({{8, plan}});
    Run(kCmdRearmAll);
    EXPECT_EQ(m_module.armings, (std::vector<std::string>{"reset", "H1/-1/2/2/on"}));
    // The order counts as well: the plan is logged before the task.
    EXPECT_EQ(RequestCodes(), (std::vector<int>{kLogPlanStarted, kLogTaskStarted}));
}

// Loading the task file re-arms only when the file was read.
TEST_F(ProbeL10Engine, LoadingTasksRearmsOnlyWhenTheFileWasRead)
{
    CAlarmTestFolder folder;
    // The folder is handed over with its closing slash, and the files are then expected directly
    // inside it under the user name.
    m_engine->SetStorageFolder((folder.Path().wstring() + L"/").c_str());
    m_engine->SetUserName(L"10.0.0.5-admin");
    Run(kCmdLoadTasks);
    // A load without a file sends no arming, not even "reset", but it leaves a task file behind,
    // as the next check shows.
    EXPECT_EQ(m_module.armings, std::vector<std::string>{}) << "no task file: no command 3";
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "10.0.0.5-admin.kavoa"));
    AlarmTaskMap tasks;
    tasks[3] = MakeTask(3, L"T", 1);
    m_engine->SetTaskList(tasks);
    // Saving first gives the next load a file with a real task in it, so the two loads differ in
    // what they find on disk.
    Run(kCmdSaveTasks);
    m_module.armings.clear();
    Run(kCmdLoadTasks);
    ASSERT_FALSE(m_module.armings.empty()) << "the read file re-arms (command 3)";
    // A re-arm begins with "reset", so its place at the front shows that the whole re-arm was run.
    EXPECT_EQ(m_module.armings.front(), "reset");
}

// Copies the four bytes out instead of casting the pointer, so the offset need not be aligned.
// Nothing checks the range: the offset plus 4 must lie within the string, which the size assertion
// in the test takes care of.
int32_t ProbeInt32At(const std::string& bytes, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Relations outside 1..1999 get no slot (the header still counts every staged
// one), channels outside 1..9999 are neither written nor counted, and a read
// relation outside the range is dropped while reading goes on.
TEST(ProbeL10Files, RelationAndChannelIdsOutsideTheirRangesAreLeftOut)
{
    CAlarmTestFolder folder;
    const std::filesystem::path path = folder.Path() / "u-Relation.kavoa";
    // Ids 0 and 2000 lie just outside the range on either side and 5 inside it, so one relation is
    // written. Its channels repeat the pattern with 0, 3 and 10000, of which only 3 is kept.
    AlarmRelateList relations(3);
    relations[0].id = 0;
    relations[1].id = 5;
    relations[2].id = 2000;
    for (int id : {0, 3, 10000}) {
        tagRelateChannel channel;
        channel.id = id;
        relations[1].channels.push_back(channel);
    }
    {
        CAlarmRelateFileInOut file;
        // The mode is set before the file is opened, and the relations are staged before Save
        // writes them.
        file.m_nMode = kFileModeWrite;
        ASSERT_TRUE(file.Open(path.wstring().c_str(), L"wb+"));
        file.StageFrom(relations);
        EXPECT_TRUE(file.Save());
        file.Close();
    }
    std::string bytes = ReadBytes(path);
    // 2084 bytes come before the first relation, then one relation of 124 and one channel of 148
    // bytes follow. Another relation or channel written by mistake would already show in the size.
    ASSERT_EQ(bytes.size(), 2084u + 124 + 148);
    // Relation 5 takes slot 0 although it is second in the list: slots are filled by the relations
    // that are kept, not by position or id.
    EXPECT_EQ(ProbeInt32At(bytes, 32), 5) << "slot 0";
    EXPECT_EQ(ProbeInt32At(bytes, 36), 0) << "slot 1 empty";
    EXPECT_EQ(ProbeInt32At(bytes, 1060), 0);
    EXPECT_EQ(ProbeInt32At(bytes, 2080), 3) << "the count of staged relations";
    // The relation starts at 2084 and has its channel count in the last four of its 124 bytes.
    // Unlike the count in the header, this one leaves out what was not written.
    EXPECT_EQ(ProbeInt32At(bytes, 2084 + 120), 1) << "one channel counted";

    // Overwrites the id at the start of the relation and leaves the slot table alone, which still
    // says 5. Dropping the relation therefore has to rest on the id in the record itself.
    const int32_t outside = 2500;
    std::memcpy(bytes.data() + 2084, &outside, sizeof outside);
    WriteBytes(path, bytes);
    CAlarmRelateFileInOut reader;
    reader.m_nMode = kFileModeRead;
    ASSERT_TRUE(reader.Open(path.wstring().c_str(), L"rb+"));
    EXPECT_TRUE(reader.Load()) << "a slot was read";
    // Starts with three relations, so the empty list at the end proves that CommitTo replaces what
    // was there instead of adding to it.
    AlarmRelateList read = relations;
    reader.CommitTo(read);
    reader.Close();
    EXPECT_TRUE(read.empty());
    // These id sets are global and outlive the test; clearing them keeps ids used here from
    // reaching a later test.
    g_relationIds.Clear();
    g_relateChannelIds.Clear();
}

// Command 101 ends output and recording linkages alike: each switches its
// channels' light off and stops their alarm recording. The device's end runs
// the end actions of the linkage's own kind only.
TEST_F(ProbeL10Engine, StopAllHandlesEveryLinkedChannelOfOutputAndRecordingLinkages)
{
    struct Case
    {
        const char* name;
        int actions;
        bool stopAll;
        int switchedOff;
        std::vector<std::string> recordingStops;
    };
    // The linked channel may be both switched and recorded, while the action starts just one
    // linkage. By the stop-all, outputs alone still give one switch-off and one stop "D2/3/1"; by
    // the device's end the outputs give only the switch-off and the recording only the stop.
    const Case cases[] = {
        {"OutputsByStopAll", 0x4, true, 1, {"D2/3/1"}},
        {"RecordingByStopAll", 0x40, true, 1, {"D2/3/1"}},
        {"OutputsByDeviceEnd", 0x4, false, 1, {}},
        {"RecordingByDeviceEnd", 0x40, false, 0, {"D2/3/1"}},
    };
    for (const Case& c : cases) {
        // Clears the status that the previous case left at recording, so that the alarm starts
        // under the same conditions each time.
        m_module.recordStatus = {};
        m_engine->SetRelationList(
            {ProbeRule("D1", 1, 3, kKindMotion, 0, {ProbeLinked("D2", 3, "", kLinkLight | kLinkRecordBit)})});
        m_engine->SetGlobalAlarmList({ProbeGlobal(kKindMotion, c.actions)});
        Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder));
        ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u) << c.name;
        // The module reports a running recording only from here on, after the alarm has started
        // and before it is ended, so that the ending finds something to stop.
        m_module.recordStatus.recording = 1;
        m_module.recordStatus.kind = 3;
        m_module.ClearRequests();
        m_module.linkageCalls.clear();
        if (c.stopAll)
            Run(kCmdEndAlarms, 0);
        else
            Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder, 2));
        int off = 0;
        // Counts only requests that turn an output off; one with another value would not add to
        // the number.
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == DORVAN_SWITCH_OUTPUT && request.GetInt(8) == 0)
                ++off;
        EXPECT_EQ(off, c.switchedOff) << c.name;
        EXPECT_EQ(m_module.linkageCalls, c.recordingStops) << c.name;
        EXPECT_TRUE(m_engine->ActiveAlarms().empty()) << c.name;
    }
}

// The clean-up of shown-only entries switches outputs off but leaves an alarm
// recording running.
TEST_F(ProbeL10Engine, CleanUpOfShownOnlyEntriesSwitchesOutputsOffAndLeavesRecordings)
{
    struct Case
    {
        const char* name;
        int actions;
        int switchedOff;
        const char* report;
    };
    // Both linkages must be reported as ended, 1551/6 for the outputs and 1551/7 for the
    // recording, but only the outputs lead to a request.
    const Case cases[] = {{"Outputs", 0x4, 1, "1551/6"}, {"Recording", 0x40, 0, "1551/7"}};
    for (const Case& c : cases) {
        // The rule for D1 makes the shown-only entry. The one for D9 has no channels and leaves no
        // entry of its own, so the list can be empty at the end.
        m_engine->SetRelationList(
            {ProbeRule("D1", 1, 3, kKindMotion, 0, {ProbeLinked("D2", 3, "", kLinkLight | kLinkRecordBit)}),
             ProbeRule("D9", 1, 3, kKindMotion, 0x4, {})});
        m_engine->SetGlobalAlarmList({ProbeGlobal(kKindMotion, c.actions)});
        tagAlarmCommand shown = ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder);
        shown.valid = 0;
        Raise(shown);
        ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u) << c.name;
        m_module.recordStatus.recording = 1;
        m_module.recordStatus.kind = 3;
        m_module.ClearRequests();
        m_module.linkageCalls.clear();
        TakeReports();
        // This valid event from another device is what sets the clean-up off; no end was sent for
        // D1.
        Raise(ProbeEvent("D9", 1, kAlarmMotion, kClassEncoder));
        int off = 0;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == DORVAN_SWITCH_OUTPUT && request.GetInt(8) == 0)
                ++off;
        EXPECT_EQ(off, c.switchedOff) << c.name;
        // The module says that a recording is running, so an empty list means that it was
        // deliberately not stopped, not that there was nothing to stop.
        EXPECT_TRUE(m_module.linkageCalls.empty()) << c.name;
        const std::vector<std::string> codes = Codes(TakeReports());
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.report), codes.end()) << c.name;
        EXPECT_TRUE(m_engine->ActiveAlarms().empty()) << c.name;
    }
}

// The document's path needs a user key: without one, commands 200 and 201 do
// nothing and report nothing.
TEST_F(ProbeL10Engine, TheDocumentCommandsNeedAUserKey)
{
    CAlarmTestFolder folder;
    m_engine->SetStorageFolder((folder.Path().wstring() + L"/").c_str());
    struct Case
    {
        const wchar_t* key;
        int command;
        int part;
        std::vector<std::string> reports;
    };
    // The order matters: the third case writes the document that the fourth one reads. Saving with
    // a key gives one report, loading gives three, and both are silent without a key.
    const Case cases[] = {
        {L"", kCmdSaveDocument, 1, {}},
        {L"", kCmdLoadDocument, 0, {}},
        {L"10.0.0.5-admin", kCmdSaveDocument, 1, {"1526"}},
        {L"10.0.0.5-admin", kCmdLoadDocument, 0, {"1525", "1527", "1538"}},
    };
    for (const Case& c : cases) {
        m_engine->SetUserName(c.key);
        // Removes reports still waiting from before, so the comparison sees those of this command
        // alone.
        TakeReports();
        Run(c.command, c.part);
        EXPECT_EQ(Codes(TakeReports()), c.reports) << c.command << (c.key[0] ? " with a key" : " without a key");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "10.0.0.5-admin.kalarm"));
    // ".kalarm" is the name that would result from joining an empty key with the extension.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / ".kalarm"));
}

// With action 0x20 and no video linkage, the alarm-video entry added carries
// the duration settings and channels of the last linkage entry added for the
// alarm, or zeros without one.
TEST_F(ProbeL10Engine, TheOutputFlagsVideoEntryCarriesTheLastLinkagesSettings)
{
    struct Case
    {
        const char* name;
        int ruleBits;
        int actions;
        bool channels;
        std::vector<int> linkages;
        int options;
        int duration;
        std::size_t linked;
    };
    // "AfterRecording" shows that the last entry counts: outputs with 45 come first, but the video
    // takes the 3 of the recording. "AfterSound" copies 0x10002 whole, including the file bit that
    // has no use for a video, and has no linked channels because the sound entry has none.
    const Case cases[] = {
        {"AfterSound", 0x1, 0x1 | 0x20, false, {kLinkSound, kLinkVideo}, 0x10002, 30, 0},
        {"AfterOutputs", 0, 0x4 | 0x20, true, {kLinkOutputs, kLinkVideo}, 0x2, 45, 1},
        {"AfterRecording", 0, 0x4 | 0x40 | 0x20, true, {kLinkOutputs, kLinkRecord, kLinkVideo}, 0x2, 3, 1},
        {"NoneBefore", 0, 0x20, false, {kLinkVideo}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_engine->PostCommand(kCmdEndAlarms, 0, 0);
        RunAll();
        std::vector<tagRelateChannel> linked;
        if (c.channels)
            linked.push_back(ProbeLinked("D2", 3, "", kLinkLight));
        m_engine->SetRelationList({ProbeRule("D1", 1, 3, kKindMotion, c.ruleBits, linked)});
        tagAlarmGlobal global = ProbeGlobal(kKindMotion, c.actions);
        // Sound, outputs and recording get the durations 30, 45 and 3, so the number found in the
        // video entry tells which of them it was copied from.
        global.soundOptions = 0x10002;
        global.soundDuration = 30;
        global.assistOptions = 0x2;
        global.assistDuration = 45;
        m_engine->SetGlobalAlarmList({global});
        Raise(ProbeEvent("D1", 1, kAlarmMotion, kClassEncoder));
        std::vector<int> linkages;
        // The order is compared too, since the checks below take the last entry to be the video.
        for (const tagActiveAlarm& entry : m_engine->ActiveAlarms())
            linkages.push_back(entry.linkage);
        EXPECT_EQ(linkages, c.linkages) << c.name;
        // back() on an empty list is undefined. A missing entry has then already been noted by the
        // comparison above.
        if (m_engine->ActiveAlarms().empty())
            continue;
        const tagActiveAlarm& video = m_engine->ActiveAlarms().back();
        EXPECT_EQ(video.options, c.options) << c.name;
        EXPECT_EQ(video.duration, c.duration) << c.name;
        EXPECT_EQ(video.channels.size(), c.linked) << c.name;
    }
}

} // namespace

#include "alarm/engine/GlobalAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "platform/win/ComboBox.h"
#include "res/resource.h"

namespace alarmeditortest {
namespace {

// Holds the settings page as a member and destroys its window before the base fixture is torn
// down, so the window is gone before the surroundings it was created in.
class ProbeL10GlobalDlg : public AlarmEditorsFixture
{
protected:
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }
    // Returns the data stored with the chosen item and not its position, so the tests do not
    // depend on the order of the list. -1 means that the control is no combo box or that nothing
    // is chosen.
    int ChosenData(int id)
    {
        CComboBox* combo = dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(id));
        const int chosen = combo ? combo->GetCurSel() : -1;
        return chosen < 0 ? -1 : static_cast<int>(combo->GetItemData(chosen));
    }
    std::wstring TextOf(int id)
    {
        CString text;
        m_dlg.GetDlgItemText(id, text);
        return std::wstring(static_cast<LPCWSTR>(text));
    }
    CGlobalAlarmDlg m_dlg;
};

// The page shows a stored setting by its option bits: 0x2 the seconds with
// "Fix Second", 0x1 the item of the duration, neither "Stop after
// AlarmConfirm"; the file only with 0x10000.
TEST_F(ProbeL10GlobalDlg, StoredOptionBitsChooseTheDurationItemsAndTheFile)
{
    tagAlarmGlobal motion;
    motion.alarmtype = 3;
    // Sound, video, outputs and recording are switched on together, each with another form of
    // duration, so one page shows the different cases side by side.
    motion.actions = 0x1 | 0x2 | 0x4 | 0x40;
    // The seconds bit stands without 0x10000. The path stored below is therefore kept in the
    // setting but must not appear on the page.
    motion.soundOptions = 0x2;
    motion.soundDuration = 20;
    SetText(motion.soundFile, "/snd/kept.wav");
    // Without either bit the duration of 1 must be ignored: the box shows item 3 and not item 1,
    // and the seconds stay empty.
    motion.videoOptions = 0;
    motion.videoDuration = 1;
    motion.assistOptions = 0x1;
    motion.assistDuration = 1;
    motion.recordOptions = 0x2;
    motion.recordMinutes = 4;
    motion.popupLimit = 6;
    m_engine->SetGlobalAlarmList({motion});
    ASSERT_TRUE(m_dlg.Create(CGlobalAlarmDlg::IDD, nullptr));
    m_dlg.PrepareToShow();
    m_dlg.ShowWindow(SW_SHOW);
    ASSERT_EQ(m_dlg.GetKind(), 3);
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND));
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"") << "no 0x10000: no file shown";
    EXPECT_EQ(ChosenData(IDC_GLOBAL_SOUND_TIME), 2);
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_SECONDS), L"20");
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND_FIX));
    EXPECT_EQ(ChosenData(IDC_GLOBAL_VIDEO_TIME), 3) << "neither bit reads as mode 3";
    EXPECT_EQ(TextOf(IDC_GLOBAL_VIDEO_SECONDS), L"");
    EXPECT_EQ(ChosenData(IDC_GLOBAL_ASSIST_TIME), 1);
    EXPECT_FALSE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_ASSIST_FIX));
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_RECORD));
    EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), L"4");
    EXPECT_EQ(TextOf(IDC_GLOBAL_POPUP_LIMIT), L"6");
}

// Saving gathers the page: "Fix Second" with 20000 seconds keeps 10000 with
// 0x2, with an empty edit the duration 2 with 0x2; "AlarmTime" 1 with 0x1; a
// ".wave" file is dropped with its 0x10000.
TEST_F(ProbeL10GlobalDlg, SavingGathersTheDurationChoicesAndTheFileOfThePage)
{
    m_engine->SetGlobalAlarmList({});
    ASSERT_TRUE(m_dlg.Create(CGlobalAlarmDlg::IDD, nullptr));
    m_dlg.PrepareToShow();
    m_dlg.ShowWindow(SW_SHOW);
    // CheckDlgButton changes the mark without notifying the dialog, so the click is sent by hand;
    // without it the page would not react to the tick.
    auto tick = [&](int id) {
        m_dlg.CheckDlgButton(id, BST_CHECKED);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dlg.GetDlgItem(id)->GetSafeHwnd()));
    };
    // SetCurSel sends no notification either, hence the CBN_SELCHANGE afterwards. The item is
    // found by its data, and if none fits the selection stays as it was. A failed assertion leaves
    // only this lambda, not the test.
    auto choose = [&](int id, int data) {
        CComboBox* combo = dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(id));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == data)
                combo->SetCurSel(i);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
    };
    tick(IDC_GLOBAL_SOUND);
    // The ending ".wave" begins like ".wav", so a check that merely looked for ".wav" in the name
    // would let it through.
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_FILE, L"/x/alarm.wave");
    choose(IDC_GLOBAL_SOUND_TIME, 2);
    // Twice the upper limit: 10000 is stored, and the edit on the page is changed to the same
    // number, as checked below.
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_SECONDS, L"20000");
    tick(IDC_GLOBAL_VIDEO);
    choose(IDC_GLOBAL_VIDEO_TIME, 2);
    // An empty edit still has to give a usable duration, and 2 seconds are expected for it.
    m_dlg.SetDlgItemText(IDC_GLOBAL_VIDEO_SECONDS, L"");
    tick(IDC_GLOBAL_ASSIST);
    choose(IDC_GLOBAL_ASSIST_TIME, 1);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SAVE, BN_CLICKED),
                      LPARAM(m_dlg.GetDlgItem(IDC_GLOBAL_SAVE)->GetSafeHwnd()));
    // The save button leaves work for the engine, so the engine has to run before the list is read
    // back.
    RunEngine();
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    ASSERT_EQ(stored.size(), 1u);
    const tagAlarmGlobal& g = stored[0];
    EXPECT_EQ(g.alarmtype, 3);
    // The mask looks only at the three actions ticked above and says nothing about further bits.
    EXPECT_EQ(g.actions & 0x7, 0x7);
    // Exactly 0x2: the seconds are kept, and 0x10000 has gone together with the rejected file.
    EXPECT_EQ(g.soundOptions, 0x2) << "no file kept, seconds";
    EXPECT_EQ(g.soundDuration, 10000);
    EXPECT_STREQ(g.soundFile, "");
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_SECONDS), L"10000");
    EXPECT_EQ(g.videoOptions, 0x2);
    EXPECT_EQ(g.videoDuration, 2);
    EXPECT_EQ(g.assistOptions, 0x1);
    EXPECT_EQ(g.assistDuration, 1);
}

} // namespace
} // namespace alarmeditortest
