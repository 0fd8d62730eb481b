/*
 * Derives positions by plain edge arithmetic; the grid, side column and status bar count from the
 * panel's own corner, so only the monitor's width and height shape them.
 */
#include "liveview/PanelGeometry.h"

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;

int Centred(int room, int size)
{
    const int spare = room - size;
    // An 800-wide display gives 800 - 1024 = -224, kept whole.
    return spare > 0 ? spare / 2 : spare;
}

} // namespace

tagPanelGeometry MaximisedGeometry(const RECT& monitor)
{
    const int w = monitor.right - monitor.left;
    const int h = monitor.bottom - monitor.top;
    tagPanelGeometry g{};
    g.panel = monitor;
    g.grid = RECT{14, 39, 14 + (w - 211), 39 + (h - 119)};
    g.sideColumn = RECT{w - 184, 43, w - 184 + 170, h - 48};
    g.statusBar = RECT{w - 240, h - 38, w - 12, h - 10};
    return g;
}

POINT DesignOffset(const RECT& display)
{
    return POINT{Centred(display.right - display.left, kDesignWidth),
                 Centred(display.bottom - display.top, kDesignHeight)};
}
