#pragma once

// Private: the class window procedure of a control. A control's widget
// implements it so that messages sent to the control (BM_SETCHECK,
// LVM_DELETEALLITEMS, WM_CUT ...) act on it whatever C++ object is bound to the
// window: CWnd::DefWindowProc offers every message to the widget's procedure
// before its own default handling.

#include "platform/win/WinUser.h"

namespace kavo::win {

class IControlProc
{
public:
    // TRUE when the control handled the message; *pResult is then its answer.
    virtual BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) = 0;

protected:
    ~IControlProc() = default;
};

} // namespace kavo::win
