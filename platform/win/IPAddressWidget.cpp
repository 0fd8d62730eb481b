/*
 * Implements the IP address control as four line edits in one frame. Typing goes through Edited,
 * which applies the upper bound and reports EN_CHANGE, and leaving a field goes through Left,
 * which applies the lower bound and reports IPN_FIELDCHANGED once per change. Messages from the
 * program arrive in ControlProc and set the fields without notifying the parent. A blank field is
 * the value -1 throughout.
 */
#include "platform/win/detail/IPAddressWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/WndAccess.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace kavo::win {

IPAddressWidget::IPAddressWidget()
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        // Limits a field to three digits, or none. Ranges are applied later, in Edited and Left.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
        field->installEventFilter(this);
        QObject::connect(field, &QLineEdit::textEdited, this, [this, i] { Edited(i); });
        QObject::connect(field, &QLineEdit::editingFinished, this, [this, i] { Left(i); });
        m_fields[static_cast<std::size_t>(i)] = field;
    }
    // Focus given to the control as a whole goes to the first field.
    setFocusProxy(m_fields[0]);
}

HWND IPAddressWidget::Hwnd() const
{
    return HandleOf(this);
}

int IPAddressWidget::Value(int i) const
{
    const QString t = Field(i)->text();
    return t.isEmpty() ? -1 : t.toInt();
}

void IPAddressWidget::SetValue(int i, int value)
{
    m_quiet = true;
    Field(i)->setText(value < 0 ? QString() : QString::number(value));
    m_quiet = false;
}

void IPAddressWidget::Edited(int i)
{
    if (m_quiet)
        return;
    const std::size_t k = static_cast<std::size_t>(i);
    // Marks the field as changed until Left reports it; -1 means nothing is pending. The floor of
    // 0 keeps the mark set even when the user has just emptied the field.
    if (m_entered[k] < 0)
        m_entered[k] = std::max(0, Value(i));
    // A value above the field's range becomes its upper bound.
    if (Value(i) > m_high[k])
        SetValue(i, m_high[k]);
    // Sent after the correction, so a parent that reads the address now sees the bounded value.
    NotifyCommand(Hwnd(), EN_CHANGE);
    // Tests the corrected text: with an upper bound of 99, typing 100 leaves "99", two digits, and
    // the focus stays. Left runs before the focus moves; when the focus loss calls it again, the
    // mark is gone and no second notice is sent.
    if (Field(i)->text().size() == 3 && i < 3) {
        Left(i);
        Field(i + 1)->setFocus();
        Field(i + 1)->selectAll();
    }
}

void IPAddressWidget::Left(int i)
{
    const std::size_t k = static_cast<std::size_t>(i);
    int value = Value(i);
    // The lower bound waits until the field is left, because a first digit is often below it: with
    // a minimum of 10, typing 1 must be allowed on the way to 15. A blank field stays blank.
    if (value >= 0 && value < m_low[k]) {
        value = m_low[k];
        SetValue(i, value);
    }
    if (m_entered[k] < 0)
        return;
    // Cleared before the parent is told, so a handler that moves the focus does not cause a second
    // notice.
    m_entered[k] = -1;
    if (const HWND self = Hwnd()) {
        NMIPADDRESS nm{};
        nm.iField = i;
        nm.iValue = value;
        NotifyParent(self, nm.hdr, IPN_FIELDCHANGED);
    }
}

QString IPAddressWidget::Text() const
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << Field(i)->text();
    return parts.join(QLatin1Char('.'));
}

bool IPAddressWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto it = std::find(m_fields.begin(), m_fields.end(), watched);
    if (it == m_fields.end())
        return false;
    const int i = static_cast<int>(it - m_fields.begin());
    auto* key = static_cast<QKeyEvent*>(event);
    // A dot or a space moves on to the next field; Backspace in an empty field goes back.
    if ((key->text() == QStringLiteral(".") || key->text() == QStringLiteral(" ")) && i < 3) {
        // In an empty field the key is swallowed without moving on, so two dots in a row do not
        // skip a field.
        if (!Field(i)->text().isEmpty()) {
            Left(i);
            Field(i + 1)->setFocus();
            Field(i + 1)->selectAll();
        }
        return true;
    }
    if (key->key() == Qt::Key_Backspace && Field(i)->text().isEmpty() && i > 0) {
        Field(i - 1)->setFocus();
        // Puts the cursor behind the last digit without selecting, so the next Backspace deletes
        // just that digit.
        Field(i - 1)->end(false);
        return true;
    }
    return false;
}

void IPAddressWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect area = contentsRect();
    // Must match the division in paintEvent, which draws the dots in the 4-pixel gaps left here.
    // Any remainder stays at the right: 203 pixels give four quarters of 50 and 3 unused.
    const int w = area.width() / 4;
    for (int i = 0; i < 4; ++i)
        Field(i)->setGeometry(area.left() + i * w + 2, area.top(), w - 4, area.height());
}

void IPAddressWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    const QRect area = contentsRect();
    const int w = area.width() / 4;
    for (int i = 1; i < 4; ++i)
        p.drawText(QRect(area.left() + i * w - 3, area.top(), 6, area.height()), Qt::AlignCenter, QStringLiteral("."));
}

// Returns FALSE for messages it does not handle and leaves pResult untouched then.
BOOL IPAddressWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case IPM_CLEARADDRESS:
        for (int i = 0; i < 4; ++i)
            SetValue(i, -1);
        break;
    case IPM_SETADDRESS: {
        const auto address = static_cast<DWORD>(lParam);
        // Takes the bytes from the top down with shifts of 24, 16, 8 and 0. The field ranges are
        // not applied to an address set this way.
        for (int i = 0; i < 4; ++i)
            SetValue(i, static_cast<int>((address >> (24 - 8 * i)) & 0xFF));
        break;
    }
    case IPM_GETADDRESS: {
        DWORD address = 0;
        int filled = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = Value(i);
            // A blank field adds no bits and is not counted: 10, blank, 0, 1 gives 0x0A000001 and
            // the result 3.
            if (v >= 0) {
                ++filled;
                address |= static_cast<DWORD>(v & 0xFF) << (24 - 8 * i);
            }
        }
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = address;
        result = filled;
        break;
    }
    case IPM_SETRANGE: {
        if (wParam > 3) {
            result = FALSE;
            break;
        }
        const int low = LOBYTE(static_cast<WORD>(lParam)), high = HIBYTE(static_cast<WORD>(lParam));
        // Bounds given in reverse order are swapped. Text already in the field is not checked
        // against the new range here.
        m_low[wParam] = std::min(low, high);
        m_high[wParam] = std::max(low, high);
        result = TRUE;
        break;
    }
    case IPM_SETFOCUS:
        Field(std::min<int>(static_cast<int>(wParam), 3))->setFocus();
        break;
    case IPM_ISBLANK:
        result = std::all_of(m_fields.begin(), m_fields.end(), [](QLineEdit* f) { return f->text().isEmpty(); });
        break;
    case WM_SETTEXT: {
        const QStringList parts = ParamText(lParam).split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            // Parts that are missing or not a number make the field blank, and numbers are limited
            // to 0..255: "10.300.x" gives 10, 255, blank, blank.
            const int v = i < parts.size() ? parts[i].trimmed().toInt(&ok) : -1;
            SetValue(i, ok ? std::clamp(v, 0, 255) : -1);
        }
        result = TRUE;
        break;
    }
    case WM_GETTEXT:
        result = CopyToBuffer(ToW(Text()), reinterpret_cast<wchar_t*>(lParam), static_cast<int>(wParam));
        break;
    case WM_GETTEXTLENGTH:
        // The dots count too, so four blank fields have a length of 3.
        result = Text().size();
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
