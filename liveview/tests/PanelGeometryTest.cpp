// Where the panel goes when maximised on a monitor, and where the 1024 x 768
// panel goes when it returns without a saved place.

#include "liveview/PanelGeometry.h"

#include <gtest/gtest.h>

namespace {

// RECT is a plain Windows struct without a comparison of its own.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PanelGeometry, MaximisedPanelCoversItsMonitorWithColumnAndStripAtItsEdges)
{
    // Only the panel is in screen coordinates; the other three count from its corner. The grid
    // ends 197 pixels before the right edge and 80 above the bottom: the second monitor is 3200 -
    // 1920 = 1280 wide, so its grid ends at 1083.
    struct Case { const char* name; RECT monitor; RECT grid; RECT side; RECT status; };
    const Case cases[] = {
        {"design", {0, 0, 1024, 768}, {14, 39, 827, 688}, {840, 43, 1010, 720}, {784, 730, 1012, 758}},
        {"full HD", {0, 0, 1920, 1080}, {14, 39, 1723, 1000}, {1736, 43, 1906, 1032}, {1680, 1042, 1908, 1070}},
        {"small", {0, 0, 800, 600}, {14, 39, 603, 520}, {616, 43, 786, 552}, {560, 562, 788, 590}},
        {"second monitor", {1920, 0, 3200, 1024}, {14, 39, 1083, 944}, {1096, 43, 1266, 976}, {1040, 986, 1268, 1014}},
    };
    for (const Case& c : cases) {
        const tagPanelGeometry g = MaximisedGeometry(c.monitor);
        EXPECT_TRUE(Same(g.panel, c.monitor)) << c.name;
        EXPECT_TRUE(Same(g.grid, c.grid)) << c.name;
        EXPECT_TRUE(Same(g.sideColumn, c.side)) << c.name;
        EXPECT_TRUE(Same(g.statusBar, c.status)) << c.name;
    }
}

TEST(PanelGeometry, DesignPanelIsCentredOrMeetsTheFarEdgeOfASmallDisplay)
{
    // Each axis is decided by itself. Spare room is halved, (1920 - 1024) / 2 = 448, but a
    // shortfall is taken whole, 800 - 1024 = -224, so the far edges meet. The narrow display does
    // both: -24 across, 66 down.
    struct Case { const char* name; RECT display; POINT offset; };
    const Case cases[] = {
        {"full HD", {0, 0, 1920, 1080}, {448, 156}},
        {"design", {0, 0, 1024, 768}, {0, 0}},
        {"800 x 600", {0, 0, 800, 600}, {-224, -168}},
        {"narrow but tall", {0, 0, 1000, 900}, {-24, 66}},
    };
    for (const Case& c : cases) {
        const POINT offset = DesignOffset(c.display);
        EXPECT_EQ(offset.x, c.offset.x) << c.name;
        EXPECT_EQ(offset.y, c.offset.y) << c.name;
    }
}

} // namespace
