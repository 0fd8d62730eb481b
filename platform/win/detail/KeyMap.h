#pragma once

// Private: Qt keys to Windows virtual keys and back.

#include "platform/win/WinTypes.h"

namespace kavo::win::detail {

// The virtual key of a Qt key (Qt::Key value), 0 when there is none.
UINT VirtualKeyOf(int qtKey);
// The Qt key of a virtual key, 0 when there is none.
int QtKeyOf(UINT vk);

} // namespace kavo::win::detail
