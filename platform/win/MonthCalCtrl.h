#pragma once

// CMonthCalCtrl: the month calendar ("SysMonthCal32"). A day chosen by the
// user reaches the parent as MCN_SELCHANGE and MCN_SELECT; a day set from code
// notifies nobody.

#include "platform/win/CommCtrl.h"
#include "platform/win/Time.h"
#include "platform/win/Wnd.h"

class CMonthCalCtrl : public CWnd
{
    DECLARE_DYNAMIC(CMonthCalCtrl)

public:
    CMonthCalCtrl() = default;
    ~CMonthCalCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL SetCurSel(const SYSTEMTIME* pDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL GetToday(LPSYSTEMTIME pDateTime) const;
    void SetToday(const SYSTEMTIME* pDateTime);
    // 0 = Monday ... 6 = Sunday.
    int GetFirstDayOfWeek() const;
    BOOL SetFirstDayOfWeek(int iDay);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
};
