#pragma once

// CSearchAlarmDlg: the alarm search page of the playback container, a child
// of the container created through the peer registry. It starts empty; its
// search over the daily alarm record files fills it.

#include "core/roles/PlaybackPageRoles.h"
#include "platform/win/Dialog.h"

class CSearchAlarmDlg : public CDialog, public IAlarmSearchPageRole
{
public:
    enum { IDD = 232 };

    CSearchAlarmDlg();
    ~CSearchAlarmDlg() override;

    // Creates the page from its built-in template as a child of the container.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);

    void FillUserCombo() override {}
    int CheckCloseWhileSearching() override { return 0; }

protected:
    void OnOK() override {}
    void OnCancel() override {}
};
