/*
 * Checks the fixed lamp table, the stacking of shown sections and the decoding of a raw report
 * block, all through plain function calls without a window. The expected positions are written out
 * as numbers, so a change to the spacing shows up here. The three tests share no state.
 */
#include "organisation/state/DevStateLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace DevStateLayout;

TEST(DevStateLayout, LampTable)
{
    struct tagCase
    {
        int row;
        UINT id;
        std::array<int, 4> pictures;
        RECT cut;
        RECT at;
    };
    // Rows 0 to 2 are the device lamps; runs of 32 channel lamps start at rows 3, 35, 67, 99 and
    // 131. Ids jump between runs, as from 5325 to 5360, so an id is not the row plus a constant.
    const tagCase cases[] = {
        {0, 5291, {2, 3, 2, 4}, {0, 0, 44, 44}, {20, 30, 64, 65}},
        {1, 5292, {5, 6, 5, 7}, {0, 0, 47, 44}, {64, 30, 111, 65}},
        {2, 5293, {8, 9, 8, 10}, {0, 0, 45, 44}, {111, 30, 156, 65}},
        {3, 5294, {12, 13, 12, 11}, {0, 0, 17, 22}, {14, 100, 31, 117}},
        {7, 5298, {12, 13, 12, 11}, {0, 0, 17, 22}, {91, 100, 108, 117}},
        {11, 5302, {12, 13, 12, 11}, {0, 0, 17, 22}, {14, 117, 31, 134}},
        {34, 5325, {12, 13, 12, 11}, {0, 0, 17, 22}, {142, 151, 159, 168}},
        {35, 5360, {14, 15, 14, 11}, {0, 0, 17, 22}, {14, 189, 31, 206}},
        {67, 5430, {16, 17, 16, 11}, {0, 0, 17, 22}, {14, 278, 31, 295}},
        {99, 5500, {18, 19, 18, 11}, {0, 0, 17, 22}, {14, 367, 31, 384}},
        {162, 5601, {20, 21, 20, 11}, {0, 0, 17, 22}, {142, 507, 159, 524}},
    };
    for (const tagCase& c : cases) {
        const tagLampRow row = LampRow(c.row);
        EXPECT_EQ(row.id, c.id) << c.row;
        EXPECT_EQ(row.pictures, c.pictures) << c.row;
        EXPECT_EQ(CRect(row.cut), CRect(c.cut)) << c.row;
        EXPECT_EQ(CRect(row.at), CRect(c.at)) << c.row;
    }
    EXPECT_STREQ(ImageName(0), L"StateShow_bg.bmp");
    EXPECT_STREQ(ImageName(21), L"DevOut_down.bmp");
    // Valid picture indexes run from 0 to 21; null marks the end.
    EXPECT_EQ(ImageName(22), nullptr);
}

TEST(DevStateLayout, ShownSectionsStackFromTheTop)
{
    EXPECT_EQ(CRect(SectionLabelRect(0)), CRect(63, 85, 115, 98));
    // Each place lies 89 below the one before: 85 + 89 = 174.
    EXPECT_EQ(CRect(SectionLabelRect(1)), CRect(63, 174, 115, 187));
    // The lamp index counts from 0 here: 15 ends the second row, at top 189 + 17 = 206.
    EXPECT_EQ(CRect(ChannelLampRect(1, 15)), CRect(142, 206, 159, 223));
    EXPECT_EQ(LampsShown(0), 32);
    EXPECT_EQ(LampsShown(4), 16);
    EXPECT_EQ(FillerTop(0), 100);
    EXPECT_EQ(FillerTop(2), 278);
    // Five sections would give 100 + 5 * 89 = 545, which is limited to 496.
    EXPECT_EQ(FillerTop(5), 496) << "never below the background picture";
}

TEST(DevStateLayout, ReportReadFieldByField)
{
    std::vector<unsigned char> block(812, 0);
    // All 160 name bytes are filled, so the reader must end the string itself, keeping 159
    // characters.
    std::memset(block.data(), 'x', 160);  // a name without its zero
    // Setting the low byte is enough, as the other three are zero and the integers are
    // little-endian.
    block[160 + 4 * 4] = 1;                // recording, channel 5
    block[416 + 4 * 4] = 2;                // video cover, channel 5
    block[672 + 4 * 31] = 1;               // external alarm input 32
    block[800] = 1;
    block[808] = 7;
    const tagDevStateReport report = ReadDevStateReport(block.data());
    EXPECT_EQ(std::strlen(report.deviceName), 159U);
    EXPECT_EQ(SectionStates(report, 0)[4], 1);
    EXPECT_EQ(SectionStates(report, 2)[4], 2);
    EXPECT_EQ(SectionStates(report, 4)[31], 1);
    EXPECT_EQ(report.diskError, 1);
    EXPECT_EQ(report.diskFull, 0);
    EXPECT_EQ(report.talkState, 7);
}
