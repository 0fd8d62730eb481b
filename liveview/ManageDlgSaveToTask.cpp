/*
 * Tells which pane, window of the running task and task the panel shows, asking the video control
 * and the bottom bar afresh on each call.
 */
#include "liveview/ManageDlg.h"

#include "liveview/BottomToolDlg.h"
#include "schemes/MonitorScheme.h"

namespace {

// The video control's mode of a pane showing a window of the running task.
constexpr int kTaskWindowMode = 2;

} // namespace

int CManageDlg::GetShownWndCount() const
{
    return m_bSingleWnd ? 1 : m_nWndsInLayout;
}

int CManageDlg::GetWndPane(int w)
{
    return static_cast<int>(m_VideoCtrl.GetWndHandle(w));
}

int CManageDlg::GetRunningTaskWnd(int w)
{
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(w);
    // The null pane is ruled out before its mode is read. An index of kSchemeWindowSlots or more
    // gives -1, like a negative one.
    if (!pane || m_VideoCtrl.GetWndMode(pane) != kTaskWindowMode)
        return -1;
    const int index = m_VideoCtrl.GetWndTaskIndex(pane);
    return index >= 0 && index < kSchemeWindowSlots ? index : -1;
}

CSchemeTask* CManageDlg::GetRunningTask()
{
    return m_pBottomBar ? m_pBottomBar->GetRunningTask() : nullptr;
}
