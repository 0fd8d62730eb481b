#pragma once

#include "platform/win/WinUser.h"

// The pre-translation the alarm editors' pages share: Enter and Esc never
// confirm or close them.
inline bool IsSwallowedDialogKey(const MSG* msg)
{
    return msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN);
}
