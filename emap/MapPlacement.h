#pragma once

// Where the map window goes when an alarm brings it up: centred on the
// monitor the local settings name for it, else centred on the primary screen
// while the live view fills it, else over the live view without its bottom
// strip. The window is 1024 x 715, centred as a 1024 x 768 one would be.

#include "platform/win/WinTypes.h"

struct tagMapPlaceInput
{
    bool hasMonitor = false;
    RECT monitor = {};
    bool liveViewFull = false;
    SIZE screen = {};
    RECT liveView = {};
};

RECT MapAlarmPlacement(const tagMapPlaceInput& in);
