/*
 * Enlarges a region of a port's picture in the magnifier's own pane and ends that display again.
 * ShowZoom opens at once for the port it already holds; for another port it ends the old display,
 * stores the request and lets a timer carry it out. Open then places the window and SetZoomRect
 * passes the region to the player. RestoreZoomRect works from the stored source, region and port,
 * so it has to run before they are cleared or replaced.
 */
#include "playback/LocalFileForRoomDlg.h"

#include "core/language/InitLanguage.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/MagnifierRules.h"

BEGIN_MESSAGE_MAP(CLocalFileForRoomDlg, CMagnifierRoomDlg)
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CLocalFileForRoomDlg::CLocalFileForRoomDlg() : CMagnifierRoomDlg(IDD) {}

CLocalFileForRoomDlg::~CLocalFileForRoomDlg()
{
    // Destroyed here, while this class's members still exist, since messages sent during
    // destruction can reach its handlers.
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
    CreatePane(IDC_LOCAL_FILE_FOR_ROOM_CTRL);
    return TRUE;
}

void CLocalFileForRoomDlg::ShowZoom(int port, int width, int height, HWND source, int x, int y, int left, int top,
                                    int right, int bottom)
{
    // Without a source pane the request is dropped and a display already open stays as it is.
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
        // Another request for a different port within the wait overwrites m_pending and restarts
        // the timer, so only the last one opens.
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
    // KillTimer does not remove a WM_TIMER already queued; the flag keeps such a message from
    // opening twice.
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
    // The player gets the address of this member, not of the caller's rectangle, which may be a
    // local.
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

void CLocalFileForRoomDlg::FollowRegion(const RECT& region)
{
    // Ends the old region first, because SetZoomRect overwrites m_region.
    RestoreZoomRect();
    SetZoomRect(m_nPort, region, TRUE, m_source);
}

void CLocalFileForRoomDlg::OnPaneRightClick()
{
    HideZoom();
}

void CLocalFileForRoomDlg::HideZoom()
{
    RestoreZoomRect();
    ShowWindow(SW_HIDE);
}

void CLocalFileForRoomDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // Runs for every hide, not only HideZoom. m_nPort is kept, so the same port opens again
    // without the timer.
    if (!bShow) {
        RestoreZoomRect();
        m_fZoom = magnifier::kMinZoom;
        m_source = HWND();
        m_nWidth = 0;
        m_nHeight = 0;
    }
    CDialog::OnShowWindow(bShow, nStatus);
}
