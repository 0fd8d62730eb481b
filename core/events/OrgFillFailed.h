#pragma once

#include "platform/win/WinTypes.h"

// The wParam of WM_KAVO_ORG_FILL_FAILED: no organisation was ever loaded, or
// the last one stays shown.
inline constexpr WPARAM kOrgFillFailedFirst = 1;
inline constexpr WPARAM kOrgFillFailedAgain = 0;
