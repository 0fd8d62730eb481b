/*
 * Wraps the month calendar window in typed calls that each become an MCM_ message. Dates travel as
 * SYSTEMTIME pointers in LPARAM; locals can be passed because a send returns only once the message
 * is handled.
 */
#include "platform/win/MonthCalCtrl.h"

#include "platform/win/detail/ControlSend.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

using kavo::win::detail::Send;

CMonthCalCtrl::~CMonthCalCtrl()
{
    // Done here while the object is still a CMonthCalCtrl: in the base destructor, virtual calls
    // would no longer reach this class.
    DestroyWindow();
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysMonthCal32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME pDateTime) const
{
    return static_cast<BOOL>(Send(this, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const
{
    SYSTEMTIME st{};
    if (!GetCurSel(&st))
        return FALSE;
    // Only the day counts, so the result is midnight at its start.
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    refDateTime = CTime(st);
    return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* pDateTime)
{
    return static_cast<BOOL>(SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime)
{
    SYSTEMTIME st{};
    // A time that doesn't convert returns FALSE before anything is sent.
    return refDateTime.GetAsSystemTime(st) && SetCurSel(&st);
}

BOOL CMonthCalCtrl::GetToday(LPSYSTEMTIME pDateTime) const
{
    return static_cast<BOOL>(Send(this, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

void CMonthCalCtrl::SetToday(const SYSTEMTIME* pDateTime)
{
    SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime));
}

int CMonthCalCtrl::GetFirstDayOfWeek() const { return LOWORD(Send(this, MCM_GETFIRSTDAYOFWEEK)); }

BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay)
{
    SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, iDay);
    return TRUE;
}

BOOL CMonthCalCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange)
{
    SYSTEMTIME range[2]{};
    // A null or unconvertible bound leaves its flag clear, and the control then opens that side
    // instead of reading the zeroed entry.
    DWORD flags = 0;
    if (pMinRange && pMinRange->GetAsSystemTime(range[0]))
        flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(range[1]))
        flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
