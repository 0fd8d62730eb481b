#pragma once

// CConfigAlarmDlg: the alarm task editor, owned by the bottom bar and opened
// over the alarm centre.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CConfigAlarmDlg : public CDialog, public IAlarmEditorRole, public IAlarmSwitchRole
{
public:
    enum { IDD = 112 };

    CConfigAlarmDlg();
    ~CConfigAlarmDlg() override;

    void PrepareToShow() override;
    // `SwitchTask`: an alarm task on or off.
    void SwitchAlarmItem(int id, bool on) override;


protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
