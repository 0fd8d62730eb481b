/*
 * Turns typed calls into numbered method calls on the hosted control. Arguments are packed as
 * variants, InvokeHelper sends them to the window, and the result comes back as a variant that is
 * empty when the call was refused. The functions differ mainly in how they read an empty result:
 * some return 0 through InvokeInt, others test for it and return -1. The window has to be created
 * before a call can have an effect.
 */
#include "toolkit/Videowindowctrl1.h"

#include <string>
#include <utility>

IMPLEMENT_DYNCREATE(CVideowindowctrl1, CWnd)

namespace {

enum : int
{
    DISPID_GET_CURRENT = 19,
    DISPID_GET_HANDLE = 21,
    DISPID_SET_IDLE = 23,
    DISPID_IS_RECT_MODE = 24,
    DISPID_RECT_MODE = 30,
    DISPID_REPAINT = 32,
    DISPID_PTZ_MODE = 33,
    DISPID_PTZ_SPEED = 35,
    DISPID_IS_PTZ_MODE = 36,
    DISPID_STATE_ICON = 40,
    DISPID_INDEX_OF = 41,
    DISPID_MODE = 48,
    DISPID_TASK_INDEX = 49,
};

// Pane handles travel as 32-bit integers, both as arguments here and as the result of
// GetWndHandle.
CMarletArg Handle(PaneHandle pane)
{
    return CMarletArg::I4(static_cast<int32_t>(pane));
}

std::wstring Wide(LPCTSTR text)
{
    // Constructing a std::wstring from a null pointer is undefined, so null becomes an empty text.
    return text ? std::wstring(text) : std::wstring();
}

} // namespace

BOOL CVideowindowctrl1::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                               UINT nID, void*)
{
    // The class name passed in is ignored: the control's own class id is used, and WS_CHILD is
    // added whatever style the caller gives.
    return CreateEx(0, kMarletClassId, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CMarletArg CVideowindowctrl1::InvokeHelper(int dispId, const CMarletArgs& args)
{
    CMarletArg result;
    if (!MarletInvoke(m_hWnd, dispId, args, &result))
        return CMarletArg();
    return result;
}

int CVideowindowctrl1::InvokeInt(int dispId, const CMarletArgs& args)
{
    return InvokeHelper(dispId, args).Int();
}

void CVideowindowctrl1::SetEventSink(MarletEventSink sink)
{
    // The sink is attached to the window handle, so it is set after Create.
    MarletSetEventSink(m_hWnd, std::move(sink));
}

int CVideowindowctrl1::GetCurWnd()
{
    const CMarletArg result = InvokeHelper(DISPID_GET_CURRENT);
    // Int() alone would turn an empty result into 0, which a caller could not tell from pane index
    // 0.
    return result.IsEmpty() ? -1 : result.Int();
}

PaneHandle CVideowindowctrl1::GetWndHandle(int index)
{
    // A refused call gives handle 0.
    return static_cast<PaneHandle>(InvokeInt(DISPID_GET_HANDLE, {CMarletArg::I4(index)}));
}

void CVideowindowctrl1::SetWndIdle(int index, BOOL idle)
{
    InvokeHelper(DISPID_SET_IDLE, {CMarletArg::I4(index), CMarletArg::Bool(idle != FALSE)});
}

void CVideowindowctrl1::RefreshWnd(int index)
{
    InvokeHelper(DISPID_REPAINT, {CMarletArg::I4(index)});
}

int CVideowindowctrl1::IsWndPtzSimulate(int index)
{
    return InvokeInt(DISPID_IS_PTZ_MODE, {CMarletArg::I4(index)});
}

void CVideowindowctrl1::SetWndPtzSimulate(int index, int on)
{
    // The index goes as 32 bits but the switch as 16: the control refuses arguments that do not
    // fit the method, so keep each width when changing a call.
    InvokeHelper(DISPID_PTZ_MODE, {CMarletArg::I4(index), CMarletArg::I2(static_cast<int16_t>(on))});
}

void CVideowindowctrl1::SetPtzSpeed(int speed)
{
    InvokeHelper(DISPID_PTZ_SPEED, {CMarletArg::I2(static_cast<int16_t>(speed))});
}

int CVideowindowctrl1::IsWndPositioning(int index)
{
    return InvokeInt(DISPID_IS_RECT_MODE, {CMarletArg::I4(index)});
}

void CVideowindowctrl1::SetWndPositioning(int index, int on)
{
    InvokeHelper(DISPID_RECT_MODE, {CMarletArg::I4(index), CMarletArg::I2(static_cast<int16_t>(on))});
}

void CVideowindowctrl1::SetWndStateIcon(PaneHandle pane, int action, int image, int show)
{
    InvokeHelper(DISPID_STATE_ICON, {Handle(pane), CMarletArg::I4(action), CMarletArg::I4(image), CMarletArg::I4(show)});
}

int CVideowindowctrl1::GetWndIndex(PaneHandle pane)
{
    // A control that is not there owns no pane.
    const CMarletArg result = InvokeHelper(DISPID_INDEX_OF, {Handle(pane)});
    return result.IsEmpty() ? -1 : result.Int();
}

int CVideowindowctrl1::GetWndMode(PaneHandle pane)
{
    const CMarletArg result = InvokeHelper(DISPID_MODE, {Handle(pane)});
    // As in GetWndIndex, -1 means that there was no answer, while 0 is an answer of the control.
    return result.IsEmpty() ? -1 : result.Int();
}

int CVideowindowctrl1::GetWndTaskIndex(PaneHandle pane)
{
    const CMarletArg result = InvokeHelper(DISPID_TASK_INDEX, {Handle(pane)});
    return result.IsEmpty() ? -1 : result.Int();
}

void CVideowindowctrl1::ShowText(int index, LPCTSTR text)
{
    InvokeHelper(DISPID_TEXT, {CMarletArg::I4(index), CMarletArg::Bstr(Wide(text))});
}

void CVideowindowctrl1::SetTitle(PaneHandle pane, LPCTSTR title, int show)
{
    // A null title is sent as an empty string; show goes along unchanged as the third argument.
    InvokeHelper(DISPID_TITLE, {Handle(pane), CMarletArg::Bstr(Wide(title)), CMarletArg::I4(show)});
}
