#include "playback/YMTimeSectionDlg.h"
#include "platform/testing/WinTest.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance of a colour, as contrast ratios are measured.
double Luminance(COLORREF colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
           0.0722 * channel(GetBValue(colour));
}

double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every weekday header holds writing that stands out from its band as well
// as text on a page should (4.5 : 1).
TEST(MonthGrid, TheWeekdayHeadersAreReadableOnTheirBand)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CYMTimeSectionDlg grid(&owner);
    ASSERT_TRUE(grid.Create(&owner));
    grid.MoveWindow(0, 0, 260, 160);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(grid.GetSafeHwnd());
    ASSERT_GE(image.width, ymtime::kGridRight);
    for (int c = 0; c < ymtime::kColumns; ++c) {
        const int left = ymtime::kGridLeft + c * ymtime::kColumnPitch;
        const COLORREF band = image.Pixel(left, 3);
        double best = 1.0;
        for (int y = 3; y < 3 + ymtime::kCellHeight; ++y)
            for (int x = left; x < left + ymtime::kCellWidth; ++x)
                best = std::max(best, Contrast(image.Pixel(x, y), band));
        EXPECT_GE(best, 4.5) << "header " << c;
    }
    grid.DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
