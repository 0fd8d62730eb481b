#include "liveview/PanelButtons.h"
#include "liveview/SplitLayouts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SplitLayouts, CommandsGiveTheirWindowCounts)
{
    struct Case { int command; int normal; int w; };
    const Case cases[] = {
        {4716, 0, 0},  {4717, 1, 0},  {4718, 4, 0},  {4723, 13, 0}, {4724, 16, 0}, {4728, 64, 0},
        {4729, 100, 0}, {4730, 0, 1}, {4733, 0, 8},  {4739, 0, 25}, {4740, 0, 0}, {4742, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalLayoutCount(c.command), c.normal) << c.command;
        EXPECT_EQ(WLayoutCount(c.command), c.w) << c.command;
    }
    EXPECT_EQ(NormalLayoutCommand(16), 4724);
    EXPECT_EQ(NormalLayoutCommand(100), 4729);
    EXPECT_EQ(NormalLayoutCommand(5), 0) << "no layout of 5 windows";
}

TEST(SplitLayouts, MaxScreenLimitsTheOfferedSplits)
{
    struct Case { const wchar_t* maxScreen; int offered; int lastEnabled; };
    const Case cases[] = {
        {L"16", 16, 16}, {L"64", 64, 64}, {L"100", 0, 64}, {L"20", 20, 20},
        {L"5", 4, 4},    {L"0", 1, 64},   {L"150", 1, 64}, {L"abc", 1, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfferedMaxCount(c.maxScreen), c.offered) << c.maxScreen;
        int lastEnabled = 0;
        for (int count : kSplitButtonCounts)
            if (IsSplitOffered(count, c.maxScreen))
                lastEnabled = count;
        EXPECT_EQ(lastEnabled, c.lastEnabled) << c.maxScreen;
    }
    EXPECT_FALSE(IsSplitOffered(20, L"16"));
    EXPECT_TRUE(IsSplitOffered(16, L"16"));
}

TEST(PanelButtons, TableHoldsEveryCommandOnceAndTheSplitButtons)
{
    std::set<UINT> commands;
    for (const tagPanelButton& button : kPanelButtons) {
        EXPECT_TRUE(commands.insert(button.command).second) << button.command;
        EXPECT_GT(button.source.right, button.source.left) << button.command;
        EXPECT_GT(button.source.bottom, button.source.top) << button.command;
    }
    for (UINT command : kSplitButtonCommands)
        EXPECT_EQ(commands.count(command), 1u) << command;
    EXPECT_EQ(kPanelButtons[32].command, 5007u);
    EXPECT_STREQ(kPanelButtons[32].tooltip, L"SixtyFourScreen");
}

TEST(PanelButtons, BackgroundPiecesTileTheFixedAndTheMaximisedPanel)
{
    for (const auto& [maximised, width, height] : {std::tuple{false, 1024, 768}, std::tuple{true, 1920, 1080}}) {
        const auto pieces = BackgroundPieces(maximised, width, height);
        const int x = maximised ? width - 264 : 760;
        const int y = maximised ? height - 117 : 651;
        EXPECT_EQ(pieces[3].dest.right, x + 264);
        EXPECT_EQ(pieces[3].dest.bottom, y + 117);
        EXPECT_EQ(pieces[8].dest.left, 759);
        EXPECT_EQ(pieces[8].dest.top, 650);
        EXPECT_EQ(pieces[8].dest.right, x);
        EXPECT_EQ(pieces[8].dest.bottom, y);
        EXPECT_EQ(pieces[4].source.cy, 1) << "the middle rows are stretched from one line";
    }
}

} // namespace
