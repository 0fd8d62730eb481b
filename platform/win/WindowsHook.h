#pragma once

// Hooks of the interface thread. WH_KEYBOARD is supported: the hook sees every
// key press and release (code HC_ACTION, the virtual key, the key data with bit
// 31 set on release) before any window does; a non-zero answer discards the key.

#include "platform/win/WinUser.h"

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// idHook WH_KEYBOARD; hMod and dwThreadId are accepted and ignored (the hook is
// for the interface thread). Other hook kinds are refused (null).
HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hMod, DWORD dwThreadId);
inline HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hMod, DWORD dwThreadId)
{
    return SetWindowsHookExW(idHook, lpfn, hMod, dwThreadId);
}
BOOL UnhookWindowsHookEx(HHOOK hhk);
// Passes the event to the hooks installed before hhk.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

namespace kavo::win::detail {
// Runs the keyboard hooks, newest first; TRUE when one discarded the key.
BOOL RunKeyboardHooks(WPARAM vk, LPARAM keyData);
} // namespace kavo::win::detail
