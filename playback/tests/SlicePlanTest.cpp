/*
 * Checks the arithmetic behind the slice view through free functions, with no window or device.
 * The parameterised cases turn minutes before and after a chosen time into a slice count or a
 * refusal, then cut the recorded stretches into spans whose two ends are both included. The
 * remaining tests cover number labels, preview neighbours, button rows, speed steps and play
 * progress. Speed and progress hand their results back through pointers, so the order of calls
 * within those tests matters.
 */
#include "playback/PlayRecordList.h"
#include "playback/SlicePlan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr __time64_t T = 1774785600;   // the chosen time of the analysis

using Span = std::pair<__time64_t, __time64_t>;

// Builds a record list the way CutSlices reads it: the spans in the order given, with distinct
// keys from 100 up. Times are narrowed to 32 bits, as the descriptor stores them.
CPlayRecordList ListOf(const std::vector<Span>& records)
{
    CPlayRecordList list;
    list.day = 1;
    int key = 100;
    for (const Span& r : records) {
        PlayRecordEntry e;
        e.key = key++;
        e.info.beginTime = static_cast<uint32_t>(r.first);
        e.info.endTime = static_cast<uint32_t>(r.second);
        list.entries.push_back(e);
    }
    return list;
}

struct PlanCase
{
    // Becomes part of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    int before, after, interval;
    std::vector<Span> records;
    slice::PlanRefusal refusal;
    // Inclusive spans: a five-minute slice from T ends at T + 299 and the next begins at T + 300.
    // Empty means that no slice is expected, except in the case singled out by name in the test
    // body.
    std::vector<Span> slices;
};

const std::vector<Span> kEverywhere = {{T - 3 * 3600, T + 3 * 3600}};

// The count is (before + after) / interval rounded up: 60 / 5 gives 12, 7 / 5 gives 2, 40 / 2
// gives 20, while 60 / 2 = 30 is refused. Cutting follows the records instead, so a gap can add a
// slice: the two-second gap gives three where the count is two. A single second left at the end,
// such as T + 300 after T to T + 299, gets no slice of its own.
const PlanCase kPlanCases[] = {
    {"HourCutInFiveMinutesGivesTwelve", 30, 30, 5, kEverywhere, slice::PLAN_OK,
     {{T - 1800, T - 1501}, {T - 1500, T - 1201}, {T - 1200, T - 901}, {T - 900, T - 601}, {T - 600, T - 301},
      {T - 300, T - 1}, {T, T + 299}, {T + 300, T + 599}, {T + 600, T + 899}, {T + 900, T + 1199},
      {T + 1200, T + 1499}, {T + 1500, T + 1799}}},
    {"ThirtySlicesRefused", 30, 30, 2, kEverywhere, slice::PLAN_TOO_MANY, {}},
    {"TwentySlicesAccepted", 20, 20, 2, kEverywhere, slice::PLAN_OK, {}},
    {"IntervalLongerThanSpanRefused", 1, 1, 5, kEverywhere, slice::PLAN_INTERVAL_TOO_LONG, {}},
    {"IntervalEqualToTheSpanGivesOne", 2, 3, 5, kEverywhere, slice::PLAN_OK, {{T - 120, T + 179}}},
    {"PartOfAnIntervalRoundsUpToAShortLastSlice", 5, 2, 5, kEverywhere, slice::PLAN_OK,
     {{T - 300, T - 1}, {T, T + 120}}},
    {"TenMinutesAroundInFiveGivesTwo", 5, 5, 5, kEverywhere, slice::PLAN_OK, {{T - 300, T - 1}, {T, T + 299}}},
    {"SpanBeginningInAGapMovesTheFirstSlice", 5, 5, 5, {{T - 200, T + 1000}}, slice::PLAN_OK,
     {{T - 200, T + 99}, {T + 100, T + 300}}},
    {"RecordEndingEarlyCutsTheSlice", 5, 5, 5, {{T - 300, T - 100}}, slice::PLAN_OK, {{T - 300, T - 100}}},
    {"RecordsOneSecondApartJoin", 5, 5, 5, {{T - 300, T - 150}, {T - 149, T + 400}}, slice::PLAN_OK,
     {{T - 300, T - 1}, {T, T + 299}}},
    {"TwoSecondGapCuts", 5, 5, 5, {{T - 300, T - 150}, {T - 148, T + 400}}, slice::PLAN_OK,
     {{T - 300, T - 150}, {T - 148, T + 151}, {T + 152, T + 300}}},
    {"NothingRecordedGivesNoSlice", 5, 5, 5, {{T + 4000, T + 5000}}, slice::PLAN_OK, {}},
};

class SlicePlanning : public testing::TestWithParam<PlanCase>
{
};

TEST_P(SlicePlanning, SlicesOrRefusal)
{
    const PlanCase& c = GetParam();
    int count = 0;
    ASSERT_EQ(slice::PlanSliceCount(c.before, c.after, c.interval, &count), c.refusal);
    if (c.refusal != slice::PLAN_OK)
        return;
    const CPlayRecordList list = ListOf(c.records);
    tagSliceSpan slices[slice::kMaxSlices];
    const int cut = slice::CutSlices(list, T - 60 * c.before, T + 60 * c.after, c.interval, slices);
    // This case checks only the two totals, so its empty span list must not be compared. The match
    // is by name: renaming the case would send it on to the comparison, where twenty slices meet
    // an empty list.
    if (c.slices.empty() && std::string(c.name) == "TwentySlicesAccepted") {
        EXPECT_EQ(count, 20);
        EXPECT_EQ(cut, 20);
        return;
    }
    std::vector<Span> got;
    // Offsets from T keep a failure readable: -300 and -1 instead of two ten-digit times.
    for (int i = 0; i < cut; ++i)
        got.emplace_back(slices[i].start - T, slices[i].end - T);
    std::vector<Span> want;
    for (const Span& s : c.slices)
        want.emplace_back(s.first - T, s.second - T);
    EXPECT_EQ(got, want) << "seconds from the chosen time";
}

INSTANTIATE_TEST_SUITE_P(Cases, SlicePlanning, testing::ValuesIn(kPlanCases),
                         [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(SliceStrip, NumberLabelsAndPreviewTriples)
{
    // The index counts from 0 and the label from 1, both padded to two digits. An index past the
    // total is not clamped: 9 of 9 reads 10/09.
    EXPECT_EQ(std::wstring(slice::SliceNumberText(2, 12).GetString()), L"03/12");
    EXPECT_EQ(std::wstring(slice::SliceNumberText(9, 9).GetString()), L"10/09");
    EXPECT_EQ(std::wstring(slice::SliceNumberText(19, 20).GetString()), L"20/20");

    const struct
    {
        int c;
        bool edge;
        // With edge set, the triple is shifted to stay within 0 to 19, so slice 19 gives 17, 18,
        // 19. Without it the neighbours are plain c - 1 and c + 1, and a caller must expect -1 or
        // 20.
        int want[3];
    } cases[] = {{0, false, {-1, 0, 1}}, {0, true, {0, 1, 2}}, {5, true, {4, 5, 6}},
                 {18, true, {17, 18, 19}}, {19, true, {17, 18, 19}}, {19, false, {18, 19, 20}}};
    for (const auto& c : cases) {
        int triple[3];
        slice::PreviewTriple(c.c, c.edge, triple);
        EXPECT_EQ(std::vector<int>(triple, triple + 3), std::vector<int>(c.want, c.want + 3))
            << "slice " << c.c << (c.edge ? " from playback" : " from the strip");
    }
}

TEST(SliceButtons, RowsOfTheRecordListStates)
{
    EXPECT_EQ(slice::RowOfState(2, true), 1);
    EXPECT_EQ(slice::RowOfState(2, false), 0);
    EXPECT_EQ(slice::RowOfState(3, true), 2);
    EXPECT_EQ(slice::RowOfState(5, true), 4);
    EXPECT_EQ(slice::RowOfState(1, true), 0);
    EXPECT_TRUE(slice::RowEnables(4, slice::BTN_NEXT_FRAME));
    EXPECT_FALSE(slice::RowEnables(4, slice::BTN_PAUSE));
    EXPECT_FALSE(slice::RowEnables(1, slice::BTN_STOP));
    EXPECT_FALSE(slice::RowEnables(7, slice::BTN_PLAY));
}

TEST(SliceSpeed, FastStopsAtFourteenSlowAtSixAndStepRemembersTheSpeed)
{
    int speed = slice::kNormalSpeed, saved = slice::kNormalSpeed;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slice::StepSpeed(slice::SPEED_FAST, &speed, &saved), slice::CALL_FAST);
    EXPECT_EQ(speed, 14);
    EXPECT_EQ(slice::StepSpeed(slice::SPEED_FAST, &speed, &saved), slice::CALL_NONE);
    EXPECT_EQ(speed, 14);

    speed = 7;
    EXPECT_EQ(slice::StepSpeed(slice::SPEED_SLOW, &speed, &saved), slice::CALL_SLOW);
    EXPECT_EQ(slice::StepSpeed(slice::SPEED_SLOW, &speed, &saved), slice::CALL_NONE);
    EXPECT_EQ(speed, 6);

    // Stepping stores 11 in saved and puts kStepSpeed in speed. The next fast call counts from the
    // saved value, giving 12, not from the step speed.
    speed = 11;
    EXPECT_EQ(slice::StepSpeed(slice::SPEED_STEP, &speed, &saved), slice::CALL_STEP);
    EXPECT_EQ(slice::StepSpeed(slice::SPEED_STEP, &speed, &saved), slice::CALL_STEP);
    EXPECT_EQ(speed, slice::kStepSpeed);
    EXPECT_EQ(saved, 11) << "a second step keeps the speed before stepping";
    EXPECT_EQ(slice::StepSpeed(slice::SPEED_FAST, &speed, &saved), slice::CALL_FAST);
    EXPECT_EQ(speed, 12);
}

TEST(SliceProgress, AtTheStartNothingOneSecondPastTheEndTheSliceIsOver)
{
    int percent = -1;
    EXPECT_EQ(slice::PlayProgressStep(T, T, T + 299, &percent), slice::PROGRESS_NOTHING);
    EXPECT_EQ(slice::PlayProgressStep(T + 299, T, T + 299, &percent), slice::PROGRESS_SLIDER);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(slice::PlayProgressStep(T + 300, T, T + 299, &percent), slice::PROGRESS_SLICE_OVER);
    // Half of 299 seconds is 149.5, which is cut down to 149.
    EXPECT_EQ(slice::TimeAtPercent(T, T + 299, 50), T + 149);
}

} // namespace
