/*
 * Turns rights bytes, window counts, meter readings and a time into what the bar shows. The
 * functions keep no state of their own, so they can be called in any order; the two tables are
 * constant.
 */
#include "liveview/BottomToolRules.h"

#include "res/resource.h"

#include <algorithm>
#include <cstdio>

const std::array<tagBarRight, 13> kBarRights = {{
    {IDC_BAR_ALARM, GUARDED_ALARM_CENTRE},
    {IDC_BAR_LIGHT_ON, GUARDED_ALARM_CENTRE},
    {IDC_BAR_LIGHT_OFF, GUARDED_ALARM_CENTRE},
    {IDC_BAR_EMAP, GUARDED_MAP},
    {IDC_BAR_PLAYBACK, GUARDED_PLAYBACK},
    {ID_MONITOR_TASK, GUARDED_TASK_EDITOR},
    {ID_MONITOR_PLAN, GUARDED_PLAN_EDITOR},
    {ID_MONITOR_IN, GUARDED_SCHEME_TRANSFER},
    {ID_MONITOR_OUT, GUARDED_SCHEME_TRANSFER},
    {ID_OTHERS_LOCAL_SET, GUARDED_LOCAL_SETTINGS},
    {ID_OTHERS_UPDATA, GUARDED_SOFT_UPDATE},
    {ID_OTHERS_LOG, GUARDED_LOG},
    {ID_OTHERS_LICENSED_TO, GUARDED_RIGHTS_EDITOR},
}};

bool IsBarControlEnabled(const tagBarRight& right, const BYTE (&rights)[kRightsBytes], bool allRights)
{
    // The range test runs before the read, so a byte index outside 0..27 counts as not granted; a
    // nonzero byte counts as granted.
    return MayOpenWindow(right.window, allRights,
                         [&](int byte) { return byte >= 0 && byte < kRightsBytes && rights[byte] != 0; });
}

const std::array<int, 12> kBarSplitCounts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64};

int MarkedSplitIndex(int windowCount)
{
    // The result is a position in the table, so reordering it changes the marks: 9 gives 4, 5
    // gives -1.
    const auto found = std::find(kBarSplitCounts.begin(), kBarSplitCounts.end(), windowCount);
    return found == kBarSplitCounts.end() ? -1 : static_cast<int>(found - kBarSplitCounts.begin());
}

bool IsBarSplitEnabled(int windowCount, int maxScreen)
{
    // Tested first, so a limit of 0 keeps even the 64-window button. With a limit of 16, button 16
    // stays and 20 goes.
    if (maxScreen < 1 || maxScreen > 64)
        return true;
    if (windowCount == 64)
        return false;
    return windowCount == 1 || maxScreen >= windowCount;
}

int LitNetCells(double usage)
{
    // 0.35 truncates to 3 and leaves 6; 1.0 would give -1, which max raises to 0.
    return std::max(0, 9 - static_cast<int>(usage * 10));
}

std::vector<POINT> CpuGraphPoints(const std::vector<int>& loads, int x, int y)
{
    std::vector<POINT> points;
    if (loads.size() < 2)
        return points;
    // Load 50 gives 20 * 50 / 100 = 10, so y - 2; multiplying first keeps the integer division
    // from dropping it to 0.
    for (std::size_t i = 0; i < loads.size(); ++i)
        points.push_back(POINT{x + 29 + 3 * static_cast<int>(i), y + 8 - 20 * loads[i] / 100});
    return points;
}

std::wstring ClockText(const SYSTEMTIME& time)
{
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return text;
}
