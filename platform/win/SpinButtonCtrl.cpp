/*
 * Drives an up-down control by turning each method into a UDM_ message to its window. Position,
 * range, base and buddy live in the control, so nothing is cached here and each getter asks again.
 * Create must have made the window before the other calls can reach it.
 */
#include "platform/win/SpinButtonCtrl.h"

#include "platform/win/detail/ControlSend.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

using kavo::win::detail::Send;

CSpinButtonCtrl::~CSpinButtonCtrl()
{
    // Done here, while the object is still a CSpinButtonCtrl; in the base destructor its overrides
    // would no longer be reached.
    DestroyWindow();
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // The reply is the buddy that was set before, which becomes the return value.
    const LRESULT old = SendMessage(UDM_SETBUDDY, pWndBuddy ? HandleToWParam(pWndBuddy->GetSafeHwnd()) : 0);
    return CWnd::FromHandle(HandleFromParam<HWND>(old));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return CWnd::FromHandle(HandleFromParam<HWND>(Send(this, UDM_GETBUDDY)));
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    // The upper bound goes in the low word and the lower in the high word: SetRange(0, 100) sends
    // 0x00000064.
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    // Widened as a signed value first, so a negative lower bound keeps its sign.
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(static_cast<LONG_PTR>(nLower)), nUpper);
}

void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const
{
    Send(this, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}

// The low word holds the position and the high word is 1 when the buddy's text could not be read:
// 50 with that error gives 65586. GetPos32 keeps the two apart.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(Send(this, UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS, 0, nPos)); }
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const
{
    return static_cast<int>(Send(this, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
int CSpinButtonCtrl::GetBase() const { return static_cast<int>(Send(this, UDM_GETBASE)); }
BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel)
{
    return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}
