// The import picker: where its boxes, headings and button go for a few
// counts, what happens past the boxes its ids allow, and the ids it hands
// back, in ascending order, from boxes the operator checked.

#include "schemes/SelectTaskDlg.h"
#include "schemes/SelectTaskLayout.h"

#include "platform/testing/CaseName.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>

using namespace kavo::test;

namespace {

// The expected places follow from these heights: the first heading is at 10, its first row of
// boxes at 10 + 13 + 15 = 38 and the second row 30 lower at 68.
constexpr int kH1 = 13;
constexpr int kH2 = 13;
// With a width of 52 the button is centred at (598 - 52) / 2 = 273, the x found in each row of the
// table.
const CSize kOk(52, 21);

// One pair of counts with the places expected for it. plansLabel is compared even where the
// heading is hidden, so it needs its value in each row.
struct LayoutCase
{
    const char* label;
    int tasks;
    int plans;
    bool tasksShown;
    bool plansShown;
    CPoint plansLabel;
    CRect lastTask;   // empty: none
    CRect lastPlan;
    CPoint ok;
    int height;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.label;
}

// Boxes are 113 wide and 15 high, with columns 115 apart from x = 25. The seventh task is the
// second of its row: 25 + 115 = 140. With one of each, the task box ends at 53, the plans heading
// follows at 68, its box at 68 + 13 + 15 = 96, and the button at 111 + 15 = 126.
const LayoutCase kLayouts[] = {
    // Seven tasks: rows of 5 and 2; the OK button 15 below the second row.
    {"seven_tasks_no_plan", 7, 0, true, false, CPoint(10, 98), CRect(140, 68, 253, 83), CRect(), CPoint(273, 98),
     98 + 52 + 20},
    {"plans_only", 0, 3, false, true, CPoint(10, 10), CRect(), CRect(255, 38, 368, 53), CPoint(273, 68),
     68 + 52 + 20},
    {"one_of_each", 1, 1, true, true, CPoint(10, 68), CRect(25, 38, 138, 53), CRect(25, 96, 138, 111),
     CPoint(273, 126), 126 + 52 + 20},
};

class SelectTaskLayoutTable : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(SelectTaskLayoutTable, PlacesBoxesHeadingsAndButton)
{
    const LayoutCase& c = GetParam();
    const tagSelectTaskLayout layout = SelectTaskLayout(c.tasks, c.plans, kH1, kH2, kOk);
    EXPECT_EQ(layout.tasksLabelShown, c.tasksShown);
    EXPECT_EQ(layout.plansLabelShown, c.plansShown);
    EXPECT_EQ(layout.tasksLabel, CPoint(10, 10));
    EXPECT_EQ(layout.plansLabel, c.plansLabel);
    // Without boxes the comparison uses an empty rectangle, the same value the table holds for
    // "none".
    EXPECT_EQ(layout.taskBoxes.empty() ? CRect() : layout.taskBoxes.back(), c.lastTask);
    EXPECT_EQ(layout.planBoxes.empty() ? CRect() : layout.planBoxes.back(), c.lastPlan);
    EXPECT_EQ(layout.okButton, c.ok);
    EXPECT_EQ(layout.dialog, CSize(598, c.height)) << "the button's width is added, not its height";
    EXPECT_FALSE(layout.limitNoteShown);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectTaskLayoutTable, ::testing::ValuesIn(kLayouts), PrintedName());

TEST(SelectTaskLayout, PastNinetySixOfAKindOnlyTheFirstGetBoxesAndALineSaysSo)
{
    // Of 120 tasks 24 get no box, while both plans keep theirs, since each kind has its own limit.
    // The note must fit between the last plan box and the button.
    const tagSelectTaskLayout layout = SelectTaskLayout(120, 2, kH1, kH2, kOk);
    ASSERT_EQ(layout.taskBoxes.size(), 96u);
    EXPECT_EQ(layout.planBoxes.size(), 2u);
    EXPECT_TRUE(layout.limitNoteShown);
    EXPECT_GT(layout.limitNote.top, layout.planBoxes.back().bottom);
    EXPECT_GT(layout.okButton.y, layout.limitNote.bottom);
}

class SelectTaskDlgFixture : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running on a dialog that has no window.
    void SetUp() override { ASSERT_TRUE(dlg.Create(CSelectTaskDlg::IDD, nullptr)); }
    void TearDown() override { dlg.DestroyWindow(); }

    void AddTask(const char* name, int id)
    {
        CSchemeTask* task = dlg.m_ImportScheme.AddTask(name, 1);
        // The id is set by hand because it is the key of m_TaskChecks and the value GetCheckedIds
        // returns.
        task->id = id;
    }

    CSelectTaskDlg dlg;
};

using SelectTaskDlg = SelectTaskDlgFixture;

TEST_F(SelectTaskDlg, BoxesStartUncheckedAndCheckedIdsComeInAscendingOrder)
{
    // The ids fall while the tasks are added, so the ascending result below cannot come from the
    // order of adding.
    AddTask("Nine", 9);
    AddTask("Five", 5);
    AddTask("Two", 2);
    dlg.m_ImportScheme.AddPlan("Day");
    dlg.BuildCheckBoxes();
    EXPECT_TRUE(dlg.IsWindowVisible());
    ASSERT_EQ(dlg.m_TaskChecks.size(), 3u);
    ASSERT_NE(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK), nullptr);
    EXPECT_EQ(Text(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK)->GetSafeHwnd()), L"Nine");
    EXPECT_EQ(Text(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_PLAN)->GetSafeHwnd()), L"Day");
    // The 42 is there to be removed: GetCheckedIds must empty the list and not add to it.
    std::vector<int> ids{42};
    dlg.GetCheckedIds(ids, 1);
    EXPECT_TRUE(ids.empty()) << "nothing is checked at first";

    Click(dlg.m_TaskChecks[9]->GetSafeHwnd());
    Click(dlg.m_TaskChecks[2]->GetSafeHwnd());
    dlg.GetCheckedIds(ids, 1);
    EXPECT_EQ(ids, (std::vector<int>{2, 9}));
    // The second argument chooses the kind, 1 for tasks and 0 for plans. The plan's box is not
    // checked, and the 2 and 9 from the call before are cleared.
    dlg.GetCheckedIds(ids, 0);
    EXPECT_TRUE(ids.empty());
}

// A name longer than its box is cut at the box's edge: the box's tip gives
// it whole.
TEST_F(SelectTaskDlg, EachBoxsTipGivesItsWholeName)
{
    AddTask("2 Day and Night of the north gate", 1);
    dlg.m_ImportScheme.AddPlan("Weekend");
    dlg.BuildCheckBoxes();
    CString tip;
    dlg.m_tips.GetText(tip, dlg.m_TaskChecks[1].get());
    EXPECT_EQ(tip, CString(L"2 Day and Night of the north gate"));
    ASSERT_EQ(dlg.m_PlanChecks.size(), 1u);
    // The plan's id is not set in this test, so its box is taken as the first element of the map.
    dlg.m_tips.GetText(tip, dlg.m_PlanChecks.begin()->second.get());
    EXPECT_EQ(tip, CString(L"Weekend"));
}

TEST_F(SelectTaskDlg, ASecondImportRemovesTheFirstOnesBoxes)
{
    AddTask("Old", 1);
    dlg.BuildCheckBoxes();
    // Clearing the tasks leaves the first build's boxes standing. The second build has to remove
    // them, or the control with the first task id would still be found.
    dlg.m_ImportScheme.ClearTasks();
    dlg.m_ImportScheme.AddPlan("New");
    dlg.BuildCheckBoxes();
    EXPECT_TRUE(dlg.m_TaskChecks.empty());
    EXPECT_EQ(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK), nullptr);
    EXPECT_EQ(dlg.m_PlanChecks.size(), 1u);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SELECT_TASK_TASKS_LABEL)->IsWindowVisible());
    CRect heading;
    dlg.GetDlgItem(IDC_SELECT_TASK_PLANS_LABEL)->GetWindowRect(&heading);
    dlg.ScreenToClient(&heading);
    // Without tasks the plans heading moves up to the place of the hidden one.
    EXPECT_EQ(heading.TopLeft(), CPoint(10, 10));
}

// The dialog's size includes its frame: seven tasks give two rows, the OK
// button 15 below the second and the window 598 x (OK's top + its width + 20).
TEST_F(SelectTaskDlg, TheShownWindowIsAsLargeAsItsLayoutWithTheFrame)
{
    for (int i = 0; i < 7; ++i)
        AddTask(std::string("t").append(std::to_string(i)).c_str(), i + 1);
    dlg.BuildCheckBoxes();
    auto clientRect = [this](int id) {
        CRect rect;
        dlg.GetDlgItem(id)->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
        return rect;
    };
    // The heading's height depends on the font, so the places are reckoned from the real one. With
    // a height of 13 they match the table: 13 + 55 = 68 for the second row and 13 + 85 = 98 for
    // the button.
    const int h1 = clientRect(IDC_SELECT_TASK_TASKS_LABEL).Height();
    EXPECT_EQ(clientRect(IDC_SELECT_TASK_FIRST_TASK + 6), CRect(140, h1 + 55, 253, h1 + 70));
    const CRect ok = clientRect(IDC_SELECT_TASK_OK);
    EXPECT_EQ(ok.TopLeft(), CPoint((598 - ok.Width()) / 2, h1 + 85));
    CRect window;
    dlg.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(598, ok.top + ok.Width() + 20));
}

TEST_F(SelectTaskDlg, ClosingHidesWithoutImporting)
{
    AddTask("Gate", 1);
    dlg.BuildCheckBoxes();
    // The window is only hidden, so its boxes remain and TearDown still has a window to destroy.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_TaskChecks.size(), 1u);
}

} // namespace
