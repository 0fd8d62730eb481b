// The plan editor window driven as an operator would: plans made, changed
// and deleted with the plan file on disk and the log requests after each
// step, the guards the runner reads and writes, refusals that change
// nothing, the start-time cells and the closing question.

#include "schemes/tests/TaskTestWorld.h"

#include "platform/testing/CaseName.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/PlanDlg.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

using namespace kavo::test;

namespace tasktest {
namespace {

// Lets a test look at the dialog while a message box is open. The click that opens the box returns
// only after it was answered, so a check after the click would come too late.
class CBoxWatcher : public kavo::CRecordingResponder
{
public:
    std::function<void()> whileOpen;
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        // Calling an empty std::function throws, and most tests set no hook.
        if (whileOpen)
            whileOpen();
        return CRecordingResponder::ShowMessageBox(request);
    }
};

// Runs one real plan window over the tasks Gate and Yard, with a frozen clock and recorded message
// boxes. The window is created before a test adds its plans, so a test calls Open to make it show
// them.
class PlanDlgFixture : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        // Frozen before any plan is made, because start times are built from the current date.
        clock.emplace();
        // 2026-06-01 10:00 UTC.
        kavo::CClock::SetNowMs(1780308000000LL);
        // The order matters: Gate becomes entry 0 of the task list and Yard entry 1, and
        // ChooseTask is called with these positions.
        gate = app.plans.AddTask("Gate", 1);
        yard = app.plans.AddTask("Yard", 4);
        ASSERT_TRUE(dlg.Create(CPlanDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes first, while the clock and the base fixture's world it works with still
        // exist.
        dlg.DestroyWindow();
        clock.reset();
        TaskWorldFixture::TearDown();
    }

    void Press(int id) { Click(dlg.GetDlgItem(id)->GetSafeHwnd()); }
    void Open() { dlg.RefreshPlans(); }
    void TypeName(LPCTSTR name) { dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(name); }
    bool Shown(int id) { return dlg.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    bool Enabled(int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // Empty when no box has come up. Equal texts can't be told apart here, so tests that expect a
    // repeated box also compare BoxCount.
    CString LastBox() const
    {
        const auto boxes = ui.MessageBoxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }
    size_t BoxCount() const { return ui.MessageBoxes().size(); }

    // An index of -1 clears the selection.
    void ChooseTask(int index) { dlg.m_lbTasks.SetCurSel(index); }
    // Writes the cell directly, past the in-place editor, so a test can also put in a text such as
    // "25:00". Column 0 holds the task name and column 1 the time.
    void SetTime(int row, LPCTSTR time) { dlg.m_listItems.SetItemText(row, 1, time); }

    // One text per row, such as "Yard@07:00". A row without a task name starts with "@".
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
    std::vector<CString> ComboNames()
    {
        std::vector<CString> names;
        for (int i = 0; i < dlg.m_cbPlanName.GetCount(); ++i) {
            CString name;
            dlg.m_cbPlanName.GetLBText(i, name);
            names.push_back(name);
        }
        return names;
    }

    // A stored plan: Yard at 07:00, Gate at 19:30 (local time of the clock's day).
    CSchemePlan* AddPlan(const char* name)
    {
        // Changes the plans in memory only, without a save. PlanBeginTime takes minutes after
        // midnight: 7 * 60 is 07:00 and 19 * 60 + 30 is 19:30.
        CSchemePlan* plan = app.plans.AddPlan(name);
        const CTime now = CTime::GetCurrentTime();
        plan->AddItem(yard->id, PlanBeginTime(7 * 60, now), 0);
        plan->AddItem(gate->id, PlanBeginTime(19 * 60 + 30, now), 0);
        return plan;
    }

    // A new plan of Gate at 08:30 and Yard at 06:00, named as given.
    void MakePlan(LPCTSTR name)
    {
        Press(IDC_PLAN_NEW);
        TypeName(name);
        ChooseTask(0);
        // One choice is enough for two tasks: adding Gate moves the selection on to Yard, which
        // the second press adds. The times are then set in descending order, so a save has to sort
        // the rows. The plan is left unsaved in edit mode.
        Press(IDC_PLAN_ADD);
        Press(IDC_PLAN_ADD);
        SetTime(0, L"08:30");
        SetTime(1, L"06:00");
    }

    // The plan name starts 48 bytes into the request. The pointer leads into the request itself,
    // so it is valid only as long as that lives.
    static const char* NameOf(const tagLogicMsg& request) { return reinterpret_cast<const char*>(&request) + 48; }

    std::vector<std::pair<int, CString>> StoredItems(CMonitorScheme& scheme, const char* name)
    {
        std::vector<std::pair<int, CString>> items;
        CSchemePlan* plan = scheme.FindPlan(name);
        // An unknown plan gives an empty list instead of a crash. The walk moves the plan's own
        // cursor.
        for (CSchemePlanItem* item = plan ? plan->GetFirstItem() : nullptr; item; item = plan->GetNextItem())
            items.emplace_back(item->taskId, FormatBeginTime(item->beginTime));
        return items;
    }

    // Members are built from top to bottom and destroyed in reverse. The zone is therefore set
    // before anything reads local time, ui exists before scoped refers to it, and dlg goes while
    // the responder is still installed.
    ScopedTimeZone zone{"UTC"};
    std::optional<kavo::CFrozenClock> clock;
    CBoxWatcher ui;
    kavo::CScopedUiResponder scoped{ui};
    CPlanDlg dlg;
    CSchemeTask* gate = nullptr;
    CSchemeTask* yard = nullptr;
};

using PlanDlg = PlanDlgFixture;

TEST_F(PlanDlg, OpensBrowsingTheFirstPlanWithItsItemsAndEveryTask)
{
    AddPlan("Day");
    AddPlan("Night");
    Open();
    EXPECT_EQ(ComboNames(), (std::vector<CString>{L"Day", L"Night"}));
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 0);
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Yard@07:00", L"Gate@19:30"}));
    EXPECT_EQ(dlg.m_lbTasks.GetCount(), 2);
    EXPECT_EQ(dlg.m_lbTasks.GetCurSel(), 0);
    // While browsing, the save button and the name field are hidden and adding is disabled. The
    // plan is picked in the combo box instead.
    EXPECT_FALSE(Shown(IDC_PLAN_SAVE));
    EXPECT_FALSE(Shown(IDC_PLAN_NAME_EDIT));
    EXPECT_FALSE(Enabled(IDC_PLAN_ADD));
    EXPECT_TRUE(Enabled(IDC_PLAN_MODIFY));
}

TEST_F(PlanDlg, WithoutPlansTheComboModAndDelAreOff)
{
    Open();
    EXPECT_FALSE(Enabled(IDC_PLAN_NAME));
    EXPECT_FALSE(Enabled(IDC_PLAN_MODIFY));
    EXPECT_FALSE(Enabled(IDC_PLAN_DELETE));
    // New stays available, since it is the way to a first plan.
    EXPECT_TRUE(Enabled(IDC_PLAN_NEW));
}

TEST_F(PlanDlg, NewPlanIsStoredInTimeOrderThenLoggedOnce)
{
    Open();
    Press(IDC_PLAN_NEW);
    EXPECT_EQ(Text(dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->GetSafeHwnd()), L"NewPlan1");
    EXPECT_EQ(dlg.m_nEditMode, 1);
    EXPECT_TRUE(Shown(IDC_PLAN_NAME_EDIT));
    EXPECT_FALSE(Shown(IDC_PLAN_NAME));
    // The leading blanks are cut from the stored name, while the colon is accepted.
    MakePlan(L"  Week:days");
    Press(IDC_PLAN_SAVE);

    EXPECT_EQ(BoxCount(), 0u) << Utf8(LastBox().GetString());
    EXPECT_EQ(StoredItems(OnDisk(), "Week:days"),
              (std::vector<std::pair<int, CString>>{{yard->id, L"06:00"}, {gate->id, L"08:30"}}));
    // 1780308000 is 10:00 and four hours less is 1780293600. The time has already passed on the
    // frozen clock, yet it stays on today's date and does not move to tomorrow.
    EXPECT_EQ(OnDisk().FindPlan("Week:days")->GetFirstItem()->beginTime, 1780293600) << "today 06:00";
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Yard@06:00", L"Gate@08:30"}));
    ASSERT_EQ(Requests(DORVAN_NEW_PLAN).size(), 1u);
    EXPECT_STREQ(NameOf(Requests(DORVAN_NEW_PLAN)[0]), "Week:days");
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_EQ(dlg.m_bEditing, 0);
    EXPECT_EQ(ComboNames().back(), L"Week:days");
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 0) << "one plan: the last entry is the first";
    EXPECT_TRUE(Shown(IDC_PLAN_NAME));
}

TEST_F(PlanDlg, ProposedNameSkipsTakenNumbersAndAddKeepsTheLastTaskSelected)
{
    // With NewPlan1 and NewPlan2 taken, the first free number is 3.
    app.plans.AddPlan("NewPlan1");
    app.plans.AddPlan("NewPlan2");
    Open();
    Press(IDC_PLAN_NEW);
    EXPECT_EQ(Text(dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->GetSafeHwnd()), L"NewPlan3");
    ChooseTask(1);
    Press(IDC_PLAN_ADD);
    // There is no task after Yard to move on to, so it stays selected and the next press adds it
    // again. Equal times are allowed at this point; a save is what refuses them.
    EXPECT_EQ(dlg.m_lbTasks.GetCurSel(), 1);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Yard@00:00", L"Yard@00:00"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
}

// ">>" and a double-click on the task list refuse with no task chosen and
// when the plan already holds a hundred items; nothing is appended then.
TEST_F(PlanDlg, AddingATaskNeedsOneChosenAndRoomInThePlan)
{
    Open();
    Press(IDC_PLAN_NEW);
    ChooseTask(-1);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(LastBox(), L"please select one task to the project!");
    // Sent to the dialog as the list box would report a double-click. It passes the same check as
    // the button, hence the second box.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_TASKS, LBN_DBLCLK), LPARAM(dlg.m_lbTasks.GetSafeHwnd()));
    EXPECT_EQ(BoxCount(), 2u);
    EXPECT_TRUE(Rows().empty());
    ChooseTask(1);
    // A hundred rows of the same task at 00:00 are accepted, so the limit counts rows and not
    // different tasks.
    for (int i = 0; i < 100; ++i)
        Press(IDC_PLAN_ADD);
    ASSERT_EQ(Rows().size(), 100u);
    Press(IDC_PLAN_ADD);
    EXPECT_EQ(LastBox(), L"the project cann't input more than 100 tasks!");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_TASKS, LBN_DBLCLK), LPARAM(dlg.m_lbTasks.GetSafeHwnd()));
    EXPECT_EQ(LastBox(), L"the project cann't input more than 100 tasks!");
    EXPECT_EQ(BoxCount(), 4u);
    EXPECT_EQ(Rows().size(), 100u);
}

TEST_F(PlanDlg, RefusedSavesChangeNothingAndPointAtTheRow)
{
    AddPlan("Day");
    Open();
    Press(IDC_PLAN_MODIFY);
    // The cases run in one edit session, and each starts from the rows the one before left. The
    // third therefore first puts 19:30 back in place of 25:00, and the fourth restores the name
    // Yard before it tries the bad plan name. The rows listed under selected are those the refusal
    // points at; a bad plan name points at none.
    struct
    {
        std::function<void()> edit;
        const wchar_t* box;
        std::vector<int> selected;
    } cases[] = {
        {[&] { SetTime(1, L"07:00"); }, L"Start Time must be different!", {0}},
        {[&] { SetTime(1, L"25:00"); }, L"Start Time must be from 00:00 to 23:59!", {1}},
        {[&] { SetTime(1, L"19:30"); dlg.m_listItems.SetItemText(0, 0, L"Gone"); }, L"The task of this row doesn't exist!", {0}},
        {[&] { dlg.m_listItems.SetItemText(0, 0, L"Yard"); TypeName(L"Da\"y"); }, L"Plan name can't use maohao!", {}},
        {[&] { TypeName(L"   "); }, L"You must input project name!", {}},
    };
    for (auto& c : cases) {
        c.edit();
        Press(IDC_PLAN_SAVE);
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_EQ(SelectedRows(), c.selected) << Utf8(c.box);
        // Mode 2 is modifying, 1 is a new plan and 0 is browsing. A refusal has to leave the mode
        // and the edited plan as they were, so the operator can correct the entry and save again.
        EXPECT_EQ(dlg.m_nEditMode, 2);
        EXPECT_EQ(dlg.m_strEditingPlan, L"Day");
    }
    // Not even an attempt to write the file was made, and the plan in memory still has its old
    // times.
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(StoredItems(app.plans, "Day"),
              (std::vector<std::pair<int, CString>>{{yard->id, L"07:00"}, {gate->id, L"19:30"}}));
    EXPECT_TRUE(Requests(DORVAN_MODIFY_PLAN).empty());
}

TEST_F(PlanDlg, AnItemOfADeletedTaskShowsNoNameAndMustBeRemovedBeforeASave)
{
    CSchemePlan* day = AddPlan("Day");
    // No task has the id 99. The item is still listed, with an empty name, so the operator can see
    // and remove it.
    day->AddItem(99, PlanBeginTime(12 * 60, CTime::GetCurrentTime()), 0);
    Open();
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Yard@07:00", L"Gate@19:30", L"@12:00"}));
    Press(IDC_PLAN_MODIFY);
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(LastBox(), L"The task of this row doesn't exist!");
    EXPECT_EQ(app.plans.FindPlan("Day")->GetItemCount(), 3);
    // The refused save selected the row at fault, which is why the Remove below works without
    // choosing one first.
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    Press(IDC_PLAN_REMOVE);
    EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "past the end: the last row";
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(StoredItems(OnDisk(), "Day"),
              (std::vector<std::pair<int, CString>>{{yard->id, L"07:00"}, {gate->id, L"19:30"}}));
}

TEST_F(PlanDlg, ModifyKeepsOrRenamesButRefusesAnotherPlansName)
{
    AddPlan("Day");
    AddPlan("Night");
    Open();
    dlg.m_cbPlanName.SetCurSel(1);
    // SetCurSel does not notify the parent, so the selection message is sent by hand. Without it
    // the dialog would not learn of the change.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_NAME, CBN_SELCHANGE),
                    static_cast<LPARAM>(dlg.m_cbPlanName.GetSafeHwnd().Value()));
    Press(IDC_PLAN_MODIFY);
    EXPECT_EQ(dlg.m_strEditingPlan, L"Night");
    TypeName(L"Day");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(LastBox(), L"This Project exists!");
    // Keeping its own name is no conflict: the check for taken names has to leave out the plan
    // being edited.
    TypeName(L"Night");
    // Yard moves from 07:00 to 22:00 and so ends up behind Gate at 19:30 in the file.
    SetTime(0, L"22:00");
    Press(IDC_PLAN_SAVE);
    EXPECT_EQ(StoredItems(OnDisk(), "Night"),
              (std::vector<std::pair<int, CString>>{{gate->id, L"19:30"}, {yard->id, L"22:00"}}));
    Press(IDC_PLAN_MODIFY);
    TypeName(L"Late");
    Press(IDC_PLAN_SAVE);
    EXPECT_TRUE(OnDisk().PlanExists("Late"));
    EXPECT_EQ(ComboNames(), (std::vector<CString>{L"Day", L"Late"}));
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 1);
    // Two saves went through, one with the old name and one with the new. The save refused in
    // between sent nothing.
    ASSERT_EQ(Requests(DORVAN_MODIFY_PLAN).size(), 2u);
    EXPECT_STREQ(NameOf(Requests(DORVAN_MODIFY_PLAN)[1]), "Late");
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_TRUE(dlg.m_strOriginalName.IsEmpty());
}

TEST_F(PlanDlg, TheRunningPlanCannotBeChangedOrDeleted)
{
    AddPlan("Day");
    Open();
    // The guard compares names, so setting this text is enough to make the plan count as running.
    dlg.m_strRunningPlan = L"Day";
    Press(IDC_PLAN_MODIFY);
    EXPECT_EQ(LastBox(), L"The Plan can't config!");
    EXPECT_EQ(dlg.m_nEditMode, 0);
    Press(IDC_PLAN_DELETE);
    // The refusal comes in place of the question whether to delete, and the deleting flag is not
    // left set.
    EXPECT_EQ(LastBox(), L"The Plan can't config!");
    EXPECT_EQ(dlg.m_bDeleting, 0);
    EXPECT_TRUE(app.plans.PlanExists("Day"));
}

TEST_F(PlanDlg, DeleteAsksHoldsTheFlagAndSelectsTheNewLast)
{
    AddPlan("Day");
    AddPlan("Night");
    Open();
    dlg.m_cbPlanName.SetCurSel(1);
    int deletingDuringQuestion = 0;
    ui.whileOpen = [&] { deletingDuringQuestion = dlg.m_bDeleting; };
    // An answer has to be queued before the press, because the box opens and is answered within
    // it.
    ui.QueueMessageBoxAnswer(IDNO);
    Press(IDC_PLAN_DELETE);
    EXPECT_EQ(LastBox(), L"Are you sure to delete this project?");
    // The flag is up for as long as the question is open, so other code running meanwhile can see
    // that a deletion is pending. It is down again once the deletion is done.
    EXPECT_EQ(deletingDuringQuestion, 1);
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 1);

    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_PLAN_DELETE);
    EXPECT_EQ(dlg.m_bDeleting, 0);
    EXPECT_FALSE(OnDisk().PlanExists("Night"));
    ASSERT_EQ(Requests(DORVAN_DELETE_PLAN).size(), 1u);
    EXPECT_STREQ(NameOf(Requests(DORVAN_DELETE_PLAN)[0]), "Night");
    EXPECT_EQ(ComboNames(), std::vector<CString>{L"Day"});
    EXPECT_EQ(dlg.m_cbPlanName.GetCurSel(), 0);

    // Deleting the last plan has to empty the rows as well and bring the buttons into the state of
    // a window without plans.
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_PLAN_DELETE);
    EXPECT_EQ(dlg.m_listItems.GetItemCount(), 0);
    EXPECT_FALSE(Enabled(IDC_PLAN_NAME));
    EXPECT_FALSE(Enabled(IDC_PLAN_MODIFY));
    EXPECT_FALSE(Enabled(IDC_PLAN_DELETE));
}

TEST_F(PlanDlg, EnterAndEscCloseNothing)
{
    Open();
    // By default a dialog treats Enter as OK and Esc as Cancel, and both would close it. The pump
    // afterwards lets a posted close arrive before the check.
    PressKey(dlg.GetSafeHwnd(), VK_RETURN);
    PressKey(dlg.GetSafeHwnd(), VK_ESCAPE);
    PumpEvents();
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(PlanDlg, AFailedFileSaveSendsNoRequest)
{
    // The path leads into a folder that is not there, so writing fails.
    app.path = (m_folder / "missing" / "x.kplan").string();
    Open();
    MakePlan(L"Day");
    Press(IDC_PLAN_SAVE);
    // Counts the attempt, although it failed. The plan stays in memory and the window goes back to
    // browsing; only the log request is held back.
    EXPECT_EQ(app.saves, 1);
    EXPECT_TRUE(app.plans.PlanExists("Day"));
    EXPECT_TRUE(Requests(DORVAN_NEW_PLAN).empty());
    EXPECT_EQ(dlg.m_nEditMode, 0);
}

// New goes on below 100 plans and is refused at 100 and above: a plan file
// brought from elsewhere with 101 plans gets no further one.
TEST_F(PlanDlg, NewIsRefusedAtAHundredPlansAndInAFileWithMore)
{
    // One below the limit, the limit itself and one above. The last shows that the check is not
    // for exactly 100.
    for (const int count : {99, 100, 101}) {
        SCOPED_TRACE(count);
        std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n"
                           "<Projects idCreator=\"0\">\r\n";
        for (int i = 0; i < count; ++i)
            file += "<Project id=\"" + std::to_string(i + 1) + "\" name=\"P" + std::to_string(i) + "\"/>\r\n";
        file += "</Projects>\r\n</MonitorScheme>\r\n";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before LoadFile reads it.
        std::ofstream(app.path, std::ios::binary) << file;
        ASSERT_EQ(app.plans.LoadFile(app.path.c_str()), 0);
        // Loading replaces the plans of the pass before; otherwise the second pass would count
        // 199.
        ASSERT_EQ(app.plans.GetPlanCount(), count);
        Open();
        EXPECT_EQ(ComboNames().size(), static_cast<size_t>(count));
        // Boxes add up over the passes, so only the increase is compared.
        const size_t boxes = BoxCount();
        Press(IDC_PLAN_NEW);
        if (count < 100) {
            EXPECT_EQ(BoxCount(), boxes);
            EXPECT_EQ(dlg.m_nEditMode, 1);
            // Ends the edit, so that the next pass starts from browsing.
            Press(IDC_PLAN_CANCEL);
        } else {
            ASSERT_EQ(BoxCount(), boxes + 1);
            EXPECT_EQ(LastBox(), L"Project number can't more than 100!");
            EXPECT_EQ(dlg.m_nEditMode, 0);
            EXPECT_FALSE(Shown(IDC_PLAN_NAME_EDIT));
        }
        EXPECT_EQ(dlg.m_nEditMode, 0);
    }
}

TEST_F(PlanDlg, CloseAsksWhileEditingAndSavesOnYes)
{
    Open();
    Press(IDC_PLAN_EXIT);
    EXPECT_EQ(BoxCount(), 0u) << "browsing: no question";
    EXPECT_FALSE(dlg.IsWindowVisible());

    dlg.ShowWindow(SW_SHOW);
    MakePlan(L"Day");
    // No means close without saving: the window hides, the new plan is dropped and the mode
    // returns to 0.
    ui.QueueMessageBoxAnswer(IDNO);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(LastBox(), L"Are you sure to exit the window?");
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(app.plans.PlanExists("Day"));
    EXPECT_EQ(dlg.m_nEditMode, 0);

    dlg.ShowWindow(SW_SHOW);
    Open();
    MakePlan(L"Da\"y");
    ui.QueueMessageBoxAnswer(IDYES);
    dlg.SendMessage(WM_CLOSE);
    // Two boxes came up here, the question answered with Yes and then the refusal, which is the
    // one seen last.
    EXPECT_EQ(LastBox(), L"Plan name can't use maohao!");
    EXPECT_TRUE(dlg.IsWindowVisible()) << "a refused save keeps the window open";
    EXPECT_EQ(dlg.m_nEditMode, 1);

    // The edit survived the refusal with its rows, so a corrected name is enough for the next
    // attempt.
    TypeName(L"Day");
    ui.QueueMessageBoxAnswer(IDYES);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(OnDisk().PlanExists("Day"));
    // One request for three edits: the dropped one and the refused one left none.
    EXPECT_EQ(Requests(DORVAN_NEW_PLAN).size(), 1u);
}

TEST_F(PlanDlg, CloseAllClosesWithoutAskingAndDropsTheEdit)
{
    AddPlan("Day");
    Open();
    Press(IDC_PLAN_MODIFY);
    // Set while an edit is open, the case in which WM_CLOSE would otherwise ask. The changes are
    // lost without a question.
    app.closingAll = true;
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_EQ(dlg.m_nEditMode, 0);
}

TEST_F(PlanDlg, CancelLeavesEditingAndShowsTheFirstPlan)
{
    AddPlan("Day");
    Open();
    Press(IDC_PLAN_MODIFY);
    Press(IDC_PLAN_REMOVE);
    // Entering edit mode selects no row, so Remove has nothing to work on and the rows stay as
    // they are.
    EXPECT_EQ(LastBox(), L"please select one channel to remove!");
    Press(IDC_PLAN_CANCEL);
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_EQ(dlg.m_nEditMode, 0);
    // A completed save clears both texts, whereas Cancel clears only the one for the edited plan.
    EXPECT_EQ(dlg.m_strOriginalName, L"Day") << "Cancel leaves the original name";
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Yard@07:00", L"Gate@19:30"}));
    EXPECT_TRUE(Shown(IDC_PLAN_NAME));
}

TEST_F(PlanDlg, DoubleClicksAddTasksAndOpenTheTimeEditorOnlyWhileEditing)
{
    AddPlan("Day");
    Open();
    CRect taskRow;
    ASSERT_NE(dlg.m_lbTasks.GetItemRect(0, &taskRow), LB_ERR);
    DoubleClick(dlg.m_lbTasks.GetSafeHwnd(), taskRow.CenterPoint());
    PumpEvents();
    // The two rows are those of the stored plan.
    EXPECT_EQ(dlg.m_listItems.GetItemCount(), 2) << "browsing adds nothing";

    Press(IDC_PLAN_MODIFY);
    DoubleClick(dlg.m_lbTasks.GetSafeHwnd(), taskRow.CenterPoint());
    PumpEvents();
    EXPECT_EQ(Rows().back(), L"Gate@00:00");
    // The selection stays on the double-clicked task, unlike after the add button, which moves on
    // to the next one.
    EXPECT_EQ(dlg.m_lbTasks.GetCurSel(), 0);

    CRect cell;
    // Row 2 is the one just added, and column 1 is its time.
    ASSERT_TRUE(dlg.m_listItems.GetSubItemRect(2, 1, LVIR_BOUNDS, cell));
    DoubleClick(dlg.m_listItems.GetSafeHwnd(), cell.CenterPoint());
    PumpEvents();
    ASSERT_TRUE(dlg.m_editTime.IsWindowVisible());
    // Only digits are typed, and the cell ends up with "12:45": the colon is not the operator's to
    // enter.
    TypeText(dlg.m_editTime.GetSafeHwnd(), L"1245");
    PressKey(dlg.m_editTime.GetSafeHwnd(), VK_RETURN);
    // Taking the focus away closes the editor, so the cell can be read afterwards.
    dlg.m_listItems.SetFocus();
    PumpEvents();
    EXPECT_EQ(Rows().back(), L"Gate@12:45");
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter in the cell editor closes nothing";
}

// The plan's time cell through its in-place editor: with "99" on the
// clipboard, Ctrl+V, Ctrl+X and the editor's menu leave "15:30", and the cell
// keeps it when the editor closes (before, the toolkit took the keys and the
// cell took "99:00" or ""). A text that is no time, however it came into the
// editor, leaves the cell as it was.
TEST_F(PlanDlg, PasteAndCutIntoATimeCellChangeNothing)
{
    AddPlan("Day");
    Open();
    Press(IDC_PLAN_MODIFY);
    SetTime(0, L"15:30");
    SetClipboardText(L"99");
    CRect cell;
    ASSERT_TRUE(dlg.m_listItems.GetSubItemRect(0, 1, LVIR_BOUNDS, cell));
    // The handle can be taken once, since the same editor window opens for each of the attempts.
    const HWND editor = dlg.m_editTime.GetSafeHwnd();
    const struct
    {
        const char* name;
        std::function<void()> act;
    } roads[] = {
        {"Ctrl+V", [&] { PressKey(editor, 'V', false, true); }},
        {"Ctrl+X", [&] { PressKey(editor, 'X', false, true); }},
        {"Shift+Insert", [&] { PressKey(editor, VK_INSERT, true); }},
        {"the menu's Paste",
         [&] {
             // Has to exist before the right-click, because the menu opens and is answered inside
             // that call. It ends with the lambda, so the next menu gets its own answer.
             CScopedMenuAnswer answer(WM_PASTE);
             RightClick(editor);
         }},
        {"the menu's Cut",
         [&] {
             CScopedMenuAnswer answer(WM_CUT);
             RightClick(editor);
         }},
        {"a text that is no time", [&] { dlg.m_editTime.SetWindowText(L"99:00"); }},
    };
    // Every attempt opens the editor afresh on a cell that still holds 15:30, so a failure is tied
    // to the one named. The last one sets the text directly, past the handling of keys, and so
    // relies on the check made when the editor closes.
    for (const auto& road : roads) {
        DoubleClick(dlg.m_listItems.GetSafeHwnd(), cell.CenterPoint());
        PumpEvents();
        ASSERT_TRUE(dlg.m_editTime.IsWindowVisible()) << road.name;
        road.act();
        dlg.m_listItems.SetFocus();
        PumpEvents();
        EXPECT_FALSE(dlg.m_editTime.IsWindowVisible()) << road.name;
        EXPECT_EQ(Rows().front(), L"Yard@15:30") << road.name;
    }
}

// The local zone alone: a row's "hh:mm" is stored at that time of the local
// date (Kiritimati is already on the next day while UTC is not) and shows
// again as the same "hh:mm".
TEST_F(PlanDlg, StartTimeIsTheLocalDateAtTheRowTime)
{
    // The clock stands at 2026-06-01 10:00 UTC; 1780272000 is that day's 00:00 UTC.
    const struct
    {
        // 08:05 local time as UTC seconds. Shanghai is 8 hours ahead, which gives 00:05 UTC; New
        // York in June is 4 behind, which gives 12:05. Kiritimati is 14 ahead and already has 2
        // June, so its 08:05 is 18:05 UTC on 1 June.
        const char* zone;
        int stored;
    } cases[] = {
        {"UTC", 1780272000 + 8 * 3600 + 300},
        {"Asia/Shanghai", 1780272000 + 5 * 60},
        {"America/New_York", 1780272000 + 12 * 3600 + 300},
        {"Pacific/Kiritimati", 1780272000 + 18 * 3600 + 300},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Replaces the fixture's UTC for one pass and ends with it, so the zones do not mix.
        ScopedTimeZone local{c.zone};
        const std::string name = "Z" + std::to_string(++n);
        Open();
        Press(IDC_PLAN_NEW);
        TypeName(CString(name.c_str()));
        ChooseTask(0);
        Press(IDC_PLAN_ADD);
        SetTime(0, L"08:05");
        Press(IDC_PLAN_SAVE);
        CSchemePlan* plan = OnDisk().FindPlan(name.c_str());
        ASSERT_NE(plan, nullptr) << c.zone;
        ASSERT_EQ(plan->GetItemCount(), 1) << c.zone;
        EXPECT_EQ(plan->GetFirstItem()->beginTime, c.stored) << c.zone;
        // Fills the rows again from the stored seconds, so the check covers the way back to text
        // and not what was typed. Plans of earlier zones are still there, and the newest is the
        // last entry.
        Open();
        dlg.m_cbPlanName.SetCurSel(dlg.m_cbPlanName.GetCount() - 1);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbPlanName.GetSafeHwnd().Value()));
        EXPECT_EQ(Rows(), (std::vector<CString>{L"Gate@08:05"})) << c.zone;
    }
}

// The plan names alone: the list drops as wide as the widest name, a
// vertical scroll bar and a "0" (never narrower than its combo box).
TEST_F(PlanDlg, DropDownWidthFollowsTheWidestName)
{
    for (const char* longest : {"Day", "A much longer plan name than the combo"}) {
        app.plans.AddPlan(longest);
        Open();
        // The width is set when the list drops, so that notification is sent by hand.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_NAME, CBN_DROPDOWN),
                        static_cast<LPARAM>(dlg.m_cbPlanName.GetSafeHwnd().Value()));
        CClientDC dc(&dlg.m_cbPlanName);
        // Text must be measured in the combo box's own font, since a fresh device context has
        // another one selected. The old font is put back before the context goes away.
        CFont* old = dc.SelectObject(dlg.m_cbPlanName.GetFont());
        const int expected = dc.GetTextExtent(CString(longest)).cx + GetSystemMetrics(SM_CXVSCROLL) +
                             dc.GetTextExtent(CString(L"0")).cx;
        dc.SelectObject(old);
        CRect combo;
        dlg.m_cbPlanName.GetWindowRect(&combo);
        // "Day" from the first pass is still in the list during the second, but the longer name
        // decides.
        EXPECT_EQ(dlg.m_cbPlanName.GetDroppedWidth(), std::max(expected, static_cast<int>(combo.Width()))) << longest;
    }
}

// Closing while modifying, answered Yes: a refused name keeps the window open
// in its mode; a valid one renames the plan, logs it and hides the window.
TEST_F(PlanDlg, CloseWhileModifyingAnsweredYesSavesTheRename)
{
    AddPlan("Day");
    AddPlan("Night");
    Open();
    Press(IDC_PLAN_MODIFY);
    TypeName(L"Night");
    ui.QueueMessageBoxAnswer(IDYES);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(LastBox(), L"This Project exists!");
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_nEditMode, 2);
    EXPECT_EQ(dlg.m_strEditingPlan, L"Day");

    // Still the same edit of "Day": the refusal kept it open, so the new name is applied to that
    // plan.
    TypeName(L"Morning");
    ui.QueueMessageBoxAnswer(IDYES);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(OnDisk().PlanExists("Morning"));
    // A rename replaces the old entry instead of adding a second plan beside it.
    EXPECT_FALSE(OnDisk().PlanExists("Day"));
    ASSERT_EQ(Requests(DORVAN_MODIFY_PLAN).size(), 1u);
    EXPECT_STREQ(NameOf(Requests(DORVAN_MODIFY_PLAN)[0]), "Morning");
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_TRUE(dlg.m_strOriginalName.IsEmpty());
}

} // namespace
} // namespace tasktest
