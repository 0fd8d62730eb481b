#pragma once

#include "platform/win/WinUser.h"

// Messages between the shell's windows.
inline constexpr UINT WM_KAVO_BOARD_FRAMES = WM_USER + 318;   // control-keyboard frames wait (to the log window)
inline constexpr UINT WM_KAVO_BOARD_SILENT = WM_USER + 319;   // an hour without frames (to the log window)
inline constexpr UINT WM_KAVO_LEAVE_FULLSCREEN = WM_USER + 535; // to the view: full screen left
inline constexpr UINT WM_KAVO_RESTORE_VIEW = WM_USER + 554;   // to the view: leave the maximised mode
inline constexpr UINT WM_KAVO_EXIT_PROGRAM = WM_USER + 556;   // to the main frame: end the program
