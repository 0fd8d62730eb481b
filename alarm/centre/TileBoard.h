#pragma once

// The alarm centre's tile board without its window: the cells of 90 x 85
// pixels (wider where a tile's lines need it) over the grid's area, the
// placement of the records' tiles on pages in grid order, and the page that
// holds the selected source.

#include "alarm/centre/DeviceGridRows.h"

#include "platform/win/WinTypes.h"

#include <vector>

inline constexpr int kTileCellWidth = 90;
inline constexpr int kTileCellHeight = 85;

// The cells an area holds, each at least cellWidth wide; no columns or no
// rows when it is smaller than a cell.
struct tagTileGrid
{
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
};
tagTileGrid TileGridOf(int width, int height, int cellWidth);

struct tagTilePages
{
    // -1 when no tile is placed.
    int pageCount = -1;
    int currentPage = -1;
};

// Whether a record holds tiles of a source chosen in the tree: a source's
// class (0 host, 1 recorder, 2 IPC, 3 channel, 4 alarm input, 5 zone, 6 iDms
// unit, 7 iDms channel) has the number of its record type; channel -1
// stands for the whole device.
bool RowOfSource(const tagDeviceInfoList& row, int channel, int sourceClass);

// The tile kind a cell's tile shows: a zone's is 8, every other its cell's kind.
int TileKindOf(const tagDeviceInfoList& row, const GridCellState& cell);

// Sets the rectangle and page (-1 not shown) of every tile of the rows. In
// the tree view every head tile is placed and the tiles after it only while
// it is expanded; in the other views only the tiles of armed or alarming
// sources, without head tiles. An area smaller than one cell places nothing.
tagTilePages LayoutTileBoard(GridRowList& rows, const RECT& area, bool treeView, int cellWidth);
