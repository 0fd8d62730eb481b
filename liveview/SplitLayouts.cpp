#include "liveview/SplitLayouts.h"

#include "platform/win/WinCrt.h"

#include <array>

namespace {

constexpr std::array<int, 13> kNormalCounts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};
constexpr int kWLayoutCount = 10;
// The counts of the split buttons and of method 42 (no 100).
constexpr std::array<int, 12> kSplitCounts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64};

} // namespace

int NormalLayoutCount(int command)
{
    const int i = command - kFirstLayoutCommand;
    return i >= 0 && i < static_cast<int>(kNormalCounts.size()) ? kNormalCounts[i] : 0;
}

int WLayoutCount(int command)
{
    const int i = command - kFirstWLayoutCommand;
    return i >= 0 && i < kWLayoutCount ? kNormalCounts[i] : 0;
}

int NormalLayoutCommand(int count)
{
    for (size_t i = 0; i < kNormalCounts.size(); ++i)
        if (kNormalCounts[i] == count)
            return kFirstLayoutCommand + static_cast<int>(i);
    return 0;
}

int OfferedMaxCount(const CString& maxScreen)
{
    const int n = _wtoi(maxScreen);
    // 100 or more is read as 100, as the task runner reads it: the grid is
    // not limited, as the split buttons it leaves enabled say.
    if (maxScreen == L"100" || n >= kMaxWindows)
        return 0;
    if (n < 1)
        return 1;
    int offered = 1;
    for (int count : kSplitCounts)
        if (count <= n)
            offered = count;
    return offered;
}

bool IsSplitOffered(int count, const CString& maxScreen)
{
    const int n = _wtoi(maxScreen);
    return n < 1 || n >= kMaxWindows || count <= n;
}
