// Probes of the skinned slider: the thumb's place for a position, clicks
// and drags, the posted reports and their cycle, SetPos, the transparent
// thumb pixels and the thumb's state pictures.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Sends mouse messages to a live slider window and checks the position, the painted pixels and the
// messages its host receives. Most tests first call Make, which gives a 20 pixel thumb on a 200
// pixel track: 180 pixels of travel stand for positions 0 to 100, and both conversions drop the
// fraction. Reports arrive through the message queue, so they are read only after events are
// pumped. The colours differ from one another, so one pixel tells which picture was drawn there.
// The last test builds its own host and slider, as it checks creation alone.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kTrack = RGB(5, 5, 5);
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kPressed = RGB(0, 200, 0);
constexpr COLORREF kHover = RGB(0, 0, 200);
constexpr COLORREF kDisabled = RGB(90, 90, 90);

// Keeps a copy of each position message before the base class handles it, so recording does not
// change how the host behaves.
class CReportHost : public CHostWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SKINSLIDER_POS)
            m_reports.push_back({wParam, lParam});
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    struct Report
    {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Report> m_reports;
};

class ProbeSkinSlider : public ::testing::Test
{
protected:
    // A 200 x 20 slider with a 20 x 10 thumb; normal(x, y) colours the normal thumb.
    void Make(const std::function<COLORREF(int, int)>& normal = [](int, int) { return kNormal; })
    {
        const HBITMAP n = MakePicture(20, 10, normal);
        const HBITMAP p = MakeSolid(20, 10, kPressed);
        const HBITMAP h = MakeSolid(20, 10, kHover);
        const HBITMAP d = MakeSolid(20, 10, kDisabled);
        const HBITMAP t = MakeSolid(200, 20, kTrack);
        m_slider.SetBitmaps(n, p, h, d, t);
        // The fixture drops its own handles before the window exists, so the pixel checks in the
        // tests run without them.
        for (HBITMAP b : {n, p, h, d, t})
            ::DeleteObject(b);
        ASSERT_TRUE(m_slider.CreateSliderWindow(CRect(10, 10, 210, 30), &m_host, 500));
    }
    // Repaints and reads one client pixel. A grab of the wrong size returns RGB(1, 2, 3), which is
    // none of the test colours, so the caller's comparison fails instead of reading outside the
    // image.
    COLORREF At(int x, int y)
    {
        m_slider.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_slider);
        if (image.width != 200 || image.height != 20)
            return RGB(1, 2, 3);
        return image.Pixel(x, y);
    }
    void Down(int x, int y) { m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Up(int x, int y) { m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // Pumps the queue, then hands over and clears what the host has recorded. Two calls in a row
    // therefore split the reports into those before and after the first call.
    std::vector<LPARAM> Reports()
    {
        kt::PumpEvents();
        std::vector<LPARAM> out;
        for (const CReportHost::Report& r : m_host.m_reports)
            out.push_back(r.lParam);
        m_host.m_reports.clear();
        return out;
    }

    // Declared before the slider, so it is destroyed after it: the parent outlives its child.
    CReportHost m_host;
    CSkinSlider m_slider;
};

TEST_F(ProbeSkinSlider, ClickOnTheTrackJumpsAndTheReleaseReportsOnce)
{
    Make();
    EXPECT_EQ(m_slider.GetPos(), 0);
    EXPECT_EQ(At(5, 5), kNormal) << "thumb at (0, 5)";
    EXPECT_EQ(At(5, 4), kTrack);
    EXPECT_EQ(At(5, 14), kNormal);
    EXPECT_EQ(At(5, 15), kTrack);
    // x = 50 lies outside the thumb, which covers 0 to 19 at position 0, so this is a click on the
    // track and not a grab.
    kt::Click(m_slider, POINT{50, 10});
    EXPECT_EQ(m_slider.GetPos(), 27);  // 50 x 100 / 180
    // Left edge at 27 x 180 / 100 = 48.
    EXPECT_EQ(At(47, 10), kTrack);
    EXPECT_EQ(At(48, 10), kNormal);
    EXPECT_EQ(At(67, 10), kNormal);
    EXPECT_EQ(At(68, 10), kTrack);
    kt::PumpEvents();
    ASSERT_EQ(m_host.m_reports.size(), 1U);
    EXPECT_EQ(m_host.m_reports[0].wParam, reinterpret_cast<WPARAM>(&m_slider));
    EXPECT_EQ(m_host.m_reports[0].lParam, 27);
}

TEST_F(ProbeSkinSlider, DraggingClampsAtBothEnds)
{
    Make();
    // 400 x 100 / 180 would be 222, so the result 100 shows the clamp. The drag starts on the
    // thumb.
    kt::Drag(m_slider, POINT{5, 10}, POINT{400, 10});
    EXPECT_EQ(m_slider.GetPos(), 100);
    EXPECT_EQ(Reports(), std::vector<LPARAM>{100});
    // At position 100 the thumb covers 180 to 199, so x = 185 grabs it again for the way back.
    kt::Drag(m_slider, POINT{185, 10}, POINT{-80, 10});
    EXPECT_EQ(m_slider.GetPos(), 0);
    EXPECT_EQ(Reports(), std::vector<LPARAM>{0});
}

TEST_F(ProbeSkinSlider, LeavingAfterADragReportsOnceMoreWithTheHighWordSet)
{
    Make();
    // The grab point is not subtracted: with the 5 pixels taken off, 85 x 100 / 180 would give 47
    // and not 50.
    kt::Drag(m_slider, POINT{5, 10}, POINT{90, 10});
    const int pos = m_slider.GetPos();
    EXPECT_EQ(pos, 50);  // 90 x 100 / 180
    EXPECT_EQ(Reports(), std::vector<LPARAM>{pos});
    kt::MouseMove(m_slider, POINT{150, 10});
    kt::Leave(m_slider);
    // Position 50 comes back as 0x10032: the low word still holds the position, so a receiver must
    // split the words before using it.
    EXPECT_EQ(Reports(), std::vector<LPARAM>{pos + 0x10000});
}

TEST_F(ProbeSkinSlider, ReleaseReportCycle)
{
    Make();
    // The first release over a new slider reports, without a press.
    Up(100, 10);
    EXPECT_TRUE(m_host.m_reports.empty()) << "posted, not sent";
    EXPECT_EQ(Reports(), std::vector<LPARAM>{0});
    Up(100, 10);
    EXPECT_TRUE(Reports().empty()) << "a second release without a press";
    // A leave without a move over the slider reports nothing but clears the cycle.
    m_slider.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(Reports().empty());
    Up(100, 10);
    EXPECT_EQ(Reports(), std::vector<LPARAM>{0});
    // A press starts a new cycle.
    Down(100, 10);
    Up(100, 10);
    EXPECT_EQ(Reports(), std::vector<LPARAM>{m_slider.GetPos()});
}

TEST_F(ProbeSkinSlider, SetPosKeepsToTheRangeAndWaitsForTheDrag)
{
    Make();
    // A value out of range is ignored, not clamped: 150 and 101 leave the position at 0, where a
    // clamp would give 100.
    m_slider.SetPos(150);
    EXPECT_EQ(m_slider.GetPos(), 0);
    m_slider.SetPos(-1);
    EXPECT_EQ(m_slider.GetPos(), 0);
    m_slider.SetPos(101);
    EXPECT_EQ(m_slider.GetPos(), 0);
    m_slider.SetPos(100);
    EXPECT_EQ(m_slider.GetPos(), 100);
    EXPECT_EQ(At(185, 10), kNormal) << "thumb at the right end";
    m_slider.SetPos(40);
    EXPECT_EQ(m_slider.GetPos(), 40);
    EXPECT_TRUE(Reports().empty()) << "SetPos reports nothing";

    // Pressing on the thumb (left edge 72) takes the capture: SetPos waits.
    Down(80, 10);
    ASSERT_EQ(CWnd::GetCapture(), &m_slider);
    EXPECT_EQ(m_slider.GetThumbState(), 1);
    m_slider.SetPos(60);
    EXPECT_EQ(m_slider.GetPos(), 40);
    Up(80, 10);
    EXPECT_NE(CWnd::GetCapture(), &m_slider);
    m_slider.SetPos(60);
    EXPECT_EQ(m_slider.GetPos(), 60);
}

TEST_F(ProbeSkinSlider, MagentaThumbPixelsAreTransparent)
{
    // The thumb's top is at y = 5, so its magenta corner covers client pixels (0, 5) to (1, 6).
    // The checks at (2, 5) and (0, 7) touch it from outside.
    Make([](int x, int y) { return x < 2 && y < 2 ? kMagenta : kNormal; });
    EXPECT_EQ(At(0, 5), kTrack) << "a magenta corner shows the track";
    EXPECT_EQ(At(1, 6), kTrack);
    EXPECT_EQ(At(2, 5), kNormal);
    EXPECT_EQ(At(0, 7), kNormal);
}

TEST_F(ProbeSkinSlider, AllMagentaThumbIsInvisibleAndCannotBeGrabbed)
{
    Make([](int, int) { return kMagenta; });
    CRect box;
    // Hit testing follows the thumb's region, and a region without pixels sends a press inside the
    // thumb's box to the track.
    EXPECT_EQ(m_slider.GetThumbRegionShape().GetRgnBox(&box), NULLREGION);
    EXPECT_EQ(At(5, 10), kTrack);
    Down(5, 10);
    EXPECT_NE(CWnd::GetCapture(), &m_slider);
    EXPECT_EQ(m_slider.GetPos(), 2) << "the click jumps: 5 x 100 / 180";
    Up(5, 10);
}

TEST_F(ProbeSkinSlider, ThumbStatePictures)
{
    Make();
    kt::MouseMove(m_slider, POINT{5, 10});
    EXPECT_EQ(m_slider.GetThumbState(), 2);
    EXPECT_EQ(At(5, 10), kHover);
    kt::MouseMove(m_slider, POINT{100, 10});
    EXPECT_EQ(m_slider.GetThumbState(), 0);
    EXPECT_EQ(At(5, 10), kNormal);

    Down(5, 10);
    EXPECT_EQ(At(5, 10), kPressed);
    Up(5, 10);
    // State 1 stays until the next mouse move works the state out again, here 0 because x = 100 is
    // off the thumb.
    EXPECT_EQ(m_slider.GetThumbState(), 1) << "a release does not reset the pressed state";
    kt::MouseMove(m_slider, POINT{100, 10});
    EXPECT_EQ(m_slider.GetThumbState(), 0);

    m_slider.EnableWindow(FALSE);
    EXPECT_EQ(m_slider.GetThumbState(), 3);
    EXPECT_EQ(At(5, 10), kDisabled);
    m_slider.EnableWindow(TRUE);
    EXPECT_EQ(m_slider.GetThumbState(), 0);
    EXPECT_EQ(At(5, 10), kNormal);
}

TEST_F(ProbeSkinSlider, TipShowsThePositionBeforeTheMove)
{
    Make();
    // The tip must come from the stored position: x = 150 would convert to 83, not 33.
    m_slider.SetPos(33);
    kt::MouseMove(m_slider, POINT{150, 10});
    EXPECT_STREQ(m_slider.GetTipText().GetString(), L"33");
    m_slider.SetPos(70);
    kt::MouseMove(m_slider, POINT{151, 10});
    EXPECT_STREQ(m_slider.GetTipText().GetString(), L"70");
}

TEST(ProbeSkinSliderWindow, CreatedWithItsOwnClassAsAToolWindowChild)
{
    CHostWnd host;
    CSkinSlider slider;
    ASSERT_TRUE(slider.CreateSliderWindow(CRect(5, 6, 105, 26), &host, 501));
    CString text;
    slider.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"StepLen");
    EXPECT_EQ(slider.GetStyle(), 0x54000000u);
    EXPECT_TRUE(slider.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(slider.GetDlgCtrlID(), 501);
    EXPECT_EQ(slider.GetParent(), &host);
}

}  // namespace
