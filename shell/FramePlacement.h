#pragma once

#include "platform/win/WinTypes.h"

#include <vector>

// Where the captionless main frame opens, without any window: the frame and
// its tests share these rules.

inline constexpr int kMainFrameWidth = 1024;
inline constexpr int kMainFrameHeight = 768;

// monitors: the enumerated display rectangles in enumeration order; managePage:
// the configured monitor (0 = none, n = the n-th); savedRect: the rectangle of
// the last exit; workArea: the primary monitor's work area. Returns the
// top-left corner of the 1024 x 768 frame.
POINT ChooseMainFramePosition(const std::vector<RECT>& monitors, int managePage, const RECT& savedRect,
                              const RECT& workArea);

// The top-left corner that centres 1024 x 768 in an area (negative when the
// area is smaller; division toward zero).
POINT CentreFrameIn(const RECT& area);

// The view's wheel as the panel takes it: direction 1 for a delta above 0,
// else 2; steps, whole notches of 120.
struct tagWheelTurn
{
    int direction;
    int steps;
};
tagWheelTurn WheelTurn(int delta);

// The frame's maximised position in a screen: each of (screen - 1024) and
// (screen - 768) halved when positive, else as it is.
POINT MaximisedFramePosition(int screenWidth, int screenHeight);

// The origin of the panel in a screen: each of (screen - 1024) / 2 and
// (screen - 768) / 2 when positive, else 0.
POINT PanelOriginOnScreen(int screenWidth, int screenHeight);
