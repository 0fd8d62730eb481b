/*
 * Implements the date and time picker on a Qt date-time editor. The DTM messages arrive in
 * ControlProc, which reads and changes the held time, the "no time" state and the range, and Show
 * then copies the held time into the editor. User edits take the other way: the editor's change
 * signal updates the held time and notifies the parent. The quiet flag separates the two, so
 * changes made by messages notify nobody.
 */
#include "platform/win/detail/DateTimeWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/TimeTyping.h"
#include "platform/win/detail/WndAccess.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace kavo::win {

// The day of the week is ignored. Fields that form no real date, such as month 13, give an invalid
// QDateTime, which callers can test for.
QDateTime FromSystemTime(const SYSTEMTIME& st)
{
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

SYSTEMTIME ToSystemTime(const QDateTime& dt)
{
    SYSTEMTIME st{};
    const QDate d = dt.date();
    const QTime t = dt.time();
    st.wYear = static_cast<WORD>(d.year());
    st.wMonth = static_cast<WORD>(d.month());
    // Qt counts Monday as 1 to Sunday as 7, Windows counts Sunday as 0: 7 % 7 gives 0 and the
    // other days keep their number.
    st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
    st.wDay = static_cast<WORD>(d.day());
    st.wHour = static_cast<WORD>(t.hour());
    st.wMinute = static_cast<WORD>(t.minute());
    st.wSecond = static_cast<WORD>(t.second());
    st.wMilliseconds = static_cast<WORD>(t.msec());
    return st;
}

// Copies the format and turns each unquoted run of "t" into "AP": "hh:mm tt 'at'" becomes "hh:mm
// AP 'at'", with the quoted "t" left alone.
QString QtDateFormat(const QString& windowsFormat)
{
    // The notations agree on d, M, y, h, H, m, s and quoted text; AM/PM is "tt" on Windows.
    QString out;
    bool quoted = false;
    for (int i = 0; i < windowsFormat.size(); ++i) {
        const QChar c = windowsFormat.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < windowsFormat.size() && windowsFormat.at(i + 1) == QLatin1Char('t'))
                ++i;
            out += QStringLiteral("AP");
            continue;
        }
        out += c;
    }
    return out;
}

namespace {

// The style values share bits, so the order and the full comparisons matter. DTS_TIMEFORMAT
// includes the DTS_UPDOWN bit, which alone doesn't mean a time, and DTS_SHORTDATECENTURYFORMAT
// includes the DTS_LONGDATEFORMAT bit, so it must be tested first.
QString DefaultFormat(DWORD style)
{
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return QStringLiteral("HH:mm:ss");
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT)
        return QStringLiteral("yyyy-MM-dd");
    if (style & DTS_LONGDATEFORMAT)
        return QStringLiteral("dddd, MMMM d, yyyy");
    return QStringLiteral("yyyy-MM-dd");
}

} // namespace

DateTimeWidget::DateTimeWidget(DWORD style) : m_style(style)
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    m_value = FromSystemTime(now);
    setDisplayFormat(DefaultFormat(style));
    // The arrows step the field under the caret round, as the Windows picker does.
    setWrapping(true);
    Show();
    const bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    setCalendarPopup(!time && !(style & DTS_UPDOWN));
    if (style & DTS_RIGHTALIGN)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Connected last, so the setup above can't reach the handler and notify a parent.
    QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        if (m_quiet)
            return;
        // An edit by the user gives the control a time again after it held none.
        m_none = false;
        // The parts the format shows come from the user, the others stay.
        const Sections shown = displayedSections();
        const bool dateShown = shown & (YearSection | MonthSection | DaySection);
        const bool timeShown = shown & (HourSection | MinuteSection | SecondSection | MSecSection | AmPmSection);
        // With "HH:mm" shown, a change from 10:15 to 11:15 takes the new time and keeps the held
        // date. One visible date field is enough to take the whole date from the editor.
        m_value = QDateTime(dateShown ? value.date() : m_value.date(), timeShown ? value.time() : m_value.time());
        if (const HWND self = HandleOf(this)) {
            NMDATETIMECHANGE nm{};
            nm.dwFlags = GDT_VALID;
            nm.st = ToSystemTime(m_value);
            NotifyParent(self, nm.nmhdr, DTN_DATETIMECHANGE);
        }
    });
}

// Puts the held time into the editor without a notification. The editor limits what it shows to
// its range, so m_value is clamped as well to keep the two equal. It leaves m_quiet off, so
// callers with a quiet stretch of their own call it after that stretch.
void DateTimeWidget::Show()
{
    m_quiet = true;
    setDateTime(m_value);
    m_value = std::clamp(m_value, minimumDateTime(), maximumDateTime());
    m_quiet = false;
}

// For time formats that can be typed over, a character replaces the one at the caret and the text
// keeps its shape. Other formats, and keys with Ctrl or Alt, get the normal editor behavior.
void DateTimeWidget::keyPressEvent(QKeyEvent* event)
{
    const QString format = displayFormat();
    QLineEdit* edit = lineEdit();
    if (!edit || !IsTypedTimeFormat(format) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    // With a selection, typing starts at its first character.
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        // A character that doesn't fit gives no result: it is swallowed and the text stays. A
        // fitting one goes through setTime outside a quiet stretch, so the parent is notified as
        // for other user edits.
        if (const auto result = TypeOverTime(format, edit->text(), caret, typed.at(0))) {
            setTime(QTime::fromString(result->text, format));
            // Placed after setTime, which rewrites the text and can move the caret.
            edit->setCursorPosition(result->caret);
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Nothing is deleted: the caret only goes back one place.
        edit->setCursorPosition(std::max(0, caret - 1));
        event->accept();
        return;
    // Swallowed because either key could break the fixed layout that typing over relies on.
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        event->accept();
        return;
    default:
        QDateTimeEdit::keyPressEvent(event);
    }
}

// Returns TRUE when the message was handled here, with its answer in pResult if that isn't null.
// FALSE leaves the message to the caller.
BOOL DateTimeWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case DTM_GETSYSTEMTIME:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam); st && !m_none)
            *st = ToSystemTime(m_value);
        // Without a time the buffer stays untouched and the answer is GDT_NONE; a null buffer
        // otherwise gives GDT_ERROR.
        result = m_none ? GDT_NONE : (lParam ? GDT_VALID : GDT_ERROR);
        break;
    case DTM_SETSYSTEMTIME: {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (wParam == GDT_NONE) {
            // Clearing is refused without DTS_SHOWNONE. When it is accepted, m_value stays as it
            // was and only the flag changes.
            result = (m_style & DTS_SHOWNONE) ? TRUE : FALSE;
            m_none = result != FALSE;
            break;
        }
        const QDateTime value = st ? FromSystemTime(*st) : QDateTime();
        // Checked before anything is stored, so a null or impossible time leaves the control as it
        // was.
        if (!value.isValid()) {
            result = FALSE;
            break;
        }
        m_value = value;
        Show();
        m_none = false;
        result = TRUE;
        break;
    }
    case DTM_GETRANGE:
        if (auto* range = reinterpret_cast<SYSTEMTIME*>(lParam)) {
            // The editor has a minimum and maximum even when none was set, so m_rangeFlags decides
            // which bounds are reported; the others are zeroed.
            range[0] = (m_rangeFlags & GDTR_MIN) ? ToSystemTime(minimumDateTime()) : SYSTEMTIME{};
            range[1] = (m_rangeFlags & GDTR_MAX) ? ToSystemTime(maximumDateTime()) : SYSTEMTIME{};
        }
        result = m_rangeFlags;
        break;
    case DTM_SETRANGE: {
        const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!range)
            break;
        // New bounds can move the editor's value and raise its change signal. Show then starts
        // again from m_value: with May 10 held and a new minimum of June 1, both end at June 1.
        m_quiet = true;
        if (wParam & GDTR_MIN)
            setMinimumDateTime(FromSystemTime(range[0]));
        else
            clearMinimumDateTime();
        if (wParam & GDTR_MAX)
            setMaximumDateTime(FromSystemTime(range[1]));
        else
            clearMaximumDateTime();
        m_quiet = false;
        Show();
        m_rangeFlags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
        result = TRUE;
        break;
    }
    case DTM_SETFORMAT:
        // A new format can make the editor change its value, which must not count as a user edit.
        m_quiet = true;
        setDisplayFormat(lParam ? QtDateFormat(ParamText(lParam)) : DefaultFormat(m_style));
        m_quiet = false;
        Show();
        result = TRUE;
        break;
    case WM_GETTEXT:
        // A control without a time reads as empty text, and the length below agrees with that.
        result = CopyToBuffer(m_none ? std::wstring() : ToW(text()), reinterpret_cast<wchar_t*>(lParam),
                              static_cast<int>(wParam));
        break;
    case WM_GETTEXTLENGTH:
        result = m_none ? 0 : text().size();
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
