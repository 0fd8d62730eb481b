#include "shell/KavoVideoMonitorView.h"

#include "shell/FramePlacement.h"
#include "shell/ShellMessages.h"

#include "core/SplashSteps.h"
#include "liveview/ManageDlg.h"
#include "organisation/DeviceTreeDlg.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinGdi.h"

IMPLEMENT_DYNCREATE(CKavoVideoMonitorView, CView)

BEGIN_MESSAGE_MAP(CKavoVideoMonitorView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_KAVO_LEAVE_FULLSCREEN, &CKavoVideoMonitorView::OnLeaveFullScreen)
    ON_MESSAGE(WM_KAVO_RESTORE_VIEW, &CKavoVideoMonitorView::OnRestoreView)
END_MESSAGE_MAP()

namespace {

// The device tree is the live view's first side panel: 182 pixels from the
// panel's right edge, from 70 down to 198 above its bottom.
constexpr int kTreeRightGap = 182;
constexpr int kTreeRightEdge = 15;
constexpr int kTreeTop = 70;
constexpr int kTreeBottomGap = 198;

} // namespace

CKavoVideoMonitorView::CKavoVideoMonitorView() = default;

CKavoVideoMonitorView::~CKavoVideoMonitorView()
{
    // The tree is the panel's child: it goes first.
    if (m_pTree && m_pTree->GetSafeHwnd())
        m_pTree->DestroyWindow();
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
        m_pPanel.reset();
        return -1;
    }
    const POINT at = PanelOriginOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    m_pPanel->MoveWindow(at.x, at.y, kMainFrameWidth, kMainFrameHeight);
    m_pPanel->ShowWindow(SW_SHOW);

    m_pTree = std::make_unique<CDeviceTreeDlg>(m_pPanel.get());
    if (!m_pTree->Create(CDeviceTreeDlg::IDD, m_pPanel.get()))
        m_pTree.reset();
    PlaceTreePanel();
    return 0;
}

void CKavoVideoMonitorView::StretchPanel()
{
    if (!m_pPanel || !m_pPanel->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_pPanel->MoveWindow(&client);
    PlaceTreePanel();
}

void CKavoVideoMonitorView::PlaceTreePanel()
{
    if (!m_pTree || !m_pTree->GetSafeHwnd() || !m_pPanel)
        return;
    CRect panel;
    m_pPanel->GetClientRect(&panel);
    const int w = panel.Width();
    const int h = panel.Height();
    m_pTree->MoveWindow(w - kTreeRightGap, kTreeTop, kTreeRightGap - kTreeRightEdge, h - kTreeBottomGap - kTreeTop);
    m_pTree->LayoutControls(h - kMainFrameHeight);
    m_pTree->ShowWindow(SW_SHOW);
}

void CKavoVideoMonitorView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if ((nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && m_pPanel && m_pPanel->GetSafeHwnd()) {
        m_pPanel->ShowWindow(SW_SHOW);
        StretchPanel();
    }
}

BOOL CKavoVideoMonitorView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

LRESULT CKavoVideoMonitorView::OnLeaveFullScreen(WPARAM, LPARAM)
{
    StretchPanel();
    return 0;
}

LRESULT CKavoVideoMonitorView::OnRestoreView(WPARAM, LPARAM)
{
    StretchPanel();
    return 0;
}
