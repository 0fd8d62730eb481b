/*
 * Sorts messages for a locked screen into those to pass, to swallow, or to swallow while asking
 * for the unlock dialog, and refuses a lock that could not be lifted.
 */
#include "shell/ScreenLockFilter.h"

#include "platform/win/Wnd.h"

#include <cstdio>

bool IsUserInputMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

HWND FindPopupTop(HWND hWnd)
{
    HWND top = hWnd;
    // A control inside the unlock dialog climbs to the dialog, so its input passes.
    while (top && !(static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)) & WS_POPUP)) {
        const HWND parent = GetParent(top);
        if (!parent)
            break;
        top = parent;
    }
    return top;
}

LockFilterResult FilterWhileLocked(const MSG& msg, HWND unlockDlg, int lockFlag2)
{
    if (!IsUserInputMessage(msg.message))
        return LOCK_PASS;
    if (unlockDlg && msg.hwnd && FindPopupTop(msg.hwnd) == unlockDlg)
        return LOCK_PASS;
    // While lockFlag2 is set a click is only swallowed, so it does not ask for a second unlock
    // dialog.
    return (msg.message == WM_LBUTTONDOWN && !lockFlag2) ? LOCK_SWALLOW_OPEN_UNLOCK : LOCK_SWALLOW;
}

bool LockScreenFromBoard(bool unlockDlgExists, int& screenLocked)
{
    if (!unlockDlgExists) {
        // A lock asked for and not made: the operator's to know.
        std::fprintf(stderr, "board: lock key refused, there is no unlock dialog to lift the lock\n");
        return false;
    }
    screenLocked = 1;
    return true;
}
