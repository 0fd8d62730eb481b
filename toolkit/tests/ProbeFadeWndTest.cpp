// Probes of the fade window: the grey blend of each step, the window over
// the whole virtual screen, and the ten steps of the 500 ms timer.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/FadeWnd.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Checks a full-screen fade to grey through its pictures, its window and its clock. CProbeFade
// only opens inherited state to reading, so the tests drive the real StartFade and timer and
// compare the faded picture with one that MakeGrey builds from the same snapshot. The timed tests
// create the manual clock before StartFade, so that the steps follow it and not real time. A
// picture made by MakeGrey is deleted by the test that asked for it.
class CProbeFade : public CFadeWnd
{
public:
    HBITMAP Snapshot() const { return m_hSnapshot; }
    HBITMAP Faded() const { return m_hFaded; }
    int Percent() const { return m_nPercent; }
};

TEST(ProbeFadeWnd, EachStepBlendsTowardTheGreyLevel)
{
    const COLORREF source[] = {RGB(255, 0, 0), RGB(10, 20, 30), RGB(77, 77, 77), RGB(255, 255, 255), RGB(0, 0, 0)};
    const HBITMAP picture = MakePicture(5, 1, [&](int x, int) { return source[x]; });
    struct Case
    {
        int percent;
        COLORREF want[5];
    };
    // Each channel moves from its own value toward the pixel's mean by the given percent, and
    // fractions are dropped. Red (255, 0, 0) has the mean 85, so at 50 percent 255 falls by 85 to
    // 170 and 0 rises by 42.5 to 42. Pixels that are already grey do not move.
    const Case cases[] = {
        {50, {RGB(170, 42, 42), RGB(15, 20, 25), RGB(77, 77, 77), RGB(255, 255, 255), RGB(0, 0, 0)}},
        {100, {RGB(85, 85, 85), RGB(20, 20, 20), RGB(77, 77, 77), RGB(255, 255, 255), RGB(0, 0, 0)}},
        {0, {RGB(255, 0, 0), RGB(10, 20, 30), RGB(77, 77, 77), RGB(255, 255, 255), RGB(0, 0, 0)}},
    };
    for (const Case& c : cases)
    {
        const HBITMAP grey = CFadeWnd::MakeGrey(picture, c.percent);
        const std::vector<COLORREF> pixels = PixelsOf(grey);
        ASSERT_EQ(pixels.size(), 5U) << c.percent;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pixels[i], c.want[i]) << c.percent << "% pixel " << i;
        ::DeleteObject(grey);
    }
    EXPECT_FALSE(CFadeWnd::MakeGrey(HBITMAP(), 50));
    ::DeleteObject(picture);
}

TEST(ProbeFadeWnd, WindowCoversTheVirtualScreenWithoutOwnerOrTitle)
{
    CProbeFade fade;
    ASSERT_EQ(fade.StartFade(), TRUE);
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const CRect screen(left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    CRect window;
    fade.GetWindowRect(&window);
    EXPECT_EQ(window, screen);
    EXPECT_TRUE(fade.IsWindowVisible());
    EXPECT_TRUE(fade.GetStyle() & WS_POPUP);
    EXPECT_FALSE(fade.GetStyle() & WS_CAPTION);
    EXPECT_FALSE(fade.GetOwner());
    CString title;
    fade.GetWindowText(title);
    EXPECT_TRUE(title.IsEmpty());
    EXPECT_TRUE(fade.Snapshot()) << "the screen is not empty";
    EXPECT_FALSE(fade.Faded()) << "no faded picture before the first step";
    EXPECT_EQ(fade.Percent(), 0);
    fade.DestroyWindow();
}

TEST(ProbeFadeWnd, TenStepsOfTenPercentThenTheTimerStops)
{
    kt::CManualTimers timers;
    CProbeFade fade;
    ASSERT_EQ(fade.StartFade(), TRUE);
    ASSERT_TRUE(fade.Snapshot());
    // One millisecond short of the first tick nothing may have changed; the first pass of the loop
    // adds just that missing one.
    timers.Advance(499);
    EXPECT_EQ(fade.Percent(), 0);
    EXPECT_FALSE(fade.Faded());
    for (int step = 1; step <= 10; ++step)
    {
        timers.Advance(step == 1 ? 1 : 500);
        EXPECT_EQ(fade.Percent(), step * 10) << step;
        ASSERT_TRUE(fade.Faded()) << step;
    }
    // Step 10 is pure grey levels of the snapshot, and it is what the window shows.
    const HBITMAP want = CFadeWnd::MakeGrey(fade.Snapshot(), 100);
    const std::vector<COLORREF> wanted = PixelsOf(want);
    int width = 0;
    const std::vector<COLORREF> faded = PixelsOf(fade.Faded(), &width);
    EXPECT_EQ(faded, wanted);
    ::DeleteObject(want);
    fade.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(fade);
    ASSERT_GT(image.width, 0);
    ASSERT_FALSE(faded.empty());
    EXPECT_EQ(image.Pixel(0, 0), faded[0]);
    EXPECT_EQ(image.Pixel(image.width - 1, image.height - 1),
              faded[static_cast<std::size_t>(image.height - 1) * width + image.width - 1]);

    // The eleventh tick stops the timer; the grey picture stays.
    const HBITMAP last = fade.Faded();
    timers.Advance(500);
    // The counter still goes up on the stopping tick, so it rests at 110 although no step beyond
    // 100 is drawn. The 5000 ms that follow would bring ten more ticks if the timer still ran.
    EXPECT_EQ(fade.Percent(), 110);
    timers.Advance(5000);
    EXPECT_EQ(fade.Percent(), 110);
    EXPECT_EQ(fade.Faded(), last);
    fade.DestroyWindow();
}

TEST(ProbeFadeWnd, AStepStartsAgainFromTheSnapshot)
{
    kt::CManualTimers timers;
    CProbeFade fade;
    ASSERT_EQ(fade.StartFade(), TRUE);
    ASSERT_TRUE(fade.Snapshot());
    timers.Advance(2500);
    ASSERT_EQ(fade.Percent(), 50);
    // Five ticks must equal a single 50 percent blend of the untouched snapshot. Blending the
    // previous result again would go too far: red 255 becomes 238 at 10 percent and then 207 at 20
    // percent, where the snapshot gives 221.
    const HBITMAP want = CFadeWnd::MakeGrey(fade.Snapshot(), 50);
    EXPECT_EQ(PixelsOf(fade.Faded()), PixelsOf(want));
    ::DeleteObject(want);
    fade.DestroyWindow();
}

}  // namespace
