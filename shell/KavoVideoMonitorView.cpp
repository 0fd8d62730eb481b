/*
 * Hosts the live-view panel inside the main frame's view and keeps it fitted to the client area.
 * OnCreate builds the panel, OnSize stretches it and has it laid out again, and OnInitialUpdate
 * may switch it to its maximised mode. Two routed messages bring it back from the full-screen and
 * maximised modes. After OnCreate, code that touches the panel first tests both the pointer and
 * its window, since messages can arrive when either is gone.
 */
#include "shell/KavoVideoMonitorView.h"

#include "shell/FramePlacement.h"
#include "core/events/RoutingMessages.h"

#include "core/context/SplashSteps.h"
#include "liveview/ManageDlg.h"
#include "liveview/ScreenDlg.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinGdi.h"

IMPLEMENT_DYNCREATE(CKavoVideoMonitorView, CView)

BEGIN_MESSAGE_MAP(CKavoVideoMonitorView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_KAVO_LEAVE_FULLSCREEN, &CKavoVideoMonitorView::OnLeaveFullScreen)
    ON_MESSAGE(WM_KAVO_RESTORE_VIEW, &CKavoVideoMonitorView::OnRestoreView)
END_MESSAGE_MAP()

CKavoVideoMonitorView::CKavoVideoMonitorView() = default;

// The panel's window is destroyed while its C++ object still exists to handle the messages this
// causes; the unique_ptr deletes the object afterwards.
CKavoVideoMonitorView::~CKavoVideoMonitorView()
{
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->DestroyWindow();
}

int CKavoVideoMonitorView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    ShowSplashStep(3);
    m_pPanel = std::make_unique<CManageDlg>(this);
    if (!m_pPanel->CreatePanel(this)) {
        // The -1 below makes Windows abandon the creation of the view, so no half-made panel is
        // kept.
        m_pPanel.reset();
        return -1;
    }
    const POINT at = PanelOriginOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // A starting place only: OnSize replaces it with the client area.
    m_pPanel->MoveWindow(at.x, at.y, kMainFrameWidth, kMainFrameHeight);
    m_pPanel->ShowWindow(SW_SHOW);
    return 0;
}

void CKavoVideoMonitorView::StretchPanel()
{
    if (!m_pPanel || !m_pPanel->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_pPanel->MoveWindow(&client);
}

void CKavoVideoMonitorView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Other kinds, such as SIZE_MINIMIZED, leave the panel's size and layout as they are.
    if ((nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && m_pPanel && m_pPanel->GetSafeHwnd()) {
        m_pPanel->ShowWindow(SW_SHOW);
        StretchPanel();
        // The strips and the grid are laid out again for the mode the panel is in.
        m_pPanel->SetFullScreenMode(m_pPanel->IsFullScreen() ? 1 : 0);
    }
}

BOOL CKavoVideoMonitorView::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as done. The panel covers the client area, so erasing beneath it
    // would only flicker.
    return TRUE;
}

void CKavoVideoMonitorView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // A screen of 768 pixels or less cannot hold the 1024 x 768 panel with a frame around it.
    if (m_pPanel && m_pPanel->GetSafeHwnd() && !m_pPanel->IsMaximised() && GetSystemMetrics(SM_CYSCREEN) <= 768)
        m_pPanel->ToggleMaximisedMode();
}

BOOL CKavoVideoMonitorView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_pPanel && m_pPanel->GetSafeHwnd()) {
        const tagWheelTurn turn = WheelTurn(zDelta);
        m_pPanel->HandleMouseWheel(turn.direction, turn.steps);
    }
    return CView::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT CKavoVideoMonitorView::OnLeaveFullScreen(WPARAM, LPARAM)
{
    if (!m_pPanel || !m_pPanel->GetSafeHwnd()) {
        StretchPanel();
        return 0;
    }
    if (CScreenDlg* picker = m_pPanel->GetScreenDlg())
        picker->ClearFullScreenMark();
    // The grid gives the panel back its strips and side column.
    m_pPanel->SetFullScreenMode(0);
    m_pPanel->RestorePlacement();
    // Comes after RestorePlacement, so that the client area and not the restored rectangle decides
    // the final size.
    StretchPanel();
    m_pPanel->ClosePopups();
    return 0;
}

LRESULT CKavoVideoMonitorView::OnRestoreView(WPARAM, LPARAM)
{
    // The call flips the mode, so it is made only while the mode is on; a repeated message merely
    // stretches the panel again.
    if (m_pPanel && m_pPanel->GetSafeHwnd() && m_pPanel->IsMaximised())
        m_pPanel->ToggleMaximisedMode();
    StretchPanel();
    return 0;
}
