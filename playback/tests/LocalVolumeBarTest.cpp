/*
 * Checks that a volume of 0 to 65535 becomes a filled width and a row of drawn pieces, and that a
 * click becomes a volume again. Both directions scale over the same width and hold values from
 * outside the range at its ends.
 */
#include "playback/LocalVolumeBar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The filled width is rounded down: 2000 * 59 / 65535 is 1.8, so 1 pixel. A piece that starts
// inside that width is drawn whole, which is why 1 pixel still gives a piece up to 938. For 29
// pixels the pieces start at 0, 6, 12, 18 and 24, and the last ends at 933 + 24 + 5 = 962.
struct tagBarCase
{
    const char* name;
    int volume;
    int filled;
    int pieces;
    int lastRight;
};

class LocalVolumeBarFill : public testing::TestWithParam<tagBarCase>
{
};

// The bar 933..992 is 59 pixels wide; pieces are 5 pixels every 6.
TEST_P(LocalVolumeBarFill, FillsPiecesUpToTheVolume)
{
    const tagBarCase& c = GetParam();
    const CLocalVolumeBar bar;
    EXPECT_EQ(bar.FilledWidth(c.volume), c.filled);
    const std::vector<RECT> pieces = bar.Pieces(c.volume);
    ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_EQ(pieces[i].left, 933 + 6 * static_cast<int>(i));
        EXPECT_EQ(pieces[i].right - pieces[i].left, 5);
        EXPECT_EQ(pieces[i].top, 545);
        EXPECT_EQ(pieces[i].bottom, 553);
    }
    // back() must not be called on an empty vector; lastRight is a filler in those cases.
    if (!pieces.empty())
    {
        EXPECT_EQ(pieces.back().right, c.lastRight);
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, LocalVolumeBarFill,
                         testing::Values(tagBarCase{"full", 65535, 59, 10, 992},
                                         tagBarCase{"half", 32767, 29, 5, 962},
                                         tagBarCase{"one_piece", 2000, 1, 1, 938},
                                         tagBarCase{"below_one_pixel", 1000, 0, 0, 0},
                                         tagBarCase{"silent", 0, 0, 0, 0},
                                         tagBarCase{"over_the_top", 70000, 59, 10, 992},
                                         tagBarCase{"negative", -5, 0, 0, 0}),
                         [](const testing::TestParamInfo<tagBarCase>& info) { return std::string(info.param.name); });

// Position 991 is 58 of 59 pixels, 64424.2, cut to 64424. Position 900 lies left of the bar and
// gives 0, not a negative volume.
TEST(LocalVolumeBar, AClickSetsTheVolumeByItsPlaceOnTheBar)
{
    const CLocalVolumeBar bar;
    EXPECT_EQ(bar.VolumeAt(933), 0) << "the left edge is silence";
    EXPECT_EQ(bar.VolumeAt(962), 32212) << "29 of 59 pixels, in floating point";
    EXPECT_EQ(bar.VolumeAt(991), 64424);
    EXPECT_EQ(bar.VolumeAt(992), 65535);
    EXPECT_EQ(bar.VolumeAt(900), 0);
}

// Left and top edges belong to the bar, right and bottom edges do not. So 992 gives full volume in
// VolumeAt but is outside for Contains.
TEST(LocalVolumeBar, OnlyPointsInsideTheBarBelongToIt)
{
    const CLocalVolumeBar bar;
    EXPECT_TRUE(bar.Contains(POINT{933, 545}));
    EXPECT_TRUE(bar.Contains(POINT{991, 552}));
    EXPECT_FALSE(bar.Contains(POINT{992, 548}));
    EXPECT_FALSE(bar.Contains(POINT{950, 553}));
    EXPECT_FALSE(bar.Contains(POINT{932, 548}));
}

} // namespace
