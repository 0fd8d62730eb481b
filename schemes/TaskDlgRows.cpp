/*
 * Turns tree items into channel rows of the shown window and edits those rows in place. Adding
 * walks a tree item down to its leaves and checks the total against kTaskWindowRowLimit before the
 * first row is appended. Removing and moving work on a copy taken by ReadRows and put back by
 * WriteRows. Row changes reach m_entries only through StoreWindowEntries, except that
 * OnApplyDwellToAllWindows also writes there itself. The click handlers do nothing unless
 * m_bEditing is set.
 */
#include "schemes/TaskDlg.h"

#include "organisation/model/TreeNodes.h"
#include "platform/win/Cursor.h"
#include "schemes/TaskRows.h"

#include <cwchar>

// The parent's node goes along with the item's own; a root item has no parent and passes null.
// False means the item gives no row.
bool CTaskDlg::TreeItemRow(HTREEITEM item, tagTaskRow& row)
{
    const HTREEITEM parent = m_treeDevices.GetParentItem(item);
    CFLXmlNode* parentNode = parent ? NodeOfData(m_treeDevices.GetItemData(parent)) : nullptr;
    return MakeTreeLeafRow(NodeOfData(m_treeDevices.GetItemData(item)), parentNode, RowTexts(), row);
}

// Adds to m_nAddCount and returns the running total, so the caller must zero it first: a subtree
// of 5 channels gives 5, and a second call without the reset gives 10. An item with children is
// never counted itself.
int CTaskDlg::CountTreeChannels(HTREEITEM item)
{
    if (HTREEITEM child = m_treeDevices.GetChildItem(item)) {
        for (; child; child = m_treeDevices.GetNextSiblingItem(child))
            CountTreeChannels(child);
        return m_nAddCount;
    }
    tagTaskRow row;
    if (TreeItemRow(item, row))
        ++m_nAddCount;
    return m_nAddCount;
}

// Must walk the tree exactly as CountTreeChannels does, or the limit check in OnAddChannels would
// not match the rows added. Each row is numbered from the current list length, so after 7 rows the
// next is 8.
void CTaskDlg::AddTreeItems(HTREEITEM item)
{
    if (HTREEITEM child = m_treeDevices.GetChildItem(item)) {
        for (; child; child = m_treeDevices.GetNextSiblingItem(child))
            AddTreeItems(child);
        return;
    }
    tagTaskRow row;
    if (!TreeItemRow(item, row))
        return;
    row.cells[TASK_COL_NUMBER].Format(L"%d", m_listChannels.GetItemCount() + 1);
    AppendRow(row, true);
}

void CTaskDlg::OnAddChannels()
{
    // The count against the limit and the rows added are of the whole subtree.
    m_treeDevices.FinishFilling();
    m_nAddCount = 0;
    const int rows = m_listChannels.GetItemCount();
    const HTREEITEM selected = m_treeDevices.GetSelectedItem();
    if (!selected) {
        Warn(L"Please select one device to the list!");
        return;
    }
    const HTREEITEM next = m_treeDevices.GetNextSiblingItem(selected);
    // All or nothing: with the limit of 100 named in the message, 98 rows plus a device of 3
    // channels makes 101 and adds none of them.
    if (CountTreeChannels(selected) + rows > kTaskWindowRowLimit) {
        Warn(L"the window task cann't input more than 100 channel!");
        return;
    }
    // Old rows are deselected first, so that afterwards just the new rows are selected and a
    // following move or remove acts on them.
    SelectRows(false);
    // Selecting the next sibling lets repeated adds step through a group; at the last sibling the
    // selection stays.
    if (next)
        m_treeDevices.SelectItem(next);
    AddTreeItems(selected);
    ScrollListToEnd();
}

void CTaskDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bEditing)
        return;
    // The notification carries no position, so the cursor is read in screen coordinates and
    // converted for the hit test.
    CPoint point;
    GetCursorPos(&point);
    m_treeDevices.ScreenToClient(&point);
    const HTREEITEM hit = m_treeDevices.HitTest(point);
    if (!hit)
        return;
    const HTREEITEM selected = m_treeDevices.GetSelectedItem();
    if (!selected) {
        Warn(L"Please select one device to the list!");
        return;
    }
    // Only a selected leaf is added here; a double click on an item with children is left to the
    // tree's default handling.
    if (selected != hit || m_treeDevices.ItemHasChildren(hit))
        return;
    tagTaskRow row;
    const bool givesRow = TreeItemRow(hit, row);
    // A leaf adds one row at most, so 99 rows still accept it and 100 refuse it. A leaf that gives
    // no row never triggers the warning.
    if (givesRow && m_listChannels.GetItemCount() >= kTaskWindowRowLimit) {
        Warn(L"the window task cann't input more than 100 channel!");
        return;
    }
    SelectRows(false);
    if (givesRow) {
        row.cells[TASK_COL_NUMBER].Format(L"%d", m_listChannels.GetItemCount() + 1);
        AppendRow(row, true);
    }
    ScrollListToEnd();
}

void CTaskDlg::OnRemoveChannels()
{
    std::vector<tagTaskRow> rows = ReadRows();
    if (!RemoveSelectedRows(rows)) {
        Warn(L"please select one channel to remove!");
        return;
    }
    WriteRows(rows);
}

void CTaskDlg::OnMoveUp()
{
    std::vector<tagTaskRow> rows = ReadRows();
    const int visible = MoveSelectedRowsUp(rows);
    WriteRows(rows);
    // A negative result means there is no row to bring into view.
    if (visible >= 0)
        m_listChannels.EnsureVisible(visible, FALSE);
}

void CTaskDlg::OnMoveDown()
{
    std::vector<tagTaskRow> rows = ReadRows();
    const int visible = MoveSelectedRowsDown(rows);
    WriteRows(rows);
    if (visible >= 0)
        m_listChannels.EnsureVisible(visible, FALSE);
}

void CTaskDlg::OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bEditing)
        return;
    CListCtrlMap::OnListClick(&m_listChannels, &m_editDwell, pNMHDR);
    CListCtrlMap::OnListClick(&m_listChannels, &m_editPreset, pNMHDR);
}

void CTaskDlg::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bEditing)
        return;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    int row = -1;
    int column = -1;
    // Only the stream column opens on a single click; dwell and preset are edited by double click.
    if (HitTestListCell(&m_listChannels, activate->ptAction, row, column) && column == TASK_COL_STREAM)
        m_cbStream.BeginEdit(row, column);
}

void CTaskDlg::OnListRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bEditing)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    // A separate copy of the point is converted to client coordinates, because TrackPopupMenu
    // below needs the screen position.
    LVHITTESTINFO hit{};
    hit.pt = cursor;
    m_listChannels.ScreenToClient(&hit.pt);
    if (m_listChannels.SubItemHitTest(&hit) < 0 || hit.iItem < 0)
        return;
    // Read from the clicked row whichever column was hit, and kept for the two apply commands.
    // Closing the menu without a choice leaves it until the next right click replaces it.
    m_strPickedDwell = m_listChannels.GetItemText(hit.iItem, TASK_COL_DWELL);
    if (CMenu* popup = m_menuDwell.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CTaskDlg::OnApplyDwellToWindow()
{
    if (m_strPickedDwell.IsEmpty())
        return;
    for (int i = 0; i < m_listChannels.GetItemCount(); ++i)
        m_listChannels.SetItemText(i, TASK_COL_DWELL, m_strPickedDwell);
    // Emptied after use, so one pick is applied once.
    m_strPickedDwell.Empty();
}

void CTaskDlg::OnApplyDwellToAllWindows()
{
    if (m_strPickedDwell.IsEmpty())
        return;
    // The visible rows are changed as well as m_entries, since the next StoreWindowEntries copies
    // the list back and would otherwise restore the old dwell values.
    for (int i = 0; i < m_listChannels.GetItemCount(); ++i)
        m_listChannels.SetItemText(i, TASK_COL_DWELL, m_strPickedDwell);
    const int dwell = CellNumber(m_strPickedDwell);
    for (tagTaskChannelEntry& entry : m_entries)
        entry.dwell = dwell;
    m_strPickedDwell.Empty();
}

void CTaskDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    if (!tip->pszText || tip->cchTextMax <= 0 || !m_treeDevices.GetDeviceTipText(text, tip->hItem))
        return;
    // wcsncpy adds no terminator when the text fills the space, so the last place is kept for it:
    // a buffer of 80 takes up to 79 characters.
    std::wcsncpy(tip->pszText, text.GetString(), static_cast<std::size_t>(tip->cchTextMax) - 1);
    tip->pszText[tip->cchTextMax - 1] = L'\0';
}
