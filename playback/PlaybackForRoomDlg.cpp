#include "playback/PlaybackForRoomDlg.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"
#include "playback/MagnifierRules.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CPlaybackForRoomDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CPlaybackForRoomDlg::CPlaybackForRoomDlg() : CDialog(IDD, nullptr) {}

CPlaybackForRoomDlg::~CPlaybackForRoomDlg()
{
    DestroyWindow();
}

BOOL CPlaybackForRoomDlg::CreateHidden(CWnd* pParent)
{
    return GetSafeHwnd() || Create(IDD, pParent);
}

BOOL CPlaybackForRoomDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_PLAYBACK_FOR_ROOM, this);
    CRect client;
    GetClientRect(&client);
    m_VideoCtrl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, this, IDC_PLAYBACK_FOR_ROOM_CTRL);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(1)});
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs&) {
        if (eventId == kEventMouseMove)
            OnPaneMouseMove();
        else if (eventId == kEventRightClick)
            OnPaneEvent();
    });
    return TRUE;
}

void CPlaybackForRoomDlg::OnDestroy()
{
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.SetEventSink({});
    if (CCommonData* context = CCommonData::PeekInstance();
        context && context->GetWindow(SLOT_PLAYBACK_FOR_ROOM) == this)
        context->SetWindow(SLOT_PLAYBACK_FOR_ROOM, nullptr);
    CDialog::OnDestroy();
}

void CPlaybackForRoomDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.MoveWindow(0, 0, cx, cy);
}

void CPlaybackForRoomDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow)
        StopZoom(m_source);
    CDialog::OnShowWindow(bShow, nStatus);
}

HWND CPlaybackForRoomDlg::MagnifierPane()
{
    return m_VideoCtrl.GetSafeHwnd() ? HWND::FromValue(static_cast<uint32_t>(m_VideoCtrl.GetWndHandle(0))) : HWND();
}

void CPlaybackForRoomDlg::PostZoom(int code, int on, HWND window, const RECT* rect, const char* deviceId,
                                   int channel)
{
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* module = context ? context->m_dorvan : nullptr;
    if (!module)
        return;
    tagLogicMsg request = MakeLogicMsg(code);
    if (rect) {
        // A block of its own for every request: the module frees each one.
        void* block = NewMemory(static_cast<int>(sizeof(int32_t) * 4));
        const int32_t values[4] = {rect->left, rect->top, rect->right, rect->bottom};
        std::memcpy(block, values, sizeof values);
        request.SetInt(PlaybackZoomField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
    }
    const int32_t pane = static_cast<int32_t>(MagnifierPane().Value());
    if (code == DORVAN_PLAYBACK_ZOOM) {
        request.SetInt(PlaybackZoomField::kSource, static_cast<int32_t>(window.Value()));
        request.SetInt(PlaybackZoomField::kMagnifier, pane);
        request.SetInt(PlaybackZoomField::kOn, on);
    } else {
        request.SetInt(PlaybackZoomField::kZoomPane, pane);
        request.SetInt(PlaybackZoomField::kChannel, channel);
    }
    request.SetDeviceId(std::string(deviceId, strnlen(deviceId, 32)));
    module->PostRequest(&request);
}

void CPlaybackForRoomDlg::SetZoomRect(bool on, const char* deviceId, int channel, HWND source, int left, int top,
                                      int right, int bottom)
{
    const RECT rect = {left, top, right, bottom};
    std::memset(m_szDeviceId, 0, sizeof(m_szDeviceId));
    std::strncpy(m_szDeviceId, deviceId, 32);
    m_nChannel = channel;
    m_source = source;
    if (on) {
        PostZoom(DORVAN_PLAYBACK_ZOOM, 1, source, &rect, m_szDeviceId, channel);
        m_region = rect;
        m_bHasRegion = true;
    } else {
        PostZoom(DORVAN_ZOOM_RECT, 0, source, &rect, m_szDeviceId, channel);
    }
}

void CPlaybackForRoomDlg::StopZoom(HWND source)
{
    if (!source)
        return;
    PostZoom(DORVAN_PLAYBACK_ZOOM, 0, source, m_bHasRegion ? &m_region : nullptr, m_szDeviceId, m_nChannel);
}

void CPlaybackForRoomDlg::PlaceRoom(HWND source, int x, int y)
{
    if (!source || !GetSafeHwnd())
        return;
    POINT p = {x, y};
    ::ScreenToClient(source, &p);
    const magnifier::tagRoomPlace place = magnifier::PlaceRoom(p, m_nWidth, m_nHeight, m_fZoom);
    POINT corner = place.corner;
    ::ClientToScreen(source, &corner);
    CRect now;
    GetWindowRect(&now);
    if (corner.x == now.left && corner.y == now.top)
        return;
    SetWindowPos(&CWnd::wndTopMost, corner.x, corner.y, place.size.cx, place.size.cy,
                 SWP_NOACTIVATE | (IsWindowVisible() ? 0 : SWP_SHOWWINDOW));
    Invalidate(FALSE);
}

void CPlaybackForRoomDlg::ShowZoom(int width, int height, const char* deviceId, int channel, HWND source, int x,
                                   int y, int left, int top, int right, int bottom)
{
    if (!deviceId || channel < 0 || !source)
        return;
    SetFocus();
    m_fZoom = magnifier::kMinZoom;
    m_nWidth = width;
    m_nHeight = height;
    PlaceRoom(source, x, y);
    if (std::strncmp(deviceId, m_szDeviceId, 32) == 0 && channel == m_nChannel) {
        m_source = source;
        SetZoomRect(false, deviceId, channel, source, left, top, right, bottom);
        return;
    }
    StopZoom(m_source);
    // The zoom-on follows once the module has had the zoom-off.
    m_pending = tagPendingZoom();
    std::strncpy(m_pending.deviceId, deviceId, 32);
    m_pending.channel = channel;
    m_pending.source = source;
    m_pending.rect = RECT{left, top, right, bottom};
    m_bPending = true;
    SetTimer(kTimerZoomOn, kZoomOnWait);
}

void CPlaybackForRoomDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerZoomOn) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kTimerZoomOn);
    if (!m_bPending)
        return;
    m_bPending = false;
    const tagPendingZoom p = m_pending;
    SetZoomRect(true, p.deviceId, p.channel, p.source, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
}

POINT CPlaybackForRoomDlg::CentreFromCursor(POINT cursor) const
{
    CRect pane;
    ::GetWindowRect(m_source, &pane);
    return magnifier::FollowCentre(cursor, pane, m_nWidth, m_nHeight);
}

void CPlaybackForRoomDlg::OnPaneMouseMove()
{
    if (CWnd::GetFocus() != this)
        SetFocus();
    if (!m_source)
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    const POINT centre = CentreFromCursor(cursor);
    PlaceRoom(m_source, centre.x, centre.y);
    StopZoom(m_source);
    POINT q = centre;
    ::ScreenToClient(m_source, &q);
    const RECT region = magnifier::RegionAround(q, m_nWidth, m_nHeight);
    SetZoomRect(true, m_szDeviceId, m_nChannel, m_source, region.left, region.top, region.right, region.bottom);
}

void CPlaybackForRoomDlg::OnPaneEvent()
{
    StopZoom(m_source);
}

void CPlaybackForRoomDlg::StepWheel(int delta, POINT cursor)
{
    if (!IsWindowVisible() || !m_source)
        return;
    if (!magnifier::StepZoom(&m_fZoom, delta))
        return;
    const POINT centre = CentreFromCursor(cursor);
    PlaceRoom(m_source, centre.x, centre.y);
}

BOOL CPlaybackForRoomDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    StepWheel(zDelta, pt);
    return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

bool CPlaybackForRoomDlg::HandlePlayResult(PaneHandle pane, int result, int stopped)
{
    if (!m_VideoCtrl.GetSafeHwnd() || pane != m_VideoCtrl.GetWndHandle(0))
        return false;
    if (result != 0)
        return true;
    m_VideoCtrl.SetWndIdle(0, stopped ? TRUE : FALSE);
    if (stopped)
        m_VideoCtrl.RefreshWnd(0);
    return true;
}
