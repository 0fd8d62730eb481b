/*
 * Edits a list cell through a drop-down list laid over it. BeginEdit places the combo and selects
 * the entry matching the cell, and EndEdit writes the selected entry back. A pick and a loss of
 * focus both end the edit with EndEdit followed by Close, while closing the drop-down only hides
 * the combo and returns the focus to the list.
 */
#include "toolkit/ListCtrlComboBox.h"

#include "platform/win/ListCtrl.h"

#include <algorithm>

namespace {

// About a dozen entries show when the list drops.
constexpr int kDroppedRows = 12;
constexpr int kSelectionFieldHeight = 13;

}  // namespace

BEGIN_MESSAGE_MAP(CListCtrlComboBox, CComboBox)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, &CListCtrlComboBox::OnSelChange)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, &CListCtrlComboBox::OnCloseUp)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CListCtrlComboBox::OnKillFocus)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_LISTCELL_BEGINEDIT, &CListCtrlComboBox::OnBeginEdit)
END_MESSAGE_MAP()

CListCtrlComboBox::~CListCtrlComboBox() = default;

int CListCtrlComboBox::AttachToList(CListCtrl* pList)
{
    if (!pList)
        return 0;
    // The combo is a child of the list and starts with no size; BeginEdit gives it its place.
    const BOOL created = Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0),
                                pList, static_cast<UINT>(-1));
    return AttachEditor(created, pList, this);
}

void CListCtrlComboBox::BeginEdit(int row, int column)
{
    CRect rect;
    if (!PlaceOverCell(row, column, rect))
        return;
    rect.top = std::max<LONG>(rect.top - 2, 0);
    // A combo's height includes its dropped list. A cell from 20 to 37 moves up to 18 and is then
    // 19 high, so the bottom becomes 18 + 12 * 19 = 246.
    rect.bottom = rect.top + kDroppedRows * (rect.bottom - rect.top);
    ShowOver(rect);
    const CString cell = m_pList->GetItemText(row, column);
    SetWindowText(cell);
    // Index -1 addresses the selection field rather than the entries of the list.
    SetItemHeight(-1, kSelectionFieldHeight);
    // A cell text that matches no entry, ignoring case, selects the first one, and EndEdit writes
    // that if nothing else is picked.
    int match = 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        CString entry;
        GetLBText(i, entry);
        if (entry.CompareNoCase(cell) == 0)
        {
            match = i;
            break;
        }
    }
    SetCurSel(match);
    SetFocus();
    MarkOpen(row, column);
}

void CListCtrlComboBox::EndEdit()
{
    if (!IsOpen() || !HasWindows())
        return;
    const int selected = GetCurSel();
    // With no entry selected the cell keeps its text.
    if (selected < 0)
        return;
    CString text;
    GetLBText(selected, text);
    WriteCell(text);
}

BOOL CListCtrlComboBox::PreTranslateMessage(MSG* pMsg)
{
    if (HandleEditMessage(pMsg))
        return TRUE;
    return CComboBox::PreTranslateMessage(pMsg);
}

void CListCtrlComboBox::OnSelChange()
{
    // The write must come before Close, since EndEdit does nothing when the editor is not open.
    EndEdit();
    Close();
    if (CWnd* pParent = GetParent())
        pParent->SetFocus();
}

// Only hidden: the list's taking the focus writes the entry shown, and a
// selection reported after the close-up still writes its own.
void CListCtrlComboBox::OnCloseUp()
{
    ShowWindow(SW_HIDE);
    if (CWnd* pParent = GetParent())
        pParent->SetFocus();
}

void CListCtrlComboBox::OnKillFocus()
{
    // Losing the focus accepts the shown entry rather than cancelling the edit.
    EndEdit();
    Close();
}

void CListCtrlComboBox::OnDestroy()
{
    Default();
    ForgetList();
}

LRESULT CListCtrlComboBox::OnBeginEdit(WPARAM wParam, LPARAM lParam)
{
    BeginEdit(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
