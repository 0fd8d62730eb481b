#pragma once

// CAlarmPlanDlg: the alarm plan editor, owned by the bottom bar and opened
// over the alarm centre.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CAlarmPlanDlg : public CDialog, public IAlarmEditorRole, public IAlarmSwitchRole
{
public:
    enum { IDD = 119 };

    CAlarmPlanDlg();
    ~CAlarmPlanDlg() override;

    void PrepareToShow() override;
    // `SwitchPlan`: an alarm plan running or not.
    void SwitchAlarmItem(int id, bool on) override;


protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
