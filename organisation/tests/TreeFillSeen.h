#pragma once

// What the windows hand the tree filling, read back as one value (mode,
// content, stream mask, family, alarm-only), and a scrambling done before a
// window fills, so a test sees that window's own settings and not those
// left by an earlier fill.

#include "organisation/tree/DeviceTreeFill.h"

#include <tuple>

using TreeFillSeen = std::tuple<int, int, int, int, int>;

inline TreeFillSeen LastTreeFill()
{
    const TreeFillSettings& s = GetTreeFillSettings();
    return {s.mode, s.content, s.streamMask, s.family, s.alarmOnly};
}

inline void ScrambleTreeFill()
{
    GetTreeFillSettings() = TreeFillSettings{nullptr, 99, 99, 99, 99, 99};
}
