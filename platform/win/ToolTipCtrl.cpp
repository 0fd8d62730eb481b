/*
 * Drives a "tooltips_class32" window purely by messages: the methods that name a tool describe it
 * in a TOOLINFO built by Info and send that along. No tool list, text or delay is kept in the
 * object, so Create has to make the window first. A tool is found again by its window and id, so
 * later calls must pass the same pair as AddTool did.
 */
#include "platform/win/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// Id 0 names the window itself as the tool (its parent hears the notifications);
// any other id a rectangle of the window.
TOOLINFO Info(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti{};
    ti.cbSize = sizeof(TOOLINFO);
    const HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : HWND();
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        // The handle serves as the id, which keeps sibling windows under one parent apart.
        ti.uId = static_cast<UINT_PTR>(hWnd.Value());
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
    return ti;
}

} // namespace

// Destroys the window while the object is still a CToolTipCtrl; in the base destructor, virtual
// calls would no longer reach this class.
CToolTipCtrl::~CToolTipCtrl()
{
    DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CWnd::CreateEx(WS_EX_TOPMOST, L"tooltips_class32", nullptr, WS_POPUP | dwStyle, CRect(0, 0, 0, 0),
                          pParentWnd, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd)
        return FALSE;
    TOOLINFO ti = Info(pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else
        pWnd->GetClientRect(&ti.rect);
    // The pointer may be LPSTR_TEXTCALLBACK, a marker and not a readable string, so it is passed
    // on untouched.
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti = Info(pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti = Info(pWnd, nIDTool);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFO ti = Info(pWnd, nIDTool);
    // Without a rectangle the zeroed one from Info is sent, not the client area as in AddTool.
    if (lpRect)
        ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Starts out zeroed, so str becomes empty if no text is written. The 1024 sent with the
    // message is the capacity and must match the array.
    wchar_t buffer[1024] = {};
    TOOLINFO ti = Info(pWnd, nIDTool);
    ti.lpszText = buffer;
    const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTEXT, 1024, reinterpret_cast<LPARAM>(&ti));
    str = buffer;
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
// Despite its name, dwDuration selects which delay to set (a TTDT_ code); iTime is the delay in
// milliseconds.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETDELAYTIME, dwDuration));
}
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
