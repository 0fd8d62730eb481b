/*
 * Draws a wall screen as a see-through button over its parent's picture and reports mouse presses
 * to that parent. A mouse move starts a short timer, and its ticks switch the hover state on and
 * off by the real cursor position. Since the button paints no background, changes of look are
 * shown by invalidating the parent, which redraws the picture below. One highlight flag is shared
 * by all buttons, so all of them must run on the same thread.
 */
#include "tvwall/VmsChannelButton.h"

#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/ToolTipCtrl.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinGdi.h"
#include "res/resource.h"

#include <algorithm>

namespace {

constexpr COLORREF kActiveText = RGB(21, 167, 252);
// The skin's caption grey: the names lie on the wall picture, where the
// DC's black would vanish on a dark wall.
constexpr COLORREF kCaptionText = RGB(179, 179, 179);
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverPeriodMs = 10;
// One highlight at a time: a button clears it on the tick the mouse leaves,
// so a neighbour lights up on the tick after.
bool g_bHoverHighlight = false;

} // namespace

BEGIN_MESSAGE_MAP(CVmsChannelButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVmsChannelButton::CVmsChannelButton()
{
    m_Icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    // Becomes image 0, the mark DrawItem puts on a selected button.
    m_Icons.Add(LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_SELECTED_MARK)));
}

CVmsChannelButton::~CVmsChannelButton()
{
    // The tip was created with this button as parent, so it is destroyed while the button's window
    // is still there.
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
    DestroyWindow();
}

bool CVmsChannelButton::IsHoverHighlightShown()
{
    return g_bHoverHighlight;
}

void CVmsChannelButton::SetToolTip(const CString& text)
{
    if (m_toolTip) {
        m_toolTip->UpdateTipText(text, this);
        return;
    }
    auto toolTip = std::make_unique<CToolTipCtrl>();
    // Nothing is kept when the button has no window yet or the tip cannot be created, so a later
    // call tries again from the start.
    if (!GetSafeHwnd() || !toolTip->Create(this))
        return;
    if (toolTip->AddTool(this, text))
        toolTip->Activate(TRUE);
    toolTip->SetDelayTime(TTDT_INITIAL, 0);
    m_toolTip = std::move(toolTip);
}

CString CVmsChannelButton::GetToolTip() const
{
    CString text;
    if (m_toolTip)
        m_toolTip->GetText(text, const_cast<CVmsChannelButton*>(this));
    return text;
}

void CVmsChannelButton::HideToolTip()
{
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->Pop();
}

void CVmsChannelButton::SetSelected(bool selected)
{
    m_bSelected = selected;
    // The whole parent is redrawn, as a caption drawn transparently would otherwise lie on top of
    // its old self. Before the window exists the flag is just stored and shows at the first
    // drawing.
    if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr)
        parent->Invalidate(TRUE);
}

void CVmsChannelButton::SetLinkIndex(int index)
{
    m_nLinkIndex = index;
    if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr)
        parent->Invalidate(TRUE);
}

void CVmsChannelButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    CString name;
    GetWindowText(name);
    pDC->SetBkMode(TRANSPARENT);
    constexpr UINT kLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (lpDrawItemStruct->itemState & ODS_DISABLED) {
        // Embossed grey caption and nothing else.
        CRect shifted = rect;
        // The light copy, moved by two pixels, is drawn first so that the grey text lies over it
        // and looks embossed.
        shifted.OffsetRect(2, 2);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        pDC->DrawText(name, &shifted, kLine);
        pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        pDC->DrawText(name, &rect, kLine);
        return;
    }
    // Selection wins over hover. The two swap the edge colours, so a selected button looks sunken
    // and a hovered one raised.
    if (m_bSelected) {
        pDC->SetTextColor(kActiveText);
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        m_Icons.Draw(pDC, 0, CPoint(2, 2), ILD_TRANSPARENT);
    } else if (m_bHover) {
        pDC->SetTextColor(kActiveText);
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    } else {
        pDC->SetTextColor(kCaptionText);
    }
    pDC->DrawText(name, &rect, kLine);
    // An index of -1 means no number.
    if (m_bShowLink && m_nLinkIndex != -1) {
        CRect below = rect;
        // Starts 8 pixels below the middle but not past the bottom edge: a height of 40 from top 0
        // starts at 28, while a height of 12 gives min(14, 12) = 12 and leaves no room.
        below.top = std::min(rect.top + rect.Height() / 2 + 8, static_cast<int>(rect.bottom));
        CString number;
        number.Format(L"%d", m_nLinkIndex);
        pDC->DrawText(number, &below, DT_CENTER | DT_SINGLELINE);
    }
}

void CVmsChannelButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // No mouse move arrives once the cursor has left, so a timer watches for it. Setting the same
    // id again restarts the running timer instead of adding one.
    SetTimer(kHoverTimer, kHoverPeriodMs, nullptr);
    if (m_toolTip && m_toolTip->GetSafeHwnd()) {
        // The tip sees the mouse only through relayed messages, so this one is rebuilt from the
        // handler's arguments with the point in client coordinates.
        MSG msg{};
        msg.hwnd = GetSafeHwnd();
        msg.message = WM_MOUSEMOVE;
        msg.wParam = nFlags;
        msg.lParam = MAKELPARAM(point.x, point.y);
        m_toolTip->RelayEvent(&msg);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CVmsChannelButton::OnTimer(UINT_PTR nIDEvent)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect rect;
    GetWindowRect(&rect);
    // While another button holds the highlight, m_bHover is set without a repaint, and a later
    // tick takes the highlight over once it is free.
    if (!m_bPressed && rect.PtInRect(cursor)) {
        m_bHover = true;
        if (!g_bHoverHighlight) {
            g_bHoverHighlight = true;
            InvalidateParentArea(FALSE);
        }
        CButton::OnTimer(nIDEvent);
        return;
    }
    // Reached when the cursor has left or the button is held down. The timer stops here, so hover
    // returns only with the next mouse move.
    m_bHover = false;
    KillTimer(kHoverTimer);
    HideToolTip();
    if (g_bHoverHighlight)
        InvalidateParentArea(FALSE);
    g_bHoverHighlight = false;
}

void CVmsChannelButton::InvalidateParentArea(BOOL erase)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect rect;
    GetWindowRect(&rect);
    // The window rectangle is in screen coordinates, but InvalidateRect expects the parent's
    // client coordinates.
    parent->ScreenToClient(&rect);
    parent->InvalidateRect(&rect, erase);
}

BOOL CVmsChannelButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bHover) {
        ::SetCursor(LoadCursor(HINSTANCE(), IDC_HAND));
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CVmsChannelButton::NotifyParent(UINT message)
{
    // SendMessage waits for the parent's handler, and the mouse handlers go on to the base class
    // afterwards, so the parent must not destroy the button in reply.
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, static_cast<WPARAM>(m_nWallKey), static_cast<LPARAM>(m_nScreenKey));
}

void CVmsChannelButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = true;
    // Toggled before the parent is told, so its handler already reads the new selection. The
    // parent may still change it through SetSelected.
    m_bSelected = !m_bSelected;
    NotifyParent(WM_VMS_SCREEN_DOWN);
    CButton::OnLButtonDown(nFlags, point);
}

void CVmsChannelButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Cleared before the parent is told, so hover is possible again from the next mouse move.
    m_bPressed = false;
    NotifyParent(WM_VMS_SCREEN_UP);
    CButton::OnLButtonUp(nFlags, point);
}

void CVmsChannelButton::OnRButtonDown(UINT nFlags, CPoint point)
{
    // Leaves the selection and the pressed state alone; what a right click means is up to the
    // parent.
    NotifyParent(WM_VMS_SCREEN_RIGHT_DOWN);
    CButton::OnRButtonDown(nFlags, point);
}

BOOL CVmsChannelButton::OnEraseBkgnd(CDC*)
{
    // Keeps the parent's picture visible beneath the button, where a normal erase would paint over
    // it.
    return TRUE;
}
