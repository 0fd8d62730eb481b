/*
 * Drives windows by turning an HWND into its QWidget and sending that widget Qt events. The
 * finders walk the window tree and hand back handles; the mouse and key helpers take such a
 * handle, build the event a real device would cause and deliver it with sendEvent, so the window
 * has handled it before the helper returns. Only RestingTip goes through QTest and waits for the
 * application's own timing. Input helpers given a handle with no widget do nothing. The two scoped
 * classes switch process-wide hooks, the popup menu responder and the manual timers, on when made
 * and off when destroyed.
 */
#include "platform/testing/WinTest.h"

#include "platform/testing/Pump.h"

#include "platform/win/Menu.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/KeyMap.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cwctype>

using namespace kavo::win;

namespace kavo::test {
namespace {

// Compares case and all, unlike SameClass; a null b matches nothing, not even an empty text.
bool SameText(const CString& a, LPCTSTR b)
{
    return b && a.Compare(b) == 0;
}

// A null className means any class will do, which lets FindWindowByText pass its optional argument
// straight on.
bool SameClass(HWND h, LPCTSTR className)
{
    if (!className)
        return true;
    wchar_t buffer[256] = {};
    GetClassNameW(h, buffer, 256);
    return CString(buffer).CompareNoCase(className) == 0;
}

// Depth first: a window comes before its own children, and those before its next sibling. The
// parent itself is not added, so the FindChild functions never return the window they were asked
// about.
void Collect(HWND parent, std::vector<HWND>& out)
{
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        out.push_back(h);
        Collect(h, out);
    }
}

// Lists each top-level window followed at once by its descendants: with A holding a and b, and B
// below A, the order is A, a, b, B. The finders return the first match in this order.
std::vector<HWND> AllWindowsInOrder()
{
    std::vector<HWND> out;
    // The callback is a plain function and can capture nothing, so the vector travels through the
    // LPARAM; TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    std::vector<HWND> all;
    for (HWND top : out) {
        all.push_back(top);
        Collect(top, all);
    }
    return all;
}

QWidget* Widget(HWND h)
{
    return WidgetOf(h);
}

// A given point is used as it is, even outside the window. Without one it is the centre of the
// widget's rectangle: 100 by 20 gives (49, 9), since Qt halves the last pixel's coordinates, 99
// and 19.
QPoint Local(HWND h, std::optional<POINT> at)
{
    QWidget* w = Widget(h);
    if (at)
        return QPoint(at->x, at->y);
    return w ? w->rect().center() : QPoint();
}

// The event goes straight to this window's widget, with no search for a child under the point; to
// click a child, pass the child's handle. In buttons goes what is held after the event: a press
// includes its own button, a release does not.
void SendMouse(HWND h, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = Widget(h);
    if (!w)
        return;
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, mods);
    QApplication::sendEvent(w, &event);
}

// Takes only Shift and Ctrl from the MK_ flags; the button flags are read by MouseMove.
Qt::KeyboardModifiers Modifiers(UINT keys)
{
    Qt::KeyboardModifiers mods;
    if (keys & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        mods |= Qt::ControlModifier;
    return mods;
}

} // namespace

HWND FindWindowByText(LPCTSTR text, LPCTSTR className)
{
    for (HWND h : AllWindowsInOrder()) {
        if (SameText(Text(h), text) && SameClass(h, className))
            return h;
    }
    return HWND();
}

std::vector<HWND> FindWindowsByClass(LPCTSTR className)
{
    std::vector<HWND> out;
    for (HWND h : AllWindowsInOrder()) {
        if (SameClass(h, className))
            out.push_back(h);
    }
    return out;
}

// Searches all levels below parent, not just its direct children, so with an id used twice the
// first in Collect's order wins.
HWND FindChildById(HWND parent, int id)
{
    std::vector<HWND> all;
    Collect(parent, all);
    for (HWND h : all) {
        if (GetDlgCtrlID(h) == id)
            return h;
    }
    return HWND();
}

HWND FindChildByClass(HWND parent, LPCTSTR className)
{
    std::vector<HWND> all;
    Collect(parent, all);
    for (HWND h : all) {
        if (SameClass(h, className))
            return h;
    }
    return HWND();
}

HWND FindChildByText(HWND parent, LPCTSTR text)
{
    std::vector<HWND> all;
    Collect(parent, all);
    for (HWND h : all) {
        if (SameText(Text(h), text))
            return h;
    }
    return HWND();
}

void Click(HWND hWnd, std::optional<POINT> at, UINT keys)
{
    const QPoint p = Local(hWnd, at);
    const Qt::KeyboardModifiers mods = Modifiers(keys);
    SendMouse(hWnd, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    // The press may have closed the window, and then there is nothing left to release on.
    if (IsWindow(hWnd))
        SendMouse(hWnd, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
}

void Press(HWND hWnd, std::optional<POINT> at)
{
    SendMouse(hWnd, QEvent::MouseButtonPress, Local(hWnd, at), Qt::LeftButton, Qt::LeftButton);
}

void Release(HWND hWnd, std::optional<POINT> at)
{
    SendMouse(hWnd, QEvent::MouseButtonRelease, Local(hWnd, at), Qt::LeftButton, Qt::NoButton);
}

void DoubleClick(HWND hWnd, std::optional<POINT> at)
{
    const QPoint p = Local(hWnd, at);
    SendMouse(hWnd, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(hWnd, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    // Qt reports the second press of a double click as MouseButtonDblClick in place of a
    // MouseButtonPress, so the sequence is press, release, double click, release.
    SendMouse(hWnd, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(hWnd, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

void RightClick(HWND hWnd, std::optional<POINT> at)
{
    const QPoint p = Local(hWnd, at);
    SendMouse(hWnd, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    SendMouse(hWnd, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    // Qt gets the context menu event from the window system apart from the mouse events, so it has
    // to be sent here by hand. The widget is looked up afresh because the button handlers ran in
    // between.
    if (QWidget* w = Widget(hWnd)) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
        QApplication::sendEvent(w, &event);
    }
}

void MouseMove(HWND hWnd, POINT to, UINT buttons)
{
    Qt::MouseButtons held;
    if (buttons & MK_LBUTTON)
        held |= Qt::LeftButton;
    if (buttons & MK_RBUTTON)
        held |= Qt::RightButton;
    // No button causes a move, hence NoButton; those held down go in the second argument.
    // MK_LBUTTON with MK_SHIFT thus arrives as a left drag with Shift.
    SendMouse(hWnd, QEvent::MouseMove, QPoint(to.x, to.y), Qt::NoButton, held, Modifiers(buttons));
}

void Drag(HWND hWnd, POINT from, POINT to, int steps)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return;
    const QPoint start(from.x, from.y);
    const QPoint end(to.x, to.y);
    // The screen point stays fixed while the window may move under it (a window dragged by its body).
    const QPoint globalStart = w->mapToGlobal(start);
    SendMouse(hWnd, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // At least one move is sent, and the division below never meets a zero.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Each point is worked out from the whole distance, so rounding does not add up and the
        // last move lands exactly on the end. From x 10 to x 50 in 4 steps the offsets are 10, 20,
        // 30 and 40.
        const QPoint global = globalStart + (end - start) * i / steps;
        // A window that took the capture gets the moves, as in Windows, and this may change from
        // one step to the next. Its local point is made anew from the screen point, so a window
        // that has followed the mouse sees it at the same place inside itself.
        QWidget* target = Widget(GetCapture()) ? Widget(GetCapture()) : w;
        QMouseEvent event(QEvent::MouseMove, QPointF(target->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    const QPoint globalEnd = globalStart + (end - start);
    // Capture is asked for once more, since the last move may have changed it.
    QWidget* target = Widget(GetCapture()) ? Widget(GetCapture()) : w;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(target->mapFromGlobal(globalEnd)), QPointF(globalEnd),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void Wheel(HWND hWnd, int delta, std::optional<POINT> at)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return;
    const QPoint p = Local(hWnd, at);
    // The delta goes in as the angle, in the same unit of 120 a step as WM_MOUSEWHEEL, and the
    // pixel delta stays empty; a positive value turns the wheel away from the user.
    QWheelEvent event(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

CString HoverTip(HWND hWnd, POINT at)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return CString();
    // A hidden tip keeps its text a while: a mark stands before the hover.
    QToolTip::showText(w->mapToGlobal(QPoint(0, 0)), QStringLiteral("-"), w);
    const QPoint p = Local(hWnd, at);
    QHelpEvent help(QEvent::ToolTip, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &help);
    // The mark still standing means the window answered the hover with no tip of its own.
    const QString shown = QToolTip::text() == QStringLiteral("-") ? QString() : QToolTip::text();
    QToolTip::hideText();
    return CString(shown.toStdWString().c_str());
}

CString RestingTip(HWND hWnd, POINT at)
{
    QWidget* w = Widget(hWnd);
    // The moves below go through the window system's side of Qt, which needs a native window: one
    // never shown has none and gives an empty tip.
    if (!w || !w->window()->windowHandle())
        return CString();
    QToolTip::hideText();
    const QPoint p = Local(hWnd, at);
    // From beside the point onto it: a move to where the mouse already is reports nothing.
    QTest::mouseMove(w, p + QPoint(1, 0));
    QTest::mouseMove(w, p);
    // Events must keep running here, since the tip comes up from a timer and not from the move
    // itself.
    PumpUntil([] { return QToolTip::isVisible(); });
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return CString(shown.toStdWString().c_str());
}

HWND TransientFor(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
    QWindow* parent = w && w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    // The native parent is matched to a widget by its window handle. The test on parent matters: a
    // top-level widget without a native window has a null handle too and would otherwise match.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (parent && top->windowHandle() == parent)
            return kavo::win::HandleOf(top);
    return HWND();
}

void PageScrollBar(HWND hWnd, bool vertical)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return;
    const Qt::Orientation orientation = vertical ? Qt::Vertical : Qt::Horizontal;
    for (QScrollBar* bar : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        // Only bars that are direct children count, so one belonging to a nested list is left
        // alone. isVisibleTo asks whether the bar would show if w did, which also works while w
        // itself is hidden.
        if (bar->orientation() == orientation && bar->isVisibleTo(w)) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return;
        }
    }
}

void Leave(HWND hWnd)
{
    if (QWidget* w = Widget(hWnd)) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(w, &event);
    }
}

void PressKey(HWND hWnd, UINT vk, bool shift, bool ctrl, bool alt)
{
    // With a null handle the layer's focus window is taken, then Qt's own focus widget, for focus
    // on a widget the layer reports no window for.
    QWidget* w = Widget(hWnd ? hWnd : GetFocus());
    if (!w)
        w = QApplication::focusWidget();
    if (!w)
        return;
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (ctrl)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    const int key = detail::QtKeyOf(vk);
    QString text;
    // Controls that insert characters read the event's text and not its key, so the text is filled
    // in as a keyboard would. Letter codes are the capitals: VK 65 without Shift becomes 97, an
    // 'a'. With Ctrl or Alt held, letters and digits carry no text and act as shortcuts.
    if (vk == VK_RETURN)
        text = QStringLiteral("\r");
    else if (vk == VK_ESCAPE)
        text = QString(QChar(0x1b));
    else if (vk == VK_BACK)
        text = QString(QChar(0x08));
    else if (vk == VK_SPACE)
        text = QStringLiteral(" ");
    else if (vk >= 'A' && vk <= 'Z' && !ctrl && !alt)
        text = QString(QChar(shift ? vk : vk + 32));
    else if (vk >= '0' && vk <= '9' && !ctrl && !alt)
        text = QString(QChar(vk));
    // The press may delete the widget, as Escape does to a dialog that frees itself; the pointer
    // then turns null and no release is sent.
    QPointer<QWidget> guard(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(guard, &release);
    }
}

void TypeText(HWND hWnd, LPCTSTR text)
{
    for (LPCTSTR p = text; p && *p; ++p) {
        // Focus is looked up for each character when no window is given, because a character may
        // move it on, as in a row of short fields.
        QWidget* w = Widget(hWnd ? hWnd : GetFocus());
        if (!w)
            return;
        const QChar ch(static_cast<char16_t>(*p));
        // Both 'a' and 'A' have the key code of the capital, and only 'A' comes with Shift. Other
        // characters have key 0 and are known by their text alone.
        const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.isDigit() ? ch.unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

void ComposeAndCommit(HWND hWnd, LPCTSTR composing, LPCTSTR committed)
{
    QWidget* w = Widget(hWnd ? hWnd : GetFocus());
    if (!w)
        return;
    QPointer<QWidget> guard(w);
    // The first event holds only the text being composed, which is not yet part of the content.
    // The second has an empty composition, which removes that text, and a commit string, which is
    // inserted for good.
    QInputMethodEvent composition(QString::fromWCharArray(composing), {});
    QApplication::sendEvent(w, &composition);
    if (!guard)
        return;
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromWCharArray(committed));
    QApplication::sendEvent(w, &commit);
}

void SetClipboardText(LPCTSTR text)
{
    QApplication::clipboard()->setText(QString::fromWCharArray(text));
}

// A handle that leads to no CWnd reads as an empty text, so a search for an empty text finds such
// windows too.
CString Text(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    CString text;
    if (w)
        w->GetWindowText(text);
    return text;
}

// A three-state box in its undetermined state counts as not checked.
bool IsChecked(HWND hWnd)
{
    return SendMessageW(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(HWND hWnd)
{
    return IsWindowEnabled(hWnd) != FALSE;
}

bool IsVisible(HWND hWnd)
{
    return IsWindowVisible(hWnd) != FALSE;
}

namespace {

// Copies the image into COLORREF order, where red is the lowest byte: pure red is 0xFFFF0000 in Qt
// and 0x000000FF here. Converting to RGB32 first makes each pixel one QRgb, whatever format was
// grabbed, and rows are fetched one at a time because Qt may pad them.
CGrabbedImage ImageOf(const QImage& grabbed)
{
    CGrabbedImage out;
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    out.width = image.width();
    out.height = image.height();
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out.pixels.push_back(RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return out;
}

} // namespace

// Qt paints the widget and its children into a picture of its own, so other windows on top do not
// show in it. Without a widget the image is 0 by 0, and Pixel must not be called on it.
CGrabbedImage Grab(HWND hWnd)
{
    CGrabbedImage out;
    QWidget* w = Widget(hWnd);
    if (!w)
        return out;
    return ImageOf(w->grab().toImage());
}


std::optional<CScrollBarView> VerticalScrollBar(HWND hWnd)
{
    QWidget* w = Widget(hWnd);
    if (!w)
        return std::nullopt;
    // Looks at all levels, unlike PageScrollBar, and takes the first vertical bar that is really
    // on show.
    for (QScrollBar* bar : w->findChildren<QScrollBar*>()) {
        if (bar->orientation() != Qt::Vertical || !bar->isVisible())
            continue;
        return CScrollBarView{bar->value(), bar->maximum(), ImageOf(bar->grab().toImage())};
    }
    return std::nullopt;
}

CScopedMenuAnswer::CScopedMenuAnswer(UINT command) : CScopedMenuAnswer([command](HMENU) { return command; }) {}

CScopedMenuAnswer::CScopedMenuAnswer(std::function<UINT(HMENU)> choose)
{
    // The responder holds this object's address, which is why the class cannot be copied. Each
    // menu is recorded before choose runs, with texts and ids at matching indexes.
    SetPopupMenuResponder([this, choose](HMENU menu, POINT point) {
        Shown shown{menu, point, {}, {}};
        for (const MenuItemView& item : MenuItems(menu)) {
            shown.texts.push_back(item.text);
            shown.ids.push_back(item.id);
        }
        m_shown.push_back(shown);
        return choose(menu);
    });
}

CScopedMenuAnswer::~CScopedMenuAnswer()
{
    // Clears the responder and does not bring back an earlier one, so the lifetimes of two such
    // objects must not overlap.
    SetPopupMenuResponder(nullptr);
}

CManualTimers::CManualTimers()
{
    // The clock member is built before this body and destroyed after the destructor's, so time
    // stands frozen for as long as the timers are manual.
    SetManualTimers(true);
}

CManualTimers::~CManualTimers()
{
    SetManualTimers(false);
}

void CManualTimers::Advance(DWORD ms)
{
    AdvanceTimers(ms);
}

} // namespace kavo::test
