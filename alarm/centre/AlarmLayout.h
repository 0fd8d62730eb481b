#pragma once

// Where the alarm centre's controls stand for a window size, without the
// window: the extra heights of the device and alarm list areas, the frame's
// controls, the left column of each left view and the alarm list area in
// its normal and enlarged size. Rectangles are client pixels.

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <vector>

// Extra height of the device area (b) and of the alarm list area (c) over
// the 1024 x 768 design.
struct tagAlarmExtraHeights
{
    int device = 0;
    int list = 0;
};
tagAlarmExtraHeights AlarmExtraHeights(int width, int height);

// A control by id and its rectangle.
struct tagControlPlace
{
    UINT id;
    CRect rect;
};

// The id that stands for the alarm video tool strip among the places.
inline constexpr UINT kToolStripPlaceId = 197;

// The labels, detail text, device grid, title buttons, alarm video, page
// buttons, tile switches and the tool strip for a window of that size.
std::vector<tagControlPlace> AlarmFramePlaces(int width, int height, const tagAlarmExtraHeights& extra);

// The view buttons, the class buttons' row, the tree and the task and plan
// lists for left view 0..3, with the extra device height.
std::vector<tagControlPlace> AlarmLeftColumnPlaces(int view, int extraDevice);

// The bar, the alarm list, the two confirm buttons and the eight kind filter
// buttons of the alarm list area; width and height are the window's.
std::vector<tagControlPlace> AlarmInfoAreaPlaces(bool enlarged, int extraDevice, int width, int height);

// The rectangle of a 1024 x 768 window centred on the monitor (offsets only
// where there is room to spare).
CRect AlarmRestoredRect(const RECT& monitor);

// The plan list's two columns in a client area clientWidth pixels wide,
// whose "running" title needs titleWidth pixels: the plan names 190 and
// "running" 50, "running" widened to what its title needs and the names
// narrowed to what the client area leaves beside it, so that the title is
// read whole and the columns end inside the list. A client width of 0 or
// less (not yet known) leaves the names at 190.
struct tagPlanListColumns
{
    int name;
    int running;
};
tagPlanListColumns PlanListColumns(int clientWidth, int titleWidth);
