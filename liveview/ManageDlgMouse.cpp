/*
 * Receives the grid control's events and passes each to its method. OnVideoCtrlEvent takes the
 * numbers out of the argument list; ids it has no case for go on to OnVideoCtrlPtzEvent. Click and
 * double click read the selected window from the control.
 */
#include "liveview/ManageDlg.h"

#include "liveview/PTZControlDlg.h"
#include "liveview/RemoteDlg.h"
#include "platform/marlet/GridMouse.h"

// The events of the grid control: selection, one window alone and back, the
// window menu, swapping windows and the PTZ gestures.

namespace {

// The TV-wall follow modes that send again after a double click or a swap.
constexpr int kFollowSelected = 2;
constexpr int kFollowNone = 0;

} // namespace

void CManageDlg::OnVideoCtrlEvent(int eventId, const CMarletArgs& args)
{
    // A missing argument reads as 0, so a short list is never indexed past its end.
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i].Int() : 0; };
    switch (eventId) {
    case kEventClick:
        OnCtrlClick();
        break;
    case kEventDblClick:
        OnCtrlDblClick();
        break;
    case kEventMouseMove:
        OnCtrlMouseMove(arg(0), arg(2), arg(3));
        break;
    case kEventRightClick:
        OnCtrlRightClick(arg(0), arg(1), arg(2));
        break;
    case kEventExchange:
        OnCtrlWndSwap(arg(0), arg(1));
        break;
    default:
        OnVideoCtrlPtzEvent(eventId, args);
        break;
    }
}

void CManageDlg::OnCtrlClick()
{
    UpdateColorDlgForWnd();
    m_nSelectedWnd = m_VideoCtrl.GetCurWnd();
    ShowWndChannelInPeers();
    NotifyPtzOfSelection();
    if (m_pRemoteDlg && m_pRemoteDlg->GetSafeHwnd())
        m_pRemoteDlg->UpdateKeys();
}

void CManageDlg::OnCtrlDblClick()
{
    m_nSelectedWnd = m_VideoCtrl.GetCurWnd();
    NotifyPtzOfSelection();
    m_bSingleWnd = m_bSingleWnd ? 0 : 1;
    m_VideoCtrl.InvokeHelper(kMethodFullPane, {CMarletArg::I4(m_bSingleWnd)});
    if (m_nTvWallFollowMode == kFollowSelected)
        SendToTvWallTargets(1);
}

void CManageDlg::OnCtrlMouseMove(int window, int x, int y)
{
    TrackStripEdge(x, y);
    // TrackStripEdge takes the control's own coordinates, the tool bar those of the screen.
    POINT screen = {x, y};
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.ClientToScreen(&screen);
    TrackWndToolBar(window, screen);
}

void CManageDlg::OnCtrlWndSwap(int first, int second)
{
    // In mode 0 only a swap that involves the followed window is sent: with window 3 followed,
    // swapping 1 and 2 sends nothing, 1 and 3 does.
    if (m_nTvWallFollowMode == kFollowNone && first != m_nTvWallFollowedWnd && second != m_nTvWallFollowedWnd)
        return;
    SendToTvWallTargets(0);
}
