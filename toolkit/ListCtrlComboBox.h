#pragma once

// CListCtrlComboBox: the in-place drop-down list of a list column. It opens
// on the entry that matches the cell, writes the chosen entry's text back and
// hands the focus back to the list.

#include "platform/win/ComboBox.h"
#include "toolkit/ListCtrlEditBase.h"

class CListCtrlComboBox : public CComboBox, public CListCtrlEditBase
{
public:
    CListCtrlComboBox() = default;
    ~CListCtrlComboBox() override;

    // Creates the combo as a child of pList: 1 on success, 0 when the window
    // cannot be created. The owner then fills its entries.
    int AttachToList(CListCtrl* pList);

    void EndEdit() override;
    void BeginEdit(int row, int column) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnSelChange();
    void OnCloseUp();
    void OnKillFocus();
    void OnDestroy();
    LRESULT OnBeginEdit(WPARAM wParam, LPARAM lParam);
};
