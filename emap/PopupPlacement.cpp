#include "emap/PopupPlacement.h"

namespace {

// An icon and the name plate beside it reach this far above and below the
// icon's centre (its picture and outline, half a line of its name), with a
// gap.
constexpr int kIconReach = 14;

} // namespace

POINT PopupCornerBesideIcon(POINT icon, SIZE popup, int mapTop)
{
    const int left = icon.x - popup.cx / 2;
    const int above = icon.y - kIconReach - popup.cy;
    return POINT{left, above >= mapTop ? above : icon.y + kIconReach};
}
