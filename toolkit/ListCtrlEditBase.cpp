/*
 * Places an editor's window over a list cell and puts its text back into the list. BeginEdit
 * measures the cell, moves and fills the window, gives it the focus and marks it open last;
 * WriteCell and Close clear that mark before the window hides. The list and window pointers come
 * from AttachEditor, so it has to succeed before an editor can open.
 */
#include "toolkit/ListCtrlEditBase.h"

#include "platform/win/HeaderCtrl.h"
#include "platform/win/ListCtrl.h"

namespace {

constexpr int kNarrowestColumn = 5;

}  // namespace

int CListCtrlEditBase::AttachEditor(BOOL created, CListCtrl* pList, CWnd* pEditWnd)
{
    if (!created)
        return 0;
    m_pList = pList;
    m_pEditWnd = pEditWnd;
    if (CWnd* pParent = pEditWnd->GetParent())
        pEditWnd->SetFont(pParent->GetFont());
    return 1;
}

void CListCtrlEditBase::ForgetList()
{
    m_map.RemoveList(m_pList);
}

bool CListCtrlEditBase::HasWindows() const
{
    // The null tests cover an editor that was not attached, the IsWindow tests one whose window or
    // list has already been destroyed.
    return m_pList && ::IsWindow(m_pList->GetSafeHwnd()) && m_pEditWnd && ::IsWindow(m_pEditWnd->GetSafeHwnd());
}

bool CListCtrlEditBase::PlaceOverCell(int row, int column, CRect& rect) const
{
    if (row < 0 || column < 0 || !HasWindows())
        return false;
    CHeaderCtrl* pHeader = m_pList->GetHeaderCtrl();
    if (!pHeader || column >= pHeader->GetItemCount())
        return false;
    const int width = m_pList->GetColumnWidth(column);
    if (width < kNarrowestColumn)
        return false;
    if (!m_pList->GetItemRect(row, &rect, LVIR_BOUNDS))
        return false;
    // LVIR_BOUNDS gives the whole row, so the widths of the columns before the cell are added to
    // the row's left edge: after columns of 100 and 60 pixels, column 2 starts 160 pixels in.
    int offset = 0;
    for (int c = 0; c < column; ++c)
        offset += m_pList->GetColumnWidth(c);
    CRect client;
    m_pList->GetClientRect(&client);
    // With the row's left at -200 and an offset of 160 the cell starts at -40. The list scrolls by
    // -40, rect.left becomes -160 and the cell then starts at 0.
    if (rect.left + offset < 0 || rect.left + offset > client.right)
    {
        const CSize scroll(rect.left + offset, 0);
        m_pList->Scroll(scroll);
        rect.left -= scroll.cx;
    }
    rect.left += offset + 1;
    rect.right = rect.left + width;
    if (rect.right > client.right)
        rect.right = client.right;
    return true;
}

void CListCtrlEditBase::ShowOver(const CRect& rect)
{
    CRect placed = rect;
    m_pList->MapWindowPoints(m_pEditWnd->GetParent(), &placed);
    m_pEditWnd->MoveWindow(&placed);
    m_pEditWnd->ShowWindow(SW_SHOW);
}

void CListCtrlEditBase::BeginEdit(int row, int column)
{
    CRect rect;
    if (!PlaceOverCell(row, column, rect))
        return;
    ShowOver(rect);
    m_pEditWnd->SetWindowText(m_pList->GetItemText(row, column));
    m_pEditWnd->SetFocus();
    m_pEditWnd->SendMessage(EM_SETSEL, 0, -1);
    MarkOpen(row, column);
}

BOOL CListCtrlEditBase::HandleEditMessage(MSG* pMsg)
{
    if (!pMsg || !HasWindows())
        return FALSE;
    if (pMsg->message == WM_LISTCELL_BEGINEDIT)
    {
        BeginEdit(static_cast<int>(pMsg->wParam), static_cast<int>(pMsg->lParam));
        return TRUE;
    }
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (pMsg->wParam)
    {
    case VK_RETURN:
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
        // Consumed without effect: the editor stays open on the same cell.
        return TRUE;
    case VK_ESCAPE:
        Close();
        return TRUE;
    default:
        return FALSE;
    }
}

void CListCtrlEditBase::MarkOpen(int row, int column)
{
    m_nRow = row;
    m_nColumn = column;
    m_bOpen = true;
}

void CListCtrlEditBase::WriteCell(const CString& text)
{
    // Closed first: hiding may move the focus and call back into EndEdit.
    Close();
    if (m_nRow >= 0 && m_nColumn >= 0)
        m_pList->SetItemText(m_nRow, m_nColumn, text);
}

void CListCtrlEditBase::Close()
{
    m_bOpen = false;
    if (m_pEditWnd && ::IsWindow(m_pEditWnd->GetSafeHwnd()))
        m_pEditWnd->ShowWindow(SW_HIDE);
}
