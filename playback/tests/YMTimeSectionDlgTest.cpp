#include "playback/YMTimeSectionDlg.h"
#include "platform/testing/Contrast.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"
#include "platform/win/WinUser.h"
#include "testsupport/TestContext.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The month grid in its owner with the pictures of the default skin as the
// build draws them, in the cache the program fills at start-up.
class MonthGridLook : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path bmp = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "bmp";
        for (const auto& entry : std::filesystem::directory_iterator(bmp)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("day_", 0) != 0 && name.rfind("PreMonth", 0) != 0 && name.rfind("NextMonth", 0) != 0)
                continue;
            CBitmap picture;
            ASSERT_TRUE(picture.LoadFromFile(CString(entry.path().string().c_str()))) << name;
            SkinImageCache::Instance().Store(CString(name.c_str()), HBITMAP::FromValue(picture.Detach().Value()));
        }
        // The context's shared fonts: the grid writes in the third.
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(m_grid.Create(&m_owner));
        // As the playback window and the download page place it.
        m_grid.MoveWindow(0, 0, 249, 148);
        m_image = kavo::test::Grab(m_grid.GetSafeHwnd());
        ASSERT_GE(m_image.width, ymtime::kGridRight);
    }
    void TearDown() override
    {
        m_grid.DestroyWindow();
        m_owner.DestroyWindow();
        SkinImageCache::Instance().Clear();
        m_context.reset();
    }

    CTestContext m_context;
    CWnd m_owner;
    CYMTimeSectionDlg m_grid{&m_owner};
    kavo::test::CGrabbedImage m_image;
};

// Every weekday header holds writing that stands out from its band as well
// as text on a page should (4.5 : 1).
TEST_F(MonthGridLook, TheWeekdayHeadersAreReadableOnTheirBand)
{
    for (int c = 0; c < ymtime::kColumns; ++c) {
        const int left = ymtime::kGridLeft + c * ymtime::kColumnPitch;
        const COLORREF band = m_image.Pixel(left, 3);
        double best = 1.0;
        for (int y = 3; y < 3 + ymtime::kCellHeight; ++y)
            for (int x = left; x < left + ymtime::kCellWidth; ++x)
                best = std::max(best, kavo::test::ContrastRatio(m_image.Pixel(x, y), band));
        EXPECT_GE(best, 4.5) << "header " << c;
    }
}

// The year and the month are written on white: inside the white behind each,
// the writing stands out from it as text on a page should (light grey on
// white once all but vanished).
TEST_F(MonthGridLook, TheYearAndMonthAreReadableOnTheirWhite)
{
    const COLORREF white = RGB(255, 255, 255);
    for (const RECT half : {RECT{2, 52, 34, 74}, RECT{2, 74, 34, 96}}) {
        int left = half.right;
        int right = half.left;
        int top = half.bottom;
        int bottom = half.top;
        for (int y = half.top; y < half.bottom; ++y)
            for (int x = half.left; x < half.right; ++x)
                if (m_image.Pixel(x, y) == white) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LT(left, right) << "white behind the text from row " << half.top;
        double best = 1.0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                best = std::max(best, kavo::test::ContrastRatio(m_image.Pixel(x, y), white));
        EXPECT_GE(best, 4.5) << "the text from row " << half.top;
    }
}

// The year and the month are written dark, as the headers' words are: their
// strokes reach near the dark of the text colour, not the mid grey that
// hair-thin letters left (#505050 at their darkest).
TEST_F(MonthGridLook, TheYearAndMonthStrokesAreDark)
{
    const COLORREF white = RGB(255, 255, 255);
    for (const RECT half : {RECT{2, 52, 34, 74}, RECT{2, 74, 34, 96}}) {
        // Within the white behind the text only: the grid's ground is dark.
        CRect paper(half.right, half.bottom, half.left, half.top);
        for (int y = half.top; y < half.bottom; ++y)
            for (int x = half.left; x < half.right; ++x)
                if (m_image.Pixel(x, y) == white)
                    paper = CRect(std::min<int>(paper.left, x), std::min<int>(paper.top, y),
                                  std::max<int>(paper.right, x + 1), std::max<int>(paper.bottom, y + 1));
        ASSERT_LT(paper.left, paper.right) << "white behind the text from row " << half.top;
        int darkest = 255;
        for (int y = paper.top; y < paper.bottom; ++y)
            for (int x = paper.left; x < paper.right; ++x) {
                const COLORREF c = m_image.Pixel(x, y);
                darkest = std::min({darkest, int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))});
            }
        EXPECT_LE(darkest, 0x40) << "the text from row " << half.top;
    }
}

// Above and beside the previous-month arrow lies the grid's plain ground:
// no edge of a picture smaller than the grid stands there.
TEST_F(MonthGridLook, NoFrameStandsAboveThePreviousMonthArrow)
{
    const COLORREF ground = m_image.Pixel(0, 0);
    int other = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < ymtime::kGridLeft; ++x)
            other += m_image.Pixel(x, y) != ground;
    for (int y = 8; y < 26; ++y)
        for (int x : {0, 1, 2, 3, 4, 5, 27, 28, 29, 30, 31, 32})
            other += m_image.Pixel(x, y) != ground;
    EXPECT_EQ(other, 0);
}

} // namespace
