/*
 * Drives a real time bar window with simulated mouse input and checks the messages its owner
 * receives along with the time held in the bar's model. The fixture creates the owner first, then
 * the bar as its child, and sizes the rows before any click. A press, release or drag ends in a
 * pick or a range message, which the owner logs for the test to compare.
 */
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "playback/HMTimeSectionDlg.h"

#include <gtest/gtest.h>

#include <vector>

// The hour/minute time bar through its window at the download page's width
// of 701: what a click or a drag tells the owner and which time it picks.

namespace {

constexpr UINT kPick = WM_USER + 528;
constexpr UINT kRange = WM_USER + 546;

// Logs the two messages in order of arrival and still passes them to the base class. Other window
// traffic is left out, so a test can compare the whole list exactly.
class COwnerWnd : public CWnd
{
public:
    std::vector<UINT> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kPick || message == kRange)
            got.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ProbeTimeBar : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 760, 120, HWND(), HMENU()));
        ASSERT_TRUE(bar.Create(&owner));
        // The window is a little wider than the rows, which run from x 60 to 701, so a test can
        // press past their end and still hit the bar.
        bar.MoveWindow(0, 0, 705, 91);
        bar.ShowWindow(SW_SHOW);
        bar.SetWidths(701);
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        owner.DestroyWindow();
    }
    // Clears the log first, so the result holds this drag's messages alone. The inner call needs
    // its full namespace because this method hides the function of the same name.
    std::vector<UINT> Drag(POINT from, POINT to)
    {
        owner.got.clear();
        kavo::test::Drag(bar.GetSafeHwnd(), from, to);
        return owner.got;
    }

    // Must stay declared before bar, whose initializer takes this window's address.
    COwnerWnd owner;
    CHMTimeSectionDlg bar{&owner};
};

// Hour row: 641 pixels for 24 hours; x 328 stands for 10:00, 336 for 10:17
// and 337 for 10:20 (minutes from the whole pixels past the hour).
TEST_F(ProbeTimeBar, AnHourRowDragAsksForARangeFromTwentyMinutesEitherWay)
{
    EXPECT_EQ(Drag({328, 60}, {336, 60}), std::vector<UINT>({kPick}));
    EXPECT_EQ(bar.m_Model.m_nHour, 10);
    EXPECT_EQ(bar.m_Model.m_nMinute, 17);
    // The anchor keeps the time of the press while hour and minute follow the release. At about
    // 26.7 pixels an hour, x 336 is 8 whole pixels past 10:00, which gives 17 minutes; one pixel
    // more gives 20 and reaches the range limit.
    EXPECT_EQ(bar.m_Model.m_nAnchorHour, 10);
    EXPECT_EQ(bar.m_Model.m_nAnchorMinute, 0);

    EXPECT_EQ(Drag({328, 60}, {337, 60}), std::vector<UINT>({kRange}));
    EXPECT_EQ(bar.m_Model.m_nMinute, 20);
    EXPECT_EQ(Drag({337, 60}, {328, 60}), std::vector<UINT>({kRange})) << "to the left as well";
}

// Minute row: 641 pixels for 60 minutes; x 61 stands for 0:05, 82 for 2:00
// and 83 for 2:05.
TEST_F(ProbeTimeBar, AMinuteRowDragAsksForARangeFromTwoMinutes)
{
    EXPECT_EQ(Drag({61, 24}, {82, 24}), std::vector<UINT>({kPick})) << "1 minute 55 seconds";
    EXPECT_EQ(Drag({61, 24}, {83, 24}), std::vector<UINT>({kRange})) << "2 minutes";
    EXPECT_EQ(bar.m_Model.m_nMinute, 2);
    EXPECT_EQ(bar.m_Model.m_nSecond, 5);
}

TEST_F(ProbeTimeBar, AClickOnTheHourRowPicksItsTimeAndMovesTheMinuteHandle)
{
    owner.got.clear();
    kavo::test::Click(bar.GetSafeHwnd(), POINT{337, 60});
    EXPECT_EQ(owner.got, std::vector<UINT>({kPick}));
    EXPECT_EQ(bar.m_Model.m_nHour, 10);
    EXPECT_EQ(bar.m_Model.m_nMinute, 20);
    // Integer division gives 60 + 213 = 273. The hour handle stays at the clicked pixel instead of
    // moving to the exact place of 10:20.
    EXPECT_EQ(bar.m_Model.m_nMinuteHandleX, 60 + 20 * 641 / 60) << "the minute the point stands for";
    EXPECT_EQ(bar.m_Model.m_nHourHandleX, 337);
}

TEST_F(ProbeTimeBar, AClickOnTheMinuteRowHitAreaAboveTheRowPicks)
{
    owner.got.clear();
    kavo::test::Click(bar.GetSafeHwnd(), POINT{83, 15});
    EXPECT_EQ(owner.got, std::vector<UINT>({kPick}));
    EXPECT_EQ(bar.m_Model.m_nMinute, 2);
}

TEST_F(ProbeTimeBar, APressLeftOfTheRowsOrPastTheirEndPicksNothing)
{
    owner.got.clear();
    kavo::test::Click(bar.GetSafeHwnd(), POINT{50, 60});
    kavo::test::Click(bar.GetSafeHwnd(), POINT{703, 60});
    kavo::test::Click(bar.GetSafeHwnd(), POINT{50, 24});
    EXPECT_TRUE(owner.got.empty());
    EXPECT_EQ(bar.m_Model.m_nHour, 0);
    EXPECT_EQ(bar.m_Model.m_nMinute, 0);
}

TEST_F(ProbeTimeBar, SetHourAndSetMinutePlaceTheHandlesOnTheirScales)
{
    // The scale uses a fractional hour or minute: 10:30 is 10.5 hours, so the handle lands at 340,
    // and 5:30 on the minute row lands at 118.
    bar.SetHour(10, 30);
    EXPECT_EQ(bar.m_Model.m_nHourHandleX, static_cast<int>(60 + 10.5 * 641 / 24));
    bar.SetMinute(5, 30);
    EXPECT_EQ(bar.m_Model.m_nMinuteHandleX, static_cast<int>(60 + 5.5 * 641 / 60));
    EXPECT_EQ(bar.m_Model.m_nHour, 10);
    EXPECT_EQ(bar.m_Model.m_nMinute, 5);
    EXPECT_EQ(bar.m_Model.m_nSecond, 30);
    bar.SetHour(-1, 0);
    bar.SetMinute(7, 60);
    EXPECT_EQ(bar.m_Model.m_nHour, 10) << "refused";
    EXPECT_EQ(bar.m_Model.m_nSecond, 30) << "refused";
}

TEST_F(ProbeTimeBar, AMapOfMoreThan1440BytesChangesNothing)
{
    std::vector<BYTE> day(1440, 3);
    bar.SetRecordMap(1440, day.data());
    // The different fill value would show up in the map if any of the oversized data were copied.
    std::vector<BYTE> big(1441, 5);
    bar.SetRecordMap(1441, big.data());
    EXPECT_EQ(bar.m_Model.m_DayMap[0], 3);
    EXPECT_EQ(bar.m_Model.m_DayMap[1439], 3);
}

TEST_F(ProbeTimeBar, AShorterMapClearsTheDayAndCopiesItsBytes)
{
    std::vector<BYTE> day(1440, 3);
    bar.SetRecordMap(1440, day.data());
    // Byte 10 held 3 from the full map, so reading 0 there proves the clearing.
    std::vector<BYTE> part(10, 4);
    bar.SetRecordMap(10, part.data());
    EXPECT_EQ(bar.m_Model.m_DayMap[9], 4);
    EXPECT_EQ(bar.m_Model.m_DayMap[10], 0) << "cleared, then the first size bytes copied";
}

} // namespace
