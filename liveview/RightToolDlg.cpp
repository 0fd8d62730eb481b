#include "liveview/RightToolDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/WindowRights.h"
#include "liveview/ManageDlg.h"
#include "liveview/RemoteDlg.h"
#include "liveview/SideTabs.h"
#include "organisation/state/DeviceState.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/TvWallHosts.h"

namespace {

constexpr COLORREF kMaskColor = RGB(255, 0, 255);
// While the strip is out in full screen, the pointer is looked at this often:
// it may leave the strip where no move over the grid tells the panel (onto a
// side panel beside it, off the program's windows).
constexpr UINT_PTR kLeaveTimer = 1;
constexpr UINT kLeaveCheckMs = 200;

} // namespace

const std::array<tagRightToolButton, kRightToolButtonCount> kRightToolButtons = {{
    {L"TreeList", IDC_RIGHT_TREE, SIDE_TAB_TREE},
    {L"PTZControl", IDC_RIGHT_PTZ, SIDE_TAB_PTZ},
    {L"Task", IDC_RIGHT_TASK, SIDE_TAB_SCHEME},
    {L"Setting", IDC_RIGHT_SETTING, SIDE_TAB_SETTINGS},
}};

bool IsInKeypadArea(POINT client)
{
    return client.x >= 5 && client.x < 29 && client.y >= 2 && client.y < 26;
}

void CRightToolBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (int i = 0; i < kRightToolButtonCount; ++i) {
        // A button made again lets go of its old window without destroying it.
        if (m_Buttons[i].GetSafeHwnd())
            m_Buttons[i].Detach();
        CreateSkinButton(kRightToolButtons[i].key, L"MainButtons", ini, &m_Buttons[i], kRightToolButtons[i].command);
    }
}

BEGIN_MESSAGE_MAP(CRightToolDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(IDC_RIGHT_TREE, &CRightToolDlg::OnTreeButton)
    ON_COMMAND(IDC_RIGHT_PTZ, &CRightToolDlg::OnPtzButton)
    ON_COMMAND(IDC_RIGHT_TASK, &CRightToolDlg::OnTaskButton)
    ON_COMMAND(IDC_RIGHT_SETTING, &CRightToolDlg::OnSettingButton)
    ON_COMMAND(ID_RIGHT_DEVICE_STATE, &CRightToolDlg::OnDeviceStateCommand)
    ON_COMMAND(ID_RIGHT_TV_WALL_CONFIG, &CRightToolDlg::OnTvWallConfigCommand)
END_MESSAGE_MAP()

CRightToolDlg::CRightToolDlg(CManageDlg* panel, CWnd* pParent) : CDialog(IDD, pParent), m_pPanel(panel) {}

CRightToolDlg::~CRightToolDlg()
{
    DestroyWindow();
}

int CRightToolDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_Skin.Init(this, L"/Interface/right_config.ini", L"Interface", GetModulePathInfo(nullptr).folder, 0);
    const SIZE size = m_Skin.GetMainWindowSize();
    m_nSkinWidth = size.cx;
    m_nSkinHeight = size.cy;
    // A click on its buttons leaves the keyboard with the main window, where
    // Esc leaves full screen.
    ModifyStyleEx(0, WS_EX_NOACTIVATE);
    if (m_Skin.CreateMaskRegion(kMaskColor, &m_rgn)) {
        CRgn shape;
        shape.CreateRectRgn(0, 0, 0, 0);
        shape.CopyRgn(&m_rgn);
        SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
    }
    auto list = std::make_unique<CDeviceState>(this);
    if (list->Create(CDeviceState::IDD, this)) {
        list->ShowWindow(SW_HIDE);
        m_pDeviceState = std::move(list);
    }
    return 0;
}

void CRightToolDlg::OnDestroy()
{
    if (m_pDeviceState && m_pDeviceState->GetSafeHwnd())
        m_pDeviceState->DestroyWindow();
    CDialog::OnDestroy();
}

void CRightToolDlg::OnPaint()
{
    CPaintDC dc(this);
    for (CxSkinButton& button : m_Skin.m_Buttons)
        if (button.GetSafeHwnd())
            button.ShowWindow(m_bFullScreen ? SW_SHOW : SW_HIDE);
    if (m_bFullScreen)
        m_Skin.PaintBackground(&dc);
}

void CRightToolDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow && m_bFullScreen)
        SetTimer(kLeaveTimer, kLeaveCheckMs, nullptr);
    else
        KillTimer(kLeaveTimer);
}

void CRightToolDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kLeaveTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    POINT at{};
    if (!m_bFullScreen || !m_pPanel || !::GetCursorPos(&at)) {
        KillTimer(kLeaveTimer);
        return;
    }
    m_pPanel->TrackStripEdge(at.x - m_pPanel->m_rcMonitor.left, at.y - m_pPanel->m_rcMonitor.top);
}

void CRightToolDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp());
    const CString remote = app ? app->GetRemoteSetting() : CString(L"1");
    if (IsInKeypadArea(point) && remote != L"0" && m_pPanel)
        if (CRemoteDlg* keypad = m_pPanel->GetRemoteDlg())
            keypad->ShowKeypad();
    CDialog::OnLButtonDown(nFlags, point);
}

void CRightToolDlg::OnSideButton(UINT nID)
{
    CCommonData* context = CCommonData::PeekInstance();
    auto* panel = context ? dynamic_cast<CManageDlg*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
    if (!panel)
        return;
    for (const tagRightToolButton& button : kRightToolButtons)
        if (button.command == nID)
            panel->ShowSidePanel(button.sideTab);
}

void CRightToolDlg::ShowDeviceState()
{
    if (!m_pDeviceState || !m_pDeviceState->GetSafeHwnd())
        return;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect owner;
    parent->GetWindowRect(&owner);
    CRect list;
    m_pDeviceState->GetWindowRect(&list);
    const int x = owner.left + (owner.Width() - list.Width()) / 2;
    const int y = owner.top + (owner.Height() - list.Height()) / 2;
    m_pDeviceState->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

CRect CRightToolDlg::PanelRect() const
{
    CRect panel;
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->GetWindowRect(&panel);
    return panel;
}

// Over the live-view panel; in full screen or maximised 1024 x 768 in the
// monitor, its offset halved only when positive, so a smaller display keeps
// the window's right and bottom edges on its own.
CRect TvWallConfigPlace(bool fullScreen, const RECT& screen, const RECT& panel)
{
    if (!fullScreen)
        return CRect(panel);
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    int dx = (screen.right - screen.left) - kWidth;
    int dy = (screen.bottom - screen.top) - kHeight;
    if (dx > 0)
        dx /= 2;
    if (dy > 0)
        dy /= 2;
    return CRect(screen.left + dx, screen.top + dy, screen.left + dx + kWidth, screen.top + dy + kHeight);
}

// The tour configuration is created once and kept; each showing re-reads the
// VMS list's tour plans. Its VMS are online while the live view's login to
// the same address and port holds: the panel's two-minute timer logs in, so
// opening the window never waits on a server; a VMS the operator adds is
// logged in at once, so he sees whether it answers.
void CRightToolDlg::ShowTvWallConfig()
{
    auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp());
    auto* strip = dynamic_cast<ILiveStripApp*>(AfxGetApp());
    // The tours wait for the first organisation load after login.
    if (!app || !strip || !strip->IsLoginReady())
        return;
    if (!app->IsVmsLoaded())
        app->LoadVmsSchemes();
    if (!m_pConfigTvWall) {
        CVmsLogins* logins = m_pPanel ? &m_pPanel->GetVmsLogins() : nullptr;
        auto handleOf = [logins](const char* ip, int port) {
            if (!logins)
                return 0;
            for (const tagVmsLoginEntry& entry : logins->Entries())
                if (entry.address == ip && entry.port == port && entry.handle > 0)
                    return entry.handle;
            return 0;
        };
        CManageDlg* panel = m_pPanel;
        auto loginNow = [panel] {
            if (panel && panel->GetSafeHwnd())
                panel->ReloginVmsServers();
        };
        m_pConfigTvWall = std::make_unique<CConfigTvWallDlg>(app->GetVmsStore(),
                                                             CString(GetModulePathInfo(HINSTANCE()).folder),
                                                             app->GetVmsListPath(), handleOf, loginNow);
        if (!m_pConfigTvWall->Create(CConfigTvWallDlg::IDD, this)) {
            m_pConfigTvWall.reset();
            return;
        }
    }
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    const CRect place = TvWallConfigPlace(m_bFullScreen || (m_pPanel && m_pPanel->IsMaximised()),
                                          strip->GetScreenRect(), PanelRect());
    m_pConfigTvWall->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                                  SWP_NOZORDER | SWP_SHOWWINDOW);
    m_pConfigTvWall->RefreshVmsList();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->AddPopup(m_pConfigTvWall->GetSafeHwnd());
}

void CRightToolDlg::ApplyUserRights()
{
    const BOOL task = UserMayOpen(GUARDED_SCHEME_PANEL) ? TRUE : FALSE;
    const BOOL settings = UserMayOpen(GUARDED_SETTINGS_PANEL) ? TRUE : FALSE;
    if (m_Skin.m_Buttons[2].GetSafeHwnd())
        m_Skin.m_Buttons[2].EnableWindow(task);
    if (m_Skin.m_Buttons[3].GetSafeHwnd())
        m_Skin.m_Buttons[3].EnableWindow(settings);
}
