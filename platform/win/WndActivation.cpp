// Showing windows and the activation, keyboard focus and mouse capture of
// the window functions: who has the keyboard as windows come and go.

#include "platform/win/Wnd.h"

#include "platform/win/AppBar.h"
#include "platform/win/detail/BareCaption.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WindowApi.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

HWND g_capture;

// A task bar on the desktop, from which a minimised window comes back.
bool TaskBarShown()
{
    APPBARDATA bar{};
    bar.cbSize = sizeof bar;
    return SHAppBarMessage(ABM_GETTASKBARPOS, &bar) != 0;
}

// The nearest window up the owner chain of a top-level window that is on
// the screen: an owner hidden (a bar shown only in full screen) hands its
// place to its own owner, as Windows keeps an owned window above them all.
QWidget* ShownOwner(const WndRecord* rec, bool activatable = false)
{
    // An owner named by a child window is that child's top-level window.
    for (const WndRecord* owner = Record(rec->owner); owner;) {
        QWidget* w = owner->widget && !owner->destroying ? owner->widget->window() : nullptr;
        const WndRecord* top = w ? RecordOf(w) : nullptr;
        if (!top)
            break;
        if (w->isVisible() && (!activatable || !(top->exStyle & WS_EX_NOACTIVATE)))
            return w;
        owner = Record(top->owner);
    }
    return nullptr;
}

// A window manager keeps a window above the window named its transient
// parent only while that one is on the screen: the owner to name is the
// shown one. The name is written when the window is mapped.
void NameTransientParent(QWidget* w, const WndRecord* rec)
{
    QWidget* owner = ShownOwner(rec);
    if (!owner || !(w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool))
        return;
    w->winId();
    owner->winId();
    if (QWindow* window = w->windowHandle(); window && owner->windowHandle())
        window->setTransientParent(owner->windowHandle());
}

// Whether a modal window other than this one (or one it owns) holds the input.
bool BlockedByModal(QWidget* w)
{
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* up = w; modal && up; up = up->parentWidget())
        if (up == modal)
            return false;
    return modal != nullptr;
}

} // namespace

void kavo::win::detail::PassActivation(const WndRecord* hidden)
{
    // An owner that never takes the activation hands it on to its own owner;
    // without a shown owner the top window that takes it does.
    QWidget* next = ShownOwner(hidden, true);
    for (HWND h : TopLevelOrder()) {
        if (next)
            break;
        const WndRecord* r = Record(h);
        QWidget* w = r && r != hidden && !r->destroying ? r->widget.data() : nullptr;
        if (w && w->isWindow() && w->isVisible() && w->isEnabled() && !(r->exStyle & WS_EX_NOACTIVATE))
            next = w;
    }
    // The system may still name the hidden window active until it hears of the change.
    QWidget* active = QApplication::activeWindow();
    if (next && next->isEnabled() && (!active || !active->isVisible()))
        next->activateWindow();
}

void kavo::win::detail::AskActivation(QWidget* top)
{
    if (WndRecord* rec = RecordOf(top))
        rec->activeBeforeShow = nullptr;
    top->activateWindow();
}

bool kavo::win::detail::GiveBackUnaskedActivation(WndRecord* rec)
{
    QPointer<QWidget> before = rec->activeBeforeShow;
    rec->activeBeforeShow = nullptr;
    if (!before || before == rec->widget || !before->isVisible())
        return false;
    before->activateWindow();
    return true;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    WndRecord* rec = Record(hWnd);
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasVisible = !w->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    rec->activeBeforeShow = nullptr;
    const bool wasActive = w->isWindow() && w->isActiveWindow();
    if (show && !wasVisible && w->isWindow())
        NameTransientParent(w, rec);
    if (show != static_cast<bool>(wasVisible))
        CallWndProc(rec->pWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsLive(hWnd))
        return wasVisible;
    const bool noActivation = nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE ||
                              nCmdShow == SW_SHOWMINNOACTIVE || (rec->exStyle & WS_EX_NOACTIVATE);
    w->setAttribute(Qt::WA_ShowWithoutActivating, noActivation);
    // A window manager gives the keyboard to each window it takes on unless
    // the window says it wants none (a user time of 0, which Qt writes from
    // this property of the native window). The widget hands its attribute
    // to the native window only when it makes it: one made before (to name
    // its transient parent, or shown once already) is told here.
    if (QWindow* native = w->windowHandle())
        native->setProperty("_q_showWithoutActivating", noActivation);
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Without a window manager nothing iconifies the window, and nothing
        // could give it back: it would stay on the screen counted minimised,
        // and its next placement would be sized as a minimised window's.
        // With one but no task bar, the window would go from the screen with
        // no way back the user knows of. There it is only shown.
        w->isWindow() && WindowManagerRunning() && TaskBarShown() ? w->showMinimized() : w->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->isWindow() ? w->showNormal() : w->show();
        break;
    default:
        w->show();
        break;
    }
    if (show && !ApplyMinMaxInfo(hWnd))
        return wasVisible;
    if (show && w->isWindow() && !w->isMinimized()) {
        // Shown (again) with activation, the window comes to the top and takes
        // the keyboard, as Windows does; with no window manager nobody else gives it.
        // (One gone to its icon is neither raised nor activated: a window
        // manager would put it straight back on the screen.)
        if (nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
            RaiseWithOwned(w);
            if (w->isEnabled() && !BlockedByModal(w) && !(rec->exStyle & WS_EX_NOACTIVATE))
                w->activateWindow();
        } else {
            // Newly shown, it comes up on the screen where the layer puts it:
            // on top (a window raised while hidden was only put there in the
            // layer's order), yet beneath the window that holds the input.
            RaiseUnasked(w, !wasVisible);
            // The offscreen platform (the tests' screen) activates every window
            // it shows, whatever the window asked: the activation goes back.
            if (!wasVisible && QGuiApplication::platformName() == QLatin1String("offscreen"))
                rec->activeBeforeShow = QApplication::activeWindow();
        }
    } else if (!show && wasActive) {
        PassActivation(rec);
    }
    SyncSizeAndPlace(hWnd);
    return wasVisible;
}

HWND SetFocus(HWND hWnd)
{
    const HWND old = GetFocus();
    if (QWidget* w = LiveWidget(hWnd)) {
        if (!w->window()->isActiveWindow() && w->window()->isVisible())
            AskActivation(w->window());
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

HWND GetFocus()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (HWND h = HandleOf(w))
            return h;
    }
    return HWND();
}

HWND SetCapture(HWND hWnd)
{
    const HWND old = g_capture;
    if (QWidget* w = LiveWidget(hWnd)) {
        g_capture = hWnd;
        if (w->isVisible())
            w->grabMouse();
    }
    if (old && old != hWnd) {
        if (CWnd* p = CWnd::FromHandle(old))
            CallWndProc(p, WM_CAPTURECHANGED, 0, HandleToLParam(hWnd));
    }
    return old;
}

HWND GetCapture()
{
    if (g_capture && !IsLive(g_capture))
        g_capture = HWND();
    return g_capture;
}

BOOL ReleaseCapture()
{
    const HWND old = GetCapture();
    g_capture = HWND();
    if (QWidget* w = LiveWidget(old)) {
        w->releaseMouse();
        if (CWnd* p = CWnd::FromHandle(old))
            CallWndProc(p, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return FALSE;
    QWidget* top = w->window();
    RaiseWithOwned(top);
    AskActivation(top);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

HWND GetActiveWindow()
{
    // A hidden window is not the active one, whatever the system last said.
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? HandleOf(active) : HWND();
}

HWND GetDesktopWindow()
{
    return HWND();
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}

CWnd* CWnd::GetForegroundWindow()
{
    return FromHandle(::GetForegroundWindow());
}

CWnd* CWnd::SetActiveWindow()
{
    const HWND old = ::GetActiveWindow();
    ::SetForegroundWindow(m_hWnd);
    return FromHandle(old);
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::GetDesktopWindow()
{
    return nullptr;
}
