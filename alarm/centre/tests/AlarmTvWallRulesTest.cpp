// The outward linkage's decisions without the window: the global-setting
// index, the wall kind, vendor codes, the allocation of wall screens and the
// panes of a send set.

#include "alarm/centre/AlarmForwardRules.h"
#include "alarm/centre/AlarmTvWallRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>
#include <utility>

namespace {

// Checks the linkage rules as plain function calls, mostly through tables of cases. A table
// consists of a struct with inputs and expected results, a parameterised test that makes the call,
// and an instantiation that lists the rows. The first covers the alarm indexes and the wall kind,
// the second the wall screens given to linked channels, the third the panes of a send set. Vendor
// codes and address text have a plain test of their own.
struct IndexCase
{
    const char* name;
    int alarmType;
    int deviceClass;
    int before;
    int after;
    int wallKind;
};

// GoogleTest prints a parameter through this operator; without it a failing row would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const IndexCase& c)
{
    return out << c.name;
}

class ForwardIndexTest : public testing::TestWithParam<IndexCase>
{
};

TEST_P(ForwardIndexTest, ClassRuleAndWallKind)
{
    const IndexCase& c = GetParam();
    const tagForwardIndex index = ForwardIndexOf(c.alarmType, c.deviceClass);
    EXPECT_EQ(index.before, c.before);
    EXPECT_EQ(index.after, c.after);
    EXPECT_EQ(WallKindIndexOf(c.alarmType, c.deviceClass), c.wallKind);
}

// In these rows class 3 ends at 7 after the class rule, except for a disconnection, which stays at
// 5. Class 2 moves an external alarm from 4 to 6. The wall kind follows the changed index for the
// host but the first one for class 3: type 2 gives 4, 6, 6 with class 2 and 4, 7, 4 with class 3.
// The unknown type 9 gives -1 throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForwardIndexTest,
    testing::Values(IndexCase{"VideoLoss", 1, 1, 1, 1, 1}, IndexCase{"CoverOfDevice", 4, 1, 2, 2, 2},
                    IndexCase{"CoverOfIdms", 4, 3, 2, 7, 2}, IndexCase{"MotionOfIdms", 3, 3, 3, 7, 3},
                    IndexCase{"ExternalOfDevice", 2, 1, 4, 4, 4}, IndexCase{"ExternalOfHost", 2, 2, 4, 6, 6},
                    IndexCase{"ExternalOfIdms", 2, 3, 4, 7, 4}, IndexCase{"DisconnectOfIdms", 7, 3, 5, 5, 5},
                    IndexCase{"DisconnectOfHost", 7, 2, 5, 5, 5}, IndexCase{"IdmsBand1", 101, 3, 8, 7, 8},
                    IndexCase{"IdmsBand2", 200, 3, 16, 7, 16}, IndexCase{"IdmsBand4", 401, 3, 31, 7, 31},
                    IndexCase{"Unknown", 9, 1, -1, -1, -1}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

TEST(AlarmTvWallRules, VendorCodesAndDottedAddresses)
{
    EXPECT_EQ(VendorCode("dahua"), 1);
    EXPECT_EQ(VendorCode("dali"), 6);
    EXPECT_EQ(VendorCode("zl"), 8) << "7 is not handed out";
    EXPECT_EQ(VendorCode("tvt"), 12);
    // The last entry differs from the first by a trailing space and gets 0, so the text is not
    // trimmed before it is compared.
    const std::pair<const char*, int> others[] = {{"hik", 2}, {"blue", 3}, {"axdh", 4}, {"axhk", 5},
                                                  {"xm", 9},  {"bk", 10},  {"qy", 11},  {"hik ", 0}};
    for (const auto& [vendor, code] : others)
        EXPECT_EQ(VendorCode(vendor), code) << vendor;
    EXPECT_EQ(VendorCode("Dahua"), 0) << "exact text only";
    EXPECT_EQ(VendorCode(nullptr), 0);
    EXPECT_EQ(DottedAddress(0xC0A80103u), "192.168.1.3");
    // The high byte is printed first. 9001 is 35 * 256 + 41, so the two upper bytes show as zeros,
    // followed by 35 and 41.
    EXPECT_EQ(DottedAddress(9001u), "0.0.35.41");
}

// Windows in use and alarms are set separately, so a screen can be full and yet hold no alarms.
// The server is the same for each screen; a row tells its screens apart by their position.
tagCentreTvScreen Screen(int windows, int inUse, std::map<int, int> alarms = {})
{
    tagCentreTvScreen screen;
    screen.serverId = 9001;
    screen.windowCount = windows;
    screen.inUse = inUse;
    screen.alarms = std::move(alarms);
    return screen;
}

struct AllocationCase
{
    const char* name;
    std::vector<tagCentreTvScreen> screens;
    // Runs parallel to screens: entry i says whether screen i may be used.
    std::vector<bool> usable;
    int linked;
    // Screen, start, count of each message; windows in use afterwards.
    std::vector<std::vector<int>> messages;
    std::vector<int> inUse;
};

std::ostream& operator<<(std::ostream& out, const AllocationCase& c)
{
    return out << c.name;
}

class AllocationTest : public testing::TestWithParam<AllocationCase>
{
};

TEST_P(AllocationTest, MessagesAndWindowsInUse)
{
    // A copy, because the parameter is const and the allocation changes the screens it is given;
    // their inUse is read back below.
    AllocationCase c = GetParam();
    const std::vector<tagScreenMessage> messages = AllocateAlarmScreens(c.screens, c.usable, c.linked);
    std::vector<std::vector<int>> got;
    for (const tagScreenMessage& message : messages)
        got.push_back({static_cast<int>(message.screen), message.start, message.count});
    EXPECT_EQ(got, c.messages);
    std::vector<int> inUse;
    for (const tagCentreTvScreen& screen : c.screens)
        inUse.push_back(screen.inUse);
    EXPECT_EQ(inUse, c.inUse);
}

// A screen without alarms is preferred, even a full one, which restarts at window 0. Next come
// free windows beside alarms; when the screens are full and hold alarms, the first is refilled.
// Five channels on two free screens of four windows split into {0, 0, 4} and {1, 0, 1}. Screens
// without a message can change too: in the row that prefers the full screen, its neighbours go
// from 1 to 4 and from 3 to 0. A window count of 0 or below offers nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllocationTest,
    testing::Values(
        AllocationCase{"FreeScreenAfterOneWithAnAlarm",
                       {Screen(4, 2, {{1, 3}}), Screen(4, 0)}, {true, true}, 3, {{1, 0, 3}}, {2, 3}},
        AllocationCase{"FiveChannelsOverTwoFreeScreens", {Screen(4, 0), Screen(4, 0)}, {true, true}, 5,
                       {{0, 0, 4}, {1, 0, 1}}, {4, 1}},
        AllocationCase{"FullScreenWithoutAlarmsRefilledFromZero",
                       {Screen(4, 4, {{1, 3}}), Screen(4, 4)}, {true, true}, 2, {{1, 0, 2}}, {4, 2}},
        AllocationCase{"EveryFullScreenHoldsAlarmsTheFirstIsRefilled",
                       {Screen(4, 4, {{1, 3}}), Screen(4, 4, {{2, 1}})}, {true, true}, 1, {{0, 0, 1}}, {1, 0}},
        AllocationCase{"FullWithoutAlarmsPreferredToFreeWithAlarms",
                       {Screen(4, 1, {{1, 3}}), Screen(4, 4), Screen(4, 3, {{2, 1}})}, {true, true, true}, 2,
                       {{1, 0, 2}}, {4, 2, 0}},
        AllocationCase{"FreeWindowsBesideAlarmsUsedWhenNothingElse",
                       {Screen(4, 4, {{1, 3}}), Screen(4, 1, {{2, 1}})}, {true, true}, 2, {{1, 1, 2}}, {4, 3}},
        AllocationCase{"ScreenWithoutWindowsIsNeverOffered", {Screen(0, 0), Screen(4, 0)}, {true, true}, 2,
                       {{1, 0, 2}}, {0, 2}},
        AllocationCase{"OnlyScreensWithoutWindowsEndsTheAllocation", {Screen(0, 0), Screen(-1, 0)},
                       {true, true}, 3, {}, {0, 0}},
        AllocationCase{"UnusableScreenSkipped", {Screen(4, 0), Screen(4, 0)}, {false, true}, 1, {{1, 0, 1}},
                       {0, 1}},
        AllocationCase{"NoUsableScreen", {Screen(4, 0)}, {false}, 1, {}, {0}}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return std::string(info.param.name); });

struct SendSetCase
{
    const char* name;
    int scope;
    int method;
    bool single;
    // This and current are pane indexes, with -1 for none.
    int firstVisible;
    int current;
    // When false, the three numbers after it are not compared.
    bool valid;
    int windows;
    int firstWindow;
    int firstPane;
};

std::ostream& operator<<(std::ostream& out, const SendSetCase& c)
{
    return out << c.name;
}

class SendSetPlanTest : public testing::TestWithParam<SendSetCase>
{
};

TEST_P(SendSetPlanTest, WindowsAndPanes)
{
    const SendSetCase& c = GetParam();
    const tagSendSetPlan plan = PlanAlarmSendSet(c.scope, c.method, c.single, c.firstVisible, c.current);
    EXPECT_EQ(plan.valid, c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(plan.windowCount, c.windows);
    EXPECT_EQ(plan.firstWindow, c.firstWindow);
    EXPECT_EQ(plan.firstPane, c.firstPane);
}

// With scope 0 and method 1 the current pane 2 keeps its place: three windows, starting at window
// 2. Method 0 turns it into one window at 0. A single pane gives one window at 0 in both scopes,
// with firstPane naming that pane. Scope 0 needs a current pane, even if firstVisible is 0, and
// scope 2 has no valid plan when nothing is visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendSetPlanTest,
    testing::Values(SendSetCase{"CurrentAccedeRoundKeepsItsPlace", 0, 1, false, 0, 2, true, 3, 2, 2},
                    SendSetCase{"CurrentReplaceIsOneWindow", 0, 0, false, 0, 2, true, 1, 0, 2},
                    SendSetCase{"CurrentSinglePane", 0, 1, true, 3, 3, true, 1, 0, 3},
                    SendSetCase{"AllFromTheFirstVisible", 2, 0, false, 0, 3, true, 4, 0, 0},
                    SendSetCase{"AllSinglePane", 2, 2, true, 1, 1, true, 1, 0, 1},
                    SendSetCase{"NoPaneVisible", 2, 0, false, -1, -1, false, 0, 0, 0},
                    SendSetCase{"NoCurrentPane", 0, 1, false, 0, -1, false, 0, 0, 0}),
    [](const testing::TestParamInfo<SendSetCase>& info) { return std::string(info.param.name); });

} // namespace
