#pragma once

// CAlarmDlg: the alarm centre, owned by the bottom bar; its lists, device
// grid and alarm video fill it. Closing only hides it.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CAlarmDlg : public CDialog, public IAlarmCentreRole
{
public:
    enum { IDD = 154 };

    CAlarmDlg();
    ~CAlarmDlg() override;

    void ResetView() override;
    void UpdateMenuState() override;
    int GetUnhandledCount() const override { return m_nUnhandled; }
    bool TakeRepaintPending() override;

    // Alarms not yet handled, shown by the bar's count and lamp.
    int m_nUnhandled = 0;
    // Set when the window must be repainted on its next opening.
    int m_bRepaintPending = 0;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
