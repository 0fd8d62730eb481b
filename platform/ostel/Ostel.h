#pragma once

// The start-up splash: one picture with the current step text and a progress bar
// over its lower edge. Interface thread only. Start-up runs before the message
// loop, so every change is painted at once.

#include "platform/win/WinTypes.h"

// Asked when the user tries to close the splash: a non-zero answer lets it close,
// 0 keeps it (without a callback it closes).
using SplashMessageCallback = int (*)();
void RegisterMessageCallback(SplashMessageCallback callback);

// Takes a copy of the picture the splash shows (the window gets its size). The two
// numbers are accepted for the callers' sake; the picture always sits at the top left.
// 0 on success, -1 when the bitmap does not exist.
int SetSplashLogBmp(HBITMAP hBitmap, int reserved1, int reserved2);
// Shows the splash centred on the screen; FALSE without a picture.
BOOL ShowSplash();
// The step text, in the ANSI code page.
void SetSplashText(const char* text);
// Advances the progress bar by that many hundredths (kept within 0..100).
void SetSplashProgress(int advance);
// Closes the splash window; the picture, text and progress are forgotten.
void CloseSplash();
