/*
 * Turns a number typed over a list cell into that cell's text. AttachToList creates the hidden
 * window, BeginEdit of the shared base opens it, and losing the focus runs EndEdit and then Close.
 * EndEdit writes only while the editor is marked open, so Escape, which closes it first, discards
 * the typed text.
 */
#include "toolkit/ListCtrlEdit.h"

#include "platform/win/ListCtrl.h"
#include "toolkit/ListCellRules.h"

BEGIN_MESSAGE_MAP(CListCtrlEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_LISTCELL_BEGINEDIT, &CListCtrlEdit::OnBeginEdit)
END_MESSAGE_MAP()

CListCtrlEdit::~CListCtrlEdit() = default;

int CListCtrlEdit::AttachToList(CWnd* pParent, CListCtrl* pList)
{
    if (!pParent || !pList)
        return 0;
    const BOOL created =
        Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0), pParent, static_cast<UINT>(-1));
    return AttachEditor(created, pList, this);
}

void CListCtrlEdit::EndEdit()
{
    if (!IsOpen() || !HasWindows())
        return;
    CString text;
    GetWindowText(text);
    if (!listcell::NumberText(text, m_nMin, m_nMax))
        return;
    WriteCell(text);
    // WriteCell has already closed the editor, but m_nRow and m_nColumn still name its cell, so
    // the parent is told which cell was written.
    if (CWnd* pOwner = m_pList->GetParent())
        pOwner->SendMessage(WM_LISTCELL_NUMBERCHANGED, static_cast<WPARAM>(m_nRow), static_cast<LPARAM>(m_nColumn));
}
BOOL CListCtrlEdit::PreTranslateMessage(MSG* pMsg)
{
    if (HandleEditMessage(pMsg))
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CListCtrlEdit::OnKillFocus(CWnd*)
{
    Default();
    EndEdit();
    Close();
}

void CListCtrlEdit::OnDestroy()
{
    Default();
    ForgetList();
}

// Reached when the message was sent rather than posted, so it never passed
// the message filter.
LRESULT CListCtrlEdit::OnBeginEdit(WPARAM wParam, LPARAM lParam)
{
    BeginEdit(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
