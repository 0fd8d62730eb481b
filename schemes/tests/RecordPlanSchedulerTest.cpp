/*
 * Checks what a plan scheduler decides for one channel and how it walks all channels of all
 * devices. The decision depends only on the arguments passed in, so a table of cases feeds it and
 * compares the job and the rest that come back. The walk runs over scripted sources that note in
 * lists what was asked, queued and rested, without threads or real waiting. Both parts use the
 * same Tuesday 08:30 UTC and the same plan, so each expected result follows from an offset to that
 * time.
 */
#include "schemes/RecordPlanScheduler.h"

#include "platform/dorvan/RecordRequests.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kTuesday0830 = 1772526600;
// 07:30, an hour before now, so a stop that wrongly carried the present time would differ from the
// expected one.
constexpr int64_t kFileStart = kTuesday0830 - 3600;

// A plan for Tuesdays 08:00 to 09:00, 20 minutes a file.
std::unique_ptr<tagRecordPlanTask> TuesdayPlan()
{
    auto task = std::make_unique<tagRecordPlanTask>();
    // Leaves the other days with a count of 0, which means no period on them.
    std::memset(task.get(), 0, sizeof(tagRecordPlanTask));
    task->minutes = 20;
    task->days[2].count = 1;
    std::strcpy(task->days[2].begin[0], "08:00:00");
    // The end includes its whole last minute: a plan until 09:00 is held as 09:00:59.
    std::strcpy(task->days[2].end[0], "09:00:59");
    return task;
}

tagRecordStatus Status(int recording, int kind, int limitMinutes = 0, int64_t limitStart = 0)
{
    tagRecordStatus status{};
    status.recording = recording;
    status.kind = kind;
    status.limitMinutes = limitMinutes;
    status.limitStart = limitStart;
    status.fileStart = kFileStart;
    return status;
}

// One row holds the arguments of DecideChannel and then the expected outcome. With a jobType of 0
// no job may come back, and the other job fields are not looked at.
struct tagDecisionCase
{
    const char* name;
    tagRecordStatus status;
    bool online;
    bool planned;
    int64_t now;
    bool diskLow;
    int jobType;       // 0 none
    int jobKind;
    int jobMinutes;
    bool jobFromNow;   // the file time is now (a start) rather than the status's file start
    DWORD pace;
};

class ChannelDecisions : public testing::TestWithParam<tagDecisionCase>
{
};

TEST_P(ChannelDecisions, QueueTheRightJob)
{
    ScopedTimeZone utc("UTC");
    const tagDecisionCase& c = GetParam();
    auto plan = TuesdayPlan();
    const tagChannelDecision decision =
        DecideChannel("2009", 1, c.status, c.online, c.planned ? plan.get() : nullptr, c.now, c.diskLow);
    EXPECT_EQ(decision.paceMs, c.pace);
    // No row passes a test for interruption, so none may report one.
    EXPECT_FALSE(decision.interrupted);
    if (c.jobType == 0) {
        EXPECT_FALSE(decision.job.has_value());
        return;
    }
    ASSERT_TRUE(decision.job.has_value());
    // The expected job is made by MakeRecordJob as well, so a row checks which type, kind, minutes
    // and time were chosen, not how the file and time texts are formed.
    const tagRecordJob expected =
        MakeRecordJob(c.jobType, "2009", 1, c.jobKind, c.jobMinutes, c.jobFromNow ? c.now : kFileStart);
    EXPECT_EQ(decision.job->type, expected.type);
    EXPECT_EQ(decision.job->kind, expected.kind);
    EXPECT_EQ(decision.job->minutes, expected.minutes);
    EXPECT_STREQ(decision.job->file, expected.file);
    EXPECT_STREQ(decision.job->time, expected.time);
    EXPECT_EQ(decision.job->channel, 1);
    EXPECT_STREQ(decision.job->device, "2009");
}

constexpr int64_t kTuesday0930 = kTuesday0830 + 3600;
// 08:30:00 plus 30 minutes and 59 seconds is 09:00:59, the last second inside the period.
constexpr int64_t kTuesday0900_59 = kTuesday0830 + 30 * 60 + 59;

// The rows also fix which rule comes first. A time limit goes before the plan: kind 4 with 1
// minute stops after 61 seconds although the period is still on. A limit must be exceeded, not
// just reached: with 5 minutes, 300 seconds go on and 301 stop, and a limit start of 0 stops
// nothing. Without a plan, or offline, a recording of kind 2 stops with 15 minutes instead of the
// plan's 20, and the rest is 100 instead of 10.
const tagDecisionCase kDecisionCases[] = {
    {"InPeriodNotRecordingStarts", Status(0, 0), true, true, kTuesday0830, false, kRecordJobStart, 2, 20, true, 10},
    {"InPeriodToItsLastSecondStarts", Status(0, 0), true, true, kTuesday0900_59, false, kRecordJobStart, 2, 20,
     true, 10},
    {"InPeriodWhileDiskLowStartsNothing", Status(0, 0), true, true, kTuesday0830, true, 0, 0, 0, false, 10},
    {"InPeriodAlreadyRecordingLeftAlone", Status(1, 2), true, true, kTuesday0830, false, 0, 0, 0, false, 10},
    {"OutsidePeriodPlanRecordingStops", Status(1, 2), true, true, kTuesday0930, false, kRecordJobStop, 2, 20, false,
     10},
    {"OutsidePeriodManualRecordingLeftAlone", Status(1, 0), true, true, kTuesday0930, false, 0, 0, 0, false, 10},
    {"OutsidePeriodAlarmRecordingLeftAlone", Status(1, 1), true, true, kTuesday0930, false, 0, 0, 0, false, 10},
    {"OutsidePeriodIdleNothing", Status(0, 0), true, true, kTuesday0930, false, 0, 0, 0, false, 10},
    {"NoPlanPlanRecordingStopsWith15", Status(1, 2), true, false, kTuesday0830, false, kRecordJobStop, 2, 15, false,
     100},
    {"NoPlanManualRecordingLeftAlone", Status(1, 0), true, false, kTuesday0830, false, 0, 0, 0, false, 100},
    {"NoPlanAlarmRecordingLeftAlone", Status(1, 1), true, false, kTuesday0830, false, 0, 0, 0, false, 100},
    {"OfflinePlanRecordingStops", Status(1, 2), false, true, kTuesday0830, false, kRecordJobStop, 2, 15, false, 100},
    {"OfflineIdleNothing", Status(0, 0), false, true, kTuesday0830, false, 0, 0, 0, false, 100},
    {"LimitedPastItsLimitStops", Status(1, 3, 5, kTuesday0830 - 301), true, false, kTuesday0830, false,
     kRecordJobStop, 3, 5, false, 10},
    {"LimitedAtItsLimitGoesOn", Status(1, 3, 5, kTuesday0830 - 300), true, false, kTuesday0830, false, 0, 0, 0, false,
     10},
    {"LimitedPastItsLimitStopsWithItsKindOverAPlan", Status(1, 4, 1, kTuesday0830 - 61), true, true, kTuesday0830,
     false, kRecordJobStop, 4, 1, false, 10},
    {"LimitedWithoutStartGoesOn", Status(1, 4, 5, 0), true, true, kTuesday0930, false, 0, 0, 0, false, 10},
};

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Scheduler, ChannelDecisions, testing::ValuesIn(kDecisionCases),
                         [](const testing::TestParamInfo<tagDecisionCase>& info) { return info.param.name; });

TEST(ChannelDecision, InterruptedPeriodTestDecidesNothing)
{
    ScopedTimeZone utc("UTC");
    auto plan = TuesdayPlan();
    // The last argument is asked whether to go on, and false breaks the decision off. The same
    // status, plan and time without it give a stop in the table row
    // OutsidePeriodPlanRecordingStops.
    const tagChannelDecision decision =
        DecideChannel("2009", 1, Status(1, 2), true, plan.get(), kTuesday0930, false, [] { return false; });
    EXPECT_TRUE(decision.interrupted);
    EXPECT_FALSE(decision.job.has_value()) << "a pause does not stop what records";
}

// A walk over scripted devices: statuses by channel, what it queued and how it rested.
class SchedulerWalk : public testing::Test
{
protected:
    // The sources capture this, so a scheduler made here must not outlive the fixture. Time stands
    // still at 08:30 and rests are noted instead of slept.
    CRecordPlanScheduler MakeScheduler()
    {
        CRecordPlanScheduler::tagSources s;
        s.listDevices = [this](std::vector<tagDeviceChannelCount>& out) {
            for (const auto& [id, count] : devices) {
                tagDeviceChannelCount record{};
                // The record is zeroed and its last byte stays untouched, so the id ends in a zero
                // even if it had to be cut.
                std::strncpy(record.deviceId, id.c_str(), sizeof(record.deviceId) - 1);
                record.channelCount = count;
                out.push_back(record);
            }
        };
        s.getRecordStatus = [this](const char* id, int channel, tagRecordStatus* status) {
            // Noted before onAsk runs, so a hook can count the ask in progress, as the pause test
            // does.
            asked.push_back(std::string(id) + "/" + std::to_string(channel));
            if (onAsk)
                onAsk();
            // A failed ask leaves the status unwritten, so the walk has nothing to decide on for
            // that channel.
            if (std::string(id) == failing)
                return -1;
            *status = Status(recordingAll ? 1 : 0, 2);
            return 0;
        };
        s.deviceState = [](const char*) { return 1; };
        s.queueJob = [this](const tagRecordJob& job) { jobs.push_back(job); };
        s.isDiskLow = [] { return false; };
        s.isStopping = [this] { return stopping; };
        s.isPaused = [this] { return paused; };
        s.now = [] { return kTuesday0830; };
        s.rest = [this](DWORD ms) { rests.push_back(ms); };
        return CRecordPlanScheduler(std::move(s));
    }

    ScopedTimeZone m_utc{"UTC"};
    std::vector<std::pair<std::string, int>> devices;
    std::vector<std::string> asked;
    std::vector<tagRecordJob> jobs;
    std::vector<DWORD> rests;
    std::function<void()> onAsk;
    std::string failing;
    bool recordingAll = false;
    bool stopping = false;
    bool paused = false;
};

TEST_F(SchedulerWalk, FindsPlansByIdTextAndChannelAndPacesItself)
{
    devices = {{"00012", 3}, {"77", 1}};
    failing = "77";
    RecordPlanMap plans;
    // Plan keys take the device as a number and the channel counted from 1, so this plan belongs
    // to channel 2 of device 00012. The job still carries the id text as it was listed.
    plans[RecordPlanKey(12, 3)] = TuesdayPlan();
    EXPECT_EQ(MakeScheduler().Walk(plans), CRecordPlanScheduler::WalkEnd::Done);
    EXPECT_EQ(asked, (std::vector<std::string>{"00012/0", "00012/1", "00012/2", "77/0"}));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].type, kRecordJobStart);
    EXPECT_STREQ(jobs[0].device, "00012");
    EXPECT_EQ(jobs[0].channel, 2);
    // Channels 0 and 1 have no plan and rest 100 each, the planned channel 2 rests 10, and the end
    // of the device adds 20. The failed ask on 77 still rests 100, then 20 again.
    EXPECT_EQ(rests, (std::vector<DWORD>{100, 100, 10, 20, 100, 20}));
}

TEST_F(SchedulerWalk, PauseEndsTheWalkBeforeTheNextChannel)
{
    devices = {{"1", 4}, {"2", 4}};
    // The pause comes up during the second of eight asks; the walk must notice it before the
    // third.
    onAsk = [this] {
        if (asked.size() == 2)
            paused = true;
    };
    RecordPlanMap plans;
    EXPECT_EQ(MakeScheduler().Walk(plans), CRecordPlanScheduler::WalkEnd::Paused);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(SchedulerWalk, StopEndsTheWalkAndWinsOverPause)
{
    devices = {{"1", 4}};
    // Both flags rise within the first ask, so the walk finds them together and has to report the
    // stop.
    onAsk = [this] { stopping = paused = true; };
    RecordPlanMap plans;
    plans[RecordPlanKey(1, 1)] = TuesdayPlan();
    recordingAll = true;
    EXPECT_EQ(MakeScheduler().Walk(plans), CRecordPlanScheduler::WalkEnd::Stopped);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(jobs.empty());
}

} // namespace
