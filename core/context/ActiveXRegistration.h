#pragma once

#include "platform/win/WinTypes.h"

// Registers a control library (the video-window and map controls) at start:
// 1 on success; 0 after telling the user why, in a message box.
int RegisterActiveX(LPCTSTR path);
