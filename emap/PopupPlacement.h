#pragma once

// Where the pop-up video goes beside a camera icon in the full view: centred
// on the icon, above it, its bottom edge clear of the icon and of the name
// that stands beside the icon at its height; below them where the map has no
// room above. Screen coordinates; the pop-up corrects the corner afterwards
// to stay on its monitor.

#include "platform/win/WinTypes.h"

POINT PopupCornerBesideIcon(POINT icon, SIZE popup, int mapTop);
