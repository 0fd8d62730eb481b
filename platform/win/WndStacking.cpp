// The z-order of the window functions: the layer's order of top-level
// windows (topmost first), owned and topmost windows kept above the others,
// raising, the window lists and the hit tests that read that order.

#include "platform/win/Wnd.h"

#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WindowApi.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

std::vector<HWND>& ZList()
{
    static std::vector<HWND> list;
    return list;
}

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
    if (!StaysOnTop(LiveWidget(hWnd))) {
        while (pos != list.end()) {
            QWidget* w = LiveWidget(*pos);
            if (!(w && StaysOnTop(w)))
                break;
            ++pos;
        }
    }
    list.insert(pos, hWnd);
    // An owned window stays above its owner, as on Windows: an owner brought up
    // (activated by a click, shown without activation) takes the windows it owns
    // up with it, so the order the hit tests read matches the screen.
    QWidget* top = LiveWidget(hWnd);
    if (!top)
        return;
    std::vector<HWND> owned;
    for (HWND h : list) {
        QWidget* w = h == hWnd ? nullptr : LiveWidget(h);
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

// The nearest window on the screen up the owner chain of a top-level
// window: an owner hidden (the bottom bar outside full screen, which owns
// the map and the alarm editors) hands its place to its own owner.
QWidget* ShownOwnerWindow(QWidget* w)
{
    for (QWidget* owner = w->parentWidget(); owner; owner = owner->window()->parentWidget())
        if (owner->window()->isVisible())
            return owner->window();
    return nullptr;
}

// Visible windows owned by a top-level window (its layer windows, the message
// boxes and common dialogs made over it, pop-ups of its controls, its title
// bar drawn by the layer, and those of its hidden owned windows), lowest first.
std::vector<QWidget*> OwnedWindows(QWidget* top)
{
    std::vector<QWidget*> owned;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() && w->isVisible() && ShownOwnerWindow(w) == top)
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
// window manager to keep them there the screen is told too, lowest first,
// each with the windows it owns (its question box, its title bar).
void KeepTopmostAbove(QWidget* raised)
{
    if (StaysOnTop(raised))
        return;
    const std::vector<HWND> order = ZList();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        QWidget* w = LiveWidget(*it);
        if (w && w != raised && w->isVisible() && StaysOnTop(w))
            RaiseWithOwnedWindows(w);
    }
}

namespace {

// The outermost shown window of those that hold the input: the active window
// and the windows up its owner chain short of the one that owns the raised
// window too (the main window, under which both stand). None when the raised
// window owns the active one, or stays on top.
QWidget* InputHolderBeside(QWidget* raised)
{
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible() || active == raised || OwnedBy(active, raised) || StaysOnTop(raised))
        return nullptr;
    QWidget* outermost = nullptr;
    for (QWidget* w = active; w && w != raised && !OwnedBy(raised, w);
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isVisible())
            outermost = w;
    }
    return outermost;
}

// A window raised while a modal window holds the input (a question box, a
// modal dialog) comes up beneath it: above it, the box could be neither seen
// nor answered, yet it would keep every click and key from the window over
// it, and with no window manager nothing would put it back on top. A window
// the modal one owns (a pop-up of its own) goes above it as ever.
void KeepModalAbove(QWidget* top)
{
    const std::vector<QWidget*> modal = ModalChain();
    if (!modal.empty() && !WithinAny(top, modal))
        for (QWidget* w : modal)
            RaiseWithOwnedWindows(w);
}

} // namespace

void RaiseWithOwned(QWidget* top)
{
    RaiseWithOwnedWindows(top);
    KeepModalAbove(top);
    KeepTopmostAbove(top);
}

// The window that holds the input (an editor, one of its pages, a dialog it
// owns) stays above a window the program brings up by itself, with the
// windows it stands on and those it owns: covered, it would keep the keys
// the operator types while he could no longer see where they go.
void RaiseUnasked(QWidget* top, bool onScreen)
{
    QWidget* holder = InputHolderBeside(top);
    if (!onScreen) {
        TouchTopLevel(HandleOf(top));
        if (holder)
            TouchTopLevel(HandleOf(holder));
        return;
    }
    RaiseWithOwnedWindows(top);
    if (holder)
        RaiseWithOwnedWindows(holder);
    KeepModalAbove(top);
    KeepTopmostAbove(top);
}

} // namespace kavo::win::detail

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

void kavo::win::detail::PlaceInZOrder(HWND hWnd, HWND hWndInsertAfter)
{
    WndRecord* rec = Record(hWnd);
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return;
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
    } else if (QWidget* after = LiveWidget(hWndInsertAfter)) {
        w->stackUnder(after);
        if (w->isWindow()) {
            auto& list = ZList();
            list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
            auto it = std::find(list.begin(), list.end(), hWndInsertAfter);
            list.insert(it == list.end() ? list.end() : it + 1, hWnd);
        }
    }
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
        QWidget* w = LiveWidget(h);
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
    QWidget* parent = LiveWidget(hWndParent);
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

void CWnd::BringWindowToTop()
{
    ::BringWindowToTop(m_hWnd);
}
