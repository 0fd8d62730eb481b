// The task and plan panel without its window: rows in id order with the
// runner's command numbers, the running row checked, rights per control, and
// the docked and floating geometry.

#include "schemes/MonitorPanelRules.h"

#include "platform/testing/CaseName.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// Replaces the id that AddTask gave, so a test can hold ids with gaps and out of the order of
// creation.
CSchemeTask* TaskWithId(CMonitorScheme& scheme, const char* name, int id)
{
    CSchemeTask* task = scheme.AddTask(name, 1);
    task->id = id;
    return task;
}

TEST(PanelRows, FollowAscendingIdsWithTheRunnersCommands)
{
    // The ids go in as 5, 2, 9, so sorted rows differ from insertion order. Commands count row
    // positions and not ids: Yard has id 5 but is the second row and gets the first command plus
    // 1.
    CMonitorScheme scheme;
    TaskWithId(scheme, "Yard", 5);
    TaskWithId(scheme, "Gate", 2);
    TaskWithId(scheme, "Lobby", 9);
    const auto rows = PanelTaskRows(scheme, L"Yard", true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, CString(L"2 Gate"));
    EXPECT_EQ(rows[1].text, CString(L"5 Yard"));
    EXPECT_EQ(rows[2].text, CString(L"9 Lobby"));
    EXPECT_EQ(rows[0].command, UINT{ID_MONITOR_FIRST_TASK});
    EXPECT_EQ(rows[1].command, UINT{ID_MONITOR_FIRST_TASK + 1});
    EXPECT_EQ(rows[2].command, UINT{ID_MONITOR_FIRST_TASK + 2});
    EXPECT_FALSE(rows[0].checked);
    EXPECT_TRUE(rows[1].checked);
    EXPECT_TRUE(rows[2].enabled);
}

TEST(PanelRows, OfPlansUseThePlanCommandsAndNothingRunningChecksNone)
{
    CMonitorScheme scheme;
    scheme.AddPlan("Day");
    scheme.AddPlan("Night");
    const auto rows = PanelPlanRows(scheme, L"", false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, CString(L"2 Night"));
    EXPECT_EQ(rows[1].command, UINT{ID_MONITOR_FIRST_PLAN + 1});
    EXPECT_FALSE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_FALSE(rows[0].enabled);
}

struct RightsCase
{
    const char* label;
    bool all;
    // Bytes that a table row leaves out are zero, so each row spells out just the bytes up to the
    // one it sets.
    std::array<BYTE, 28> bytes;
    tagPanelRights expected;
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const RightsCase& c, std::ostream* os)
{
    *os << c.label;
}

// The expected flags stand in the order task, plan, importExport, boxes. Each single-byte row sets
// one byte and expects at most one flag, so a reading shifted by one index fails here.
const RightsCase kRights[] = {
    {"all_rights_whatever_the_bytes", true, {}, {true, true, true, true}},
    {"none", false, {}, {false, false, false, false}},
    {"boxes_from_byte_1", false, {0, 1}, {false, false, false, true}},
    {"task_from_byte_2", false, {0, 0, 1}, {true, false, false, false}},
    {"plan_from_byte_3", false, {0, 0, 0, 1}, {false, true, false, false}},
    {"import_export_from_byte_4", false, {0, 0, 0, 0, 1}, {false, false, true, false}},
    {"byte_0_alone_gives_nothing", false, {1}, {false, false, false, false}},
};

class PanelRightsTable : public ::testing::TestWithParam<RightsCase>
{
};

TEST_P(PanelRightsTable, EnableTheirControls)
{
    const tagPanelRights rights = PanelRights(GetParam().all, GetParam().bytes.data());
    EXPECT_EQ(rights.task, GetParam().expected.task);
    EXPECT_EQ(rights.plan, GetParam().expected.plan);
    EXPECT_EQ(rights.importExport, GetParam().expected.importExport);
    EXPECT_EQ(rights.boxes, GetParam().expected.boxes);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelRightsTable, ::testing::ValuesIn(kRights), PrintedName());

TEST(PanelGeometry, DockedGrowsBothListsByHalfTheExtraHeight)
{
    // Half of 100 goes to each list: both are 196 high against 146 with no extra, and the plan
    // list's top moves from 351 to 401. The two body rectangles overlap as a cross, leaving a 10
    // by 10 square free at each corner.
    const tagPanelLayout layout = PanelLayout(false, 100);
    EXPECT_EQ(layout.taskList, CRect(0, 201, 167, 397));
    EXPECT_EQ(layout.planList, CRect(0, 401, 167, 597));
    EXPECT_EQ(layout.buttons[0], CRect(12, 7, 152, 35));
    EXPECT_EQ(layout.buttons[4], CRect(12, 151, 152, 179));
    EXPECT_FALSE(layout.headerShown);
    EXPECT_EQ(layout.body[0], CRect(0, 10, 167, 678));
    EXPECT_EQ(layout.body[1], CRect(10, 0, 157, 688));
    EXPECT_EQ(layout.lowerCornerY, 677);
}

TEST(PanelGeometry, DockedHalvesAnOddOrNegativeExtraTowardZero)
{
    // Integer division drops the fraction toward zero: 101 gives 50 and -101 gives -50, so the top
    // is 351 - 50 = 301. A right shift would give -51 and a top of 300.
    EXPECT_EQ(PanelLayout(false, 101).planList.top, 401);
    EXPECT_EQ(PanelLayout(false, -101).planList.top, 301);
    EXPECT_EQ(PanelLayout(false, -101).taskList.Height(), 96);
}

TEST(PanelGeometry, FloatingHasItsHeaderAndFixedLists)
{
    // The extra height of 300 must leave no trace here: both lists stay 137 high and touch at 361.
    // The buttons keep their docked size and spacing, moved 6 right and 23 down.
    const tagPanelLayout layout = PanelLayout(true, 300);
    EXPECT_TRUE(layout.headerShown);
    EXPECT_EQ(layout.buttons[0], CRect(18, 30, 158, 58));
    EXPECT_EQ(layout.buttons[4], CRect(18, 174, 158, 202));
    EXPECT_EQ(layout.taskList, CRect(8, 224, 175, 361));
    EXPECT_EQ(layout.planList, CRect(8, 361, 175, 498));
    EXPECT_EQ(layout.body[0], CRect(0, 10, 182, 499));
    EXPECT_EQ(layout.body[1], CRect(10, 0, 172, 509));
    EXPECT_EQ(layout.lowerCornerY, 498);
}

} // namespace
