// The window functions of the API over the window table and the widgets.

#include "platform/win/Wnd.h"

#include "platform/win/AppBar.h"
#include "platform/win/Monitor.h"
#include "platform/win/WinApp.h"
#include "platform/win/detail/BareCaption.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/ScrollPane.h"
#include "platform/win/detail/WindowBars.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <mutex>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

// A top-level window that loses its caption loses its title bar on the
// screen, as Windows redraws its frame; one that gains it gets a title bar.
void SetTopLevelCaption(QWidget* w, bool caption)
{
    if (!w->isWindow() || static_cast<bool>(w->windowFlags() & Qt::FramelessWindowHint) != caption)
        return;
    const bool visible = !w->isHidden();
    const QRect geometry = w->geometry();
    w->setWindowFlag(Qt::FramelessWindowHint, !caption);
    w->setGeometry(geometry);
    if (visible)
        w->show();
}

QWidget* Widget(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    return rec && !rec->destroying ? rec->widget.data() : nullptr;
}

// Screen position of a window's client origin.
QPoint ClientOrigin(QWidget* w)
{
    return w->mapToGlobal(QPoint(0, 0));
}

// What a shown top-level window's frame (title bar and borders, drawn by the
// window manager) adds around its client area; nothing for a child, a hidden
// window or one without a frame. GetWindowRect reports the frame: a window is
// placed by it too, as Windows places a window by its whole rectangle.
QMargins FrameMargins(QWidget* w)
{
    if (!w->isWindow() || !w->isVisible())
        return QMargins();
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

RECT ToRect(const QRect& r)
{
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

std::vector<HWND>& ZList()
{
    static std::vector<HWND> list;
    return list;
}

HWND g_capture;

// Whether a top-level window is owned by top, directly or through the windows top owns.
bool OwnedBy(QWidget* w, QWidget* top)
{
    for (QWidget* owner = w->parentWidget(); owner; owner = owner->window()->parentWidget())
        if (owner->window() == top)
            return true;
    return false;
}

// A window that stays on top, or one that such a window owns: as on Windows,
// the windows a topmost window owns stay on top with it.
bool StaysOnTop(QWidget* w)
{
    for (QWidget* up = w; up; up = up->parentWidget() ? up->parentWidget()->window() : nullptr) {
        const WndRecord* r = kavo::win::detail::RecordOf(up);
        if (r && (r->exStyle & WS_EX_TOPMOST))
            return true;
    }
    return false;
}

} // namespace

namespace kavo::win::detail {

void TouchTopLevel(HWND hWnd)
{
    auto& list = ZList();
    list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
    // Windows that stay on top keep their place above the others.
    auto pos = list.begin();
    if (!StaysOnTop(Widget(hWnd))) {
        while (pos != list.end()) {
            QWidget* w = Widget(*pos);
            if (!(w && StaysOnTop(w)))
                break;
            ++pos;
        }
    }
    list.insert(pos, hWnd);
    // An owned window stays above its owner, as on Windows: an owner brought up
    // (activated by a click, shown without activation) takes the windows it owns
    // up with it, so the order the hit tests read matches the screen.
    QWidget* top = Widget(hWnd);
    if (!top)
        return;
    std::vector<HWND> owned;
    for (HWND h : list) {
        QWidget* w = h == hWnd ? nullptr : Widget(h);
        const WndRecord* r = Record(h);
        // Owned windows that stay on top already sit above the others.
        if (w && OwnedBy(w, top) && !(r && (r->exStyle & WS_EX_TOPMOST)))
            owned.push_back(h);
    }
    if (owned.empty())
        return;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&owned](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
               list.end());
    list.insert(std::find(list.begin(), list.end(), hWnd), owned.begin(), owned.end());
}

void ForgetTopLevel(HWND hWnd)
{
    auto& list = ZList();
    list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
}

std::vector<HWND> TopLevelOrder()
{
    return ZList();
}

namespace {

// Visible windows owned by a top-level window (its layer windows, the message
// boxes and common dialogs made over it, pop-ups of its controls), lowest first.
std::vector<QWidget*> OwnedWindows(QWidget* top)
{
    std::vector<QWidget*> owned;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() && w->isVisible() && w->parentWidget() && w->parentWidget()->window() == top)
            owned.push_back(w);
    }
    // Layer windows keep their order among themselves; the others (shown by
    // Qt over the owner, usually modal) go above them.
    const std::vector<HWND>& order = ZList();
    auto depth = [&order](QWidget* w) {
        const auto it = std::find(order.begin(), order.end(), HandleOf(w));
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    std::stable_sort(owned.begin(), owned.end(), [&depth](QWidget* a, QWidget* b) { return depth(a) > depth(b); });
    return owned;
}

void RaiseWithOwnedWindows(QWidget* top)
{
    top->raise();
    if (const HWND h = HandleOf(top))
        TouchTopLevel(h);
    for (QWidget* owned : OwnedWindows(top))
        RaiseWithOwnedWindows(owned);
}

// The shown modal windows that hold the input, outermost first: the active
// one and the modal windows it stands over.
std::vector<QWidget*> ModalChain()
{
    std::vector<QWidget*> chain;
    for (QWidget* w = QApplication::activeModalWidget(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isVisible() && w->isModal())
            chain.insert(chain.begin(), w);
    }
    return chain;
}

// Whether w is one of the windows or owned by one of them.
bool WithinAny(QWidget* w, const std::vector<QWidget*>& windows)
{
    return std::any_of(windows.begin(), windows.end(),
                       [w](QWidget* window) { return w == window || OwnedBy(w, window); });
}

} // namespace

// Windows that stay on top stay above a window raised that does not, as on
// Windows: the layer's order has them there (TouchTopLevel), and with no
// window manager to keep them there the screen is told too, lowest first.
void KeepTopmostAbove(QWidget* raised)
{
    if (StaysOnTop(raised))
        return;
    const std::vector<HWND> order = ZList();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        QWidget* w = Widget(*it);
        if (w && w != raised && w->isVisible() && StaysOnTop(w))
            w->raise();
    }
}

// A window raised while a modal window holds the input (a question box, a
// modal dialog) comes up beneath it: above it, the box could be neither seen
// nor answered, yet it would keep every click and key from the window over
// it, and with no window manager nothing would put it back on top. A window
// the modal one owns (a pop-up of its own) goes above it as ever.
void RaiseWithOwned(QWidget* top)
{
    RaiseWithOwnedWindows(top);
    const std::vector<QWidget*> modal = ModalChain();
    if (!modal.empty() && !WithinAny(top, modal))
        for (QWidget* w : modal)
            RaiseWithOwnedWindows(w);
    KeepTopmostAbove(top);
}

void SyncSizeAndPlace(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    if (!rec || !rec->widget || !rec->pWnd || rec->destroying)
        return;
    QWidget* w = rec->widget;
    const QSize size = w->size();
    const QPoint pos = w->isWindow() ? w->geometry().topLeft() : w->pos();
    const bool sizeChanged = !rec->sizeSent || size != rec->sentSize;
    const bool posChanged = !rec->sizeSent || pos != rec->sentPos;
    rec->sizeSent = true;
    rec->sentSize = size;
    rec->sentPos = pos;
    CWnd* pWnd = rec->pWnd;
    if (posChanged)
        CallWndProc(pWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos.x()), static_cast<WORD>(pos.y())));
    if (sizeChanged && IsLive(hWnd)) {
        UINT type = SIZE_RESTORED;
        if (w->isWindow() && w->isMaximized())
            type = SIZE_MAXIMIZED;
        else if (w->isWindow() && w->isMinimized())
            type = SIZE_MINIMIZED;
        CallWndProc(pWnd, WM_SIZE, type, MAKELPARAM(size.width(), size.height()));
    }
}

} // namespace kavo::win::detail

BOOL IsWindow(HWND hWnd)
{
    return hWnd && IsLive(hWnd);
}

BOOL IsWindowVisible(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
    return w && w->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
    return w && w->isEnabled();
}

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    QWidget* parent = Widget(hWndParent);
    for (QWidget* w = Widget(hWnd); w && parent; w = w->parentWidget()) {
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
    QWidget* parent = Widget(hDlg);
    if (!parent)
        return HWND();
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
    return rec && (rec->style & WS_CHILD) ? rec->id : 0;
}

void kavo::win::HoldFixedSize(QWidget* w, DWORD style, int cx, int cy)
{
    if (!w || !w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint) || (style & WS_CAPTION) != WS_CAPTION ||
        (style & (WS_THICKFRAME | WS_MAXIMIZEBOX)))
        return;
    w->setMinimumSize(std::max(0, cx), std::max(0, cy));
    w->setMaximumSize(std::max(0, cx), std::max(0, cy));
}

namespace {

// A task bar on the desktop, from which a minimised window comes back.
bool TaskBarShown()
{
    APPBARDATA bar{};
    bar.cbSize = sizeof bar;
    return SHAppBarMessage(ABM_GETTASKBARPOS, &bar) != 0;
}

// Asks a top-level window that bounds its size (WM_GETMINMAXINFO) for its
// bounds now, as Windows does before every size change, so a bound the
// window widened since is in force. False when the window went away.
bool ApplyMinMaxInfo(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    QWidget* w = Widget(hWnd);
    if (!rec || !w || !w->isWindow() || !rec->pWnd || !rec->pWnd->FindMessageEntry(WM_GETMINMAXINFO, 0, 0))
        return true;
    const QSize screen = w->screen() ? w->screen()->availableGeometry().size() : QSize(1920, 1080);
    MINMAXINFO info{};
    info.ptMaxSize = POINT{screen.width(), screen.height()};
    info.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    CallWndProc(rec->pWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!IsLive(hWnd))
        return false;
    w->setMinimumSize(std::max<int>(0, info.ptMinTrackSize.x), std::max<int>(0, info.ptMinTrackSize.y));
    w->setMaximumSize(std::clamp<int>(info.ptMaxTrackSize.x, 0, QWIDGETSIZE_MAX),
                      std::clamp<int>(info.ptMaxTrackSize.y, 0, QWIDGETSIZE_MAX));
    return true;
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
    for (HWND h : ZList()) {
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

// An activation asked for by the program is never handed back.
void AskActivation(QWidget* top)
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
    QWidget* w = Widget(hWnd);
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
    w->setAttribute(Qt::WA_ShowWithoutActivating, nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE ||
                                                      nCmdShow == SW_SHOWMINNOACTIVE || (rec->exStyle & WS_EX_NOACTIVATE));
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
            // layer's order).
            if (wasVisible)
                TouchTopLevel(hWnd);
            else
                RaiseWithOwned(w);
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

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = !w->isEnabled();
    if (static_cast<bool>(bEnable) == static_cast<bool>(wasDisabled)) {
        w->setEnabled(bEnable != FALSE);
        if (CWnd* p = CWnd::FromHandle(hWnd))
            CallWndProc(p, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

namespace {

// A hidden window is brought up only in the layer's order: restacked on the
// X server while away, it came back through a window manager in a new frame
// before the layer heard of the restacking, and the layer, placing it by that
// late news, took it to be in the frame's first corner. Shown, it is raised
// on the screen too.
void RaiseTopLevel(QWidget* w)
{
    if (w->isHidden()) {
        if (const HWND h = HandleOf(w))
            TouchTopLevel(h);
        return;
    }
    RaiseWithOwned(w);
}

} // namespace

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    WndRecord* rec = Record(hWnd);
    QWidget* w = Widget(hWnd);
    if (!w)
        return FALSE;
    if (!(uFlags & SWP_NOZORDER)) {
        if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST) {
            const bool top = hWndInsertAfter == HWND_TOPMOST;
            if (top)
                rec->exStyle |= WS_EX_TOPMOST;
            else
                rec->exStyle &= ~WS_EX_TOPMOST;
            if (w->isWindow() && w->testAttribute(Qt::WA_WState_Created) &&
                static_cast<bool>(w->windowFlags() & Qt::WindowStaysOnTopHint) != top) {
                const bool visible = !w->isHidden();
                if (visible && w->windowHandle()) {
                    // Told to the shown window in place: a widget's own flag
                    // change hides and shows it anew, and it would lose the
                    // keyboard (an open in-place editor with it).
                    Qt::WindowFlags flags = w->windowFlags();
                    flags.setFlag(Qt::WindowStaysOnTopHint, top);
                    w->overrideWindowFlags(flags);
                    w->windowHandle()->setFlags(flags);
                } else {
                    w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
                    if (visible)
                        w->show();
                }
            } else if (w->isWindow()) {
                w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
            }
            if (w->isWindow())
                RaiseTopLevel(w);
            else
                w->raise();
        } else if (hWndInsertAfter == HWND_BOTTOM) {
            w->lower();
            if (w->isWindow()) {
                ForgetTopLevel(hWnd);
                ZList().push_back(hWnd);
            }
        } else if (hWndInsertAfter == HWND_TOP) {
            if (w->isWindow())
                RaiseTopLevel(w);
            else
                w->raise();
        } else if (QWidget* after = Widget(hWndInsertAfter)) {
            w->stackUnder(after);
            if (w->isWindow()) {
                auto& list = ZList();
                list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
                auto it = std::find(list.begin(), list.end(), hWndInsertAfter);
                list.insert(it == list.end() ? list.end() : it + 1, hWnd);
            }
        }
    }
    if (!(uFlags & SWP_NOSIZE) && !w->isHidden() && !ApplyMinMaxInfo(hWnd))
        return FALSE;
    if (!(uFlags & SWP_NOMOVE) || !(uFlags & SWP_NOSIZE)) {
        const QMargins frame = FrameMargins(w);
        const QRect now = w->isWindow() ? w->geometry().marginsAdded(frame) : w->geometry();
        const QPoint pos = (uFlags & SWP_NOMOVE) ? now.topLeft() : QPoint(x, y);
        const QSize size = (uFlags & SWP_NOSIZE) ? now.size() : QSize(std::max(0, cx), std::max(0, cy));
        const QRect client(pos.x() + frame.left(), pos.y() + frame.top(),
                           std::max(0, size.width() - frame.left() - frame.right()),
                           std::max(0, size.height() - frame.top() - frame.bottom()));
        HoldFixedSize(w, static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE)), client.width(), client.height());
        w->setGeometry(client);
        SyncSizeAndPlace(hWnd);
    }
    if (uFlags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (uFlags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    if (!(uFlags & SWP_NOREDRAW) && IsLive(hWnd))
        w->update();
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, HWND(), x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    QWidget* w = Widget(hWnd);
    if (!w || !lpRect)
        return FALSE;
    if (w->isWindow() && w->isVisible()) {
        *lpRect = ToRect(w->frameGeometry());
    } else {
        const QPoint origin = ClientOrigin(w);
        *lpRect = ToRect(QRect(origin, w->size()));
    }
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    QWidget* w = Widget(hWnd);
    if (!w || !lpRect)
        return FALSE;
    // A window's own scroll bars are not part of its client area.
    *lpRect = RECT{0, 0, std::max(0, w->width() - kavo::win::WindowBarsWidth(hWnd)),
                   std::max(0, w->height() - kavo::win::WindowBarsHeight(hWnd))};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    QWidget* w = Widget(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    const QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    QWidget* w = Widget(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    const QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    QPoint from(0, 0), to(0, 0);
    if (QWidget* w = Widget(hWndFrom))
        from = ClientOrigin(w);
    if (QWidget* w = Widget(hWndTo))
        to = ClientOrigin(w);
    const QPoint delta = from - to;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += delta.x();
        lpPoints[i].y += delta.y();
    }
    return MAKELONG(static_cast<WORD>(delta.x()), static_cast<WORD>(delta.y()));
}

namespace {

// Whether a point of the parent's client area lies on the widget, its region (mask) included.
bool Contains(QWidget* w, const QPoint& inParent)
{
    if (!w->geometry().contains(inParent))
        return false;
    return w->mask().isEmpty() || w->mask().contains(inParent - w->pos());
}

// The deepest visible window under a point of the screen, searched below widget.
HWND DeepestAt(QWidget* widget, const QPoint& global)
{
    const QPoint local = widget->mapFromGlobal(global);
    const auto children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow() || child->isHidden() || !RecordOf(child) || !Contains(child, local))
            continue;
        return DeepestAt(child, global);
    }
    return HandleOf(widget);
}

} // namespace

HWND WindowFromPoint(POINT point)
{
    const QPoint global(point.x, point.y);
    for (HWND h : ZList()) {
        QWidget* w = Widget(h);
        if (!w || !w->isVisible() || !w->frameGeometry().contains(global))
            continue;
        if (!w->mask().isEmpty() && !w->mask().contains(w->mapFromGlobal(global)))
            continue;
        return DeepestAt(w, global);
    }
    return HWND();
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT point)
{
    QWidget* parent = Widget(hWndParent);
    if (!parent || !parent->rect().contains(QPoint(point.x, point.y)))
        return HWND();
    const auto children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && !child->isWindow() && RecordOf(child) && Contains(child, QPoint(point.x, point.y)))
            return HandleOf(child);
    }
    return hWndParent;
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
    const LONG old = GetWindowLongW(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(dwNewLong);
        rec->style = (rec->style & WS_CHILD) | (style & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD));
        if (rec->widget) {
            if ((style & WS_VISIBLE) != (static_cast<DWORD>(old) & WS_VISIBLE))
                rec->widget->setVisible(style & WS_VISIBLE);
            rec->widget->setEnabled(!(style & WS_DISABLED));
            if (!(rec->style & WS_CHILD) && ((style ^ static_cast<DWORD>(old)) & WS_CAPTION))
                SetTopLevelCaption(rec->widget, (style & WS_CAPTION) == WS_CAPTION);
            if (!(rec->style & WS_CHILD) && ((style ^ static_cast<DWORD>(old)) & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX))) {
                // A window that becomes sizable is free again; one that stops being so keeps its size.
                rec->widget->setMinimumSize(0, 0);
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
    QWidget* w = Widget(hWnd);
    if (!w)
        return FALSE;
    if (lpRect)
        w->update(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
    else
        w->update();
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return FALSE;
    if (w->isVisible())
        w->repaint();
    return TRUE;
}

HWND SetFocus(HWND hWnd)
{
    const HWND old = GetFocus();
    if (QWidget* w = Widget(hWnd)) {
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
    if (QWidget* w = Widget(hWnd)) {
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
    if (QWidget* w = Widget(old)) {
        w->releaseMouse();
        if (CWnd* p = CWnd::FromHandle(old))
            CallWndProc(p, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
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

BOOL BringWindowToTop(HWND hWnd)
{
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    WndRecord* rec = Record(hWnd);
    if (!rec || !rec->widget)
        return HWND();
    if (uCmd == GW_OWNER)
        return (rec->style & WS_CHILD) ? HWND() : rec->owner;
    std::vector<HWND> siblings;
    if (uCmd == GW_CHILD) {
        for (QObject* obj : rec->widget->children()) {
            auto* w = qobject_cast<QWidget*>(obj);
            WndRecord* r = w ? RecordOf(w) : nullptr;
            if (r && !r->destroying && (r->style & WS_CHILD))
                return r->hwnd;
        }
        return HWND();
    }
    if (rec->style & WS_CHILD) {
        QWidget* parent = rec->widget->parentWidget();
        for (QObject* obj : parent ? parent->children() : QObjectList()) {
            auto* w = qobject_cast<QWidget*>(obj);
            WndRecord* r = w ? RecordOf(w) : nullptr;
            if (r && !r->destroying && (r->style & WS_CHILD))
                siblings.push_back(r->hwnd);
        }
    } else {
        siblings = ZList();
    }
    if (siblings.empty())
        return HWND();
    auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? HWND() : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings.end() || it == siblings.begin()) ? HWND() : *(it - 1);
    default:
        return HWND();
    }
}

HWND GetTopWindow(HWND hWnd)
{
    if (!hWnd) {
        const auto& list = ZList();
        return list.empty() ? HWND() : list.front();
    }
    return GetWindow(hWnd, GW_CHILD);
}

HWND GetAncestorTopLevel(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
    return w ? HandleOf(w->window()) : HWND();
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack)
        return FALSE;
    WndRecord* rec = Record(lpEventTrack->hwndTrack);
    if (!rec)
        return FALSE;
    if (lpEventTrack->dwFlags & TME_LEAVE)
        rec->trackLeave = !(lpEventTrack->dwFlags & TME_CANCEL);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc)
        return FALSE;
    for (HWND h : ZList()) {
        if (IsLive(h) && !lpEnumFunc(h, lParam))
            return FALSE;
    }
    return TRUE;
}

namespace {

bool EnumDescendants(HWND parent, WNDENUMPROC fn, LPARAM lParam)
{
    WndRecord* rec = Record(parent);
    if (!rec || !rec->widget)
        return true;
    std::vector<HWND> children;
    for (QObject* obj : rec->widget->children()) {
        auto* w = qobject_cast<QWidget*>(obj);
        WndRecord* r = w ? RecordOf(w) : nullptr;
        if (r && !r->destroying && (r->style & WS_CHILD))
            children.push_back(r->hwnd);
    }
    for (HWND h : children) {
        if (!IsLive(h))
            continue;
        if (!fn(h, lParam))
            return false;
        if (!EnumDescendants(h, fn, lParam))
            return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc)
        return FALSE;
    if (!hWndParent)
        return EnumWindows(lpEnumFunc, lParam);
    return EnumDescendants(hWndParent, lpEnumFunc, lParam) ? TRUE : FALSE;
}

// ---- Deferred positioning ----

namespace {

struct DeferredMove
{
    HWND hWnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};

struct DeferTable
{
    std::mutex lock;
    std::map<std::uint32_t, std::vector<DeferredMove>> open;
    std::uint32_t next = 1;
};

DeferTable& Defers()
{
    static DeferTable table;
    return table;
}

} // namespace

HDWP BeginDeferWindowPos(int nNumWindows)
{
    DeferTable& t = Defers();
    std::lock_guard guard(t.lock);
    const std::uint32_t id = t.next++;
    t.open[id].reserve(static_cast<std::size_t>(std::max(0, nNumWindows)));
    return HDWP::FromValue(id);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    DeferTable& t = Defers();
    std::lock_guard guard(t.lock);
    auto it = t.open.find(hWinPosInfo.Value());
    if (it == t.open.end() || !IsLive(hWnd))
        return HDWP();
    it->second.push_back(DeferredMove{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    std::vector<DeferredMove> moves;
    {
        DeferTable& t = Defers();
        std::lock_guard guard(t.lock);
        auto it = t.open.find(hWinPosInfo.Value());
        if (it == t.open.end())
            return FALSE;
        moves = std::move(it->second);
        t.open.erase(it);
    }
    for (const DeferredMove& m : moves)
        SetWindowPos(m.hWnd, m.after, m.x, m.y, m.cx, m.cy, m.flags);
    return TRUE;
}

// ---- CWnd members over the functions above ----

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    HWND after = HWND_TOP;
    if (pWndInsertAfter == &wndTopMost)
        after = HWND_TOPMOST;
    else if (pWndInsertAfter == &wndNoTopMost)
        after = HWND_NOTOPMOST;
    else if (pWndInsertAfter == &wndBottom)
        after = HWND_BOTTOM;
    else if (pWndInsertAfter && pWndInsertAfter != &wndTop)
        after = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (lpRect)
        ::MapWindowPoints(m_hWnd, HWND(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (lpRect)
        ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    if (lpRect)
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), lpPoint, nCount);
}

// As the framework centres: a child over its parent; a top-level window over
// its owner (or the window asked for) when that is shown and not minimised,
// else in the work area of the main window's monitor, and then kept inside
// that work area. Centred over itself, a window only comes back inside.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!Widget(m_hWnd))
        return;
    const bool child = (GetStyle() & WS_CHILD) != 0;
    CWnd* centre = pAlternateOwner ? pAlternateOwner : (child ? GetParent() : GetOwner());
    CRect mine;
    GetWindowRect(&mine);
    if (child) {
        CRect over;
        if (centre)
            centre->GetWindowRect(&over);
        CPoint pos(over.left + (over.Width() - mine.Width()) / 2, over.top + (over.Height() - mine.Height()) / 2);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&pos);
        SetWindowPos(nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (centre && (!centre->IsWindowVisible() || centre->IsIconic()))
        centre = nullptr;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    CRect over;
    if (centre) {
        centre->GetWindowRect(&over);
        if (!GetMonitorInfo(MonitorFromWindow(centre->m_hWnd, MONITOR_DEFAULTTONEAREST), &info))
            info.rcWork = over;
    } else {
        CWnd* main = AfxGetMainWnd();
        if (!GetMonitorInfo(MonitorFromWindow(main ? main->m_hWnd : HWND(), MONITOR_DEFAULTTOPRIMARY), &info))
            info.rcWork = RECT{0, 0, 1024, 768};
        over = info.rcWork;
    }
    const CRect area(info.rcWork);
    int left = (over.left + over.right) / 2 - mine.Width() / 2;
    int top = (over.top + over.bottom) / 2 - mine.Height() / 2;
    left = std::max<int>(area.left, std::min<int>(left, area.right - mine.Width()));
    top = std::max<int>(area.top, std::min<int>(top, area.bottom - mine.Height()));
    SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop()
{
    ::BringWindowToTop(m_hWnd);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    QWidget* w = Widget(m_hWnd);
    if (!w || !lpwndpl)
        return FALSE;
    lpwndpl->flags = 0;
    lpwndpl->showCmd = w->isHidden() ? SW_HIDE
                       : (w->isWindow() && w->isMaximized()) ? SW_SHOWMAXIMIZED
                       : (w->isWindow() && w->isMinimized()) ? SW_SHOWMINIMIZED
                                                               : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    const QRect normal = w->isWindow() ? w->normalGeometry() : w->geometry();
    // In the terms SetWindowPlacement places it by: with the frame.
    lpwndpl->rcNormalPosition = ToRect((normal.isValid() ? normal : w->geometry()).marginsAdded(FrameMargins(w)));
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl || !IsLive(m_hWnd))
        return FALSE;
    const RECT& r = lpwndpl->rcNormalPosition;
    const int show = static_cast<int>(lpwndpl->showCmd);
    // A minimised window put back to normal or maximised is restored first,
    // so that the new size reaches it as a restored window's (a minimised
    // window's size is not laid out), as Windows restores it.
    const bool minimisedShow = show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;
    const bool restore = IsIconic() && show != SW_HIDE && !minimisedShow;
    if (restore)
        ::ShowWindow(m_hWnd, show);
    ::SetWindowPos(m_hWnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!restore)
        ::ShowWindow(m_hWnd, show);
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
    QWidget* w = Widget(m_hWnd);
    if (!w)
        return FALSE;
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
