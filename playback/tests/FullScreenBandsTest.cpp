#include "playback/FullScreenBands.h"

#include <gtest/gtest.h>

namespace {

// A full-screen window of 1600 x 900 at (100, 50) on a second screen, with a
// time bar of 705 x 91: the control bar's band is 706 x 32 at the top centre,
// the time bar's along the bottom edge, centred.
TEST(FullScreenBands, PointerPositionsShowTheBarOfTheirBand)
{
    const RECT window = {100, 50, 1700, 950};
    const tagFullScreenBands bands = FullScreenBandsOf(window, SIZE{705, 91});
    EXPECT_EQ(bands.controlBar.left, 547);
    EXPECT_EQ(bands.controlBar.right, 1253);
    EXPECT_EQ(bands.controlBar.top, 50);
    EXPECT_EQ(bands.controlBar.bottom, 82);
    EXPECT_EQ(bands.timeBar.left, 547);
    EXPECT_EQ(bands.timeBar.right, 1252);
    EXPECT_EQ(bands.timeBar.top, 859);
    EXPECT_EQ(bands.timeBar.bottom, 950);

    const struct
    {
        const char* where;
        POINT cursor;
        bool timeBar;
        bool controlBar;
    } cases[] = {
        {"top edge, centre", {900, 50}, false, true},
        {"inside the top band, low", {900, 81}, false, true},
        {"just below the top band", {900, 82}, false, false},
        {"top edge, beside the band", {546, 50}, false, false},
        {"top band, last column", {1252, 60}, false, true},
        {"bottom edge, centre", {900, 949}, true, false},
        {"top of the bottom band", {900, 859}, true, false},
        {"just above the bottom band", {900, 858}, false, false},
        {"bottom edge, beside the band", {1252, 949}, false, false},
        {"middle of the screen", {900, 500}, false, false},
        {"outside the window", {50, 949}, false, false},
    };
    for (const auto& c : cases) {
        const tagBarsShown shown = BarsAtPointer(bands, c.cursor);
        EXPECT_EQ(shown.timeBar, c.timeBar) << c.where;
        EXPECT_EQ(shown.controlBar, c.controlBar) << c.where;
    }
}

} // namespace
