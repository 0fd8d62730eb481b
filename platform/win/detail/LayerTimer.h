#pragma once

// Private: timers the layer runs for a window's own parts (a held arrow of the
// window's scroll bar). They follow the window timers' clock (stepped by
// AdvanceTimers in tests) but call their function instead of posting WM_TIMER,
// so the window's OnTimer never sees them. They die with the window.
// Interface thread only.

#include "platform/win/WinTypes.h"

#include <functional>

namespace kavo::win::detail {

// Starts, or restarts with the new delay and function, the window's layer timer id.
void SetLayerTimer(HWND hWnd, UINT_PTR id, UINT elapse, std::function<void()> proc);
void KillLayerTimer(HWND hWnd, UINT_PTR id);

} // namespace kavo::win::detail
