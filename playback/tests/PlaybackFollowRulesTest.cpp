#include <gtest/gtest.h>

#include "platform/testing/CaseName.h"
#include "platform/win/WinUser.h"
#include "playback/PlaybackFollowRules.h"

#include <array>
#include <cstdio>

using namespace follow_rules;

namespace {

struct MakerCase
{
    const char* name;
    const char* tag;
    int vendor;
    int family;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MakerCase.
// Without it a failing case would print as raw bytes.
void PrintTo(const MakerCase& c, std::ostream* os)
{
    *os << c.name;
}

class CentreMakers : public testing::TestWithParam<MakerCase>
{
};

TEST_P(CentreMakers, GiveVendorAndDecoderFamily)
{
    char tag[64] = {};
    std::snprintf(tag, sizeof(tag), "%s", GetParam().tag);
    // The -1 handed in is the vendor expected back when no tag matches: "sony" gives vendor -1 and
    // family 0.
    const tagCentreMaker maker = CentreMakerOf(tag, -1);
    EXPECT_EQ(maker.vendor, GetParam().vendor);
    EXPECT_EQ(maker.family, GetParam().family);
}

// Vendor and family are separate numbers: "qy" and "tvt" differ in vendor, 6 and 7, but share
// family 15. "hikvision" guards against matching by prefix, which would take it for "hik".
INSTANTIATE_TEST_SUITE_P(
    Tags, CentreMakers,
    testing::Values(MakerCase{"dahua", "dahua", 1, 1}, MakerCase{"hik", "hik", 2, 2}, MakerCase{"zl", "zl", 3, 3},
                    MakerCase{"xm", "xm", 4, 11}, MakerCase{"bk", "bk", 5, 12}, MakerCase{"qy", "qy", 6, 15},
                    MakerCase{"tvt", "tvt", 7, 15}, MakerCase{"other_keeps_vendor", "sony", -1, 0},
                    MakerCase{"prefix_is_not_the_tag", "hikvision", -1, 0}, MakerCase{"empty", "", -1, 0}),
    kavo::test::PrintedName());

TEST(FollowRules, APercentNeverDividesByZero)
{
    EXPECT_EQ(EntryPercent(150, 100, 200), 50);
    // A span of no length has nothing to divide by and gives 0. Positions outside the span are
    // held to its ends: 300 in 100 to 200 would be 200 percent and gives 100.
    EXPECT_EQ(EntryPercent(100, 100, 100), 0);
    EXPECT_EQ(EntryPercent(300, 100, 200), 100);
    EXPECT_EQ(EntryPercent(50, 100, 200), 0);
    // Played over total for every maker (the device stand-in reports seconds).
    EXPECT_EQ(PlayerPercent(900, 1800, 0.5f), 50);
    EXPECT_EQ(PlayerPercent(1800, 1800, 1.0f), 100);
    EXPECT_EQ(PlayerPercent(10, 0, 0.25f), 25) << "no file time yet: the player's position";
    EXPECT_EQ(PlayerPercent(5000, 1800, 1.0f), 100);
}

// Entries of a pane: key, begin, end.
CPlayRecordList PaneOf(std::initializer_list<std::array<int, 3>> rows)
{
    CPlayRecordList pane;
    pane.day = 1;
    for (const auto& r : rows) {
        PlayRecordEntry e;
        e.key = r[0];
        e.info.beginTime = static_cast<uint32_t>(r[1]);
        e.info.endTime = static_cast<uint32_t>(r[2]);
        pane.entries.push_back(e);
    }
    return pane;
}

TEST(FollowRules, ACentreFileEndMovesToALaterEntryOnly)
{
    const CPlayRecordList pane = PaneOf({{1, 1000, 1100}, {2, 1050, 1400}, {3, 1400, 1500}, {4, 2000, 2600}});
    PlayRecordEntry next;
    // A 100-second file: itself and the ones before it are not played again.
    ASSERT_EQ(NextCentreEntry(pane, pane.entries[0], &next), 0);
    // The 300 s allowance reaches back from the end at 1100 to 800, before this entry's own begin
    // at 1000. By begin time alone the entry would follow itself.
    EXPECT_EQ(next.key, 2);
    ASSERT_EQ(NextCentreEntry(pane, pane.entries[2], &next), 0);
    EXPECT_EQ(next.key, 4);
    EXPECT_EQ(NextCentreEntry(pane, pane.entries[3], &next), -1);
    // An entry that begins within 300 s before the end is still next.
    const CPlayRecordList overlap = PaneOf({{1, 1000, 2000}, {2, 1800, 2500}});
    ASSERT_EQ(NextCentreEntry(overlap, overlap.entries[0], &next), 0);
    EXPECT_EQ(next.key, 2);
}

TEST(FollowRules, NextMessagesNameTheirPane)
{
    // The expected panes fit an offset of its own for each message: with 551, 6 gives pane 2, and
    // 12 would give 8, outside the four panes, hence -1.
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 551, 6, 4), 2);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 559, 9, 4), 3);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 555, 4, 4), 1);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 557, 1, 4), 0);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 558, 10, 4), 3);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 551, 12, 4), -1);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 555, 0, 4), -1);
    EXPECT_EQ(PaneOfNextMessage(WM_USER + 552, 0, 4), -1);
}

TEST(FollowRules, SpeedStepsStayBetweenSixAndFourteen)
{
    struct Row
    {
        // The saved step counts only when step is kFrameStep: {13, 10, up} gives 14, not 11. A
        // result of -1 means the speed cannot move further that way.
        int step, saved;
        bool up;
        int expected;
    } rows[] = {
        {10, 10, true, 11}, {13, 10, true, 14}, {14, 10, true, -1}, {7, 10, false, 6}, {6, 10, false, -1},
        // After Next Frame the step goes on from the one before stepping.
        {kFrameStep, 12, true, 13}, {kFrameStep, 6, false, -1}, {kFrameStep, 14, false, 13},
    };
    for (const Row& r : rows)
        EXPECT_EQ(NextSpeedStep(r.step, r.saved, r.up), r.expected) << r.step << " " << r.saved << " " << r.up;
}

} // namespace
