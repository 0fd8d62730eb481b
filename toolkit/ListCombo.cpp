/*
 * Passes the user's pick on to the parent of the process list, naming the cell by the list's
 * current row and column, and hides the combo once focus leaves it.
 */
#include "toolkit/ListCombo.h"

#include "toolkit/ProcessListCtrl.h"

IMPLEMENT_DYNAMIC(CListCombo, CComboBox)

BEGIN_MESSAGE_MAP(CListCombo, CComboBox)
    ON_WM_KILLFOCUS()
    ON_CONTROL_REFLECT(CBN_SELCHANGE, &CListCombo::OnSelChange)
END_MESSAGE_MAP()

CListCombo::~CListCombo() = default;

void CListCombo::OnKillFocus(CWnd*)
{
    Default();
    ShowWindow(SW_HIDE);
}

void CListCombo::OnSelChange()
{
    auto* pList = dynamic_cast<CProcessListCtrl*>(GetParent());
    CWnd* pOwner = pList ? pList->GetParent() : nullptr;
    if (pOwner)
        pOwner->SendMessage(WM_PLIST_COMBOCHANGED, processlist::PackCell(pList->m_nCurRow, pList->m_nCurColumn), 0);
}
