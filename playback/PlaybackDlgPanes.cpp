#include "playback/PlaybackDlg.h"

#include "platform/marlet/GridMouse.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"

// The panes as the operator picks them: a click makes a pane current (its
// records, its channel in the tree, its row in the list), a double click
// enlarges it and back, the pointer over the video brings the full-screen
// bars; and the record list's check boxes that follow its selection.

void CPlaybackDlg::OnVideoEvent(int eventId, const CMarletArgs& args)
{
    if (eventId == kEventRect && args.size() >= 5) {
        OnVideoRectangle(args[0].Int(), args[1].Int(), args[2].Int(), args[3].Int(), args[4].Int());
        return;
    }
    if (eventId == kEventMouseMove) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        FollowMouseInFullScreen(cursor);
        return;
    }
    if (eventId == kEventDblClick) {
        EnlargePane();
        return;
    }
    if (eventId != kEventRightClick && eventId != kEventClick)
        return;
    if (!SelectPaneFromControl())
        return;
    if (eventId == kEventRightClick && m_nMagnifier && args.size() >= 3)
        EndPaneMagnifier(m_nCurPane, args[1].Int(), args[2].Int());
}

bool CPlaybackDlg::TakeControlPane(int* pane)
{
    *pane = m_VideoCtrl.GetCurWnd();
    if (*pane == m_nCurPane)
        return true;
    if (!m_nQueryIdle) {
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, {CMarletArg::I4(m_nCurPane)});
        ReportClientCode(MSG_QUERY_RUNNING);
        return false;
    }
    return *pane >= 0 && *pane < kPaneCount;
}

bool CPlaybackDlg::SelectPaneFromControl()
{
    int pane = -1;
    if (!TakeControlPane(&pane))
        return false;
    if (pane == m_nCurPane)
        return true;
    m_nCurPane = pane;
    ShowPaneRecords(pane);
    FillRecordList(pane);
    SelectPaneInTree(pane);
    ShowCurrentRow(pane);
    UpdateStatusText(pane, false);
    InvalidateRect(&kVolumeMeter, FALSE);
    return true;
}

void CPlaybackDlg::EnlargePane()
{
    int pane = -1;
    if (!TakeControlPane(&pane) || pane < 0 || pane >= kPaneCount)
        return;
    m_nCurPane = pane;
    ShowPaneRecords(pane);
    InvalidateRect(&kVolumeMeter, FALSE);
    // In full screen the control already shows the panes its own way.
    if (!m_nFullScreen) {
        m_nPaneEnlarged = m_nPaneEnlarged ? 0 : 1;
        m_VideoCtrl.InvokeHelper(kVideoMethodOnePane, {CMarletArg::Bool(m_nPaneEnlarged != 0)});
    }
    UpdateStatusText(m_nCurPane, false);
}

// A click on a pane in magnifier mode ends the region magnified there.
void CPlaybackDlg::EndPaneMagnifier(int pane, int x, int y)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    const CPlayRecordList& p = m_panes[pane];
    const HWND window = HWND::FromValue(static_cast<uint32_t>(GetPaneWindow(pane)));
    if (p.fileOpen) {
        if (m_LocalRoom.GetSafeHwnd())
            m_LocalRoom.ShowZoom(p.playerPort, 0, 0, window, x, y, 0, 0, 0, 0);
        return;
    }
    if (m_PlaybackRoom.GetSafeHwnd())
        m_PlaybackRoom.StopZoom(window);
}

void CPlaybackDlg::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (change->iItem < 0 || !(change->uChanged & LVIF_STATE))
        return;
    const BOOL selected = (m_RecordList.GetItemState(change->iItem, LVIS_SELECTED) & LVIS_SELECTED) ? TRUE : FALSE;
    if (m_RecordList.GetCheck(change->iItem) != selected)
        m_RecordList.SetCheck(change->iItem, selected);
}

void CPlaybackDlg::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    UINT flags = 0;
    const int row = m_RecordList.HitTest(CPoint(click->ptAction), &flags);
    if (row < 0 || !(flags & LVHT_ONITEMSTATEICON))
        return;
    const bool selected = (m_RecordList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    m_RecordList.SetItemState(row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
}
