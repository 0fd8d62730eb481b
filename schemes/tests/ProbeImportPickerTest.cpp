/*
 * Checks how the import picker lays out its check boxes and reports the ticked ones. The fixture
 * creates a real dialog for each test; a test fills the dialog's m_ImportScheme, calls
 * BuildCheckBoxes, and then compares rectangles, visibility, captions or checked ids. The scheme
 * has to be filled before the build, because the boxes are made from what it holds at that moment.
 * Heading and button sizes are measured before the build, as the expected positions are derived
 * from them.
 */
#include "schemes/SelectTaskDlg.h"

#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

std::string Box(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class ProbeImportPicker : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test looks up controls
    // of a dialog that was not created.
    void SetUp() override { ASSERT_TRUE(dlg.Create(CSelectTaskDlg::IDD, nullptr)); }
    void TearDown() override { dlg.DestroyWindow(); }

    // GetWindowRect answers in screen coordinates; converting them makes the result independent of
    // where the dialog stands on the desktop.
    CRect ClientRect(int id)
    {
        CRect rect;
        dlg.GetDlgItem(id)->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
        return rect;
    }
    void AddTasks(int count)
    {
        for (int i = 0; i < count; ++i)
            dlg.m_ImportScheme.AddTask(("t" + std::to_string(i)).c_str(), 1);
    }

    CSelectTaskDlg dlg;
};

TEST_F(ProbeImportPicker, SevenTasksTwoRowsPlansHeadingHiddenOkFifteenBelow)
{
    const int h1 = ClientRect(IDC_SELECT_TASK_TASKS_LABEL).Height();
    const CSize ok = ClientRect(IDC_SELECT_TASK_OK).Size();
    AddTasks(7);
    dlg.BuildCheckBoxes();
    ASSERT_EQ(dlg.m_TaskChecks.size(), 7u);
    EXPECT_EQ(ClientRect(IDC_SELECT_TASK_TASKS_LABEL).TopLeft(), CPoint(10, 10));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SELECT_TASK_TASKS_LABEL)->IsWindowVisible());
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK + i), nullptr) << i;
        // Five boxes go in a row. For i = 6 that is column 1 of row 1: left 25 + 115 = 140, top h1
        // + 25 + 30. The 25 in the top is the margin of 10 above the heading plus a gap of 15
        // below it.
        const int left = 25 + 115 * (i % 5);
        const int top = h1 + 25 + 30 * (i / 5);
        EXPECT_EQ(Box(ClientRect(IDC_SELECT_TASK_FIRST_TASK + i)), Box(CRect(left, top, left + 100, top + 15))) << i;
        EXPECT_EQ(Text(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK + i)->GetSafeHwnd()),
                  CString(std::to_wstring(i).insert(0, L"t").c_str()));
        EXPECT_FALSE(IsChecked(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK + i)->GetSafeHwnd()));
    }
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SELECT_TASK_PLANS_LABEL)->IsWindowVisible());
    const int y = h1 + 25 + 30 + 15 + 15;
    EXPECT_EQ(Box(ClientRect(IDC_SELECT_TASK_OK)), Box(CRect(CPoint((598 - ok.cx) / 2, y), ok)));
    CRect window;
    dlg.GetWindowRect(&window);
    EXPECT_EQ(std::to_string(window.Width()) + "x" + std::to_string(window.Height()),
              std::to_string(598) + "x" + std::to_string(y + ok.cx + 20)) << "the button's width is added";
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(ProbeImportPicker, PlansOnlyPutTheirHeadingAtTen)
{
    const int h2 = ClientRect(IDC_SELECT_TASK_PLANS_LABEL).Height();
    dlg.m_ImportScheme.AddPlan("Day");
    dlg.m_ImportScheme.AddPlan("Night");
    dlg.BuildCheckBoxes();
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SELECT_TASK_TASKS_LABEL)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SELECT_TASK_PLANS_LABEL)->IsWindowVisible());
    EXPECT_EQ(ClientRect(IDC_SELECT_TASK_PLANS_LABEL).TopLeft(), CPoint(10, 10));
    // With no tasks the plans take the top of the dialog: margin 10, heading height, gap 15. The
    // second plan's left edge is again 25 + 115 = 140.
    const int top = 10 + h2 + 15;
    EXPECT_EQ(Box(ClientRect(IDC_SELECT_TASK_FIRST_PLAN + 1)), Box(CRect(140, top, 240, top + 15)));
    EXPECT_EQ(Text(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_PLAN + 1)->GetSafeHwnd()), L"Night");
    EXPECT_EQ(ClientRect(IDC_SELECT_TASK_OK).top, top + 15 + 15);
}

TEST_F(ProbeImportPicker, CheckedIdsAscendAndASecondImportReplacesTheBoxes)
{
    // The ids are overwritten after adding, in the order 9, 2, 5, so list order and id order
    // differ. The box maps are keyed by these ids, while control ids simply count up from the
    // first one.
    dlg.m_ImportScheme.AddTask("nine", 1)->id = 9;
    dlg.m_ImportScheme.AddTask("two", 1)->id = 2;
    dlg.m_ImportScheme.AddTask("five", 1)->id = 5;
    dlg.m_ImportScheme.AddPlan("p")->id = 4;
    dlg.BuildCheckBoxes();
    Click(dlg.m_TaskChecks.at(9)->GetSafeHwnd());
    Click(dlg.m_TaskChecks.at(2)->GetSafeHwnd());
    // The 77 is left over on purpose: GetCheckedIds must replace the vector's content, not append
    // to it. Its second argument picks the list, 1 for tasks and 0 for plans.
    std::vector<int> ids{77};
    dlg.GetCheckedIds(ids, 1);
    EXPECT_EQ(ids, (std::vector<int>{2, 9}));
    Click(dlg.m_PlanChecks.at(4)->GetSafeHwnd());
    dlg.GetCheckedIds(ids, 0);
    EXPECT_EQ(ids, (std::vector<int>{4}));
    dlg.m_ImportScheme.ClearTasks();
    dlg.m_ImportScheme.ClearPlans();
    dlg.m_ImportScheme.AddTask("only", 1);
    dlg.BuildCheckBoxes();
    EXPECT_EQ(dlg.m_TaskChecks.size(), 1u);
    EXPECT_TRUE(dlg.m_PlanChecks.empty());
    EXPECT_EQ(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_PLAN), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(IDC_SELECT_TASK_FIRST_TASK + 1), nullptr);
}

} // namespace
