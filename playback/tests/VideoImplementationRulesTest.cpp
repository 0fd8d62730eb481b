/*
 * Checks which page the playback container shows and where its window goes, as plain functions of
 * their arguments, so no window is created. The page cases pass the rights, the page last shown
 * and whether the window was merely hidden, and expect one page back. The placement cases work on
 * screen rectangles alone.
 */
#include "playback/VideoImplementationRules.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <array>

using namespace videoimp;

namespace {

// Rights bytes 6..9 as four flags: playback, download, local, alarm search.
struct RightsCase
{
    const char* name;
    bool allRights;
    std::array<BYTE, 4> pages;
    bool hidden;
    int shown;
    int expected;
};

// gtest finds this overload through the struct's namespace and prints the case name on a failure
// instead of raw bytes.
void PrintTo(const RightsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ContainerPages : public testing::TestWithParam<RightsCase> {};

TEST_P(ContainerPages, ChoosesThePageToShow)
{
    const RightsCase& c = GetParam();
    // Each flag goes to the byte that PageGuard and WindowRightByte name, so this test follows
    // their mapping and does not pin the byte numbers.
    BYTE rights[28] = {};
    for (int i = 0; i < 4; ++i)
        rights[WindowRightByte(PageGuard(i))] = c.pages[i];
    EXPECT_EQ(PageOnShow(c.hidden, c.shown, c.allRights, rights), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rights, ContainerPages,
    testing::Values(RightsCase{"all_rights_closed_gives_playback", true, {0, 0, 0, 0}, false, PAGE_LOCAL, PAGE_PLAYBACK},
                    RightsCase{"only_local_gives_local", false, {0, 0, 1, 0}, false, PAGE_NONE, PAGE_LOCAL},
                    RightsCase{"download_and_alarm_gives_download", false, {0, 1, 0, 1}, false, PAGE_NONE, PAGE_DOWNLOAD},
                    RightsCase{"no_page_right_gives_none", false, {0, 0, 0, 0}, false, PAGE_NONE, PAGE_NONE},
                    RightsCase{"hidden_keeps_an_allowed_page", false, {1, 1, 1, 1}, true, PAGE_LOCAL, PAGE_LOCAL},
                    RightsCase{"hidden_leaves_a_page_no_longer_allowed", false, {0, 1, 0, 1}, true, PAGE_LOCAL, PAGE_DOWNLOAD},
                    RightsCase{"hidden_with_all_rights_keeps_the_page", true, {0, 0, 0, 0}, true, PAGE_ALARM_SEARCH, PAGE_ALARM_SEARCH},
                    RightsCase{"closed_forgets_the_page", false, {1, 1, 1, 1}, false, PAGE_LOCAL, PAGE_PLAYBACK}),
    kavo::test::PrintedName());

TEST(ContainerPlace, WindowedIsCentredAndShiftedOnASmallScreen)
{
    // A 1024 x 768 window leaves (1600 - 1024) / 2 = 288 at the left and (1000 - 768) / 2 = 116 at
    // the top.
    EXPECT_EQ(WindowedRect(CRect(0, 0, 1600, 1000)), CRect(288, 116, 1312, 884));
    EXPECT_EQ(WindowedRect(CRect(1600, 0, 3520, 1080)), CRect(2048, 156, 3072, 924));
    // Centring alone would give left -12 and right 1012. The window moves 12 further left, and 34
    // further up, so that its right and bottom edges meet the screen's.
    EXPECT_EQ(WindowedRect(CRect(0, 0, 1000, 700)), CRect(-24, -68, 1000, 700));
}

TEST(ContainerPlace, LeavingFullScreenRestoresTheSavedRectangle)
{
    const CRect screen(0, 0, 1600, 1000);
    // A saved rectangle comes back unchanged even though it lies outside the screen passed in;
    // only an empty one is replaced.
    EXPECT_EQ(RestoredRect(CRect(1700, 50, 2724, 818), screen), CRect(1700, 50, 2724, 818));
    EXPECT_EQ(RestoredRect(CRect(), screen), WindowedRect(screen));
}

} // namespace
