/*
 * Takes the first free pane from the current window upwards, else from window 0 up to it, and
 * answers -1 without trying later panes if the layout cannot grow enough to show it.
 */
#include "liveview/FreeWndSearch.h"

#include "liveview/SplitLayouts.h"

#include <algorithm>

namespace {

bool IsFree(IFreeWndGrid& grid, uint32_t pane)
{
    return pane != 0 && !grid.IsTaskWnd(pane) && !grid.HasPlayEntries(pane);
}

// Grows the layout while it shows fewer than `needed` windows.
bool GrowTo(IFreeWndGrid& grid, int needed)
{
    while (grid.GetLayoutCount() < needed)
        if (!grid.StepLayout())
            return false;
    grid.ApplyLayoutCount();
    return true;
}

} // namespace

int FindFreeWnd(IFreeWndGrid& grid)
{
    const int cur = grid.GetCurWnd();
    const int first = grid.GetFirstVisibleWnd();
    for (int i = std::max(cur, 0); i < kMaxWindows; ++i) {
        const uint32_t pane = grid.GetWndHandle(i);
        if (!IsFree(grid, pane))
            continue;
        if (i - first < grid.GetLayoutCount())
            return static_cast<int>(pane);
        // Counted from the first visible window: with first 0 and a layout of 4, window 6 needs 7
        // windows shown.
        grid.MakeCurrent(first);
        return GrowTo(grid, i - first + 1) ? static_cast<int>(pane) : -1;
    }
    for (int j = 0; j <= cur; ++j) {
        const uint32_t pane = grid.GetWndHandle(j);
        if (!IsFree(grid, pane))
            continue;
        const int old = grid.GetLayoutCount();
        grid.MakeCurrent(j);
        const int firstNow = grid.GetFirstVisibleWnd();
        // With the grid now starting at j, this asks just for the old count.
        return GrowTo(grid, old + firstNow - j) ? static_cast<int>(pane) : -1;
    }
    return -1;
}
