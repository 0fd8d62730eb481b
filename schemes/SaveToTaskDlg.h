#pragma once

// CSaveToTaskDlg: saves what the live view shows as a new task of the plan
// scheme under a name the operator types. Created once as a child of the
// live view and kept; Save and Cancel hide it.

#include "platform/win/Dialog.h"

class CSaveToTaskDlg : public CDialog
{
    DECLARE_DYNAMIC(CSaveToTaskDlg)

public:
    enum { IDD = 1504 };

    CSaveToTaskDlg();
    ~CSaveToTaskDlg() override;

    // "NewTask" followed by the first free number, all of it selected.
    void SuggestName();
    void OnSave();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnCancelButton() { OnCancel(); }

    DECLARE_MESSAGE_MAP()

private:
    void Warn(LPCTSTR text);
};

// The live view's command "SaveToTask": reads the plan file when it was not
// read, refuses at the task limit, creates the dialog once as a child of the
// live view, hides every popup, centres the dialog on the live view, shows
// it, registers it as a popup and proposes a name.
void OpenSaveToTaskDlg(CSaveToTaskDlg& dlg, CWnd* liveView);
