#pragma once

// CAutoSelectCmb: a combo box with an edit field that, while the user types,
// opens its list on the entry in which the typed text occurs earliest,
// keeping what was typed in the field.

#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"

#include <memory>
#include <vector>

class CAutoSelectCmb : public CComboBox
{
    DECLARE_DYNAMIC(CAutoSelectCmb)

public:
    CAutoSelectCmb();
    ~CAutoSelectCmb() override;

    // The entry holding typed at the smallest position (case-sensitive; the
    // lower index on a tie), or -1 when none holds it.
    static int BestMatch(const std::vector<CString>& items, const CString& typed);

    virtual void OnEditChange();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::unique_ptr<CEdit> m_pEdit;
};
