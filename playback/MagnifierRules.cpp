/*
 * Works out a magnifier's place, size, region and zoom from numbers alone; nothing is kept between
 * calls.
 */
#include "playback/MagnifierRules.h"

#include <algorithm>

namespace magnifier {

tagRoomPlace PlaceRoom(POINT centre, int width, int height, float zoom)
{
    // For centre (200, 150), a 100 x 80 region and zoom 2.5, the corner is (75, 50) and the size
    // 250 x 200.
    tagRoomPlace place;
    place.corner.x = static_cast<LONG>(static_cast<float>(centre.x) - static_cast<float>(width) * zoom / 2.0f);
    place.corner.y = static_cast<LONG>(static_cast<float>(centre.y) - static_cast<float>(height) * zoom / 2.0f);
    place.size.cx = static_cast<LONG>(static_cast<float>(width) * zoom);
    place.size.cy = static_cast<LONG>(static_cast<float>(height) * zoom);
    return place;
}

POINT FollowCentre(POINT cursor, const RECT& pane, int width, int height)
{
    LONG x = cursor.x - width / 2;
    LONG y = cursor.y - height / 2;
    if (x < pane.left)
        x = pane.left;
    if (y < pane.top)
        y = pane.top;
    // Tested after the left edge, so the right one wins when the region is wider than the pane.
    if (x + width > pane.right)
        x = pane.right - width;
    if (y + height > pane.bottom)
        y = pane.bottom - height;
    return POINT{x + width / 2, y + height / 2};
}

bool StepZoom(float* zoom, int delta)
{
    *zoom += delta < 0 ? -kZoomStep : kZoomStep;
    // Reaching a bound exactly still counts: 3.5 steps to 4.0 and gives true, the next turn is
    // held at 4.0 and gives false.
    if (*zoom < kMinZoom) {
        *zoom = kMinZoom;
        return false;
    }
    if (*zoom > kMaxZoom) {
        *zoom = kMaxZoom;
        return false;
    }
    return true;
}

RECT RegionAround(POINT centre, int width, int height)
{
    return RECT{centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2};
}

RECT OrderedRect(int left, int top, int right, int bottom)
{
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

} // namespace magnifier
