/*
 * Gives Qt's calendar widget the message interface of the Windows month calendar: MCM_ messages
 * read and change its state, and the user's choices go to the parent as notifications. The m_quiet
 * flag joins the two paths: it is up while a message changes the selection, so the parent hears
 * nothing of it.
 */
#include "platform/win/detail/MonthCalWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/DateTimeWidget.h"
#include "platform/win/detail/WndAccess.h"

namespace kavo::win {

MonthCalWidget::MonthCalWidget()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    m_today = FromSystemTime(now).date();
    setSelectedDate(m_today);
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Connected after the first selection above, so starting on today notifies nobody.
    QObject::connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_quiet)
            Notify(MCN_SELCHANGE);
    });
    // A click on the day already selected changes nothing but still sends MCN_SELECT.
    QObject::connect(this, &QCalendarWidget::clicked, this, [this] { Notify(MCN_SELECT); });
}

void MonthCalWidget::Notify(UINT code)
{
    const HWND self = HandleOf(this);
    if (!self)
        return;
    NMSELCHANGE nm{};
    nm.stSelStart = ToSystemTime(QDateTime(selectedDate(), QTime(0, 0)));
    nm.stSelEnd = nm.stSelStart;
    NotifyParent(self, nm.nmhdr, code);
}

BOOL MonthCalWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case MCM_GETCURSEL:
    case MCM_GETTODAY:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam)) {
            *st = ToSystemTime(QDateTime(message == MCM_GETCURSEL ? selectedDate() : m_today, QTime(0, 0)));
            result = TRUE;
        }
        break;
    case MCM_SETCURSEL:
        if (const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam)) {
            const QDate day = FromSystemTime(*st).date();
            // A day outside the range is refused with 0 and the selection stays.
            if (!day.isValid() || day < minimumDate() || day > maximumDate())
                break;
            m_quiet = true;
            setSelectedDate(day);
            m_quiet = false;
            result = TRUE;
        }
        break;
    case MCM_SETTODAY:
        if (const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam))
            m_today = FromSystemTime(*st).date();
        break;
    case MCM_GETFIRSTDAYOFWEEK:
        // Qt counts Monday 1 to Sunday 7, the messages 0 to 6: Sunday goes out as 6 and comes back
        // as 6 % 7 + 1 = 7.
        result = static_cast<int>(firstDayOfWeek()) - 1;
        break;
    case MCM_SETFIRSTDAYOFWEEK:
        // Read before the change, as the reply is the previous first day.
        result = static_cast<int>(firstDayOfWeek()) - 1;
        setFirstDayOfWeek(static_cast<Qt::DayOfWeek>(static_cast<int>(lParam) % 7 + 1));
        break;
    case MCM_SETRANGE: {
        const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!range)
            break;
        // Narrowing the range can move the selection, which would otherwise notify the parent.
        m_quiet = true;
        setMinimumDate((wParam & GDTR_MIN) ? FromSystemTime(range[0]).date() : QDate(100, 1, 1));
        setMaximumDate((wParam & GDTR_MAX) ? FromSystemTime(range[1]).date() : QDate(9999, 12, 31));
        m_quiet = false;
        result = TRUE;
        break;
    }
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
