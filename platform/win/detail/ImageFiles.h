#pragma once

// Private to platform/: reading pictures (files and resource bytes) into the
// images behind bitmaps, icons and cursors.

#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <vector>

namespace kavo::win {

// A picture file by path ("\" accepted as separator); null when unreadable.
QImage ReadImageFile(const wchar_t* path);
// The file's bytes, or empty when it cannot be read.
QByteArray ReadFileBytes(const wchar_t* path);
// A bitmap's pixels: RGB32, or ARGB32_Premultiplied when the picture has alpha.
QImage ToBitmapFormat(const QImage& image);
// Every picture of an icon or cursor file (or of a single picture of another
// format), and a cursor's hot spot from its header.
std::vector<QImage> ReadIconImages(const QByteArray& bytes);
QPoint CursorHotspot(const QByteArray& bytes);

} // namespace kavo::win
