/*
 * Drives the alarm engine through the harness and checks how long the linkages of an alarm (sound,
 * video, assist outputs, recording) stay active and what ends them. A test gives the engine rules
 * and global settings, raises an event, moves the clock or sends a command, and then reads the
 * active entries, the recorded sound calls, the reports and the module requests. Those records
 * pile up during a test, so many tests drain or clear them just before the step they examine.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include "platform/dorvan/MemoryBlock.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sound calls are compared as whole text, here "/snd/alarm.wav|131081". The path must stay equal
// to the soundFile set in ProbeGlobal, or no count of this call can match.
const std::wstring kPlay = L"/snd/alarm.wav|" + std::to_wstring(0x20009);

tagRelateChannel ProbeLinked(int id, const char* device, int channel, int bits)
{
    tagRelateChannel linked;
    linked.id = id;
    SetText(linked.devid, device);
    linked.chlindex = channel;
    linked.devtype = 3;
    linked.nparam2 = bits;
    return linked;
}

// The rule's own bits switch on its sound (0x1 in these tests), while video, assist and recording
// act on the linked channels. Rules for those therefore pass 0 bits and at least one channel.
tagAlarmRelate ProbeRule(const char* device, int channel, int devtype, int kind, int bits,
                         std::vector<tagRelateChannel> channels = {})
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

// One global setting whose every linkage lasts by options and duration.
tagAlarmGlobal ProbeGlobal(int key, int actions, int options, int duration)
{
    // Options 0x1 make the duration a mode: 1 ends a linkage with the device's end, 3 holds it
    // until the occurrence is confirmed. Options 0x2 make it a number of seconds, such as 30.
    tagAlarmGlobal global;
    global.alarmtype = key;
    // Each action bit leads to its own linkage number in the active entries: 0x1 gives 1, 0x2
    // gives 2, 0x4 gives 6 and 0x40 gives 7.
    global.actions = actions;
    global.soundOptions = 0x10000 | options;
    global.soundDuration = duration;
    SetText(global.soundFile, "/snd/alarm.wav");
    global.videoOptions = options;
    global.videoDuration = duration;
    global.assistOptions = options;
    global.assistDuration = duration;
    global.recordOptions = options;
    global.recordMinutes = 5;
    return global;
}

// The event kind is 1 for a raise, 2 for the device's end and 3 for a confirmation. The time text
// is part of the occurrence's identity, so a confirmation must repeat the text of the raise. The
// type is the device's number and may differ from the rule's kind: type 4 is matched by a rule of
// kind 2.
tagAlarmCommand ProbeEvent(const char* device, int channel, int type, int deviceClass, int eventKind = 1,
                           const char* time = "2026-06-10 12:00:00")
{
    tagAlarmCommand event{};
    event.type = 100;
    event.param1 = type;
    event.param2 = eventKind;
    SetText(event.deviceId, device);
    SetText(event.timeText, time);
    event.channel = channel;
    event.valid = 1;
    event.deviceClass = deviceClass;
    return event;
}

class ProbeActiveAlarms : public AlarmEngineHarness
{
public:
    void Give(AlarmRelateList rules, AlarmGlobalList globals)
    {
        m_engine->SetRelationList(rules);
        m_engine->SetGlobalAlarmList(globals);
    }

    // Pushing alone is not enough for a check to follow: RunAll lets the engine work through what
    // was pushed, so the entries, sounds and reports can be examined on return.
    void Raise(const tagAlarmCommand& event)
    {
        m_engine->PushAlarmEvent(event);
        RunAll();
    }

    std::vector<int> Linkages()
    {
        std::vector<int> linkages;
        for (const tagActiveAlarm& entry : m_engine->ActiveAlarms())
            linkages.push_back(entry.linkage);
        return linkages;
    }

    // Counts the calls made since the test began, so a loop that starts again after a pause raises
    // the number from 1 to 2.
    int Count(const std::wstring& call) { return static_cast<int>(std::count(m_sounds.begin(), m_sounds.end(), call)); }

    std::vector<tagLogicMsg> RequestsOf(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // With the default step of 0 the cycles run at an unchanged time, which separates what a
    // further pass does from what elapsed time does.
    void Cycles(int n, ULONGLONG stepMs = 0)
    {
        for (int i = 0; i < n; ++i)
            Advance(stepMs);
    }
};

// Reads a field by its byte offset from the start of the request. The copy through memcpy avoids
// reading the struct through a pointer of an unrelated type.
int32_t IntAt(const tagLogicMsg& request, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&request) + offset, sizeof(value));
    return value;
}

TEST_F(ProbeActiveAlarms, TwoAlarmsShareOneLoopAndEndingOneStopsTheSound)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1), ProbeRule("D1", 2, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 1)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    Raise(ProbeEvent("D1", 2, 3, 1));
    Cycles(3);
    EXPECT_EQ(Count(kPlay), 1) << "one loop for both alarms";
    EXPECT_EQ(Count(L"stop"), 0);

    // Only channel 1 reports its end here. The sound count still falls to 0, although channel 2
    // has not ended.
    Raise(ProbeEvent("D1", 1, 3, 1, 2));
    EXPECT_EQ(Count(L"stop"), 1) << "ending one alarm silences the loop";
    EXPECT_EQ(m_engine->SoundCount(), 0);
}

TEST_F(ProbeActiveAlarms, VoiceTalkStopsTheLoopWithinOneCycleAndItLoopsAgainAfter)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 3)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    Cycles(1);
    ASSERT_EQ(Count(kPlay), 1);

    // The duration mode is 3, so the alarm stays active through the talk. That is why the sound
    // can start again after EndTalk without a new event.
    m_engine->BeginTalk();
    Cycles(1);
    EXPECT_EQ(Count(L"stop"), 1);
    Cycles(3);
    EXPECT_EQ(Count(kPlay), 1) << "no sound while the talk runs";

    m_engine->EndTalk();
    Cycles(1);
    EXPECT_EQ(Count(kPlay), 2);
}

TEST_F(ProbeActiveAlarms, SoundOfThirtySecondsOutlivesTheDevicesEndAndStopsAtThirtySeconds)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x2, 30)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    // The times add up to the limit: the device ends after 10 s, the sound still plays at 10 + 19
    // = 29 s, and it stops at 30 s. The device's end has no effect because options 0x2 count
    // seconds.
    Advance(10000);
    Raise(ProbeEvent("D1", 1, 3, 1, 2));
    EXPECT_EQ(Linkages(), std::vector<int>{1});
    EXPECT_EQ(Count(L"stop"), 0);
    Advance(19000);
    EXPECT_EQ(Count(L"stop"), 0);
    Advance(1000);
    Cycles(1);
    EXPECT_EQ(Count(L"stop"), 1);
    EXPECT_TRUE(Linkages().empty());
}

TEST_F(ProbeActiveAlarms, SoundOfAlarmTimeStopsWhenTheDeviceReportsTheEndWithReport1551)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 1)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    Cycles(2);
    // Drains the reports of the raise, so that the list taken later holds nothing but the end
    // report.
    TakeReports();
    Raise(ProbeEvent("D1", 1, 3, 1, 2));
    EXPECT_TRUE(Linkages().empty());
    EXPECT_EQ(Count(L"stop"), 1);
    const std::vector<tagReport> reports = TakeReports();
    // The number after the slash is the linkage that ended, 1 for sound; the video tests expect 2
    // there.
    ASSERT_EQ(Codes(reports), std::vector<std::string>{"1551/1"});
    EXPECT_EQ(reports[0].alarm.param1, 3);
    EXPECT_EQ(reports[0].alarm.valid, 2);
    EXPECT_EQ(std::string(reports[0].alarm.deviceId), "D1");
    EXPECT_EQ(reports[0].alarm.channel, 1);
    EXPECT_EQ(std::string(reports[0].alarm.timeText), "2026-06-10 12:00:00");
    EXPECT_EQ(reports[0].alarm.deviceClass, 1);
}

TEST_F(ProbeActiveAlarms, SoundUntilConfirmOutlivesTheDevicesEndAndEndsWithTheOccurrence)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 3)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    Cycles(2);
    Raise(ProbeEvent("D1", 1, 3, 1, 2));
    Advance(60000);
    EXPECT_EQ(Linkages(), std::vector<int>{1});
    EXPECT_EQ(Count(L"stop"), 0);

    // Confirms with 11:00:00 while the raised occurrence carries 12:00:00, so the entry must
    // survive. The next event repeats the right text and ends it.
    Raise(ProbeEvent("D1", 1, 3, 1, 3, "2026-06-10 11:00:00"));
    EXPECT_EQ(Linkages(), std::vector<int>{1}) << "another occurrence's time text ends nothing";
    Raise(ProbeEvent("D1", 1, 3, 1, 3));
    EXPECT_TRUE(Linkages().empty());
    EXPECT_EQ(Count(L"stop"), 1);
}

TEST_F(ProbeActiveAlarms, AssistOfSixtySecondsSwitchesTheLightOffOnceAndLeaves)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, 0x1)})}, {ProbeGlobal(3, 0x4, 0x2, 60)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{6});
    // Removes the requests sent when the alarm was raised, so any 608 found later belongs to
    // switching off.
    m_module.ClearRequests();
    Advance(59000);
    EXPECT_TRUE(RequestsOf(608).empty());
    Advance(1000);
    // Runs three more seconds past the 60 s limit, to show that the request to switch off is sent
    // once and not again in each cycle.
    Cycles(3, 1000);
    const std::vector<tagLogicMsg> offs = RequestsOf(608);
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_EQ(IntAt(offs[0], 8), 0);
    EXPECT_EQ(IntAt(offs[0], 12), 3);
    EXPECT_EQ(IntAt(offs[0], 32), 1);
    EXPECT_TRUE(Linkages().empty());
}

TEST_F(ProbeActiveAlarms, VideoOfTenSecondsEndsWithReport1551TargetTwo)
{
    Give({ProbeRule("D1", 1, 3, 2, 0, {ProbeLinked(11, "D2", 3, 0)})}, {ProbeGlobal(2, 0x2, 0x2, 10)});
    // Type 4 falls under kind 2, so the rule and the global setting are both keyed by 2, and the
    // end report carries 2 instead of the 4 raised here.
    Raise(ProbeEvent("D1", 1, 4, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{2});
    TakeReports();
    Advance(9000);
    EXPECT_TRUE(TakeReports().empty());
    Advance(1000);
    Cycles(1);
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_EQ(Codes(reports), std::vector<std::string>{"1551/2"});
    EXPECT_EQ(reports[0].alarm.param1, 2) << "the end report carries the kind index";
    EXPECT_EQ(reports[0].alarm.valid, 2);
    EXPECT_TRUE(Linkages().empty());
}

TEST_F(ProbeActiveAlarms, EndAllWithZeroSparesBankTerminalAlarms)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1), ProbeRule("U1", 2, 8, 7, 0x1)},
         {ProbeGlobal(3, 0x1, 0x1, 3), ProbeGlobal(7, 0x1, 0x1, 3)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    // Type 100 from device class 3 is matched by the rule of kind 7, which makes this the alarm
    // that has to survive the command.
    Raise(ProbeEvent("U1", 2, 100, 3));
    ASSERT_EQ(Linkages().size(), 2u);
    Run(101, 0);
    ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
    EXPECT_EQ(std::string(m_engine->ActiveAlarms()[0].deviceId), "U1");
}

TEST_F(ProbeActiveAlarms, EndAllWithMotionKindEndsOnlyMotionLinkages)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1), ProbeRule("D1", 2, 3, 1, 0x1)},
         {ProbeGlobal(3, 0x1, 0x1, 3), ProbeGlobal(1, 0x1, 0x1, 3)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    Raise(ProbeEvent("D1", 2, 1, 1));
    ASSERT_EQ(Linkages().size(), 2u);
    TakeReports();
    // The argument selects the kind to end: the entry of kind 3 leaves and the one of kind 1
    // stays. In the report "1551/1" the 1 is the sound linkage, not that kind.
    Run(101, 3);
    ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
    EXPECT_EQ(m_engine->ActiveAlarms()[0].kind, 1);
    EXPECT_EQ(Codes(TakeReports()), std::vector<std::string>{"1551/1"});
}

TEST_F(ProbeActiveAlarms, EndingARecordingLinkageStopsAnAlarmRecordingOfItsChannel)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, 0x8)})}, {ProbeGlobal(3, 0x40, 0x1, 1)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{7});
    // Sets what the module will answer about the channel's recording. It must be in place before
    // the device's end, because ending the linkage stops a recording only if it is of kind 3.
    m_module.recordStatus.recording = 1;
    m_module.recordStatus.kind = 3;
    Raise(ProbeEvent("D1", 1, 3, 1, 2));
    EXPECT_TRUE(Linkages().empty());
    EXPECT_EQ(m_module.linkageCalls, std::vector<std::string>{"D2/3/1"});
}

TEST_F(ProbeActiveAlarms, EndingARecordingLinkageLeavesAPlanRecordingRunning)
{
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, 0x8)})}, {ProbeGlobal(3, 0x40, 0x1, 1)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    m_module.recordStatus.recording = 1;
    // Kind 2 marks a recording started by a plan. The linkage still ends, but no call may reach
    // the module.
    m_module.recordStatus.kind = 2;
    Raise(ProbeEvent("D1", 1, 3, 1, 2));
    EXPECT_TRUE(Linkages().empty());
    EXPECT_TRUE(m_module.linkageCalls.empty());
}

TEST_F(ProbeActiveAlarms, LinkagePreviewFreesItsBlockReports1552AndLivesUntilTheNextCleanUp)
{
    for (int channels : {1, 0}) {
        SCOPED_TRACE(channels);
        TakeReports();
        // The block counters run on across tests and loop passes, so the check compares with a
        // snapshot instead of a fixed number.
        const tagDorvanBlockCounts before = DorvanBlockCounts();
        void* block = NewMemory(180);
        std::memset(block, 0, 180);
        tagRelateChannel linked = ProbeLinked(1, "D2", 3, 0);
        // The copy is capped at the block's 180 bytes, so a larger struct cannot write past its
        // end.
        std::memcpy(block, &linked, std::min<std::size_t>(sizeof(linked), 180));
        tagAlarmCommand command = ProbeEvent("D1", 1, 3, 1);
        command.type = 300;
        command.param2 = channels;
        command.valid = 2;
        SetText(command.tag, "Last");
        // The command hands the block over: Dispatch frees it, and the test must not free it
        // again.
        command.data = DorvanBlockHandle(block);
        m_engine->Dispatch(command);
        EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);
        const std::vector<tagReport> reports = TakeReports();
        // The second pass may report the clean-up of the first pass's entry before its own result,
        // so only the last report is examined.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().code, 1552);
        EXPECT_EQ(reports.back().alarm.param1, 3);
        EXPECT_EQ(std::string(reports.back().alarm.tag), "Last");
        // In the second pass this also proves the clean-up: an entry left over from the first pass
        // would give two linkages of 2.
        EXPECT_EQ(Linkages(), std::vector<int>{2});
    }
}

TEST_F(ProbeActiveAlarms, ShowOnlySoundEndsAfterTenSeconds)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 3)});
    tagAlarmCommand event = ProbeEvent("D1", 1, 3, 1);
    // A valid value of 0 makes the entry show-only. It then leaves after 10 s, even though
    // duration mode 3 would hold a normal sound until it is confirmed.
    event.valid = 0;
    Raise(event);
    ASSERT_EQ(Linkages(), std::vector<int>{1});
    EXPECT_EQ(m_engine->ActiveAlarms()[0].state, 0);
    Advance(9000);
    EXPECT_EQ(Linkages(), std::vector<int>{1});
    Advance(1000);
    Cycles(1);
    EXPECT_TRUE(Linkages().empty());
    EXPECT_EQ(Count(L"stop"), 1);
}

TEST_F(ProbeActiveAlarms, NextRaiseCleansUpAShowOnlyEntryWithItsEndReport)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1), ProbeRule("D1", 2, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 3)});
    tagAlarmCommand shown = ProbeEvent("D1", 1, 3, 1);
    shown.valid = 0;
    Raise(shown);
    TakeReports();
    // The clock has not been moved since the first raise, so it is this new event that removes the
    // show-only entry, not its 10 s limit. Its end report comes first in the list.
    Raise(ProbeEvent("D1", 2, 3, 1));
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(Codes(reports)[0], "1551/1");
    EXPECT_EQ(reports[0].alarm.channel, 1);
    ASSERT_EQ(m_engine->ActiveAlarms().size(), 1u);
    EXPECT_EQ(m_engine->ActiveAlarms()[0].channel, 2);
}

TEST_F(ProbeActiveAlarms, StopSoundCommandSilencesTheLoop)
{
    Give({ProbeRule("D1", 1, 3, 3, 0x1)}, {ProbeGlobal(3, 0x1, 0x1, 3)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    Cycles(1);
    ASSERT_EQ(Count(kPlay), 1);
    Run(104);
    EXPECT_EQ(Count(L"stop"), 1);
}

TEST_F(ProbeActiveAlarms, EndAllSwitchesEveryOutputOfTheLinkedChannelsOff)
{
    // Three output bits on one linked channel must produce three requests, although the channel
    // has a single active entry. At offset 32 bit 0x1 gives 1, and the other two give 4.
    Give({ProbeRule("D1", 1, 3, 3, 0, {ProbeLinked(11, "D2", 3, 0x1 | 0x2 | 0x4)})}, {ProbeGlobal(3, 0x4, 0x1, 3)});
    Raise(ProbeEvent("D1", 1, 3, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{6});
    m_module.ClearRequests();
    Run(101, 0);
    const std::vector<tagLogicMsg> offs = RequestsOf(608);
    ASSERT_EQ(offs.size(), 3u);
    for (const tagLogicMsg& off : offs)
        EXPECT_EQ(IntAt(off, 8), 0);
    EXPECT_EQ(IntAt(offs[0], 32), 1);
    EXPECT_EQ(IntAt(offs[1], 32), 4);
    EXPECT_EQ(IntAt(offs[2], 32), 4);
    EXPECT_TRUE(Linkages().empty());
}

TEST_F(ProbeActiveAlarms, AlarmVideoIsHeldWhileTheAlarmCentreTalksToALinkedChannel)
{
    Give({ProbeRule("D1", 1, 3, 2, 0, {ProbeLinked(11, "D2", 3, 0)})}, {ProbeGlobal(2, 0x2, 0x2, 10)});
    Raise(ProbeEvent("D1", 1, 4, 1));
    ASSERT_EQ(Linkages(), std::vector<int>{2});
    // The hand-over names the linked channel on D2, not the alarming one on D1. From then on the
    // 10 s limit no longer ends the video, which shows as step 3 and a cleared 0x2 option.
    m_engine->SetTalkHandOver(1, "D2", 3);
    TakeReports();
    Advance(10000);
    Cycles(2);
    EXPECT_TRUE(TakeReports().empty());
    ASSERT_EQ(Linkages(), std::vector<int>{2});
    EXPECT_EQ(m_engine->ActiveAlarms()[0].step, 3);
    EXPECT_EQ(m_engine->ActiveAlarms()[0].options & 0x2, 0);
}

TEST_F(ProbeActiveAlarms, DevicesEndLeavesAnAlarmVideoHandedOverToATalk)
{
    Give({ProbeRule("D1", 1, 3, 2, 0, {ProbeLinked(11, "D2", 3, 0)})}, {ProbeGlobal(2, 0x2, 0x1, 1)});
    Raise(ProbeEvent("D1", 1, 4, 1));
    Cycles(1);
    m_engine->SetTalkHandOver(1, "D2", 3);
    Raise(ProbeEvent("D1", 1, 4, 1, 2));
    EXPECT_EQ(Linkages(), std::vector<int>{2});

    // Cancels the hand-over. The end reported during the talk left the entry in place, so a second
    // end event is sent to remove it.
    m_engine->SetTalkHandOver(0, "", -1);
    TakeReports();
    Raise(ProbeEvent("D1", 1, 4, 1, 2));
    EXPECT_TRUE(Linkages().empty());
    EXPECT_EQ(Codes(TakeReports()), std::vector<std::string>{"1551/2"});
}

}  // namespace
