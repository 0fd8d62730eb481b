/*
 * Draws and runs the button kinds on a Qt widget. The kind is read from the window's style bits at
 * each use, so a changed style counts from the next event or paint. Mouse and key events move the
 * pushed state and end in Click, which settles the check state and then sends BN_CLICKED; BM_CLICK
 * takes the same path. ControlProc lets messages read and set the same state, and paintEvent draws
 * from it.
 */
#include "platform/win/detail/ButtonWidget.h"

#include "platform/win/detail/ControlColours.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kavo::win {

namespace {

bool IsCheckKind(DWORD kind)
{
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

bool IsRadioKind(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// A font set on the window's record wins; with no record or no font there, the widget's own font
// is used.
QFont WindowFont(HWND hWnd, const QWidget* w)
{
    const detail::WndRecord* rec = detail::Record(hWnd);
    return rec && rec->font ? FontOf(rec->font) : w->font();
}

} // namespace

ButtonWidget::ButtonWidget()
{
    setFocusPolicy(Qt::StrongFocus);
}

// Gives null both when there is no widget and when the widget is of another class, so callers must
// test the result.
ButtonWidget* ButtonWidget::Of(const CWnd* pWnd)
{
    return dynamic_cast<ButtonWidget*>(WidgetOf(pWnd));
}

HWND ButtonWidget::Hwnd() const
{
    return HandleOf(this);
}

DWORD ButtonWidget::Kind() const
{
    const HWND h = Hwnd();
    // Without a handle the kind is 0, which is BS_PUSHBUTTON.
    return h ? static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) & BS_TYPEMASK : 0;
}

void ButtonWidget::SetPushed(bool pushed)
{
    // Mouse moves call this repeatedly during a press, so an unchanged state must not cost a
    // repaint.
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    update();
}

void ButtonWidget::UncheckGroupSiblings()
{
    const HWND self = Hwnd();
    if (!self)
        return;
    // The group runs from the nearest WS_GROUP window at or before this one to
    // the next WS_GROUP window after it.
    HWND first = self;
    // If no window on the way back has WS_GROUP, the walk ends at the first sibling and the group
    // starts there.
    while (!(::GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
        const HWND prev = ::GetWindow(first, GW_HWNDPREV);
        if (!prev)
            break;
        first = prev;
    }
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP))
            break;
        if (h == self)
            continue;
        // Only automatic radio buttons are cleared. BM_SETCHECK changes the mark without a
        // notification, so the siblings send no BN_CLICKED of their own.
        if ((::GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            if (CWnd* sibling = CWnd::FromHandle(h))
                sibling->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    }
}

void ButtonWidget::Click()
{
    const DWORD kind = Kind();
    switch (kind) {
    case BS_AUTOCHECKBOX:
        m_check = m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Steps from unchecked (0) to checked (1) to indeterminate (2) and back, as (2 + 1) % 3 is
        // 0.
        m_check = (m_check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        m_check = BST_CHECKED;
        UncheckGroupSiblings();
        break;
    // The kinds without AUTO, such as BS_CHECKBOX, keep their mark here; it changes only through
    // BM_SETCHECK.
    default:
        break;
    }
    update();
    // Sent after the check state is settled, so a handler that asks with BM_GETCHECK gets the new
    // value.
    NotifyCommand(Hwnd(), BN_CLICKED);
}

// FALSE means the message is not handled here, and pResult is then left untouched. Handled
// messages return TRUE, with a result of 0 for those that only set something.
BOOL ButtonWidget::ControlProc(UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case BM_GETCHECK:
        // BM_SETCHECK stores a state for every kind, but only check boxes and radio buttons report
        // it here.
        result = IsCheckKind(Kind()) || IsRadioKind(Kind()) ? m_check : BST_UNCHECKED;
        break;
    case BM_SETCHECK: {
        UINT check = static_cast<UINT>(wParam);
        const DWORD kind = Kind();
        // Only a 3-state box takes the indeterminate state.
        if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
            check = BST_CHECKED;
        // Larger values count as checked, so 7 is stored as 1.
        if (check > BST_INDETERMINATE)
            check = BST_CHECKED;
        m_check = check;
        update();
        break;
    }
    case BM_GETSTATE:
        // The check state takes the values 0 to 2, below the flag bits: checked, pushed and
        // focused together give 1 | 4 | 8 = 13.
        result = m_check | (m_pushed ? BST_PUSHED : 0) | (hasFocus() ? BST_FOCUS : 0);
        break;
    case BM_SETSTATE:
        SetPushed(wParam != 0);
        break;
    case BM_CLICK:
        Click();
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

void ButtonWidget::paintEvent(QPaintEvent*)
{
    const HWND self = Hwnd();
    QPainter p(this);
    const QPalette& pal = palette();
    const DWORD style = self ? static_cast<DWORD>(::GetWindowLongW(self, GWL_STYLE)) : 0;
    const DWORD kind = style & BS_TYPEMASK;
    const bool enabled = isEnabled();
    if (kind == BS_OWNERDRAW) {
        CWnd* parent = self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
        if (!parent)
            return;
        // The DC draws through this painter and is deleted right after the message, so the parent
        // must finish drawing before it returns and must not keep the handle.
        const HDC dc = CreatePainterDC(&p, self, rect());
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (m_pushed ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = self;
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, width(), height()};
        parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        DeleteDcState(dc);
        return;
    }
    wchar_t text[512] = {};
    // The buffer holds 511 characters and the terminator; a longer caption is cut.
    if (self)
        ::GetWindowTextW(self, text, 512);
    const QString caption = QString::fromWCharArray(text).remove(QLatin1Char('&'));
    p.setFont(WindowFont(self, this));
    const QColor ink = enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::PlaceholderText);
    if (kind == BS_GROUPBOX) {
        const int th = p.fontMetrics().height();
        p.setPen(pal.color(QPalette::Mid));
        // The top edge runs through the middle of the caption line. With a text height of 16 and a
        // widget height of 100, the frame goes from row 8 to row 99.
        p.drawRect(QRect(0, th / 2, width() - 1, height() - th / 2 - 1));
        const int tw = p.fontMetrics().horizontalAdvance(caption);
        // Blanks the frame behind the caption, which starts at 8, leaving a gap of two pixels on
        // each side. It must come after the frame and before the text.
        p.fillRect(QRect(6, 0, tw + 4, th), pal.color(QPalette::Window));
        p.setPen(ink);
        p.drawText(QRect(8, 0, tw + 2, th), Qt::AlignLeft | Qt::AlignVCenter, caption);
        return;
    }
    if ((IsCheckKind(kind) || IsRadioKind(kind)) && !(style & BS_PUSHLIKE)) {
        // A check box or radio button asks its parent as a static does; the
        // answer paints its face and label, the mark keeps its own look.
        const ControlColours colours = AskParentColours(self, WM_CTLCOLORSTATIC);
        if (colours.answered)
            p.fillRect(rect(), colours.brush);
        const int box = 13;
        // Centres the mark vertically: in a height of 23 it starts at row (23 - 13) / 2 = 5.
        const QRect mark(0, (height() - box) / 2, box, box);
        p.setPen(pal.color(QPalette::Text));
        p.setBrush(m_pushed ? pal.color(QPalette::Button) : pal.color(QPalette::Base));
        if (IsRadioKind(kind)) {
            p.drawEllipse(mark.adjusted(0, 0, -1, -1));
            if (m_check == BST_CHECKED) {
                p.setBrush(pal.color(QPalette::Text));
                p.drawEllipse(mark.adjusted(4, 4, -4, -4));
            }
        } else {
            p.drawRect(mark.adjusted(0, 0, -1, -1));
            if (m_check == BST_CHECKED) {
                // The two strokes of the tick meet at the same point, so both ends must be moved
                // together.
                p.drawLine(mark.left() + 3, mark.center().y(), mark.left() + 5, mark.bottom() - 3);
                p.drawLine(mark.left() + 5, mark.bottom() - 3, mark.right() - 3, mark.top() + 3);
            } else if (m_check == BST_INDETERMINATE) {
                p.fillRect(mark.adjusted(3, 3, -3, -3), pal.color(QPalette::Mid));
            }
        }
        // The label starts at 17: the 13 pixels of the mark and a gap of 4.
        const QRect label = rect().adjusted(box + 4, 0, 0, 0);
        const int align = Qt::AlignLeft | Qt::AlignVCenter;
        if (colours.answered && colours.opaque && !caption.isEmpty())
            p.fillRect(p.fontMetrics().boundingRect(label, align, caption) & label, colours.back);
        // A disabled label keeps its grey, as it does on Windows.
        p.setPen(colours.answered && enabled ? colours.text : ink);
        p.drawText(label, align, caption);
        return;
    }
    // A push-like check box or radio button stays down while it is checked, even after the mouse
    // is let go.
    const bool down = m_pushed || ((style & BS_PUSHLIKE) && m_check == BST_CHECKED);
    p.fillRect(rect(), down ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
    // Light and dark edges change places when the button is down, which turns the raised look into
    // a sunken one.
    p.setPen(down ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(down ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    if (kind == BS_DEFPUSHBUTTON) {
        p.setPen(pal.color(QPalette::Shadow));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(ink);
    p.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, caption);
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void ButtonWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || Kind() == BS_GROUPBOX)
        return;
    setFocus();
    // Tracking lasts from press to release, while m_pushed follows whether the pointer is over the
    // button, so dragging off and back on shows it pushed again.
    m_tracking = true;
    SetPushed(true);
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking)
        SetPushed(rect().contains(event->position().toPoint()));
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    m_tracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    // The button is let up before Click, so a handler does not find it still pushed.
    SetPushed(false);
    // Released off the button: no click, as on Windows.
    if (inside)
        Click();
}

void ButtonWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const HWND self = Hwnd();
    const DWORD style = self ? static_cast<DWORD>(::GetWindowLongW(self, GWL_STYLE)) : 0;
    const DWORD kind = style & BS_TYPEMASK;
    // The second press of a double click is a press; some buttons also report it.
    if (kind == BS_OWNERDRAW || IsRadioKind(kind) || (style & BS_NOTIFY))
        NotifyCommand(self, BN_DOUBLECLICKED);
    // Qt delivers the second press as a double click event instead of a press. Without this call
    // the second release would find m_tracking false and make no click.
    mousePressEvent(event);
}

void ButtonWidget::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held key are left out; ignored events go on to the parent widget.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        SetPushed(true);
    else
        event->ignore();
}

void ButtonWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Needs a press seen by this button: a space pressed elsewhere and released here does not
    // click.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_pushed) {
        SetPushed(false);
        Click();
    } else {
        event->ignore();
    }
}

void ButtonWidget::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void ButtonWidget::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    // Losing the focus drops a press in progress, so the later mouse or key release makes no
    // click.
    m_tracking = false;
    SetPushed(false);
    // SetPushed repaints only on a change, but the focus rectangle must go in either case.
    update();
}

} // namespace kavo::win
