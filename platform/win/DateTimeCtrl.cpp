/*
 * Wraps the date and time picker window: each call is turned into a DTM message, and the control
 * itself keeps the time, range and format. The CTime and COleDateTime forms convert to or from
 * SYSTEMTIME and then use the same messages. Results are written to the caller's variable only
 * when the control reports a valid value.
 */
#include "platform/win/DateTimeCtrl.h"

#include "platform/win/detail/ControlSend.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

using kavo::win::detail::Send;

// Destroys the window while the object is still a CDateTimeCtrl, before the base destructor runs.
CDateTimeCtrl::~CDateTimeCtrl()
{
    DestroyWindow();
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const
{
    return static_cast<DWORD>(Send(this, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

// timeDest keeps its old value unless the result is GDT_VALID.
DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    SYSTEMTIME st{};
    const DWORD result = GetTime(&st);
    if (result == GDT_VALID)
        timeDest = CTime(st);
    return result;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME st{};
    if (GetTime(&st) != GDT_VALID)
        return FALSE;
    timeDest = COleDateTime(st);
    return TRUE;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE,
                                         reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    // The cast picks the SYSTEMTIME overload; a plain nullptr would be ambiguous between the two
    // pointer forms.
    if (!pTimeNew)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    // A time that can't be converted returns FALSE and sends nothing, so the control keeps its
    // time.
    return pTimeNew->GetAsSystemTime(st) && SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    SYSTEMTIME st{};
    return timeNew.GetAsSystemTime(st) && SetTime(&st);
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat)
{
    return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

// A bound that isn't set leaves the caller's variable untouched, so test the returned flags before
// using either one.
DWORD CDateTimeCtrl::GetRange(CTime* pMinTime, CTime* pMaxTime) const
{
    SYSTEMTIME range[2]{};
    const auto flags = static_cast<DWORD>(Send(this, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (pMinTime && (flags & GDTR_MIN))
        *pMinTime = CTime(range[0]);
    if (pMaxTime && (flags & GDTR_MAX))
        *pMaxTime = CTime(range[1]);
    return flags;
}

// Replaces the whole range. A bound that is null or can't be converted loses its flag, and
// DateTimeWidget clears bounds without a flag, so passing only a minimum removes an earlier
// maximum.
BOOL CDateTimeCtrl::SetRange(const CTime* pMinTime, const CTime* pMaxTime)
{
    SYSTEMTIME range[2]{};
    DWORD flags = 0;
    if (pMinTime && pMinTime->GetAsSystemTime(range[0]))
        flags |= GDTR_MIN;
    if (pMaxTime && pMaxTime->GetAsSystemTime(range[1]))
        flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
