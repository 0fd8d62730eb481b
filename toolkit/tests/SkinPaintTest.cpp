#include "toolkit/SkinPaint.h"

#include "platform/win/Dc.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

// A picture of 10 x 6 whose pixel says where it came from: red its column,
// green its row. Drawn across a larger area, the seam's column and row fill
// the difference and what lies after them keeps to the area's far edges;
// drawn across a smaller one, the picture is cut at the seam.
TEST(SkinPaint, DrawnAcrossAnAreaThePictureStretchesOrIsCutAtTheSeam)
{
    const HBITMAP picture = MakePicture(10, 6, [](int x, int y) { return RGB(10 + x, 10 + y, 0); });
    const auto from = [](int x, int y) { return RGB(10 + x, 10 + y, 0); };
    const struct
    {
        SIZE area;
        POINT at;
        COLORREF expected;
    } cases[] = {
        // 16 x 9: columns 0..5 as they are, 6..12 the seam's column 6, 13..15 the picture's 7..9.
        {{16, 9}, {5, 1}, from(5, 1)},
        {{16, 9}, {6, 0}, from(6, 0)},
        {{16, 9}, {12, 0}, from(6, 0)},
        {{16, 9}, {13, 0}, from(7, 0)},
        // Rows 0..2 as they are, 3..6 the seam's row 3, 7 and 8 the picture's 4 and 5.
        {{16, 9}, {0, 6}, from(0, 3)},
        {{16, 9}, {0, 7}, from(0, 4)},
        {{16, 9}, {15, 8}, from(9, 5)},
        // 8 x 5: columns 0..4 as they are, 5..7 the picture's 7..9 (its 5 and 6
        // cut); rows 0..2 as they are, 3 and 4 the picture's 4 and 5.
        {{8, 5}, {4, 2}, from(4, 2)},
        {{8, 5}, {5, 0}, from(7, 0)},
        {{8, 5}, {7, 4}, from(9, 5)},
    };
    for (const auto& c : cases) {
        CSurface surface(c.area.cx, c.area.cy, RGB(255, 255, 255));
        DrawBitmapAcross(&surface.m_dc, picture, POINT{6, 3}, c.area);
        EXPECT_EQ(surface.m_dc.GetPixel(c.at.x, c.at.y), c.expected)
            << c.area.cx << "x" << c.area.cy << " at " << c.at.x << "," << c.at.y;
    }
    ::DeleteObject(picture);
}

} // namespace
