/*
 * Checks the tables and calculations behind the layouts and the panel's buttons without creating a
 * window. Layout commands are mapped to window counts and back, and the MaxScreen text is turned
 * into an offered count and a decision for each split button. The button table is searched for
 * repeated commands, empty source rectangles and wrong tooltip keys, and the background pieces are
 * measured at a fixed and a maximised size.
 */
#include "liveview/PanelButtons.h"
#include "liveview/SplitLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

TEST(SplitLayouts, CommandsGiveTheirWindowCounts)
{
    struct Case { int command; int normal; int w; };
    // A command gives a count in one form at most. The normal ones end at 4729 with 100 windows
    // and the W ones start right after at 4730; 4716 and 4740 lie just outside and give 0 in both.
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
    // A limit between layouts falls to the one below, so 5 offers 4. The offered count is not
    // always the last enabled button: for 0, abc, 100 and 150 it is 1 or 0, yet the button for 64
    // stays enabled.
    const Case cases[] = {
        {L"16", 16, 16}, {L"64", 64, 64}, {L"100", 0, 64}, {L"20", 20, 20},
        {L"5", 4, 4},    {L"0", 1, 64},   {L"150", 0, 64}, {L"abc", 1, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfferedMaxCount(c.maxScreen), c.offered) << c.maxScreen;
        int lastEnabled = 0;
        // The last hit in table order is kept, so it is the largest enabled count only while the
        // table ascends.
        for (int count : kSplitButtonCounts)
            if (IsSplitOffered(count, c.maxScreen))
                lastEnabled = count;
        EXPECT_EQ(lastEnabled, c.lastEnabled) << c.maxScreen;
    }
    EXPECT_FALSE(IsSplitOffered(20, L"16"));
    EXPECT_TRUE(IsSplitOffered(16, L"16"));
}

TEST(PanelButtons, TableHoldsEveryCommandOnceWithItsTooltipKey)
{
    std::set<UINT> commands;
    for (const tagPanelButton& button : kPanelButtons) {
        // Inserting a command that is already in the set gives false, which exposes a repeated
        // row.
        EXPECT_TRUE(commands.insert(button.command).second) << button.command;
        EXPECT_GT(button.source.right, button.source.left) << button.command;
        EXPECT_GT(button.source.bottom, button.source.top) << button.command;
    }
    for (UINT command : kSplitButtonCommands)
        EXPECT_EQ(commands.count(command), 1u) << command;
    // This pins a position, so a row inserted anywhere before it fails the test.
    EXPECT_EQ(kPanelButtons[32].command, 5007u);
    // Each button's tooltip key, none for the window buttons and the lamps.
    const std::map<UINT, std::wstring> tooltips = {
        {4981, L""}, {4982, L""}, {4983, L""}, {5273, L"ChannelList"}, {5274, L"PTZControl"},
        {5275, L"MonitorProject"}, {5276, L"Setting"}, {4988, L"AlarmConfigS"}, {4989, L"PlaybackS"},
        {4990, L"ElectricMapS"}, {4991, L"DevStateS"}, {4992, L"TvWallS"}, {4993, L""}, {4994, L""},
        {4995, L"FirstScreen"}, {4996, L"OneScreen"}, {4997, L"FourScreen"}, {4998, L"SixScreen"},
        {4999, L"EightScreen"}, {5000, L"NineScreen"}, {5001, L"TenScreen"}, {5002, L"ThirteenScreen"},
        {5003, L"SixteenScreen"}, {5004, L"TwentyScreen"}, {5005, L"TwentyFiveScreen"},
        {5006, L"ThirtySixScreen"}, {5009, L"FullScreen"}, {4971, L"CloseAllWindow"}, {5277, L"UserDefined"},
        {5278, L"DevRunning"}, {4984, L"LastRelate"}, {5685, L"a part Multi"}, {5007, L"SixtyFourScreen"}};
    // The walk goes from the expected keys to the table, so a new button's tooltip is checked only
    // once it has an entry in the map above.
    for (const auto& [command, tooltip] : tooltips) {
        const auto* button = std::find_if(kPanelButtons.begin(), kPanelButtons.end(),
                                          [command](const tagPanelButton& b) { return b.command == command; });
        ASSERT_NE(button, kPanelButtons.end()) << command;
        EXPECT_EQ(std::wstring(button->tooltip), tooltip) << command;
    }
}

TEST(PanelButtons, BackgroundPiecesTileTheFixedAndTheMaximisedPanel)
{
    for (const auto& [maximised, width, height] : {std::tuple{false, 1024, 768}, std::tuple{true, 1920, 1080}}) {
        const auto pieces = BackgroundPieces(maximised, width, height);
        // Piece 3 is 264 by 117 and ends in the bottom right corner: 760 + 264 = 1024 and 651 +
        // 117 = 768. Maximised, it starts at 1920 - 264 = 1656 and 1080 - 117 = 963. Piece 8 fills
        // the gap from 759, 650 to that start, a single pixel in the fixed panel and 897 by 313 in
        // the maximised one.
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
