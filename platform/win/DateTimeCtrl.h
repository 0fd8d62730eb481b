#pragma once

// CDateTimeCtrl: the date and time picker ("SysDateTimePick32"): a date
// (DTS_SHORTDATEFORMAT, DTS_LONGDATEFORMAT) or a time (DTS_TIMEFORMAT), or the
// format set with SetFormat in the Windows notation ("yyyy-MM-dd HH:mm:ss",
// "tt" for AM/PM, text in quotes). A user's change reaches the parent as
// DTN_DATETIMECHANGE; a time set from code notifies nobody. With DTS_SHOWNONE
// the control may hold no time (GDT_NONE).

#include "platform/win/CommCtrl.h"
#include "platform/win/Time.h"
#include "platform/win/Wnd.h"

class CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)

public:
    CDateTimeCtrl() = default;
    ~CDateTimeCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // GDT_VALID or GDT_NONE.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    DWORD GetTime(CTime& timeDest) const;
    BOOL GetTime(COleDateTime& timeDest) const;
    // nullptr clears the time (DTS_SHOWNONE only).
    BOOL SetTime(const SYSTEMTIME* pTimeNew);
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(const COleDateTime& timeNew);
    BOOL SetFormat(LPCTSTR pstrFormat);
    // GDTR_MIN / GDTR_MAX for the bounds that are set.
    DWORD GetRange(CTime* pMinTime, CTime* pMaxTime) const;
    BOOL SetRange(const CTime* pMinTime, const CTime* pMaxTime);
};
