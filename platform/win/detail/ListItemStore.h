#pragma once

// The columns and rows of a report list, apart from any window: texts and
// images per cell, row states and item data, sorting, and the geometry of
// rows and cells that painting, hit testing and the rectangle queries share.

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::win {

struct ListColumn
{
    int fmt = 0;
    int width = 0;
    std::wstring text;
    int subItem = 0;
    int image = -1;
    LPARAM param = 0; // the header item's data
};

// A cell's text in 16 bytes. Most cells of the wide grids (the device state
// list, the alarm centre's device grid: tens of thousands of rows of 34
// columns) hold no text or a number of a few digits: up to kInline
// characters stand in the cell itself; a longer text lies on the heap, its
// address kept in the same room. The room is aligned as an address is, so
// the address stands where a leak checker looks for one.
class ListCellText
{
public:
    static constexpr std::size_t kInline = 3;

    ListCellText() = default;
    ListCellText(std::wstring_view text) { Assign(text); }
    ListCellText(const ListCellText& other) { Assign(other.View()); }
    ListCellText(ListCellText&& other) noexcept;
    ListCellText& operator=(const ListCellText& other);
    ListCellText& operator=(ListCellText&& other) noexcept;
    ListCellText& operator=(std::wstring_view text)
    {
        Assign(text);
        return *this;
    }
    ~ListCellText() { Release(); }

    std::wstring_view View() const { return {OnHeap() ? Heap() : m_room, m_size}; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    bool OnHeap() const { return m_size > kInline; }
    wchar_t* Heap() const;
    void Assign(std::wstring_view text);
    void Release();
    // Takes over another cell's text, which is left empty.
    void Take(ListCellText& other);

    alignas(wchar_t*) wchar_t m_room[kInline] = {};
    std::uint32_t m_size = 0;
};

struct ListCell
{
    ListCellText text;
    int image = -1;
};

struct ListRow
{
    std::vector<ListCell> cells; // cell 0 is the item, then one per sub-item
    UINT state = 0;
    LPARAM param = 0;
    int indent = 0;
};

class CListItemStore
{
public:
    // Columns. Insertion index is clamped to 0..count.
    int InsertColumn(int index, ListColumn column);
    bool DeleteColumn(int index);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    ListColumn* Column(int index);
    const ListColumn* Column(int index) const;

    // Rows. Insertion index is clamped to 0..count.
    int InsertRow(int index, std::wstring_view text);
    bool DeleteRow(int index);
    void Clear() { m_rows.clear(); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    ListRow* Row(int index);
    const ListRow* Row(int index) const;

    // A cell; sub-items beyond the row's current cells are created on write.
    ListCell* CellForWrite(int row, int subItem);
    const ListCell* Cell(int row, int subItem) const;

    // The next row after `start` (-1: from the first) whose state has all bits
    // of `mask`; mask 0 means any row. -1 when none.
    int NextWithState(int start, UINT mask) const;
    int FindByParam(int start, LPARAM param) const;

    // Sorts rows by a comparison of their item data, as LVM_SORTITEMS does.
    void SortByParam(int (*compare)(LPARAM, LPARAM, LPARAM), LPARAM user);

    // Horizontal extent of a column in content coordinates (before scrolling).
    int ColumnLeft(int index) const;
    int TotalWidth() const;
    // Column whose extent holds x (content coordinates); a point on a border
    // belongs to the column on its right, as the control hit-tests. -1 when none.
    int ColumnAt(int x) const;

private:
    std::vector<ListColumn> m_columns;
    // A list fed at its top and trimmed at its bottom (an alarm list at its
    // bound) moves no other row.
    std::deque<ListRow> m_rows;
};

} // namespace kavo::win
