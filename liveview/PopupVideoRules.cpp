/*
 * Shifts a window's corner in place, testing each edge in turn on the already shifted value.
 */
#include "liveview/PopupVideoRules.h"

void PlacePopupCorner(int* x, int* y, int width, int height, int screenWidth, int screenHeight)
{
    if (*x < 0)
        *x += width / 2;
    if (*x + width > screenWidth)
        *x -= width / 2;
    if (*y < 0)
        *y += height;
    if (*y + height > screenHeight)
        *y -= height;
}
