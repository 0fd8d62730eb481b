// Probes of the owner-painted static text: plain and box mode, the picture
// file shown instead of or under the text, and the font made once.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "toolkit/StaticEx.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// A 24-bit BMP file whose pixel (x, y) is colour(x, y).
void WritePatternBmp(const std::string& path, int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    // Each BMP row is padded to a multiple of 4 bytes: a width of 2 needs 6 bytes and takes 8, a
    // width of 100 needs 300 and takes exactly 300.
    const int row = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header, so a 100 x 40 picture makes a
    // file of 54 + 300 * 40 = 12054 bytes.
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::vector<unsigned char> file(size, 0);
    // Writes the value low byte first, as BMP wants it, and byte by byte because header fields
    // such as the size at offset 2 are not aligned to 4.
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    // A positive height means that the bottom row is stored first, which is why the loop below
    // flips y: with h = 40, file row 0 holds picture row 39.
    put32(22, static_cast<std::uint32_t>(h));
    // Planes and bits per pixel are 16-bit fields whose high bytes stay 0 from the vector's fill.
    // So does the compression field, where 0 means uncompressed.
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = colour(x, h - 1 - y);  // rows bottom-up
            const int at = 54 + y * row + x * 3;
            // BMP stores a pixel as blue, green, red, the reverse of the RGB argument order.
            file[at] = GetBValue(c);
            file[at + 1] = GetGValue(c);
            file[at + 2] = GetRValue(c);
        }
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before a test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), size);
}

// A range instead of an exact colour, because smoothed glyph edges blend with the background. Dim
// edge pixels such as RGB(0, 100, 0) are not counted, and neither the black nor the RGB(0, 0, 200)
// background matches.
bool IsGreenish(COLORREF c)
{
    return GetGValue(c) > 150 && GetRValue(c) < 90 && GetBValue(c) < 90;
}

bool IsReddish(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

struct CInk
{
    int count = 0;
    // Bounds are inclusive and start inverted, so the first match sets both ends. With a count of
    // 0 they mean nothing, so tests assert the count before reading them.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};

CInk InkOf(const kt::CGrabbedImage& image, const std::function<bool(COLORREF)>& is)
{
    CInk ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (is(image.Pixel(x, y)))
            {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

class ProbeStaticEx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The control is 100 x 40 and has no border, so its client area has the same size. The
        // pixel positions and heights in the tests rest on this.
        m_static.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 50), &m_host, 1100);
        ASSERT_TRUE(m_static.GetSafeHwnd());
    }
    // Tests change public members such as m_clrStaticBk by plain assignment, so the whole control
    // is marked for repainting before its picture is taken.
    kt::CGrabbedImage Look()
    {
        m_static.Invalidate();
        return kt::Grab(m_static);
    }

    CSkinFolder m_folder;
    CHostWnd m_host{300, 200};
    // Declared last so that it is destroyed first, before its parent window and the folder.
    CStaticEx m_static;
};

TEST_F(ProbeStaticEx, NewControlPaintsGreenTextFromTheCornerInAFontAsHighAsItself)
{
    EXPECT_EQ(m_static.m_clrStaticText, RGB(0, 255, 0));
    EXPECT_EQ(m_static.m_bBoxMode, FALSE);
    m_static.SetText(L"MMMM");
    const kt::CGrabbedImage image = Look();
    ASSERT_EQ(image.height, 40);
    const CInk ink = InkOf(image, IsGreenish);
    ASSERT_GT(ink.count, 0);
    EXPECT_LT(ink.minX, 8) << "drawn from x = 0";
    EXPECT_LT(ink.minY, 16) << "drawn from y = 0";
    // A span above 18 rows tells this font from the one of height 15 that box mode uses.
    EXPECT_GT(ink.maxY - ink.minY, 18) << "a font of the control's 40-pixel height";
}

TEST_F(ProbeStaticEx, BoxModeFillsTheBackgroundAndCentresOneLine)
{
    m_static.m_bBoxMode = TRUE;
    m_static.SetText(L"MMMM");
    kt::CGrabbedImage image = Look();
    ASSERT_EQ(image.height, 40);
    EXPECT_EQ(image.Pixel(1, 1), RGB(0, 0, 0)) << "black by default";
    // Together with (1, 1) this samples two opposite corners of the 100 x 40 area, away from the
    // line of text in the middle.
    EXPECT_EQ(image.Pixel(98, 38), RGB(0, 0, 0));
    const CInk ink = InkOf(image, IsGreenish);
    ASSERT_GT(ink.count, 0);
    EXPECT_LE(ink.maxY - ink.minY, 15) << "a font of height 15";
    // Rows run from 0 to 39, so the middle is 19.5. The tolerance is there because capitals do not
    // fill their line evenly above and below.
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 19.5, 4.0) << "vertically centred";
    EXPECT_LT(ink.minX, 8) << "left-aligned";

    m_static.m_clrStaticBk = RGB(0, 0, 200);
    image = Look();
    EXPECT_EQ(image.Pixel(1, 1), RGB(0, 0, 200));
    EXPECT_EQ(image.Pixel(98, 38), RGB(0, 0, 200));
}

TEST_F(ProbeStaticEx, PictureOfTheControlsSizeIsShownAloneUntilTheTextIsSetAgain)
{
    // Every pixel carries its own position in green and blue, so a shifted, flipped or scaled
    // picture would fail the samples. Green reaches only 99, so no pixel counts as greenish text.
    const auto pattern = [](int x, int y) { return RGB(200, x, y); };
    WritePatternBmp(m_folder.NarrowPath("exact.bmp"), 100, 40, pattern);
    m_static.m_bBoxMode = TRUE;
    m_static.m_clrStaticBk = RGB(0, 0, 200);
    m_static.SetText(L"MMMM");
    EXPECT_NE(m_static.LoadBitmapFile(m_folder.Path("exact.bmp")), FALSE);
    EXPECT_EQ(m_static.m_bHasPicture, TRUE);
    kt::CGrabbedImage image = Look();
    ASSERT_EQ(image.width, 100);
    EXPECT_EQ(image.Pixel(0, 0), pattern(0, 0));
    EXPECT_EQ(image.Pixel(99, 39), pattern(99, 39));
    EXPECT_EQ(image.Pixel(37, 21), pattern(37, 21));
    EXPECT_EQ(InkOf(image, IsGreenish).count, 0) << "no text over the picture";

    // The text is the same as before; setting it is enough to drop the picture.
    m_static.SetText(L"MMMM");
    EXPECT_EQ(m_static.m_bHasPicture, FALSE);
    image = Look();
    EXPECT_EQ(image.Pixel(1, 1), RGB(0, 0, 200));
    EXPECT_GT(InkOf(image, IsGreenish).count, 0);
}

TEST_F(ProbeStaticEx, PictureOfAnotherSizeIsScaledToTheControl)
{
    // Stretched from 2 x 1 to 100 x 40, each source pixel covers 50 columns. The samples at x = 10
    // and 90 stay far from the seam at 50, where scaling may blend the two colours.
    WritePatternBmp(m_folder.NarrowPath("two.bmp"), 2, 1,
                    [](int x, int) { return x == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    m_static.m_bBoxMode = TRUE;
    ASSERT_NE(m_static.LoadBitmapFile(m_folder.Path("two.bmp")), FALSE);
    const kt::CGrabbedImage image = Look();
    EXPECT_EQ(image.Pixel(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(10, 35), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(90, 5), RGB(0, 0, 255));
    EXPECT_EQ(image.Pixel(90, 35), RGB(0, 0, 255));
}

TEST_F(ProbeStaticEx, UnreadablePictureFileReturnsZeroAndLeavesNoPicture)
{
    m_static.m_bBoxMode = TRUE;
    m_static.m_clrStaticBk = RGB(0, 0, 200);
    m_folder.Write("junk.bmp", "not a picture");
    // Two ways to fail: a file that exists but holds no picture, and a file that does not exist.
    EXPECT_EQ(m_static.LoadBitmapFile(m_folder.Path("junk.bmp")), FALSE);
    EXPECT_EQ(m_static.LoadBitmapFile(m_folder.Path("missing.bmp")), FALSE);
    EXPECT_EQ(m_static.m_bHasPicture, FALSE);
    const kt::CGrabbedImage image = Look();
    EXPECT_EQ(image.Pixel(50, 5), RGB(0, 0, 200));
}

TEST_F(ProbeStaticEx, SetTextAndColorPaintsInTheNewColour)
{
    m_static.m_bBoxMode = TRUE;
    m_static.SetTextAndColor(L"MMMM", RGB(255, 0, 0));
    EXPECT_EQ(m_static.m_clrStaticText, RGB(255, 0, 0));
    EXPECT_STREQ(m_static.GetText().GetString(), L"MMMM");
    const kt::CGrabbedImage image = Look();
    EXPECT_GT(InkOf(image, IsReddish).count, 0);
    EXPECT_EQ(InkOf(image, IsGreenish).count, 0);
}

TEST_F(ProbeStaticEx, PlainModeDrawsThePictureUnderTheText)
{
    WritePatternBmp(m_folder.NarrowPath("two.bmp"), 2, 1,
                    [](int x, int) { return x == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    ASSERT_NE(m_static.LoadBitmapFile(m_folder.Path("two.bmp")), FALSE);
    // Box mode stays off here and no text is set, so the samples below see only the picture.
    m_static.m_bPictureUnderText = TRUE;
    const kt::CGrabbedImage image = Look();
    EXPECT_EQ(image.Pixel(10, 35), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(90, 35), RGB(0, 0, 255));
}

TEST_F(ProbeStaticEx, FontIsMadeOnceAtTheFirstPaint)
{
    m_static.SetText(L"MMMM");
    // This first paint must come before the resize, because it fixes the font at the height of 40.
    const CInk before = InkOf(Look(), IsGreenish);
    ASSERT_GT(before.count, 0);
    m_static.MoveWindow(10, 10, 100, 90);
    kt::PumpEvents();
    const kt::CGrabbedImage image = Look();
    ASSERT_EQ(image.height, 90);
    const CInk after = InkOf(image, IsGreenish);
    ASSERT_GT(after.count, 0);
    // A font made anew for a height of 90 would more than double the span; 2 rows are allowed for
    // rounding.
    EXPECT_LE(after.maxY - after.minY, before.maxY - before.minY + 2);
}

}  // namespace
