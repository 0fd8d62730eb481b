#pragma once

// CPlanDlg: the plan editor, owned by the bottom bar. The runner reads and
// writes the running plan's name, the plan open for change and the
// delete-in-progress flag. Closing only hides it.

#include "platform/win/CString.h"
#include "platform/win/Dialog.h"

class CPlanDlg : public CDialog
{
public:
    enum { IDD = 141 };
    static constexpr int kWidth = 515;
    static constexpr int kHeight = 391;

    CPlanDlg();
    ~CPlanDlg() override;

    // Refills the plan list when the editor is opened.
    void RefreshPlans();

    CString m_strRunningPlan;
    CString m_strModifyPlan;
    int m_bDeleting = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
};
