/*
 * Checks CreateEdgeRegion, which turns the pixels of one corner square that are not magenta into a
 * window region moved by two offsets. The main test draws a picture with rounded corners, asks for
 * one corner and compares the region with IsKey pixel by pixel. The remaining tests cover missing
 * pictures, corner numbers out of range, squares of a single colour and pictures smaller than a
 * square. The tests delete both the regions and the pictures they get.
 */
#include "toolkit/EdgeRegion.h"

#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "toolkit/tests/SkinTestKit.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kWidth = 24;
constexpr int kHeight = 22;

// Rounded corners: the corner pixel and its two neighbours are magenta, and
// one pixel inside each square splits its column into two runs. Everything
// between the squares is magenta too, so a region reaching past its square
// shows at once.
bool IsKey(int x, int y)
{
    // Distances to the nearest side fold the four corners into one: x = 23 gives dx = 0, just as x
    // = 0 does, so one rule draws all four.
    const int dx = std::min(x, kWidth - 1 - x);
    const int dy = std::min(y, kHeight - 1 - y);
    if (dx >= kEdgeSquare || dy >= kEdgeSquare)
        return true;
    // dx + dy <= 1 holds for (0,0), (1,0) and (0,1). The pixel at dx 4, dy 6 leaves that column
    // opaque in rows 0 to 5 and again from 7 to the square's end.
    return dx + dy <= 1 || (dx == 4 && dy == 6);
}

HBITMAP RoundedPicture()
{
    return skintest::MakePicture(kWidth, kHeight, [](int x, int y) {
        // Near-magenta stays opaque: only the exact key is cut away.
        return IsKey(x, y) ? kMagenta : (x + y) % 2 ? RGB(255, 0, 254) : RGB(40, 40, 40);
    });
}

struct CornerCase
{
    int corner;
    int left;  // the square's left column in the picture
    int top;
    // The offsets are added to picture coordinates, so the region lies at left + xOffset, top +
    // yOffset.
    int xOffset;
    int yOffset;
};

// Names the case in test names and failure messages.
void PrintTo(const CornerCase& c, std::ostream* os)
{
    *os << "corner " << c.corner << " moved " << c.xOffset << " " << c.yOffset;
}

class EdgeRegionCorner : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P(EdgeRegionCorner, HoldsTheOpaquePixelsOfItsSquareMovedByTheOffsets)
{
    const CornerCase& c = GetParam();
    const HBITMAP picture = RoundedPicture();
    const HRGN region = CreateEdgeRegion(c.corner, picture, c.xOffset, c.yOffset);
    ASSERT_TRUE(region);

    RECT box{};
    GetRgnBox(region, &box);
    // The box spans the full square although its corner pixel is cut, because the outer row and
    // column are opaque from their third pixel on.
    EXPECT_EQ(CRect(box), CRect(c.left + c.xOffset, c.top + c.yOffset, c.left + c.xOffset + kEdgeSquare,
                                c.top + c.yOffset + kEdgeSquare));
    // The scan goes two pixels beyond the picture on each side and also crosses the other three
    // squares, so opaque pixels taken from a wrong corner fail too.
    for (int y = -2; y < kHeight + 2; ++y)
        for (int x = -2; x < kWidth + 2; ++x)
        {
            const bool inSquare = x >= c.left && x < c.left + kEdgeSquare && y >= c.top && y < c.top + kEdgeSquare;
            const bool expected = inSquare && !IsKey(x, y);
            EXPECT_EQ(PtInRegion(region, x + c.xOffset, y + c.yOffset) != FALSE, expected)
                << "picture pixel " << x << ", " << y;
        }
    DeleteObject(region);
    DeleteObject(picture);
}

// The offsets include negative ones and ones far larger than the picture. For the bottom right
// corner moved by -3 and 500, the square at 14, 12 must end up at 11, 512.
INSTANTIATE_TEST_SUITE_P(Corners, EdgeRegionCorner,
                         ::testing::Values(CornerCase{EDGE_TOP_LEFT, 0, 0, 0, 0},
                                           CornerCase{EDGE_TOP_RIGHT, kWidth - 10, 0, 0, 0},
                                           CornerCase{EDGE_BOTTOM_LEFT, 0, kHeight - 10, 0, 461},
                                           CornerCase{EDGE_BOTTOM_RIGHT, kWidth - 10, kHeight - 10, -3, 500},
                                           CornerCase{EDGE_TOP_RIGHT, kWidth - 10, 0, 100, -7}),
                         kavo::test::PrintedName());

TEST(EdgeRegion, IsEmptyButOwnedForAMissingPictureOrAnUnknownCorner)
{
    const HBITMAP picture = RoundedPicture();
    const struct
    {
        int corner;
        // The values -1 and 4 lie just outside the four corner values on either side.
        HBITMAP bitmap;
    } cases[] = {{EDGE_TOP_LEFT, HBITMAP()}, {EDGE_BOTTOM_RIGHT, HBITMAP()}, {-1, picture}, {4, picture}};
    for (const auto& c : cases)
    {
        const HRGN region = CreateEdgeRegion(c.corner, c.bitmap, 5, 5);
        // An empty region is still a real handle, not null, so the caller deletes it as it would a
        // filled one.
        ASSERT_TRUE(region) << "corner " << c.corner;
        RECT box{};
        EXPECT_EQ(GetRgnBox(region, &box), NULLREGION) << "corner " << c.corner;
        EXPECT_TRUE(DeleteObject(region));
    }
    DeleteObject(picture);
}

TEST(EdgeRegion, AllMagentaCornerIsEmptyAndNoMagentaIsTheWholeSquare)
{
    const HBITMAP magenta = skintest::MakeSolid(30, 30, kMagenta);
    const HBITMAP opaque = skintest::MakeSolid(30, 30, RGB(0, 0, 0));
    RECT box{};
    for (int corner = EDGE_TOP_LEFT; corner <= EDGE_BOTTOM_RIGHT; ++corner)
    {
        const HRGN none = CreateEdgeRegion(corner, magenta, 0, 0);
        EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
        DeleteObject(none);

        const HRGN full = CreateEdgeRegion(corner, opaque, 1, 2);
        // SIMPLEREGION means a single rectangle, so a fully opaque square must have no gaps
        // between its columns.
        EXPECT_EQ(GetRgnBox(full, &box), SIMPLEREGION);
        // Odd corners lie on the right, and corners 2 and 3 at the bottom. In a 30 pixel picture
        // those squares start at 20, so corner 3 moved by 1 and 2 covers 21, 22 to 31, 32.
        const int left = corner % 2 ? 20 : 0;
        const int top = corner / 2 ? 20 : 0;
        EXPECT_EQ(CRect(box), CRect(left + 1, top + 2, left + 11, top + 12)) << "corner " << corner;
        DeleteObject(full);
    }
    DeleteObject(magenta);
    DeleteObject(opaque);
}

// A picture smaller than the square: only the pixels it has count, never
// the columns and rows outside it.
TEST(EdgeRegion, PictureSmallerThanTheSquareGivesOnlyItsOwnPixels)
{
    const HBITMAP tiny = skintest::MakeSolid(4, 3, RGB(1, 2, 3));
    RECT box{};
    for (int corner = EDGE_TOP_LEFT; corner <= EDGE_BOTTOM_RIGHT; ++corner)
    {
        // With 4 by 3 pixels the four corner squares all cover the whole picture, so each corner
        // gives the same box.
        const HRGN region = CreateEdgeRegion(corner, tiny, 50, 60);
        GetRgnBox(region, &box);
        EXPECT_EQ(CRect(box), CRect(50, 60, 54, 63)) << "corner " << corner;
        DeleteObject(region);
    }
    DeleteObject(tiny);
}

}  // namespace
