/*
 * Picks the map window's rectangle from the first placement that applies, without keeping any
 * state.
 */
#include "emap/MapPlacement.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kCentreHeight = 768;
constexpr int kHeight = 715;
constexpr int kLiveViewSpare = 53;

RECT At(int left, int top)
{
    return RECT{left, top, left + kWidth, top + kHeight};
}

} // namespace

RECT MapAlarmPlacement(const tagMapPlaceInput& in)
{
    if (in.hasMonitor) {
        const int width = in.monitor.right - in.monitor.left;
        const int height = in.monitor.bottom - in.monitor.top;
        // A 1920 x 1080 monitor at (0, 0) gives left 448 and top 156, hence right 1472 and bottom
        // 871.
        return At(in.monitor.left + (width - kWidth) / 2, in.monitor.top + (height - kCentreHeight) / 2);
    }
    if (in.liveViewFull)
        return At((in.screen.cx - kWidth) / 2, (in.screen.cy - kCentreHeight) / 2);
    RECT rect = in.liveView;
    rect.bottom -= kLiveViewSpare;
    return rect;
}
