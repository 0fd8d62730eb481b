#pragma once

// CPictureDlg: the electronic map window, owned by the bottom bar; its map
// pictures, icons and video panes fill it. Closing only hides it.

#include "core/roles/BottomToolTargets.h"
#include "platform/win/Dialog.h"

class CPictureDlg : public CDialog, public IMapWindowRole
{
public:
    enum { IDD = 133 };

    CPictureDlg();
    ~CPictureDlg() override;

    void ShowMap() override;
    void HideMap() override;
    void OnMapFull() override;
    void OnDblClickVideo() override;
    bool IsMapFull() const override { return m_bMapFull != 0; }
    bool IsVideoFull() const override { return m_bVideoFull != 0; }

    // The map and its video pane in their full views.
    int m_bMapFull = 0;
    int m_bVideoFull = 0;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    DECLARE_MESSAGE_MAP()
};
