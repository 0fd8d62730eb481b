#pragma once

// The side column of the live-view panel: six tab buttons (commands 5273 to
// 5278) stacked around the side panel of the current tab. The current tab's
// button heads the column; the tabs before it follow below the head, the
// tabs after it sit at the foot of the column.

#include "platform/win/WinTypes.h"
#include "res/resource.h"

enum SideTab : int
{
    SIDE_TAB_TREE = 0,      // device tree panel
    SIDE_TAB_PTZ = 1,       // PTZ panel
    SIDE_TAB_SCHEME = 2,    // task and plan panel
    SIDE_TAB_SETTINGS = 3,  // settings panel
    SIDE_TAB_PICTURE = 4,   // no panel: the last-alarms picture button
    SIDE_TAB_STATE = 5      // device state lamps
};

inline constexpr int kSideTabCount = 6;
inline constexpr UINT kFirstSideTabCommand = IDC_SIDE_CHANNEL_LIST;
inline constexpr int kSideTabWidth = 170;
inline constexpr int kSideTabHeight = 29;

// The place of tab's button while current is shown, on a panel of that size.
RECT SideTabButtonRect(int current, int tab, int width, int height);
// The rectangle of the side panel of the tab; empty for the picture tab.
RECT SidePanelRect(int tab, int width, int height);
// The 66 x 67 picture shown by the picture tab.
RECT SidePictureRect(int width);
