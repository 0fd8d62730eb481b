// Where the alarm centre's controls stand for a window size: the extra
// heights, the frame's controls, the left column per view, the alarm list
// area and the restored rectangle.

#include "alarm/centre/AlarmLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A missing id records a failure and yields an empty rectangle, so the test runs on and still
// checks the other controls.
CRect PlaceOf(const std::vector<tagControlPlace>& places, UINT id)
{
    for (const tagControlPlace& place : places)
        if (place.id == id)
            return place.rect;
    ADD_FAILURE() << "no place for " << id;
    return CRect();
}

// One window size with the results expected for it. In each case the two extra heights add up to
// the window height less 767: 192 + 65 = 1024 - 767.
struct SizeCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int width;
    int height;
    int device;
    int list;
    CRect grid;
    CRect detail;
    CRect strip;
};

class AlarmLayoutSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(AlarmLayoutSizeTest, ExtraHeightsAndFrameControls)
{
    const SizeCase& c = GetParam();
    const tagAlarmExtraHeights extra = AlarmExtraHeights(c.width, c.height);
    EXPECT_EQ(extra.device, c.device);
    EXPECT_EQ(extra.list, c.list);
    const auto places = AlarmFramePlaces(c.width, c.height, extra);
    // The grid's right edge stays 14 short of the window's and its bottom is 604 plus the extra
    // device height: 604 - 168 = 436 at 800x600.
    EXPECT_EQ(PlaceOf(places, 1095), c.grid);
    EXPECT_EQ(PlaceOf(places, 1131), c.detail);
    // The strip is centred on the grid and starts 41 above its bottom: at 1024 wide, (471 + 829) /
    // 2 = (290 + 1010) / 2 = 650.
    EXPECT_EQ(PlaceOf(places, kToolStripPlaceId), c.strip);
    EXPECT_EQ(PlaceOf(places, 1098), CRect(c.width - 69, 2, c.width - 12, 23));
    EXPECT_EQ(PlaceOf(places, 5072), PlaceOf(places, 5071));
}

// Design size, the narrowest the formulas take, a common and a large size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AlarmLayoutSizeTest,
    ::testing::Values(
        SizeCase{"Design1024x768", 1024, 768, 0, 1, CRect(290, 91, 1010, 604), CRect(12, 579, 262, 752),
                 CRect(471, 563, 829, 611)},
        SizeCase{"Small800x600", 800, 600, -168, 1, CRect(290, 91, 786, 436), CRect(12, 411, 262, 584),
                 CRect(359, 395, 717, 443)},
        SizeCase{"Common1280x1024", 1280, 1024, 192, 65, CRect(290, 91, 1266, 796), CRect(12, 771, 262, 1008),
                 CRect(599, 755, 957, 803)},
        SizeCase{"Wide1920x1080", 1920, 1080, 313, 0, CRect(290, 91, 1906, 917), CRect(12, 892, 262, 1064),
                 CRect(919, 876, 1277, 924)}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(AlarmLayoutTest, LeftColumnFollowsTheView)
{
    const auto tree = AlarmLeftColumnPlaces(0, 0);
    EXPECT_EQ(PlaceOf(tree, 1201), CRect(10, 489, 266, 514));
    EXPECT_EQ(PlaceOf(tree, 1094), CRect(12, 137, 262, 489));
    EXPECT_EQ(PlaceOf(tree, 5073), CRect(181, 113, 265, 136));
    // 192 is the extra device height of the 1280x1024 case. The list between the two bars takes it
    // up, so 1202 starts exactly where 1093 ends.
    const auto tasks = AlarmLeftColumnPlaces(2, 192);
    EXPECT_EQ(PlaceOf(tasks, 1201), CRect(10, 112, 266, 138));
    EXPECT_EQ(PlaceOf(tasks, 1093), CRect(12, 139, 262, 706));
    EXPECT_EQ(PlaceOf(tasks, 1202), CRect(10, 706, 266, 732));
    const auto plans = AlarmLeftColumnPlaces(3, 0);
    EXPECT_EQ(PlaceOf(plans, 1202), CRect(10, 137, 266, 163));
    EXPECT_EQ(PlaceOf(plans, 1096), CRect(12, 164, 262, 539));
    EXPECT_EQ(PlaceOf(plans, 1197), CRect(11, 164, 91, 187));
}

TEST(AlarmLayoutTest, InfoAreaNormalAndEnlarged)
{
    const auto normal = AlarmInfoAreaPlaces(false, 0, 1024, 768);
    EXPECT_EQ(PlaceOf(normal, 1206), CRect(284, 621, 1017, 630));
    EXPECT_EQ(PlaceOf(normal, 1092), CRect(290, 659, 1010, 752));
    EXPECT_EQ(PlaceOf(normal, 1166), CRect(939, 631, 1013, 659));
    EXPECT_EQ(PlaceOf(normal, 1178), CRect(701, 640, 760, 659));
    // Enlarging moves the top of 1092 from 659 up to 99, while its right and bottom edges keep 14
    // and 16 from the window's: 1280 - 14 = 1266, 1024 - 16 = 1008. The tabs still end at its top.
    const auto large = AlarmInfoAreaPlaces(true, 192, 1280, 1024);
    EXPECT_EQ(PlaceOf(large, 1205), CRect(284, 63, 1273, 72));
    EXPECT_EQ(PlaceOf(large, 1092), CRect(290, 99, 1266, 1008));
    EXPECT_EQ(PlaceOf(large, 1108), CRect(1121, 71, 1195, 99));
    EXPECT_EQ(PlaceOf(large, 1180), CRect(346, 80, 405, 99));
}

TEST(AlarmLayoutTest, RestoredRectCentresOnlyWhereThereIsRoom)
{
    EXPECT_EQ(AlarmRestoredRect({0, 0, 1920, 1080}), CRect(448, 156, 1472, 924));
    // The work area's own origin counts: 1920 + (1280 - 1024) / 2 = 2048. Below, 800x600 has no
    // room for 1024x768, so the window keeps its full size at the area's top left corner.
    EXPECT_EQ(AlarmRestoredRect({1920, 0, 3200, 1024}), CRect(2048, 128, 3072, 896));
    EXPECT_EQ(AlarmRestoredRect({0, 0, 800, 600}), CRect(0, 0, 1024, 768));
}

TEST(AlarmLayoutTest, PlanColumnsReadTheRunningTitleWholeInsideTheList)
{
    // The "running" column takes the title plus 13, but at least 50; the names get what is left,
    // at most 190 and never below 0. For 246 and 56 that is 69 and 246 - 69 = 177; for 40 the rest
    // would be negative, so it is 0.
    struct Case
    {
        int client;
        int title;
        int name;
        int running;
    } const cases[] = {
        {250, 30, 190, 50},  // a short title keeps both given widths
        {246, 56, 177, 69},  // a wide title: "running" grows, the names give way
        {229, 56, 160, 69},  // a vertical scroll bar takes its part too
        {0, 56, 190, 69},    // no client area yet: the names keep theirs
        {40, 56, 0, 69},
    };
    for (const Case& c : cases) {
        const tagPlanListColumns columns = PlanListColumns(c.client, c.title);
        EXPECT_EQ(columns.name, c.name) << c.client << " " << c.title;
        EXPECT_EQ(columns.running, c.running) << c.client << " " << c.title;
    }
}

} // namespace
