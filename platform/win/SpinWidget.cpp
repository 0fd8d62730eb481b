/*
 * Implements the up-down control as a Qt widget with two arrow halves. Messages arrive in
 * ControlProc, while mouse presses and the buddy's arrow keys lead to Step, which asks the parent,
 * moves m_pos, writes the buddy's text and reports the scroll. With UDS_SETBUDDYINT the buddy's
 * text can be newer than m_pos, because the user may have typed in it, so Step and the position
 * queries read it back first. The bounds may stand in either order, and code that compares against
 * them sorts them first.
 */
#include "platform/win/detail/SpinWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/WndAccess.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kavo::win {

namespace {

// Thousands separated by commas, as the control writes its buddy.
QString Grouped(int value)
{
    // Widened before abs, because the positive of the smallest int does not fit in an int.
    QString digits = QString::number(std::abs(static_cast<long long>(value)));
    // Works from the right so that earlier inserts do not shift later ones: 1234567 becomes
    // 1234,567 and then 1,234,567. The test i > 0 keeps 123 from starting with a comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

SpinWidget::SpinWidget(DWORD style) : m_style(style)
{
}

HWND SpinWidget::Hwnd() const
{
    return HandleOf(this);
}

// std::clamp needs its low bound first, yet m_lower may be the larger one. With lower 100 and
// upper 0, a position of 150 becomes 100.
int SpinWidget::Clamp(int pos) const
{
    return std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void SpinWidget::Scroll(UINT code)
{
    const HWND self = Hwnd();
    CWnd* parent = self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
    if (!parent)
        return;
    const UINT message = (m_style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The position travels in the high word as 16 bits; a parent that uses a larger range has to
    // ask with UDM_GETPOS32.
    parent->SendMessage(message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(m_pos)), HandleToLParam(self));
}

bool SpinWidget::ReadBuddy(int& value) const
{
    if (!m_buddy || !(m_style & UDS_SETBUDDYINT))
        return false;
    CWnd* buddy = CWnd::FromHandle(m_buddy);
    if (!buddy)
        return false;
    CString s;
    buddy->GetWindowText(s);
    QString text = QString::fromWCharArray(s.GetString());
    // Undoes the grouping that WriteBuddy adds, so "1,234" reads as 1234.
    text.remove(QLatin1Char(','));
    bool ok = false;
    // In base 16 "0x00FF" loses its prefix and gives 255. Text that does not parse stores 0 in
    // value and returns false, so callers may use value only after true.
    value = m_base == 16 ? text.trimmed().remove(QStringLiteral("0x")).toInt(&ok, 16) : text.trimmed().toInt(&ok, 10);
    return ok;
}

void SpinWidget::WriteBuddy()
{
    CWnd* buddy = m_buddy && (m_style & UDS_SETBUDDYINT) ? CWnd::FromHandle(m_buddy) : nullptr;
    if (!buddy)
        return;
    // Hexadecimal is padded to four digits, so 255 shows as 0x00FF; the prefix is added after
    // toUpper and keeps its small x. In decimal, 1234 shows as 1,234, or as 1234 with
    // UDS_NOTHOUSANDS.
    const QString text = m_base == 16 ? QStringLiteral("0x") + QString::number(m_pos, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                         : (m_style & UDS_NOTHOUSANDS) ? QString::number(m_pos)
                                                        : Grouped(m_pos);
    buddy->SetWindowText(text.toStdWString().c_str());
}

void SpinWidget::SetBuddy(HWND buddy)
{
    // The old buddy must lose the filter, or its arrow keys would still be routed through this
    // control.
    if (m_buddy)
        if (QWidget* old = WidgetOf(m_buddy))
            old->removeEventFilter(this);
    m_buddy = buddy;
    if (!buddy)
        return;
    if (m_style & UDS_ARROWKEYS)
        if (QWidget* w = WidgetOf(buddy))
            w->installEventFilter(this);
    // Aligned: the control sits inside the buddy's edge, which gives up the room.
    const HWND self = Hwnd();
    if (self && (m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        RECT rc{};
        ::GetWindowRect(buddy, &rc);
        const HWND parent = ::GetParent(buddy);
        // GetWindowRect answers in screen coordinates but MoveWindow takes the parent's, so the
        // corner is converted.
        POINT tl{rc.left, rc.top};
        ::ScreenToClient(parent, &tl);
        const int w = rc.right - rc.left, h = rc.bottom - rc.top;
        // Limited to the buddy's width so that w - spinW cannot go below zero. For a buddy 100
        // wide and a control 16 wide, the buddy keeps 84.
        const int spinW = std::min(width(), w);
        if (m_style & UDS_ALIGNRIGHT) {
            ::MoveWindow(buddy, tl.x, tl.y, w - spinW, h, TRUE);
            ::MoveWindow(self, tl.x + w - spinW, tl.y, spinW, h, TRUE);
        } else {
            ::MoveWindow(buddy, tl.x + spinW, tl.y, w - spinW, h, TRUE);
            ::MoveWindow(self, tl.x, tl.y, spinW, h, TRUE);
        }
    }
    // With UDS_SETBUDDYINT a new buddy shows the current position at once, in place of the text it
    // had.
    WriteBuddy();
}

void SpinWidget::Step(bool up)
{
    const HWND self = Hwnd();
    if (!self)
        return;
    // Starts from what the buddy shows, since the user may have typed a number there. Unreadable
    // text leaves m_pos as the start.
    int current = m_pos;
    if (ReadBuddy(current))
        m_pos = Clamp(current);
    NMUPDOWN nm{};
    nm.iPos = m_pos;
    // Up means towards m_upper, not towards larger numbers. For 0 to 100 the up arrow gives 1; for
    // lower 100 and upper 0 it gives -1.
    nm.iDelta = (up == (m_upper >= m_lower)) ? 1 : -1;
    // Sent before anything moves, so a non-zero answer leaves the position and the buddy's text as
    // they are. The step is taken from nm.iDelta afterwards, so a change made there by the parent
    // counts.
    if (NotifyParent(self, nm.hdr, UDN_DELTAPOS))
        return;
    int next = m_pos + nm.iDelta;
    const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    // With bounds 0 and 100 and UDS_WRAP, 101 goes to 0 and -1 goes to 100. Without the style the
    // step ends here, with no text written and no scroll message.
    if (next < lo || next > hi) {
        if (!(m_style & UDS_WRAP))
            return;
        next = next < lo ? hi : lo;
    }
    // The position and the text are updated before the parent is told, so its scroll handler reads
    // the new value from either.
    m_pos = next;
    WriteBuddy();
    Scroll(SB_THUMBPOSITION);
}

void SpinWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // The up half is the right one when horizontal and the top one when vertical, which must match
    // upRect in paintEvent.
    m_pressedUp = (m_style & UDS_HORZ) ? p.x() >= width() / 2 : p.y() < height() / 2;
    m_pressed = true;
    update();
    Step(m_pressedUp);
}

void SpinWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a left press that began here. SB_ENDSCROLL follows even if the
    // step was refused or stopped at a bound.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    Scroll(SB_ENDSCROLL);
}

bool SpinWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Runs for a buddy given the filter in SetBuddy under UDS_ARROWKEYS. Returning true keeps the
    // key from the buddy, whose own handling of up and down is skipped.
    if (event->type() == QEvent::KeyPress && watched == WidgetOf(m_buddy)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up);
            // A key has no release step here, so each key press ends its own scroll.
            Scroll(SB_ENDSCROLL);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SpinWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const bool horizontal = (m_style & UDS_HORZ) != 0;
    const QRect first = horizontal ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
    // The second half takes the odd pixel: a width of 17 splits into 8 and 9.
    const QRect second = horizontal ? QRect(width() / 2, 0, width() - width() / 2, height())
                                    : QRect(0, height() / 2, width(), height() - height() / 2);
    // first: down (left) or up (top); second: up (right) or down (bottom).
    const QRect upRect = horizontal ? second : first;
    for (const QRect& r : {first, second}) {
        // True for the half being held: both sides are true for a pressed up arrow, and both false
        // on the other half for a pressed down arrow.
        const bool down = m_pressed && ((r == upRect) == m_pressedUp);
        p.fillRect(r, down ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Dark));
        // drawRect paints one pixel beyond the given width and height, so the frame is shrunk to
        // stay inside its half.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QPoint c = r.center();
        const bool isUp = r == upRect;
        QPolygon arrow;
        if (horizontal)
            arrow << c + QPoint(isUp ? -2 : 2, -3) << c + QPoint(isUp ? -2 : 2, 3) << c + QPoint(isUp ? 2 : -2, 0);
        else
            arrow << c + QPoint(-3, isUp ? 2 : -2) << c + QPoint(3, isUp ? 2 : -2) << c + QPoint(0, isUp ? -2 : 2);
        p.setBrush(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid));
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
    }
}

BOOL SpinWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        // The buddy is the sibling before this window, so it has to be created before the control.
        if ((m_style & UDS_AUTOBUDDY) && Hwnd())
            SetBuddy(::GetWindow(Hwnd(), GW_HWNDPREV));
        return FALSE;
    case UDM_SETRANGE:
        // The cast through SHORT brings back the sign: a word of 0xFFFB is -5.
        m_upper = static_cast<SHORT>(LOWORD(lParam));
        m_lower = static_cast<SHORT>(HIWORD(lParam));
        m_pos = Clamp(m_pos);
        break;
    case UDM_SETRANGE32:
        m_lower = static_cast<int>(static_cast<LONG_PTR>(wParam));
        m_upper = static_cast<int>(lParam);
        m_pos = Clamp(m_pos);
        break;
    case UDM_GETRANGE:
        result = MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
        break;
    case UDM_GETRANGE32:
        // Either address may be null, and that bound is then left out.
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = m_lower;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = m_upper;
        break;
    case UDM_SETPOS:
    case UDM_SETPOS32:
        // The reply is the position before the change, so it is taken first.
        result = m_pos;
        m_pos = Clamp(message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam));
        WriteBuddy();
        break;
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        int value = m_pos;
        bool error = false;
        // Reading also updates m_pos from the buddy. If the text is no number, the last position
        // is returned together with the error mark.
        if (m_buddy && (m_style & UDS_SETBUDDYINT)) {
            error = !ReadBuddy(value);
            if (!error)
                m_pos = Clamp(value);
        }
        if (message == UDM_GETPOS) {
            result = MAKELONG(static_cast<WORD>(m_pos), error ? 1 : 0);
        } else {
            if (auto* err = reinterpret_cast<BOOL*>(lParam))
                *err = error ? TRUE : FALSE;
            result = m_pos;
        }
        break;
    }
    case UDM_SETBUDDY:
        result = static_cast<LRESULT>(m_buddy.Value());
        SetBuddy(HandleFromParam<HWND>(static_cast<LONG_PTR>(wParam)));
        break;
    case UDM_GETBUDDY:
        result = static_cast<LRESULT>(m_buddy.Value());
        break;
    case UDM_SETBASE:
        // Other bases leave m_base alone and answer 0, which cannot be mistaken for a former base.
        if (wParam != 10 && wParam != 16)
            break;
        result = m_base;
        m_base = static_cast<int>(wParam);
        WriteBuddy();
        break;
    case UDM_GETBASE:
        result = m_base;
        break;
    case UDM_SETACCEL:
        result = TRUE;
        break;
    default:
        // Left for other handling, with pResult untouched.
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
