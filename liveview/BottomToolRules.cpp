#include "liveview/BottomToolRules.h"

#include "res/resource.h"

#include <algorithm>
#include <cstdio>

const std::array<tagBarRight, 11> kBarRights = {{
    {IDC_BAR_ALARM, {10, -1, -1, -1}, false},
    {IDC_BAR_EMAP, {20, -1, -1, -1}, false},
    {IDC_BAR_PLAYBACK, {6, 7, 8, 9}, false},
    {ID_MONITOR_TASK, {2, -1, -1, -1}, false},
    {ID_MONITOR_PLAN, {3, -1, -1, -1}, false},
    {ID_MONITOR_IN, {4, -1, -1, -1}, false},
    {ID_MONITOR_OUT, {4, -1, -1, -1}, false},
    {ID_OTHERS_LOCAL_SET, {23, -1, -1, -1}, false},
    {ID_OTHERS_UPDATA, {25, -1, -1, -1}, false},
    {ID_OTHERS_LOG, {22, -1, -1, -1}, false},
    {ID_OTHERS_LICENSED_TO, {-1, -1, -1, -1}, true},
}};

bool IsBarControlEnabled(const tagBarRight& right, const BYTE (&rights)[kRightsBytes], bool allRights)
{
    if (allRights)
        return true;
    if (right.allRightsOnly)
        return false;
    return std::any_of(right.bytes.begin(), right.bytes.end(),
                       [&](int byte) { return byte >= 0 && byte < kRightsBytes && rights[byte] != 0; });
}

const std::array<int, 12> kBarSplitCounts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64};

int MarkedSplitIndex(int windowCount)
{
    const auto found = std::find(kBarSplitCounts.begin(), kBarSplitCounts.end(), windowCount);
    return found == kBarSplitCounts.end() ? -1 : static_cast<int>(found - kBarSplitCounts.begin());
}

bool IsBarSplitEnabled(int windowCount, int maxScreen)
{
    if (maxScreen < 1 || maxScreen > 64)
        return true;
    if (windowCount == 64)
        return false;
    return windowCount == 1 || maxScreen >= windowCount;
}

int LitNetCells(double usage)
{
    return std::max(0, 9 - static_cast<int>(usage * 10));
}

std::vector<POINT> CpuGraphPoints(const std::vector<int>& loads, int x, int y)
{
    std::vector<POINT> points;
    if (loads.size() < 2)
        return points;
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
