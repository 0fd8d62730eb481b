/*
 * Checks the text drawing helpers by the pixels they change. Each test draws on a black bitmap in
 * memory, takes the bounding box of what is no longer black, and compares it with loose limits,
 * since the exact glyph shapes depend on the font.
 */
#include "core/base/TextDraw.h"
#include "platform/win/Dc.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A black 120 x 80 surface that reports where drawing changed it.
class TextDrawSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, kWidth, kHeight));
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, kWidth, kHeight, kBlack);
    }

    // The bounding box of every pixel that is no longer black.
    CRect Touched()
    {
        // The box starts inside out, with left 120 and right 0, so the first changed pixel sets
        // all four edges. If nothing changed it stays that way and counts as empty. Right and
        // bottom are exclusive: a single pixel at (5, 7) gives 5, 7, 6, 8.
        CRect box(kWidth, kHeight, 0, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (m_dc.GetPixel(x, y) != kBlack) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }

    static constexpr int kWidth = 120;
    static constexpr int kHeight = 80;
    CDC m_dc;
    CBitmap m_bitmap;
};

TEST_F(TextDrawSurface, NumberInWhiteOnTransparentBackground)
{
    // Blue would fill the cells behind the digits if the background were drawn opaque, which the
    // pixel loop below looks for.
    m_dc.SetBkColor(kBlue);
    DrawTextOut(&m_dc, -42, 10, 20);
    EXPECT_EQ(m_dc.GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(m_dc.GetBkMode(), TRANSPARENT);
    const CRect box = Touched();
    // An empty box has to end the test here, because the loops over it would otherwise check
    // nothing and pass.
    ASSERT_FALSE(box.IsRectEmpty());
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 20);
    // Only the glyphs were drawn: no blue background cell.
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x)
            ASSERT_NE(m_dc.GetPixel(x, y), kBlue);
    }
}

TEST_F(TextDrawSurface, TextInRectStartsAtTheTopAndRestoresColours)
{
    // Both colours differ from the green and blue passed in, so a colour left behind in the device
    // context shows up in the last two checks.
    m_dc.SetTextColor(kBlack);
    m_dc.SetBkColor(kBlack);
    DrawTextInRect(&m_dc, L"Hi", CRect(0, 0, kWidth, kHeight), kGreen, kBlue, FALSE);
    const CRect box = Touched();
    ASSERT_FALSE(box.IsRectEmpty());
    EXPECT_GE(box.left, 1);
    EXPECT_GE(box.top, 3);
    EXPECT_LT(box.top, 8);
    EXPECT_LT(box.bottom, kHeight / 2);
    EXPECT_EQ(m_dc.GetTextColor(), kBlack);
    EXPECT_EQ(m_dc.GetBkColor(), kBlack);
}

TEST_F(TextDrawSurface, CentredTextSitsInTheMiddleOfTheWidth)
{
    DrawTextInRect(&m_dc, L"Hi", CRect(0, 0, kWidth, kHeight), kGreen, kBlue, TRUE);
    const CRect box = Touched();
    ASSERT_FALSE(box.IsRectEmpty());
    // The middle of the width is 60, and the drawn pixels may be centred up to 3 away from it, as
    // glyphs do not fill their cells evenly.
    EXPECT_NEAR((box.left + box.right) / 2, kWidth / 2, 3);
    EXPECT_LT(box.top, 8);
}

} // namespace
