#pragma once

// Test API of the splash; for tests only.

#include <string>
#include <vector>

// The step texts the splash showed on the screen, in order, since the last clear
// (a text set while no splash window is up is not among them).
std::vector<std::string> SplashTextsShown();
void ClearSplashTextsShown();
// Whether the splash window is up.
bool SplashIsUp();
// The progress the splash window shows, 0 when none is up.
int SplashProgressShown();
