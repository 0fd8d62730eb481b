/*
 * Drives CSkinSlider with mouse messages and checks its position, thumb state, painted pixels, tip
 * text and reports to the parent. The host window collects the reports, which are posted, so a
 * test has to pump events before it reads them. A report carries the position in the low word and
 * 1 in the high word when it comes from the mouse leaving. The fixture's slider is 200 x 20 with a
 * 20 x 10 thumb and starts at position 0 in a range of 0 to 100.
 */
#include "toolkit/SkinSlider.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Thumb pixels of this colour are left out of both the drawing and the area that can be grabbed.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

TEST(SkinSliderMaths, PositionAndThumbOrigin)
{
    // The thumb can travel 200 - 20 = 180 pixels, so x = 50 gives 50 * 100 / 180 = 27, rounded
    // down.
    EXPECT_EQ(CSkinSlider::PosFromPoint(50, 0, 100, 200, 20), 27);
    // The way back is 27 * 180 / 100 = 48, not 50, as both steps round down. Upright, the thumb is
    // centred: (20 - 10) / 2 = 5.
    EXPECT_EQ(CSkinSlider::ThumbOrigin(27, 0, 100, SIZE{200, 20}, SIZE{20, 10}).x, 48);
    EXPECT_EQ(CSkinSlider::ThumbOrigin(27, 0, 100, SIZE{200, 20}, SIZE{20, 10}).y, 5);
    EXPECT_EQ(CSkinSlider::PosFromPoint(-30, 0, 100, 200, 20), 0);
    EXPECT_EQ(CSkinSlider::PosFromPoint(500, 0, 100, 200, 20), 100);
    // A track no longer than the thumb leaves no room to travel; the result is the minimum instead
    // of a division by zero.
    EXPECT_EQ(CSkinSlider::PosFromPoint(50, 0, 100, 0, 20), 0);
    EXPECT_EQ(CSkinSlider::PosFromPoint(50, 0, 100, 20, 20), 0);
    EXPECT_EQ(CSkinSlider::ThumbOrigin(50, 0, 100, SIZE{200, 20}, SIZE{0, 0}).x, 0);
}

// Records the slider's posted reports.
class CSliderHost : public CHostWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SKINSLIDER_POS)
            m_reports.push_back(lParam);
        // The message is only noted; the base class still gets it.
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<LPARAM> m_reports;
};

class SkinSlider : public ::testing::Test
{
protected:
    // One picture serves all four states, for tests where only the thumb's shape or position
    // matters. ASSERT_TRUE needs a function that returns void, so this has to stay one.
    void Make(const std::function<COLORREF(int, int)>& thumb)
    {
        const HBITMAP normal = MakePicture(20, 10, thumb);
        const HBITMAP track = MakeSolid(200, 20, RGB(5, 5, 5));
        m_slider.SetBitmaps(normal, normal, normal, normal, track);
        ::DeleteObject(normal);
        ::DeleteObject(track);
        ASSERT_TRUE(m_slider.CreateSliderWindow(CRect(0, 0, 200, 20), &m_host, 5066));
        kt::PumpEvents();
    }
    // A thumb picture of its own colour for each state.
    void MakeStates()
    {
        const HBITMAP states[4] = {MakeSolid(20, 10, kNormal), MakeSolid(20, 10, kPressed),
                                   MakeSolid(20, 10, kHover), MakeSolid(20, 10, kDisabled)};
        const HBITMAP track = MakeSolid(200, 20, RGB(5, 5, 5));
        m_slider.SetBitmaps(states[0], states[1], states[2], states[3], track);
        for (HBITMAP h : states)
            ::DeleteObject(h);
        ::DeleteObject(track);
        ASSERT_TRUE(m_slider.CreateSliderWindow(CRect(0, 0, 200, 20), &m_host, 5066));
        kt::PumpEvents();
    }
    // Pixel (10, 10) is on the thumb only near position 0, where the thumb covers columns 0 to 19
    // and rows 5 to 14.
    COLORREF Thumb() { return kt::Grab(m_slider).Pixel(10, 10); }

    // The colours differ by a single step of green, which is enough because they are compared
    // exactly.
    static constexpr COLORREF kNormal = RGB(0, 100, 0);
    static constexpr COLORREF kPressed = RGB(0, 101, 0);
    static constexpr COLORREF kHover = RGB(0, 102, 0);
    static constexpr COLORREF kDisabled = RGB(0, 103, 0);
    CSliderHost m_host;
    CSkinSlider m_slider;
};

TEST_F(SkinSlider, ClickOnTheTrackJumpsAndTheReleaseReportsOnce)
{
    Make([](int x, int) { return x < 2 ? kMagenta : RGB(200, 200, 200); });
    kt::Click(m_slider, POINT{100, 10});
    kt::PumpEvents();
    // A click on the track gives 100 * 100 / 180 = 55, and the thumb then starts at column 55 *
    // 180 / 100 = 99.
    EXPECT_EQ(m_slider.GetPos(), 55);
    ASSERT_EQ(m_host.m_reports.size(), 1U);
    EXPECT_EQ(m_host.m_reports[0], 55);
    // The thumb is drawn where the position puts it, its magenta corners left out.
    const kt::CGrabbedImage image = kt::Grab(m_slider);
    // Columns 99 and 100 of the thumb are magenta, so the track shows there and the grey begins at
    // 101.
    EXPECT_EQ(image.Pixel(99 + 2, 10), RGB(200, 200, 200));
    EXPECT_EQ(image.Pixel(99, 10), RGB(5, 5, 5));

    kt::MouseMove(m_slider, POINT{150, 10});
    kt::Leave(m_slider);
    kt::PumpEvents();
    ASSERT_EQ(m_host.m_reports.size(), 2U);
    // The move to 150 came with no button down, so the position is still 55; the added 0x10000 is
    // the 1 in the high word.
    EXPECT_EQ(m_host.m_reports[1], 55 + 0x10000);
}

TEST_F(SkinSlider, DraggingTheThumbClampsAtTheEnds)
{
    Make([](int, int) { return RGB(200, 200, 200); });
    kt::Drag(m_slider, POINT{5, 10}, POINT{400, 10});
    kt::PumpEvents();
    EXPECT_EQ(m_slider.GetPos(), 100);
    // The drag passes many positions, but only its release reports.
    ASSERT_EQ(m_host.m_reports.size(), 1U);
    EXPECT_EQ(m_host.m_reports[0], 100);
}

TEST_F(SkinSlider, SetPosIgnoresOutOfRangeAndTheSameValue)
{
    Make([](int, int) { return RGB(200, 200, 200); });
    m_slider.SetPos(40);
    EXPECT_EQ(m_slider.GetPos(), 40);
    // Values outside 0 to 100 are ignored, not clamped, so 40 stays.
    m_slider.SetPos(150);
    m_slider.SetPos(-1);
    EXPECT_EQ(m_slider.GetPos(), 40);
    // Positions set by code are not reported, only those from the mouse.
    EXPECT_TRUE(m_host.m_reports.empty());
    // The tip shows the position as it was before the move.
    kt::MouseMove(m_slider, POINT{150, 10});
    EXPECT_EQ(m_slider.GetTipText(), CString(L"40"));
}

TEST_F(SkinSlider, ASetRangeHoldsThePositionAndTheDrag)
{
    Make([](int, int) { return RGB(200, 200, 200); });
    m_slider.SetPos(40);
    m_slider.SetRange(1, 8);
    // Narrowing the range pulls the position of 40 down to the new maximum.
    EXPECT_EQ(m_slider.GetPos(), 8);
    m_slider.SetRange(9, 2);
    m_slider.SetPos(5);
    EXPECT_EQ(m_slider.GetPos(), 5) << "the refused range left 1..8";
    // In the range 1 to 8 the thumb for 5 starts at 4 * 180 / 7 = 102, so pressing 5 pixels
    // further in lands on it.
    const POINT thumb = CSkinSlider::ThumbOrigin(5, 1, 8, SIZE{200, 20}, SIZE{20, 10});
    kt::Drag(m_slider, POINT{thumb.x + 5, 10}, POINT{400, 10});
    kt::PumpEvents();
    EXPECT_EQ(m_slider.GetPos(), 8);
    ASSERT_EQ(m_host.m_reports.size(), 1U);
    EXPECT_EQ(m_host.m_reports[0], 8);
}

TEST_F(SkinSlider, AllMagentaThumbCannotBeGrabbed)
{
    Make([](int, int) { return kMagenta; });
    CRect box;
    m_slider.GetThumbRegionShape().GetRgnBox(&box);
    EXPECT_TRUE(box.IsRectEmpty());
    // Column 3 is inside the thumb's rectangle, but with no solid pixel there the click counts as
    // one on the track: 3 * 100 / 180 = 1.
    kt::Click(m_slider, POINT{3, 10});
    EXPECT_EQ(m_slider.GetThumbState(), 0);
    EXPECT_EQ(m_slider.GetPos(), 1);
}

TEST_F(SkinSlider, TipShowsThePositionBeforeTheMove)
{
    Make([](int, int) { return RGB(200, 200, 200); });
    m_slider.SetPos(33);
    kt::MouseMove(m_slider, POINT{150, 10});
    EXPECT_STREQ(m_slider.GetTipText().GetString(), L"33");
    m_slider.SetPos(70);
    // The tip is refreshed by a mouse move, so another one is needed after SetPos; it goes one
    // pixel further to differ from the last.
    kt::MouseMove(m_slider, POINT{151, 10});
    EXPECT_STREQ(m_slider.GetTipText().GetString(), L"70");
}

TEST_F(SkinSlider, DisabledShowsTheDisabledState)
{
    Make([](int, int) { return RGB(200, 200, 200); });
    m_slider.EnableWindow(FALSE);
    EXPECT_EQ(m_slider.GetThumbState(), 3);
    m_slider.EnableWindow(TRUE);
    EXPECT_EQ(m_slider.GetThumbState(), 0);
}

// The thumb shows the picture of its state: hovered over the thumb, pressed
// from a button down on it until the mouse leaves, disabled while disabled.
TEST_F(SkinSlider, ThumbPictureFollowsItsState)
{
    MakeStates();
    EXPECT_EQ(Thumb(), kNormal);
    kt::MouseMove(m_slider, POINT{10, 10});
    EXPECT_EQ(Thumb(), kHover);
    kt::MouseMove(m_slider, POINT{100, 10});
    EXPECT_EQ(Thumb(), kNormal);
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(m_slider.GetThumbState(), 1);
    EXPECT_EQ(Thumb(), kPressed);
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(Thumb(), kPressed) << "a release keeps the pressed picture";
    // Only leaving ends the pressed picture, so this step has to come before the normal one can be
    // expected.
    kt::Leave(m_slider);
    kt::PumpEvents();
    EXPECT_EQ(Thumb(), kNormal);
    m_slider.EnableWindow(FALSE);
    EXPECT_EQ(Thumb(), kDisabled);
}

// The first release over a new slider reports; a second without a new press
// does not; leaving after a move reports with the high word 1 and lets the
// next release report again.
TEST_F(SkinSlider, ReleaseReportCycle)
{
    MakeStates();
    // The release is over the track at 100 but had no press before it, so the position stays 0 and
    // that is what gets reported.
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_reports, (std::vector<LPARAM>{0}));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_reports.size(), 1U);
    kt::MouseMove(m_slider, POINT{100, 10});
    kt::Leave(m_slider);
    kt::PumpEvents();
    // The position is still 0, so the report of the leave is just 0x10000.
    EXPECT_EQ(m_host.m_reports, (std::vector<LPARAM>{0, 0x10000}));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_reports, (std::vector<LPARAM>{0, 0x10000, 0}));
}

TEST_F(SkinSlider, SetPosIgnoredWhileTheThumbIsHeld)
{
    MakeStates();
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    m_slider.SetPos(60);
    EXPECT_EQ(m_slider.GetPos(), 0);
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // The release ends the hold, so the same call now works although the mouse has not left the
    // slider.
    m_slider.SetPos(60);
    EXPECT_EQ(m_slider.GetPos(), 60);
}

}  // namespace
