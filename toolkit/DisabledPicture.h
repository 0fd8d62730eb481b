#pragma once

// The look of a skinned control that cannot be used: where the skin gives
// no picture of its own for that state, a greyed form of the normal one.

#include "platform/win/WinTypes.h"

// True when both pictures have the same size and the same pixels (two
// nones included).
bool SamePicture(HBITMAP hFirst, HBITMAP hSecond);
// A new picture: the given one in grey levels with its contrast halved
// toward its own mean grey, so it reads as dimmed and keeps the brightness
// of the skin it stands on, light or dark; the caller owns it. None for none.
HBITMAP GreyedPicture(HBITMAP hBitmap);
