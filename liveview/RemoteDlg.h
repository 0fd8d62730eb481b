#pragma once

// CRemoteDlg: the remote keypad (template 153), a skinned pop-up with the keys
// of an infrared remote control. Each key press sends one request to the
// device playing in the live-view panel's selected window; the keypad tells
// the bottom bar when it opens and when it goes away. A member of the panel,
// stored in the window table (slot 24). Interface thread only.

#include "core/roles/LiveViewTargets.h"
#include "liveview/RemoteKeys.h"
#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

class CManageDlg;

class CRemoteBmp : public CLoadBmp
{
public:
    void LoadControls() override;
    std::array<CxSkinButton, kRemoteKeyCount> m_Keys;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nState = 0;
};

class CRemoteDlg : public CDialog, public IRemoteDlgLiveTarget
{
public:
    enum { IDD = IDD_REMOTE };
    // Used only when the skin gives no size: the skin's keys reach past it.
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 230;

    CRemoteDlg(CManageDlg* panel, CWnd* pParent);
    ~CRemoteDlg() override;

    // From the right tool strip: hide the other pop-ups, hold the bar's task,
    // place the keypad by the panel's mode and show it.
    void ShowKeypad();
    // Keys follow the selected window: enabled while it plays.
    void UpdateKeys() override;

    CRemoteBmp m_Skin;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnExit(); }

    void OnDestroy();
    void OnPaint();
    void OnKey(UINT nID);
    void SendKey(const tagRemoteKey& key);
    void OnExit();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    void TellBottomBar(UINT message, bool send);

    CManageDlg* m_pPanel;
    CRgn m_rgn;
};
