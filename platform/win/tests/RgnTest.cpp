// Regions: combination, hit testing, and the region of a colour-keyed bitmap.

#include "platform/win/Dc.h"
#include "platform/win/Rgn.h"
#include "platform/win/detail/DcAccess.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

namespace {

// The same colour as Picture's 'M'. RGB and qRgb pack their channels in different orders, so pass
// each its red, green and blue rather than copying the packed number.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Makes one pixel per character: 'M' is the key, 'm' the key with blue one lower, anything else a
// dark colour. The width comes from the first row, so there must be one, and no row may be
// shorter. The caller deletes the bitmap.
HBITMAP Picture(const std::vector<std::string>& rows)
{
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[y][x] == 'M' ? qRgb(255, 0, 255) : rows[y][x] == 'm' ? qRgb(255, 0, 254)
                                                                                        : qRgb(10, 20, 30));
    return kavo::win::CreateBitmapFromImage(img);
}

// The region's pixels as 'x' (in) and '.' (out) over the picture's size.
std::vector<std::string> Pixels(HRGN rgn, int w, int h)
{
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += PtInRegion(rgn, x, y) ? 'x' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Both pictures must have the same number of rows and the same row lengths, as the test compares
// them row by row at the size of the first.
struct KeyedCase {
    std::vector<std::string> picture;
    std::vector<std::string> region;
};

// Names the case in test names and failure messages.
void PrintTo(const KeyedCase& c, std::ostream* os)
{
    // googletest finds this overload through the argument's namespace, so it must stay beside
    // KeyedCase. The first case prints as "Mooo Mooo ".
    for (const std::string& row : c.picture)
        *os << row << " ";
}

class KeyedRegion : public ::testing::TestWithParam<KeyedCase> {};

TEST_P(KeyedRegion, CoversExactlyThePixelsThatAreNotTheKey)
{
    const KeyedCase& c = GetParam();
    HBITMAP bmp = Picture(c.picture);
    HRGN rgn = BitmapToRegion(bmp, kMagenta);
    ASSERT_TRUE(rgn);
    EXPECT_EQ(Pixels(rgn, static_cast<int>(c.picture[0].size()), static_cast<int>(c.picture.size())), c.region);
    // These are bare handles with no CRgn or CBitmap around them, so the test frees them itself.
    DeleteObject(rgn);
    DeleteObject(bmp);
}

// In the last case "mMm" gives "x.x": one step of blue is enough to count as not the key, so the
// match is exact. A picture that is all key still has to give a valid handle, to a region without
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Pictures, KeyedRegion,
    ::testing::Values(KeyedCase{{"Mooo", "Mooo"}, {".xxx", ".xxx"}},     // left column keyed
                      KeyedCase{{"oooo", "oooo"}, {"xxxx", "xxxx"}},     // no key: the full rectangle
                      KeyedCase{{"MM", "MM"}, {"..", ".."}},             // all key: empty
                      KeyedCase{{"oMo", "MoM", "mMm"}, {"x.x", ".x.", "x.x"}}),
                         kavo::test::PrintedName()); // near-key pixels stay

TEST(Rgn, CombineOffsetAndBox)
{
    CRgn a, b, c;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    // CombineRgn writes into an existing region, so the target is created first, empty.
    ASSERT_TRUE(c.CreateRectRgn(0, 0, 0, 0));
    // The squares overlap from 5 to 10 both ways, which is a single rectangle.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    c.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    // The union is stepped: its bounding box runs to 15 both ways, but (14, 2) lies right of the
    // first square and above the second.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(14, 14));
    EXPECT_FALSE(c.PtInRegion(14, 2));
    // Taking the second square away leaves an L: (7, 7) was in the overlap and goes, (2, 7) stays.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(c.PtInRegion(7, 7));
    EXPECT_TRUE(c.PtInRegion(2, 7));
    EXPECT_EQ(c.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
    c.OffsetRgn(0, 0);
    // The region now spans 100 to 110 across; the right edge is exclusive, so 100 is in and 110 is
    // out.
    a.OffsetRgn(100, 0);
    EXPECT_TRUE(a.PtInRegion(100, 0));
    EXPECT_FALSE(a.PtInRegion(110, 0));
    EXPECT_EQ(c.CombineRgn(nullptr, &b, RGN_OR), ERROR);
}

TEST(Rgn, EllipseAndPolygonCoverTheirShapes)
{
    CRgn e, p;
    ASSERT_TRUE(e.CreateEllipticRgn(0, 0, 20, 20));
    EXPECT_TRUE(e.PtInRegion(10, 10));
    EXPECT_FALSE(e.PtInRegion(0, 0));
    // The long side runs along x + y = 20: (2, 2) sums to 4 and is inside, (18, 18) sums to 36 and
    // is outside.
    POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
    ASSERT_TRUE(p.CreatePolygonRgn(tri, 3, ALTERNATE));
    EXPECT_TRUE(p.PtInRegion(2, 2));
    EXPECT_FALSE(p.PtInRegion(18, 18));
}

TEST(Rgn, ClipRegionLimitsADcToItsPixels)
{
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 4, 1));
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 4, 1, RGB(255, 255, 255));
    CRgn rgn;
    // Covers pixels 1 and 2 of the four, so the black fill must leave 0 and 3 white.
    rgn.CreateRectRgn(1, 0, 3, 1);
    dc.SelectClipRgn(&rgn);
    dc.FillSolidRect(0, 0, 4, 1, RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID) << "outside the clip";
    // Reading is clipped too, so the clip has to go before the outer pixels can be checked.
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 0), RGB(255, 255, 255));
}

} // namespace
