/*
 * Checks the bottom bar's rules as plain functions, from fixed inputs to fixed results, without
 * creating a window. The rights cases use RightOf to find a control's row in kBarRights and then
 * vary the rights bytes given to it. The cases share no changing state, so they can run in any
 * order.
 */
#include "liveview/BottomToolRules.h"

#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

const tagBarRight& RightOf(UINT control)
{
    for (const tagBarRight& right : kBarRights)
        if (right.control == control)
            return right;
    // ADD_FAILURE records the failure but does not stop, so a row still has to be returned; the
    // first one keeps the reference valid.
    ADD_FAILURE() << "no right for " << control;
    return kBarRights[0];
}

TEST(BottomToolRules, RightsTableEnablesEachControlByItsBytes)
{
    const std::map<UINT, std::vector<int>> expected = {
        {IDC_BAR_ALARM, {10}}, {IDC_BAR_LIGHT_ON, {10}}, {IDC_BAR_LIGHT_OFF, {10}}, {IDC_BAR_EMAP, {20}}, {IDC_BAR_PLAYBACK, {6, 7, 8, 9}},
        {ID_MONITOR_TASK, {2}}, {ID_MONITOR_PLAN, {3}}, {ID_MONITOR_IN, {4}}, {ID_MONITOR_OUT, {4}},
        {ID_OTHERS_LOCAL_SET, {23}}, {ID_OTHERS_UPDATA, {25}}, {ID_OTHERS_LOG, {22}}, {ID_OTHERS_LICENSED_TO, {}},
    };
    // Catches a row in the table that has no entry here, which the loop, walking only the expected
    // controls, would miss.
    ASSERT_EQ(expected.size(), kBarRights.size());
    for (const auto& [control, bytes] : expected) {
        const tagBarRight& right = RightOf(control);
        BYTE none[kRightsBytes] = {};
        EXPECT_FALSE(IsBarControlEnabled(right, none, false)) << control;
        EXPECT_TRUE(IsBarControlEnabled(right, none, true)) << control << " with all rights";
        for (int byte : bytes) {
            BYTE one[kRightsBytes] = {};
            one[byte] = 1;
            EXPECT_TRUE(IsBarControlEnabled(right, one, false)) << control << " byte " << byte;
        }
        // All bytes but the control's own are set, so a rule that reads a wrong byte shows up.
        BYTE others[kRightsBytes];
        std::memset(others, 1, sizeof others);
        for (int byte : bytes)
            others[byte] = 0;
        EXPECT_FALSE(IsBarControlEnabled(right, others, false)) << control << " without its bytes";
    }
}

TEST(BottomToolRules, MaxScreenDisablesTheSplitButtonsAboveIt)
{
    struct Case { int maxScreen; std::vector<int> disabled; };
    // The limit itself stays enabled: 16 disables 20 and up. A limit of 0 disables nothing, just
    // like 100.
    const Case cases[] = {
        {16, {20, 25, 36, 64}}, {64, {64}}, {100, {}}, {0, {}}, {1, {4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64}},
    };
    for (const Case& c : cases) {
        std::vector<int> disabled;
        for (int count : kBarSplitCounts)
            if (!IsBarSplitEnabled(count, c.maxScreen))
                disabled.push_back(count);
        EXPECT_EQ(disabled, c.disabled) << "MaxScreen " << c.maxScreen;
    }
}

TEST(BottomToolRules, MarkSplitButtonMarksOnlyCountsWithAButton)
{
    EXPECT_EQ(MarkedSplitIndex(36), 10);
    EXPECT_EQ(MarkedSplitIndex(1), 0);
    EXPECT_EQ(MarkedSplitIndex(64), 11);
    EXPECT_EQ(MarkedSplitIndex(100), -1);
}

TEST(BottomToolRules, NetMeterLightsCellsByUsage)
{
    struct Case { double usage; int lit; };
    // More usage gives a smaller count: 0.35 gives 6, 0.9 gives 0.
    const Case cases[] = {{0.0, 9}, {0.35, 6}, {0.9, 0}, {1.0, 0}, {0.05, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(LitNetCells(c.usage), c.lit) << c.usage;
}

TEST(BottomToolRules, CpuGraphSpansThreePixelsPerSample)
{
    const std::vector<int> loads(23, 50);
    const auto points = CpuGraphPoints(loads, 100, 200);
    ASSERT_EQ(points.size(), 23u);
    EXPECT_EQ(points.front().x, 129);
    // 23 samples leave 22 gaps of 3 pixels, so 66.
    EXPECT_EQ(points.back().x - points.front().x, 66);
    EXPECT_EQ(points.front().y, 198);
    EXPECT_EQ(CpuGraphPoints({0, 100}, 0, 0)[1].y, -12);
    EXPECT_TRUE(CpuGraphPoints({40}, 0, 0).empty()) << "one sample draws nothing";
}

TEST(BottomToolRules, ClockTextHasTheFixedFormat)
{
    SYSTEMTIME time{};
    time.wYear = 2026;
    // One-digit values show the zero padding: 3 becomes 03.
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 8;
    time.wMinute = 5;
    time.wSecond = 9;
    EXPECT_EQ(ClockText(time), L"2026-03-07 08:05:09");
}

} // namespace
