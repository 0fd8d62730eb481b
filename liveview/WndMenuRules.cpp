/*
 * Decides, from plain values and without touching a window, which menu commands are enabled, where
 * the menu opens and what hovering does to its cascades.
 */
#include "liveview/WndMenuRules.h"

#include <algorithm>

// A negative right means that none is needed, so it passes even for a user without rights.
bool HoldsRight(const tagWndMenuState& state, int right)
{
    return right < 0 || state.allRights || std::find(state.rights.begin(), state.rights.end(), right) != state.rights.end();
}

bool IsWndCommandEnabled(const tagWndCommandRule& rule, const tagWndMenuState& state)
{
    // The right is checked first; a missing one disables the command whatever the window shows.
    if (!HoldsRight(state, rule.right))
        return false;
    switch (rule.condition) {
    case EWndCondition::Always:
        return true;
    case EWndCondition::Open:
        return state.open;
    case EWndCondition::OpenNotTask:
        return state.open && !state.taskWindow;
    case EWndCondition::NotTask:
        return !state.taskWindow;
    case EWndCondition::OnlineChannel:
        return state.open && state.channelOnline;
    case EWndCondition::OnMap:
        return state.open && state.onMap;
    }
    return false;
}

// Each axis flips by itself. With width 135 and a right edge of 1920, a cursor at x 1785 just fits
// and stays, while 1800 gives 1665.
POINT PlaceWndMenu(POINT cursor, const RECT& monitor, int width, int height)
{
    POINT corner = cursor;
    if (cursor.x + width > monitor.right)
        corner.x = cursor.x - width;
    if (cursor.y + height > monitor.bottom)
        corner.y = cursor.y - height;
    return corner;
}

tagMenuHover MenuHover(POINT point, const RECT (&items)[kMenuCascadeCount], const bool (&enabled)[kMenuCascadeCount])
{
    for (int i = 0; i < kMenuCascadeCount; ++i) {
        const RECT& r = items[i];
        // Right and bottom edges are exclusive, so adjoining items never both match.
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        if (i == MENU_CASCADE_WALL || !enabled[i])
            return {tagMenuHover::Keep, -1};
        return {tagMenuHover::ShowOne, i};
    }
    return {tagMenuHover::HideAll, -1};
}
