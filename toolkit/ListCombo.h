#pragma once

// CListCombo: the drop-down list a process list shows over one of its cells.
// It hides itself when it loses the focus and tells the list's owner when
// the user picks an entry.

#include "platform/win/ComboBox.h"

class CListCombo : public CComboBox
{
    DECLARE_DYNAMIC(CListCombo)

public:
    CListCombo() = default;
    ~CListCombo() override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnKillFocus(CWnd* pNewWnd);
    void OnSelChange();
};
