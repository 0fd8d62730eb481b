// The cruise editor's offered number and its row moves.

#include "liveview/CruiseEditRules.h"

#include "liveview/CruiseConfig.h"

#include <gtest/gtest.h>

namespace {

// One configuration grows through three stages here, so each expected number depends on the
// cruises added before it.
TEST(OfferCruiseIdTest, TakesTheFirstNumberFreeAsIdAndAsDefaultName)
{
    CCruiseConfig config;
    for (int id : {1, 2, 4})
        config.AddCruise("a", id);
    // Ids 1 and 2 are taken, 3 is the first gap.
    EXPECT_EQ(OfferCruiseId(config, "NewCurise"), 3);
    config.AddCruise("NewCurise3", 9);
    // 3 is still free as an id, but cruise 9 now bears the name NewCurise3; 4 is an id in use, so
    // the offer moves on to 5.
    EXPECT_EQ(OfferCruiseId(config, "NewCurise"), 5);
    for (int id = 1; id <= 128; ++id)
        if (!config.HasCruiseId(id))
            config.AddCruise("b", id);
    EXPECT_EQ(OfferCruiseId(config, "NewCurise"), 129) << "beyond the last number a cruise may have";
}

struct MoveCase
{
    const char* label;
    bool up;
    std::vector<bool> selected;
    // Element i is the old index of the row that now stands at place i: {0, 2, 3, 1} means old row
    // 1 went below old rows 2 and 3.
    std::vector<int> order;
    // The selection flags by new place, so they travel with the rows.
    std::vector<bool> after;
};

class RowMoveTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(RowMoveTest, MovesTheSelectedRowsOnePlace)
{
    const MoveCase& c = GetParam();
    const tagRowMove move = c.up ? MoveRowsUp(c.selected) : MoveRowsDown(c.selected);
    EXPECT_EQ(move.order, c.order);
    EXPECT_EQ(move.selected, c.after);
}

// A selected row already at the edge blocks the whole move: with the first and fourth selected,
// the fourth stays too.
INSTANTIATE_TEST_SUITE_P(
    Moves, RowMoveTest,
    ::testing::Values(MoveCase{"UpFirstRowStays", true, {true, false, false}, {0, 1, 2}, {true, false, false}},
                      MoveCase{"UpFirstAndFourthMovesNothing", true, {true, false, false, true}, {0, 1, 2, 3},
                               {true, false, false, true}},
                      MoveCase{"UpTwoTogether", true, {false, false, true, true}, {0, 2, 3, 1},
                               {false, true, true, false}},
                      MoveCase{"DownLastRowStays", false, {false, false, true}, {0, 1, 2}, {false, false, true}},
                      MoveCase{"DownTwoTogether", false, {true, true, false, false}, {2, 0, 1, 3},
                               {false, true, true, false}},
                      MoveCase{"NoRows", true, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
