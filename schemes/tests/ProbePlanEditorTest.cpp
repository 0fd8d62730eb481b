/*
 * Drives a created plan dialog through button presses, typed text and window messages, then checks
 * the controls, the stored plans and the request records. For each test the fixture fixes the zone
 * to UTC and the time to 10:00, adds three tasks and creates the dialog. Tests put plans into
 * app.plans first and call Open after that, so the dialog refreshes from them. Message boxes go to
 * a recording responder, so an answer has to be queued before the press or close that raises the
 * question.
 */
#include "schemes/tests/TaskTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/PlanDlg.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace kavo::test;

namespace tasktest {
namespace {

// 2026-06-01 00:00 UTC; the clock stands at 10:00 of that day.
constexpr int64_t kDayStart = 1780272000LL;

// Runs a hook before the base class supplies the answer, which lets a test read dialog state that
// exists just while a question is up.
class CProbeBoxes : public kavo::CRecordingResponder
{
public:
    std::function<void()> whileOpen;
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        // The hook is optional; calling an empty std::function would throw.
        if (whileOpen)
            whileOpen();
        return CRecordingResponder::ShowMessageBox(request);
    }
};

class ProbePlanEditorFixture : public TaskWorldFixture
{
protected:
    // The clock is frozen before the dialog is created, so the dialog starts out on the fixed day.
    // The order of the AddTask calls matters: AddRow refers to tasks by list position, 0 for Gate,
    // 1 for Yard and 2 for Third.
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        clock.emplace();
        // SetNowMs takes milliseconds: (1780272000 + 36000) * 1000. kDayStart is 64-bit, which
        // keeps the product from overflowing an int.
        kavo::CClock::SetNowMs((kDayStart + 10 * 3600) * 1000);
        gate = app.plans.AddTask("Gate", 1);
        yard = app.plans.AddTask("Yard", 4);
        third = app.plans.AddTask("Third", 1);
        ASSERT_TRUE(dlg.Create(CPlanDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
    }
    // Undoes SetUp in reverse, so the window goes away while the clock is still frozen and the
    // base world still stands.
    void TearDown() override
    {
        dlg.DestroyWindow();
        clock.reset();
        TaskWorldFixture::TearDown();
    }

    void Press(int id) { Click(dlg.GetDlgItem(id)->GetSafeHwnd()); }
    void Open() { dlg.RefreshPlans(); }
    void TypeName(LPCTSTR name) { dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(name); }
    CString NameEdit() { return Text(dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->GetSafeHwnd()); }
    bool Enabled(int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Gives an empty string when no box was shown, so a comparison with an expected text fails
    // normally instead of calling back() on an empty vector.
    CString LastBox() const
    {
        const auto boxes = ui.MessageBoxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }
    size_t BoxCount() const { return ui.MessageBoxes().size(); }
    // Joins the name and start time columns, for example "Gate@08:30", in display order, so a
    // comparison also proves how the rows are sorted.
    std::vector<CString> Rows()
    {
        std::vector<CString> rows;
        for (int i = 0; i < dlg.m_listItems.GetItemCount(); ++i)
            rows.push_back(dlg.m_listItems.GetItemText(i, 0) + L"@" + dlg.m_listItems.GetItemText(i, 1));
        return rows;
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < dlg.m_listItems.GetItemCount(); ++i)
            if (dlg.m_listItems.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
                rows.push_back(i);
        return rows;
    }
    // Appends a row of the task at list-box index task with the given start time.
    void AddRow(int task, LPCTSTR time)
    {
        // The selection has to be set before the press, because Add takes the selected task.
        dlg.m_lbTasks.SetCurSel(task);
        Press(IDC_PLAN_ADD);
        // A new row starts at 00:00 and lands at the end, so the time is written into column 1 of
        // the last row.
        dlg.m_listItems.SetItemText(dlg.m_listItems.GetItemCount() - 1, 1, time);
    }
    // Returns task id and start time in stored order, and an empty list for a null plan.
    // GetNextItem takes no argument, so the position is kept in the plan and two walks over one
    // plan must not be interleaved.
    std::vector<std::pair<int, int64_t>> Items(CSchemePlan* plan)
    {
        std::vector<std::pair<int, int64_t>> items;
        for (CSchemePlanItem* item = plan ? plan->GetFirstItem() : nullptr; item; item = plan->GetNextItem())
            items.emplace_back(item->taskId, item->beginTime);
        return items;
    }
    void ChoosePlan(int index)
    {
        // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand; without it the
        // dialog would not react to the new choice.
        dlg.m_cbPlanName.SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbPlanName.GetSafeHwnd().Value()));
    }

    // Members are destroyed in reverse order: the dialog goes first, then the scoped responder,
    // then the ui object it refers to. Keep ui above scoped and dlg last.
    ScopedTimeZone utc{"UTC"};
    std::optional<kavo::CFrozenClock> clock;
    CSchemeTask* gate = nullptr;
    CSchemeTask* yard = nullptr;
    CSchemeTask* third = nullptr;
    CProbeBoxes ui;
    kavo::CScopedUiResponder scoped{ui};
    CPlanDlg dlg;
};

using ProbePlanEditor = ProbePlanEditorFixture;

// The limit is tested for equality: 100 plans refuse New, while 101 let it through. The box count
// therefore stays at the one from the first press.
TEST_F(ProbePlanEditor, NewIsRefusedAtExactlyOneHundredPlansAndProposesTheFirstFreeName)
{
    // The first plan takes the name NewPlan2, the rest are p2 to p100. NewPlan1 stays free, so the
    // proposal must be the lowest free number and not one past the highest.
    for (int i = 1; i <= 100; ++i)
        app.plans.AddPlan(i == 1 ? "NewPlan2" : ("p" + std::to_string(i)).c_str());
    Open();
    Press(IDC_PLAN_NEW);
    EXPECT_EQ(LastBox(), L"Project number can't more than 100!");
    EXPECT_EQ(ui.MessageBoxes().back().caption, L"System Prompt");
    EXPECT_EQ(dlg.m_nEditMode, 0);
    app.plans.AddPlan("p101");
    Open();
    Press(IDC_PLAN_NEW);
    EXPECT_EQ(BoxCount(), 1u) << "101 plans from a file let New go on: " << kavo::test::Utf8(LastBox());
    EXPECT_EQ(dlg.m_nEditMode, 1);
    EXPECT_EQ(dlg.m_bEditing, 1);
    EXPECT_EQ(NameEdit(), L"NewPlan1");
}

TEST_F(ProbePlanEditor, ProposalSkipsTakenNames)
{
    app.plans.AddPlan("NewPlan1");
    app.plans.AddPlan("NewPlan2");
    Open();
    Press(IDC_PLAN_NEW);
    EXPECT_EQ(NameEdit(), L"NewPlan3");
    EXPECT_EQ(dlg.m_listItems.GetItemCount(), 0);
    EXPECT_FALSE(Enabled(IDC_PLAN_DELETE));
    EXPECT_TRUE(Enabled(IDC_PLAN_ADD));
}

// Rows entered as 08:30, 07:00, 12:00 come back sorted, in the list as well as in the stored plan.
// Start times are stored as seconds since 1970 on the current day, so 08:30 becomes kDayStart +
// 30600.
TEST_F(ProbePlanEditor, SaveOrdersRowsByTimeAndStoresTodayAtThoseTimes)
{
    Open();
    Press(IDC_PLAN_NEW);
    TypeName(L"  Day:1");
    AddRow(0, L"08:30");
    AddRow(1, L"07:00");
    AddRow(2, L"12:00");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(BoxCount(), 0u) << kavo::test::Utf8(LastBox());
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Yard@07:00", L"Gate@08:30", L"Third@12:00"}));
    CSchemePlan* plan = OnDisk().FindPlan("Day:1");
    ASSERT_NE(plan, nullptr) << "leading spaces go; a colon is accepted";
    EXPECT_EQ(Items(plan), (std::vector<std::pair<int, int64_t>>{{yard->id, kDayStart + 7 * 3600},
                                                                 {gate->id, kDayStart + 8 * 3600 + 1800},
                                                                 {third->id, kDayStart + 12 * 3600}}));
    EXPECT_EQ(plan->GetFirstItem()->endTime, 0);
    EXPECT_EQ(dlg.m_nEditMode, 0);
    // A new plan sends one 1007 record, a modified one 1008 and a deleted one 1009. The texts are
    // read at fixed byte offsets: the plan name at 48 and 304, the description at 1072.
    const auto requests = Requests(1007);
    ASSERT_EQ(requests.size(), 1u);
    const auto* bytes = reinterpret_cast<const char*>(&requests[0]);
    EXPECT_STREQ(bytes + 48, "Day:1");
    EXPECT_STREQ(bytes + 304, "Day:1");
    EXPECT_STREQ(bytes + 1072, "New plan:Day:1");
}

// Row 1 is the first of the equal pair in the order entered. Sorting before the check would have
// moved the pair to rows 0 and 1 and selected row 0, so a refused save leaves the rows as typed.
TEST_F(ProbePlanEditor, EqualStartTimesAreRefusedWithTheFirstRowSelected)
{
    Open();
    Press(IDC_PLAN_NEW);
    TypeName(L"Twice");
    AddRow(0, L"09:00");
    AddRow(1, L"08:00");
    AddRow(2, L"08:00");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(LastBox(), L"Start Time must be different!");
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(dlg.m_nEditMode, 1);
    EXPECT_FALSE(app.plans.PlanExists("Twice"));
}

// Each refusal leaves mode 1 on, so the user can correct the name and save again. The refused
// character is the double quote, and a name of spaces counts as empty. The length limit lies
// between 63 characters, which are saved, and 64, which are not.
TEST_F(ProbePlanEditor, NameRefusalsKeepTheMode)
{
    app.plans.AddPlan("Other");
    Open();
    Press(IDC_PLAN_NEW);
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"a\"b", L"Plan name can't use maohao!"},
        {L"   ", L"You must input project name!"},
        {L"Other", L"This Project exists!"},
    };
    for (const auto& [name, text] : cases) {
        TypeName(name);
        Press(IDC_PLAN_SAVE);
        EXPECT_EQ(LastBox(), CString(text)) << kavo::test::Utf8(CString(name));
        EXPECT_EQ(dlg.m_nEditMode, 1);
    }
    TypeName(CString(std::wstring(64, L'x').c_str()));
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(LastBox(), L"The project name is too long!");
    // Counted after the refusals, so an unchanged number proves that the 63-character save raised
    // no box.
    const size_t boxes = BoxCount();
    TypeName(CString(std::wstring(63, L'x').c_str()));
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(BoxCount(), boxes) << kavo::test::Utf8(LastBox());
    EXPECT_TRUE(app.plans.PlanExists(std::string(63, 'x').c_str()));
}

TEST_F(ProbePlanEditor, AnHourAboveTwentyThreeIsAnErrorAndChangesNothing)
{
    Open();
    Press(IDC_PLAN_NEW);
    TypeName(L"Late");
    AddRow(0, L"24:00");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(BoxCount(), 1u) << "an error message";
    EXPECT_FALSE(app.plans.PlanExists("Late"));
    EXPECT_EQ(app.saves, 0);
}

// While a plan is modified, its own name must not count as taken, but another plan's name must.
// The refused save stays in mode 2 and the later one clears both remembered names.
TEST_F(ProbePlanEditor, ModifyKeepsItsOwnNameAndRefusesAnotherPlansName)
{
    CSchemePlan* day = app.plans.AddPlan("Day");
    day->AddItem(gate->id, kDayStart + 8 * 3600 + 300, 0);
    app.plans.AddPlan("Night");
    Open();
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Gate@08:05"}));
    Press(IDC_PLAN_MODIFY);
    EXPECT_EQ(dlg.m_strEditingPlan, L"Day");
    EXPECT_EQ(NameEdit(), L"Day");
    TypeName(L"Night");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(LastBox(), L"This Project exists!");
    EXPECT_EQ(dlg.m_nEditMode, 2);
    TypeName(L"Day");
    // Yard is appended below Gate at 08:05, and the save moves it to the front because 06:00 is
    // earlier.
    AddRow(1, L"06:00");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(BoxCount(), 1u) << kavo::test::Utf8(LastBox());
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_TRUE(dlg.m_strOriginalName.IsEmpty());
    CSchemePlan* saved = OnDisk().FindPlan("Day");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Items(saved), (std::vector<std::pair<int, int64_t>>{{yard->id, kDayStart + 6 * 3600},
                                                                  {gate->id, kDayStart + 8 * 3600 + 300}}));
    const auto requests = Requests(1008);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&requests[0]) + 1072, "Modify plan:Day");
}

// The running plan is recognised by its name. Both presses are turned down before edit mode or the
// deleting flag is set, and no answer is queued because no question may appear.
TEST_F(ProbePlanEditor, RunningPlanCannotBeModifiedOrDeleted)
{
    app.plans.AddPlan("Day");
    Open();
    dlg.m_strRunningPlan = L"Day";
    Press(IDC_PLAN_MODIFY);
    EXPECT_EQ(LastBox(), L"The Plan can't config!");
    EXPECT_EQ(dlg.m_nEditMode, 0);
    Press(IDC_PLAN_DELETE);
    EXPECT_EQ(LastBox(), L"The Plan can't config!");
    EXPECT_EQ(dlg.m_bDeleting, 0);
    EXPECT_TRUE(app.plans.PlanExists("Day"));
}

TEST_F(ProbePlanEditor, DeleteNoKeepsTheEntryYesSelectsTheNewLast)
{
    app.plans.AddPlan("A");
    app.plans.AddPlan("B");
    app.plans.AddPlan("C");
    Open();
    ChoosePlan(2);
    // Starts at -1 so that a question that never opened can be told from one that saw the flag at
    // 0.
    int deletingDuringQuestion = -1;
    ui.whileOpen = [&] { deletingDuringQuestion = dlg.m_bDeleting; };
    ui.QueueMessageBoxAnswer(IDNO);
    Press(IDC_PLAN_DELETE);
    EXPECT_EQ(LastBox(), L"Are you sure to delete this project?");
    EXPECT_EQ(deletingDuringQuestion, 1);
    EXPECT_EQ(dlg.m_bDeleting, 0);
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 2);
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_PLAN_DELETE);
    EXPECT_FALSE(OnDisk().PlanExists("C"));
    EXPECT_EQ(dlg.m_cbPlanName.GetCount(), 2);
    // The deleted entry was index 2 of three, so the selection falls to index 1, the new last one.
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 1);
    const auto requests = Requests(1009);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&requests[0]) + 48, "C");
    EXPECT_STREQ(reinterpret_cast<const char*>(&requests[0]) + 1072, "Delete plan:C");
}

TEST_F(ProbePlanEditor, DeletingTheOnlyPlanDisablesComboModAndDel)
{
    app.plans.AddPlan("Only")->AddItem(gate->id, kDayStart, 0);
    Open();
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_PLAN_DELETE);
    EXPECT_EQ(dlg.m_listItems.GetItemCount(), 0);
    EXPECT_FALSE(Enabled(IDC_PLAN_NAME));
    EXPECT_FALSE(Enabled(IDC_PLAN_MODIFY));
    EXPECT_FALSE(Enabled(IDC_PLAN_DELETE));
}

// Add moves the selection one task down but stays on the last one, so repeated presses there add
// equal rows. Such duplicates are accepted while editing and refused at save.
TEST_F(ProbePlanEditor, AddOnTheLastTaskStaysThereAndBoundsOfAdding)
{
    Open();
    Press(IDC_PLAN_NEW);
    dlg.m_lbTasks.SetCurSel(2);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(dlg.m_lbTasks.GetCurSel(), 2);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Third@00:00", L"Third@00:00"}));
    dlg.m_lbTasks.SetCurSel(0);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(dlg.m_lbTasks.GetCurSel(), 1) << "the selection moves to the next task";
    while (dlg.m_listItems.GetItemCount() < 100)
        Press(IDC_PLAN_ADD);
    const size_t boxes = BoxCount();
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(dlg.m_listItems.GetItemCount(), 100);
    ASSERT_EQ(BoxCount(), boxes + 1);
    EXPECT_EQ(LastBox(), L"the project cann't input more than 100 tasks!");
    // The list still holds 100 rows here, so the expected text shows that a missing selection is
    // reported rather than the row limit.
    dlg.m_lbTasks.SetCurSel(-1);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(LastBox(), L"please select one task to the project!");
}

TEST_F(ProbePlanEditor, RemoveWithNothingSelectedWarns)
{
    Open();
    Press(IDC_PLAN_NEW);
    AddRow(0, L"01:00");
    AddRow(1, L"02:00");
    AddRow(2, L"03:00");
    // Clears any selection left by adding, so that Remove really has nothing to work on.
    for (int i = 0; i < 3; ++i)
        dlg.m_listItems.SetItemState(i, 0, LVIS_SELECTED);
    Press(IDC_PLAN_REMOVE);
    EXPECT_EQ(LastBox(), L"please select one channel to remove!");
    dlg.m_listItems.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Press(IDC_PLAN_REMOVE);
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Gate@01:00", L"Yard@02:00"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
}

// Id 9999 belongs to none of the added tasks. The row is kept with its time and an empty name
// instead of being left out.
TEST_F(ProbePlanEditor, DeletedTaskShowsAnEmptyName)
{
    CSchemePlan* day = app.plans.AddPlan("Day");
    day->AddItem(9999, kDayStart + 3600, 0);
    Open();
    EXPECT_EQ(Rows(), (std::vector<CString>{L"@01:00"}));
}

// Both answers hide the window; they decide just whether the new plan is saved. WM_CLOSE and the
// Exit button ask the same way.
TEST_F(ProbePlanEditor, CloseWhileCreatingNoDropsItYesSavesAndHides)
{
    Open();
    Press(IDC_PLAN_NEW);
    TypeName(L"Dropped");
    ui.QueueMessageBoxAnswer(IDNO);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(LastBox(), L"Are you sure to exit the window?");
    EXPECT_FALSE(app.plans.PlanExists("Dropped"));
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_nEditMode, 0);

    // Closing hides the window without destroying it, so the same dialog can be shown and used
    // again.
    dlg.ShowWindow(SW_SHOW);
    Open();
    Press(IDC_PLAN_NEW);
    TypeName(L"Kept");
    AddRow(0, L"05:00");
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_PLAN_EXIT);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(OnDisk().PlanExists("Kept"));
    // One record in total: the dropped plan sent none.
    EXPECT_EQ(Requests(1007).size(), 1u);
}

TEST_F(ProbePlanEditor, CloseWhileBrowsingOrClosingAllAsksNothing)
{
    Open();
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.ShowWindow(SW_SHOW);
    Open();
    Press(IDC_PLAN_NEW);
    // With closingAll set, a plan being created is discarded without a question and the editing
    // state is still cleared.
    app.closingAll = true;
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_EQ(app.plans.GetPlanCount(), 0);
}

// A plain MFC dialog turns Enter and Esc into IDOK and IDCANCEL, which would close it.
TEST_F(ProbePlanEditor, EnterAndEscCloseNothing)
{
    Open();
    PressKey(dlg.GetSafeHwnd(), VK_RETURN);
    PressKey(dlg.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_TRUE(dlg.IsWindowVisible());
}

} // namespace
} // namespace tasktest
