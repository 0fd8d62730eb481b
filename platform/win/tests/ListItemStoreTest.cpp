/*
 * Exercises the store behind a list control without any window: columns, rows of cells, row states
 * and params, and sorting. The tests take a fresh store from one helper, fill it through row and
 * cell writes, then read it back by index, so what they check is mostly which index a text or
 * state ends up at after an insert, a delete or a sort.
 */
#include "platform/win/detail/ListItemStore.h"

#include <gtest/gtest.h>

using kavo::win::CListItemStore;
using kavo::win::ListColumn;

namespace {

// Widths 90, 100 and 40 put the column edges at 0, 90, 190 and 230, the numbers the geometry test
// relies on.
CListItemStore ThreeColumns()
{
    CListItemStore s;
    s.InsertColumn(0, ListColumn{0, 90, L"Devicelist"});
    s.InsertColumn(1, ListColumn{0, 100, L"Type"});
    s.InsertColumn(2, ListColumn{2, 40, L"1"});
    return s;
}

// Compares instead of subtracting, since a difference of two LPARAMs may not fit in an int.
int ByParamDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : (a < b ? 1 : 0); }

} // namespace

TEST(ListItemStore, InsertedColumnKeepsSubItemTextsInTheirColumns)
{
    CListItemStore s = ThreeColumns();
    s.InsertRow(0, L"dev");
    s.CellForWrite(0, 1)->text = L"OuterAlarm";
    s.CellForWrite(0, 2)->text = L"7";
    // Texts at columns 1 and 2 must shift to 2 and 3; deleting the new column shifts them back.
    s.InsertColumn(1, ListColumn{0, 10, L"new"});
    EXPECT_EQ(s.Cell(0, 2)->text.View(), L"OuterAlarm");
    EXPECT_EQ(s.Cell(0, 3)->text.View(), L"7");
    s.DeleteColumn(1);
    EXPECT_EQ(s.Cell(0, 1)->text.View(), L"OuterAlarm");
    EXPECT_EQ(s.CellForWrite(0, 3), nullptr) << "no cell beyond the last column";
    EXPECT_EQ(s.CellForWrite(1, 0), nullptr) << "no row 1";
}

TEST(ListItemStore, ColumnGeometryAndBorders)
{
    const CListItemStore s = ThreeColumns();
    // A column owns its left edge but not its right: x=89 is still column 0, x=90 is column 1, and
    // 230, the total width, hits nothing.
    struct Case { int x; int column; } cases[] = {{0, 0}, {89, 0}, {90, 1}, {189, 1}, {190, 2}, {229, 2}, {230, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(s.ColumnAt(c.x), c.column) << "x=" << c.x;
    EXPECT_EQ(s.ColumnLeft(2), 190);
    EXPECT_EQ(s.TotalWidth(), 230);
}

TEST(ListItemStore, StatesParamsAndSorting)
{
    CListItemStore s = ThreeColumns();
    for (int i = 0; i < 4; ++i) {
        s.InsertRow(i, std::to_wstring(i));
        s.Row(i)->param = i * 10;
    }
    s.Row(1)->state = 2;
    s.Row(3)->state = 3;
    // The search starts after the given row, so -1 includes row 0. Row 3 holds state 3 and still
    // matches 2, so the state is tested as bits, not for equality.
    EXPECT_EQ(s.NextWithState(-1, 2), 1);
    EXPECT_EQ(s.NextWithState(1, 2), 3);
    EXPECT_EQ(s.NextWithState(3, 2), -1);
    EXPECT_EQ(s.FindByParam(-1, 20), 2);
    s.SortByParam(ByParamDescending, 0);
    EXPECT_EQ(s.Cell(0, 0)->text.View(), L"3");
    EXPECT_EQ(s.Row(0)->state, 3u) << "states move with their rows";
    EXPECT_EQ(s.InsertRow(99, L"end"), 4) << "index clamped to the count";
}

// A cell keeps a short text in itself and a longer one apart; either stays
// whole when its cell is overwritten, moved by a new column or a sort, or
// copied with its row.
TEST(ListItemStore, ShortAndLongTextsStayWholeThroughWritesAndMoves)
{
    const std::wstring longName = L"Guard Room IPC 3 at the north gate";
    const std::wstring shortName = L"12:00:00";
    CListItemStore s = ThreeColumns();
    s.InsertRow(0, longName);
    s.InsertRow(1, shortName);
    s.CellForWrite(0, 1)->text = shortName;
    s.CellForWrite(1, 1)->text = longName;
    s.CellForWrite(1, 2)->text = longName;
    s.CellForWrite(1, 2)->text = L"7";
    s.Row(0)->param = 1;
    s.Row(1)->param = 2;
    // Column texts 1 and 2 move to 2 and 3, then the sort puts param 2 first, so the two rows
    // swap.
    s.InsertColumn(1, ListColumn{0, 10, L"new"});
    s.SortByParam(ByParamDescending, 0);
    EXPECT_EQ(s.Cell(0, 0)->text.View(), shortName);
    EXPECT_EQ(s.Cell(0, 2)->text.View(), longName);
    EXPECT_EQ(s.Cell(0, 3)->text.View(), L"7") << "a long text overwritten by a short one";
    EXPECT_EQ(s.Cell(1, 0)->text.View(), longName);
    EXPECT_EQ(s.Cell(1, 2)->text.View(), shortName);
    const kavo::win::ListRow copy = *s.Row(1);
    s.CellForWrite(1, 0)->text = L"";
    EXPECT_EQ(copy.cells[0].text.View(), longName) << "a copied row keeps its own text";
    EXPECT_TRUE(s.Cell(1, 0)->text.empty());
}
