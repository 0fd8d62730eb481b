#include "platform/marlet/SplitLayout.h"

#include <algorithm>
#include <vector>

CSplitLayout::CSplitLayout(int paneCount)
{
    const int n = std::clamp(paneCount, 1, 100);
    switch (n)
    {
    case 6:  // one pane of 2x2 cells at the top left, five small ones around it
        m_cols = m_rows = 3;
        Big(0, 0, 2);
        break;
    case 8:  // one pane of 3x3 cells, seven small ones
        m_cols = m_rows = 4;
        Big(0, 0, 3);
        break;
    case 10:  // two large panes side by side above eight small ones
        m_cols = m_rows = 4;
        Big(0, 0, 2);
        Big(2, 0, 2);
        break;
    case 13:  // one large pane in the middle, twelve small ones around it
        m_cols = m_rows = 4;
        Big(1, 1, 2);
        break;
    case 20:
        Grid(5, 4, n);
        return;
    default:
    {
        int cols = 1;
        while (cols * cols < n)
            ++cols;
        Grid(cols, (n + cols - 1) / cols, n);
        return;
    }
    }
    // Fill every cell not covered by a large pane with a small one, then number all
    // panes in reading order of their top-left cells.
    std::vector<bool> used(static_cast<size_t>(m_cols * m_rows), false);
    for (const tagSplitCell& c : m_cells)
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            for (int k = c.col; k < c.col + c.colSpan; ++k)
                used[static_cast<size_t>(r * m_cols + k)] = true;
    for (int r = 0; r < m_rows; ++r)
        for (int k = 0; k < m_cols; ++k)
            if (!used[static_cast<size_t>(r * m_cols + k)])
                m_cells.push_back({k, r, 1, 1});
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const tagSplitCell& a, const tagSplitCell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
}

void CSplitLayout::Grid(int cols, int rows, int count)
{
    m_cols = cols;
    m_rows = rows;
    for (int i = 0; i < count; ++i)
        m_cells.push_back({i % cols, i / cols, 1, 1});
}

void CSplitLayout::Big(int col, int row, int span)
{
    m_cells.push_back({col, row, span, span});
}

int CSplitLayout::CellWidth(int clientWidth) const
{
    return std::max(0, clientWidth) / m_cols;
}

int CSplitLayout::CellHeight(int clientHeight) const
{
    return std::max(0, clientHeight) / m_rows;
}

tagPaneRect CSplitLayout::PaneRect(int i, int clientWidth, int clientHeight) const
{
    if (i < 0 || i >= PaneCount())
        return {};
    const tagSplitCell& c = m_cells[static_cast<size_t>(i)];
    const int cw = CellWidth(clientWidth);
    const int ch = CellHeight(clientHeight);
    return {c.col * cw, c.row * ch, c.colSpan * cw, c.rowSpan * ch};
}
