#pragma once

// The container's choices without its window: which page tabs the rights
// allow, which page to show when it opens, and where it goes when it
// enters and leaves full-screen mode.

#include "core/roles/WindowRights.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

namespace videoimp {

// The four pages with tabs, in the order a first page is looked for.
enum Page : int
{
    PAGE_NONE = -1,
    PAGE_PLAYBACK = 0,
    PAGE_DOWNLOAD = 1,
    PAGE_LOCAL = 2,
    PAGE_ALARM_SEARCH = 3,
};
inline constexpr int kPageCount = 4;
// The rights entry of each page (WindowRights.h).
GuardedWindow PageGuard(int page);

bool PageAllowed(int page, bool allRights, const BYTE* rights);
// The first page the user may use; PAGE_NONE with none of the four rights.
int FirstAllowedPage(bool allRights, const BYTE* rights);
// The page to show on opening: the first allowed after a close; after a
// hide the page shown stays while the user may still use it.
int PageOnShow(bool hiddenByButton, int shownPage, bool allRights, const BYTE* rights);

// 1024 x 768 centred on the screen; a smaller screen shifts it left and up
// by the shortfall.
CRect WindowedRect(const CRect& screen);
// Where leaving full-screen mode puts the window: the saved rectangle, or
// the windowed one when nothing was saved.
CRect RestoredRect(const CRect& saved, const CRect& screen);

} // namespace videoimp
