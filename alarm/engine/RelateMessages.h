#pragma once

#include "platform/win/WinUser.h"

// What the linkage rule editor's pages tell the window that made them.
constexpr UINT WM_RELATE_PAGE_CONFIRMED = WM_USER + 310;  // a channel or output page's OK: pull its result
constexpr UINT WM_RELATE_TYPES_CHOSEN = WM_USER + 536;    // the type chooser's OK; lParam: the source id text
constexpr UINT WM_RELATE_CHANNEL_PICKED = WM_USER + 539;  // the channel picker's pick; wParam: the row
