/*
 * Creates the bottom bar, enables buttons by the user's rights, passes button commands to the bar,
 * and paints and hit-tests the status strip. CreateBottomBar settles whether m_pBottomBar is set,
 * and the command and status methods test it before use. PaintStatusStrip and OnStatusClick work
 * out their rectangles separately from the client size, so a change of layout has to be made in
 * both.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/SettingsPanelTargets.h"
#include "core/roles/WindowRights.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "liveview/SplitLayouts.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Dc.h"
#include "res/resource.h"
#include "schemes/MonitorDlg.h"

void CManageDlg::CreateBottomBar()
{
    // m_pBottomBar owns the bar and m_pBottomToolDlg only points at it. A bar that fails to create
    // is dropped again, so a non-null m_pBottomBar means CreateBar succeeded.
    m_pBottomBar = std::make_unique<CBottomToolDlg>(this);
    if (m_pBottomBar->CreateBar())
        m_pBottomToolDlg = m_pBottomBar.get();
    else
        m_pBottomBar.reset();
}

void CManageDlg::ApplyUserRights()
{
    // Each button is enabled as the window it opens opens for the user.
    const std::pair<UINT, GuardedWindow> buttons[] = {
        {IDC_MANAGE_ALARM_CENTRE, GUARDED_ALARM_CENTRE},
        // The alarm lamps and the recent-alarms picture bring the alarm centre up.
        {IDC_MANAGE_LIGHT_ON, GUARDED_ALARM_CENTRE},
        {IDC_MANAGE_LIGHT_OFF, GUARDED_ALARM_CENTRE},
        {IDC_MANAGE_LAST_RELATE, GUARDED_ALARM_CENTRE},
        {IDC_MANAGE_PLAYBACK, GUARDED_PLAYBACK},
        {IDC_MANAGE_MAP, GUARDED_MAP},
        {kFirstSideTabCommand + SIDE_TAB_SCHEME, GUARDED_SCHEME_PANEL},
        {kFirstSideTabCommand + SIDE_TAB_SETTINGS, GUARDED_SETTINGS_PANEL},
    };
    for (const auto& [id, window] : buttons)
        if (CWnd* button = GetDlgItem(static_cast<int>(id)))
            button->EnableWindow(UserMayOpen(window) ? TRUE : FALSE);
    if (m_pRightTool)
        m_pRightTool->ApplyUserRights();
    if (m_pMonitorDlg && m_pMonitorDlg->GetSafeHwnd())
        m_pMonitorDlg->UpdateButtonRights();
    // The cast of a null pointer yields null, so this also covers a settings panel that does not
    // exist yet.
    if (auto* settings = dynamic_cast<ISettingsPanelRole*>(m_pSettings.get()))
        settings->UpdateButtonRights();
}

void CManageDlg::OnBarCommand(UINT nID)
{
    CBottomToolDlg* bar = m_pBottomBar.get();
    // Without a bar nothing is dispatched, the full-screen command included.
    if (!bar)
        return;
    switch (nID) {
    case IDC_MANAGE_ALARM_CENTRE:
    case IDC_MANAGE_LIGHT_ON:
    case IDC_MANAGE_LIGHT_OFF:
        bar->OnAlarm();
        break;
    case IDC_MANAGE_PLAYBACK:
        bar->OnPlayback();
        break;
    case IDC_MANAGE_MAP:
        bar->OnElectricMap();
        break;
    case ID_BAR_TASK_MENU:
        bar->ShowTaskMenu();
        break;
    case ID_BAR_SYSTEM_MENU:
        bar->ShowSystemMenu();
        break;
    case IDC_MANAGE_FULL_SCREEN:
        // The same road as the picker's "Full": the frame goes onto the
        // monitor with the grid, and Esc brings both back.
        if (m_pScreenDlg)
            m_pScreenDlg->OnFullScreen();
        break;
    default:
        break;
    }
}

void CManageDlg::PaintStatusStrip(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const bool maximised = m_bMaximised != 0;
    const int w = client.Width();
    const int h = client.Height();
    // Maximised, positions are measured from the right and bottom edges; otherwise they are fixed.
    // In a client area of 1920 by 1080 the first meter starts at (1480, 1012).
    const POINT cpu = maximised ? POINT{w - 440, h - 68} : POINT{584, 700};
    const POINT net = maximised ? POINT{w - 334, h - 68} : POINT{690, 700};
    const CRect clock = maximised ? CRect(w - 162, h - 36, w + -12, h - 8) : CRect(862, 732, 1012, 760);
    const CRect count = maximised ? CRect(w - 214, h - 36, w - 162, h - 8) : CRect(810, 732, 862, 760);
    IDorvan* module = Module();
    auto* barApp = BottomToolApp();
    CBottomToolDlg::PaintMeters(pDC, cpu, net, module ? module->GetNetUsage() : 0.0,
                                barApp ? barApp->GetCpuHistory() : std::vector<int>{});
    CBottomToolDlg::PaintClock(0, pDC, clock, true);
    // The count ends where the clock begins, at w - 162 or 862. Without a bar it is painted as 0.
    CBottomToolDlg::PaintClock(m_pBottomBar ? m_pBottomBar->GetUnhandledAlarmCount() : 0, pDC, count, false);
}

bool CManageDlg::OnStatusClick(CPoint point)
{
    if (!m_pBottomBar || m_bFullScreen)
        return false;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const bool maximised = m_bMaximised != 0;
    // These areas differ from the painted ones: at a width of 1920 the alarm area spans x 1680 to
    // 1754, as PtInRect leaves out the right edge, and the log area starts at 1758. A click
    // between them hits neither.
    const CRect alarm = maximised ? CRect(w - 240, h - 38, w - 165, h - 10) : CRect(784, 730, 859, 758);
    const CRect log = maximised ? CRect(w - 162, h - 38, w - 12, h - 10) : CRect(862, 730, 1012, 758);
    // The bar's openers ask the rights of the alarm centre and the log window.
    if (alarm.PtInRect(point)) {
        // SendMessage returns only after the bar has handled the command.
        m_pBottomBar->SendMessage(WM_COMMAND, ID_BAR_ALARM);
        return true;
    }
    if (log.PtInRect(point)) {
        m_pBottomBar->SendMessage(WM_COMMAND, ID_OTHERS_LOG);
        return true;
    }
    return false;
}
