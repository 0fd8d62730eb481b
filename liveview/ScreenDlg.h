#pragma once

// CScreenDlg: the layout picker, a small skinned pop-up (template 142) that
// offers every split layout of the live-view grid in its normal and its W
// form and the full-screen switch. Created once by the panel, stored in the
// window table (slot 10), shown beside the panel's split control and hidden
// as soon as a choice is made or it loses activation. Interface thread only.

#include "core/roles/BoardTargets.h"
#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include <array>

class CManageDlg;

// One button of the picker: its skin key, command and tooltip key (empty: none).
struct tagScreenButton
{
    const wchar_t* key;
    UINT command;
    int count;                // windows of the layout, 0 for the full-screen switch
    const wchar_t* tooltip;
};

inline constexpr int kScreenButtonCount = 27;
extern const std::array<tagScreenButton, kScreenButtonCount> kScreenButtons;

class CScreenDlgBmp : public CLoadBmp
{
public:
    void LoadControls() override;
    std::array<CxSkinButton, kScreenButtonCount> m_Buttons;
};

class CScreenDlg : public CDialog, public IScreenDlgBoard
{
public:
    enum { IDD = IDD_SCREEN };

    CScreenDlg(CManageDlg* panel, CWnd* pParent);
    ~CScreenDlg() override;

    // Shows the picker with its top-left corner at the screen point.
    void ShowAt(POINT screen);
    // Command 4743: enter full screen, or leave it when it was entered here.
    void OnFullScreen() override;
    // The view clears the mark when the frame leaves full screen.
    void ClearFullScreenMark() { m_bFullScreen = 0; }
    // Disables the layouts MaxScreen does not offer.
    void ApplyMaxScreen();

    CScreenDlgBmp m_Skin;
    int m_bFullScreen = 0;
    int m_bChosen = 0;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnSplitLayout(UINT nID);
    void OnFullScreenCommand() { OnFullScreen(); }

private:
    CManageDlg* m_pPanel;
    CRgn m_rgn;
};
