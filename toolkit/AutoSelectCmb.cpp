/*
 * Moves the combo's selection to follow what is typed in its edit field. OnCommand catches the
 * field's EN_CHANGE, OnEditChange collects the entries and lets BestMatch choose, and the typed
 * text and caret are put back after the selection changes.
 */
#include "toolkit/AutoSelectCmb.h"

#include "platform/win/Cursor.h"

IMPLEMENT_DYNAMIC(CAutoSelectCmb, CComboBox)

CAutoSelectCmb::CAutoSelectCmb() = default;

CAutoSelectCmb::~CAutoSelectCmb() = default;

int CAutoSelectCmb::BestMatch(const std::vector<CString>& items, const CString& typed)
{
    int best = -1;
    int bestAt = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // The strict comparison keeps the lower index on a tie: "b" in "ab", "ba", "bc" is found
        // at 1, 0, 0, so index 1 wins.
        const int at = items[i].Find(typed);
        if (at >= 0 && (best < 0 || at < bestAt))
        {
            best = static_cast<int>(i);
            bestAt = at;
        }
    }
    return best;
}

BOOL CAutoSelectCmb::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE)
    {
        OnEditChange();
        return TRUE;
    }
    return CComboBox::OnCommand(wParam, lParam);
}

void CAutoSelectCmb::OnEditChange()
{
    // The field is subclassed once, on the first change, and m_pEdit is reused after that.
    if (!m_pEdit)
    {
        CWnd* field = GetDlgItem(IDC_COMBO_EDIT);
        if (!field)
            return;
        m_pEdit = std::make_unique<CEdit>();
        m_pEdit->SubclassWindow(field->GetSafeHwnd());
    }
    CString typed;
    m_pEdit->GetWindowText(typed);
    int start = 0;
    int end = 0;
    m_pEdit->GetSel(start, end);
    std::vector<CString> items;
    for (int i = 0; i < GetCount(); ++i)
    {
        CString item;
        GetLBText(i, item);
        items.push_back(item);
    }
    const int found = BestMatch(items, typed);
    // Leaving an entry that is already current alone also ends any nested EN_CHANGE raised by the
    // restoring below.
    if (found < 0 || found == GetCurSel())
        return;
    ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
    ShowDropDown(TRUE);
    SetCurSel(found);
    // Selecting the entry replaced the typed text: put it back.
    m_pEdit->SetWindowText(typed);
    m_pEdit->SetSel(start, end);
    m_pEdit->SendMessage(EM_SCROLLCARET);
}
