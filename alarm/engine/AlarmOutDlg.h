#pragma once

// CAlarmOutDlg: the alarm outputs window, created hidden by the bottom bar.

#include "platform/win/Dialog.h"

class CAlarmOutDlg : public CDialog
{
public:
    enum { IDD = 175 };

    CAlarmOutDlg();
    ~CAlarmOutDlg() override;


protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
