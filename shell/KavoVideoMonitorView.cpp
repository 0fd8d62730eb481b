#include "shell/KavoVideoMonitorView.h"

#include "shell/FramePlacement.h"
#include "shell/ShellMessages.h"

#include "core/SplashSteps.h"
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

CKavoVideoMonitorView::CKavoVideoMonitorView() = default;

CKavoVideoMonitorView::~CKavoVideoMonitorView() = default;

int CKavoVideoMonitorView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    ShowSplashStep(3);
    const POINT at = PanelOriginOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const CRect rect(at.x, at.y, at.x + kMainFrameWidth, at.y + kMainFrameHeight);
    if (m_wndPanel.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, rect, this, 0))
        m_wndPanel.ShowWindow(SW_SHOW);
    return 0;
}

void CKavoVideoMonitorView::StretchPanel()
{
    if (!m_wndPanel.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_wndPanel.MoveWindow(&client);
}

void CKavoVideoMonitorView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if ((nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && m_wndPanel.GetSafeHwnd()) {
        m_wndPanel.ShowWindow(SW_SHOW);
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
