/*
 * Keeps a topmost pop-up with one video control centred over a source pane. A mouse move on the
 * control becomes a centre held inside the source, which places the pop-up and then reaches the
 * derived class as a region in source client pixels. A wheel turn changes the zoom and places the
 * pop-up again, with no new region sent. Both paths share m_source, the region's size and m_fZoom,
 * and move nothing while there is no source.
 */
#include "playback/MagnifierRoomDlg.h"

#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"
#include "playback/MagnifierRules.h"

BEGIN_MESSAGE_MAP(CMagnifierRoomDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMagnifierRoomDlg::CMagnifierRoomDlg(UINT templateId) : CDialog(templateId, nullptr) {}

void CMagnifierRoomDlg::CreatePane(UINT id)
{
    CRect client;
    GetClientRect(&client);
    m_VideoCtrl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, this, id);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(1)});
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs&) {
        if (eventId == kEventMouseMove)
            OnPaneMouseMove();
        else if (eventId == kEventRightClick)
            OnPaneRightClick();
    });
}

void CMagnifierRoomDlg::OnDestroy()
{
    // The sink holds a plain this, so it is taken off before the window goes down.
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.SetEventSink({});
    CDialog::OnDestroy();
}

void CMagnifierRoomDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message may come before CreatePane has made the control.
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.MoveWindow(0, 0, cx, cy);
}

HWND CMagnifierRoomDlg::MagnifierPane()
{
    return m_VideoCtrl.GetSafeHwnd() ? HWND::FromValue(static_cast<uint32_t>(m_VideoCtrl.GetWndHandle(0))) : HWND();
}

void CMagnifierRoomDlg::PlaceRoom(HWND source, int x, int y)
{
    if (!source || !GetSafeHwnd())
        return;
    // The placing is worked out in the source's client pixels and brought back to the screen,
    // where GetWindowRect can be compared with it.
    POINT p = {x, y};
    ::ScreenToClient(source, &p);
    const magnifier::tagRoomPlace place = magnifier::PlaceRoom(p, m_nWidth, m_nHeight, m_fZoom);
    POINT corner = place.corner;
    ::ClientToScreen(source, &corner);
    CRect now;
    GetWindowRect(&now);
    // A magnifier closed and opened again on the same rectangle stands where
    // it stood: it is shown all the same, or the picture goes to a hidden pane.
    const bool visible = IsWindowVisible() != FALSE;
    // The size needs no test of its own: round the same centre, a zoom from 2 to 2.5 moves the
    // corner of a 100-pixel region by 25 pixels.
    if (corner.x == now.left && corner.y == now.top && visible)
        return;
    SetWindowPos(&CWnd::wndTopMost, corner.x, corner.y, place.size.cx, place.size.cy,
                 SWP_NOACTIVATE | (visible ? 0 : SWP_SHOWWINDOW));
    OnRoomPlaced();
}

POINT CMagnifierRoomDlg::CentreFromCursor(POINT cursor) const
{
    CRect pane;
    ::GetWindowRect(m_source, &pane);
    return magnifier::FollowCentre(cursor, pane, m_nWidth, m_nHeight);
}

void CMagnifierRoomDlg::OnPaneMouseMove()
{
    // Windows sends wheel turns to the window with the focus, so the pop-up takes it for
    // OnMouseWheel to be called.
    if (CWnd::GetFocus() != this)
        SetFocus();
    if (!m_source)
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    const POINT centre = CentreFromCursor(cursor);
    PlaceRoom(m_source, centre.x, centre.y);
    POINT p = centre;
    ::ScreenToClient(m_source, &p);
    FollowRegion(magnifier::RegionAround(p, m_nWidth, m_nHeight));
}

void CMagnifierRoomDlg::StepWheel(int delta, POINT cursor)
{
    if (!IsWindowVisible() || !m_source)
        return;
    if (!magnifier::StepZoom(&m_fZoom, delta))
        return;
    const POINT centre = CentreFromCursor(cursor);
    PlaceRoom(m_source, centre.x, centre.y);
}

BOOL CMagnifierRoomDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    StepWheel(zDelta, pt);
    return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}
