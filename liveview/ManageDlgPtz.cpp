/*
 * Turns mouse events of the video grid into PTZ moves, positioning requests or digital zoom.
 * OnVideoCtrlPtzEvent unpacks the event's arguments and hands them to OnCtrlPtz or OnCtrlDragRect.
 * A drawn rectangle has two uses: in zoom mode it starts the zoom dialog, otherwise it goes to the
 * PTZ panel as a position.
 */
#include "liveview/ManageDlg.h"

#include "core/language/InitLanguage.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/PtzRules.h"
#include "liveview/SplitLayouts.h"
#include "liveview/VideoForRoomDlg.h"
#include "platform/win/Cursor.h"

#include <algorithm>
#include "platform/marlet/GridMouse.h"
#include "platform/win/WinUser.h"

// The grid's mouse in the selected window's PTZ modes: steering in mouse-PTZ
// mode and a rectangle drawn in positioning mode become requests of the PTZ
// panel, only while that window plays.

void CManageDlg::OnVideoCtrlPtzEvent(int eventId, const CMarletArgs& args)
{
    // An argument the event did not bring reads as 0, so a short list can't be read past its end.
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i].Int() : 0; };
    if (eventId == kEventPtz)
        OnCtrlPtz(arg(0), arg(1), arg(2));
    else if (eventId == kEventRect)
        OnCtrlDragRect(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
}

void CManageDlg::OnCtrlPtz(int window, int direction, int speed)
{
    // A window of -1 means none is selected; the user is told, and nothing is sent.
    if (window == -1) {
        MessageBox(LangText(L"please select a monitor wnd first !"), LangText(L"System Prompt"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd() && m_pPtzControl->IsCurrentWndOpen() &&
        m_pPtzControl->IsCurrentWndPlaying())
        m_pPtzControl->SendMove(direction, speed);
}

// Ends the zoom only if the zoom dialog's source is the pane at this index, so calling it for an
// unrelated window does nothing.
void CManageDlg::ReleaseFromZoom(int index)
{
    if (!m_bZoomMode || !m_pZoomDlg || !m_pZoomDlg->GetSafeHwnd())
        return;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(index);
    if (pane && pane == m_pZoomDlg->GetSource())
        m_pZoomDlg->EndZoom(pane);
}

void CManageDlg::StartDigitalZoom(int window, int x1, int y1, int x2, int y2)
{
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(window);
    // A drag without width or height is a plain click and spans no area to enlarge.
    if (x1 == x2 || y1 == y2 || !pane || !IsWndOpen(pane) || !m_pZoomDlg || !m_pZoomDlg->GetSafeHwnd())
        return;
    char deviceId[32] = {};
    int channel = -1;
    // If nothing plays in the window, the id stays empty and the channel -1, as set above.
    GetWndChannel(window, deviceId, &channel);
    // A drag may run in any direction, so the corners are sorted: from (300, 200) to (100, 80)
    // gives left 100, top 80, right 300, bottom 200. The centre is then (200, 140) and the size
    // 200 by 120.
    const RECT rect = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(HWND::FromValue(pane), &centre);
    SetCursorPos(centre.x, centre.y);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_DIGITAL_ZOOM, {CMarletArg::I4(1)});
    m_pZoomDlg->StartZoom(deviceId, rect.right - rect.left, rect.bottom - rect.top, channel, pane, centre, rect);
}

void CManageDlg::OnCtrlDragRect(int window, int x1, int y1, int x2, int y2, int leftwards)
{
    if (window == -1) {
        MessageBox(LangText(L"please select a monitor wnd first !"), LangText(L"System Prompt"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_bZoomMode) {
        // The zoom follows one source at a time, so a zoom on another window is ended before this
        // one starts.
        for (int i = 0; i < kMaxWindows; ++i)
            if (i != window)
                ReleaseFromZoom(i);
        StartDigitalZoom(window, x1, y1, x2, y2);
        return;
    }
    if (!m_pPtzControl || !m_pPtzControl->GetSafeHwnd() || !m_pPtzControl->IsCurrentWndOpen() ||
        !m_pPtzControl->IsCurrentWndPlaying())
        return;
    CRect client;
    const HWND pane = HWND::FromValue(m_VideoCtrl.GetWndHandle(window));
    if (!pane || !::GetClientRect(pane, &client))
        return;
    // The pane's client size goes along with the corners, since the drag is in pixels of that
    // pane. An unknown pane has already returned above.
    const tagPositionValues values =
        PositionRequestValues(x1, y1, x2, y2, client.Width(), client.Height(), leftwards != 0);
    m_pPtzControl->SendPosition(values.x, values.y, values.zoom);
}
