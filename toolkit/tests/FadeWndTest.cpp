/*
 * Checks the fade of the screen to grey, first as arithmetic on bitmaps one pixel high and then as
 * a window driven by its timer. The step test starts the fade, replaces its snapshot with two
 * known pixels and advances manual timers by hand, so no real time passes. Bitmaps are built and
 * read back as raw bytes, which allows exact comparison of each channel. The last test checks the
 * size of a screen capture.
 */
#include "toolkit/FadeWnd.h"
#include "platform/win/Clock.h"
#include "platform/win/GdiObject.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// Blue, green, red and a fourth byte per pixel, as the layer's bitmaps hold them.
HBITMAP MakeBitmap(const std::vector<Rgb>& pixels)
{
    // The result is one row high with one column per entry. At 32 bits a pixel, rows need no
    // padding, so the bytes can be passed on as they are.
    std::vector<BYTE> bits;
    for (const Rgb& p : pixels) {
        bits.push_back(static_cast<BYTE>(p[2]));
        bits.push_back(static_cast<BYTE>(p[1]));
        bits.push_back(static_cast<BYTE>(p[0]));
        bits.push_back(255);
    }
    return ::CreateBitmap(static_cast<int>(pixels.size()), 1, 1, 32, bits.data());
}

std::vector<Rgb> PixelsOf(HBITMAP bitmap)
{
    CBitmap* wrapper = CBitmap::FromHandle(bitmap);
    BITMAP info{};
    wrapper->GetBitmap(&info);
    // Four bytes per pixel are assumed, so the bitmap must be 32 bits deep. It stays with the
    // caller, who deletes it.
    std::vector<BYTE> bits(static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4);
    wrapper->GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
    std::vector<Rgb> pixels;
    for (std::size_t at = 0; at < bits.size(); at += 4)
        pixels.push_back(Rgb{bits[at + 2], bits[at + 1], bits[at]});
    return pixels;
}

struct GreyCase
{
    Rgb pixel;
    int percent;
    Rgb expected;
};

TEST(FadeWndGrey, BlendsTowardTheGreyLevel)
{
    // Grey is the mean of the three channels, and each channel moves toward it by the percentage,
    // with the fraction dropped. For 255, 0, 0 the grey is 85: at 10 percent red loses 17 and
    // becomes 238, while green gains 8.5 and becomes 8.
    const GreyCase cases[] = {
        {{255, 0, 0}, 50, {170, 42, 42}},    {{255, 0, 0}, 100, {85, 85, 85}}, {{255, 0, 0}, 0, {255, 0, 0}},
        {{255, 0, 0}, 10, {238, 8, 8}},      {{10, 20, 31}, 100, {20, 20, 20}}, {{0, 0, 0}, 70, {0, 0, 0}},
        {{255, 255, 255}, 30, {255, 255, 255}},
    };
    for (const GreyCase& c : cases) {
        const HBITMAP source = MakeBitmap({c.pixel});
        const HBITMAP grey = CFadeWnd::MakeGrey(source, c.percent);
        ASSERT_TRUE(grey);
        EXPECT_EQ(PixelsOf(grey), std::vector<Rgb>{c.expected}) << c.percent;
        // The source is left as it was.
        EXPECT_EQ(PixelsOf(source), std::vector<Rgb>{c.pixel});
        ::DeleteObject(grey);
        ::DeleteObject(source);
    }
    EXPECT_FALSE(CFadeWnd::MakeGrey(HBITMAP(), 50));
}

TEST(FadeWndGrey, EqualChannelsNeverChangeAtAnyStep)
{
    // A channel already at the grey level has no gap to close, so rounding must not shift it at
    // any of the ten steps.
    for (int level = 0; level <= 255; ++level) {
        for (int percent = 10; percent <= 100; percent += 10)
            ASSERT_EQ(CFadeWnd::GreyChannel(static_cast<BYTE>(level), level, percent), level) << level << " " << percent;
    }
}

// Exposes the fade's state and lets a test put a known snapshot in.
class CFadeProbe : public CFadeWnd
{
public:
    void UseSnapshot(HBITMAP snapshot)
    {
        // The fade holds one snapshot at a time, so the old one is deleted before its handle is
        // overwritten. The new bitmap then belongs to the fade, and the test doesn't delete it.
        if (m_hSnapshot)
            ::DeleteObject(m_hSnapshot);
        m_hSnapshot = snapshot;
    }
    HBITMAP Faded() const { return m_hFaded; }
    int Percent() const { return m_nPercent; }
};

class FadeWndSteps : public ::testing::Test
{
protected:
    void SetUp() override { kavo::win::SetManualTimers(true); }
    void TearDown() override
    {
        // The window goes while timers are still manual, so its timer can't start running on real
        // time.
        m_fade.DestroyWindow();
        kavo::win::SetManualTimers(false);
    }

    kavo::CFrozenClock m_clock;
    CFadeProbe m_fade;
};

TEST_F(FadeWndSteps, TenStepsOfHalfASecondThenTheGreyPictureStays)
{
    ASSERT_TRUE(m_fade.StartFade());
    CRect window;
    m_fade.GetWindowRect(&window);
    // The virtual screen spans all monitors, and its origin can be negative when one stands left
    // of or above the primary.
    EXPECT_EQ(window.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(window.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(window.Width(), GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(window.Height(), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_TRUE(m_fade.IsWindowVisible());

    // This has to come after StartFade and before the first tick, so that the steps blend known
    // pixels. The second pixel is already grey and must stay 40 throughout.
    m_fade.UseSnapshot(MakeBitmap({{255, 0, 0}, {40, 40, 40}}));
    EXPECT_FALSE(m_fade.Faded());
    kavo::win::AdvanceTimers(499);
    EXPECT_EQ(m_fade.Percent(), 0);

    kavo::win::AdvanceTimers(1);
    EXPECT_EQ(m_fade.Percent(), 10);
    EXPECT_EQ(PixelsOf(m_fade.Faded()), (std::vector<Rgb>{{238, 8, 8}, {40, 40, 40}}));

    kavo::win::AdvanceTimers(4 * 500);
    EXPECT_EQ(m_fade.Percent(), 50);
    // Each step blends the untouched snapshot, not the previous result. Blending step upon step
    // would have brought red down to about 110 by now instead of 170.
    EXPECT_EQ(PixelsOf(m_fade.Faded()), (std::vector<Rgb>{{170, 42, 42}, {40, 40, 40}}));

    kavo::win::AdvanceTimers(5 * 500);
    EXPECT_EQ(m_fade.Percent(), 100);
    EXPECT_EQ(PixelsOf(m_fade.Faded()), (std::vector<Rgb>{{85, 85, 85}, {40, 40, 40}}));

    // The eleventh tick stops the timer; the grey picture stays.
    kavo::win::AdvanceTimers(500);
    // The value is read rather than fixed, since what matters is that ten more intervals don't
    // change it.
    const int afterStop = m_fade.Percent();
    kavo::win::AdvanceTimers(5000);
    EXPECT_EQ(m_fade.Percent(), afterStop);
    EXPECT_EQ(PixelsOf(m_fade.Faded()), (std::vector<Rgb>{{85, 85, 85}, {40, 40, 40}}));
}

TEST(FadeWndCapture, SnapshotHasTheSizeOfTheRectangle)
{
    const CRect rect(0, 0, 64, 48);
    const HBITMAP shot = CFadeWnd::CaptureScreen(rect);
    ASSERT_TRUE(shot);
    BITMAP info{};
    CBitmap::FromHandle(shot)->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 48);
    ::DeleteObject(shot);
}

} // namespace
