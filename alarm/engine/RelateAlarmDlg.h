#pragma once

// CRelateAlarmDlg: the alarm linkage editor, owned by the bottom bar and
// opened over the alarm centre.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CRelateAlarmDlg : public CDialog, public IAlarmEditorRole
{
public:
    enum { IDD = 114 };

    CRelateAlarmDlg();
    ~CRelateAlarmDlg() override;

    // `LoadRelations` and `PrepareToShow`.
    void PrepareToShow() override;


protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
