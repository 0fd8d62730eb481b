/*
 * Checks the month grid's calendar arithmetic and the model's answers to stepping, pressing and
 * double-clicking, without creating a window. The free functions are tested as a pair: DayCell
 * turns a day into a cell, and DayAt turns a point back into a day. The model tests build a grid
 * on a start date, act on it and read its public fields. Three states are kept apart there: the
 * month shown, the day selected, and the committed date with its own flag.
 */
#include "playback/YMTimeSectionModel.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

using namespace ymtime;

namespace {

// Expected values for one month. Weekdays count from 0 for Sunday; lastColumn and lastRow follow
// from n = firstWeekday + days - 1 as n % 7 and n / 7. For July 2013, n = 1 + 31 - 1 = 31, which
// gives column 3 of row 4.
struct MonthCase
{
    int year, month;
    int firstWeekday, days;
    int lastColumn, lastRow;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// MonthCase. Two cases for the same month would print alike.
void PrintTo(const MonthCase& c, std::ostream* os)
{
    *os << c.year << "-" << c.month;
}

class MonthGridCalendar : public testing::TestWithParam<MonthCase> {};

TEST_P(MonthGridCalendar, PlacesTheFirstAndLastDay)
{
    const MonthCase& c = GetParam();
    EXPECT_EQ(FirstWeekday(c.year, c.month), c.firstWeekday);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    const Cell first = DayCell(1, c.firstWeekday);
    EXPECT_EQ(first.left, kGridLeft + c.firstWeekday * kColumnPitch);
    EXPECT_EQ(first.top, kGridTop);
    const Cell last = DayCell(c.days, c.firstWeekday);
    EXPECT_EQ(last.left, kGridLeft + c.lastColumn * kColumnPitch);
    EXPECT_EQ(last.top, kGridTop + c.lastRow * kRowPitch);
    // The way back: a point one pixel inside a cell's corner must give the day that DayCell placed
    // there.
    EXPECT_EQ(DayAt(last.left + 1, last.top + 1, c.year, c.month), c.days);
    EXPECT_EQ(DayAt(first.left + 1, first.top + 1, c.year, c.month), 1);
}

// The cases cover the century rule (2000 is a leap year, 2100 is not), an ordinary leap year, and
// August 2015, which starts on a Saturday and needs a sixth row: 6 + 30 = 36 gives column 1 of row
// 5.
INSTANTIATE_TEST_SUITE_P(Months, MonthGridCalendar,
                         testing::Values(MonthCase{2013, 7, 1, 31, 3, 4}, MonthCase{2000, 2, 2, 29, 2, 4},
                                         MonthCase{2012, 2, 3, 29, 3, 4}, MonthCase{2100, 2, 1, 28, 0, 4},
                                         MonthCase{2013, 2, 5, 28, 4, 4}, MonthCase{2026, 12, 2, 31, 4, 4},
                                         MonthCase{2015, 8, 6, 31, 1, 5}),
                         kavo::test::PrintedName());

TEST(MonthGrid, GapsBelongToTheCellOnTheLeftAndAbove)
{
    // July 2013: day 1 in column 1; x 70..71 is the gap right of day 0's column.
    EXPECT_EQ(DayAt(42 + 30 + 28, 24 + 19, 2013, 7), 1);
    // Two pixels further down the next row begins, one week later: 1 + 7 = 8.
    EXPECT_EQ(DayAt(42 + 30 + 28, 24 + 21, 2013, 7), 8);
    EXPECT_EQ(DayAt(50, 30, 2013, 7), 0);  // before the 1st
    EXPECT_EQ(DayAt(30, 30, 2013, 7), 0);  // left of the grid
    // This is cell 41, counted from 0. A month of 31 days that starts on a Saturday reaches cell 6
    // + 30 = 36 at the furthest.
    EXPECT_EQ(DayAt(245, 145, 2013, 7), 0); // the last cell never holds a day
}

TEST(MonthGrid, SteppingStaysWithin2001And2999)
{
    CYMTimeSectionModel grid({2001, 1, 15});
    EXPECT_FALSE(grid.PrevMonth());
    EXPECT_EQ(grid.m_nShownYear, 2001);
    // SetDate takes day, month, year, the reverse of the order in which a Date is written.
    grid.SetDate(1, 12, 2999);
    EXPECT_FALSE(grid.NextMonth());
    EXPECT_EQ(grid.m_nShownMonth, 12);
    EXPECT_TRUE(grid.PrevMonth());
    EXPECT_EQ(grid.m_nShownMonth, 11);
    grid.SetDate(1, 12, 2020);
    EXPECT_TRUE(grid.NextMonth());
    EXPECT_EQ(grid.m_nShownYear, 2021);
    EXPECT_EQ(grid.m_nShownMonth, 1);
    EXPECT_TRUE(grid.PrevMonth());
    EXPECT_EQ(grid.m_nShownYear, 2020);
}

// Stepping leaves the selected number alone even where the new month lacks that day. The
// shortening is done by GetDate, which hands out 30 for June.
TEST(MonthGrid, A31stKeptIntoAThirtyDayMonthIsUnmarkedAndHandedOutAsTheLastDay)
{
    CYMTimeSectionModel grid({2013, 5, 31});
    ASSERT_TRUE(grid.NextMonth());
    EXPECT_EQ(grid.m_nSelectedDay, 31);
    EXPECT_FALSE(grid.SelectionShown());
    const Date d = grid.GetDate();
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 30);
    EXPECT_FALSE(grid.m_bCommitted); // taking the date over does not set the flag
}

TEST(MonthGrid, TheLastCellReturnsToToday)
{
    CYMTimeSectionModel grid({2013, 7, 10});
    grid.PrevMonth();
    grid.PrevMonth();
    // May 2013 starts on a Wednesday, so this press hits an empty cell before the 1st. It must not
    // disturb the press that follows.
    grid.Press(50, 30, {2013, 7, 10});
    // Today is the date passed to Press, not the one given to the constructor, so the selection
    // lands on the 12th and not on the 10th.
    EXPECT_EQ(grid.Press(230, 140, {2013, 7, 12}), CYMTimeSectionModel::Click::Today);
    EXPECT_EQ(grid.m_nShownMonth, 7);
    EXPECT_EQ(grid.m_nSelectedDay, 12);
}

TEST(MonthGrid, DoubleClickCommitsADayAndNothingOnAnEmptyCell)
{
    CYMTimeSectionModel grid({2013, 7, 10});
    EXPECT_FALSE(grid.DoubleClick(50, 30)); // before July 1st
    EXPECT_FALSE(grid.m_bCommitted);
    const Cell c = DayCell(20, FirstWeekday(2013, 7));
    EXPECT_TRUE(grid.DoubleClick(c.left + 2, c.top + 2));
    EXPECT_TRUE(grid.m_bCommitted);
    EXPECT_EQ(grid.m_Committed.day, 20);
    EXPECT_EQ(grid.m_nSelectedDay, 20);
    // CommittedShown depends on the month in view: July 20th stays committed, yet August does not
    // show it.
    EXPECT_TRUE(grid.CommittedShown());
    grid.NextMonth();
    EXPECT_FALSE(grid.CommittedShown());
}

TEST(MonthGrid, MonthButtonsStopOnlyAtTheirOwnLimits)
{
    // The month set beforehand, the button pressed, and the month expected afterwards.
    struct Case
    {
        int month, year;
        bool next;
        int shownMonth, shownYear;
    } cases[] = {
        {3, 2000, false, 2, 2000},   // not from January: steps even in 2000
        {1, 2001, false, 1, 2001},   // December 2000 would be 2000 or earlier
        {2, 2001, false, 1, 2001},
        {1, 2002, false, 12, 2001},
        {12, 2999, true, 12, 2999},  // shown year 2999: no January after it
        {11, 2999, true, 12, 2999},
        {12, 2998, true, 1, 2999},
        {3, 3000, true, 4, 3000},    // not from December: steps
    };
    for (const Case& c : cases) {
        CYMTimeSectionModel grid({2026, 3, 29});
        // SetDate takes years outside the stepping limits as they are, which lets the table start
        // in 2000 and 3000.
        grid.SetDate(10, c.month, c.year);
        if (c.next)
            grid.NextMonth();
        else
            grid.PrevMonth();
        EXPECT_EQ(grid.m_nShownMonth, c.shownMonth) << c.month << "/" << c.year << (c.next ? " next" : " prev");
        EXPECT_EQ(grid.m_nShownYear, c.shownYear) << c.month << "/" << c.year << (c.next ? " next" : " prev");
        EXPECT_EQ(grid.m_nSelectedDay, 10) << "the selected day keeps its number";
    }
}

TEST(MonthGrid, GetDateCommitsTheClickedDayButNotTheFlag)
{
    CYMTimeSectionModel grid({2026, 3, 29});
    ASSERT_FALSE(grid.m_bCommitted);
    // March 2026 begins on a Sunday: day 4 sits in column 3 of row 0.
    const Cell cell = DayCell(4, FirstWeekday(2026, 3));
    EXPECT_EQ(grid.Press(cell.left + 2, cell.top + 2, {2026, 3, 29}), CYMTimeSectionModel::Click::Day);
    // Reading the date also writes it to m_Committed, so GetDate is not free of side effects.
    const Date got = grid.GetDate();
    EXPECT_EQ(got.year, 2026);
    EXPECT_EQ(got.month, 3);
    EXPECT_EQ(got.day, 4);
    EXPECT_EQ(grid.m_Committed.day, 4) << "the date handed out becomes the committed date";
    EXPECT_FALSE(grid.m_bCommitted) << "GetDate leaves the committed flag as it was";
    grid.SetDate(7, 5, 2025);
    EXPECT_TRUE(grid.m_bCommitted) << "SetDate sets it";
    EXPECT_EQ(grid.m_nShownMonth, 5);
    EXPECT_EQ(grid.m_nSelectedDay, 7);
}

TEST(MonthGrid, TheLastCellReturnsToTodayWhereverItIsHit)
{
    struct Case
    {
        int x, y;
        CYMTimeSectionModel::Click click;
    } cases[] = {
        {230, 135, CYMTimeSectionModel::Click::Today},   // inside the grid's last cell
        {250, 149, CYMTimeSectionModel::Click::Today},   // in the today cell, right of and below the grid
        {30, 60, CYMTimeSectionModel::Click::None},      // the year/month box
    };
    for (const Case& c : cases) {
        CYMTimeSectionModel grid({2026, 3, 29});
        // This date differs from today in day, month and year, so each of the three checks below
        // can fail by itself.
        grid.SetDate(5, 8, 2024);
        EXPECT_EQ(grid.Press(c.x, c.y, {2026, 3, 29}), c.click) << c.x << "," << c.y;
        if (c.click == CYMTimeSectionModel::Click::Today) {
            EXPECT_EQ(grid.m_nShownMonth, 3) << c.x << "," << c.y;
            EXPECT_EQ(grid.m_nShownYear, 2026) << c.x << "," << c.y;
            EXPECT_EQ(grid.m_nSelectedDay, 29) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(grid.m_nShownMonth, 8);
            EXPECT_EQ(grid.m_nSelectedDay, 5);
        }
    }
}

TEST(MonthGrid, ADoubleClickCommitsOnlyADayOfTheShownMonth)
{
    // Day 12 of March 2026 is cell 11, that is column 4 of row 1. The other two points lie where
    // Press answers Today; a double-click there commits nothing.
    const Cell day12 = DayCell(12, FirstWeekday(2026, 3));
    struct Case
    {
        int x, y;
        bool committed;
    } cases[] = {{250, 149, false}, {230, 135, false}, {day12.left + 3, day12.top + 3, true}};
    for (const Case& c : cases) {
        CYMTimeSectionModel grid({2026, 3, 29});
        EXPECT_EQ(grid.DoubleClick(c.x, c.y), c.committed) << c.x << "," << c.y;
        EXPECT_EQ(grid.m_bCommitted, c.committed) << c.x << "," << c.y;
        if (c.committed) {
            EXPECT_EQ(grid.m_Committed.day, 12);
            EXPECT_EQ(grid.m_nSelectedDay, 12);
        }
    }
}

} // namespace
