#include "toolkit/ListCtrlDateEdit.h"

#include "platform/win/ListCtrl.h"
#include "toolkit/ListCellRules.h"

BEGIN_MESSAGE_MAP(CListCtrlDateEdit, CDateEdit)
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_LISTCELL_BEGINEDIT, &CListCtrlDateEdit::OnBeginEdit)
END_MESSAGE_MAP()

CListCtrlDateEdit::~CListCtrlDateEdit() = default;

int CListCtrlDateEdit::AttachToList(CWnd* pParent, CListCtrl* pList)
{
    if (!pParent || !pList)
        return 0;
    const BOOL created =
        Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0), pParent, static_cast<UINT>(-1));
    return AttachEditor(created, pList, this);
}

void CListCtrlDateEdit::EndEdit()
{
    if (!IsOpen() || !HasWindows())
        return;
    CString text;
    GetWindowText(text);
    // A time the field could never have been typed to (it came by another
    // road) leaves the cell as it was.
    if (const std::optional<CString> time = listcell::TimeText(text))
        WriteCell(*time);
}

BOOL CListCtrlDateEdit::PreTranslateMessage(MSG* pMsg)
{
    // Space would blank a digit of the time.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE)
        return TRUE;
    if (HandleEditMessage(pMsg))
        return TRUE;
    return CDateEdit::PreTranslateMessage(pMsg);
}

void CListCtrlDateEdit::OnKillFocus(CWnd*)
{
    Default();
    EndEdit();
    Close();
}

void CListCtrlDateEdit::OnDestroy()
{
    Default();
    ForgetList();
}

// Reached when the message was sent rather than posted, so it never passed
// the message filter.
LRESULT CListCtrlDateEdit::OnBeginEdit(WPARAM wParam, LPARAM lParam)
{
    BeginEdit(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
