// The window menu's table: for each window state and set of rights, which
// commands the menu enables; where the menu opens near the monitor's edges.

#include "liveview/ManageDlg.h"
#include "liveview/WndMenuRules.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MenuCase
{
    const char* name;
    tagWndMenuState state;
    std::set<UINT> enabled;
};

// A playing window of a user who holds just these rights bytes. A function, as
// g++ 12 takes braced vectors inside the static table for possibly uninitialised.
tagWndMenuState PlayingHolding(std::vector<int> rights, bool channelOnline, bool onMap)
{
    return {true, false, false, std::move(rights), channelOnline, onMap};
}

class WndMenuTable : public ::testing::TestWithParam<MenuCase>
{
};

// Walks the panel's command table: a command is offered enabled when it has a
// handler and its rule holds for the state.
TEST_P(WndMenuTable, EnablesTheCommandsOfTheState)
{
    const MenuCase& c = GetParam();
    std::set<UINT> enabled;
    for (const CManageDlg::tagWndCommand& command : CManageDlg::WndCommands())
        if (command.handler && IsWndCommandEnabled(command.rule, c.state))
            enabled.insert(command.rule.id);
    EXPECT_EQ(enabled, c.enabled);
}

const MenuCase kMenuCases[] = {
    {"Empty", {false, false, false, {}}, {ID_WND_CLOSE, ID_WND_CLOSE_ALL, IDC_MENU_FAV}},
    {"Playing", {true, false, false, {}},
     {ID_WND_CLOSE, ID_WND_CLOSE_ALL, ID_WND_AUDIO, ID_WND_COLOR, ID_WND_RECORD, ID_WND_CATCH_PIC, ID_WND_VOICE_TALK,
      ID_WND_CLOSE_CHANNEL, ID_WND_MOUSE_PTZ, IDC_MENU_FAV}},
    {"TaskWindow", {true, true, false, {}},
     {ID_WND_CLOSE_ALL, ID_WND_AUDIO, ID_WND_COLOR, ID_WND_RECORD, ID_WND_CATCH_PIC, ID_WND_VOICE_TALK,
      ID_WND_CLOSE_CHANNEL, ID_WND_MOUSE_PTZ, IDC_MENU_FAV}},
    {"EmptyTaskWindow", {false, true, false, {}}, {ID_WND_CLOSE_ALL, IDC_MENU_FAV}},
    {"PlayingWithAllRights", {true, false, true, {}},
     {ID_WND_CLOSE, ID_WND_CLOSE_ALL, ID_WND_AUDIO, ID_WND_COLOR, ID_WND_RECORD, ID_WND_CATCH_PIC, ID_WND_VOICE_TALK,
      ID_WND_SAVE_TO_TASK, ID_WND_CLOSE_CHANNEL, ID_WND_MOUSE_PTZ, IDC_MENU_FAV}},
    {"OnlineOnAMapWithAllRights", {true, false, true, {}, true, true},
     {ID_WND_CLOSE, ID_WND_CLOSE_ALL, ID_WND_AUDIO, ID_WND_COLOR, ID_WND_RECORD, ID_WND_CATCH_PIC, ID_WND_VOICE_TALK,
      ID_WND_SAVE_TO_TASK, ID_WND_CLOSE_CHANNEL, ID_WND_MOUSE_PTZ, IDC_MENU_FAV, IDC_MENU_SEND_PB, IDC_MENU_EMAP}},
    {"OnlineOnAMapWithThePlaybackRightOnly", PlayingHolding({6}, true, true),
     {ID_WND_CLOSE, ID_WND_CLOSE_ALL, ID_WND_AUDIO, ID_WND_COLOR, ID_WND_RECORD, ID_WND_CATCH_PIC, ID_WND_VOICE_TALK,
      ID_WND_CLOSE_CHANNEL, ID_WND_MOUSE_PTZ, IDC_MENU_FAV, IDC_MENU_SEND_PB}},
    {"OfflineOnAMapWithTheMapRightOnly", PlayingHolding({20}, false, true),
     {ID_WND_CLOSE, ID_WND_CLOSE_ALL, ID_WND_AUDIO, ID_WND_COLOR, ID_WND_RECORD, ID_WND_CATCH_PIC, ID_WND_VOICE_TALK,
      ID_WND_CLOSE_CHANNEL, ID_WND_MOUSE_PTZ, IDC_MENU_FAV, IDC_MENU_EMAP}},
};

INSTANTIATE_TEST_SUITE_P(WndMenu, WndMenuTable, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rules of the commands that wait for their feature: the right they need and
// the window state, independent of the handler.
TEST(WndMenuRules, SaveToTaskNeedsTheTaskRightAndVideo)
{
    const CManageDlg::tagWndCommand* save = CManageDlg::FindWndCommand(ID_WND_SAVE_TO_TASK);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(IsWndCommandEnabled(save->rule, {true, false, false, {}}));
    EXPECT_TRUE(IsWndCommandEnabled(save->rule, {true, false, false, {2}}));
    EXPECT_TRUE(IsWndCommandEnabled(save->rule, {true, false, true, {}}));
    EXPECT_FALSE(IsWndCommandEnabled(save->rule, {false, false, true, {}}));
}

TEST(WndMenuRules, EveryOfferedCommandHasItsHandler)
{
    std::set<UINT> waiting;
    for (const CManageDlg::tagWndCommand& command : CManageDlg::WndCommands())
        if (!command.handler)
            waiting.insert(command.rule.id);
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(CManageDlg::FindWndCommand(ID_WND_MAP_TO_VMS), nullptr) << "reaches no handler: not offered";
}

struct PlaceCase
{
    const char* name;
    POINT cursor;
    POINT corner;
};

class WndMenuPlacement : public ::testing::TestWithParam<PlaceCase>
{
};

// A second monitor right of a 1600 x 1000 one.
TEST_P(WndMenuPlacement, StaysOnTheMonitorOfTheCursor)
{
    const RECT monitor = {1600, 0, 3200, 1200};
    const POINT corner = PlaceWndMenu(GetParam().cursor, monitor, kWndMenuWidth, kWndMenuHeight);
    EXPECT_EQ(corner.x, GetParam().corner.x);
    EXPECT_EQ(corner.y, GetParam().corner.y);
}

const PlaceCase kPlaceCases[] = {
    {"Middle", {2000, 500}, {2000, 500}},
    {"RightEdge", {3150, 500}, {3015, 500}},
    {"BottomEdge", {2000, 1100}, {2000, 860}},
    {"BottomRightCorner", {3199, 1199}, {3064, 959}},
    {"JustFitsRight", {3065, 960}, {3065, 960}},
};

INSTANTIATE_TEST_SUITE_P(WndMenu, WndMenuPlacement, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
