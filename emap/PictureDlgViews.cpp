#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "emap/PopupPlacement.h"
#include "platform/win/CodePage.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr SIZE kNormalSize = {1024, 715};
constexpr RECT kNormalMap = {289, 30, 289 + 731, 30 + 682};
constexpr RECT kNormalTree = {17, 45, 17 + 250, 45 + 362};
constexpr RECT kNormalPane = {14, 471, 14 + 253, 471 + 194};
constexpr int kPaneFullFlag = 17;
constexpr int kPopupHandle = 21;

// The full rectangle of the monitor holding the rectangle's centre; the
// primary screen when none does.
CRect MonitorOf(const CRect& rect)
{
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (HMONITOR monitor = MonitorFromPoint(centre, MONITOR_DEFAULTTONULL); monitor && GetMonitorInfo(monitor, &info))
        return CRect(info.rcMonitor);
    return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

} // namespace

void CPictureDlg::OnMapFull()
{
    m_MapCtrl.SetFullMode(m_bFullView ? FALSE : TRUE);
    IMapVideoPopupRole* popup = Popup();
    if (!m_bFullView) {
        GetWindowRect(&m_rcWindow);
        GetWindowPlacement(&m_placeBeforeFull);
        m_bFullView = 1;
        const CRect monitor = MonitorOf(m_rcWindow);
        SetWindowPos(nullptr, monitor.left, monitor.top, monitor.Width(), monitor.Height(),
                     SWP_NOZORDER | SWP_SHOWWINDOW);
        m_Skin.m_btnHide.ShowWindow(SW_HIDE);
        m_Skin.m_btnQuit.ShowWindow(SW_HIDE);
        m_Skin.ShowControls(FALSE);
        m_MapTree.ShowWindow(SW_HIDE);
        // The pane would lie over the enlarged map; its video goes to the pop-up.
        m_VideoPane.ShowWindow(SW_HIDE);
        m_MapCtrl.MoveWindow(0, 0, monitor.Width(), monitor.Height());
        ShowFullViewExit(monitor.Width());
        XMLCamera* camera = m_PaneChannel.open ? FindCameraOfChannel(m_PaneChannel.deviceId, m_PaneChannel.channel)
                                               : nullptr;
        if (camera && popup) {
            popup->SetChannel(m_PaneChannel.channel, m_PaneChannel.stream, m_PaneChannel.deviceId);
            tagLogicMsg request =
                MakeMapOpenRequest(popup->GetVideoWndHandle(), m_PaneChannel.channel, m_PaneChannel.deviceId);
            request.SetInt64(VideoField::kStream, m_PaneChannel.stream);
            PostRequest(request);
            short x = 0;
            short y = 0;
            m_MapCtrl.GetIconPos(CString(kavo::ToWide(camera->id).c_str()), &x, &y, 0);
            CRect map;
            m_MapCtrl.GetWindowRect(&map);
            CRect rect;
            m_PopupVideo->GetWindowRect(&rect);
            const POINT corner = PopupCornerBesideIcon(POINT{map.left + x, map.top + y},
                                                       SIZE{rect.Width(), rect.Height()}, map.top);
            int left = corner.x;
            int top = corner.y;
            popup->PlaceWindow(&left, &top);
            m_PopupVideo->MoveWindow(left, top, rect.Width(), rect.Height());
            popup->SaveWindowRect();
            ClosePaneVideo();
            // Shown without taking the focus, so that Esc still reaches the map.
            m_PopupVideo->ShowWindow(SW_SHOWNA);
        }
        // Last, as closing the pane's video focuses the window: Esc goes to the map.
        m_MapCtrl.SetFocus();
        return;
    }
    m_bFullView = 0;
    // The size handling lays the map and the tree out again, once.
    RestorePlacement(m_placeBeforeFull);
    if (m_Skin.m_btnMapFull.GetSafeHwnd())
        m_Skin.m_btnMapFull.MoveWindow(&m_rcMapFullButton);
    m_Skin.ShowFullViewFace(FALSE);
    m_Skin.ShowControls(TRUE);
    m_VideoPane.ShowWindow(SW_SHOW);
    if (popup) {
        std::string deviceId;
        int channel = 0;
        int stream = 0;
        if (popup->GetChannel(&deviceId, &channel, &stream))
            SetPaneChannel(stream, deviceId.c_str(), channel);
        popup->CloseVideo();
    }
    if (m_PaneChannel.open) {
        m_Skin.EnableControls(TRUE);
        tagLogicMsg request = MakeMapOpenRequest(PaneHandle(), m_PaneChannel.channel, m_PaneChannel.deviceId);
        request.SetInt64(VideoField::kStream, m_PaneChannel.stream);
        PostRequest(request);
    } else {
        RefreshTalkButton();
        m_Skin.m_btnHide.EnableWindow(TRUE);
        m_Skin.m_btnQuit.EnableWindow(TRUE);
    }
    if (m_PopupVideo)
        m_PopupVideo->ShowWindow(SW_HIDE);
    // Centred over itself: it stays where it was unless it sticks out of its
    // monitor's work area, which pulls it back in.
    CenterWindow(this);
}

// The full view hides every control of the window, but a full-screen map
// with nothing to click out of it (Esc aside) looks like a trap: the
// "mapfull" button stays, in the top right corner above the map, with the
// face and tip of a way back, and takes the view back as it brought it.
void CPictureDlg::ShowFullViewExit(int width)
{
    CxSkinButton& button = m_Skin.m_btnMapFull;
    if (!button.GetSafeHwnd())
        return;
    button.GetWindowRect(&m_rcMapFullButton);
    ScreenToClient(&m_rcMapFullButton);
    constexpr int kMargin = 8;
    button.SetWindowPos(&CWnd::wndTop, width - m_rcMapFullButton.Width() - kMargin, kMargin, 0, 0,
                        SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_Skin.ShowFullViewFace(TRUE);
}

void CPictureDlg::OnDblClickVideo()
{
    if (!m_PaneChannel.open)
        return;
    m_bPaneFull = !m_bPaneFull;
    if (m_bPaneFull) {
        GetWindowRect(&m_rcBeforePaneFull);
        GetWindowPlacement(&m_placeBeforePaneFull);
        const CRect monitor = MonitorOf(m_rcBeforePaneFull);
        m_VideoPane.InvokeHelper(kPaneFullFlag, {CMarletArg::Bool(true)});
        m_Skin.ShowControls(FALSE);
        SetWindowPos(nullptr, monitor.left, monitor.top, monitor.Width(), monitor.Height(),
                     SWP_NOZORDER | SWP_SHOWWINDOW);
        m_VideoPane.SetWindowPos(nullptr, 0, 0, monitor.Width(), monitor.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
        m_Skin.m_btnMapFull.ShowWindow(SW_HIDE);
        m_MapTree.ShowWindow(SW_HIDE);
        // The enlarged pane takes the keyboard, as a click on it does, so
        // that Esc comes to it rather than to a control it now covers.
        m_VideoPane.SetFocus();
        m_MapCtrl.Refresh(0, 0);
        return;
    }
    RestorePlacement(m_placeBeforePaneFull);
    const CRect pane = NormalPaneRect();
    m_VideoPane.SetWindowPos(nullptr, pane.left, pane.top, pane.Width(), pane.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    m_VideoPane.InvokeHelper(kPaneFullFlag, {CMarletArg::Bool(false)});
    m_Skin.ShowControls(TRUE);
    m_MapTree.ShowWindow(SW_SHOW);
    if (!m_bFullView) {
        m_Skin.m_btnHide.ShowWindow(SW_SHOW);
        m_Skin.m_btnQuit.ShowWindow(SW_SHOW);
    }
}

// Back where the window was, shown: the rectangle it had, to the pixel.
void CPictureDlg::RestorePlacement(WINDOWPLACEMENT place)
{
    place.showCmd = SW_SHOW;
    SetWindowPlacement(&place);
}

// A window of another size than the layout's 1024 x 715 (over a maximised
// main window) gives the map the room it gains or loses; the tree takes the
// height, the video pane and its buttons keep to the bottom edge, the top
// right buttons to the right edge.
SIZE CPictureDlg::NormalLayoutChange() const
{
    CRect client;
    GetClientRect(&client);
    // A window not given a size yet is laid out at the design size.
    if (client.IsRectEmpty())
        return SIZE{0, 0};
    return SIZE{client.Width() - kNormalSize.cx, client.Height() - kNormalSize.cy};
}

CRect CPictureDlg::NormalPaneRect() const
{
    CRect pane(kNormalPane);
    pane.OffsetRect(0, NormalLayoutChange().cy);
    return pane;
}

void CPictureDlg::LayOutNormal()
{
    if (!m_MapCtrl.GetSafeHwnd() || m_bFullView || m_bPaneFull)
        return;
    const SIZE change = NormalLayoutChange();
    m_MapCtrl.SetWindowPos(nullptr, kNormalMap.left, kNormalMap.top,
                           std::max(0, static_cast<int>(kNormalMap.right - kNormalMap.left + change.cx)),
                           std::max(0, static_cast<int>(kNormalMap.bottom - kNormalMap.top + change.cy)),
                           SWP_NOZORDER | SWP_SHOWWINDOW);
    m_MapTree.SetWindowPos(nullptr, kNormalTree.left, kNormalTree.top, kNormalTree.right - kNormalTree.left,
                           std::max(0, static_cast<int>(kNormalTree.bottom - kNormalTree.top + change.cy)),
                           SWP_NOZORDER | SWP_SHOWWINDOW);
    if (m_VideoPane.GetSafeHwnd()) {
        const CRect pane = NormalPaneRect();
        m_VideoPane.SetWindowPos(nullptr, pane.left, pane.top, pane.Width(), pane.Height(), SWP_NOZORDER);
    }
    m_Skin.PlaceAlongEdges(change.cx, change.cy);
}

void CPictureDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOutNormal();
}

void CPictureDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow && m_MapCtrl.GetSafeHwnd())
        m_MapCtrl.Refresh(0, 0);
}

void CPictureDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    if (!m_bFullView && !m_bPaneFull) {
        CPoint screen = point;
        ClientToScreen(&screen);
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
}

void CPictureDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (InMapTitleStrip(point.x, point.y, client.Width()))
        OnMapFull();
    CDialog::OnLButtonDblClk(nFlags, point);
}

LRESULT CPictureDlg::OnRefreshMessage(WPARAM, LPARAM)
{
    return 0;
}

bool CPictureDlg::GetMapImage(int mapId, CString* image)
{
    XMLImage* map = FindMapById(mapId);
    if (!map || !image)
        return false;
    *image = CString(kavo::ToWide(map->image).c_str());
    return true;
}
