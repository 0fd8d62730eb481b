#pragma once

// What the digital zoom window decides without a window: where it sits around
// a centre, how the magnified part follows the cursor inside the source
// window, and the magnification steps of the wheel.

#include "platform/win/WinTypes.h"

inline constexpr float kZoomMin = 2.0f;
inline constexpr float kZoomMax = 4.0f;
inline constexpr float kZoomStep = 0.5f;

struct tagZoomPlace
{
    POINT corner;  // in the coordinates of the centre
    SIZE size;
};

// The window of a w x h part magnified z times, centred on the point.
tagZoomPlace PlaceZoom(POINT centre, int w, int h, float z);
// The centre of the w x h part under the cursor, kept inside the source
// rectangle (screen coordinates both).
POINT FollowCentre(POINT cursor, const RECT& source, int w, int h);
// One wheel step (delta < 0 toward the user: smaller); false when the
// magnification was already at its bound (it stays there).
bool StepZoom(float* z, int delta);
