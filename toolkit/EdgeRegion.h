#pragma once

// The rounded corners of the skinned panels: a window region is cut from the
// pixels of a corner of the panel's picture that are not magenta.

#include "platform/win/WinTypes.h"

// Corners of a picture, as CreateEdgeRegion takes them.
enum EdgeCorner
{
    EDGE_TOP_LEFT = 0,
    EDGE_TOP_RIGHT = 1,
    EDGE_BOTTOM_LEFT = 2,
    EDGE_BOTTOM_RIGHT = 3,
};

// Side of the square scanned in a corner.
constexpr int kEdgeSquare = 10;

// The region of the non-magenta (0xFF00FF) pixels of one 10 x 10 corner of the
// bitmap, in the bitmap's own coordinates moved by (xOffset, yOffset). Empty
// for a missing bitmap or an unknown corner; the caller owns the region.
HRGN CreateEdgeRegion(int corner, HBITMAP hBitmap, int xOffset, int yOffset);
