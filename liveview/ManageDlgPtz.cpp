#include "liveview/ManageDlg.h"

#include "core/language/InitLanguage.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/PtzRules.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/WinUser.h"

// The grid's mouse in the selected window's PTZ modes: steering in mouse-PTZ
// mode and a rectangle drawn in positioning mode become requests of the PTZ
// panel, only while that window plays.

void CManageDlg::OnVideoCtrlPtzEvent(int eventId, const CMarletArgs& args)
{
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i].Int() : 0; };
    if (eventId == kEventPtz)
        OnCtrlPtz(arg(0), arg(1), arg(2));
    else if (eventId == kEventRect)
        OnCtrlDragRect(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
}

void CManageDlg::OnCtrlPtz(int window, int direction, int speed)
{
    if (window == -1) {
        MessageBox(LangText(L"please select a monitor wnd first !"), LangText(L"System Prompt"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd() && m_pPtzControl->IsCurrentWndOpen() &&
        m_pPtzControl->IsCurrentWndPlaying())
        m_pPtzControl->SendMove(direction, speed);
}

void CManageDlg::OnCtrlDragRect(int window, int x1, int y1, int x2, int y2, int leftwards)
{
    if (window == -1) {
        MessageBox(LangText(L"please select a monitor wnd first !"), LangText(L"System Prompt"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (!m_pPtzControl || !m_pPtzControl->GetSafeHwnd() || !m_pPtzControl->IsCurrentWndOpen() ||
        !m_pPtzControl->IsCurrentWndPlaying())
        return;
    CRect client;
    const HWND pane = HWND::FromValue(m_VideoCtrl.GetWndHandle(window));
    if (!pane || !::GetClientRect(pane, &client))
        return;
    const tagPositionValues values =
        PositionRequestValues(x1, y1, x2, y2, client.Width(), client.Height(), leftwards != 0);
    m_pPtzControl->SendPosition(values.x, values.y, values.zoom);
}
