#pragma once

// Where the live-view panel and its parts go: maximised on a monitor, or back
// at its fixed 1024 x 768 design inside a display.

#include "platform/win/WinTypes.h"

struct tagPanelGeometry
{
    RECT panel;       // the panel, in screen coordinates
    RECT grid;        // the video control before it fits itself, in the panel
    RECT sideColumn;  // the side tab strip's column, in the panel
    RECT statusBar;   // the status strip of the bottom row (lamp to clock), in the panel
};

// The panel maximised on a monitor: it covers the monitor.
tagPanelGeometry MaximisedGeometry(const RECT& monitor);

// The 1024 x 768 panel centred in a display: each offset is half the spare
// room, or the whole (negative) difference on a display smaller than the
// design, so the panel's far edge meets the display's.
POINT DesignOffset(const RECT& display);
