#pragma once

// The shell's application bars, of which the client asks one thing: where
// the task bar is, from which a minimised window is brought back. The
// desktop answers through a finder the window layer installs with its
// presenter (UiPresenter.cpp); where the desktop shows no task bar the call
// returns 0 and a window is better not minimised. With no finder installed
// the desktop has one, as the usual desktop. Interface thread only.

#include "platform/win/WinTypes.h"

#include <functional>

inline constexpr DWORD ABM_GETTASKBARPOS = 0x00000005;

inline constexpr UINT ABE_LEFT = 0;
inline constexpr UINT ABE_TOP = 1;
inline constexpr UINT ABE_RIGHT = 2;
inline constexpr UINT ABE_BOTTOM = 3;

struct APPBARDATA
{
    DWORD cbSize;
    HWND hWnd;
    UINT uCallbackMessage;
    UINT uEdge;
    RECT rc;
    LPARAM lParam;
};

// ABM_GETTASKBARPOS: nonzero with the bar's edge and rectangle in the data,
// or 0 when the desktop has none. Any other message: 0.
UINT_PTR SHAppBarMessage(DWORD dwMessage, APPBARDATA* pData);

namespace kavo {

// True with the task bar's screen rectangle and edge (ABE_*), false where the
// desktop has none.
using TaskBarFinder = std::function<bool(RECT* where, UINT* edge)>;

// Installs the desktop's finder (empty: none); returns the previous one.
TaskBarFinder InstallTaskBarFinder(TaskBarFinder finder);

} // namespace kavo
