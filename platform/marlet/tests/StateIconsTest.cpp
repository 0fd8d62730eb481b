/*
 * Feeds short sequences of action, image and show values to ApplyStateIcon on a fresh pane, then
 * compares the icon bits and task index left at the end. The table cases make their calls at pane
 * index 3, so the task index they expect is 3 when marked and -1 when not. A separate test checks
 * the return value and that the mark sets no icon bit.
 */
#include <gtest/gtest.h>

#include "platform/marlet/StateIcons.h"

namespace {

struct tagIconCall
{
    int action;
    int image;
    int show;
};

struct tagIconCase
{
    const char* name;
    std::vector<tagIconCall> calls;
    uint32_t icons;
    int taskIndex;
};

// Names the case in test names and failure messages.
void PrintTo(const tagIconCase& c, std::ostream* os)
{
    *os << c.name;
}

class StateIconRules : public ::testing::TestWithParam<tagIconCase>
{
};

TEST_P(StateIconRules, CallsLeaveTheExpectedIconsAndMark)
{
    tagPaneState pane;
    for (const tagIconCall& c : GetParam().calls)
        ApplyStateIcon(pane, 3, c.action, c.image, c.show);
    // Only the state after the last call counts; the return values of the calls are ignored here.
    EXPECT_EQ(pane.icons, GetParam().icons);
    EXPECT_EQ(pane.taskIndex, GetParam().taskIndex);
}

constexpr uint32_t Bit(int n)
{
    return 1u << n;
}

// Each inner triple is action, image, show. Bit(1) | Bit(5) is 2 | 32 = 34. Action 2 empties the
// icons but leaves the task index at 3, while action 5 resets it to -1 only together with image 6.
// Images 32 and -1 fall outside the 32 icon bits.
INSTANTIATE_TEST_SUITE_P(
    Method40, StateIconRules,
    ::testing::Values(
        tagIconCase{"AlarmAndRecording", {{1, 1, 1}, {1, 5, 1}}, Bit(1) | Bit(5), -1},
        tagIconCase{"PlayIconShownAndHidden", {{1, 0, 1}, {1, 0, 0}}, 0, -1},
        tagIconCase{"ClosedClearsIconsKeepsTaskMark", {{1, 6, 2}, {1, 3, 1}, {4, 8, 1}, {2, 1, 0}}, 0, 3},
        tagIconCase{"TaskMarkReleased", {{1, 6, 2}, {5, 6, 2}}, 0, -1},
        tagIconCase{"ReleaseNeedsTheTaskImage", {{1, 6, 2}, {5, 1, 2}}, 0, 3},
        tagIconCase{"TalkStartedAndStopped", {{4, 7, 1}, {4, 8, 1}, {6, 7, 1}}, Bit(8), -1},
        tagIconCase{"AlarmEventRecorded", {{3, 4, 2}}, Bit(4) | Bit(5), -1},
        tagIconCase{"AlarmEventNotRecorded", {{0, 1, 0}}, Bit(1), -1},
        tagIconCase{"RecordingStoppedTakesItsIconAway", {{1, 5, 1}, {0, 5, 1}}, 0, -1},
        tagIconCase{"RecordingStartedShowsItsIcon", {{3, 5, 1}}, Bit(5), -1},
        tagIconCase{"AlarmOnUnrecordedChannelClearsRecording", {{1, 5, 1}, {1, 3, 1}, {0, 4, 1}}, Bit(3) | Bit(4), -1},
        tagIconCase{"UnknownActionAndImageIgnored", {{9, 1, 1}, {1, 32, 1}, {1, -1, 1}}, 0, -1}),
    [](const ::testing::TestParamInfo<tagIconCase>& info) { return std::string(info.param.name); });

// The task index is the pane's index when it was marked, and it stays with the pane.
TEST(StateIcons, TaskIndexIsThePositionAtMarking)
{
    tagPaneState pane;
    EXPECT_TRUE(ApplyStateIcon(pane, 12, 1, kIconTask, 2));
    EXPECT_EQ(pane.taskIndex, 12);
    EXPECT_FALSE(ApplyStateIcon(pane, 12, 1, kIconTask, 2)) << "marking again changes nothing";
    EXPECT_FALSE(HasIcon(pane, kIconTask)) << "the mark is not an ordinary icon";
}

}  // namespace
