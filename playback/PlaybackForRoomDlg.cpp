/*
 * Shows an enlarged region of a playing pane by posting zoom requests to the device module;
 * nothing is drawn from here. ShowZoom places the window, then either updates the rectangle of the
 * channel already shown or turns the old zoom off and leaves the new one in m_pending for OnTimer.
 * SetZoomRect records device, channel and source, and StopZoom later reads these members to
 * address the zoom-off. The order therefore matters: the old zoom is stopped before the members
 * change.
 */
#include "playback/PlaybackForRoomDlg.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "playback/MagnifierRules.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CPlaybackForRoomDlg, CMagnifierRoomDlg)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CPlaybackForRoomDlg::CPlaybackForRoomDlg() : CMagnifierRoomDlg(IDD) {}

CPlaybackForRoomDlg::~CPlaybackForRoomDlg()
{
    // Done in this destructor, while the object is still of this class, so that OnDestroy here
    // still runs and clears the window table. In a base destructor it would no longer be reached.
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
    CreatePane(IDC_PLAYBACK_FOR_ROOM_CTRL);
    return TRUE;
}

void CPlaybackForRoomDlg::OnDestroy()
{
    // The slot is cleared only if it still holds this dialog, so another window registered there
    // meanwhile keeps its place.
    if (CCommonData* context = CCommonData::PeekInstance();
        context && context->GetWindow(SLOT_PLAYBACK_FOR_ROOM) == this)
        context->SetWindow(SLOT_PLAYBACK_FOR_ROOM, nullptr);
    CMagnifierRoomDlg::OnDestroy();
}

void CPlaybackForRoomDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow)
        StopZoom(m_source);
    CDialog::OnShowWindow(bShow, nStatus);
}

void CPlaybackForRoomDlg::PostZoom(int code, int on, HWND window, const RECT* rect, const char* deviceId,
                                   int channel)
{
    // Without a context or a module the request is dropped silently; callers are not told.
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
    // The two codes fill different fields: the playback zoom carries source, magnifier pane and
    // on/off but no channel, while the other code carries pane and channel and ignores window and
    // on.
    if (code == DORVAN_PLAYBACK_ZOOM) {
        request.SetInt(PlaybackZoomField::kSource, static_cast<int32_t>(window.Value()));
        request.SetInt(PlaybackZoomField::kMagnifier, pane);
        request.SetInt(PlaybackZoomField::kOn, on);
    } else {
        request.SetInt(PlaybackZoomField::kZoomPane, pane);
        request.SetInt(PlaybackZoomField::kChannel, channel);
    }
    // Reads at most 32 characters, so an id without a terminator in that range is still bounded;
    // deviceId must not be null.
    request.SetDeviceId(std::string(deviceId, strnlen(deviceId, 32)));
    module->PostRequest(&request);
}

void CPlaybackForRoomDlg::SetZoomRect(bool on, const char* deviceId, int channel, HWND source, int left, int top,
                                      int right, int bottom)
{
    const RECT rect = {left, top, right, bottom};
    // deviceId may be m_szDeviceId itself (FollowRegion): read it before
    // the member is cleared.
    char id[sizeof(m_szDeviceId)] = {};
    std::strncpy(id, deviceId, sizeof(id) - 1);
    std::memcpy(m_szDeviceId, id, sizeof(m_szDeviceId));
    m_nChannel = channel;
    m_source = source;
    // Both branches send the rectangle, but only switching on records it in m_region, which
    // StopZoom sends along with the zoom-off.
    if (on) {
        PostZoom(DORVAN_PLAYBACK_ZOOM, 1, source, &rect, m_szDeviceId, channel);
        m_region = rect;
        m_bHasRegion = true;
    } else {
        PostZoom(DORVAN_ZOOM_RECT, 0, source, &rect, m_szDeviceId, channel);
    }
}

// Leaves the members as they are, so FollowRegion can switch the same pane on again straight
// afterwards. A second call posts a second zoom-off.
void CPlaybackForRoomDlg::StopZoom(HWND source)
{
    if (!source)
        return;
    PostZoom(DORVAN_PLAYBACK_ZOOM, 0, source, m_bHasRegion ? &m_region : nullptr, m_szDeviceId, m_nChannel);
}

void CPlaybackForRoomDlg::OnRoomPlaced()
{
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
    // Same device and channel: the zoom is not switched off and on, just given its new rectangle,
    // and no timer is needed.
    if (std::strncmp(deviceId, m_szDeviceId, 32) == 0 && channel == m_nChannel) {
        m_source = source;
        SetZoomRect(false, deviceId, channel, source, left, top, right, bottom);
        return;
    }
    // Still addresses the old zoom, since the device, channel and source members keep their values
    // until the timer hands over the pending ones.
    StopZoom(m_source);
    // The zoom-on follows once the module has had the zoom-off.
    m_pending = tagPendingZoom();
    // The fresh tagPendingZoom is all zeros, so its 33rd byte stays a terminator even when all 32
    // characters are copied.
    std::strncpy(m_pending.deviceId, deviceId, 32);
    m_pending.channel = channel;
    m_pending.source = source;
    m_pending.rect = RECT{left, top, right, bottom};
    m_bPending = true;
    // Setting a running timer again restarts it. A further ShowZoom that gets here within the 10
    // ms replaces the pending zoom, and just the latest one is switched on.
    SetTimer(kTimerZoomOn, kZoomOnWait);
}

void CPlaybackForRoomDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerZoomOn) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat until killed; this makes the zoom-on happen once per request.
    KillTimer(kTimerZoomOn);
    if (!m_bPending)
        return;
    m_bPending = false;
    const tagPendingZoom p = m_pending;
    SetZoomRect(true, p.deviceId, p.channel, p.source, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
}

// Moves the region by a zoom-off and a zoom-on posted back to back, without the timer, as device,
// channel and source stay the same.
void CPlaybackForRoomDlg::FollowRegion(const RECT& region)
{
    StopZoom(m_source);
    SetZoomRect(true, m_szDeviceId, m_nChannel, m_source, region.left, region.top, region.right, region.bottom);
}

void CPlaybackForRoomDlg::OnPaneRightClick()
{
    StopZoom(m_source);
}

bool CPlaybackForRoomDlg::HandlePlayResult(PaneHandle pane, int result, int stopped)
{
    // The return value tells whether the pane is the magnifier's, not whether playing worked: a
    // failed result is also claimed with true, but leaves the pane's state alone.
    if (!m_VideoCtrl.GetSafeHwnd() || pane != m_VideoCtrl.GetWndHandle(0))
        return false;
    if (result != 0)
        return true;
    m_VideoCtrl.SetWndIdle(0, stopped ? TRUE : FALSE);
    if (stopped)
        m_VideoCtrl.RefreshWnd(0);
    return true;
}
