/*
 * Keeps one topmost window over a live pane and turns drags, mouse moves and wheel steps into zoom
 * requests for the device module. StartZoom records the device, channel, source and part size in
 * members, and Place, CentreFromCursor and PostZoom read most of their input from there, so the
 * members must be set before those run. Moves and right clicks arrive through the control's event
 * sink, wheel messages through the message map. Hiding the window sends zoom-off and then closes
 * the video; CloseZoomVideo clears the source, so EndZoom has to come first.
 */
#include "liveview/VideoForRoomDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/VideoCtrlKind.h"
#include "liveview/ZoomRules.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CVideoForRoomDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CVideoForRoomDlg::CVideoForRoomDlg() : CDialog(IDD, nullptr) {}

// The window goes while the control member still exists, so OnDestroy can clear the event sink and
// the window table entry.
CVideoForRoomDlg::~CVideoForRoomDlg()
{
    DestroyWindow();
}

CVideowindowctrl1* CVideoForRoomDlg::GetVideoCtrlOfKind(int kind)
{
    return kind == VIDEO_CTRL_ZOOM && m_VideoCtrl.GetSafeHwnd() ? &m_VideoCtrl : nullptr;
}

// A repeated call finds the window handle and succeeds without creating a second window.
BOOL CVideoForRoomDlg::CreateHidden(CWnd* pParent)
{
    return GetSafeHwnd() || Create(IDD, pParent);
}

BOOL CVideoForRoomDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_VIDEO_FOR_ROOM, this);
    CRect client;
    GetClientRect(&client);
    m_VideoCtrl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, this, IDC_VIDEO_FOR_ROOM_CTRL);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(1)});
    m_pane = GetZoomPane();
    // The sink captures this, which is why OnDestroy clears it. The event's own arguments are
    // ignored: the position is read from the system in screen pixels, as FollowMouse expects. A
    // right click only posts the zoom-off; the device and source stay recorded until
    // CloseZoomVideo.
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs&) {
        if (eventId == kEventMouseMove) {
            POINT cursor;
            ::GetCursorPos(&cursor);
            FollowMouse(cursor);
        } else if (eventId == kEventRightClick) {
            EndZoom(m_source);
        }
    });
    return TRUE;
}

void CVideoForRoomDlg::OnDestroy()
{
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.SetEventSink({});
    // The slot is emptied only while it still holds this window, so another window registered
    // there since is kept.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_VIDEO_FOR_ROOM) == this)
        context->SetWindow(SLOT_VIDEO_FOR_ROOM, nullptr);
    CDialog::OnDestroy();
}

void CVideoForRoomDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has created the control.
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.MoveWindow(0, 0, cx, cy);
}

void CVideoForRoomDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow) {
        EndZoom(m_source);
        CloseZoomVideo();
    }
}

BOOL CVideoForRoomDlg::OnMouseWheel(UINT, short zDelta, CPoint pt)
{
    StepWheel(zDelta, pt);
    return TRUE;
}

BOOL CVideoForRoomDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!IsWindowVisible())
        return CDialog::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(::LoadCursor(HINSTANCE(), IDC_HAND));
    return TRUE;
}

// Builds one request from the members. rect may be null only with the close code, because the
// other codes copy it into a memory block; on is read only with the switch code.
void CVideoForRoomDlg::PostZoom(int code, int on, const RECT* rect)
{
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* module = context ? context->m_dorvan : nullptr;
    // Returning before the block is allocated matters: without a module nobody would free it.
    if (!module)
        return;
    tagLogicMsg request = MakeLogicMsg(code);
    const int zoomPane = static_cast<int>(GetZoomPane());
    if (code == DORVAN_CLOSE_VIDEO) {
        request.SetInt(ZoomField::kRequester, ZoomField::kZoomRequester);
        request.SetInt(ZoomField::kSource, zoomPane);
        request.SetInt(ZoomField::kChannel, m_nChannel);
    } else {
        // One block per request: the module frees each one it is handed.
        void* block = NewMemory(static_cast<int>(sizeof(int32_t) * 4));
        const int32_t values[4] = {rect->left, rect->top, rect->right, rect->bottom};
        std::memcpy(block, values, sizeof values);
        request.SetInt(ZoomField::kSource, static_cast<int32_t>(m_source));
        request.SetInt(ZoomField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        if (code == DORVAN_ZOOM_SWITCH) {
            request.SetInt(ZoomField::kZoomPane, zoomPane);
            request.SetInt64(ZoomField::kSwitch, on);
        } else {
            request.SetInt(ZoomField::kRequester, ZoomField::kZoomRequester);
            request.SetInt(ZoomField::kChannel, m_nChannel);
            request.SetInt64(ZoomField::kAgainPane, zoomPane);
        }
    }
    request.SetInt64(ZoomField::kStream, m_nStream);
    request.SetDeviceId(m_deviceId);
    module->PostRequest(&request);
}

// centre is a screen point. It is converted to the source's client pixels for PlaceZoom, and the
// corner that comes back is converted to screen pixels again for SetWindowPos.
void CVideoForRoomDlg::Place(PaneHandle sourcePane, POINT centre)
{
    const HWND source = HWND::FromValue(sourcePane);
    if (!source)
        return;
    POINT client = centre;
    ::ScreenToClient(source, &client);
    const tagZoomPlace place = PlaceZoom(client, m_nWidth, m_nHeight, m_fZoom);
    POINT corner = place.corner;
    ::ClientToScreen(source, &corner);
    CRect now;
    GetWindowRect(&now);
    if (corner.x == now.left && corner.y == now.top && IsWindowVisible())
        return;
    // A hidden window is shown by the same call that positions it, so it first appears at its new
    // place. SWP_NOACTIVATE leaves the activation as it is.
    SetWindowPos(&CWnd::wndTopMost, corner.x, corner.y, place.size.cx, place.size.cy,
                 SWP_NOACTIVATE | (IsWindowVisible() ? 0 : SWP_SHOWWINDOW));
}

void CVideoForRoomDlg::StartZoom(const char* deviceId, int w, int h, int channel, PaneHandle source, POINT centre,
                                 const RECT& rect)
{
    if (!deviceId || !deviceId[0] || channel < 0 || !source)
        return;
    SetFocus();
    m_fZoom = kZoomMin;
    m_nWidth = w;
    m_nHeight = h;
    // Worked out before the members are overwritten. The source pane is not compared, so the same
    // channel dragged in another pane still counts as the same zoom; a zero m_source means that no
    // zoom is held and leads to a full start.
    const bool same = std::strncmp(m_deviceId, deviceId, sizeof m_deviceId) == 0 && m_nChannel == channel &&
                      m_nStream == 0 && m_source;
    Place(source, centre);
    if (!same) {
        // The members still hold the old device, channel and source here, so both requests address
        // the zoom being replaced.
        EndZoom(m_source);
        CloseZoomVideo();
        // Closing forgets the old zoom's rectangle; the new one is what the
        // mouse and the wheel go on with.
        m_nWidth = w;
        m_nHeight = h;
    }
    std::strncpy(m_deviceId, deviceId, sizeof m_deviceId - 1);
    m_nChannel = channel;
    m_source = source;
    m_nStream = 0;
    if (same) {
        PostZoom(DORVAN_ZOOM_AGAIN, 0, &rect);
        m_VideoCtrl.SetWndIdle(0, TRUE);
        m_VideoCtrl.RefreshWnd(0);
    } else {
        // Stored only now, because the EndZoom above had to send the old rectangle.
        m_lastRect = rect;
        PostZoom(DORVAN_ZOOM_SWITCH, 1, &rect);
    }
}

void CVideoForRoomDlg::EndZoom(PaneHandle source)
{
    if (!source)
        return;
    // PostZoom takes its source from m_source, so the argument is swapped in for one request and
    // the held source is put back. This lets a pane other than the current one be switched off.
    const PaneHandle kept = m_source;
    m_source = source;
    PostZoom(DORVAN_ZOOM_SWITCH, 0, &m_lastRect);
    m_source = kept;
}

void CVideoForRoomDlg::CloseZoomVideo()
{
    // The close request is built from the members and must go out before they are cleared. A
    // second call finds them empty and posts nothing.
    if (m_deviceId[0] && m_nChannel >= 0 && m_source) {
        PostZoom(DORVAN_CLOSE_VIDEO, 0, nullptr);
        m_fZoom = kZoomMin;
        m_nWidth = 0;
        m_nHeight = 0;
    }
    std::memset(m_deviceId, 0, sizeof m_deviceId);
    m_nChannel = -1;
    m_source = 0;
    m_nStream = 0;
}

POINT CVideoForRoomDlg::CentreFromCursor(POINT cursor)
{
    CRect source;
    ::GetWindowRect(HWND::FromValue(m_source), &source);
    return FollowCentre(cursor, source, m_nWidth, m_nHeight);
}

void CVideoForRoomDlg::FollowMouse(POINT cursor)
{
    if (CWnd::GetFocus() != this)
        SetFocus();
    if (!m_source || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    const POINT centre = CentreFromCursor(cursor);
    Place(m_source, centre);
    POINT c = centre;
    ::ScreenToClient(HWND::FromValue(m_source), &c);
    // The part in the source's client pixels, centred on c. With c at (200, 150) and a part of 100
    // x 60 it is {150, 120, 250, 180}.
    const RECT rect = {c.x - m_nWidth / 2, c.y - m_nHeight / 2, c.x + m_nWidth / 2, c.y + m_nHeight / 2};
    // The zoom-off must carry the previous rectangle, so m_lastRect changes only after it.
    EndZoom(m_source);
    m_lastRect = rect;
    PostZoom(DORVAN_ZOOM_SWITCH, 1, &rect);
}

void CVideoForRoomDlg::StepWheel(int delta, POINT cursor)
{
    if (!IsWindowVisible() || !m_source)
        return;
    if (!StepZoom(&m_fZoom, delta))
        return;
    // The new magnification takes effect through Place, which reads m_fZoom; no request is posted
    // for a wheel step.
    Place(m_source, CentreFromCursor(cursor));
}
