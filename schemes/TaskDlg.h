#pragma once

// CTaskDlg: the task editor, owned by the bottom bar. The runner reads and
// writes its state: the task started directly, the task open for change,
// the running plan's name and the delete-in-progress flag. Closing only hides it.

#include "platform/win/CString.h"
#include "platform/win/Dialog.h"

class CTaskDlg : public CDialog
{
public:
    enum { IDD = 140 };
    // The editor's size when it is opened over the main window.
    static constexpr int kWidth = 701;
    static constexpr int kHeight = 454;

    CTaskDlg();
    ~CTaskDlg() override;

    // Clears what the editor shows when it is opened.
    void ResetView();

    // The task started directly (empty while a plan runs).
    CString m_strDirectTask;
    // The task open in "Mod" mode.
    CString m_strModifyTask;
    // A copy of the running plan's name.
    CString m_strRunningPlan;
    int m_bDeleting = 0;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
