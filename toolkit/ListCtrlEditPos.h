#pragma once

// CListCtrlEditPos: the in-place preset editor of a list column. It writes a
// preset 1..128 as typed, the translated "Nothing" for an empty text or 0,
// and leaves the cell as it was for anything else.

#include "platform/win/Edit.h"
#include "toolkit/ListCtrlEditBase.h"

class CListCtrlEditPos : public CEdit, public CListCtrlEditBase
{
public:
    CListCtrlEditPos() = default;
    ~CListCtrlEditPos() override;

    // Creates the hidden edit as a child of pParent for cells of pList: 1 on
    // success, 0 when the window cannot be created.
    int AttachToList(CWnd* pParent, CListCtrl* pList);

    void EndEdit() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnKillFocus(CWnd* pNewWnd);
    void OnDestroy();
    LRESULT OnBeginEdit(WPARAM wParam, LPARAM lParam);
};
