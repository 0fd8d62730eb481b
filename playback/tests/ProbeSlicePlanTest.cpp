/*
 * Pins the slice arithmetic of the playback window with fixed numbers and no window open. The
 * coverage and cutting tests build a record list from pairs of begin and end seconds around one
 * noon and hand it to the plan functions; the other tests pass plain numbers. Several functions
 * return a status code and write their result through a pointer, so both are checked.
 */
#include "playback/PlayRecordList.h"
#include "playback/SlicePlan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The slice plan without its window: counts, coverage, labels, previews,
// the play buttons' rows and the speed steps of the play window.

namespace {

using namespace slice;

// Noon keeps the spans used here, at most an hour either side, within one UTC day, so the single
// day number set in Records fits them.
constexpr int64_t T = 1774785600;   // 2026-03-29 12:00:00 UTC

// Keeps one byte per character, which is enough for ASCII text such as the slice numbers but would
// mangle anything wider.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// Each pair is a begin and end second, both inclusive. Times near T fit an unsigned 32-bit field,
// so the casts lose nothing.
CPlayRecordList Records(const std::vector<std::pair<int64_t, int64_t>>& spans)
{
    std::vector<RecordFileInfo> infos;
    for (size_t i = 0; i < spans.size(); ++i)
    {
        RecordFileInfo info{};
        info.source = 2;
        info.recordType = 6;
        info.beginTime = static_cast<uint32_t>(spans[i].first);
        info.endTime = static_cast<uint32_t>(spans[i].second);
        std::snprintf(info.fileName, sizeof(info.fileName), "file%zu", i);
        infos.push_back(info);
    }
    CPlayRecordList list;
    // The day stored after the merge counts whole days from 2000-01-01 UTC: 828100800 / 86400 is
    // 9584.5, cut to 9584.
    list.MergeRecords(infos.data(), static_cast<int>(infos.size()), 1, "D1", 0);
    // The day the page stores from the query's routing word.
    list.day = static_cast<int>((T - 946684800) / 86400);
    return list;
}

// The count is (before + after) / interval, rounded up: 60 / 5 gives 12 and 7 / 5 gives 2. Twenty
// slices pass and thirty are refused; a sum below the interval is refused too.
TEST(ProbeSlicePlan, SliceCounts)
{
    int count = 0;
    EXPECT_EQ(PlanSliceCount(30, 30, 5, &count), PLAN_OK);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(PlanSliceCount(30, 30, 2, &count), PLAN_TOO_MANY);
    EXPECT_EQ(PlanSliceCount(1, 1, 5, &count), PLAN_INTERVAL_TOO_LONG);
    EXPECT_EQ(PlanSliceCount(10, 10, 1, &count), PLAN_OK);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(PlanSliceCount(5, 2, 5, &count), PLAN_OK);
    EXPECT_EQ(count, 2) << "rounded up";
    EXPECT_EQ(PlanSliceCount(2, 3, 5, &count), PLAN_OK) << "before + after equal to the interval is no refusal";
    EXPECT_EQ(count, 1);
}

// A record that begins one second after the last one ends leaves no second uncovered. Beginning at
// T + 2 leaves T + 1 unrecorded, so the range is cut back to T.
TEST(ProbeSlicePlan, JoiningRecordsCoverAndAGapOfTwoSecondsCuts)
{
    const CPlayRecordList joined = Records({{T - 600, T}, {T + 1, T + 600}});
    __time64_t s = T - 100, e = T + 100;
    EXPECT_EQ(FindCoveredRange(joined, &s, &e), COVER_FULL);
    EXPECT_EQ(s, T - 100);
    EXPECT_EQ(e, T + 100);

    const CPlayRecordList gap = Records({{T - 600, T}, {T + 2, T + 600}});
    // FindCoveredRange writes its answer into s and e, so both are set afresh before the second
    // call.
    s = T - 100;
    e = T + 100;
    EXPECT_EQ(FindCoveredRange(gap, &s, &e), COVER_CUT);
    EXPECT_EQ(e, T) << "the slice ends at the last recorded second";
}

TEST(ProbeSlicePlan, NothingRecordedAfterTheStartReportsNothing)
{
    const CPlayRecordList early = Records({{T - 600, T - 300}});
    __time64_t s = T, e = T + 100;
    EXPECT_EQ(FindCoveredRange(early, &s, &e), COVER_NONE);
}

// The interval is in minutes, the times in seconds. Each slice holds 300 seconds with an inclusive
// end, so the next one starts a second later and T + 300 belongs to neither.
TEST(ProbeSlicePlan, CuttingFiveAroundFive)
{
    const CPlayRecordList all = Records({{T - 3600, T + 3600}});
    tagSliceSpan slices[kMaxSlices] = {};
    const int n = CutSlices(all, T - 300, T + 300, 5, slices);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(slices[0].start, T - 300);
    EXPECT_EQ(slices[0].end, T - 1);
    EXPECT_EQ(slices[1].start, T);
    EXPECT_EQ(slices[1].end, T + 299);
}

// The index counts from zero and the label from one, both parts padded to two digits.
TEST(ProbeSlicePlan, NumberTexts)
{
    EXPECT_EQ(Narrow(SliceNumberText(2, 12)), "03/12");
    EXPECT_EQ(Narrow(SliceNumberText(0, 5)), "01/05");
    EXPECT_EQ(Narrow(SliceNumberText(9, 20)), "10/20");
}

// With false, index 0 keeps its place in the middle and the missing neighbour is -1. With true,
// the triple shifts to stay within 0 to 19, so 18 and 19 both give 17, 18, 19.
TEST(ProbeSlicePlan, PreviewTriples)
{
    int t[3];
    PreviewTriple(0, false, t);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{-1, 0, 1}));
    PreviewTriple(0, true, t);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{0, 1, 2}));
    PreviewTriple(19, true, t);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{17, 18, 19}));
    PreviewTriple(18, true, t);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{17, 18, 19}));
    PreviewTriple(5, true, t);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{4, 5, 6}));
}

TEST(ProbeSlicePlan, ButtonRows)
{
    // Play, Stop, Pause, Fast, Slow, Next frame, Snapshot and slider.
    const bool rows[5][7] = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1},
                             {1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 1, 1}};
    for (int row = 0; row < 5; ++row)
        for (int b = 0; b < BTN_COUNT; ++b)
            EXPECT_EQ(RowEnables(row, b), rows[row][b]) << "row " << row << " button " << b;
    // The flag decides between rows 1 and 0 for state 2; state 1 gives row 0 even with the flag
    // set.
    EXPECT_EQ(RowOfState(2, true), 1);
    EXPECT_EQ(RowOfState(2, false), 0);
    EXPECT_EQ(RowOfState(3, true), 2);
    EXPECT_EQ(RowOfState(4, true), 4);
    EXPECT_EQ(RowOfState(5, false), 4);
    EXPECT_EQ(RowOfState(1, true), 0);
}

// Speed moves by one within 6 to 14. At either limit the step returns CALL_NONE, and at the top
// the speed is shown to stay at 14.
TEST(ProbeSlicePlan, SpeedSteps)
{
    int speed = kNormalSpeed, saved = kNormalSpeed;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StepSpeed(SPEED_FAST, &speed, &saved), CALL_FAST);
    EXPECT_EQ(speed, 14);
    EXPECT_EQ(StepSpeed(SPEED_FAST, &speed, &saved), CALL_NONE);
    EXPECT_EQ(speed, 14);

    speed = kNormalSpeed;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StepSpeed(SPEED_SLOW, &speed, &saved), CALL_SLOW);
    EXPECT_EQ(speed, 6);
    EXPECT_EQ(StepSpeed(SPEED_SLOW, &speed, &saved), CALL_NONE);

    // While stepping, speed holds 100 and saved holds the speed to come back to. Saving again on
    // the second step would put 100 in saved and lose the 12.
    speed = 12;
    EXPECT_EQ(StepSpeed(SPEED_STEP, &speed, &saved), CALL_STEP);
    EXPECT_EQ(speed, 100);
    EXPECT_EQ(saved, 12);
    EXPECT_EQ(StepSpeed(SPEED_STEP, &speed, &saved), CALL_STEP);
    EXPECT_EQ(saved, 12) << "already stepping: the speed is not saved again";
    EXPECT_EQ(StepSpeed(SPEED_FAST, &speed, &saved), CALL_FAST);
    EXPECT_EQ(speed, 13) << "the saved speed first, then one step up";
}

// Both ends of the slice are special: its first second reports nothing, its last still moves the
// slider to 100. Going back from percent to time rounds down, as half of 299 is 149.5 and gives T
// + 149.
TEST(ProbeSlicePlan, PositionReports)
{
    int percent = -1;
    EXPECT_EQ(PlayProgressStep(T, T, T + 100, &percent), PROGRESS_NOTHING) << "exactly at the slice start";
    EXPECT_EQ(PlayProgressStep(T + 50, T, T + 100, &percent), PROGRESS_SLIDER);
    EXPECT_EQ(percent, 50);
    EXPECT_EQ(PlayProgressStep(T + 100, T, T + 100, &percent), PROGRESS_SLIDER);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(PlayProgressStep(T + 101, T, T + 100, &percent), PROGRESS_SLICE_OVER) << "one second past the end";
    EXPECT_EQ(TimeAtPercent(T, T + 299, 50), T + 149);
}

} // namespace
