// Blind probes of the alarm centre's look: the frame pieces at the design
// size and stretched, the tables the buttons are cut from, and the corner
// regions cut from the magenta of a picture.

#include "alarm/centre/AlarmFrame.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "toolkit/EdgeRegion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The helper keeps only a piece's destination and drops its source size, so the layout tests can
// compare whole rectangles. A test that needs the source size calls AlarmFramePieceRect itself.
CRect Piece(int piece, bool stretched, int width, int height)
{
    return AlarmFramePieceRect(piece, stretched, width, height).destination;
}

// At 1024 by 768 the frame is cut at x 894 and 895 and at y 288, 289, 698 and 699. The one-pixel
// strips between the large pieces are pieces too: piece 14 is the single pixel at (894, 698).
TEST(ProbeAlarmFrame, DesignLayoutPlacesThePiecesAsDrawn)
{
    EXPECT_EQ(Piece(0, false, 1024, 768), CRect(0, 0, 894, 288));
    EXPECT_EQ(Piece(4, false, 1024, 768), CRect(895, 289, 1024, 698));
    EXPECT_EQ(Piece(8, false, 1024, 768), CRect(0, 698, 894, 699));
    EXPECT_EQ(Piece(12, false, 1024, 768), CRect(894, 699, 895, 768));
    EXPECT_EQ(Piece(14, false, 1024, 768), CRect(894, 698, 895, 699));
    // Unstretched, the source is as large as the destination: 1024 - 895 = 129 wide and 698 - 289
    // = 409 high.
    const SIZE source = AlarmFramePieceRect(4, false, 1024, 768).source;
    EXPECT_EQ(source.cx, 129);
    EXPECT_EQ(source.cy, 409);
    EXPECT_TRUE(Piece(15, false, 1024, 768).IsRectEmpty());
    EXPECT_TRUE(Piece(-1, true, 1024, 768).IsRectEmpty());
}

// A and D are the heights added to the upper and lower stretch rows, with D = H - 767 - A. At H
// 768 that leaves D = 1, so piece 8 runs from 697 + A to 698 + A + D, which is 697 to 699, and
// covers the last pixel row of piece 1.
TEST(ProbeAlarmFrame, StretchedAtTheDesignSizeMovesTheLowerRowsUpOnePixel)
{
    // A = 0, D = 1.
    EXPECT_EQ(Piece(8, true, 1024, 768), CRect(0, 697, 894, 699));
    EXPECT_EQ(Piece(9, true, 1024, 768), CRect(895, 697, 1024, 699));
    EXPECT_EQ(Piece(14, true, 1024, 768), CRect(894, 697, 895, 699));
    EXPECT_EQ(Piece(1, true, 1024, 768), CRect(0, 289, 894, 698));
}

// A starts from (3 * 1600 - 900) / 4 = 975, and D = 1000 - 767 - 432 = -199. A negative D is taken
// off A and then set to 0, so the rows still add up to the window height: piece 2 ends at exactly
// 1000.
TEST(ProbeAlarmFrame, StretchedLowWindowClampsTheLowerStretchRow)
{
    // W 1600, H 1000: A = 975 - 543 = 432, D = -199 -> A = 233, D = 0.
    EXPECT_EQ(Piece(6, true, 1600, 1000), CRect(0, 288, 894, 522));
    EXPECT_EQ(Piece(1, true, 1600, 1000), CRect(0, 522, 894, 931));
    EXPECT_EQ(Piece(8, true, 1600, 1000), CRect(0, 930, 894, 931));
    EXPECT_EQ(Piece(2, true, 1600, 1000), CRect(0, 931, 894, 1000));
    // The right column keeps its width of 129 and moves with the window edge (1600 - 129 = 1471),
    // so the middle column takes all the extra width.
    EXPECT_EQ(Piece(3, true, 1600, 1000), CRect(1471, 0, 1600, 288));
    EXPECT_EQ(Piece(10, true, 1600, 1000), CRect(894, 0, 1471, 288));
    EXPECT_EQ(Piece(13, true, 1600, 1000), CRect(894, 288, 1471, 522));
}

// Piece 6 stays one pixel high because A is 0, while piece 8 grows to 1 + 433 = 434 pixels. The
// bottom row keeps its 69 pixels, from 1131 to 1200.
TEST(ProbeAlarmFrame, StretchedTallWindowGivesTheRestToTheLowerRow)
{
    // W 1024, H 1200: A = 0, D = 433.
    EXPECT_EQ(Piece(6, true, 1024, 1200), CRect(0, 288, 894, 289));
    EXPECT_EQ(Piece(8, true, 1024, 1200), CRect(0, 697, 894, 1131));
    EXPECT_EQ(Piece(5, true, 1024, 1200), CRect(895, 1131, 1024, 1200));
}

// Rounding down would give -75 and A = -618, moving piece 1 up to -329. The negative top edge is
// kept as calculated and not clamped to 0.
TEST(ProbeAlarmFrame, StretchDivisionTruncatesTowardZero)
{
    // W 201: (603 - 900) / 4 = -74 (toward zero), A = -617; H 2000: D = 1850.
    EXPECT_EQ(Piece(1, true, 201, 2000), CRect(0, -328, 894, 81));
    EXPECT_EQ(Piece(8, true, 201, 2000), CRect(0, 80, 894, 1931));
}

TEST(ProbeAlarmFrame, TablesHoldTheirRows)
{
    EXPECT_STREQ(AlarmImageNameTable[14], L"alarm_node.bmp");
    EXPECT_STREQ(AlarmImageNameTable[39], L"Alarm_Switch_over.bmp");
    EXPECT_STREQ(AlarmImageNameTable[42], L"Alarm_Switch_over.bmp");
    EXPECT_STREQ(AlarmImageNameTable[75], L"Redio_normal.bmp");
    EXPECT_STREQ(AlarmImageNameTable[78], L"Redio_disable.bmp");
    EXPECT_EQ(CRect(AlarmButtonRectTable[25]), CRect(414, 0, 473, 19));
    EXPECT_EQ(CRect(AlarmButtonRectTable[39]), CRect(185, 0, 256, 23));
    EXPECT_EQ(CRect(AlarmButtonRectTable[40]), CRect(0, 0, 15, 15));

    struct Row
    {
        int row;
        UINT id;
        int normalImage, normalRect, disabledImage;
        CRect initial;
    };
    // In these rows the disabled image is the normal image plus 3, as in 15 and 18. Rows 30 and 32
    // share rectangle 27 although their initial heights differ (26 and 28), and an all-zero
    // initial rectangle is a valid table entry.
    const Row rows[] = {
        {0, 1099, 15, 0, 18, CRect(842, 2, 899, 23)},   {2, 1098, 15, 2, 18, CRect(955, 2, 1012, 23)},
        {19, 1180, 23, 19, 26, CRect(346, 640, 405, 659)}, {25, 1178, 23, 25, 26, CRect(701, 640, 760, 659)},
        {28, 1181, 39, 30, 42, CRect(0, 0, 0, 0)},       {30, 1200, 19, 27, 22, CRect(10, 466, 266, 492)},
        {32, 1202, 19, 27, 22, CRect(10, 518, 266, 546)}, {46, 5073, 35, 39, 38, CRect(0, 0, 0, 0)},
        {47, 5676, 75, 40, 78, CRect(245, 69, 260, 84)},
    };
    for (const Row& r : rows) {
        const tagAlarmButtonRow& row = AlarmButtonTable[r.row];
        EXPECT_EQ(row.id, r.id) << r.row;
        EXPECT_EQ(row.image[0], r.normalImage) << r.row;
        EXPECT_EQ(row.rect[0], r.normalRect) << r.row;
        EXPECT_EQ(row.image[3], r.disabledImage) << r.row;
        EXPECT_EQ(CRect(row.initial), r.initial) << r.row;
    }
}

// Red and blue are equal in both colours, so the pixels mean the same whichever of the two
// channels comes first in memory.
constexpr uint32_t kMagenta = 0x00FF00FF;
constexpr uint32_t kGrey = 0x00808080;

// CreateBitmap copies the pixels, so the vector may change afterwards. It must hold at least width
// * height values, and the caller has to delete the returned bitmap.
HBITMAP Picture(int width, int height, const std::vector<uint32_t>& pixels)
{
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

TEST(ProbeEdgeRegion, AllMagentaCornerIsEmptyAndNoMagentaIsTheFullSquare)
{
    std::vector<uint32_t> pixels(20 * 20, kGrey);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            pixels[y * 20 + x] = kMagenta;
    HBITMAP bitmap = Picture(20, 20, pixels);
    ASSERT_NE(bitmap, HBITMAP());

    // A corner with nothing to keep still yields a real region handle, an empty one, which has to
    // be deleted like the others.
    HRGN empty = CreateEdgeRegion(EDGE_TOP_LEFT, bitmap, 0, 0);
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);

    // The bottom-right square starts at (10, 10) in the picture. Moved by (100, 200) it becomes
    // 110 to 120 across and 210 to 220 down, and one plain rectangle reports SIMPLEREGION.
    HRGN full = CreateEdgeRegion(EDGE_BOTTOM_RIGHT, bitmap, 100, 200);
    EXPECT_EQ(GetRgnBox(full, &box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(110, 210, 120, 220));
    DeleteObject(full);

    HRGN unknown = CreateEdgeRegion(4, bitmap, 0, 0);
    EXPECT_EQ(GetRgnBox(unknown, &box), NULLREGION);
    DeleteObject(unknown);
    DeleteObject(bitmap);
}

TEST(ProbeEdgeRegion, RunsStopAtMagentaWithinAColumn)
{
    std::vector<uint32_t> pixels(20 * 20, kGrey);
    pixels[3 * 20 + 0] = kMagenta; // column 0 rows 3 and 4 of the top-left square
    pixels[4 * 20 + 0] = kMagenta;
    pixels[0 * 20 + 19] = kMagenta; // top-right square, column width-1, row 0
    HBITMAP bitmap = Picture(20, 20, pixels);
    // The offset (5, 7) is added to the picture position, so the magenta rows 3 and 4 of column 0
    // become holes at y 10 and 11, and the run starts again at y 12. The square is 10 pixels wide,
    // which puts x 15 outside.
    HRGN left = CreateEdgeRegion(EDGE_TOP_LEFT, bitmap, 5, 7);
    EXPECT_TRUE(PtInRegion(left, 5, 7 + 2));
    EXPECT_FALSE(PtInRegion(left, 5, 7 + 3));
    EXPECT_FALSE(PtInRegion(left, 5, 7 + 4));
    EXPECT_TRUE(PtInRegion(left, 5, 7 + 5));
    EXPECT_TRUE(PtInRegion(left, 5 + 9, 7 + 9));
    EXPECT_FALSE(PtInRegion(left, 5 + 10, 7));
    DeleteObject(left);

    // The top-right square covers x 10 to 19 and keeps the picture's own coordinates, so x 9 is
    // outside even though that pixel is grey.
    HRGN right = CreateEdgeRegion(EDGE_TOP_RIGHT, bitmap, 0, 0);
    EXPECT_FALSE(PtInRegion(right, 19, 0));
    EXPECT_TRUE(PtInRegion(right, 19, 1));
    EXPECT_TRUE(PtInRegion(right, 10, 0));
    EXPECT_FALSE(PtInRegion(right, 9, 0));
    DeleteObject(right);
    DeleteObject(bitmap);
}

} // namespace
