/*
 * Places the live-view panel and its top-level frame and passes user actions on to other windows.
 * A maximise toggle stores the panel's own rectangle and the monitor's in members, and the later
 * placement methods read them back, so the toggle has to run before the saved rectangle means
 * anything. Other windows are looked up by slot at each call instead of being kept, and a missing
 * one makes that step drop out quietly. Requests to the device service go through the module
 * pointer of the shared context.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/VideoCtrlKind.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/MinimiseOffer.h"
#include "liveview/PanelGeometry.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"

namespace {

constexpr int kDeviceTimeRequest = 418;

// Gives the window in a slot as the role asked for, or null in four cases: no context, an empty
// slot, no window handle yet, or an object that does not implement the role. Callers therefore
// need a single null test before using the result.
template <class Window>
Window* Existing(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(slot) : nullptr;
    return window && window->GetSafeHwnd() ? dynamic_cast<Window*>(window) : nullptr;
}

} // namespace

void CManageDlg::SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state)
{
    // Every control that shows live titles; the zoom window shows none.
    for (int kind : {VIDEO_CTRL_PANEL, VIDEO_CTRL_MAP, VIDEO_CTRL_MAP_FULL, VIDEO_CTRL_ALARM}) {
        // GetVideoCtrl gives null for a control whose window does not exist, so the options reach
        // just the controls present at this moment.
        if (CVideowindowctrl1* ctrl = GetVideoCtrl(kind))
            ctrl->InvokeHelper(CVideowindowctrl1::DISPID_OSD,
                               {CMarletArg::I4(static_cast<int32_t>(back)), CMarletArg::I4(static_cast<int32_t>(text)),
                                CMarletArg::I4(size), CMarletArg::I4(position), CMarletArg::I4(state)});
    }
}

void CManageDlg::SyncDeviceTime(int interval, int bound)
{
    // Without a module the request is dropped and the caller gets no sign of it.
    IDorvan* module = Module();
    if (!module)
        return;
    tagLogicMsg request = MakeLogicMsg(kDeviceTimeRequest);
    request.arg1 = interval;
    request.arg2 = bound;
    module->PostRequest(&request);
}

int CManageDlg::SelectWndAtPoint(int screenX, int screenY)
{
    return SelectWndAtPoint(POINT{screenX, screenY});
}

void CManageDlg::OnMinimize()
{
    // The button state is brought up to date first, and its result decides whether the frame may
    // be minimised now.
    if (!UpdateMinimiseButton(*this))
        return;
    if (CWnd* frame = GetTopLevelParent())
        frame->ShowWindow(SW_SHOWMINIMIZED);
}

// Switches between maximised and design size. The flag changes first, then the panel moves, then
// the frame follows, and the buttons are laid out last for the new size.
void CManageDlg::ToggleMaximisedMode()
{
    auto* frame = Existing<IMainFrameLiveTarget>(SLOT_MAIN_FRAME);
    CWnd* parent = GetParent();
    if (!m_bMaximised) {
        m_bMaximised = 1;
        CRect own;
        GetWindowRect(&own);
        // The centre of the panel picks the monitor when it straddles two. A centre that lies on
        // no display gives null, and the primary screen's size is used instead.
        const HMONITOR monitor = MonitorFromPoint(own.CenterPoint(), MONITOR_DEFAULTTONULL);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        m_rcMonitor = monitor && GetMonitorInfoW(monitor, &info)
                          ? info.rcMonitor
                          : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // MoveWindow takes a child's rectangle in the client coordinates of its parent, so the
        // screen rectangle is converted before it is saved for the way back.
        if (parent)
            parent->ScreenToClient(&own);
        m_rcBeforeMaximised = own;
        MoveWindow(&m_rcMonitor);
        if (frame)
            frame->MaximizeToRect(m_rcMonitor.left, m_rcMonitor.top, m_rcMonitor.right, m_rcMonitor.bottom, 1);
        // The buttons need a size, not a position: a monitor spanning 1920 to 3840 across and 0 to
        // 1080 down gives 1920 by 1080.
        PlaceButtons(m_rcMonitor.right - m_rcMonitor.left, m_rcMonitor.bottom - m_rcMonitor.top);
    } else {
        m_bMaximised = 0;
        PlaceAtDesignSize();
        if (frame)
            frame->RestoreRectPlacement();
        PlaceButtons(kDesignWidth, kDesignHeight);
    }
    // The grid takes the size of the mode it is now in.
    if (!m_bFullScreen)
        SizeVideoCtrl();
    if (m_pBottomBar)
        m_pBottomBar->FollowPanelWithMap();
    Invalidate(FALSE);
}

void CManageDlg::PlaceAtDesignSize()
{
    // A width of 0 marks a panel that was never maximised. After the first maximise the saved
    // rectangle is used here, and each later maximise overwrites it.
    const CRect saved(m_rcBeforeMaximised);
    if (saved.Width() != 0) {
        MoveWindow(&saved);
        return;
    }
    // Never maximised yet: centred in the display of the last full-screen
    // switch (the primary screen at start).
    RECT display{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A screen rectangle with no width counts as not set and leaves the primary screen in place.
    if (auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp()); app && app->GetScreenRect().right > app->GetScreenRect().left)
        display = app->GetScreenRect();
    const POINT offset = DesignOffset(display);
    MoveWindow(offset.x, offset.y, kDesignWidth, kDesignHeight);
}

// Puts the panel back in the mode it already has: m_bMaximised is read and never changed. Unlike
// the toggle, it passes 0 as the last argument of MaximizeToRect and leaves the grid's size alone.
void CManageDlg::RestorePlacement()
{
    ShowWindow(SW_SHOW);
    auto* frame = Existing<IMainFrameLiveTarget>(SLOT_MAIN_FRAME);
    if (m_bMaximised) {
        MoveWindow(&m_rcMonitor);
        if (frame)
            frame->MaximizeToRect(m_rcMonitor.left, m_rcMonitor.top, m_rcMonitor.right, m_rcMonitor.bottom, 0);
        PlaceButtons(m_rcMonitor.right - m_rcMonitor.left, m_rcMonitor.bottom - m_rcMonitor.top);
    } else {
        PlaceButtons(kDesignWidth, kDesignHeight);
        PlaceAtDesignSize();
        if (frame)
            frame->RestoreRectPlacement();
    }
    if (m_pBottomBar)
        m_pBottomBar->FollowPanelWithMap();
    Invalidate(FALSE);
}

void CManageDlg::HandleMouseWheel(int direction, int steps)
{
    // Lens command 18: the wheel's zoom.
    constexpr int kWheelLens = 18;
    if (m_nSelectedWnd < 0)
        return;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(m_nSelectedWnd);
    // A grid position may exist without a stream, so both the handle and the open state are
    // checked before the PTZ panel is asked.
    if (!pane || !IsWndOpen(pane))
        return;
    auto* ptz = Existing<IPTZControlWheelTarget>(SLOT_PTZ_CONTROL);
    // The wheel zooms only while the PTZ panel reports this window as playing and the grid has it
    // in PTZ simulation.
    if (ptz && ptz->IsWndPlaying(pane) && m_VideoCtrl.IsWndPtzSimulate(m_nSelectedWnd))
        ptz->SendLens(kWheelLens, direction, steps);
}

void CManageDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click taken by the status area ends here, so it can't also start a drag.
    if (OnStatusClick(point))
        return;
    CWnd* frame = GetTopLevelParent();
    // Passing the press on as a title-bar hit lets Windows drag the whole frame by the panel. A
    // maximised panel must stay put, and a panel that is its own top-level window has no frame to
    // drag.
    if (!m_bMaximised && frame && frame != this) {
        CPoint screen = point;
        // Non-client mouse messages carry screen coordinates, while the point arrives in client
        // ones.
        ClientToScreen(&screen);
        frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CManageDlg::OnQuit()
{
    if (auto* bottom = Existing<IBottomToolDlgBoard>(SLOT_BOTTOM_TOOL)) {
        bottom->OnQuit();
        return;
    }
    // Without the bottom bar the frame's quit command asks for the orderly exit.
    if (CWnd* frame = GetTopLevelParent(); frame && frame != this)
        frame->PostMessage(WM_COMMAND, ID_OTHERS_QUIT);
}
