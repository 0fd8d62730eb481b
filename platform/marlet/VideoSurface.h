#pragma once

#include <cstdint>

// Drawing surface of one video pane, reached by the pane's handle from any thread
// (the device service renders decoded frames here).

// Hands one frame (32-bit 0xAARRGGBB pixels, row-major, width*height) to the pane with this handle;
// a window that is not a pane keeps it as its picture (kavo::win::PresentWindowFrame). False when no
// window has that handle. Thread-safe: the pane copies the pixels and repaints later.
bool PresentVideoFrame(uint32_t paneHandle, int width, int height, const uint32_t* pixels);

// The pane's current size in pixels; false when no pane has that handle.
bool GetVideoSurfaceSize(uint32_t paneHandle, int* width, int* height);
