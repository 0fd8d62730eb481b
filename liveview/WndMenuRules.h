#pragma once

// What the live-view panel's window menu decides without a window: which
// window commands a right click offers and enables for the window's state and
// the user's rights, and where the menu opens so that it stays on the monitor
// of the cursor.

#include "platform/win/WinTypes.h"

#include <vector>

// When a window command applies to the selected window.
enum class EWndCondition
{
    Always,         // every window
    Open,           // the window shows video
    OpenNotTask,    // shows video, and a running task does not own it
    NotTask,        // a running task does not own the window
    OnlineChannel,  // shows video of a channel that is online
    OnMap,          // shows video of a channel with a camera on a map
};

// One row of the window command table (the handler lives with the panel).
struct tagWndCommandRule
{
    UINT id;
    const wchar_t* textKey;  // translation key of the menu text
    int right;               // rights byte the command needs, -1 none
    EWndCondition condition;
};

// The selected window and the user as the menu sees them.
struct tagWndMenuState
{
    bool open = false;           // the window shows video
    bool taskWindow = false;     // method 48 answered 2
    bool allRights = false;
    std::vector<int> rights;     // rights bytes the user holds
    bool channelOnline = false;  // the live channel is online
    bool onMap = false;          // the live channel has a camera on a map
};

bool HoldsRight(const tagWndMenuState& state, int right);
// Whether a command of that rule is enabled for the state.
bool IsWndCommandEnabled(const tagWndCommandRule& rule, const tagWndMenuState& state);

// Top-left corner of a menu of that size opened at the cursor: right and below
// the cursor, left of it when it would pass the monitor's right edge, above it
// when it would pass the bottom edge.
POINT PlaceWndMenu(POINT cursor, const RECT& monitor, int width, int height);

inline constexpr int kWndMenuWidth = 135;
inline constexpr int kWndMenuHeight = 240;

// The cascading items of the skinned menu, in the order the hover tests them.
enum EMenuCascade
{
    MENU_CASCADE_OUT = 0,
    MENU_CASCADE_SAVE = 1,
    MENU_CASCADE_ORIENT = 2,
    MENU_CASCADE_WALL = 3,
    kMenuCascadeCount = 4
};

// What a mouse position over the menu does to the cascades.
struct tagMenuHover
{
    enum EAction { ShowOne, Keep, HideAll } action;
    int cascade;   // with ShowOne
};

// Over an enabled Out, Save or Orient item: show its cascade; over a disabled
// one or over Wall: nothing changes; elsewhere all cascades hide.
tagMenuHover MenuHover(POINT point, const RECT (&items)[kMenuCascadeCount], const bool (&enabled)[kMenuCascadeCount]);
