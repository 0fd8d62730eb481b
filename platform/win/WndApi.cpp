// The window functions of the API over the window table and the widgets:
// what a window is and holds (its state, styles, texts, controls) and its
// painting. Stacking, activation and placement have files of their own.

#include "platform/win/Wnd.h"

#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/ScrollPane.h"
#include "platform/win/detail/WindowApi.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QWidget>

#include <algorithm>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

// A top-level window that loses its caption loses its title bar on the
// screen, as Windows redraws its frame; one that gains it gets a title bar.
void SetTopLevelCaption(QWidget* w, bool caption)
{
    // The frameless flag is the opposite of a caption, so the two differ when the window is
    // already as asked: caption true with frameless false returns here.
    if (!w->isWindow() || static_cast<bool>(w->windowFlags() & Qt::FramelessWindowHint) != caption)
        return;
    const bool visible = !w->isHidden();
    const QRect geometry = w->geometry();
    // Qt hides a widget whose window flags change, so visibility and geometry are read beforehand
    // and put back afterwards. Without that, a visible window would vanish when its caption
    // changes.
    w->setWindowFlag(Qt::FramelessWindowHint, !caption);
    w->setGeometry(geometry);
    if (visible)
        w->show();
}

} // namespace

QWidget* kavo::win::detail::LiveWidget(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    // Gives null for a handle without a record, for a window whose destruction has begun and for
    // one whose widget is gone, so callers need a single null check.
    return rec && !rec->destroying ? rec->widget.data() : nullptr;
}

BOOL IsWindow(HWND hWnd)
{
    return hWnd && IsLive(hWnd);
}

BOOL IsWindowVisible(HWND hWnd)
{
    QWidget* w = LiveWidget(hWnd);
    return w && w->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    QWidget* w = LiveWidget(hWnd);
    return w && w->isEnabled();
}

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    QWidget* parent = LiveWidget(hWndParent);
    // Climbs from hWnd and needs a WS_CHILD window at each step until the parent is reached. For a
    // button in a panel in a dialog, the button passes, then the panel, whose parent is the
    // dialog, gives TRUE. A top-level window or a widget without a record ends the climb with
    // FALSE, and a window is not its own child.
    for (QWidget* w = LiveWidget(hWnd); w && parent; w = w->parentWidget()) {
        WndRecord* rec = RecordOf(w);
        if (!rec || !(rec->style & WS_CHILD))
            return FALSE;
        if (w->parentWidget() == parent)
            return TRUE;
    }
    return FALSE;
}

HWND GetParent(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : HWND();
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    QWidget* parent = LiveWidget(hDlg);
    if (!parent)
        return HWND();
    // Looks at direct children only, not at deeper ones. If two share an id, the first in Qt's
    // child order is returned.
    for (QObject* obj : parent->children()) {
        auto* child = qobject_cast<QWidget*>(obj);
        WndRecord* rec = child ? RecordOf(child) : nullptr;
        if (rec && !rec->destroying && (rec->style & WS_CHILD) && rec->id == nIDDlgItem)
            return rec->hwnd;
    }
    return HWND();
}

int GetDlgCtrlID(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    // The id counts only for child windows; others give 0, whatever GWL_ID has stored.
    return rec && (rec->style & WS_CHILD) ? rec->id : 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = !w->isEnabled();
    // Equal values mean a real change: bEnable TRUE on a disabled window, or FALSE on an enabled
    // one. Otherwise no WM_ENABLE is sent. The result is the state before the call, not success.
    if (static_cast<bool>(bEnable) == static_cast<bool>(wasDisabled)) {
        w->setEnabled(bEnable != FALSE);
        if (CWnd* p = CWnd::FromHandle(hWnd))
            CallWndProc(p, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

HWND GetAncestorTopLevel(HWND hWnd)
{
    QWidget* w = LiveWidget(hWnd);
    // A window that is itself top-level gives its own handle, as Qt's window() returns the widget
    // itself then.
    return w ? HandleOf(w->window()) : HWND();
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack)
        return FALSE;
    WndRecord* rec = Record(lpEventTrack->hwndTrack);
    if (!rec)
        return FALSE;
    // Only leave tracking is kept; other requests change nothing and still return TRUE. The flag
    // serves once: the bridge clears it before it sends WM_MOUSELEAVE, so a window must ask again
    // for the next one.
    if (lpEventTrack->dwFlags & TME_LEAVE)
        rec->trackLeave = !(lpEventTrack->dwFlags & TME_CANCEL);
    return TRUE;
}

BOOL SetWindowTextW(HWND hWnd, LPCTSTR lpString)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->SetWindowText(lpString);
    return TRUE;
}

int GetWindowTextW(HWND hWnd, LPTSTR lpString, int nMaxCount)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!lpString || nMaxCount <= 0)
        return 0;
    // The buffer is ended before the window is checked, so a caller that ignores the result still
    // reads an empty string for a bad handle.
    lpString[0] = 0;
    if (!w)
        return 0;
    return static_cast<int>(w->SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthW(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? static_cast<int>(w->SendMessage(WM_GETTEXTLENGTH, 0, 0)) : 0;
}

int GetClassNameW(HWND hWnd, LPTSTR lpClassName, int nMaxCount)
{
    WndRecord* rec = Record(hWnd);
    if (!rec || !lpClassName || nMaxCount <= 0)
        return 0;
    // One place is kept for the terminator: "Button" with nMaxCount 4 copies "But" and returns 3.
    const int n = std::min<int>(static_cast<int>(rec->className.size()), nMaxCount - 1);
    std::copy_n(rec->className.c_str(), n, lpClassName);
    lpClassName[n] = 0;
    return n;
}

LONG GetWindowLongW(HWND hWnd, int nIndex)
{
    WndRecord* rec = Record(hWnd);
    if (!rec)
        return 0;
    switch (nIndex) {
    case GWL_STYLE: {
        // The visible and disabled bits come from the widget at the time of asking, since
        // SetWindowLongW does not store them. isHidden looks at the window's own state, so a child
        // shown inside a hidden parent still reports WS_VISIBLE.
        DWORD style = rec->style;
        if (rec->widget && !rec->widget->isHidden())
            style |= WS_VISIBLE;
        if (rec->widget && !rec->widget->isEnabled())
            style |= WS_DISABLED;
        if (rec->widget && rec->widget->isWindow() && rec->widget->isMaximized())
            style |= WS_MAXIMIZE;
        if (rec->widget && rec->widget->isWindow() && rec->widget->isMinimized())
            style |= WS_MINIMIZE;
        return static_cast<LONG>(style);
    }
    case GWL_EXSTYLE:
        return static_cast<LONG>(rec->exStyle);
    case GWL_ID:
        return rec->id;
    case GWL_USERDATA:
        return static_cast<LONG>(rec->userData);
    case GWL_HWNDPARENT:
        return static_cast<LONG>(rec->owner.Value());
    default:
        return 0;
    }
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
{
    WndRecord* rec = Record(hWnd);
    if (!rec)
        return 0;
    // Read before anything changes: it is the return value, and the style case compares against
    // its live bits.
    const LONG old = GetWindowLongW(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(dwNewLong);
        // WS_CHILD stays as the record has it, so this call cannot turn a child into a top-level
        // window or back. Visible and disabled go to the widget below instead of the record.
        rec->style = (rec->style & WS_CHILD) | (style & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD));
        if (rec->widget) {
            if ((style & WS_VISIBLE) != (static_cast<DWORD>(old) & WS_VISIBLE))
                rec->widget->setVisible(style & WS_VISIBLE);
            rec->widget->setEnabled(!(style & WS_DISABLED));
            // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and only both together make a
            // title bar. Going from WS_CAPTION to WS_BORDER alone changes one bit, fails the
            // equality and removes the bar.
            if (!(rec->style & WS_CHILD) && ((style ^ static_cast<DWORD>(old)) & WS_CAPTION))
                SetTopLevelCaption(rec->widget, (style & WS_CAPTION) == WS_CAPTION);
            if (!(rec->style & WS_CHILD) && ((style ^ static_cast<DWORD>(old)) & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX))) {
                // A window that becomes sizable is free again; one that stops being so keeps its size.
                rec->widget->setMinimumSize(0, 0);
                // Both limits are opened before HoldFixedSize runs, so none from the former style
                // remain. It gets the style stored above and the present size.
                rec->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                HoldFixedSize(rec->widget, rec->style, rec->widget->width(), rec->widget->height());
            }
        }
        break;
    }
    case GWL_EXSTYLE:
        rec->exStyle = static_cast<DWORD>(dwNewLong);
        if (rec->widget)
            rec->widget->setAttribute(Qt::WA_TranslucentBackground, (rec->exStyle & WS_EX_LAYERED) != 0);
        // A window that never takes the activation: a click on it leaves the keyboard where it is.
        if (rec->widget && rec->widget->isWindow() &&
            static_cast<bool>(rec->widget->windowFlags() & Qt::WindowDoesNotAcceptFocus) !=
                ((rec->exStyle & WS_EX_NOACTIVATE) != 0)) {
            // Changing the flag hides the window, as in SetTopLevelCaption, so a visible one is
            // shown again. The comparison above spares windows whose flag already fits.
            const bool visible = !rec->widget->isHidden();
            rec->widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus, (rec->exStyle & WS_EX_NOACTIVATE) != 0);
            if (visible)
                rec->widget->show();
        }
        // Controls that scroll their own rows honour a left-side vertical bar.
        if (auto* pane = dynamic_cast<kavo::win::ScrollPane*>(rec->widget.data()))
            pane->SetVBarOnLeft((rec->exStyle & WS_EX_LEFTSCROLLBAR) != 0);
        break;
    case GWL_ID:
        rec->id = dwNewLong;
        break;
    case GWL_USERDATA:
        rec->userData = dwNewLong;
        break;
    default:
        break;
    }
    return old;
}

BOOL DestroyWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->DestroyWindow() : FALSE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return FALSE;
    // right and bottom lie outside the rectangle, so the differences are its size: 10, 20, 110, 50
    // updates 100 by 30 pixels. The update is queued, and Qt merges several into one paint.
    if (lpRect)
        w->update(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
    else
        w->update();
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return FALSE;
    if (w->isVisible())
        w->repaint();
    return TRUE;
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT) {}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags)
{
    QWidget* w = LiveWidget(m_hWnd);
    if (!w)
        return FALSE;
    // Invalidation comes before the immediate repaint. A null rectangle means the whole window;
    // the region argument is not used.
    if (flags & (RDW_INVALIDATE | RDW_INTERNALPAINT))
        ::InvalidateRect(m_hWnd, lpRectUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
    if ((flags & RDW_UPDATENOW) && w->isVisible())
        w->repaint();
    return TRUE;
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    SendMessage(WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0);
}
