#pragma once

// Private to platform/: the pictures of an image list, for controls that paint
// their item icons with Qt. Interface thread only.

#include "platform/win/ImageList.h"

#include <QImage>

namespace kavo::win {

// Image nImage of the list as stored (premultiplied ARGB; transparent parts
// have alpha 0), or a null image when there is no such image.
QImage ImageListImage(HIMAGELIST hImageList, int nImage);

} // namespace kavo::win
