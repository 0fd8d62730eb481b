// The click protocol of the process list: the owner hears of every click
// first and last, may refuse a check-box toggle, and learns of label buttons
// and coloured rows; edits and combos open over their cells.

#include "toolkit/ProcessListCtrl.h"

BOOL CProcessListCtrl::OnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    const int row = pItem->iItem;
    const int column = pItem->iSubItem;
    m_nCurRow = row;
    m_nCurColumn = column;
    const WPARAM cell = processlist::PackCell(row, column);
    CWnd* pOwner = GetParent();
    const auto tell = [pOwner, cell](UINT message, LPARAM lParam = 0) {
        return pOwner ? pOwner->SendMessage(message, cell, lParam) : 0;
    };
    tell(WM_PLIST_CLICKFIRST);
    // The point of the click, in the list's client coordinates (all areas
    // are compared there).
    const CPoint point(pItem->ptAction);

    CRect bounds;
    if (ValidRow(row) && ValidColumn(column) && CellRect(row, column, bounds))
    {
        if (processlist::CheckClickRect(m_nListKind, bounds).PtInRect(point))
        {
            if (tell(WM_PLIST_CHECKAREA) == 0)
                ClickCheckBox(row, column);
        }
        ClickCellControl(row, column, bounds, point);
    }
    CRect rowRect;
    if (ValidRow(row) && GetItemRect(row, &rowRect, LVIR_BOUNDS) && m_colors.count(row))
    {
        tell(WM_PLIST_COLORROW);
        InvalidateRect(&rowRect, TRUE);
    }
    tell(WM_PLIST_CLICKLAST);
    *pResult = 0;
    return FALSE;
}

void CProcessListCtrl::ClickCheckBox(int row, int column)
{
    const tagCheckItem* item = Check(row);
    if (!item || !(item->enabledMask & (1u << column)))
        return;
    const int state = ToggleCellCheck(row, column);
    if (CWnd* pOwner = GetParent())
        pOwner->SendMessage(processlist::ToggleMessage(m_nListKind), processlist::PackCell(row, column), state);
}

void CProcessListCtrl::ClickCellControl(int row, int column, const CRect& cell, CPoint point)
{
    tagCellControls* cells = Cells(row);
    if (!cells)
        return;
    CWnd* control = cells->control[column].get();
    switch (cells->type[column])
    {
    case kCellButton:
        if (control && processlist::LabelClickRect(m_nListKind, cell).PtInRect(point))
            if (CWnd* pOwner = GetParent())
                pOwner->SendMessage(WM_PLIST_LABELBUTTON, processlist::PackCell(row, column), 0);
        break;
    case kCellEdit:
        if (control && control->GetSafeHwnd() &&
            CRect(cell.left, cell.top + 2, cell.right, cell.bottom - 2).PtInRect(point))
        {
            control->MoveWindow(&cell);
            control->ShowWindow(SW_SHOW);
            control->SetFocus();
        }
        break;
    case kCellCombo:
        if (control && control->GetSafeHwnd() && !(m_nListKind == 3 && column == 1) &&
            CRect(cell.left, cell.top, cell.right, cell.bottom - 1).PtInRect(point))
        {
            control->MoveWindow(&cell);
            control->ShowWindow(SW_SHOW);
            control->SetFocus();
        }
        break;
    default:
        break;
    }
}
