#pragma once

#include "platform/win/WinTypes.h"

class CDC;

// Writes a number at (x, y) in white on a transparent background; the
// surface keeps that colour and mode afterwards.
void DrawTextOut(CDC* pDC, int value, int x, int y);
// Draws text inside the rectangle less 1 pixel left and right and 3 top and
// bottom, centred or left-aligned, in the two colours, which are restored
// afterwards. The text starts at the top: vertical centring applies to
// single-line drawing only.
void DrawTextInRect(CDC* pDC, LPCTSTR text, const RECT& rect, COLORREF textColour, COLORREF backColour, BOOL centre);
