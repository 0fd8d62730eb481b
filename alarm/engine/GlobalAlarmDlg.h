#pragma once

// CGlobalAlarmDlg: the global alarm settings, owned by the bottom bar and
// opened over the alarm centre.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CGlobalAlarmDlg : public CDialog, public IAlarmEditorRole
{
public:
    enum { IDD = 113 };

    CGlobalAlarmDlg();
    ~CGlobalAlarmDlg() override;

    // `LoadPage` and `UpdateControlStates`.
    void PrepareToShow() override;


protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
