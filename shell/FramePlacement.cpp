/*
 * Works out frame positions and wheel steps by plain arithmetic on rectangles and sizes, without
 * touching a window. ChooseMainFramePosition tries the configured monitor, then the saved
 * rectangle, then the work area, and uses CentreFrameIn for the first and last.
 */
#include "shell/FramePlacement.h"

namespace {

// A saved rectangle counts while either side has a length.
bool IsEmptyRect(const RECT& r)
{
    return r.right - r.left == 0 && r.bottom - r.top == 0;
}

bool Contains(const RECT& r, POINT p)
{
    // Right and bottom edges are excluded, so a point on the border of two adjoining monitors
    // belongs to one.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

POINT CentreFrameIn(const RECT& area)
{
    return POINT{area.left + (area.right - area.left - kMainFrameWidth) / 2,
                 area.top + (area.bottom - area.top - kMainFrameHeight) / 2};
}

POINT ChooseMainFramePosition(const std::vector<RECT>& monitors, int managePage, const RECT& savedRect,
                              const RECT& workArea)
{
    // Page 2 gives index 1; page 0 gives -1 and falls through to the saved rectangle.
    const int index = managePage - 1;
    if (index >= 0 && index < static_cast<int>(monitors.size()))
        return CentreFrameIn(monitors[static_cast<std::size_t>(index)]);
    if (!IsEmptyRect(savedRect)) {
        const POINT centre{savedRect.left + (savedRect.right - savedRect.left) / 2,
                           savedRect.top + (savedRect.bottom - savedRect.top) / 2};
        // A saved position whose centre lies on no present monitor is dropped.
        for (const RECT& monitor : monitors)
            if (Contains(monitor, centre))
                return POINT{savedRect.left, savedRect.top};
    }
    return CentreFrameIn(workArea);
}

POINT MaximisedFramePosition(int screenWidth, int screenHeight)
{
    const int dx = screenWidth - kMainFrameWidth;
    const int dy = screenHeight - kMainFrameHeight;
    return POINT{dx > 0 ? dx / 2 : dx, dy > 0 ? dy / 2 : dy};
}

POINT PanelOriginOnScreen(int screenWidth, int screenHeight)
{
    const int dx = (screenWidth - kMainFrameWidth) / 2;
    const int dy = (screenHeight - kMainFrameHeight) / 2;
    return POINT{dx > 0 ? dx : 0, dy > 0 ? dy : 0};
}

tagWheelTurn WheelTurn(int delta)
{
    // A delta of -240 gives direction 2 with 2 steps; 60 gives 0 steps.
    return tagWheelTurn{delta > 0 ? 1 : 2, (delta < 0 ? -delta : delta) / 120};
}
