#pragma once

#include "platform/win/WinTypes.h"

// The ten start-up steps shown on the splash screen, each advancing its
// progress by 10.
inline constexpr int kSplashStepCount = 10;
extern const LPCTSTR SplashStepTexts[kSplashStepCount];

// Shows step 0..9 translated; other indexes are ignored.
void ShowSplashStep(int index);
