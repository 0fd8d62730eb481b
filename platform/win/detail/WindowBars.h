#pragma once

// Private: the scroll bars of a plain window created with WS_HSCROLL or
// WS_VSCROLL. They are child widgets of the window's widget along its right
// and bottom edges, not windows of their own (as on Windows, where they are
// part of the frame); the client area leaves them out. Interface thread only.

#include "platform/win/WinTypes.h"

namespace kavo::win {

class ScrollBarWidget;

// Makes the bars the style asks for (a window whose widget is a plain one only).
void AttachWindowBars(HWND hWnd, DWORD style);
// The window's own bar SB_HORZ or SB_VERT, or nullptr.
ScrollBarWidget* WindowBarOf(HWND hWnd, int nBar);
// Lays the visible bars along the window's edges.
void PlaceWindowBars(HWND hWnd);
// The room the visible bars take from the client area.
int WindowBarsWidth(HWND hWnd);
int WindowBarsHeight(HWND hWnd);

} // namespace kavo::win
