#pragma once

// Where the pop-up video window goes when the map wants it at a corner: a
// corner off the screen is pulled back by half the width, or the whole
// height, so the window stays in sight.
void PlacePopupCorner(int* x, int* y, int width, int height, int screenWidth, int screenHeight);
