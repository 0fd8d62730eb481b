#pragma once

// Cutting pieces out of skin pictures: a control's state pictures are the
// pieces of its window's four pictures at the control's rectangle.

#include "platform/win/WinTypes.h"

class CBitmap;
class CDC;

// Copies the rectangle (left, top)-(right, bottom) of the source into a new
// screen-compatible picture held by pDest; its previous picture is released.
// Returns 1, or 0 when there is no source, no destination or an empty rectangle.
BOOL CopyBitmapRect(HBITMAP hSource, CBitmap* pDest, int left, int top, int right, int bottom);
// The same, copying the whole source.
BOOL CopyWholeBitmap(HBITMAP hSource, CBitmap* pDest);
// A new picture compatible with the surface holding that rectangle of the skin
// picture; the caller owns it. None without a surface, a picture or a rectangle.
HBITMAP CutBitmapRect(CDC* pDC, HBITMAP hSource, const RECT& rect);
// Width and height of a picture, (0, 0) for none.
SIZE SkinBitmapSize(HBITMAP hBitmap);
