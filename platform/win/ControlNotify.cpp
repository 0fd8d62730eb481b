/*
 * Sends a control's events to its parent as WM_COMMAND or WM_NOTIFY messages and returns the
 * handler's result, or 0 when there is no one to tell. CParentNotifier records the addresses up
 * front, for notifications sent after the control or parent may have gone.
 */
#include "platform/win/detail/ControlNotify.h"

#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

namespace kavo::win {

LRESULT NotifyCommand(HWND hControl, UINT code)
{
    CWnd* parent = hControl ? CWnd::FromHandle(::GetParent(hControl)) : nullptr;
    if (!parent)
        return 0;
    const int id = ::GetDlgCtrlID(hControl);
    // The id fills the low word and the code the high word: id 1001 with code 0x0300 gives
    // 0x030003E9.
    return parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), HandleToLParam(hControl));
}

LRESULT NotifyWindow(HWND hTarget, HWND hControl, NMHDR& hdr, UINT code)
{
    CWnd* target = hTarget ? CWnd::FromHandle(hTarget) : nullptr;
    hdr.hwndFrom = hControl;
    // Going through UINT stops sign extension: an id of -1 becomes 0xFFFFFFFF, not a 64-bit value
    // of all ones.
    hdr.idFrom = static_cast<UINT_PTR>(static_cast<UINT>(::GetDlgCtrlID(hControl)));
    hdr.code = code;
    if (!target)
        return 0;
    return target->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT NotifyParent(HWND hControl, NMHDR& hdr, UINT code)
{
    return NotifyWindow(hControl ? ::GetParent(hControl) : HWND(), hControl, hdr, code);
}

CParentNotifier::CParentNotifier(HWND hControl)
    : m_control(hControl), m_parent(hControl ? ::GetParent(hControl) : HWND()),
      m_id(static_cast<UINT_PTR>(static_cast<UINT>(hControl ? ::GetDlgCtrlID(hControl) : 0)))
{
}

LRESULT CParentNotifier::Notify(NMHDR& hdr, UINT code) const
{
    hdr.hwndFrom = m_control;
    hdr.idFrom = m_id;
    hdr.code = code;
    // By handle: a handler may have destroyed the parent meanwhile.
    return m_parent ? ::SendMessageW(m_parent, WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

} // namespace kavo::win
