/*
 * Lets the user mark a rectangle on the playing picture and opens the magnifier over that spot.
 * The button toggles m_nZoomMode, which both the cursor handler and the rectangle handler test
 * before they act. Rectangles arrive through the video control's event sink, are filtered by file
 * kind and play state, and end in m_LocalRoom.ShowZoom.
 */
#include "playback/LocalFileSearchDlg.h"

#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"
#include "playback/MagnifierRules.h"
#include "res/resource.h"

// Zoom selection of the local recordings page: with "Multi" pressed a
// rectangle drawn on the playing file opens the magnifier over it.

void CLocalFileSearchDlg::CreateZoomControls()
{
    m_LocalRoom.CreateHidden(this);
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs& args) {
        if (eventId == kEventRect && args.size() >= 5)
            OnPaneRectSelected(args[0].Int(), args[1].Int(), args[2].Int(), args[3].Int(), args[4].Int());
    });
}

void CLocalFileSearchDlg::OnBtnZoom()
{
    if (m_nZoomMode) {
        SetZoomSelect(0);
        m_nZoomMode = 0;
    } else {
        if (m_pPlayer->PlayState() != LOCAL_PLAY_PAUSED)
            SetZoomSelect(2);
        m_nZoomMode = 1;
    }
    m_pPlayer->SetZoomMode(m_nZoomMode != 0);
    CxSkinButton& button = m_Skin.m_Buttons[CLocalFSearchBmp::BTN_ZOOM];
    button.m_bChecked = m_nZoomMode ? TRUE : FALSE;
    if (button.GetSafeHwnd())
        button.Invalidate(FALSE);
    // Windows asks for the cursor when the mouse moves; sending the message here runs OnSetCursor
    // at once, so the pointer changes while it rests.
    SendMessage(WM_SETCURSOR, static_cast<WPARAM>(GetSafeHwnd().Value()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// The magnifier floats over the container: it goes with the page.
void CLocalFileSearchDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow && m_LocalRoom.GetSafeHwnd() && m_LocalRoom.IsWindowVisible())
        m_LocalRoom.HideZoom();
    CDialog::OnShowWindow(bShow, nStatus);
}

BOOL CLocalFileSearchDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    const HWND pane = m_VideoCtrl.GetSafeHwnd() ? HWND::FromValue(static_cast<uint32_t>(m_VideoCtrl.GetWndHandle(0)))
                                                : HWND();
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect rect;
    if (m_nZoomMode && pane && ::GetWindowRect(pane, &rect) && rect.PtInRect(cursor)) {
        ::SetCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_MAGNIFIER)));
        // TRUE ends the cursor handling; going on to the base class could replace the magnifier.
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CLocalFileSearchDlg::OnPaneRectSelected(int pane, int left, int top, int right, int bottom)
{
    // Equal edges mean a click without a drag, or a line with no area to enlarge.
    if (pane == -1 || !m_nZoomMode || left == right || top == bottom)
        return;
    const int kind = m_pPlayer->FileKind();
    if ((kind != 1 && kind != 2 && kind != 8) || m_pPlayer->PlayState() != LOCAL_PLAY_PLAYING)
        return;
    const RECT r = magnifier::OrderedRect(left, top, right, bottom);
    const HWND window = HWND::FromValue(static_cast<uint32_t>(m_VideoCtrl.GetWndHandle(0)));
    // Edges 100 and 300 give 200, which ClientToScreen then shifts by the pane's position.
    // ShowZoom gets this centre in screen coordinates but the rectangle in the pane's own.
    POINT centre = {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    ::ClientToScreen(window, &centre);
    ::SetCursorPos(centre.x, centre.y);
    m_LocalRoom.ShowZoom(m_pPlayer->Port(), r.right - r.left, r.bottom - r.top, window, centre.x, centre.y, r.left,
                         r.top, r.right, r.bottom);
}
