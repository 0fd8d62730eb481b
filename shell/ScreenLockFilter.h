#pragma once

#include "platform/win/WinUser.h"

// The application's message filter while the screen is locked: keyboard and
// mouse input of every window except the unlock dialog is swallowed, and a
// left click outside it asks for the unlock dialog.
enum LockFilterResult
{
    LOCK_PASS,
    LOCK_SWALLOW,
    LOCK_SWALLOW_OPEN_UNLOCK,
};

// Keyboard (0x0100..0x0109) and mouse (0x0200..0x020D) messages.
bool IsUserInputMessage(UINT message);
// The window itself or the first ancestor with the pop-up style; the last
// ancestor when none has it.
HWND FindPopupTop(HWND hWnd);
// unlockDlg: the unlock dialog's window (null when it does not exist);
// lockFlag2: the unlock dialog is already being opened.
LockFilterResult FilterWhileLocked(const MSG& msg, HWND unlockDlg, int lockFlag2);

// The control keyboard's lock key. Locking swallows all input until the unlock
// dialog lifts it, so the screen is locked only when the program can open that
// dialog (the next click does); otherwise the key is refused with one log
// line. True when it locked.
bool LockScreenFromBoard(bool unlockDlgExists, int& screenLocked);
