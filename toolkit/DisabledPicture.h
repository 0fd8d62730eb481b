#pragma once

// The look of a skinned control that cannot be used: where the skin gives
// no picture of its own for that state, a greyed form of the normal one.

#include "platform/win/WinTypes.h"

// True when both pictures have the same size and the same pixels (two
// nones included).
bool SamePicture(HBITMAP hFirst, HBITMAP hSecond);
// A new picture: the given one in grey levels with its contrast halved
// toward the middle grey, so it reads as dimmed on light and dark skins
// alike; the caller owns it. None for none.
HBITMAP GreyedPicture(HBITMAP hBitmap);
