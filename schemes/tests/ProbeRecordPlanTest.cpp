/*
 * Checks how XML plan files become plans per channel, how a channel's status and plan lead to a
 * start or stop job, and how low disk space is noticed. File tests parse text or load from a
 * scratch folder and look plans up by a computed key. Scheduler tests pass a hand-built Tuesday
 * plan and a status to DecideChannel, then read the optional job and the pace it returns. Volume
 * tests replace the inputs of the watch with lambdas over one shared struct, so a pass is judged
 * by its result and the counters.
 */
#include "schemes/RecordJob.h"
#include "schemes/RecordPlanFile.h"
#include "schemes/RecordPlanRecords.h"
#include "schemes/RecordPlanScheduler.h"
#include "schemes/RecordPlanService.h"
#include "schemes/RecordVolumes.h"

#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "schemes/tests/RecordPlanTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace {

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kTuesday0830 = 1772526600LL;

// The document is destroyed on return, so the plans must hold their own copies of its texts.
std::unique_ptr<RecordPlanMap> Parse(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return ReadRecordPlans(document);
}

// Weekday 2 is Tuesday and becomes index 2 of the days array; counting starts with Sunday as 0.
const char* kDayOfTuesday = R"(<WeekDayInfo a="x" d="2"><PeriodList s="0" bh="8" bm="0" eh="9" em="0"/></WeekDayInfo>)";

// The m attribute counts just on a RecordScheme root. Without it, or under another root name, the
// channel is still read but gets 15 minutes.
TEST(ProbeRecordPlanFile, MinutesComeOnlyFromARecordSchemeRootWithAnAttribute)
{
    auto plans = Parse(R"(<RecordScheme m="30"><RecordTaskInfo d="12" c="3"/></RecordScheme>)");
    ASSERT_TRUE(plans);
    ASSERT_EQ(plans->count(1203), 1u);
    EXPECT_EQ(plans->at(1203)->minutes, 30);
    EXPECT_STREQ(plans->at(1203)->device, "12");
    EXPECT_EQ(plans->at(1203)->channel, 3);
    EXPECT_EQ(plans->at(1203)->kind, 0);
    plans = Parse(R"(<RecordScheme><RecordTaskInfo d="12" c="3"/></RecordScheme>)");
    EXPECT_EQ(plans->at(1203)->minutes, 15);
    plans = Parse(R"(<Plans m="30"><RecordTaskInfo d="12" c="3"/></Plans>)");
    ASSERT_EQ(plans->count(1203), 1u);
    EXPECT_EQ(plans->at(1203)->minutes, 15);
}

// A record key is device * 100 + channel, so 12 and 3 give 1203. An alarm key adds two more digits
// for the kind: 7, 1 and 3 give 70103. Channel and kind must stay below 100, or they would run
// into the digits to their left.
TEST(ProbeRecordPlanFile, KeysOfBothMaps)
{
    EXPECT_EQ(RecordPlanKey(12, 3), 1203);
    EXPECT_EQ(RecordPlanKey(99999, 99), 9999999);
    EXPECT_EQ(AlarmRecordPlanKey(7, 1, 3), 7 * 10000 + 1 * 100 + 3);
}

// The s attribute picks the slot. On day 3 two periods name slot 2: the later one overwrites the
// text, yet both are counted. On day 0 the period from 22:00 to 06:00 ends before it begins and is
// dropped, so slot 1 stays empty. End times get 59 seconds, which makes 08:00 to 08:00 a period of
// one full minute.
TEST(ProbeRecordPlanFile, PeriodsAcceptedDroppedAndReplacedInTheirSlot)
{
    auto plans = Parse(R"(<RecordScheme m="15"><Group><RecordTaskInfo d="5" c="1">)"
                       R"(<PeriodList s="3" bh="1" bm="0" eh="2" em="0"/>)"
                       R"(<WeekDayInfo a="x" d="0">)"
                       R"(<PeriodList s="0" bh="8" bm="0" eh="8" em="0"/>)"
                       R"(<PeriodList s="1" bh="22" bm="0" eh="6" em="0"/>)"
                       R"(</WeekDayInfo>)"
                       R"(<WeekDayInfo a="x" d="3">)"
                       R"(<PeriodList s="2" bh="10" bm="5" eh="11" em="6"/>)"
                       R"(<PeriodList s="2" bh="12" bm="7" eh="13" em="8"/>)"
                       R"(</WeekDayInfo>)"
                       R"(</RecordTaskInfo></Group></RecordScheme>)");
    ASSERT_TRUE(plans);
    ASSERT_EQ(plans->count(501), 1u) << "a RecordTaskInfo anywhere in the tree";
    const tagRecordPlanTask& task = *plans->at(501);
    EXPECT_EQ(task.days[0].count, 1) << "the period crossing midnight is dropped";
    EXPECT_STREQ(task.days[0].begin[0], "08:00:00");
    EXPECT_STREQ(task.days[0].end[0], "08:00:59");
    EXPECT_STREQ(task.days[0].begin[1], "");
    EXPECT_EQ(task.days[3].count, 2);
    EXPECT_STREQ(task.days[3].begin[2], "12:07:00");
    EXPECT_STREQ(task.days[3].end[2], "13:08:59");
    for (int day : {1, 2, 4, 5, 6})
        EXPECT_EQ(task.days[day].count, 0) << day << ": a PeriodList without a weekday is ignored";
}

// The later record replaces the earlier one whole instead of merging with it, so the Tuesday
// period is gone.
TEST(ProbeRecordPlanFile, SecondRecordOfTheSameChannelReplacesTheFirst)
{
    auto plans = Parse(std::string(R"(<RecordScheme m="15"><RecordTaskInfo d="12" c="3">)") + kDayOfTuesday +
                       R"(</RecordTaskInfo><RecordTaskInfo d="12" c="3"/></RecordScheme>)");
    ASSERT_EQ(plans->size(), 1u);
    EXPECT_EQ(plans->at(1203)->days[2].count, 0);
}

// The kind comes from the enclosing AlarmRecordTaskInfo, device and channel from the detail. The
// root's name does not matter here, and minutes stay 0 instead of the 15 used for record plans.
TEST(ProbeRecordPlanFile, AlarmDetailsBelowTaskInfoCarryTheKind)
{
    TiXmlDocument document;
    document.Parse(R"(<Anything><AlarmRecordTaskInfo k="3"><AlarmRecordPlanDetail d="7" c="1">)"
                   R"(<WeekDayInfo a="x" d="2"><PeriodList s="0" bh="8" bm="0" eh="9" em="0"/></WeekDayInfo>)"
                   R"(</AlarmRecordPlanDetail></AlarmRecordTaskInfo></Anything>)");
    auto plans = ReadAlarmRecordPlans(document);
    ASSERT_TRUE(plans);
    ASSERT_EQ(plans->count(70103), 1u);
    const tagRecordPlanTask& task = *plans->at(70103);
    EXPECT_EQ(task.kind, 3);
    EXPECT_EQ(task.minutes, 0);
    EXPECT_EQ(task.channel, 1);
    EXPECT_EQ(task.days[2].count, 1);
}

// A reload that finds no file, or an empty one, must keep the plans loaded before. Otherwise a
// file that is briefly absent would end planned recording.
TEST(ProbeRecordPlanFile, AMissingFileLeavesThePlansInForce)
{
    recordplan_test::ScratchFolder folder("probe-record-plan-file");
    folder.Write("admin/xml/RecordPlan.xml", std::string(R"(<RecordScheme m="20"><RecordTaskInfo d="12" c="3">)") +
                                                 kDayOfTuesday + "</RecordTaskInfo></RecordScheme>");
    CRecordPlanService::tagSources sources;
    sources.programFolder = folder.Folder().c_str();
    CRecordPlanService service(sources);
    service.LoadRecordPlans();
    ASSERT_EQ(service.RecordPlans()->count(1203), 1u);
    std::filesystem::remove(folder.Path() / "admin" / "xml" / "RecordPlan.xml");
    service.LoadRecordPlans();
    ASSERT_EQ(service.RecordPlans()->count(1203), 1u);
    EXPECT_EQ(service.RecordPlans()->at(1203)->minutes, 20);
    folder.Write("admin/xml/RecordPlan.xml", "");
    service.LoadRecordPlans();
    EXPECT_EQ(service.RecordPlans()->count(1203), 1u) << "an empty file has no root";
}

// A plan for the channel with one period on Tuesday 08:00 to 09:00.
tagRecordPlanTask TuesdayPlan(int minutes)
{
    // Zeroing the struct gives the other days a count of 0 and leaves the unused strings empty.
    tagRecordPlanTask plan{};
    plan.minutes = minutes;
    std::strcpy(plan.device, "7");
    plan.channel = 1;
    plan.days[2].count = 1;
    std::strcpy(plan.days[2].begin[0], "08:00:00");
    // Same form the file reader produces for eh="9" em="0".
    std::strcpy(plan.days[2].end[0], "09:00:59");
    return plan;
}

// The limit fields stay zero; a test of limited recording sets them itself.
tagRecordStatus Status(int kind, int recording, int64_t fileStart)
{
    tagRecordStatus status{};
    status.kind = kind;
    status.recording = recording;
    status.fileStart = fileStart;
    return status;
}

// Periods are wall-clock texts while the current time is given in seconds since 1970, so the zone
// has to be fixed for 08:30 to fall inside the period on any machine.
class ProbeRecordScheduler : public testing::Test
{
protected:
    ScopedTimeZone m_utc{"UTC"};
};

// Type 3 starts a recording and type 4 stops one. The job takes its minutes from the plan, 25
// rather than 15, but its channel from the argument: 0, although the plan says 1. No job results
// when the disk is low or a planned recording is already running.
TEST_F(ProbeRecordScheduler, InsideAPeriodStartsUnlessTheDiskIsLow)
{
    const tagRecordPlanTask plan = TuesdayPlan(25);
    tagChannelDecision d = DecideChannel("7", 0, Status(0, 0, 0), true, &plan, kTuesday0830, false);
    ASSERT_TRUE(d.job);
    EXPECT_EQ(d.job->type, 3);
    EXPECT_EQ(d.job->kind, 2);
    EXPECT_EQ(d.job->minutes, 25);
    EXPECT_EQ(d.job->channel, 0);
    EXPECT_STREQ(d.job->device, "7");
    EXPECT_STREQ(d.job->time, "2026-03-03 08:30:00");
    EXPECT_EQ(d.paceMs, 10u);
    d = DecideChannel("7", 0, Status(0, 0, 0), true, &plan, kTuesday0830, true);
    EXPECT_FALSE(d.job) << "no start while the disk is low";
    d = DecideChannel("7", 0, Status(2, 1, 0), true, &plan, kTuesday0830, false);
    EXPECT_FALSE(d.job) << "already recording inside its period";
}

TEST_F(ProbeRecordScheduler, OutsideEveryPeriodARecordingChannelIsStoppedWithThePlansMinutes)
{
    const tagRecordPlanTask plan = TuesdayPlan(25);
    // 08:30 plus 90 minutes is 10:00, past the period's end at 09:00:59.
    const int64_t tenOClock = kTuesday0830 + 90 * 60;
    const int64_t fileStart = kTuesday0830 - 3600 + 5;   // 07:30:05
    tagChannelDecision d = DecideChannel("7", 1, Status(2, 1, fileStart), true, &plan, tenOClock, false);
    ASSERT_TRUE(d.job);
    EXPECT_EQ(d.job->type, 4);
    EXPECT_EQ(d.job->kind, 2);
    EXPECT_EQ(d.job->minutes, 25);
    // A stop job carries the start time of the file being recorded, not the current time.
    EXPECT_STREQ(d.job->time, "2026-03-03 07:30:05");
    EXPECT_EQ(d.paceMs, 10u);
}

// Without a plan, recordings of kind 0, 1 and 2 are stopped with the default 15 minutes and the
// longer pace of 100 ms. An offline device is treated as having no plan: the job says 15 although
// the plan passed in says 25, and the current time lies inside its period.
TEST_F(ProbeRecordScheduler, WithoutAPlanOrOfflineEveryRecordingBelowKindThreeIsStopped)
{
    const tagRecordPlanTask plan = TuesdayPlan(25);
    for (int kind : {0, 1, 2}) {
        tagChannelDecision d = DecideChannel("7", 0, Status(kind, 1, kTuesday0830), true, nullptr, kTuesday0830, false);
        ASSERT_TRUE(d.job) << "kind " << kind;
        EXPECT_EQ(d.job->type, 4) << kind;
        EXPECT_EQ(d.job->kind, 2) << kind;
        EXPECT_EQ(d.job->minutes, 15) << kind;
        EXPECT_EQ(d.paceMs, 100u) << kind;
    }
    tagChannelDecision d = DecideChannel("7", 0, Status(2, 1, kTuesday0830), false, &plan, kTuesday0830, false);
    ASSERT_TRUE(d.job) << "an offline device's recording channel is stopped";
    EXPECT_EQ(d.job->type, 4);
    EXPECT_EQ(d.job->minutes, 15);
    d = DecideChannel("7", 0, Status(0, 0, 0), true, nullptr, kTuesday0830, false);
    EXPECT_FALSE(d.job);
    EXPECT_EQ(d.paceMs, 100u);
}

// A kind 3 recording is not stopped for lacking a plan, just for exceeding its own limit. Five
// minutes are 300 seconds: 301 elapsed seconds end it, exactly 300 do not.
TEST_F(ProbeRecordScheduler, LimitedRecordingEndsOnlyPastItsLimit)
{
    tagRecordStatus status = Status(3, 1, kTuesday0830 - 301);
    status.limitMinutes = 5;
    status.limitStart = kTuesday0830 - 301;
    tagChannelDecision d = DecideChannel("7", 2, status, true, nullptr, kTuesday0830, false);
    ASSERT_TRUE(d.job);
    EXPECT_EQ(d.job->type, 4);
    EXPECT_EQ(d.job->kind, 3);
    EXPECT_EQ(d.job->minutes, 5);
    EXPECT_EQ(d.paceMs, 10u);
    // Only limitStart changes while fileStart stays 301 seconds back, so the limit is measured
    // from limitStart.
    status.limitStart = kTuesday0830 - 300;
    d = DecideChannel("7", 2, status, true, nullptr, kTuesday0830, false);
    EXPECT_FALSE(d.job);
    EXPECT_EQ(d.paceMs, 10u);
}

// The job type selects the request number, 212 for type 3 and 213 for type 4. The -2 is read as a
// 64-bit value and must keep its sign.
TEST_F(ProbeRecordScheduler, RequestRecordsCarryTheJobAtTheirOffsets)
{
    const tagRecordJob job = MakeRecordJob(3, "1000", 4, 2, -2, kTuesday0830);
    EXPECT_STREQ(job.time, "2026-03-03 08:30:00");
    EXPECT_STREQ(job.file, "manual\\1000\\4\\2026_03_03_08_30_00.dav");
    const tagLogicMsg start = BuildRecordRequest(job);
    EXPECT_EQ(start.GetInt(0), 212);
    EXPECT_EQ(start.GetInt(8), 4);
    EXPECT_EQ(start.GetInt(12), 2);
    EXPECT_EQ(start.GetInt64(32), 0);
    EXPECT_EQ(start.GetInt64(40), -2);
    EXPECT_EQ(start.GetText(48, 256), "1000");
    EXPECT_EQ(start.GetText(304, 256), job.file);
    EXPECT_EQ(start.GetText(1072, 32), "2026-03-03 08:30:00");
    tagRecordJob stopJob = job;
    stopJob.type = 4;
    EXPECT_EQ(BuildRecordRequest(stopJob).GetInt(0), 213);
    const tagLogicMsg low = BuildStorageLowRequest();
    EXPECT_EQ(low.GetInt(0), 215);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&low);
    // The storage-low request carries nothing but its number, so the bytes after the first four
    // must be zero. ASSERT stops at the first wrong byte instead of reporting each one.
    for (size_t i = 4; i < tagLogicMsg::kSize; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

struct tagVolumeWorld
{
    int enabled = 1;
    std::vector<CString> paths;
    std::vector<int> freePercent;   // per measure call, in order
    int measured = 0;
    int posted = 0;
};

// The lambdas hold references to w, so w must outlive the watch. In return, a test can change w
// between two passes and the same watch sees the new values.
CRecordVolumeWatch MakeWatch(tagVolumeWorld& w)
{
    CRecordVolumeWatch::tagSources s;
    s.enabled = [&w] { return w.enabled; };
    s.volumePaths = [&w] { return w.paths; };
    s.measure = [&w](const CString&, ULONGLONG* freeBytes, ULONGLONG* totalBytes) {
        // Values are handed out by call order, not by path. With a total of 100 the free figure is
        // itself the percentage. Calls past the end of the list get 50, which also counts as low.
        const int index = w.measured++;
        *freeBytes = static_cast<ULONGLONG>(index < static_cast<int>(w.freePercent.size()) ? w.freePercent[index] : 50);
        *totalBytes = 100;
        return true;
    };
    s.postStorageLow = [&w] { ++w.posted; };
    s.log = [](const CString&) {};
    s.programFolder = L"/tmp/probe-volumes/";
    return CRecordVolumeWatch(s);
}

// Pass takes the previous low flag and returns the new one. 79 percent free is low and posts once;
// 80 percent is not.
TEST(ProbeRecordVolumes, BelowEightyPercentFreeIsLow)
{
    tagVolumeWorld w;
    w.paths = {L"rec\\video"};
    w.freePercent = {79};
    CRecordVolumeWatch watch = MakeWatch(w);
    EXPECT_EQ(watch.Pass(0), 1) << "less than 0.8 of the clusters free";
    EXPECT_EQ(w.posted, 1);
    // The counter is also the index into freePercent. Without the reset the second pass would read
    // past the single entry, get 50 and report low again.
    w.measured = 0;
    w.freePercent = {80};
    EXPECT_EQ(watch.Pass(1), 0);
    EXPECT_EQ(w.posted, 1);
}

// One percent free would post a request if it were looked at, so an unchanged counter shows that
// the switch is checked first.
TEST(ProbeRecordVolumes, DisabledWatchClearsTheFlagWithoutMeasuring)
{
    tagVolumeWorld w;
    w.enabled = 0;
    w.paths = {L"rec\\video"};
    w.freePercent = {1};
    CRecordVolumeWatch watch = MakeWatch(w);
    EXPECT_EQ(watch.Pass(1), 0);
    EXPECT_EQ(w.posted, 0);
}

TEST(ProbeRecordVolumes, PathWithoutBackslashIsSkippedAndFirstLowVolumeEndsThePass)
{
    tagVolumeWorld w;
    w.paths = {L"rec"};
    w.freePercent = {5};
    CRecordVolumeWatch watch = MakeWatch(w);
    EXPECT_EQ(watch.Pass(0), 0);
    EXPECT_EQ(w.measured, 0) << "a path without a backslash is not measured";
    EXPECT_EQ(w.posted, 0);
    // Both volumes are low, so a scan that went on after the first would measure twice.
    w.paths = {L"a\\one", L"b\\two"};
    w.freePercent = {5, 5};
    w.measured = 0;
    w.posted = 0;
    EXPECT_EQ(watch.Pass(0), 1);
    EXPECT_EQ(w.measured, 1) << "the first low volume ends the scan";
    EXPECT_EQ(w.posted, 1);
}

// StoreVolumeCount bounds the list and numbering starts at 1, so Volume[3] is ignored although it
// is present. A missing ini file reads as 0, which leaves the watch disabled.
TEST(ProbeRecordVolumes, VolumeListAndSwitchFromTheirIniFiles)
{
    recordplan_test::ScratchFolder folder("probe-record-volumes");
    folder.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=2\r\nVolume[1]Path=D:\\rec\r\n"
                                  "Volume[2]Path=E:\\rec2\r\nVolume[3]Path=F:\\no\r\n");
    folder.Write("KSoft_Config.ini", "[Ex]\r\nRecordPlanEnable=1\r\n");
    const std::vector<CString> paths = ReadVolumePaths((folder.Path() / "vssconfig.ini").wstring().c_str());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0] == L"D:\\rec");
    EXPECT_TRUE(paths[1] == L"E:\\rec2");
    EXPECT_EQ(ReadRecordPlanEnable((folder.Path() / "KSoft_Config.ini").wstring().c_str()), 1);
    EXPECT_EQ(ReadRecordPlanEnable((folder.Path() / "none.ini").wstring().c_str()), 0);
}

} // namespace
