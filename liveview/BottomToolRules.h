#pragma once

// The decisions of the bottom bar that need no window: which controls the
// user's rights enable, which split buttons MaxScreen leaves, which split
// button a layout marks, and the geometry of the meters and the clock.

#include "core/roles/WindowRights.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <string>
#include <vector>

// Controls of the bar enabled by rights, as ids of res/resource.h: each
// opens a window the rights guard, and is enabled as that window opens.
struct tagBarRight
{
    UINT control;
    GuardedWindow window;
};

extern const std::array<tagBarRight, 13> kBarRights;

// The 28-byte rights record of the logged-in user.
inline constexpr int kRightsBytes = 28;
bool IsBarControlEnabled(const tagBarRight& right, const BYTE (&rights)[kRightsBytes], bool allRights);

// The twelve split buttons a layout can mark, by window count, in skin order
// ("One" to "Sixtyfour"); "FromOne" and "Full" are never marked.
extern const std::array<int, 12> kBarSplitCounts;
// Index in kBarSplitCounts of the button a window count marks, -1 for none.
int MarkedSplitIndex(int windowCount);
// Whether the split button of that window count stays enabled under
// MaxScreen: within 1..64 the 64-window button goes, and every button above
// MaxScreen; outside 1..64 all stay.
bool IsBarSplitEnabled(int windowCount, int maxScreen);

// Network meter: the lit cells of nine for a usage fraction.
int LitNetCells(double usage);
// CPU graph: the polyline of the load history (oldest first) from origin
// (x, y); fewer than two samples draw nothing.
std::vector<POINT> CpuGraphPoints(const std::vector<int>& loads, int x, int y);
// The clock text "%04d-%02d-%02d %02d:%02d:%02d".
std::wstring ClockText(const SYSTEMTIME& time);
