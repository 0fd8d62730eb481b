#pragma once

// CListCtrlEdit: the in-place number editor of a list column. It writes a
// whole number within m_nMin..m_nMax as typed and tells the list's parent
// with WM_LISTCELL_NUMBERCHANGED; any other text leaves the cell as it was.

#include "core/events/RoutingMessages.h"
#include "platform/win/Edit.h"
#include "toolkit/ListCtrlEditBase.h"

class CListCtrlEdit : public CEdit, public CListCtrlEditBase
{
public:
    CListCtrlEdit() = default;
    ~CListCtrlEdit() override;

    // Creates the hidden edit as a child of pParent for cells of pList: 1 on
    // success, 0 when the window cannot be created.
    int AttachToList(CWnd* pParent, CListCtrl* pList);

    void EndEdit() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nMax = 0;
    int m_nMin = 0;

protected:
    DECLARE_MESSAGE_MAP()

    void OnKillFocus(CWnd* pNewWnd);
    void OnDestroy();
    LRESULT OnBeginEdit(WPARAM wParam, LPARAM lParam);
};
