/*
 * Runs the side column of the panel, where a row of tabs decides which docked panel shows.
 * CreateSidePanels makes the panels hidden; OnSideTab checks the user's right and the panel's
 * existence, stores the tab in m_nSideTab and leaves the rest to LayoutControls, which derives
 * places and visibility from that field, the full-screen flag and the size. A panel may be
 * missing, so its pointer and window are tested before it is placed. OnShowTaskPanel shows the
 * scheme panel as a floating pop-up outside the column.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/SettingsPanelTargets.h"
#include "core/roles/WindowRights.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/RightToolDlg.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorDlg.h"

namespace {

// Creates a side panel from its template as a hidden child of the panel;
// null when the template cannot be made.
template <class TPanel>
std::unique_ptr<TPanel> CreateHidden(CWnd* parent)
{
    auto panel = std::make_unique<TPanel>(parent);
    if (!panel->Create(TPanel::IDD, parent))
        return nullptr;
    panel->ShowWindow(SW_HIDE);
    return panel;
}

// MoveWindow wants a width and a height, not the far corner: left 10 and right 192 give a width of
// 182.
void Place(CWnd* wnd, const RECT& rect)
{
    wnd->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

// A panel that cannot be created stays null: HasSidePanel then refuses its tab and LayoutControls
// passes over it.
void CManageDlg::CreateSidePanels()
{
    m_pDeviceTree = CreateHidden<CDeviceTreeDlg>(this);
    m_pDevStateShow = CreateHidden<CDevStateShowDlg>(this);
    m_pPtzControl = CreateHidden<CPTZControlDlg>(this);
    auto scheme = std::make_unique<CMonitorDlg>();
    if (scheme->Create(CMonitorDlg::IDD, this)) {
        scheme->ShowWindow(SW_HIDE);
        m_pMonitorDlg = std::move(scheme);
    }
    if (CCommonData* context = CCommonData::PeekInstance()) {
        m_pSettings = context->GetPeerWindows().Create(PEER_SETTINGS_PANEL, this);
        if (m_pSettings && m_pSettings->GetSafeHwnd())
            m_pSettings->ShowWindow(SW_HIDE);
        // The alarm video pop-up: a top-level window, created hidden.
        m_pAlarmVideoWnd = context->GetPeerWindows().Create(SLOT_ALARM_VIDEO_WND, nullptr);
    }
}

void CManageDlg::NotifyPtzOfSelection()
{
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd())
        m_pPtzControl->OnCurrentWndChanged(0);
}

// The lamps leave their slot to their owner; the tree clears its own.
void CManageDlg::DestroySidePanels()
{
    // The slot is emptied only while it still holds this panel, so a window that has taken the
    // slot over stays registered. This comes before DestroyWindow, so the table does not keep
    // pointing at a destroyed window.
    if (CCommonData* context = CCommonData::PeekInstance();
        context && m_pDevStateShow && context->GetWindow(SLOT_DEV_STATE_SHOW) == m_pDevStateShow.get())
        context->SetWindow(SLOT_DEV_STATE_SHOW, nullptr);
    // This ends the windows only; the objects stay with their pointer members, which is why other
    // methods test GetSafeHwnd as well as the pointer.
    for (CWnd* panel : {static_cast<CWnd*>(m_pDeviceTree.get()), static_cast<CWnd*>(m_pDevStateShow.get()),
                        static_cast<CWnd*>(m_pPtzControl.get()), static_cast<CWnd*>(m_pMonitorDlg.get()),
                        m_pSettings.get()})
        if (panel && panel->GetSafeHwnd())
            panel->DestroyWindow();
}

bool CManageDlg::HasSidePanel(int tab) const
{
    switch (tab) {
    case SIDE_TAB_TREE:
        return m_pDeviceTree != nullptr;
    case SIDE_TAB_SCHEME:
        return m_pMonitorDlg != nullptr;
    // The picture tab shows a plain control of the dialog, so there is no panel pointer to test.
    case SIDE_TAB_PICTURE:
        return true;
    case SIDE_TAB_STATE:
        return m_pDevStateShow != nullptr;
    case SIDE_TAB_PTZ:
        return m_pPtzControl != nullptr;
    case SIDE_TAB_SETTINGS:
        return m_pSettings != nullptr;
    default:
        return false;
    }
}

// Two tabs are guarded by a right. OnSideTab asks before it stores anything, so a refusal leaves
// the current tab and the layout as they were.
bool CManageDlg::MayShowSidePanel(int tab)
{
    if (tab == SIDE_TAB_SCHEME)
        return UserMayOpen(GUARDED_SCHEME_PANEL);
    if (tab == SIDE_TAB_SETTINGS)
        return UserMayOpen(GUARDED_SETTINGS_PANEL);
    return true;
}

void CManageDlg::OnSideTab(UINT nID)
{
    // The tab commands are numbered on from kFirstSideTabCommand: that id plus 2 is tab 2.
    // LayoutControls finds the buttons by the same sum.
    const int tab = static_cast<int>(nID - kFirstSideTabCommand);
    if (!MayShowSidePanel(tab))
        return;
    // The docked PTZ panel's own close box hides it and leaves its tab
    // current: choosing the tab again brings the panel back.
    const bool ptzClosed = tab == SIDE_TAB_PTZ && !m_bFullScreen && m_pPtzControl && m_pPtzControl->GetSafeHwnd() &&
                           !m_pPtzControl->IsWindowVisible();
    // A number that is no tab passes the rights check but is stopped here, as HasSidePanel returns
    // false for it.
    if ((tab == m_nSideTab && !ptzClosed) || !HasSidePanel(tab))
        return;
    m_nSideTab = tab;
    LayoutControls();
}

void CManageDlg::LayoutControls()
{
    if (!GetSafeHwnd())
        return;
    // Unless maximised, the column is laid out for the design size and not for the real client
    // area. The extra height h - kDesignHeight given to the panels below is then 0.
    int w = kDesignWidth;
    int h = kDesignHeight;
    if (m_bMaximised) {
        CRect client;
        GetClientRect(&client);
        w = client.Width();
        h = client.Height();
    }
    // A tab change moves all the buttons, not just one, since each rectangle is computed from the
    // current tab as well as its own.
    for (int tab = 0; tab < kSideTabCount; ++tab)
        if (CWnd* button = GetDlgItem(static_cast<int>(kFirstSideTabCommand) + tab))
            Place(button, SideTabButtonRect(m_nSideTab, tab, w, h));
    if (CWnd* picture = GetDlgItem(static_cast<int>(IDC_MANAGE_LAST_RELATE))) {
        if (m_nSideTab == SIDE_TAB_PICTURE)
            Place(picture, SidePictureRect(w));
        picture->ShowWindow(m_nSideTab == SIDE_TAB_PICTURE && !m_bFullScreen ? SW_SHOW : SW_HIDE);
    }
    if (m_pDeviceTree && m_pDeviceTree->GetSafeHwnd()) {
        if (m_nSideTab == SIDE_TAB_TREE) {
            Place(m_pDeviceTree.get(), SidePanelRect(SIDE_TAB_TREE, w, h));
            m_pDeviceTree->LayoutControls(h - kDesignHeight);
        }
        m_pDeviceTree->ShowWindow(m_nSideTab == SIDE_TAB_TREE ? SW_SHOW : SW_HIDE);
    }
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd()) {
        const bool shown = m_nSideTab == SIDE_TAB_PTZ && !m_bFullScreen;
        // A hidden PTZ panel is neither placed nor refreshed. When it is to appear, both are done
        // before ShowWindow, so it comes up already in place and up to date.
        if (shown) {
            Place(m_pPtzControl.get(), SidePanelRect(SIDE_TAB_PTZ, w, h));
            m_pPtzControl->LayoutPageControls();
            m_pPtzControl->RefreshPanel();
        }
        // Only a change of visibility: each one tells the bottom bar.
        if (shown != (m_pPtzControl->IsWindowVisible() != FALSE))
            m_pPtzControl->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    // A scheme panel in its own full screen is left alone, neither moved nor hidden.
    if (m_pMonitorDlg && m_pMonitorDlg->GetSafeHwnd() && !m_pMonitorDlg->m_bFullScreen) {
        // A scheme panel floating from OnShowTaskPanel is caught here too: it is docked again if
        // its tab is current and hidden otherwise.
        if (m_nSideTab == SIDE_TAB_SCHEME) {
            Place(m_pMonitorDlg.get(), SidePanelRect(SIDE_TAB_SCHEME, w, h));
            m_pMonitorDlg->Relayout(h - kDesignHeight);
        }
        m_pMonitorDlg->ShowWindow(m_nSideTab == SIDE_TAB_SCHEME ? SW_SHOW : SW_HIDE);
    }
    // The settings panel is held as a plain window, so its layout calls are reached through the
    // role; a window without that role is not laid out at all.
    if (auto* settings = dynamic_cast<ISettingsPanelRole*>(m_pSettings.get()); settings && m_pSettings->GetSafeHwnd()) {
        // Docked in the side column; in full screen the side column is not shown.
        const bool shown = m_nSideTab == SIDE_TAB_SETTINGS && !m_bFullScreen;
        if (shown) {
            Place(m_pSettings.get(), SidePanelRect(SIDE_TAB_SETTINGS, w, h));
            settings->SetFullScreenMode(0);
            settings->Relayout(h - kDesignHeight);
        }
        m_pSettings->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    if (m_pDevStateShow && m_pDevStateShow->GetSafeHwnd()) {
        if (m_nSideTab == SIDE_TAB_STATE)
            Place(m_pDevStateShow.get(), SidePanelRect(SIDE_TAB_STATE, w, h));
        m_pDevStateShow->ShowWindow(m_nSideTab == SIDE_TAB_STATE ? SW_SHOW : SW_HIDE);
    }
}

// Outside full screen a new size of the panel moves the side column along.
void CManageDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!m_bFullScreen)
        LayoutControls();
}

// The floating panel beside the right strip (its "Task" button): 182 x 509,
// its right edge kPanelStripGap left of the strip, top-aligned with it
// (without a strip, at the panel's right edge).
void CManageDlg::OnShowTaskPanel()
{
    // A scheme panel that is already visible, docked or floating, stays where it is.
    if (!m_pMonitorDlg || !m_pMonitorDlg->GetSafeHwnd() || m_pMonitorDlg->IsWindowVisible())
        return;
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->HideAllPopups();
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()); app && !app->IsPlanLoaded())
        app->LoadPlanFile();
    // The floating panel has a fixed height, so there is no extra height to share out as in the
    // docked column.
    m_pMonitorDlg->Relayout(0);
    CRect strip;
    if (m_pRightTool && m_pRightTool->GetSafeHwnd()) {
        m_pRightTool->GetWindowRect(&strip);
        ScreenToClient(&strip);
    } else {
        GetClientRect(&strip);
        // An empty strip at the right edge lets the formula below serve both cases: in a client
        // area 1000 wide, strip.left is 1000 and the panel's right edge lies kPanelStripGap before
        // it.
        strip.left = strip.right;
    }
    m_pMonitorDlg->SetWindowPos(&CWnd::wndTop, strip.left - kPanelStripGap - kPanelFloatingWidth, strip.top,
                                kPanelFloatingWidth, kPanelFloatingHeight, SWP_SHOWWINDOW);
    if (context)
        context->AddPopup(m_pMonitorDlg->GetSafeHwnd());
}
