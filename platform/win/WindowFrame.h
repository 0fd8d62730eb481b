#pragma once

// Pictures handed to plain windows from any thread: the way an outside
// module draws a video frame into a window that is not a video pane (a
// static window shows its picture scaled over its whole client area).

#include "platform/win/WinUser.h"

#include <cstdint>

namespace kavo::win {

// Any thread. Keeps a copy of the frame (32-bit 0xAARRGGBB pixels, row by
// row) for the window and queues its repaint; false for a window that does
// not exist or a frame without pixels or too large.
bool PresentWindowFrame(HWND window, int width, int height, const uint32_t* pixels);
// Any thread. The picture of one window shown in another as well; false
// when the first has none or the second does not exist.
bool CopyWindowFrame(HWND from, HWND to);
// Any thread. The window's picture is dropped and the window repainted.
void ClearWindowFrame(HWND window);
bool HasWindowFrame(HWND window);
// The picture's size; false when the window has none.
bool GetWindowFrameSize(HWND window, int* width, int* height);

} // namespace kavo::win
