/*
 * Checks the time bar model in four parts: conversion between clock times and pixels on the hour
 * and minute rows, the press, move and release sequence that ends in a pick or a range request,
 * the setters, and the day's record map of 1440 minute bytes. Scale cases use widths where
 * truncation shows; drag cases use a bar with one pixel per minute or second, so the expected time
 * follows from x. The current time is passed in as a plain number, so results do not depend on a
 * clock.
 */
#include "playback/HMTimeSectionModel.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace hmtime {
// Googletest finds this overload through the namespace of its argument, so it has to stand in
// hmtime beside BarMessage and not in the unnamed namespace below.
void PrintTo(BarMessage m, std::ostream* os)
{
    *os << (m == BarMessage::Pick ? "pick (528)" : m == BarMessage::Range ? "range (546)" : "none");
}
} // namespace hmtime

using namespace hmtime;

namespace {

// One time and the x it must land on. With hourRow set, at counts hours (10.5 is 10:30); otherwise
// it counts minutes (30.5 is 30 minutes 30 seconds).
struct ScaleCase
{
    int width;
    bool hourRow;
    double at;
    int x;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << (c.hourRow ? "hour " : "minute ") << c.at << " at width " << c.width;
}

class TimeBarScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(TimeBarScale, PlacesTimeTruncatedTowardZero)
{
    const ScaleCase& c = GetParam();
    // The fraction is dropped, not rounded: hour 1 at width 701 is 60 + 26.7 = 86.7, so 86, and
    // minute 30.5 is 60 + 325.8 = 385.8, so 385.
    EXPECT_EQ(c.hourRow ? HourScaleX(c.width, c.at) : MinuteScaleX(c.width, c.at), c.x);
}

// 701 wide: 641 pixels, 26.7 per hour and 10.68 per minute.
INSTANTIATE_TEST_SUITE_P(Widths, TimeBarScale,
                         testing::Values(ScaleCase{701, true, 0, 60}, ScaleCase{701, true, 1, 86},
                                         ScaleCase{701, true, 10.5, 340}, ScaleCase{701, true, 24, 701},
                                         ScaleCase{701, false, 1, 70}, ScaleCase{701, false, 30.5, 385},
                                         ScaleCase{701, false, 60, 701}, ScaleCase{300, true, 12, 180},
                                         ScaleCase{300, false, 59, 296}),
                         kavo::test::PrintedName());

// One pixel and the time it reads back as. major and minor are hour and minute on the hour row,
// minute and second on the minute row; they are not compared when ok is false.
struct ReadCase
{
    int width;
    bool hourRow;
    int x;
    bool ok;
    int major, minor;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << (c.hourRow ? "hour row x " : "minute row x ") << c.x << " width " << c.width;
}

class TimeBarReading : public testing::TestWithParam<ReadCase> {};

TEST_P(TimeBarReading, ReadsTheTimeOfAPixel)
{
    const ReadCase& c = GetParam();
    const RowTime t = c.hourRow ? HourAt(c.width, c.x) : MinuteAt(c.width, c.x);
    EXPECT_EQ(t.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(t.major, c.major);
        EXPECT_EQ(t.minor, c.minor);
    }
}

// The expected minutes follow when the pixels left after the whole hours are cut to an integer: x
// 700 is 640 pixels in, 23 hours take 614.3, and the 25 whole pixels left make 56.2 minutes, so
// 23:56. Pixel 60 is the first valid one, x equal to the width is already outside, and a row 60
// wide has no valid pixel.
INSTANTIATE_TEST_SUITE_P(Pixels, TimeBarReading,
                         testing::Values(ReadCase{701, true, 60, true, 0, 0},
                                         // x(10) = 327 reads back as 9:58: the inner truncation
                                         ReadCase{701, true, 327, true, 9, 58}, ReadCase{701, true, 328, true, 10, 0},
                                         ReadCase{701, true, 700, true, 23, 56}, ReadCase{701, true, 701, false, 0, 0},
                                         ReadCase{701, true, 59, false, 0, 0}, ReadCase{701, false, 71, true, 1, 0},
                                         ReadCase{701, false, 700, true, 59, 50}, ReadCase{701, false, 702, false, 0, 0},
                                         ReadCase{300, true, 70, true, 1, 0}, ReadCase{300, false, 64, true, 1, 0},
                                         ReadCase{60, true, 60, false, 0, 0}),
                         kavo::test::PrintedName());

// A bar whose hour row has a pixel per minute and whose minute row a pixel
// per second, so every time has its own x.
constexpr int kExactHourWidth = kRowLeft + 24 * 60;
constexpr int kExactMinuteWidth = kRowLeft + 60 * 60;

// With the row starting at 60, 10:30 is 60 + 630 = 690.
int HourX(int h, int m)
{
    return kRowLeft + h * 60 + m;
}

int MinuteX(int m, int s)
{
    return kRowLeft + m * 60 + s;
}

// Both widths must be set before use, because a freshly built model refuses presses and both
// setters.
CHMTimeSectionModel Bar()
{
    CHMTimeSectionModel bar;
    bar.m_nHourWidth = kExactHourWidth;
    bar.m_nMinuteWidth = kExactMinuteWidth;
    return bar;
}


struct DragCase
{
    const char* name;
    bool hourRow;
    int fromX, toX;
    BarMessage message;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeBarDrag : public testing::TestWithParam<DragCase> {};

TEST_P(TimeBarDrag, AsksForARangeFromItsThreshold)
{
    const DragCase& c = GetParam();
    CHMTimeSectionModel bar = Bar();
    // The row is chosen by y at the press: 55 hits the hour row, 24 the minute row.
    const int y = c.hourRow ? 55 : 24;
    ASSERT_TRUE(bar.Press(c.fromX, y, 1000));
    bar.Move(c.toX, 1100);
    EXPECT_EQ(bar.Release(c.toX, y, 1200), c.message);
    EXPECT_FALSE(bar.m_bDragHour || bar.m_bDragMinute);
    // The release renews the hold from its own time, 1200 + 2000 = 3200; the press at 1000 alone
    // would have left 3000.
    EXPECT_EQ(bar.m_uHoldUntil, 3200u);
}

// The distance between press and release decides, in either direction: 20 minutes on the hour row
// or 2 minutes on the minute row ask for a range, and one pixel less is still a pick.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, TimeBarDrag,
    testing::Values(DragCase{"hour_10_00_to_10_19_picks", true, HourX(10, 0), HourX(10, 19), BarMessage::Pick},
                    DragCase{"hour_10_00_to_10_20_asks_range", true, HourX(10, 0), HourX(10, 20), BarMessage::Range},
                    DragCase{"hour_10_20_back_to_10_00_asks_range", true, HourX(10, 20), HourX(10, 0), BarMessage::Range},
                    DragCase{"minute_1m59s_picks", false, MinuteX(10, 0), MinuteX(11, 59), BarMessage::Pick},
                    DragCase{"minute_2m_asks_range", false, MinuteX(10, 0), MinuteX(12, 0), BarMessage::Range},
                    DragCase{"minute_2m_leftwards_asks_range", false, MinuteX(12, 0), MinuteX(10, 0), BarMessage::Range}),
    kavo::test::PrintedName());

TEST(TimeBarClick, PressAndReleaseOnTheHourRowPicksAndMovesTheMinuteHandle)
{
    CHMTimeSectionModel bar = Bar();
    const int x = HourX(10, 30);
    ASSERT_TRUE(bar.Press(x, 60, 50));
    EXPECT_EQ(bar.Release(x, 60, 60), BarMessage::Pick);
    EXPECT_EQ(bar.m_nHour, 10);
    EXPECT_EQ(bar.m_nMinute, 30);
    // The hour row also yields minutes, so the minute handle has to follow to 30:00 or the two
    // rows would show different times.
    EXPECT_EQ(bar.m_nMinuteHandleX, MinuteX(30, 0));
}

TEST(TimeBarClick, PressOutsideTheRowsPicksNothing)
{
    // These points lie left of the row, at the width itself (one past the last pixel), between the
    // rows and above them. Only the first pair spells out its type; the loop deduces the element
    // type from it.
    for (const auto& [x, y] : {std::pair{30, 55}, {kExactHourWidth, 55}, {200, 40}, {200, 10}}) {
        CHMTimeSectionModel bar = Bar();
        EXPECT_FALSE(bar.Press(x, y, 0)) << x << "," << y;
        EXPECT_EQ(bar.Release(x, y, 0), BarMessage::None);
        EXPECT_EQ(bar.m_nHour, 0);
    }
}

TEST(TimeBarClick, ADragPastTheRowEndKeepsTheLastValidPlace)
{
    CHMTimeSectionModel bar = Bar();
    bar.Press(600, 55, 0);
    // x 1490 is 1430 minutes into the row, 23:50. The later moves to 1600, past the width of 1500,
    // and to 20, left of the row, are ignored rather than clamped to an end.
    bar.Move(1490, 10);
    bar.Move(1600, 20);
    EXPECT_EQ(bar.m_nHourHandleX, 1490);
    bar.Move(20, 30);
    EXPECT_EQ(bar.m_nHourHandleX, 1490);
    EXPECT_EQ(bar.m_nHour, 23);
}

TEST(TimeBarClick, NothingIsPickedBeforeTheOwnerSetsTheWidths)
{
    CHMTimeSectionModel bar;
    EXPECT_FALSE(bar.Press(100, 55, 0));
    EXPECT_FALSE(bar.SetHour(3, 0));
    EXPECT_FALSE(bar.SetMinute(3, 0));
}

TEST(TimeBarSetters, ClampMinuteAndSecondTo59)
{
    CHMTimeSectionModel bar = Bar();
    // A minute of 60 is accepted and lowered to 59 by both setters, while a second of 60 or a
    // negative hour is refused.
    ASSERT_TRUE(bar.SetHour(5, 60));
    EXPECT_EQ(bar.m_nMinute, 59);
    ASSERT_TRUE(bar.SetMinute(60, 0));
    EXPECT_EQ(bar.m_nMinute, 59);
    EXPECT_FALSE(bar.SetMinute(10, 60));
    EXPECT_FALSE(bar.SetHour(-1, 0));
}

TEST(TimeBarMap, ALongerOrNegativeMapOrNoBytesChangesNothing)
{
    CHMTimeSectionModel bar = Bar();
    // Filling the day first gives the refused calls something to overwrite: the end bytes still
    // being 3 shows neither a copy nor a clearing happened.
    std::vector<std::uint8_t> day(1440, 3);
    ASSERT_TRUE(bar.SetRecordMap(1440, day.data()));
    std::vector<std::uint8_t> big(1441, 5);
    EXPECT_FALSE(bar.SetRecordMap(1441, big.data()));
    EXPECT_FALSE(bar.SetRecordMap(-1, big.data()));
    EXPECT_FALSE(bar.SetRecordMap(10, nullptr));
    EXPECT_EQ(bar.m_DayMap[0], 3);
    EXPECT_EQ(bar.m_DayMap[1439], 3);
}

TEST(TimeBarMap, AShorterMapClearsTheDayAndCopiesItsBytes)
{
    CHMTimeSectionModel bar = Bar();
    std::vector<std::uint8_t> day(1440, 3);
    ASSERT_TRUE(bar.SetRecordMap(1440, day.data()));
    std::vector<std::uint8_t> part(10, 4);
    EXPECT_TRUE(bar.SetRecordMap(10, part.data()));
    EXPECT_EQ(bar.m_DayMap[9], 4);
    // Minutes past the end of the new map are zeroed, not kept from the map before it.
    EXPECT_EQ(bar.m_DayMap[10], 0);
    EXPECT_EQ(bar.m_DayMap[1439], 0);
}

TEST(TimeBarMap, SectionsGroupEqualClassesAndEndTheRowExactly)
{
    // Minutes 2 and 3 hold classes that are not drawn, so three sections remain: minutes 0 and 1
    // together, 1380, and 1439.
    std::int8_t map[kDayMinutes] = {};
    map[0] = map[1] = 1;
    map[2] = -1;
    map[3] = 6;
    map[1380] = 5;
    map[1439] = 4; // the last minute of the day, and of hour 23
    const auto day = RowSections(map, 0, kDayMinutes, 701, true);
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[0].cls, 1);
    EXPECT_EQ(day[0].left, 60);
    EXPECT_EQ(day[1].cls, 5);
    EXPECT_EQ(day[2].cls, 4);
    EXPECT_EQ(day[2].right, 701);
    // A window of 60 minutes from 1380 shows hour 23 on the minute row: index 1380 becomes minute
    // 0 and 1439 minute 59, giving sections from 60 to 70 and from 690 to 701.
    const auto hour = RowSections(map, 1380, 60, 701, false);
    ASSERT_EQ(hour.size(), 2u);
    EXPECT_EQ(hour[0].left, 60);
    EXPECT_EQ(hour[0].right, MinuteScaleX(701, 1));
    EXPECT_EQ(hour[1].cls, 4);
    EXPECT_EQ(hour[1].left, MinuteScaleX(701, 59));
    EXPECT_EQ(hour[1].right, 701);
}

TEST(TimeBarMap, SpanTruncatesSecondsTowardZero)
{
    EXPECT_EQ(SpanMinutes(10, 1, 59, 10, 0, 0), 1);
    // The span is the first time minus the second; -119 seconds give -1, where rounding down would
    // give -2.
    EXPECT_EQ(SpanMinutes(10, 0, 0, 10, 1, 59), -1);
    EXPECT_EQ(SpanMinutes(11, 0, 0, 10, 0, 0), 60);
}

CHMTimeSectionModel Bar701()
{
    CHMTimeSectionModel bar;
    bar.m_nMinuteWidth = 701;
    bar.m_nHourWidth = 701;
    return bar;
}

TEST(TimeBarSetters, SettersRefuseOnlyTheValuesTheyName)
{
    struct Case
    {
        const char* name;
        bool hour;        // SetHour, else SetMinute
        int a, b;
        int width;
        bool accepted;
    } cases[] = {
        {"hour -1", true, -1, 0, 701, false},
        {"hour without width", true, 5, 0, 0, false},
        {"hour 23:59", true, 23, 59, 701, true},
        {"minute -1", false, -1, 0, 701, false},
        {"second 60", false, 10, 60, 701, false},
        {"second 59", false, 10, 59, 701, true},
        {"minute without width", false, 10, 0, 0, false},
    };
    for (const Case& c : cases) {
        CHMTimeSectionModel bar;
        bar.m_nMinuteWidth = c.width;
        bar.m_nHourWidth = c.width;
        const bool accepted = c.hour ? bar.SetHour(c.a, c.b) : bar.SetMinute(c.a, c.b);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // A refused call must leave every part of the time at 0 and both handles at the left edge.
        if (!c.accepted) {
            EXPECT_EQ(bar.m_nHour, 0) << c.name;
            EXPECT_EQ(bar.m_nMinute, 0) << c.name;
            EXPECT_EQ(bar.m_nSecond, 0) << c.name;
            EXPECT_EQ(bar.m_nHourHandleX, kRowLeft) << c.name;
            EXPECT_EQ(bar.m_nMinuteHandleX, kRowLeft) << c.name;
        }
    }
    // Each handle includes the smaller unit as a fraction: 10:30 stands at hour 10.5.
    CHMTimeSectionModel bar = Bar701();
    ASSERT_TRUE(bar.SetHour(10, 30));
    EXPECT_EQ(bar.m_nHourHandleX, HourScaleX(701, 10.5));
    ASSERT_TRUE(bar.SetMinute(30, 30));
    EXPECT_EQ(bar.m_nMinuteHandleX, MinuteScaleX(701, 30.5));
}

TEST(TimeBarClick, HoldIsSetByRowPressesDragMovesAndEveryRelease)
{
    const int hourY = (kHourRowTop + kHourRowBottom) / 2;
    struct Case
    {
        const char* name;
        int pressX, pressY;   // -1: no press
        bool move;
        bool release;
        unsigned hold;        // expected hold-until after the steps, at now = 1000
    } cases[] = {
        {"press on the hour row", 200, hourY, false, false, 3000},
        {"press on the minute hit area", 200, 16, false, false, 3000},
        {"press outside the rows", 200, 40, false, false, 0},
        {"move without a drag", -1, 0, true, false, 0},
        {"release after a press outside the rows", 200, 40, false, true, 3000},
    };
    // The hold runs 2000 past the event, so 1000 gives 3000. A press outside the rows leaves it at
    // 0, yet the release after such a press still sets it.
    for (const Case& c : cases) {
        CHMTimeSectionModel bar = Bar701();
        if (c.pressX >= 0)
            bar.Press(c.pressX, c.pressY, 1000);
        if (c.move)
            bar.Move(300, 1000);
        if (c.release)
            bar.Release(c.pressX + 50, c.pressY, 1000);
        EXPECT_EQ(bar.m_uHoldUntil, c.hold) << c.name;
    }
}

TEST(TimeBarMap, OnlyClassesOneToFiveAreDrawn)
{
    const struct
    {
        int value, drawn;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {127, 0}, {-128, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DrawnClass(static_cast<std::int8_t>(c.value)), c.drawn) << c.value;
}

TEST(TimeBarMap, MapSizesUpToADayAreTaken)
{
    // One byte more than a day, so size 1441 is backed by real bytes and its refusal rests on the
    // size alone.
    std::uint8_t bytes[1441];
    std::memset(bytes, 4, sizeof bytes);
    struct Case
    {
        int size;
        bool taken;
    } cases[] = {{1441, false}, {1440, true}, {1, true}, {0, true}};
    for (const Case& c : cases) {
        CHMTimeSectionModel bar = Bar701();
        // The prefill tells the outcomes apart: 4 was copied, 0 was cleared, 5 is untouched. Size
        // 0 is accepted and clears the whole day.
        std::memset(bar.m_DayMap, 5, sizeof bar.m_DayMap);
        EXPECT_EQ(bar.SetRecordMap(c.size, bytes), c.taken) << c.size;
        const int first = c.taken ? (c.size > 0 ? 4 : 0) : 5;
        const int last = c.taken ? (c.size == 1440 ? 4 : 0) : 5;
        EXPECT_EQ(bar.m_DayMap[0], first) << c.size;
        EXPECT_EQ(bar.m_DayMap[1439], last) << c.size;
    }
    CHMTimeSectionModel bar = Bar701();
    bar.m_DayMap[0] = 3;
    EXPECT_FALSE(bar.SetRecordMap(10, nullptr));
    EXPECT_EQ(bar.m_DayMap[0], 3) << "no bytes changes nothing";
}

} // namespace
