/*
 * Opens a zoom window for a rectangle drawn on a playing pane. OnMagnifierButton flips
 * m_nMagnifier, and the cursor and OnVideoRectangle follow that switch. A pane with an open file
 * uses m_LocalRoom, the others m_PlaybackRoom. CloseMagnifier chooses by fileOpen as well, so it
 * has to run while that field still says how the zoom was opened. CreateMagnifiers must have built
 * both windows before a zoom can be shown.
 */
#include "playback/PlaybackDlg.h"

#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"
#include "playback/MagnifierRules.h"
#include "res/resource.h"

// Magnifier mode of the playback window: a rectangle drawn on a playing
// pane opens the magnifier over it, the device service's for a recording on
// a device, the player's for a centre file.

void CPlaybackDlg::CreateMagnifiers()
{
    m_PlaybackRoom.CreateHidden(this);
    m_LocalRoom.CreateHidden(this);
}

void CPlaybackDlg::CloseMagnifier(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    if (m_panes[pane].fileOpen) {
        // The one local window serves all panes; the port tells whether it is showing this pane,
        // so closing one pane does not hide another's zoom.
        if (m_LocalRoom.GetSafeHwnd() && m_LocalRoom.m_nPort == m_panes[pane].playerPort)
            m_LocalRoom.HideZoom();
        return;
    }
    if (m_PlaybackRoom.GetSafeHwnd())
        m_PlaybackRoom.StopZoom(HWND::FromValue(static_cast<uint32_t>(GetPaneWindow(pane))));
}

void CPlaybackDlg::OnMagnifierButton()
{
    if (m_nCurPane < 0 || m_nCurPane >= kPaneCount)
        return;
    const bool on = m_nMagnifier == 0;
    // The mode has a button in this window and one in the tool window; both are set so that they
    // agree.
    CxSkinButton* buttons[] = {&m_Buttons[kMagnifierButton], &m_PbTool.m_Buttons[CPbToolDlg::kMultiButton]};
    for (CxSkinButton* button : buttons) {
        button->m_bChecked = on ? TRUE : FALSE;
        if (button->GetSafeHwnd())
            button->Invalidate(FALSE);
    }
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_DIGITAL_ZOOM, {CMarletArg::I4(on ? 2 : 0)});
    if (on) {
        m_nMagnifier = 1;
    } else {
        CloseMagnifier(m_nCurPane);
        m_nMagnifier = 0;
    }
    // Makes OnSetCursor run at once, so the cursor changes without waiting for the mouse to move.
    // It has to follow the change of m_nMagnifier, which that handler reads.
    if (GetSafeHwnd())
        SendMessage(WM_SETCURSOR, static_cast<WPARAM>(GetSafeHwnd().Value()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// The magnifiers float over the container: they go with the page.
void CPlaybackDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    const bool open = (m_PlaybackRoom.GetSafeHwnd() && m_PlaybackRoom.IsWindowVisible()) ||
                      (m_LocalRoom.GetSafeHwnd() && m_LocalRoom.IsWindowVisible());
    if (!bShow && open) {
        // Goes through all panes, since it is not recorded which one a visible zoom belongs to.
        for (int pane = 0; pane < kPaneCount; ++pane)
            CloseMagnifier(pane);
    }
    CDialog::OnShowWindow(bShow, nStatus);
}

BOOL CPlaybackDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_nMagnifier && m_nCurPane >= 0 && m_nCurPane < kPaneCount) {
        const HWND pane = HWND::FromValue(static_cast<uint32_t>(GetPaneWindow(m_nCurPane)));
        POINT cursor;
        ::GetCursorPos(&cursor);
        CRect rect;
        if (pane && ::GetWindowRect(pane, &rect) && rect.PtInRect(cursor)) {
            ::SetCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_MAGNIFIER)));
            // TRUE ends the handling; passing the message on would let the default cursor replace
            // this one.
            return TRUE;
        }
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

// The corners are in the pane's client coordinates and may come in any order, depending on how the
// rectangle was drawn.
void CPlaybackDlg::OnVideoRectangle(int pane, int left, int top, int right, int bottom)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    // Stops the device zooms of the other panes even when the new rectangle is refused below.
    if (m_nMagnifier) {
        for (int other = 0; other < kPaneCount; ++other) {
            if (other != pane && !m_panes[other].fileOpen && m_PlaybackRoom.GetSafeHwnd())
                m_PlaybackRoom.StopZoom(HWND::FromValue(static_cast<uint32_t>(GetPaneWindow(other))));
        }
    }
    const CPlayRecordList& p = m_panes[pane];
    // A click without dragging gives an empty rectangle and opens nothing.
    if (!m_nMagnifier || left == right || top == bottom || !IsPanePlaying(p))
        return;
    // Drawn from (300, 200) to (100, 80), the ordered rectangle is 100, 80, 300, 200: width 200,
    // height 120, centre (200, 140).
    const RECT r = magnifier::OrderedRect(left, top, right, bottom);
    const HWND window = HWND::FromValue(static_cast<uint32_t>(GetPaneWindow(pane)));
    // Only the centre is converted to screen coordinates, for the cursor and the zoom window; the
    // rectangle itself is passed on in client coordinates.
    POINT centre = {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    ::ClientToScreen(window, &centre);
    ::SetCursorPos(centre.x, centre.y);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (p.fileOpen) {
        m_LocalRoom.ShowZoom(p.playerPort, width, height, window, centre.x, centre.y, r.left, r.top, r.right,
                             r.bottom);
        return;
    }
    m_PlaybackRoom.ShowZoom(width, height, p.deviceId, p.channel, window, centre.x, centre.y, r.left, r.top, r.right,
                            r.bottom);
}
