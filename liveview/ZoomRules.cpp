/*
 * Works out zoom geometry from its arguments alone; only StepZoom writes back, through its
 * pointer.
 */
#include "liveview/ZoomRules.h"

tagZoomPlace PlaceZoom(POINT centre, int w, int h, float z)
{
    tagZoomPlace place;
    place.corner = {static_cast<LONG>(centre.x - w * z * 0.5f), static_cast<LONG>(centre.y - h * z * 0.5f)};
    place.size = {static_cast<LONG>(w * z), static_cast<LONG>(h * z)};
    return place;
}

POINT FollowCentre(POINT cursor, const RECT& source, int w, int h)
{
    LONG left = cursor.x - w / 2;
    if (left < source.left)
        left = source.left;
    // Checked last, so the right edge wins: a 120-wide part in 0..100 starts at -20.
    if (left + w > source.right)
        left = source.right - w;
    LONG top = cursor.y - h / 2;
    if (top < source.top)
        top = source.top;
    if (top + h > source.bottom)
        top = source.bottom - h;
    return {left + w / 2, top + h / 2};
}

bool StepZoom(float* z, int delta)
{
    *z += delta < 0 ? -kZoomStep : kZoomStep;
    if (*z < kZoomMin) {
        *z = kZoomMin;
        return false;
    }
    // Landing on the bound still returns true: 3.5 becomes 4.0, and the next step, 4.5, is cut
    // back.
    if (*z > kZoomMax) {
        *z = kZoomMax;
        return false;
    }
    return true;
}
