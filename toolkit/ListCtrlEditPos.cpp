/*
 * Edits a preset number in place, with a translated word standing for no preset. The shared base
 * opens the window and handles its keys, while EndEdit lets PresetText choose the text to write.
 * Losing the focus is what ends an edit.
 */
#include "toolkit/ListCtrlEditPos.h"

#include "core/language/InitLanguage.h"
#include "platform/win/ListCtrl.h"
#include "toolkit/ListCellRules.h"

BEGIN_MESSAGE_MAP(CListCtrlEditPos, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_LISTCELL_BEGINEDIT, &CListCtrlEditPos::OnBeginEdit)
END_MESSAGE_MAP()

CListCtrlEditPos::~CListCtrlEditPos() = default;

int CListCtrlEditPos::AttachToList(CWnd* pParent, CListCtrl* pList)
{
    if (!pParent || !pList)
        return 0;
    const BOOL created =
        Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0), pParent, static_cast<UINT>(-1));
    return AttachEditor(created, pList, this);
}

void CListCtrlEditPos::EndEdit()
{
    if (!IsOpen() || !HasWindows())
        return;
    CString text;
    GetWindowText(text);
    // When PresetText returns no value nothing is written, and the editor stays visible until the
    // caller closes it.
    if (const std::optional<CString> written = listcell::PresetText(text, LangText(L"Nothing")))
        WriteCell(*written);
}
BOOL CListCtrlEditPos::PreTranslateMessage(MSG* pMsg)
{
    if (HandleEditMessage(pMsg))
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CListCtrlEditPos::OnKillFocus(CWnd*)
{
    Default();
    EndEdit();
    // Needed after a refused text, where EndEdit returns without hiding the window; after a write
    // it only repeats the hiding.
    Close();
}

void CListCtrlEditPos::OnDestroy()
{
    Default();
    ForgetList();
}

// Reached when the message was sent rather than posted, so it never passed
// the message filter.
LRESULT CListCtrlEditPos::OnBeginEdit(WPARAM wParam, LPARAM lParam)
{
    BeginEdit(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
