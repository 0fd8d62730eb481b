#pragma once

// CListCtrlDateEdit: the in-place "HH:MM" editor of a list column, over the
// masked time edit. It writes the time with missing digits filled in ("7"
// becomes "07:00", "7:5" becomes "07:05"); an empty text empties the cell,
// and a text that is no time leaves the cell as it was.

#include "toolkit/DateEdit.h"
#include "toolkit/ListCtrlEditBase.h"

class CListCtrlDateEdit : public CDateEdit, public CListCtrlEditBase
{
public:
    CListCtrlDateEdit() = default;
    ~CListCtrlDateEdit() override;

    // Creates the hidden edit as a child of pParent for cells of pList: 1 on
    // success, 0 when the window cannot be created. The owner then calls
    // SetTimeMode.
    int AttachToList(CWnd* pParent, CListCtrl* pList);

    void EndEdit() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnKillFocus(CWnd* pNewWnd);
    void OnDestroy();
    LRESULT OnBeginEdit(WPARAM wParam, LPARAM lParam);
};
