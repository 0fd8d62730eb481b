/*
 * Runs WheelTurn over a table of wheel deltas and checks the direction and the count of whole
 * notches, 120 units each.
 */
#include "shell/FramePlacement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct WheelCase
{
    const char* name;
    int delta;
    // 1 is up and 2 is down; a delta of 0 gives 2.
    int direction;
    int steps;
};

void PrintTo(const WheelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Division drops the remainder towards zero: -359 holds two full notches and 119 units left over,
// so steps is 2.
const WheelCase kWheelCases[] = {
    {"TwoNotchesDown", -240, 2, 2},
    {"HalfANotchUp", 60, 1, 0},
    {"OneNotchUp", 120, 1, 1},
    {"ZeroCountsAsDown", 0, 2, 0},
    {"PartNotchesAreDropped", -359, 2, 2},
};

class WheelTurnCases : public ::testing::TestWithParam<WheelCase>
{};

TEST_P(WheelTurnCases, DirectionAndWholeNotches)
{
    const WheelCase& c = GetParam();
    const tagWheelTurn turn = WheelTurn(c.delta);
    EXPECT_EQ(turn.direction, c.direction);
    EXPECT_EQ(turn.steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(View, WheelTurnCases, ::testing::ValuesIn(kWheelCases),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

}  // namespace
