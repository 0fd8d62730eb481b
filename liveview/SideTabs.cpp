/*
 * Computes the side column's rectangles from the panel's size, anchoring them to its right edge.
 */
#include "liveview/SideTabs.h"

namespace {

constexpr int kHeadTop = 43;
constexpr int kBelowHeadTop = 72;
// The tabs after the current one stand at the column's foot, the sixth
// ending 48 pixels above the panel's bottom.
constexpr int kFootTop = 193;

} // namespace

// The current tab leaves the stack, so later tabs move up one place, hence tab - 1. With current 2
// and height 700, tabs 0 and 1 start at 72 and 101, tab 2 at 43, and tab 5 at 623, ending at 652.
RECT SideTabButtonRect(int current, int tab, int width, int height)
{
    const int left = width - 184;
    int top = kHeadTop;
    if (tab < current)
        top = kBelowHeadTop + kSideTabHeight * tab;
    else if (tab > current)
        top = height - kFootTop + kSideTabHeight * (tab - 1);
    return RECT{left, top, left + kSideTabWidth, top + kSideTabHeight};
}

RECT SidePanelRect(int tab, int width, int height)
{
    switch (tab) {
    case SIDE_TAB_TREE:
        return RECT{width - 182, 70, width - 15, height - 198};
    case SIDE_TAB_PTZ:
        // This panel alone has a fixed bottom; the others stretch with the height.
        return RECT{width - 183, 110, width - 13, 610};
    case SIDE_TAB_SCHEME:
        return RECT{width - 182, 129, width - 15, height - 139};
    case SIDE_TAB_SETTINGS:
        return RECT{width - 182, 158, width - 15, height - 110};
    case SIDE_TAB_STATE:
        return RECT{width - 185, 223, width - 11, height - 49};
    default:
        return RECT{};
    }
}

RECT SidePictureRect(int width)
{
    return RECT{width - 167, 200, width - 167 + 66, 200 + 67};
}
