#include "liveview/ManageDlg.h"

#include "liveview/VideoForRoomDlg.h"

#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/context/SplashSteps.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/SettingsPanelTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/win/Cursor.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MonitorDlg.h"


namespace {

// The disk-space line's colour (red).
constexpr COLORREF kDiskLineColour = 255;
// The grants' line in the colour of a device-service failure while in doubt.
constexpr COLORREF kDoubtLineColour = 255;
constexpr COLORREF kLoadedLineColour = 0;
// The program's zoom cursor.
constexpr UINT kZoomCursor = 318;
// A double click this close to the panel's top edge toggles maximised mode.
constexpr int kTopEdge = 30;

} // namespace

void CManageDlg::CreateStrips()
{
    auto strip = std::make_unique<CRightToolDlg>(this, this);
    if (strip->Create(CRightToolDlg::IDD, this)) {
        if (strip->m_nSkinWidth > 0 && strip->m_nSkinHeight > 0)
            strip->SetWindowPos(nullptr, 0, 0, strip->m_nSkinWidth, strip->m_nSkinHeight,
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        strip->ShowWindow(SW_HIDE);
        m_pRightTool = std::move(strip);
        m_pRightToolDlg = m_pRightTool.get();
    }
    ShowSplashStep(4);
    auto picker = std::make_unique<CScreenDlg>(this, this);
    if (picker->Create(CScreenDlg::IDD, this)) {
        picker->ShowWindow(SW_HIDE);
        m_pScreenDlg = std::move(picker);
    }
    auto keypad = std::make_unique<CRemoteDlg>(this, this);
    if (keypad->Create(CRemoteDlg::IDD, this)) {
        keypad->ShowWindow(SW_HIDE);
        m_pRemoteDlg = std::move(keypad);
    }
}

void CManageDlg::DestroyStrips()
{
    m_pRightToolDlg = nullptr;
    for (CWnd* wnd : {static_cast<CWnd*>(m_pRemoteDlg.get()), static_cast<CWnd*>(m_pScreenDlg.get()),
                      static_cast<CWnd*>(m_pRightTool.get())})
        if (wnd && wnd->GetSafeHwnd())
            wnd->DestroyWindow();
}

void CManageDlg::TrackStripEdge(int x, int y)
{
    if (!m_bFullScreen)
        return;
    // The grid covers the monitor from the panel's origin, so a point of the
    // grid is a point of the monitor less its corner.
    const CRect panel(0, 0, m_rcMonitor.right - m_rcMonitor.left, m_rcMonitor.bottom - m_rcMonitor.top);
    const auto follow = [&](CWnd* strip, bool rightEdge) {
        if (!strip || !strip->GetSafeHwnd())
            return;
        CRect rect;
        strip->GetWindowRect(&rect);
        rect.OffsetRect(-m_rcMonitor.left, -m_rcMonitor.top);
        // The band runs from the strip's inner edge to the panel's edge, over
        // the panel's whole height (right strip) or width (bottom bar).
        const bool inBand = rightEdge ? x >= rect.left && x < panel.right && y >= panel.top && y < panel.bottom
                                      : y >= rect.top && y < panel.bottom && x >= panel.left && x < panel.right;
        if (inBand != (strip->IsWindowVisible() != FALSE))
            strip->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (inBand ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    };
    follow(m_pRightTool.get(), true);
    follow(m_pBottomToolDlg, false);
}

void CManageDlg::OnPickerButton()
{
    CWnd* button = GetDlgItem(IDC_SPLIT_FIRST_SCREEN);
    if (!m_pScreenDlg || !button)
        return;
    CRect place;
    button->GetWindowRect(&place);
    m_pScreenDlg->ShowAt(POINT{place.left, place.bottom});
}

void CManageDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (point.y < kTopEdge)
        ToggleMaximisedMode();
    CDialog::OnLButtonDblClk(nFlags, point);
}

void CManageDlg::ShowSidePanel(int tab)
{
    if (!MayShowSidePanel(tab))
        return;
    if (tab == SIDE_TAB_SCHEME) {
        OnShowTaskPanel();
        return;
    }
    CWnd* panel = nullptr;
    if (tab == SIDE_TAB_TREE)
        panel = m_pDeviceTree.get();
    else if (tab == SIDE_TAB_PTZ)
        panel = m_pPtzControl.get();
    auto* settings = tab == SIDE_TAB_SETTINGS ? dynamic_cast<ISettingsPanelRole*>(m_pSettings.get()) : nullptr;
    if (settings) {
        panel = m_pSettings.get();
        // Popped up beside the strip: the pop-up form with its title and close button.
        settings->SetFullScreenMode(1);
        settings->Relayout(0);
    }
    if (!panel || !panel->GetSafeHwnd() || panel->IsWindowVisible() || !m_pRightTool)
        return;
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->HideAllPopups();
    CRect strip;
    m_pRightTool->GetWindowRect(&strip);
    // The settings panel's pop-up form is 542 high: shorter, its last page buttons would be cut off.
    const int bottom = strip.top + (tab == SIDE_TAB_SETTINGS ? 542 : 509);
    CRect place(strip.left - 187, strip.top, strip.left - 5, bottom);
    ScreenToClient(&place);
    panel->SetWindowPos(&CWnd::wndTop, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
    // Shown, the PTZ panel holds the bar's task itself; it follows the current window.
    if (tab == SIDE_TAB_PTZ)
        m_pPtzControl->RefreshPanel();
    if (context)
        context->AddPopup(panel->GetSafeHwnd());
}

void CManageDlg::ClosePopups()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    for (CWnd* side : {static_cast<CWnd*>(m_pDeviceTree.get()), static_cast<CWnd*>(m_pPtzControl.get()),
                       static_cast<CWnd*>(m_pMonitorDlg.get()), m_pSettings.get()})
        if (side && side->GetSafeHwnd())
            context->RemovePopup(side->GetSafeHwnd());
}

// The alarm centre is made by the bottom bar: before that there is no last alarm to show.
void CManageDlg::OnLastAlarms()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* alarm = dynamic_cast<IAlarmDlgLiveTarget*>(context ? context->GetWindow(SLOT_ALARM) : nullptr))
        alarm->ShowLastAlarms();
}

// The device state list and the tour configuration live in the right strip.
void CManageDlg::OnStripCommand(UINT nID)
{
    if (!m_pRightTool)
        return;
    if (nID == IDC_MANAGE_DEV_STATE)
        m_pRightTool->ShowDeviceState();
    else if (nID == IDC_MANAGE_TV_WALL)
        m_pRightTool->ShowTvWallConfig();
}

void CManageDlg::OnToggleZoomMode()
{
    const bool on = m_bZoomMode == 0;
    if (CWnd* button = GetDlgItem(IDC_MANAGE_ZOOM_MODE))
        if (auto* skin = dynamic_cast<CxSkinButton*>(button)) {
            skin->m_bChecked = on;
            skin->Invalidate(FALSE);
        }
    if (m_pBottomBar)
        m_pBottomBar->SetZoomButtonPressed(on);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_DIGITAL_ZOOM, {CMarletArg::I4(on ? 1 : 0)});
    m_bZoomMode = on ? 1 : 0;
    // Leaving the mode ends the zoom: hiding the window sends zoom-off and closes its video.
    if (!on && m_pZoomDlg && m_pZoomDlg->GetSafeHwnd() && m_pZoomDlg->IsWindowVisible())
        m_pZoomDlg->ShowWindow(SW_HIDE);
    SendMessage(WM_SETCURSOR, static_cast<WPARAM>(GetSafeHwnd().Value()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

BOOL CManageDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bZoomMode && m_nSelectedWnd >= 0) {
        const HWND pane = HWND::FromValue(m_VideoCtrl.GetWndHandle(m_nSelectedWnd));
        CRect rect;
        POINT cursor{};
        if (pane && ::GetWindowRect(pane, &rect) && GetCursorPos(&cursor) && rect.PtInRect(cursor)) {
            if (const HCURSOR zoom = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kZoomCursor))) {
                ::SetCursor(zoom);
                return TRUE;
            }
        }
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CManageDlg::OnDiskTimer()
{
    CCommonData* context = CCommonData::PeekInstance();
    IRecordPlanService* service = context ? context->GetRecordService() : nullptr;
    switch (m_DiskNotice.Tick(service && service->IsDiskLow() != 0)) {
    case CDiskNotice::QUEUE_LINE:
        m_MsgBar.Start(this);
        m_MsgBar.Reposition();
        m_MsgBar.AddMessage(kDiskLineColour, LangText(L"SS disk space not enough"));
        break;
    case CDiskNotice::RESET_BAR:
        m_MsgBar.Close();
        break;
    case CDiskNotice::NOTHING:
        break;
    }
    TellGrantsInDoubt();
}

void CManageDlg::TellGrantsInDoubt()
{
    switch (m_GrantsNotice.Tick(grantsInDoubt.load(), m_MsgBar.IsOpen())) {
    case CGrantsNotice::QUEUE_DOUBT:
        m_MsgBar.Start(this);
        m_MsgBar.Reposition();
        m_MsgBar.AddMessage(kDoubtLineColour,
                            LangText(L"Organization not loaded: grants may be out of date, nothing new opens."));
        break;
    case CGrantsNotice::QUEUE_LOADED:
        m_MsgBar.Close();
        m_MsgBar.Start(this);
        m_MsgBar.Reposition();
        m_MsgBar.AddMessage(kLoadedLineColour,
                            LangText(L"The organization was loaded again; the grants are up to date."));
        break;
    case CGrantsNotice::NOTHING:
        break;
    }
}

void CManageDlg::HideRightToolStrip()
{
    if (m_pRightToolDlg && m_pRightToolDlg->GetSafeHwnd() && m_pRightToolDlg->IsWindowVisible())
        m_pRightToolDlg->ShowWindow(SW_HIDE);
}
