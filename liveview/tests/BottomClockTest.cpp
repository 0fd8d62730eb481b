// The clock of the bottom bar and the live-view panel is read whole in its
// place: the face's font is made smaller where the date and time would run
// past the place's ends (a face wider than the design's, or a narrower place).

#include "liveview/BottomToolDlg.h"

#include "platform/win/Clock.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kWidth = 300;
constexpr int kHeight = 40;

TEST(BottomClock, DateAndTimeStayInsideTheirPlace)
{
    kavo::CFrozenClock frozen;
    // 2026-12-28 20:48:08 local time: wide digits throughout.
    kavo::CClock::SetNowMs(1798490888000LL);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kWidth, kHeight, kBlack);

    // Narrower than the 150 pixels of the design, so the face's 20-pixel
    // font does not hold the text here.
    const RECT place{60, 6, 180, 34};
    CBottomToolDlg::PaintClock(0, &dc, place, true);

    int left = kWidth;
    int right = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (dc.GetPixel(x, y) != kBlack) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    ASSERT_LT(left, right) << "the clock drew nothing";
    // Text cut by the place fills it to its 1-pixel margins at both ends.
    EXPECT_GT(left, place.left + 1);
    EXPECT_LT(right, place.right - 1);
}

} // namespace
