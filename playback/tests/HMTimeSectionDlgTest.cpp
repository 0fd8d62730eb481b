#include "playback/HMTimeSectionDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <vector>

// The time bar through its window at the download page's width of 701:
// what a click or a drag tells the owner and which time it picks.

namespace {

constexpr UINT kPick = WM_USER + 528;
constexpr UINT kRange = WM_USER + 546;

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

class TimeBarWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 760, 120, HWND(), HMENU()));
        ASSERT_TRUE(bar.Create(&owner));
        bar.MoveWindow(0, 0, 705, 91);
        bar.ShowWindow(SW_SHOW);
        bar.SetWidths(701);
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        owner.DestroyWindow();
    }
    std::vector<UINT> Drag(POINT from, POINT to)
    {
        owner.got.clear();
        kavo::test::Drag(bar.GetSafeHwnd(), from, to);
        return owner.got;
    }

    COwnerWnd owner;
    CHMTimeSectionDlg bar{&owner};
};

// Hour row: 641 pixels for 24 hours; x 328 stands for 10:00, 336 for 10:17
// and 337 for 10:20 (minutes from the whole pixels past the hour).
TEST_F(TimeBarWindow, AnHourRowDragAsksForARangeFromTwentyMinutesEitherWay)
{
    EXPECT_EQ(Drag({328, 60}, {336, 60}), std::vector<UINT>({kPick}));
    EXPECT_EQ(bar.m_Model.m_nHour, 10);
    EXPECT_EQ(bar.m_Model.m_nMinute, 17);
    EXPECT_EQ(bar.m_Model.m_nAnchorHour, 10);
    EXPECT_EQ(bar.m_Model.m_nAnchorMinute, 0);

    EXPECT_EQ(Drag({328, 60}, {337, 60}), std::vector<UINT>({kRange}));
    EXPECT_EQ(bar.m_Model.m_nMinute, 20);
    EXPECT_EQ(Drag({337, 60}, {328, 60}), std::vector<UINT>({kRange})) << "to the left as well";
}

// Minute row: 641 pixels for 60 minutes; x 61 stands for 0:05, 82 for 2:00
// and 83 for 2:05.
TEST_F(TimeBarWindow, AMinuteRowDragAsksForARangeFromTwoMinutes)
{
    EXPECT_EQ(Drag({61, 24}, {82, 24}), std::vector<UINT>({kPick})) << "1 minute 55 seconds";
    EXPECT_EQ(Drag({61, 24}, {83, 24}), std::vector<UINT>({kRange})) << "2 minutes";
    EXPECT_EQ(bar.m_Model.m_nMinute, 2);
    EXPECT_EQ(bar.m_Model.m_nSecond, 5);
}

TEST_F(TimeBarWindow, AClickOnTheMinuteRowHitAreaAboveTheRowPicks)
{
    owner.got.clear();
    kavo::test::Click(bar.GetSafeHwnd(), POINT{83, 15});
    EXPECT_EQ(owner.got, std::vector<UINT>({kPick}));
    EXPECT_EQ(bar.m_Model.m_nMinute, 2);
}

} // namespace
