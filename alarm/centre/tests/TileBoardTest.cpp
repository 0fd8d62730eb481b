// The tile board without its window: cells over an area, pages, the views'
// placement rules and the page of the selected source.

#include "alarm/centre/TileBoard.h"

#include "alarm/centre/AlarmShowBtn.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GridCase
{
    const char* name;
    int width;
    int height;
    int columns;
    int rows;
    int cellWidth;
    int cellHeight;
    // The narrowest cell the tiles' lines allow.
    int narrowest = kTileCellWidth;
};

// Each named case runs as its own test. The default of narrowest lets most rows stop at seven
// values; only the two cases about wider lines give an eighth.
class TileGridTest : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(TileGridTest, CellsOfTheArea)
{
    const GridCase& c = GetParam();
    const tagTileGrid grid = TileGridOf(c.width, c.height, c.narrowest);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.cellWidth, c.cellWidth);
    EXPECT_EQ(grid.cellHeight, c.cellHeight);
}

// Columns and rows are the whole cells that fit, and the cells then share the area by integer
// division. For 455 x 340, 455 / 91 gives 5 columns and 340 / 85 gives 4 rows. With lines needing
// 130, only 3 columns fit and 455 / 3 gives 151, with 2 pixels left over. If either direction
// holds no cell, all four results are 0.
INSTANTIATE_TEST_SUITE_P(Areas, TileGridTest,
                         ::testing::Values(GridCase{"FiveByFour", 455, 340, 5, 4, 91, 85},
                                           GridCase{"OneCell", 90, 85, 1, 1, 90, 85},
                                           GridCase{"Design", 720, 513, 8, 6, 90, 85},
                                           GridCase{"NarrowerThanACell", 89, 400, 0, 0, 0, 0},
                                           GridCase{"LowerThanACell", 400, 84, 0, 0, 0, 0},
                                           GridCase{"WiderLines", 455, 340, 3, 4, 151, 85, 130},
                                           GridCase{"LinesWiderThanTheArea", 120, 340, 0, 0, 0, 0, 121}),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A recorder with n channels of one armed motion tile each.
GridRowList Recorder(int channels, int armed)
{
    GridRowList rows;
    tagDeviceInfoList head;
    head.rowType = GRID_ROW_RECORDER;
    head.cells[0].alarmKind = kTileKindHead;
    rows.push_back(head);
    for (int n = 0; n < channels; ++n) {
        tagDeviceInfoList row;
        row.rowType = GRID_ROW_CHANNEL;
        row.channel = n;
        // The head tile sits in cell 0 of its row and the motion tile in cell 1 of a channel row,
        // so the tests below must read the matching index.
        row.cells[1].alarmKind = 3;
        row.cells[1].armed = n < armed ? 1 : 0;
        rows.push_back(row);
    }
    return rows;
}

int PlacedCount(const GridRowList& rows)
{
    // tileData[4] is the page a tile was placed on, counted from 1, and -1 for a tile left out.
    // The count therefore covers the tiles of all pages, not just the current one.
    int count = 0;
    for (const tagDeviceInfoList& row : rows)
        for (const auto& [key, cell] : row.cells)
            count += cell.tileData[4] > 0 ? 1 : 0;
    return count;
}

constexpr RECT kArea = {290, 91, 745, 431};  // 455 x 340: 20 tiles a page

TEST(TileBoardTest, ArmedViewPlacesArmedSourcesWithoutHeadTiles)
{
    // Four of the 24 channels are not armed, so exactly one page of 5 x 4 tiles is filled.
    auto twenty = Recorder(24, 20);
    tagTilePages pages = LayoutTileBoard(twenty, kArea, false, kTileCellWidth);
    EXPECT_EQ(pages.pageCount, 1) << "a last page begun by the twentieth tile is dropped";
    EXPECT_EQ(pages.currentPage, 1);
    EXPECT_EQ(PlacedCount(twenty), 20);
    EXPECT_EQ(twenty.front().cells[0].tileData[4], -1);
    // Row 0 is the head, so two steps on is channel 1, the second tile: left 290 + 91 = 381, right
    // 472, top 91 and bottom 91 + 85 = 176.
    const GridCellState& second = std::next(twenty.begin(), 2)->cells[1];
    EXPECT_EQ(CRect(second.tileData[0], second.tileData[1], second.tileData[2], second.tileData[3]),
              CRect(381, 91, 472, 176));

    auto twentyOne = Recorder(24, 21);
    pages = LayoutTileBoard(twentyOne, kArea, false, kTileCellWidth);
    EXPECT_EQ(pages.pageCount, 2);
    // Row 21 is channel 20, the twenty-first armed tile. It opens page 2 and so starts again at
    // the top left corner of the area.
    const GridCellState& last = std::next(twentyOne.begin(), 21)->cells[1];
    EXPECT_EQ(last.tileData[4], 2);
    EXPECT_EQ(last.tileData[0], kArea.left);
    EXPECT_EQ(last.tileData[1], kArea.top);
}

TEST(TileBoardTest, AreaSmallerThanACellPlacesNothing)
{
    auto rows = Recorder(4, 4);
    const tagTilePages pages = LayoutTileBoard(rows, {0, 0, 80, 400}, false, kTileCellWidth);
    EXPECT_EQ(pages.pageCount, -1);
    EXPECT_EQ(pages.currentPage, -1);
    EXPECT_EQ(PlacedCount(rows), 0);
}

TEST(TileBoardTest, TreeViewShowsAGroupOnlyWhileItsHeadIsExpanded)
{
    auto rows = Recorder(3, 0);
    EXPECT_EQ(LayoutTileBoard(rows, kArea, true, kTileCellWidth).pageCount, 1);
    EXPECT_EQ(PlacedCount(rows), 1) << "the collapsed head tile alone";
    // The same list is laid out again after the change: the head and its three channels make 4
    // tiles, although none of the channels is armed.
    rows.front().cells[0].expanded = 1;
    LayoutTileBoard(rows, kArea, true, kTileCellWidth);
    EXPECT_EQ(PlacedCount(rows), 4);
}

TEST(TileBoardTest, ThePageOfTheSelectedTileBecomesCurrent)
{
    auto rows = Recorder(30, 30);
    // Row 25 is channel 24, the twenty-fifth tile, which falls on page 2 after the 20 tiles of
    // page 1.
    std::next(rows.begin(), 25)->cells[1].selected = 1;
    const tagTilePages pages = LayoutTileBoard(rows, kArea, false, kTileCellWidth);
    EXPECT_EQ(pages.pageCount, 2);
    EXPECT_EQ(pages.currentPage, 2);
}

TEST(TileBoardTest, NothingArmedNothingPlaced)
{
    auto rows = Recorder(3, 0);
    EXPECT_EQ(LayoutTileBoard(rows, kArea, false, kTileCellWidth).pageCount, -1);
}

} // namespace
