#pragma once

// CRightToolDlg: the right tool strip (template 131), a narrow skinned pop-up
// that the live-view panel keeps at the right edge of the monitor in full
// screen. Its four picture buttons open the tree, PTZ, task-and-plan and
// settings side panels beside it; its top-left corner opens the remote
// keypad. It owns the device state list (template 146) and the TV-wall tour
// configuration (template 207, opened once its class is part of the
// program). Created hidden by the panel with the panel as parent. Interface
// thread only.

#include "core/roles/LiveStripTargets.h"
#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include <array>
#include <memory>

class CConfigTvWallDlg;

class CDeviceState;
class CManageDlg;

struct tagRightToolButton
{
    const wchar_t* key;
    UINT command;
    int sideTab;              // the side panel the button opens
};

inline constexpr int kRightToolButtonCount = 4;
extern const std::array<tagRightToolButton, kRightToolButtonCount> kRightToolButtons;

// The keypad's hot area in the strip's client coordinates: x 5..28, y 2..25.
bool IsInKeypadArea(POINT client);
// Where the tour configuration opens: over the panel's window rectangle, or
// in full screen (or maximised) 1024 x 768 in the shared monitor rectangle.
CRect TvWallConfigPlace(bool fullScreen, const RECT& screen, const RECT& panel);

class CRightToolBmp : public CLoadBmp
{
public:
    void LoadControls() override;
    std::array<CxSkinButton, kRightToolButtonCount> m_Buttons;
};

class CRightToolDlg : public CDialog, public IRightToolTarget
{
public:
    enum { IDD = IDD_RIGHT_TOOL };

    CRightToolDlg(CManageDlg* panel, CWnd* pParent);
    ~CRightToolDlg() override;

    // The device state list centred over the strip's parent; not a pop-up of
    // the table, so hiding the pop-ups leaves it shown.
    void ShowDeviceState() override;
    // The TV-wall tour configuration, once its class is part of the program.
    void ShowTvWallConfig() override;
    // The buttons enabled by the user's rights (the bar's rights pass).
    void ApplyUserRights();

    CDeviceState* GetDeviceState() { return m_pDeviceState.get(); }

    CRightToolBmp m_Skin;
    int m_bFullScreen = 0;
    int m_nSkinWidth = 0;
    int m_nSkinHeight = 0;

protected:
    DECLARE_MESSAGE_MAP()

    void OnOK() override {}
    void OnCancel() override {}

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSideButton(UINT nID);
    void OnTreeButton() { OnSideButton(IDC_RIGHT_TREE); }
    void OnPtzButton() { OnSideButton(IDC_RIGHT_PTZ); }
    void OnTaskButton() { OnSideButton(IDC_RIGHT_TASK); }
    void OnSettingButton() { OnSideButton(IDC_RIGHT_SETTING); }
    void OnDeviceStateCommand() { ShowDeviceState(); }
    void OnTvWallConfigCommand() { ShowTvWallConfig(); }

private:
    CRect PanelRect() const;

    CManageDlg* m_pPanel;
    std::unique_ptr<CDeviceState> m_pDeviceState;
    std::unique_ptr<CConfigTvWallDlg> m_pConfigTvWall;
    CRgn m_rgn;
};
