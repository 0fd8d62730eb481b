#include "playback/LocalFileForRoomDlg.h"

#include "core/language/InitLanguage.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"
#include "playback/MagnifierRules.h"

BEGIN_MESSAGE_MAP(CLocalFileForRoomDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CLocalFileForRoomDlg::CLocalFileForRoomDlg() : CDialog(IDD, nullptr) {}

CLocalFileForRoomDlg::~CLocalFileForRoomDlg()
{
    DestroyWindow();
}

BOOL CLocalFileForRoomDlg::CreateHidden(CWnd* pParent)
{
    return GetSafeHwnd() || Create(IDD, pParent);
}

CKavoMPlayer* CLocalFileForRoomDlg::Player() const
{
    return m_pPlayer ? m_pPlayer : CKavoMPlayer::Instance(false);
}

BOOL CLocalFileForRoomDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    CRect client;
    GetClientRect(&client);
    m_VideoCtrl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, this, IDC_LOCAL_FILE_FOR_ROOM_CTRL);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(1)});
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs&) {
        if (eventId == kEventMouseMove)
            OnPaneMouseMove();
        else if (eventId == kEventRightClick)
            HideZoom();
    });
    return TRUE;
}

void CLocalFileForRoomDlg::OnDestroy()
{
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.SetEventSink({});
    CDialog::OnDestroy();
}

void CLocalFileForRoomDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.MoveWindow(0, 0, cx, cy);
}

HWND CLocalFileForRoomDlg::MagnifierPane()
{
    return m_VideoCtrl.GetSafeHwnd() ? HWND::FromValue(static_cast<uint32_t>(m_VideoCtrl.GetWndHandle(0))) : HWND();
}

void CLocalFileForRoomDlg::ShowZoom(int port, int width, int height, HWND source, int x, int y, int left, int top,
                                    int right, int bottom)
{
    if (!source)
        return;
    const RECT region = {left, top, right, bottom};
    if (port != m_nPort) {
        RestoreZoomRect();
        m_fZoom = magnifier::kMinZoom;
        m_source = HWND();
        m_nWidth = 0;
        m_nHeight = 0;
        // The rest follows once the player has ended the old display.
        m_pending = tagPendingOpen{port, width, height, source, x, y, region};
        m_bPending = true;
        SetTimer(kTimerOpen, kOpenWait);
        return;
    }
    Open(port, width, height, source, x, y, region, FALSE);
}

void CLocalFileForRoomDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerOpen) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kTimerOpen);
    if (!m_bPending)
        return;
    m_bPending = false;
    const tagPendingOpen p = m_pending;
    Open(p.port, p.width, p.height, p.source, p.x, p.y, p.region, TRUE);
}

void CLocalFileForRoomDlg::Open(int port, int width, int height, HWND source, int x, int y, const RECT& region,
                                BOOL flag)
{
    m_source = source;
    m_nWidth = width;
    m_nHeight = height;
    m_fZoom = magnifier::kMinZoom;
    SetFocus();
    PlaceRoom(source, x, y);
    SetZoomRect(port, region, flag, source);
    m_nPort = port;
}

void CLocalFileForRoomDlg::SetZoomRect(int port, const RECT& region, BOOL flag, HWND source)
{
    m_region = region;
    m_bHasRegion = true;
    m_source = source;
    if (CKavoMPlayer* player = Player())
        player->SetWndRect(port, MagnifierPane(), &m_region, flag);
}

void CLocalFileForRoomDlg::RestoreZoomRect()
{
    if (!m_source || !m_bHasRegion)
        return;
    if (CKavoMPlayer* player = Player())
        player->SetWndRect(m_nPort, m_source, &m_region, FALSE);
}

void CLocalFileForRoomDlg::PlaceRoom(HWND source, int x, int y)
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
}

POINT CLocalFileForRoomDlg::CentreFromCursor(POINT cursor) const
{
    CRect pane;
    ::GetWindowRect(m_source, &pane);
    return magnifier::FollowCentre(cursor, pane, m_nWidth, m_nHeight);
}

void CLocalFileForRoomDlg::OnPaneMouseMove()
{
    if (CWnd::GetFocus() != this)
        SetFocus();
    if (!m_source)
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    const POINT centre = CentreFromCursor(cursor);
    PlaceRoom(m_source, centre.x, centre.y);
    RestoreZoomRect();
    POINT p = centre;
    ::ScreenToClient(m_source, &p);
    SetZoomRect(m_nPort, magnifier::RegionAround(p, m_nWidth, m_nHeight), TRUE, m_source);
}

void CLocalFileForRoomDlg::StepWheel(int delta, POINT cursor)
{
    if (!IsWindowVisible() || !m_source)
        return;
    if (!magnifier::StepZoom(&m_fZoom, delta))
        return;
    const POINT centre = CentreFromCursor(cursor);
    PlaceRoom(m_source, centre.x, centre.y);
}

BOOL CLocalFileForRoomDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    StepWheel(zDelta, pt);
    return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

void CLocalFileForRoomDlg::HideZoom()
{
    RestoreZoomRect();
    ShowWindow(SW_HIDE);
}

void CLocalFileForRoomDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow) {
        RestoreZoomRect();
        m_fZoom = magnifier::kMinZoom;
        m_source = HWND();
        m_nWidth = 0;
        m_nHeight = 0;
    }
    CDialog::OnShowWindow(bShow, nStatus);
}
