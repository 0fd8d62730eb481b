/*
 * Lays the cells of the grid rows out as tiles on pages and writes each tile's rectangle and page
 * into the cell itself. LayoutTileBoard gets the cell grid from TileGridOf, then fills it left to
 * right, top to bottom and page by page in row order. The order of the rows matters in the tree
 * view, where a head tile governs the tiles that follow it.
 */
#include "alarm/centre/TileBoard.h"

#include "alarm/centre/AlarmShowBtn.h"

namespace {

bool HeadRecord(int rowType)
{
    return rowType == GRID_ROW_HOST || rowType == GRID_ROW_RECORDER || rowType == GRID_ROW_IPC ||
           rowType == GRID_ROW_IDMS;
}

} // namespace

// Spreads the leftover pixels over the cells. Width 400 with cellWidth 90 gives 4 columns and a
// rest of 40, so cells become 100 wide; height 200 gives 2 rows of 100. The early return also
// keeps the divisions from a zero divisor.
tagTileGrid TileGridOf(int width, int height, int cellWidth)
{
    tagTileGrid grid;
    if (cellWidth <= 0 || width < cellWidth || height < kTileCellHeight)
        return grid;
    grid.columns = width / cellWidth;
    grid.rows = height / kTileCellHeight;
    grid.cellWidth = cellWidth + (width % cellWidth) / grid.columns;
    grid.cellHeight = kTileCellHeight + (height % kTileCellHeight) / grid.rows;
    return grid;
}

// Compares no device id: channel -1 accepts any row, so matching the device is up to the caller.
bool RowOfSource(const tagDeviceInfoList& row, int channel, int sourceClass)
{
    if (channel == -1)
        return true;
    switch (sourceClass) {
    case GRID_ROW_IPC: return row.rowType == GRID_ROW_IPC;
    case GRID_ROW_CHANNEL:
    case GRID_ROW_ALARM_INPUT:
    case GRID_ROW_ZONE:
    case GRID_ROW_IDMS_CHANNEL: return row.rowType == sourceClass && row.channel == channel;
    default: return false;
    }
}

int TileKindOf(const tagDeviceInfoList& row, const GridCellState& cell)
{
    if (row.rowType == GRID_ROW_ZONE)
        return kTileKindZone;
    return cell.alarmKind;
}

tagTilePages LayoutTileBoard(GridRowList& rows, const RECT& area, bool treeView, int cellWidth)
{
    const tagTileGrid grid = TileGridOf(area.right - area.left, area.bottom - area.top, cellWidth);
    int page = 1;
    int column = 0;
    int line = 0;
    int placed = 0;
    int selectedPage = -1;
    // Carries over from row to row, so a collapsed head hides the rows after it until the next
    // head; tiles before the first head are not placed.
    bool groupOpen = false;
    for (tagDeviceInfoList& row : rows) {
        for (auto& [key, cell] : row.cells) {
            const bool head = cell.alarmKind == kTileKindHead;
            bool place;
            if (treeView) {
                if (head && HeadRecord(row.rowType)) {
                    place = true;
                    groupOpen = cell.expanded != 0;
                } else {
                    place = groupOpen;
                }
            } else {
                place = !head && row.rowType != GRID_ROW_HOST && row.rowType != GRID_ROW_RECORDER &&
                        row.rowType != GRID_ROW_IDMS && (cell.armed != 0 || cell.alarmState != 0);
            }
            // Reset before any skip, so a tile shown by an earlier layout does not keep its old
            // page; its old rectangle stays and means nothing at page -1.
            cell.tileData[4] = -1;
            if (!place || grid.columns == 0)
                continue;
            const int left = area.left + column * grid.cellWidth;
            const int top = area.top + line * grid.cellHeight;
            cell.tileData[0] = left;
            cell.tileData[1] = top;
            cell.tileData[2] = left + grid.cellWidth;
            cell.tileData[3] = top + grid.cellHeight;
            cell.tileData[4] = page;
            ++placed;
            if (cell.selected && selectedPage < 0)
                selectedPage = page;
            // With 4 columns and 2 rows the eighth tile moves page on to 2 with column and line at
            // 0, so the count below is 1; a ninth tile makes it 2.
            if (++column == grid.columns) {
                column = 0;
                if (++line == grid.rows) {
                    line = 0;
                    ++page;
                }
            }
        }
    }
    tagTilePages pages;
    if (placed == 0)
        return pages;
    // A page begun by the last step holds nothing.
    pages.pageCount = column == 0 && line == 0 ? page - 1 : page;
    pages.currentPage = selectedPage > 0 ? selectedPage : 1;
    return pages;
}
