#pragma once

// What the two playback magnifiers decide without a window: where the
// magnifier sits around a centre, how the region follows the cursor inside
// its pane, the wheel's sizing and the rectangle drawn on a pane.

#include "platform/win/WinTypes.h"

namespace magnifier {

constexpr float kMinZoom = 2.0f;
constexpr float kMaxZoom = 4.0f;
constexpr float kZoomStep = 0.5f;

struct tagRoomPlace
{
    POINT corner;   // top-left, in the coordinates of the centre
    SIZE size;
};

// The magnifier of a width x height region shown zoom times, centred on the
// point (every value computed in floating point, truncated toward zero).
tagRoomPlace PlaceRoom(POINT centre, int width, int height, float zoom);

// The centre of the width x height region under the cursor, its edges kept
// inside the pane's rectangle (screen coordinates both).
POINT FollowCentre(POINT cursor, const RECT& pane, int width, int height);

// One wheel turn (a negative delta toward the operator: smaller); false when
// the factor went past a bound and was held there (nothing else happens).
bool StepZoom(float* zoom, int delta);

// The region of width x height around a centre.
RECT RegionAround(POINT centre, int width, int height);

// The corners ordered: left <= right, top <= bottom.
RECT OrderedRect(int left, int top, int right, int bottom);

} // namespace magnifier
