#pragma once

// What the live view's voice talk and per-window tool bar read of the
// application object.

#include "platform/win/CString.h"

class IWndTalkApp
{
public:
    virtual ~IWndTalkApp() = default;
    // The local settings' talk-recording folder.
    virtual CString GetTalkPath() const = 0;
    // "1" when the per-window tool bar shows over the selected window.
    virtual CString GetWindowToolbar() const = 0;
    // Non-zero when the windows show no on-screen title the strip must clear.
    virtual int GetOsdState() const = 0;
};
