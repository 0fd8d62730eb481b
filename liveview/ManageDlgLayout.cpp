/*
 * Drives the grid of video windows in the panel: it turns layout commands into window counts for
 * the video control, sizes that control, finds and selects windows, and switches full screen on
 * and off. A layout command enters at OnSplitLayout, which records the new count before
 * ApplyLayout or ApplyLayoutW passes it to the control; outside full screen SizeVideoCtrl then
 * fits the control again. The search for a free window runs outside the dialog and reaches the
 * same state through the CGrid adapter.
 */
#include "liveview/ManageDlg.h"

#include "liveview/BottomToolDlg.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/SplitLayouts.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "res/resource.h"
#include "schemes/MonitorDlg.h"

// The grid as the free-window search sees it.
class CManageDlg::CGrid : public IFreeWndGrid
{
public:
    explicit CGrid(CManageDlg& dlg) : m_dlg(dlg) {}

    int GetCurWnd() override { return m_dlg.m_VideoCtrl.GetCurWnd(); }
    int GetFirstVisibleWnd() override { return m_dlg.GetFirstVisibleWnd(); }
    uint32_t GetWndHandle(int index) override { return m_dlg.m_VideoCtrl.GetWndHandle(index); }
    // Mode 2 is the control's answer for a window that a running task owns.
    bool IsTaskWnd(uint32_t pane) override { return m_dlg.m_VideoCtrl.GetWndMode(pane) == 2; }
    bool HasPlayEntries(uint32_t pane) override { return m_dlg.IsWndOpen(pane); }
    void MakeCurrent(int index) override
    {
        // Selects in the control alone: unlike SelectWnd, this call neither stores m_nSelectedWnd
        // nor notifies the PTZ panel.
        m_dlg.m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, {CMarletArg::I4(index)});
    }
    int GetLayoutCount() override { return m_dlg.m_nWndsInLayout; }
    bool StepLayout() override
    {
        // OnSplitLayout stores the command before it looks for a layout, so each step moves on by
        // one even if the number has no window count, and repeated steps end at
        // kLastLayoutCommand.
        const int next = m_dlg.m_nLayoutCommand + 1;
        if (next > kLastLayoutCommand)
            return false;
        m_dlg.OnSplitLayout(next);
        return true;
    }
    void ApplyLayoutCount() override { m_dlg.ApplyLayout(m_dlg.m_nWndsInLayout, 1); }

private:
    // Not owned. FindFreeWnd builds the adapter on its stack, so the dialog outlives it.
    CManageDlg& m_dlg;
};

void CManageDlg::OnSplitLayout(int command)
{
    m_nLayoutCommand = command;
    // A count of 0 means that the command is not in this table, and the next kind of layout is
    // tried.
    if (const int n = NormalLayoutCount(command)) {
        // The old count has to be saved before it is overwritten: going from 4 windows to 9 leaves
        // 4 here and 9 in m_nWndsInLayout.
        m_nPrevWndCount = m_nWndsInLayout;
        m_nWndsInLayout = n;
        m_bSingleWnd = n == 1;
        ApplyLayout(n, 1);
        if (!m_bFullScreen)
            SizeVideoCtrl();
        return;
    }
    if (const int n = WLayoutCount(command)) {
        ApplyLayoutW(n);
        return;
    }
    // These commands keep the window count. In full screen they only stretch the control over the
    // client area again.
    if (command >= kFirstKeepCommand && command <= kLastLayoutCommand && m_bFullScreen &&
        m_VideoCtrl.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_VideoCtrl.MoveWindow(&client);
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_ARRANGE);
    }
}

// Sends the count n to the control but leaves m_nWndsInLayout alone; callers that change the
// layout store it first. A resend other than 1 keeps the TV wall from being sent the page.
void CManageDlg::ApplyLayout(int n, int resend)
{
    HighlightSplitButton(n);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(n)});
    // The control shows n windows now: a window shown alone is back in the grid.
    m_bSingleWnd = n == 1 ? 1 : 0;
    for (int i = 0; i < kMaxWindows; ++i)
        m_VideoCtrl.RefreshWnd(i);
    // The wall follows the page when the page is what is sent.
    if (resend == 1 && m_nTvWallFollowMode == 2)
        SendToTvWallTargets(0);
}

void CManageDlg::ApplyLayoutW(int n)
{
    m_nPrevWndCount = m_nWndsInLayout;
    m_nWndsInLayout = n;
    // The control passes through the full grid, with window 0 selected, before it is asked for n
    // windows. Resend is 0 for this step in between, so the wall gets the final page only.
    ApplyLayout(kMaxWindows, 0);
    SelectWnd(0);
    ApplyLayout(n, 1);
    m_bSingleWnd = n == 1;
    if (!m_bFullScreen)
        SizeVideoCtrl();
}

void CManageDlg::SizeVideoCtrl()
{
    if (!m_VideoCtrl.GetSafeHwnd())
        return;
    // Maximised, the margins come off the monitor's size: 1920 by 1080 gives 1709 by 961.
    // Otherwise the size is fixed.
    const int width = m_bMaximised ? (m_rcMonitor.right - m_rcMonitor.left) - 211 : 813;
    const int height = m_bMaximised ? (m_rcMonitor.bottom - m_rcMonitor.top) - 119 : 649;
    m_VideoCtrl.MoveWindow(14, 39, width, height);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_ARRANGE);
    // Once arranged in the space offered, the control reports the size it wants, and the second
    // move gives it exactly that.
    const int wanted = m_VideoCtrl.InvokeInt(CVideowindowctrl1::DISPID_WANTED_WIDTH);
    const int wantedHeight = m_VideoCtrl.InvokeInt(CVideowindowctrl1::DISPID_WANTED_HEIGHT);
    m_VideoCtrl.MoveWindow(14, 39, wanted, wantedHeight);
}

void CManageDlg::SelectWnd(int index)
{
    const CMarletArgs args = {CMarletArg::I4(index)};
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, args);
    // -1 means that the control has no current window yet, so the selection is sent once more.
    if (m_VideoCtrl.GetCurWnd() == -1)
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, args);
    m_nSelectedWnd = index;
    NotifyPtzOfSelection();
}

// A pane counts as visible when its client area is wider than 1 pixel; with no such pane the
// answer is -1.
int CManageDlg::GetFirstVisibleWnd()
{
    for (int i = 0; i < kMaxWindows; ++i) {
        const HWND pane = HWND::FromValue(m_VideoCtrl.GetWndHandle(i));
        CRect client;
        if (pane && ::GetClientRect(pane, &client) && client.Width() > 1)
            return i;
    }
    return -1;
}

// Takes screen coordinates, as GetWindowRect gives them. PtInRect leaves out the right and bottom
// edges, so a point on the border shared by two panes belongs to one of them.
int CManageDlg::GetWndAtPoint(POINT screen)
{
    for (int i = 0; i < kMaxWindows; ++i) {
        const HWND pane = HWND::FromValue(m_VideoCtrl.GetWndHandle(i));
        CRect rect;
        // Panes off the page are 1 pixel or less and never hold a point.
        if (pane && ::GetWindowRect(pane, &rect) && rect.Width() > 1 &&
            rect.PtInRect(screen))
            return i;
    }
    return -1;
}

int CManageDlg::SelectWndAtPoint(POINT screen)
{
    const int index = GetWndAtPoint(screen);
    // A point outside the panes returns -1 and leaves the selection as it was.
    if (index >= 0)
        SelectWnd(index);
    return index;
}

int CManageDlg::FindFreeWnd()
{
    CGrid grid(*this);
    // The leading :: is needed: the bare name would find this member instead of the free function.
    return ::FindFreeWnd(grid);
}

void CManageDlg::SetFullScreenMode(int on)
{
    // Both strips must exist, or the mode does not change at all.
    if (!m_pRightToolDlg || !m_pBottomToolDlg)
        return;
    m_bFullScreen = on;
    if (m_pMonitorDlg)
        m_pMonitorDlg->m_bFullScreen = on;
    if (m_pBottomBar)
        m_pBottomBar->SetFullScreen(on);
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd())
        m_pPtzControl->SetFullScreenLook(on);
    if (m_pRightTool)
        m_pRightTool->m_bFullScreen = on;
    // Both strips are hidden in either direction; in full screen TrackStripEdge shows them when
    // the mouse reaches their edge.
    m_pBottomToolDlg->ShowWindow(SW_HIDE);
    m_pRightToolDlg->ShowWindow(SW_HIDE);
    if (!m_VideoCtrl.GetSafeHwnd())
        return;
    if (!on) {
        // Docked again, the side panels popped up beside the strip are no
        // pop-ups any more: hiding the pop-ups must not empty the side column.
        ClosePopups();
        SizeVideoCtrl();
        LayoutControls();
        Invalidate(FALSE);
        return;
    }
    const CRect monitor(m_rcMonitor);
    CRect bar;
    m_pBottomToolDlg->GetWindowRect(&bar);
    // The place is relative to the monitor's corner: on 1920 by 1080, a bar of 1000 by 100 goes to
    // x 460, y 980.
    m_pBottomToolDlg->SetWindowPos(nullptr, (monitor.right - bar.Width() - monitor.left) / 2,
                                   monitor.bottom - bar.Height() - monitor.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect strip;
    m_pRightToolDlg->GetWindowRect(&strip);
    m_pRightToolDlg->SetWindowPos(nullptr, monitor.right - strip.Width(),
                                  monitor.top + (monitor.Height() - strip.Height()) / 2, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The grid alone covers the monitor: the panel's buttons and its side
    // column go until full screen is left (LayoutControls brings the column back).
    ShowPanelButtons(false);
    // ShowPanelButtons passes over the two lamps, so they are hidden here.
    for (UINT lamp : {IDC_MANAGE_LIGHT_ON, IDC_MANAGE_LIGHT_OFF})
        if (CWnd* button = GetDlgItem(static_cast<int>(lamp)))
            button->ShowWindow(SW_HIDE);
    for (CWnd* side : {static_cast<CWnd*>(m_pDeviceTree.get()), static_cast<CWnd*>(m_pDevStateShow.get()),
                       static_cast<CWnd*>(m_pPtzControl.get()), static_cast<CWnd*>(m_pMonitorDlg.get()),
                       m_pSettings.get()})
        if (side && side->GetSafeHwnd())
            side->ShowWindow(SW_HIDE);
    m_VideoCtrl.MoveWindow(0, 0, monitor.Width(), monitor.Height());
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_ARRANGE);
    Invalidate(FALSE);
}
