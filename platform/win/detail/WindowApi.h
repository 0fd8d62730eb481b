#pragma once

// Private: what the files of the window functions (WndApi, WndStacking,
// WndActivation, WndPlacement) share. Interface thread only.

#include "platform/win/WinTypes.h"

class QWidget;

namespace kavo::win::detail {

// The widget of a live window not being destroyed, or nullptr.
QWidget* LiveWidget(HWND hWnd);

// Asks a top-level window that bounds its size (WM_GETMINMAXINFO) for its
// bounds now, as Windows does before every size change, so a bound the
// window widened since is in force. False when the window went away.
bool ApplyMinMaxInfo(HWND hWnd);

// SetWindowPos's change of the z-order: the window goes where
// hWndInsertAfter says (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST
// or after a window).
void PlaceInZOrder(HWND hWnd, HWND hWndInsertAfter);

// Windows that stay on top stay above a window raised that does not.
void KeepTopmostAbove(QWidget* raised);

// An activation asked for by the program is never handed back.
void AskActivation(QWidget* top);

} // namespace kavo::win::detail
