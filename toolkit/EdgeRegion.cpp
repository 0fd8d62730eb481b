/*
 * Builds a window region from one corner of a picture by intersecting its non-key pixels with a
 * square placed in that corner.
 */
#include "toolkit/EdgeRegion.h"

#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"

namespace {

constexpr COLORREF kEdgeKey = RGB(255, 0, 255);

}  // namespace

HRGN CreateEdgeRegion(int corner, HBITMAP hBitmap, int xOffset, int yOffset)
{
    // Created first because CombineRgn needs an existing target, and so that the early returns
    // also hand the caller an empty region to delete.
    const HRGN result = ::CreateRectRgn(0, 0, 0, 0);
    BITMAP bm{};
    if (!hBitmap || !::GetObject(hBitmap, sizeof(bm), &bm))
        return result;
    if (corner < EDGE_TOP_LEFT || corner > EDGE_BOTTOM_RIGHT)
        return result;

    const bool right = corner == EDGE_TOP_RIGHT || corner == EDGE_BOTTOM_RIGHT;
    const bool bottom = corner == EDGE_BOTTOM_LEFT || corner == EDGE_BOTTOM_RIGHT;
    // For a 100 x 40 picture the bottom right square starts at (90, 30).
    const int left = right ? bm.bmWidth - kEdgeSquare : 0;
    const int top = bottom ? bm.bmHeight - kEdgeSquare : 0;

    // Intersecting with the picture's own region keeps a picture smaller than
    // the square from adding pixels it does not have.
    const HRGN opaque = ::BitmapToRegion(hBitmap, kEdgeKey);
    const HRGN square = ::CreateRectRgn(left, top, left + kEdgeSquare, top + kEdgeSquare);
    if (opaque)
        ::CombineRgn(result, opaque, square, RGN_AND);
    ::DeleteObject(square);
    if (opaque)
        ::DeleteObject(opaque);
    ::OffsetRgn(result, xOffset, yOffset);
    return result;
}
