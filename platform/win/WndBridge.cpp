// Qt events of a window's widget become Windows messages: input passes the
// keyboard hook and the message filter, then the window procedure; the widget
// keeps its own handling only when the window passed the message to
// DefWindowProc. Paint events run WM_PAINT with a painter opened on demand.

#include "platform/win/Clock.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowsHook.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/KeyMap.h"
#include "platform/win/detail/PointerScope.h"
#include "platform/win/detail/WindowBars.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>
#include <unordered_map>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PackPoint(const QPoint& p)
{
    return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
}

enum class Outcome
{
    Filtered,  // a filter swallowed it
    Handled,   // the window handled it
    Defaulted, // the window passed it to DefWindowProc: the widget handles it too
};

Outcome Deliver(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, const QPoint& global)
{
    MSG msg{hWnd, message, wParam, lParam, GetTickCount(), POINT{global.x(), global.y()}};
    if (FilterMessage(&msg))
        return Outcome::Filtered;
    CWnd* pWnd = CWnd::FromHandlePermanent(msg.hwnd);
    if (!pWnd)
        return Outcome::Handled;
    InputScope scope(msg.hwnd, msg.message);
    CallWndProc(pWnd, msg);
    return scope.Defaulted() ? Outcome::Defaulted : Outcome::Handled;
}

// Sends one input message; true when the widget's own handling should go on.
bool SendInput(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, const QPoint& global)
{
    return Deliver(hWnd, message, wParam, lParam, global) == Outcome::Defaulted;
}

UINT ButtonMessage(Qt::MouseButton button, QEvent::Type type)
{
    const int kind = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button) {
    case Qt::LeftButton:
        return WM_LBUTTONDOWN + kind;
    case Qt::RightButton:
        return WM_RBUTTONDOWN + kind;
    case Qt::MiddleButton:
        return WM_MBUTTONDOWN + kind;
    default:
        return 0;
    }
}

// The last mouse event a window was given. Qt hands one that a window's
// widget leaves unhandled on to the parent widget (as a copy); on Windows a
// mouse message goes to one window only.
struct DeliveredMouse
{
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF global;
    HWND hwnd;
};
thread_local DeliveredMouse t_lastMouse;
thread_local bool t_leftHeld = false;

bool PassedOnFromChildWindow(HWND hWnd, const QMouseEvent* e)
{
    const DeliveredMouse& last = t_lastMouse;
    return last.hwnd && last.hwnd != hWnd && last.type == e->type() && last.timestamp == e->timestamp() &&
           last.global == e->globalPosition() && ::IsChild(hWnd, last.hwnd);
}

// The window being moved by its body: this one or one that holds it.
WndRecord* MovingRecord(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (WndRecord* record = RecordOf(w); record && record->moving)
            return record;
    return nullptr;
}

bool HandleMouse(WndRecord* rec, QMouseEvent* e)
{
    const HWND hWnd = rec->hwnd;
    const QPoint global = e->globalPosition().toPoint();
    if (!rec->widget)
        return false;
    // Otherwise a press the child left to the default could start this
    // window's body drag, which would then swallow the child's release.
    if (PassedOnFromChildWindow(hWnd, e))
        return false;
    t_lastMouse = DeliveredMouse{e->type(), e->timestamp(), e->globalPosition(), hWnd};
    t_leftHeld = (e->buttons() & Qt::LeftButton) != 0;
    // A window moved by its body follows the mouse until the button is
    // released; a move without the button means the release went elsewhere.
    if (WndRecord* top = MovingRecord(rec->widget); top) {
        if (e->type() == QEvent::MouseMove && !t_leftHeld) {
            top->moving = false;
            ReleaseCapture();
        } else if (e->type() == QEvent::MouseMove) {
            const QPoint corner = global - top->moveGrab;
            QWidget* parent = top->widget->isWindow() ? nullptr : top->widget->parentWidget();
            top->widget->move(parent ? parent->mapFromGlobal(corner) : corner);
            SyncSizeAndPlace(top->hwnd);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            top->moving = false;
            ReleaseCapture();
            return true;
        }
    }
    // A body drag whose window the mouse is not over ends too when the
    // button is seen up: its release went elsewhere (a menu, a video pane).
    if (HWND cap = GetCapture(); cap && cap != hWnd && e->type() == QEvent::MouseMove && !t_leftHeld) {
        if (WndRecord* capRec = Record(cap); capRec && capRec->moving) {
            capRec->moving = false;
            ReleaseCapture();
        }
    }
    // Under capture, the mouse belongs to the capturing window.
    HWND target = hWnd;
    QPoint local = rec->widget->mapFromGlobal(global);
    if (HWND cap = GetCapture(); cap && cap != hWnd) {
        if (QWidget* w = WidgetOf(cap)) {
            target = cap;
            local = w->mapFromGlobal(global);
        }
    }
    UINT message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e->button(), e->type());
    if (!message)
        return false;
    CWnd* pTarget = CWnd::FromHandlePermanent(target);
    if (!pTarget)
        return false;
    // A window that answers hit tests itself may call a point its caption or
    // border, or transparent (then the window under it gets the mouse).
    LRESULT hit = HTCLIENT;
    if (pTarget->FindMessageEntry(WM_NCHITTEST, 0, 0)) {
        hit = CallWndProc(pTarget, WM_NCHITTEST, 0, PackPoint(global));
        if (hit == HTTRANSPARENT || hit == HTNOWHERE)
            return false;
    }
    if (message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP) {
        CallWndProc(pTarget, WM_SETCURSOR, HandleToWParam(target), MAKELPARAM(static_cast<WORD>(hit), message));
        if (!IsLive(target))
            return true;
    }
    if (hit != HTCLIENT) {
        const UINT ncMessage = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        return !SendInput(target, ncMessage, static_cast<WPARAM>(hit), PackPoint(global), global);
    }
    return !SendInput(target, message, KeyFlags(e->buttons(), e->modifiers()), PackPoint(local), global);
}

bool HandleKey(WndRecord* rec, QKeyEvent* e)
{
    // The key may destroy the window (Esc closing it): only its handle is used after delivery.
    const HWND hWnd = rec->hwnd;
    const bool press = e->type() == QEvent::KeyPress;
    const UINT vk = VirtualKeyOf(e->key());
    const bool alt = e->modifiers() & Qt::AltModifier;
    LPARAM data = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16);
    if (!press)
        data |= static_cast<LPARAM>(0xC0000000u);
    else if (e->isAutoRepeat())
        data |= 0x40000000;
    data = static_cast<LPARAM>(static_cast<LONG>(static_cast<DWORD>(data)));
    if (vk && RunKeyboardHooks(vk, data))
        return true;
    bool native = true;
    if (vk) {
        const UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        const Outcome outcome = Deliver(hWnd, message, vk, data, QCursor::pos());
        // A swallowed key makes no characters; a handled one still does, as TranslateMessage runs first.
        if (outcome == Outcome::Filtered)
            return true;
        native = outcome == Outcome::Defaulted;
    }
    if (press && IsLive(hWnd)) {
        for (QChar ch : e->text()) {
            if (!ch.isPrint() && ch != QChar('\r') && ch != QChar('\b') && ch != QChar('\x1b'))
                continue;
            native = SendInput(hWnd, alt ? WM_SYSCHAR : WM_CHAR, ch.unicode(), data, QCursor::pos()) && native;
            if (!IsLive(hWnd))
                return true;
        }
    }
    return !native;
}

} // namespace

bool kavo::win::detail::DeliverInput(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendInput(hWnd, message, wParam, lParam, QCursor::pos());
}

namespace {

bool HandlePaint(WndRecord* rec)
{
    CWnd* pWnd = rec->pWnd;
    if (!pWnd)
        return false;
    // Controls with their own widget paint themselves unless the window class
    // (a subclass) handles WM_PAINT.
    const bool plain = rec->widget && rec->widget->metaObject() == &QWidget::staticMetaObject;
    if (!plain && !pWnd->FindMessageEntry(WM_PAINT, 0, 0))
        return false;
    const HWND hWnd = rec->hwnd;
    const bool keyed = rec->layeredKey != CLR_INVALID;
    if (keyed) {
        // Painted off screen first: the colour key decides the window's shape.
        rec->layerImage = QImage(rec->widget->size(), QImage::Format_RGB32);
        rec->layerImage.fill(QColor(GetRValue(rec->layeredKey), GetGValue(rec->layeredKey), GetBValue(rec->layeredKey)));
    }
    rec->inPaint = true;
    // Erasing comes first, as BeginPaint sends it, for windows that handle it.
    if (pWnd->FindMessageEntry(WM_ERASEBKGND, 0, 0)) {
        if (QPainter* painter = PaintPainter(hWnd)) {
            const HDC dc = CreatePainterDC(painter, hWnd, rec->widget->rect());
            CallWndProc(pWnd, WM_ERASEBKGND, HandleToWParam(dc), 0);
            DeleteDcState(dc);
        }
    }
    bool native = false;
    if (IsLive(hWnd)) {
        InputScope scope(hWnd, WM_PAINT);
        CallWndProc(pWnd, WM_PAINT, 0, 0);
        native = scope.Defaulted() && !plain;
    }
    if (WndRecord* again = Record(hWnd)) {
        delete again->painter;
        again->painter = nullptr;
        again->inPaint = false;
        if (keyed && again->widget) {
            const QRegion shape = ColourKeyMask(again->layerImage, again->layeredKey);
            if (shape != again->widget->mask())
                again->widget->setMask(shape);
            QPainter onWidget(again->widget);
            onWidget.drawImage(0, 0, again->layerImage);
            again->layerImage = QImage();
        }
    }
    return !native;
}

class Bridge : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

std::unordered_map<const QObject*, HWND>& Parts()
{
    static std::unordered_map<const QObject*, HWND> parts;
    return parts;
}

bool Bridge::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = static_cast<QWidget*>(watched);
    WndRecord* rec = RecordOf(widget);
    bool part = false;
    if (!rec) {
        auto it = Parts().find(watched);
        rec = it == Parts().end() ? nullptr : Record(it->second);
        part = true;
    }
    if (!rec || rec->destroying || !rec->pWnd)
        return false;
    const HWND hWnd = rec->hwnd;
    if (part) {
        // An inner widget passes on input only; its painting and geometry are its control's business.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const PointerScope pointer(widget);
        return HandleMouse(rec, static_cast<QMouseEvent*>(event));
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        const int delta = e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x();
        const QPoint global = e->globalPosition().toPoint();
        const WPARAM w = MAKEWPARAM(KeyFlags(e->buttons(), e->modifiers()), static_cast<WORD>(delta));
        return !SendInput(hWnd, WM_MOUSEWHEEL, w, PackPoint(global), global);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKey(rec, static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        return !SendInput(hWnd, WM_CONTEXTMENU, HandleToWParam(hWnd), PackPoint(e->globalPos()), e->globalPos());
    }
    case QEvent::Hide:
        // A hidden window keeps neither the mouse nor a drag by its body:
        // else every other window's mouse would go to it unseen.
        if (GetCapture() == hWnd) {
            rec->moving = false;
            ReleaseCapture();
        }
        return false;
    case QEvent::Leave:
        if (rec->trackLeave) {
            rec->trackLeave = false;
            CallWndProc(rec->pWnd, WM_MOUSELEAVE, 0, 0);
        }
        return false;
    case QEvent::Paint:
        return HandlePaint(rec);
    case QEvent::Resize:
        // Windows holds every size change to a window's bounds; without a
        // window manager nothing holds another program's resize to them, so
        // the window takes its bounds back itself.
        if (widget->isWindow() && event->spontaneous()) {
            const QSize bounded = widget->size().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
            if (bounded != widget->size()) {
                widget->resize(bounded);
                return false;
            }
        }
        PlaceWindowBars(hWnd);
        SyncSizeAndPlace(hWnd);
        return false;
    case QEvent::Move:
        SyncSizeAndPlace(hWnd);
        return false;
    case QEvent::Close:
        // The close box asks the window; its default destroys it.
        event->ignore();
        CallWndProc(rec->pWnd, WM_CLOSE, 0, 0);
        return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // A popup (a menu, a drop-down list) takes the keyboard while it is
        // up, not the focus: on Windows the window keeps it, and an in-place
        // editor stays open under its own menu.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            CallWndProc(rec->pWnd, event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
        return false;
    case QEvent::WindowActivate:
        // An activation asked for before the window was hidden arrives after:
        // a hidden window does not keep it, its owner takes it.
        if (widget->isWindow() && !widget->isVisible()) {
            PassActivation(rec);
            return false;
        }
        if (widget->isWindow() && GiveBackUnaskedActivation(rec))
            return false;
        if (widget->isWindow()) {
            TouchTopLevel(hWnd);
            CallWndProc(rec->pWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        }
        return false;
    case QEvent::WindowDeactivate:
        // As on Windows, the message names the window that takes the
        // activation (Qt has made it the active one already), so a pop-up
        // knows whether one of its own cascades took it.
        if (widget->isWindow())
            CallWndProc(rec->pWnd, WM_ACTIVATE, WA_INACTIVE,
                        HandleToLParam(HandleOf(QApplication::activeWindow())));
        return false;
    default:
        return false;
    }
}

// Scroll bars inside a window (its own bars, a list's or a tree's) are Qt's
// and take clicks and the wheel themselves: their presses and wheel turns
// pass the message filter first as the window's, so what swallows the
// window's input (the locked screen) holds the bars still too.
class BarGuard : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
            return false;
        auto* bar = qobject_cast<QScrollBar*>(watched);
        if (!bar || RecordOf(bar) || Parts().count(bar))
            return false;
        WndRecord* owner = nullptr;
        for (QWidget* w = bar->parentWidget(); w && !owner; w = w->parentWidget())
            owner = RecordOf(w);
        if (!owner || owner->destroying || !owner->pWnd)
            return false;
        MSG msg{owner->hwnd, WM_MOUSEWHEEL, 0, 0, GetTickCount(), POINT{}};
        QPoint global;
        if (type == QEvent::Wheel) {
            auto* e = static_cast<QWheelEvent*>(event);
            global = e->globalPosition().toPoint();
            const int delta = e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x();
            msg.wParam = MAKEWPARAM(KeyFlags(e->buttons(), e->modifiers()), static_cast<WORD>(delta));
            msg.lParam = PackPoint(global);
        } else {
            auto* e = static_cast<QMouseEvent*>(event);
            global = e->globalPosition().toPoint();
            msg.message = ButtonMessage(e->button(), type);
            if (!msg.message)
                return false;
            msg.wParam = KeyFlags(e->buttons(), e->modifiers());
            msg.lParam = PackPoint(owner->widget ? owner->widget->mapFromGlobal(global) : global);
        }
        msg.pt = POINT{global.x(), global.y()};
        return FilterMessage(&msg) != FALSE;
    }
};

Bridge& TheBridge()
{
    static Bridge* bridge = new Bridge;
    return *bridge;
}

} // namespace

namespace kavo::win {

QPainter* PaintPainter(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    if (!rec || !rec->inPaint || !rec->widget)
        return nullptr;
    if (!rec->painter) {
        if (!rec->layerImage.isNull())
            rec->painter = new QPainter(&rec->layerImage);
        else
            rec->painter = new QPainter(rec->widget);
    }
    return rec->painter;
}

bool LeftButtonHeld()
{
    return t_leftHeld;
}

bool InPaint(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    return rec && rec->inPaint;
}

} // namespace kavo::win

namespace kavo::win::detail {

void InstallBridge(CWnd* pWnd)
{
    if (QWidget* w = WidgetOf(pWnd))
        w->installEventFilter(&TheBridge());
    static BarGuard* guard = nullptr;
    if (!guard && QCoreApplication::instance()) {
        guard = new BarGuard;
        QCoreApplication::instance()->installEventFilter(guard);
    }
}

} // namespace kavo::win::detail

namespace kavo::win {

void RouteInput(QWidget* part, HWND owner)
{
    if (!part)
        return;
    Parts()[part] = owner;
    part->installEventFilter(&TheBridge());
    QObject::connect(part, &QObject::destroyed, [part] { Parts().erase(part); });
}

} // namespace kavo::win

DWORD GetMessagePos()
{
    const QPoint at = t_lastMouse.hwnd ? t_lastMouse.global.toPoint() : QCursor::pos();
    return MAKELONG(static_cast<WORD>(at.x()), static_cast<WORD>(at.y()));
}
