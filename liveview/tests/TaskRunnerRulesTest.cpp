/*
 * Feeds the task runner's rules plain values and checks what comes back: layout caps, rotation
 * schedules, the slot for a time of day, pause holds and menu rows. No window, timer or fixture
 * takes part, so a test builds its own input and shares nothing with the next. In the pause tests
 * one state passes through a chain of calls, and each expected result depends on the calls before
 * it. The slot rule runs as a table of named cases through one parameterised test.
 */
#include "liveview/TaskRunnerRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TaskRunnerRules, WindowCountCapIsTheLargestLayoutNotAboveMaxScreen)
{
    struct Case { int maxScreen; int cap; };
    // A limit between two layouts falls to the lower one, so 15 gives 13 and 63 gives 36, while an
    // exact 16 stands. Zero and negative limits still give one window.
    const Case cases[] = {{15, 13}, {16, 16}, {63, 36}, {0, 1}, {-5, 1}, {150, 100}, {100, 100}, {64, 64}, {5, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(WindowCountCap(c.maxScreen), c.cap) << "MaxScreen " << c.maxScreen;
}

// Both leading flags must be true for an entry to get a job. The dwell is in seconds here and in
// milliseconds in the job.
tagResolvedEntry Camera(const char* device, int channel, int dwell, int preset = 0)
{
    return tagResolvedEntry{true, true, device, channel, dwell, preset};
}

TEST(TaskRunnerRules, RotationJobsStartAtTheirOffsetsAndShareTheCycle)
{
    const std::vector<tagResolvedEntry> entries = {Camera("100", 0, 10, 3), Camera("100", 1, 20), Camera("200", 0, 30)};
    const auto jobs = BuildRotationJobs(entries, 5000, 77);
    ASSERT_EQ(jobs.size(), 3u);
    // Each start is the base tick plus the dwells before it: 5000, 5000 + 10000, 15000 + 20000.
    // The shared cycle is the sum of all dwells, 60000 ms.
    const uint32_t starts[] = {5000, 15000, 35000};
    const int dwells[] = {10000, 20000, 30000};
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].kind, 4);
        EXPECT_EQ(jobs[i].phase, 1);
        EXPECT_EQ(jobs[i].priority, 4);
        EXPECT_EQ(jobs[i].windowKey, 77);
        EXPECT_EQ(jobs[i].stream, 0);
        EXPECT_EQ(jobs[i].active, 0);
        EXPECT_EQ(jobs[i].startTick, starts[i]) << i;
        EXPECT_EQ(jobs[i].cycleLength, 60000u) << i;
        EXPECT_EQ(jobs[i].dwellMs, dwells[i]) << i;
    }
    EXPECT_STREQ(jobs[0].deviceId, "100");
    EXPECT_EQ(jobs[0].preset, 3);
    EXPECT_EQ(jobs[1].channel, 1);
}

TEST(TaskRunnerRules, NonIpcDeviceCountsItsDwellAndUnresolvedIdCountsNothing)
{
    tagResolvedEntry recorder{true, false, "", 0, 20, 0};
    tagResolvedEntry unknown{false, false, "", 0, 40, 0};
    // 10 + 20 + 30 seconds make the 60000 ms cycle. The recorder gets no job, so its 20 seconds
    // stay as a gap before the second camera.
    const auto jobs = BuildRotationJobs({Camera("1", 0, 10), recorder, unknown, Camera("2", 0, 30)}, 0, 1);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].cycleLength, 60000u);
    EXPECT_EQ(jobs[1].startTick, 30000u) << "the recorder's 20 s count, the unknown id's 40 s do not";
    EXPECT_TRUE(BuildRotationJobs({unknown}, 0, 1).empty());
}

// Slot starts are minutes of the day, the clock is in seconds, and the index is a position in the
// list as stored.
struct SlotCase
{
    const char* name;
    std::vector<int> startMinutes;
    int secondsOfDay;
    int index;
    bool beforeFirst;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotChoice : public testing::TestWithParam<SlotCase>
{
};

TEST_P(SlotChoice, FollowsTheClock)
{
    const SlotCase& c = GetParam();
    const tagSlotChoice choice = ChooseCurrentSlot(c.startMinutes, c.secondsOfDay);
    EXPECT_EQ(choice.index, c.index);
    EXPECT_EQ(choice.beforeFirst, c.beforeFirst);
}

constexpr int kEight = 8 * 60;
constexpr int kTwenty = 20 * 60;

// The walk follows stored order and stops at the first slot later than now. With starts 480, 1200,
// 600 at minute 720 it stops at 1200 and keeps index 0, though 600 has passed too. If the first
// stored slot is already later, the last one carries on and beforeFirst is set.
INSTANTIATE_TEST_SUITE_P(
    TaskRunnerRules, SlotChoice,
    testing::Values(SlotCase{"BeforeFirstSlotTheEveningSlotCarriesOn", {kEight, kTwenty}, 7 * 3600 + 59 * 60, 1, true},
                    SlotCase{"AtEightTheMorningSlot", {kEight, kTwenty}, 8 * 3600, 0, false},
                    SlotCase{"JustBeforeTwentyStillMorning", {kEight, kTwenty}, 20 * 3600 - 1, 0, false},
                    SlotCase{"AtTwentyTheEveningSlot", {kEight, kTwenty}, 20 * 3600, 1, false},
                    SlotCase{"StoredOutOfOrderAtNoonTheLastSlotBeforeTheFirst", {kTwenty, kEight}, 12 * 3600, 1, true},
                    SlotCase{"StoredOutOfOrderAtNightTheWalkEndsOnTheLast", {kTwenty, kEight}, 22 * 3600, 1, false},
                    SlotCase{"StoredOutOfOrderAtOneTheLastSlotBeforeTheFirst", {kTwenty, kEight}, 3600, 1, true},
                    SlotCase{"WalkStopsAtTheFirstLaterSlot", {kEight, kTwenty, 10 * 60}, 12 * 3600, 0, false},
                    SlotCase{"NoSlots", {}, 3600, -1, false}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(TaskRunnerRules, MenuPauseThenPtzHoldReleasedDoesNotResume)
{
    tagPauseState state;
    EXPECT_EQ(ToggleMenuPause(state), PAUSE_TASK);
    EXPECT_EQ(SetPauseHold(state, HOLD_PTZ), PAUSE_NOTHING) << "already paused";
    EXPECT_EQ(ReleasePauseHold(state, HOLD_PTZ), PAUSE_NOTHING) << "the menu hold is still set";
    EXPECT_EQ(state.paused, 1);
    EXPECT_EQ(ToggleMenuPause(state), RESUME_TASK);
    EXPECT_EQ(state.paused, 0);
}

TEST(TaskRunnerRules, MenuResumeResumesWhileAPtzHoldIsSet)
{
    tagPauseState state;
    EXPECT_EQ(SetPauseHold(state, HOLD_PTZ), PAUSE_TASK);
    EXPECT_EQ(SetPauseHold(state, HOLD_TALK), PAUSE_NOTHING);
    EXPECT_EQ(ReleasePauseHold(state, HOLD_TALK), PAUSE_NOTHING) << "the PTZ hold is still set";
    // The toggle goes by the paused state, not by the menu hold: the menu never paused here, yet
    // it resumes.
    EXPECT_EQ(ToggleMenuPause(state), RESUME_TASK);
    EXPECT_EQ(state.holds[HOLD_PTZ], 1);
    EXPECT_EQ(ReleasePauseHold(state, HOLD_PTZ), PAUSE_NOTHING) << "not paused any more";
}

TEST(TaskRunnerRules, LastHoldReleasedResumesAndClearingKeepsOtherHolds)
{
    tagPauseState state;
    SetPauseHold(state, HOLD_KEYPAD);
    EXPECT_EQ(ReleasePauseHold(state, HOLD_KEYPAD), RESUME_TASK);
    SetPauseHold(state, HOLD_TALK);
    // The talk hold has paused the task already, so this toggle resumes it.
    ToggleMenuPause(state);
    ClearMenuPause(state);
    EXPECT_EQ(state.paused, 0);
    EXPECT_EQ(state.holds[HOLD_MENU], 0);
    EXPECT_EQ(state.holds[HOLD_TALK], 1);
}

TEST(TaskRunnerRules, MenuRowsAreSortedByIdWithTheirCheck)
{
    const auto rows = BuildMenuRows({{7, "Night"}, {2, "Lobby"}, {0, "Broken"}, {5, "Gate"}}, 34200, 34300, "Gate");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].command, 34200u);
    EXPECT_EQ(rows[0].text, "2 Lobby");
    EXPECT_EQ(rows[1].text, "5 Gate");
    EXPECT_TRUE(rows[1].checked);
    EXPECT_FALSE(rows[0].checked);
    // Commands count the sorted rows, not the ids: id 7 is the third row and gets 34200 + 2. Id 0
    // got no row.
    EXPECT_EQ(rows[2].command, 34202u);
    EXPECT_EQ(rows[2].name, "Night");
}

TEST(TaskRunnerRules, MenuRowsAreCutAtTheCommandRangeAndNameLimits)
{
    std::vector<tagMenuItemSource> items;
    for (int id = 1; id <= 300; ++id) {
        tagMenuItemSource item;
        item.id = id;
        item.name = "T";
        item.name += std::to_string(id);
        items.push_back(item);
    }
    items[0].name = std::string(300, 'x');
    const auto rows = BuildMenuRows(items, 34000, 34100, "");
    // Both ends of the command range are usable, so 34000 to 34100 holds 101 of the 300 items.
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows.back().command, 34100u);
    EXPECT_EQ(rows.back().text, "101 T101");
    EXPECT_EQ(rows[0].name.size(), kMenuNameBytes);
}

} // namespace
