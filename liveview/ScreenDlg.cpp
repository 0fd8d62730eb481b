/*
 * Shows a small skinned pop-up for choosing how many panes the live view is split into, and
 * switches full screen on and off. ShowAt places and activates it; a choice or the loss of
 * activation hides it again. Layout clicks go on to the panel by command id, while OnFullScreen
 * coordinates the application's shared screen rectangle, the panel and the main frame. Its
 * m_bFullScreen flag decides which way the next full-screen call goes.
 */
#include "liveview/ScreenDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/ManageDlg.h"
#include "liveview/SplitLayouts.h"
#include "platform/win/Dc.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"

namespace {

constexpr COLORREF kMaskColor = RGB(255, 0, 255);

} // namespace

// Two runs of 13 layouts with the same pane counts: a "W" row has the command of its plain row
// plus 13, so "Four" is 4718 and "FourW" is 4731, and it has no tooltip. Row order pairs with
// m_Buttons. Count 0 marks "Full" as no layout, which keeps it out of the limit in ApplyMaxScreen.
const std::array<tagScreenButton, kScreenButtonCount> kScreenButtons = {{
    {L"One", 4717, 1, L"OneScreen"},
    {L"Four", 4718, 4, L"FourScreen"},
    {L"Six", 4719, 6, L"SixScreen"},
    {L"Eight", 4720, 8, L"EightScreen"},
    {L"Nine", 4721, 9, L"NineScreen"},
    {L"Ten", 4722, 10, L"TenScreen"},
    {L"Thirteen", 4723, 13, L"ThirteenScreen"},
    {L"Sixteen", 4724, 16, L"SixteenScreen"},
    {L"Twenty", 4725, 20, L"TwentyScreen"},
    {L"TwentyFive", 4726, 25, L"TwentyFiveScreen"},
    {L"ThirtySix", 4727, 36, L"ThirtySixScreen"},
    {L"SixtyFour", 4728, 64, L"SixtyFourScreen"},
    {L"Hundred", 4729, 100, L"HundredScreen"},
    {L"OneW", 4730, 1, L""},
    {L"FourW", 4731, 4, L""},
    {L"SixW", 4732, 6, L""},
    {L"EightW", 4733, 8, L""},
    {L"NineW", 4734, 9, L""},
    {L"TenW", 4735, 10, L""},
    {L"ThirteenW", 4736, 13, L""},
    {L"SixteenW", 4737, 16, L""},
    {L"TwentyW", 4738, 20, L""},
    {L"TwentyFiveW", 4739, 25, L""},
    {L"ThirtySixW", 4740, 36, L""},
    {L"SixtyFourW", 4741, 64, L""},
    {L"HundredW", 4742, 100, L""},
    {L"Full", IDC_SCREEN_FULL, 0, L""},
}};

void CScreenDlgBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (int i = 0; i < kScreenButtonCount; ++i) {
        CreateSkinButton(kScreenButtons[i].key, L"MainButtons", ini, &m_Buttons[i], kScreenButtons[i].command);
        if (kScreenButtons[i].tooltip[0] != L'\0' && m_Buttons[i].GetSafeHwnd())
            m_Buttons[i].SetToolTipText(LangText(kScreenButtons[i].tooltip));
    }
}

BEGIN_MESSAGE_MAP(CScreenDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ACTIVATE()
    ON_COMMAND_RANGE(kFirstLayoutCommand, kLastLayoutCommand, &CScreenDlg::OnSplitLayout)
    ON_COMMAND(IDC_SCREEN_FULL, &CScreenDlg::OnFullScreenCommand)
END_MESSAGE_MAP()

CScreenDlg::CScreenDlg(CManageDlg* panel, CWnd* pParent) : CDialog(IDD, pParent), m_pPanel(panel) {}

CScreenDlg::~CScreenDlg()
{
    DestroyWindow();
}

int CScreenDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Registered only after the base class has succeeded, so a failed creation leaves no entry in
    // the slot.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_SCREEN, this);
    return 0;
}

void CScreenDlg::OnDestroy()
{
    // Another window may have taken the slot meanwhile; only this window's own entry is removed.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_SCREEN) == this)
        context->SetWindow(SLOT_SCREEN, nullptr);
    CDialog::OnDestroy();
}

BOOL CScreenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_Skin.Init(this, L"/Interface/Screen_config.ini", L"Interface", GetModulePathInfo(nullptr).folder, 0);
    const SIZE size = m_Skin.GetMainWindowSize();
    if (size.cx > 0 && size.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_Skin.CreateMaskRegion(kMaskColor, &m_rgn)) {
        CRgn shape;
        shape.CreateRectRgn(0, 0, 0, 0);
        // The window takes over the handle it is given, so it gets a detached copy and m_rgn keeps
        // its own region.
        shape.CopyRgn(&m_rgn);
        SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
    }
    // Has to follow the skin's Init, because buttons without a window are skipped.
    ApplyMaxScreen();
    return TRUE;
}

// Sets each layout button both ways, so a repeated call can enable buttons again after the limit
// is raised. Without the application interface the limit is "100", the largest count in the table.
void CScreenDlg::ApplyMaxScreen()
{
    auto* app = dynamic_cast<ILiveViewApp*>(AfxGetApp());
    const CString maxScreen = app ? app->GetMaxScreen() : CString(L"100");
    for (int i = 0; i < kScreenButtonCount; ++i)
        if (kScreenButtons[i].count > 0 && m_Skin.m_Buttons[i].GetSafeHwnd())
            m_Skin.m_Buttons[i].EnableWindow(IsSplitOffered(kScreenButtons[i].count, maxScreen) ? TRUE : FALSE);
}

void CScreenDlg::ShowAt(POINT screen)
{
    SetWindowPos(&wndTop, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    // Activation is what makes the pop-up close by itself: OnActivate hides it on WA_INACTIVE,
    // which a window that was never active does not receive.
    SetActiveWindow();
}

void CScreenDlg::OnPaint()
{
    CPaintDC dc(this);
    m_Skin.PaintBackground(&dc);
}

void CScreenDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
    CDialog::OnActivate(nState, pWndOther, bMinimized);
}

// The command id is handed to the panel unchanged, so the ids in kScreenButtons must match those
// the panel understands.
void CScreenDlg::OnSplitLayout(UINT nID)
{
    if (m_pPanel)
        m_pPanel->OnSplitLayout(static_cast<int>(nID));
    m_bChosen = 1;
    ShowWindow(SW_HIDE);
}

// Works as a toggle. Leaving clears the flag and asks the frame to go back only if it still
// reports full screen. Entering needs a panel with a window; without one the call just hides the
// pop-up.
void CScreenDlg::OnFullScreen()
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* frameWnd = context ? context->GetWindow(SLOT_MAIN_FRAME) : nullptr;
    auto* frame = dynamic_cast<IMainFrameScreenTarget*>(frameWnd);
    if (m_bFullScreen) {
        m_bFullScreen = 0;
        if (frame && frame->IsFullScreen())
            frame->LeaveFullScreen();
    } else if (m_pPanel && m_pPanel->GetSafeHwnd()) {
        m_bFullScreen = 1;
        CRect panel;
        m_pPanel->GetWindowRect(&panel);
        // The primary screen's size is the fallback. The monitor under the panel's centre replaces
        // it, so a panel lying across two displays goes to the one holding its middle; a centre on
        // no display keeps the fallback.
        RECT monitor{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (const HMONITOR found = MonitorFromPoint(panel.CenterPoint(), MONITOR_DEFAULTTONULL)) {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(found, &info))
                monitor = info.rcMonitor;
        }
        if (auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp()))
            app->SetScreenRect(monitor);
        // Both copies of the rectangle are set before the mode changes, so code run by the switch
        // already finds the new monitor's bounds.
        m_pPanel->m_rcMonitor = monitor;
        m_pPanel->SetFullScreenMode(1);
        // Without its strips the panel stays as it is, and so does the frame.
        if (!m_pPanel->m_bFullScreen) {
            m_bFullScreen = 0;
            ShowWindow(SW_HIDE);
            return;
        }
        // The panel gets the monitor's size at 0, 0, while the frame gets its edges. For a monitor
        // from 1920 to 3840 across, the panel becomes 1920 wide and the frame receives left 1920
        // and right 3840.
        m_pPanel->MoveWindow(0, 0, monitor.right - monitor.left, monitor.bottom - monitor.top);
        if (frame)
            frame->EnterFullScreen(monitor.left, monitor.top, monitor.right, monitor.bottom);
    }
    ShowWindow(SW_HIDE);
}
