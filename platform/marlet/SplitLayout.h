#pragma once

#include <vector>

// A pane's place in pixels inside the control's client area (width or height 0: not shown).
struct tagPaneRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const tagPaneRect& other) const = default;
};

// A pane's place on the layout's grid of equal cells.
struct tagSplitCell
{
    int col = 0;
    int row = 0;
    int colSpan = 1;
    int rowSpan = 1;
};

// The split layout for a pane count: the counts the live view offers (1, 4, 6, 8,
// 9, 10, 13, 16, 20, 25, 36, 64, 100) have their own shapes (6, 8, 10 and 13 with
// larger panes); any other count fills the smallest near-square grid row by row.
class CSplitLayout
{
public:
    explicit CSplitLayout(int paneCount);

    int PaneCount() const { return static_cast<int>(m_cells.size()); }
    int Cols() const { return m_cols; }
    int Rows() const { return m_rows; }
    const std::vector<tagSplitCell>& Cells() const { return m_cells; }

    // Width of one cell for a client width (the same for heights); never below 0.
    int CellWidth(int clientWidth) const;
    int CellHeight(int clientHeight) const;
    // Rectangle of pane i (0 <= i < PaneCount()) in a client area of that size;
    // cells are equal, so the area the cells leave over stays at the right and bottom.
    tagPaneRect PaneRect(int i, int clientWidth, int clientHeight) const;
    // The size whose cells divide it exactly: what the control asks its host for after re-arranging.
    int WantedWidth(int clientWidth) const { return CellWidth(clientWidth) * m_cols; }
    int WantedHeight(int clientHeight) const { return CellHeight(clientHeight) * m_rows; }

private:
    void Grid(int cols, int rows, int count);
    void Big(int col, int row, int span);

    int m_cols = 1;
    int m_rows = 1;
    std::vector<tagSplitCell> m_cells;
};
