#pragma once

// Drawing skin pictures onto a surface.

#include "platform/win/WinTypes.h"

class CDC;

// Copies the picture to (x, y), w by h, unscaled (cut or left short).
void DrawBitmapAt(CDC* pDC, HBITMAP hBitmap, int x, int y, int w, int h, int xSrc = 0, int ySrc = 0);
// Stretches the whole picture over the rectangle.
void StretchBitmap(CDC* pDC, HBITMAP hBitmap, const RECT& rect);
// Copied unscaled when the picture has the rectangle's size, stretched otherwise.
void DrawBitmapFit(CDC* pDC, HBITMAP hBitmap, const RECT& rect);
// Draws the picture at (0, 0) over an area of that size, what lies right of
// and below the seam moving along with the area's right and bottom edges:
// where the area is larger, the picture's column and row at the seam are
// stretched over the difference; where it is smaller, the picture is cut
// there.
void DrawBitmapAcross(CDC* pDC, HBITMAP hBitmap, POINT seam, SIZE size);
