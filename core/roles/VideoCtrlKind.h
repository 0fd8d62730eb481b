#pragma once

// Kinds of the program's video controls, in the order a pane handle is looked
// up among them.
enum VideoCtrlKind : int
{
    VIDEO_CTRL_NONE = 0,
    VIDEO_CTRL_PANEL = 1,       // the live-view panel's grid
    VIDEO_CTRL_MAP = 2,         // the map window's video pane
    VIDEO_CTRL_ALARM = 3,       // the alarm centre's alarm-video control
    VIDEO_CTRL_MAP_FULL = 4,    // the map window's enlarged pane
    VIDEO_CTRL_ZOOM = 5,        // the digital zoom window
    VIDEO_CTRL_KIND_COUNT = 6
};
