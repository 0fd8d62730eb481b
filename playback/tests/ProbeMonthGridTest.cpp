/*
 * Sends mouse and button messages to a real month grid and checks the date it hands over, along
 * with the message its owner receives. Cells are numbered row by row, seven to a row, with Sunday
 * in column 0. A single click or a month button only changes what GetDate returns; a double click
 * on a day also notifies the owner. The owner window records those notifications, so a test can
 * tell the two apart.
 */
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "playback/YMTimeSectionDlg.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

// The month grid through its window: clicks, double clicks and the two month
// buttons, and what the owner then reads from it.

namespace {

// Records the grid's notification and still passes every message on to the base class.
class COwnerWnd : public CWnd
{
public:
    std::vector<UINT> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 527)
            got.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct tagYmd
{
    int year, month, day;
};

class ProbeMonthGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU()));
        // The owner's window must exist by now, as the grid is created on it.
        ASSERT_TRUE(grid.Create(&owner));
        grid.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        owner.DestroyWindow();
    }
    tagYmd Date()
    {
        tagYmd d{};
        EXPECT_EQ(grid.GetDate(&d.year, &d.month, &d.day), 1);
        return d;
    }
    // Acts as a click on the month button with this id; 1020 goes back a month and 1021 forward.
    void Command(int id) { grid.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The centre of cell (column, row).
    static POINT Cell(int column, int row) { return POINT{42 + column * 30 + 13, 24 + row * 21 + 9}; }

    COwnerWnd owner;
    // Takes the owner's address, so the owner is declared first and outlives the grid.
    CYMTimeSectionDlg grid{&owner};
};

TEST_F(ProbeMonthGrid, July2013PlacesDayOneOnMondayAndDay31InColumnThreeOfRowFour)
{
    // The arguments are day, month, year. The 1st is a Monday, index 1, so in this month a day's
    // index equals its number: 31 is row 4, column 3.
    grid.SetDate(1, 7, 2013);
    kavo::test::DoubleClick(grid.GetSafeHwnd(), Cell(3, 4));
    ASSERT_EQ(owner.got.size(), 1u) << "a double click on a day tells the owner";
    tagYmd d = Date();
    EXPECT_EQ(d.year, 2013);
    EXPECT_EQ(d.month, 7);
    EXPECT_EQ(d.day, 31);

    kavo::test::Click(grid.GetSafeHwnd(), Cell(1, 0));
    d = Date();
    EXPECT_EQ(d.day, 1) << "a click selects the day; GetDate hands it over";
    kavo::test::Click(grid.GetSafeHwnd(), POINT{42 + 1 * 30 + 28, 24 + 0 * 21 + 19});
    EXPECT_EQ(Date().day, 1) << "the gap belongs to the cell on its left or above";
}

TEST_F(ProbeMonthGrid, ADoubleClickOnAnEmptyCellDoesNothing)
{
    // Starts on the 10th, so an accepted click on an empty cell would show as a changed day.
    grid.SetDate(10, 7, 2013);
    kavo::test::DoubleClick(grid.GetSafeHwnd(), Cell(0, 5));   // index 35: no day in July 2013
    kavo::test::DoubleClick(grid.GetSafeHwnd(), Cell(0, 0));   // index 0: before the 1st
    EXPECT_TRUE(owner.got.empty());
    const tagYmd d = Date();
    EXPECT_EQ(d.month, 7);
    EXPECT_EQ(d.day, 10);
}

TEST_F(ProbeMonthGrid, TheMonthButtonsStopAtJanuary2001AndDecember2999)
{
    // At either limit the button leaves year and month as they were.
    grid.SetDate(15, 1, 2001);
    Command(1020);
    tagYmd d = Date();
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 1);

    grid.SetDate(15, 12, 2999);
    Command(1021);
    d = Date();
    EXPECT_EQ(d.year, 2999);
    EXPECT_EQ(d.month, 12);

    // Next to the limits the step still works and carries the year: January 2002 goes back to
    // December 2001.
    grid.SetDate(15, 1, 2002);
    Command(1020);
    d = Date();
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 15) << "the selected day keeps its number";

    grid.SetDate(15, 12, 2998);
    Command(1021);
    d = Date();
    EXPECT_EQ(d.year, 2999);
    EXPECT_EQ(d.month, 1);
}

TEST_F(ProbeMonthGrid, Day31SteppedIntoAThirtyDayMonthIsHandedOverAsTheLastDay)
{
    // April has no 31st, so GetDate gives the 30th and stays in April.
    grid.SetDate(31, 3, 2013);
    Command(1021);
    const tagYmd d = Date();
    EXPECT_EQ(d.year, 2013);
    EXPECT_EQ(d.month, 4);
    EXPECT_EQ(d.day, 30);
}

TEST_F(ProbeMonthGrid, TheLastCellReturnsToTodayAndSelectsIt)
{
    grid.SetDate(3, 2, 2013);
    // Column (235 - 42) / 30 = 6 and row (139 - 24) / 21 = 5, which is index 41, the last of the
    // 42 cells.
    kavo::test::Click(grid.GetSafeHwnd(), POINT{235, 139});
    const std::time_t now = std::time(nullptr);
    const std::tm today = *std::localtime(&now);
    const tagYmd d = Date();
    // tm_year counts from 1900 and tm_mon from 0.
    EXPECT_EQ(d.year, today.tm_year + 1900);
    EXPECT_EQ(d.month, today.tm_mon + 1);
    EXPECT_EQ(d.day, today.tm_mday);
    EXPECT_TRUE(owner.got.empty()) << "a click commits nothing to the owner";
}

TEST(ProbeMonthGridCalendar, FebruaryOfLeapAndCommonYears)
{
    // A century year is a leap year only when 400 divides it, so 2000 has 29 days and 2100 has 28.
    EXPECT_EQ(ymtime::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(ymtime::DaysInMonth(2012, 2), 29);
    EXPECT_EQ(ymtime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(ymtime::DaysInMonth(2013, 2), 28);
    EXPECT_EQ(ymtime::FirstWeekday(2013, 7), 1);
}

} // namespace
