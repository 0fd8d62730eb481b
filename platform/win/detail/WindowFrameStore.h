#pragma once

// Private: the picture a window was handed, for its widget's painting.

#include "platform/win/WinUser.h"

#include <QImage>

namespace kavo::win::detail {

// The window's picture, or a null image (interface thread).
QImage WindowFrameImage(HWND window);
// Forgets the window's picture without repainting (its window is going).
void DropWindowFrame(HWND window);

} // namespace kavo::win::detail
