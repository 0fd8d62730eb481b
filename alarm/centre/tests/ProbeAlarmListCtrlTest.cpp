// Blind probes of the owner-drawn alarm list: the numbering from the bottom,
// the row records that follow a deletion, the one highlighted row, the row
// height and the window's columns.

#include "alarm/centre/tests/AlarmCentreFixture.h"

namespace alarmcentretest {
namespace {

// The tests work on the dialog's own list control. Rows are found by index and their records by
// key, and the key of a row is stored as its item data, so tests go from index to key before they
// look up a record.
class ProbeAlarmListCtrl : public AlarmCentreFixture
{
protected:
    CAlarmInfoListCtrl& List() { return m_dlg.m_alarmList; }
    // Rows of keys 10, 11 and 12 (12 on top), key 12 in red.
    void ThreeRows()
    {
        // Rows and records are emptied separately. A record left under key 10, 11 or 12 would make
        // AddAlarmRow refuse the new row. Each insertion returns 0 because a new row goes on top.
        List().DeleteAllItems();
        List().ClearRowRecords();
        ASSERT_EQ(List().AddAlarmRow(10, L"", RGB(255, 255, 255), 0, 0, 0), 0);
        ASSERT_EQ(List().AddAlarmRow(11, L"", RGB(255, 255, 255), 0, 0, 0), 0);
        ASSERT_EQ(List().AddAlarmRow(12, L"", RGB(255, 0, 0), 0, 0, 0), 0);
    }
};

TEST_F(ProbeAlarmListCtrl, RowsAreNumberedFromTheBottomAndRenumberedAfterADeletion)
{
    ThreeRows();
    // A failed ASSERT inside ThreeRows() leaves only that helper, so the count is checked again
    // here before rows are read by index.
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(0, 0), CString(L"3"));
    EXPECT_EQ(List().GetItemText(2, 0), CString(L"1"));
    // The highlight is set before the deletion so that the checks below can show it staying with
    // its row.
    List().SetHighlightRow(0, false);

    List().DeleteAlarmItem(1);

    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetItemText(0, 0), CString(L"2"));
    EXPECT_EQ(List().GetItemText(1, 0), CString(L"1"));
    // The top row keeps its colour and its icon.
    const CAlarmInfoListCtrl::tagRowRecord* top = List().FindRowRecord(static_cast<int>(List().GetItemData(0)));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text[0], RGB(255, 0, 0));
    EXPECT_EQ(top->highlight, 1);
    EXPECT_EQ(List().GetHighlightKey(), static_cast<int>(List().GetItemData(0)));
}

// A second row under key 11 is refused with -1. The existing record keeps its white text, so the
// green of the refused call is not written into it.
TEST_F(ProbeAlarmListCtrl, ARowWithAKeyThatHasARecordIsNotInserted)
{
    ThreeRows();
    EXPECT_EQ(List().AddAlarmRow(11, L"", RGB(0, 255, 0), 0, 0, 0), -1);
    EXPECT_EQ(List().GetItemCount(), 3);
    const CAlarmInfoListCtrl::tagRowRecord* kept = List().FindRowRecord(11);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->text[0], RGB(255, 255, 255));
}

// The second argument of SetHighlightRow selects clearing. Setting row 2 takes the highlight off
// row 0, so one record at most carries it. Clearing row 1, which is not highlighted, leaves the
// highlight on row 2.
TEST_F(ProbeAlarmListCtrl, HighlightMovesAndClearingAnotherRowChangesNothing)
{
    ThreeRows();
    List().SetHighlightRow(0, false);
    List().SetHighlightRow(2, false);
    const int bottomKey = static_cast<int>(List().GetItemData(2));
    const int topKey = static_cast<int>(List().GetItemData(0));
    EXPECT_EQ(List().GetHighlightKey(), bottomKey);
    EXPECT_EQ(List().FindRowRecord(topKey)->highlight, 0);
    EXPECT_EQ(List().FindRowRecord(bottomKey)->highlight, 1);

    List().SetHighlightRow(1, true);
    EXPECT_EQ(List().GetHighlightKey(), bottomKey);
    EXPECT_EQ(List().FindRowRecord(bottomKey)->highlight, 1);

    List().SetHighlightRow(2, true);
    // A highlight key of -1 means that no row is highlighted.
    EXPECT_EQ(List().GetHighlightKey(), -1);
    EXPECT_EQ(List().FindRowRecord(bottomKey)->highlight, 0);
}

// Deleting the row must also reset the stored key, or it would go on naming a row that has gone.
TEST_F(ProbeAlarmListCtrl, DeletingTheHighlightedRowLeavesNoHighlight)
{
    ThreeRows();
    List().SetHighlightRow(1, false);
    List().DeleteAlarmItem(1);
    EXPECT_EQ(List().GetHighlightKey(), -1);
}

TEST_F(ProbeAlarmListCtrl, EveryRowIsTwentyPixelsHigh)
{
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTVIEW;
    measure.CtlID = CAlarmDlg::kAlarmListId;
    // The height starts at 7 so that the expected 20 can only come from MeasureItem writing it.
    measure.itemHeight = 7;
    List().MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 20u);
}

TEST_F(ProbeAlarmListCtrl, FiveTranslatedColumnsOfTheirWidths)
{
    const std::pair<const wchar_t*, int> columns[] = {
        {L"NO.", 40}, {L"flag", 40}, {L"time", 140}, {L"Status", 60}, {L"Event Description", 420}};
    for (int column = 0; column < 5; ++column) {
        wchar_t title[64] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH;
        // LVCF_TEXT makes the control fill a buffer supplied by the caller, so both the pointer
        // and its capacity of 64 characters must be set before the call.
        info.pszText = title;
        info.cchTextMax = 64;
        ASSERT_TRUE(List().GetColumn(column, &info)) << column;
        EXPECT_EQ(std::wstring(title), columns[column].first) << column;
        // A heading or status word ("NoAlarmConfirm") wider than its column widens it.
        EXPECT_GE(List().GetColumnWidth(column), columns[column].second) << column;
    }
}

} // namespace
} // namespace alarmcentretest
