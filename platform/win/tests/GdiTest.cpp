// Drawing through memory device contexts: shapes, fills, blits, text and
// fonts, checked pixel by pixel.

#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/detail/DcAccess.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A memory DC over a white bitmap of the given size.
class MemoryDc : public ::testing::Test {
protected:
    void SetUp() override { Make(m_dc, m_bmp, 20, 20, kWhite); }

    // Creates the DC and a bitmap for it, selects the bitmap and fills it, since a new memory DC
    // has no usable surface of its own. The bitmap stays selected, and the fill colour stays
    // behind as the DC's background colour. A failed ASSERT leaves only this function, not the
    // test that called it.
    static void Make(CDC& dc, CBitmap& bmp, int w, int h, COLORREF fill)
    {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, w, h));
        dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, fill);
    }

    // The pixels of a row as letters: '.' white, 'R' red, 'B' blue, '?' other.
    std::string Row(int y, int from = 0, int to = 10)
    {
        std::string s;
        for (int x = from; x < to; ++x) {
            // The comparison is exact, so a blended or smoothed colour shows as '?', and so does
            // the invalid colour GetPixel returns outside the clip.
            COLORREF c = m_dc.GetPixel(x, y);
            s += c == kWhite ? '.' : c == kRed ? 'R' : c == kBlue ? 'B' : '?';
        }
        return s;
    }

    CDC m_dc;
    CBitmap m_bmp;
};

TEST_F(MemoryDc, RectangleOutlineCoversLeftToRightMinusOne)
{
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    m_dc.SelectObject(&pen);
    m_dc.SelectObject(&brush);
    // Right and bottom are exclusive: the shape covers columns 1 to 5 and rows 1 to 4. The pen
    // takes the border of that box, which leaves columns 2 to 4 of rows 2 and 3 to the brush.
    ASSERT_TRUE(m_dc.Rectangle(1, 1, 6, 5));
    EXPECT_EQ(Row(0), "..........");
    EXPECT_EQ(Row(1), ".RRRRR....");
    EXPECT_EQ(Row(2), ".RBBBR....");
    EXPECT_EQ(Row(4), ".RRRRR....");
    EXPECT_EQ(Row(5), "..........");
}

TEST_F(MemoryDc, NullPenRectangleFillsOnePixelLess)
{
    m_dc.SelectStockObject(NULL_PEN);
    CBrush brush(kBlue);
    m_dc.SelectObject(&brush);
    // Without a pen the shape ends one column and one row earlier still: columns 1 to 4 and rows 1
    // and 2, where an outline would have reached column 5 and row 3.
    m_dc.Rectangle(1, 1, 6, 4);
    EXPECT_EQ(Row(1), ".BBBB.....");
    EXPECT_EQ(Row(2), ".BBBB.....");
    EXPECT_EQ(Row(3), "..........");
}

TEST_F(MemoryDc, LinesLeaveOutTheirLastPixelAndMoveThePosition)
{
    CPen pen(PS_SOLID, 1, kRed);
    CPen* old = m_dc.SelectObject(&pen);
    // A new DC already holds a default pen, so there is an old one to hand back.
    ASSERT_NE(old, nullptr);
    m_dc.MoveTo(1, 2);
    m_dc.LineTo(6, 2);
    // The first line stops at column 5 and leaves out (6, 2). This one starts there and paints it,
    // which is why row 2 shows six red pixels; it goes down to row 4 and leaves out (6, 5), where
    // the position ends.
    m_dc.LineTo(6, 5);
    EXPECT_EQ(Row(2), ".RRRRRR...");
    EXPECT_EQ(Row(4), "......R...");
    EXPECT_EQ(Row(5), "..........");
    EXPECT_EQ(m_dc.GetCurrentPosition(), CPoint(6, 5));
    // The old pen comes back, and drawing goes on with it.
    EXPECT_EQ(m_dc.SelectObject(old), &pen);
}

TEST_F(MemoryDc, FillSolidRectSetsTheBackgroundColourAsMfcDoes)
{
    m_dc.FillSolidRect(CRect(2, 1, 4, 3), kBlue);
    EXPECT_EQ(Row(1), "..BB......");
    // The fill's colour stays set, so opaque text drawn afterwards gets a blue cell until the
    // background colour is changed.
    EXPECT_EQ(m_dc.GetBkColor(), kBlue);
}

TEST_F(MemoryDc, Draw3dRectPaintsTopLeftAndBottomRight)
{
    // The corners at the top right and bottom left belong to the second colour. In this box of 4
    // by 3 pixels red gets columns 1 to 3 of the top row, blue gets column 4 and the whole bottom
    // row, and the inside is left alone.
    m_dc.Draw3dRect(CRect(1, 1, 5, 4), kRed, kBlue);
    EXPECT_EQ(Row(1), ".RRRB.....");
    EXPECT_EQ(Row(2), ".R..B.....");
    EXPECT_EQ(Row(3), ".BBBB.....");
}

TEST_F(MemoryDc, ClipAndOriginApplyToDrawing)
{
    m_dc.IntersectClipRect(2, 0, 5, 20);
    m_dc.FillSolidRect(0, 0, 10, 1, kRed);
    EXPECT_EQ(Row(0), "??RRR?????") << "pixels outside the clip cannot be read";
    // A null region takes the clip away, so the whole row can be read and shows that the fill
    // reached columns 2 to 4 only.
    m_dc.SelectClipRgn(nullptr);
    EXPECT_EQ(Row(0), "..RRR.....");
    m_dc.SetViewportOrg(3, 0);
    m_dc.FillSolidRect(0, 1, 2, 1, kBlue);
    // GetPixel goes through the origin as well, so it is put back before the row is read. The fill
    // at columns 0 and 1 then shows at 3 and 4.
    m_dc.SetViewportOrg(0, 0);
    EXPECT_EQ(Row(1), "...BB.....");
    CRect box;
    m_dc.IntersectClipRect(0, 0, 7, 8);
    EXPECT_EQ(m_dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 7, 8));
}

TEST_F(MemoryDc, SavedStateComesBack)
{
    CBrush brush(kBlue);
    int level = m_dc.SaveDC();
    m_dc.SelectObject(&brush);
    m_dc.SetTextColor(kRed);
    // Restoring to the level SaveDC returned undoes both changes made since: the text colour is
    // the default black again and the blue brush is no longer selected.
    ASSERT_TRUE(m_dc.RestoreDC(level));
    EXPECT_EQ(m_dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_NE(m_dc.GetCurrentBrush()->m_hObject, brush.m_hObject);
}

TEST_F(MemoryDc, DeletingASelectedObjectLeavesTheDcWorking)
{
    auto* brush = new CBrush(kBlue);
    m_dc.SelectObject(brush);
    // The destructor deletes the GDI brush while the DC still has it selected. The DC must go on
    // filling with it: (1, 1) is the one pixel inside the outline of a 3 by 3 rectangle, and it
    // has to be blue.
    delete brush;
    EXPECT_TRUE(m_dc.Rectangle(0, 0, 3, 3));
    EXPECT_EQ(m_dc.GetPixel(1, 1), kBlue);
}

// One raster operation on a plain source and a plain destination, with the colour each copied
// pixel must end up with.
struct BlitCase {
    DWORD rop;
    COLORREF src, dst, expected;
};

// Names the case in test names and failure messages.
void PrintTo(const BlitCase& c, std::ostream* os)
{
    *os << "rop " << std::hex << c.rop << " src " << c.src << " dst " << c.dst << std::dec;
}

class BlitRop : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitRop, CombinesSourceAndDestination)
{
    const BlitCase& c = GetParam();
    CDC src, dst;
    CBitmap sb, db;
    ASSERT_TRUE(src.CreateCompatibleDC(nullptr) && sb.CreateCompatibleBitmap(&src, 4, 4));
    ASSERT_TRUE(dst.CreateCompatibleDC(nullptr) && db.CreateCompatibleBitmap(&dst, 4, 4));
    src.SelectObject(&sb);
    dst.SelectObject(&db);
    src.FillSolidRect(0, 0, 4, 4, c.src);
    dst.FillSolidRect(0, 0, 4, 4, c.dst);
    // Only the middle 2 by 2 pixels are written, so the corners (0, 0) and (3, 3) show that
    // nothing spills outside the target rectangle.
    ASSERT_TRUE(dst.BitBlt(1, 1, 2, 2, &src, 0, 0, c.rop));
    EXPECT_EQ(dst.GetPixel(1, 1), c.expected);
    EXPECT_EQ(dst.GetPixel(0, 0), c.dst);
    EXPECT_EQ(dst.GetPixel(3, 3), c.dst);
}

// The operations work bit by bit on each channel. For SRCAND red is 0xF0 & 0x3C = 0x30 and green
// 0x0F & 0x3C = 0x0C; for SRCINVERT red is 0xFF ^ 0x0F = 0xF0. The channels differ in most cases,
// so swapped red and blue would show. BLACKNESS and DSTINVERT don't use the source, whose red must
// leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Rops, BlitRop,
    ::testing::Values(BlitCase{SRCCOPY, RGB(1, 2, 3), kWhite, RGB(1, 2, 3)},
                      BlitCase{SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x00), RGB(0x30, 0x0C, 0x00)},
                      BlitCase{SRCPAINT, RGB(0xF0, 0x00, 0x01), RGB(0x0F, 0x10, 0x02), RGB(0xFF, 0x10, 0x03)},
                      BlitCase{SRCINVERT, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x0F), RGB(0xF0, 0x00, 0x0F)},
                      BlitCase{NOTSRCCOPY, RGB(0xFF, 0x00, 0x0F), kWhite, RGB(0x00, 0xFF, 0xF0)},
                      BlitCase{BLACKNESS, kRed, kWhite, RGB(0, 0, 0)},
                      BlitCase{DSTINVERT, kRed, RGB(0x0F, 0xF0, 0x00), RGB(0xF0, 0x0F, 0xFF)}),
                         kavo::test::PrintedName());

TEST_F(MemoryDc, TransparentBltSkipsExactlyTheKeyColour)
{
    CDC src;
    CBitmap sb;
    Make(src, sb, 4, 1, RGB(255, 0, 255));
    src.SetPixel(1, 0, kBlue);
    src.SetPixel(2, 0, RGB(254, 0, 255)); // near the key: copied
    ASSERT_TRUE(m_dc.TransparentBlt(0, 0, 4, 1, &src, 0, 0, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(m_dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(m_dc.GetPixel(1, 0), kBlue);
    EXPECT_EQ(m_dc.GetPixel(2, 0), RGB(254, 0, 255));
    EXPECT_EQ(m_dc.GetPixel(3, 0), kWhite);
    // Stretched twice as wide, each pixel doubles.
    ASSERT_TRUE(m_dc.TransparentBlt(0, 1, 8, 1, &src, 0, 0, 4, 1, RGB(255, 0, 255)));
    // Source pixel 1 lands in columns 2 and 3, and pixel 2 in columns 4 and 5, where Row prints
    // '?' because the near-key colour is none of its three. The key pixels at both ends leave the
    // white below them.
    EXPECT_EQ(Row(1, 0, 8), "..BB??..");
}

TEST_F(MemoryDc, StretchBltScalesAndMirrors)
{
    CDC src;
    CBitmap sb;
    Make(src, sb, 2, 1, kRed);
    src.SetPixel(1, 0, kBlue);
    ASSERT_TRUE(m_dc.StretchBlt(0, 0, 4, 1, &src, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Row(0, 0, 4), "RRBB");
    // A negative width mirrors: from x = 4 the target runs back over columns 3 to 0, so the red
    // left pixel of the source ends up on the right.
    ASSERT_TRUE(m_dc.StretchBlt(4, 1, -4, 1, &src, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Row(1, 0, 4), "BBRR");
}

// A face one pixel wider than its place: every line of it survives the
// shrink (a centre line is what tells a four-window face from a one-window
// one), and the pixels that fall together mix by the stretch mode.
TEST_F(MemoryDc, StretchBltShrinkKeepsEveryLineAndMixesByTheStretchMode)
{
    CDC src;
    CBitmap sb;
    Make(src, sb, 11, 1, kWhite);
    src.SetPixel(5, 0, kBlue);   // the centre line
    src.SetPixel(10, 0, kRed);   // the edge, falling together with its neighbour
    const struct {
        int mode;
        COLORREF last; // white and red fallen together
    } cases[] = {
        {BLACKONWHITE, kRed},   // ANDed: the darker mark stays
        {WHITEONBLACK, kWhite}, // ORed: the lighter one stays
        {COLORONCOLOR, kWhite}, // the first of them
    };
    for (const auto& c : cases) {
        // Blue under the blit gives away a column it fails to write, since those expected white
        // can get that only from the source.
        m_dc.FillSolidRect(0, 0, 20, 20, kBlue);
        m_dc.SetStretchBltMode(c.mode);
        ASSERT_TRUE(m_dc.StretchBlt(0, 0, 10, 1, &src, 0, 0, 11, 1, SRCCOPY));
        // Eleven columns go into ten: source column 5 keeps its place, and the last two, white and
        // red, share column 9.
        EXPECT_EQ(Row(0, 0, 9), ".....B...") << "mode " << c.mode;
        EXPECT_EQ(m_dc.GetPixel(9, 0), c.last) << "mode " << c.mode;
    }
}

TEST_F(MemoryDc, AlphaBlendWithConstantAlphaMixesColours)
{
    CDC src;
    CBitmap sb;
    Make(src, sb, 2, 2, RGB(0, 0, 0));
    // 128 of 255 is the weight of the black source, so white keeps 255 * 127 / 255 = 127; the
    // tolerance of 2 allows for rounding.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(m_dc.AlphaBlend(0, 0, 2, 2, &src, 0, 0, 2, 2, half));
    COLORREF c = m_dc.GetPixel(0, 0);
    EXPECT_NEAR(GetRValue(c), 127, 2);
    EXPECT_EQ(m_dc.GetPixel(2, 0), kWhite);
    // The first field is the blend operation, and a value other than AC_SRC_OVER is refused.
    BLENDFUNCTION bad{1, 0, 255, 0};
    EXPECT_FALSE(m_dc.AlphaBlend(0, 0, 2, 2, &src, 0, 0, 2, 2, bad));
}

TEST_F(MemoryDc, BlitFromTheSameBitmapCopiesBeforeItWrites)
{
    m_dc.SetPixel(0, 0, kRed);
    m_dc.SetPixel(1, 0, kBlue);
    // Source and target overlap in columns 1 and 2. Copying pixel by pixel in place would carry
    // the red along and give RRRR; reading the source first gives RRB and then the white of column
    // 2.
    ASSERT_TRUE(m_dc.BitBlt(1, 0, 3, 1, &m_dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Row(0, 0, 4), "RRB.");
}

class TextDc : public MemoryDc {
protected:
    // Takes the place of the base SetUp instead of calling it, because text needs a wider bitmap
    // than 20 pixels. The negative height asks for characters of 12 pixels, not for a cell of 12.
    void SetUp() override
    {
        Make(m_dc, m_bmp, 200, 40, kWhite);
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        wcscpy(lf.lfFaceName, L"Tahoma");
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        m_dc.SelectObject(&m_font);
    }
    // Leftmost and rightmost columns holding a non-white pixel, or (-1, -1).
    std::pair<int, int> InkColumns()
    {
        int first = -1, last = -1;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 40; ++y)
                if (m_dc.GetPixel(x, y) != kWhite) {
                    // Columns are visited from left to right, so first is set once while last
                    // moves on with each inked column. Anything not white counts, including the
                    // cell of opaque text on another background colour.
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    CFont m_font;
};

TEST_F(TextDc, CalcRectMeasuresWhatTextOutDraws)
{
    CRect r(10, 5, 10, 5);
    // DT_CALCRECT draws nothing and sizes the rectangle to the text, so an empty one at (10, 5)
    // must come back exactly as wide and high as GetTextExtent says.
    int h = m_dc.DrawText(CString(L"Hello"), &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    CSize extent = m_dc.GetTextExtent(CString(L"Hello"));
    EXPECT_EQ(r.Width(), extent.cx);
    EXPECT_EQ(r.Height(), extent.cy);
    EXPECT_EQ(h, extent.cy);
    TEXTMETRIC tm{};
    ASSERT_TRUE(m_dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, extent.cy);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAveCharWidth, 0);
}

TEST_F(TextDc, CentredTextSitsInTheMiddle)
{
    m_dc.SetBkMode(TRANSPARENT);
    CRect r(0, 0, 200, 40);
    m_dc.DrawText(CString(L"Mid"), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    auto [first, last] = InkColumns();
    ASSERT_GE(first, 0);
    // The middle of the ink is compared, not that of the text cell, so a few pixels are allowed
    // for the blank margins of the first and last letters.
    EXPECT_NEAR((first + last) / 2.0, 100, 4);
}

TEST_F(TextDc, OpaqueModeFillsTheTextCellWithTheBackground)
{
    m_dc.SetBkColor(kBlue);
    m_dc.TextOut(0, 0, CString(L"A"));
    // The corner of the cell lies outside the strokes of the A, so its colour is the background's.
    // The second A is drawn at x = 100, clear of the first one's cell.
    EXPECT_EQ(m_dc.GetPixel(0, 0), kBlue);
    m_dc.SetBkMode(TRANSPARENT);
    m_dc.TextOut(100, 0, CString(L"A"));
    EXPECT_EQ(m_dc.GetPixel(100, 0), kWhite);
}

TEST_F(TextDc, EndEllipsisKeepsTheTextInsideTheRectangle)
{
    m_dc.SetBkMode(TRANSPARENT);
    CRect r(0, 0, 60, 40);
    m_dc.DrawText(CString(L"A rather long caption that cannot fit"), &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    auto [first, last] = InkColumns();
    ASSERT_GE(first, 0);
    EXPECT_LT(last, 60);
    EXPECT_GT(last, 40) << "the ellipsis uses the width";
}

TEST_F(TextDc, WordBreakWrapsIntoLinesAndCalcRectCountsThem)
{
    CRect one(0, 0, 200, 0);
    m_dc.DrawText(CString(L"one two"), &one, DT_WORDBREAK | DT_CALCRECT);
    // One pixel less than the text needs forces the break at the space, whatever the font's widths
    // are, so the height must be that of two lines.
    CRect narrow(0, 0, m_dc.GetTextExtent(CString(L"one two")).cx - 1, 0);
    m_dc.DrawText(CString(L"one two"), &narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(narrow.Height(), 2 * one.Height());
}

TEST_F(TextDc, PrefixAmpersandIsHiddenUnlessNoPrefix)
{
    CRect a(0, 0, 0, 0), b(0, 0, 0, 0);
    m_dc.DrawText(CString(L"&Save"), &a, DT_SINGLELINE | DT_CALCRECT);
    m_dc.DrawText(CString(L"&Save"), &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    // The ampersand only marks the S as the shortcut letter and takes no width; with DT_NOPREFIX
    // it is a character like the others.
    EXPECT_EQ(a.Width(), m_dc.GetTextExtent(CString(L"Save")).cx);
    EXPECT_GT(b.Width(), a.Width());
}

// A pixelSize of 0 marks a case with a positive height, which is checked as a cell height instead.
struct FontCase {
    const wchar_t* face;
    LONG height;
    int pixelSize; // expected character height for negative heights
};

// Names the case in test names and failure messages.
void PrintTo(const FontCase& c, std::ostream* os)
{
    *os << kavo::test::Utf8(c.face) << " " << c.height;
}

class FontHeights : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontHeights, NegativeHeightIsTheCharacterHeightAndFacesMapToInstalledFonts)
{
    const FontCase& c = GetParam();
    CFont font;
    ASSERT_TRUE(font.CreateFont(c.height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.face));
    QFont q = kavo::win::FontOf(font);
    // A negative height fixes the character size exactly. A positive one is the height of the
    // whole cell, so the font may come out smaller but not taller.
    if (c.pixelSize > 0)
        EXPECT_EQ(q.pixelSize(), c.pixelSize);
    else
        EXPECT_LE(QFontMetrics(q).height(), c.height) << "cell height";
    EXPECT_EQ(q.weight(), QFont::Bold);
    LOGFONT back{};
    ASSERT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof(LOGFONT)));
    // The font reports the face it was asked for, even if another installed one draws in its
    // place.
    EXPECT_STREQ(back.lfFaceName, c.face);
    // The face renders Chinese as well (the CJK fallback is there).
    EXPECT_GT(QFontMetrics(q).horizontalAdvance(QString::fromWCharArray(L"宋体")), 0);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontHeights,
                         ::testing::Values(FontCase{L"MS Shell Dlg", -11, 11}, FontCase{L"Tahoma", -16, 16},
                                           FontCase{L"宋体", -12, 12}, FontCase{L"SimSun", -14, 14},
                                           FontCase{L"Arial", 20, 0}),
                         kavo::test::PrintedName());

// The faces the program names have no light cut on Windows, so a light or
// thin weight draws as the regular face: dark text stays dark.
TEST_F(MemoryDc, LightWeightsDrawAsTheRegularFace)
{
    // Each weight gets a new DC, bitmap and font, so the weight is the only thing that can make
    // two results differ.
    auto draw = [](int weight) {
        CDC dc;
        CBitmap bmp;
        Make(dc, bmp, 80, 20, kWhite);
        CFont font;
        font.CreateFont(12, 5, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, L"MS Shell Dlg");
        CFont* old = dc.SelectObject(&font);
        dc.SetTextColor(RGB(30, 30, 30));
        dc.TextOut(2, 2, CString(L"2026 12"));
        // The font is destroyed before the DC when the lambda returns, so it is taken out of the
        // DC first.
        dc.SelectObject(old);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> regular = draw(FW_NORMAL);
    for (int weight : {FW_THIN, FW_LIGHT})
        EXPECT_EQ(draw(weight), regular) << "weight " << weight;
    int darkest = 255;
    for (COLORREF c : draw(FW_LIGHT))
        darkest = std::min<int>(darkest, GetGValue(c));
    // The text colour is 30 in each channel, so one channel is enough to look at. The limit of
    // 0x40, or 64, leaves room for smoothing but fails if the strokes come out pale.
    EXPECT_LE(darkest, 0x40) << "the strokes of dark text reach dark";
}

TEST(Gdi, StockObjectsSurviveDeleteObjectAndObjectsDescribeThemselves)
{
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Deleting a stock object reports success and does nothing, so the handle still describes the
    // brush. The pen created below really goes: its second delete fails and its type reads 0.
    EXPECT_TRUE(DeleteObject(white));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(white, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_DASH, 3, kRed);
    LOGPEN lp{};
    ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(Gdi, DialogUnitsFollowTheTemplateFont)
{
    QSize base = kavo::win::DialogBaseUnits(L"MS Shell Dlg", 8, FW_NORMAL, false);
    EXPECT_GE(base.width(), 5);
    EXPECT_LE(base.width(), 8);
    EXPECT_GE(base.height(), 11);
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. So 4 and 8 across give one and two widths, and 8 and 16 down give one and two
    // heights.
    RECT r{4, 8, 8, 16};
    kavo::win::MapDialogUnits(&r, base);
    EXPECT_EQ(r.left, base.width());
    EXPECT_EQ(r.top, base.height());
    EXPECT_EQ(r.right, 2 * base.width());
    EXPECT_EQ(r.bottom, 2 * base.height());
    // MulDiv rounds halves away from zero, 10.5 to 11 and -10.5 to -11, and answers -1 for a
    // division by zero.
    EXPECT_EQ(MulDiv(7, 3, 2), 11);
    EXPECT_EQ(MulDiv(-7, 3, 2), -11);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Gdi, SystemColoursAndMetrics)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    // The system owns this brush and hands out the same handle each time, so deleting it must
    // succeed without harming it for the next user.
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObject(face, sizeof lb, &lb));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    // The virtual screen spans all monitors, so it is at least as wide as the primary one.
    EXPECT_GE(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

} // namespace
