/*
 * Holds the columns and rows behind a report list, without any window or painting. A row's cells
 * sit in a vector that may be shorter than the column count; a cell not yet there reads as null
 * and is made on its first write. Column inserts and deletes shift the cells of rows that reach
 * that far. Pointers handed out last until the vector behind them changes. Short texts stay inside
 * their cell, longer ones go to the heap.
 */
#include "platform/win/detail/ListItemStore.h"

#include <algorithm>
#include <cstring>

namespace kavo::win {

namespace {

constexpr int kWholeRowColumns = 16;

} // namespace

static_assert(sizeof(ListCellText) == 16 && sizeof(ListCell) == 24, "a cell stays small");

ListCellText::ListCellText(ListCellText&& other) noexcept
{
    Take(other);
}

ListCellText& ListCellText::operator=(const ListCellText& other)
{
    if (this != &other)
        Assign(other.View());
    return *this;
}

ListCellText& ListCellText::operator=(ListCellText&& other) noexcept
{
    if (this != &other) {
        Release();
        Take(other);
    }
    return *this;
}

wchar_t* ListCellText::Heap() const
{
    wchar_t* heap = nullptr;
    // The room is character storage that doubles as a place for the address, so the pointer's
    // bytes are copied out, not read through a cast.
    std::memcpy(&heap, m_room, sizeof(heap));
    return heap;
}

void ListCellText::Take(ListCellText& other)
{
    // Works for inline text and heap address alike. What this cell held must already be released,
    // or its block would leak; zeroing the other's size ends its claim on the block, which would
    // otherwise be deleted twice.
    m_size = other.m_size;
    std::memcpy(m_room, other.m_room, sizeof(m_room));
    other.m_size = 0;
}

void ListCellText::Release()
{
    if (OnHeap())
        delete[] Heap();
    m_size = 0;
}

void ListCellText::Assign(std::wstring_view text)
{
    // The text may be this cell's own (a view of it): copied before it goes.
    if (text.size() <= kInline) {
        wchar_t copy[kInline];
        std::copy(text.begin(), text.end(), copy);
        Release();
        std::copy_n(copy, text.size(), m_room);
    } else {
        // No terminator is stored: readers must go by the size.
        auto* heap = new wchar_t[text.size()];
        std::copy(text.begin(), text.end(), heap);
        Release();
        static_assert(sizeof(heap) <= sizeof(m_room), "the room holds a heap address");
        std::memcpy(m_room, &heap, sizeof(heap));
    }
    m_size = static_cast<std::uint32_t>(text.size());
}

int CListItemStore::InsertColumn(int index, ListColumn column)
{
    // With cells A, B, C an insert at 1 gives A, empty, B, C. A row of one cell stays short, and
    // an insert at 0 moves no cells.
    index = std::clamp(index, 0, ColumnCount());
    m_columns.insert(m_columns.begin() + index, std::move(column));
    // Sub-item cells follow their column, so existing texts keep their columns.
    if (index > 0)
        for (ListRow& r : m_rows)
            if (static_cast<int>(r.cells.size()) > index)
                r.cells.insert(r.cells.begin() + index, ListCell{});
    return index;
}

bool CListItemStore::DeleteColumn(int index)
{
    if (index < 0 || index >= ColumnCount())
        return false;
    m_columns.erase(m_columns.begin() + index);
    // Cell 0 stays with its row even when column 0 goes; short rows have nothing to drop.
    for (ListRow& r : m_rows)
        if (static_cast<int>(r.cells.size()) > index && index > 0)
            r.cells.erase(r.cells.begin() + index);
    return true;
}

ListColumn* CListItemStore::Column(int index)
{
    return index >= 0 && index < ColumnCount() ? &m_columns[index] : nullptr;
}

const ListColumn* CListItemStore::Column(int index) const
{
    return index >= 0 && index < ColumnCount() ? &m_columns[index] : nullptr;
}

int CListItemStore::InsertRow(int index, std::wstring_view text)
{
    index = std::clamp(index, 0, RowCount());
    ListRow row;
    // A row of a list of a few columns is filled whole as a rule: room for
    // all its cells at once. A wide grid's row grows as CellForWrite says.
    if (ColumnCount() <= kWholeRowColumns)
        row.cells.reserve(static_cast<std::size_t>(std::max(ColumnCount(), 1)));
    row.cells.push_back(ListCell{ListCellText(text), -1});
    m_rows.insert(m_rows.begin() + index, std::move(row));
    return index;
}

bool CListItemStore::DeleteRow(int index)
{
    if (index < 0 || index >= RowCount())
        return false;
    m_rows.erase(m_rows.begin() + index);
    return true;
}

ListRow* CListItemStore::Row(int index)
{
    return index >= 0 && index < RowCount() ? &m_rows[index] : nullptr;
}

const ListRow* CListItemStore::Row(int index) const
{
    return index >= 0 && index < RowCount() ? &m_rows[index] : nullptr;
}

ListCell* CListItemStore::CellForWrite(int row, int subItem)
{
    // Sub-item 0 can be written before there are any columns; a higher one needs its column. A
    // later write to the same row may move its cells, so the pointer is for immediate use.
    ListRow* r = Row(row);
    if (!r || subItem < 0 || (subItem > 0 && subItem >= std::max(ColumnCount(), 1)))
        return nullptr;
    if (static_cast<int>(r->cells.size()) <= subItem) {
        // Doubling up to the column count: a full row takes a few steps, and a
        // row of a wide grid that fills two cells (a camera of one channel
        // among 34 columns) keeps room for two, not 34.
        const std::size_t wanted = static_cast<std::size_t>(subItem) + 1;
        if (r->cells.capacity() < wanted)
            r->cells.reserve(std::max(wanted, std::min(r->cells.capacity() * 2,
                                                       static_cast<std::size_t>(std::max(ColumnCount(), 1)))));
        r->cells.resize(wanted);
    }
    return &r->cells[subItem];
}

const ListCell* CListItemStore::Cell(int row, int subItem) const
{
    const ListRow* r = Row(row);
    if (!r || subItem < 0 || subItem >= static_cast<int>(r->cells.size()))
        return nullptr;
    return &r->cells[subItem];
}

int CListItemStore::NextWithState(int start, UINT mask) const
{
    // The search begins after start, so -1 takes in row 0. All bits of the mask must be set for a
    // match.
    for (int i = std::max(start + 1, 0); i < RowCount(); ++i)
        if ((m_rows[i].state & mask) == mask)
            return i;
    return -1;
}

int CListItemStore::FindByParam(int start, LPARAM param) const
{
    for (int i = std::max(start + 1, 0); i < RowCount(); ++i)
        if (m_rows[i].param == param)
            return i;
    return -1;
}

void CListItemStore::SortByParam(int (*compare)(LPARAM, LPARAM, LPARAM), LPARAM user)
{
    if (!compare)
        return;
    // The callback gets the rows' params, not their indexes. Rows that compare equal keep their
    // order, and whole rows move, so states and images travel along.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const ListRow& a, const ListRow& b) { return compare(a.param, b.param, user) < 0; });
}

int CListItemStore::ColumnLeft(int index) const
{
    int x = 0;
    for (int i = 0; i < index && i < ColumnCount(); ++i)
        x += m_columns[i].width;
    return x;
}

int CListItemStore::TotalWidth() const
{
    return ColumnLeft(ColumnCount());
}

int CListItemStore::ColumnAt(int x) const
{
    // A column's right edge belongs to the next one: with widths 50 and 80, x = 50 is column 1 and
    // x = 130 is past the end. A column of width 0 is never hit.
    int left = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        const int right = left + m_columns[i].width;
        if (x >= left && x < right)
            return i;
        left = right;
    }
    return -1;
}

} // namespace kavo::win
