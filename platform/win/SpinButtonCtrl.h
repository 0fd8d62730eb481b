#pragma once

// CSpinButtonCtrl: the up-down control ("msctls_updown32"). A click on an
// arrow asks the parent with UDN_DELTAPOS (non-zero refuses), moves the
// position inside the range (wrapping with UDS_WRAP), writes it into the
// buddy window with UDS_SETBUDDYINT and tells the parent WM_VSCROLL
// (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION, then SB_ENDSCROLL. The up arrow
// moves towards the upper bound; the default range is 100 (lower) to 0
// (upper), as on Windows. UDS_AUTOBUDDY takes the previous sibling as buddy;
// UDS_ALIGNRIGHT/UDS_ALIGNLEFT put the control inside the buddy's edge.

#include "platform/win/CommCtrl.h"
#include "platform/win/Wnd.h"

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    CSpinButtonCtrl() = default;
    ~CSpinButtonCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // The position (read back from the buddy's text with UDS_SETBUDDYINT).
    int GetPos() const;
    int SetPos(int nPos);
    int GetPos32(LPBOOL lpbError = nullptr) const;
    int SetPos32(int nPos);
    int SetBase(int nBase);
    int GetBase() const;
    BOOL SetAccel(int nAccel, UDACCEL* pAccel);
};
