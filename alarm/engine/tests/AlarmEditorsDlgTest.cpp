/*
 * Drives the alarm task, plan and global-setting editors, the iDms chooser and the TV-wall cells
 * as real windows, and checks what they show, ask, log and store. A test first gives the engine
 * its records, then creates the dialog and calls PrepareToShow, which takes them into the dialog's
 * own copy. Edits go in by direct calls, control texts or command messages, and the results are
 * read from that copy, from the engine and from the posted messages. RunEngine does the engine's
 * pending work and Deliver brings waiting messages to the windows, so a check on either result has
 * to follow the matching call. Message boxes are answered inside the call that raises them, so
 * their answers are queued beforehand.
 */
#include "alarm/centre/AlarmDlg.h"
#include "alarm/engine/AlarmOutTvWnd.h"
#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "alarm/engine/AlarmTvWnd.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/ConfigiDmsDlg.h"
#include "core/context/OpenQuestionBoxes.h"
#include "core/language/InitLanguage.h"
#include "testsupport/ShippedLanguage.h"
#include "core/events/RoutingMessages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/testing/WorkUnderBoxes.h"
#include "platform/win/Cursor.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/TreeCtrl.h"
#include "alarm/engine/GlobalAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "res/resource.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace alarmeditortest {
namespace {

// Reads a text out of a raw record by byte offset. The search for the terminator stops at the end
// of the record, so an unterminated text cannot run past it. The offset must not exceed the
// record's size, since the subtraction is unsigned and would wrap to a huge length.
std::string Field(const tagLogicMsg& record, std::size_t offset)
{
    const char* bytes = reinterpret_cast<const char*>(&record) + offset;
    return std::string(bytes, strnlen(bytes, sizeof(tagLogicMsg) - offset));
}

// Sets the id and the name and leaves every other field as tagAlarmTask initialises it. Tests that
// need a running task or channels add them afterwards.
tagAlarmTask EngineTask(int id, const wchar_t* name)
{
    tagAlarmTask task;
    task.id = id;
    SetTaskName(task, name);
    return task;
}

// The plan editor over the engine.
class AlarmPlanDlgTest : public AlarmEditorsFixture
{
protected:
    // The engine gets its task before PrepareToShow, so the editor's task list has a row 0 for the
    // tests to pick. No plan is given, which is why the first new plan in these tests has id 0.
    void SetUp() override
    {
        AlarmEditorsFixture::SetUp();
        AlarmTaskMap tasks;
        tasks[0] = EngineTask(0, L"Subzone1");
        m_engine->SetTaskList(tasks);
        ASSERT_TRUE(m_dlg.Create(CAlarmPlanDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
    }

    // The window goes first, while the engine and context it works with are still up; the base
    // fixture is taken down after it.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    CAlarmPlanDlg m_dlg;
};

// The steps the task and plan editors share, on either editor: two records,
// 0 "A" and 1 "B", in the engine, record 1 running or not.
template <class Dlg>
struct tagEditorUnderTest;

template <>
struct tagEditorUnderTest<CConfigAlarmDlg>
{
    // The two specialisations carry the texts, ids and calls in which the editors differ, so one
    // test body can serve both. The message texts are compared whole with what the editor shows
    // and must match it to the letter.
    static constexpr const wchar_t* kRunning = L"Alarmtask is running!";
    static constexpr const wchar_t* kAskDelete = L"Are you sure to delete the task?";
    static constexpr int kSwitchCommand = kCmdSwitchTask;
    // The running argument goes to record 1 alone; record 0 stays stopped. A test can therefore
    // open on a stopped record and select a running one, and a used value of 1 is what makes the
    // editor refuse changes.
    static void Give(CAlarmEngine& engine, int running)
    {
        AlarmTaskMap tasks{{0, EngineTask(0, L"A")}, {1, EngineTask(1, L"B")}};
        tasks[1].used = running;
        engine.SetTaskList(tasks);
    }
    static const AlarmTaskMap& Records(CConfigAlarmDlg& dlg) { return dlg.Tasks(); }
    // Asks the engine for a fresh list, whereas Records gives the dialog's own copy. Comparing the
    // two shows whether a change has been handed over or is still held in the editor.
    static std::size_t EngineCount(CAlarmEngine& engine)
    {
        AlarmTaskMap tasks;
        engine.GetTaskList(tasks);
        return tasks.size();
    }
    static int Current(CConfigAlarmDlg& dlg) { return dlg.CurrentTaskId(); }
    static void Select(CConfigAlarmDlg& dlg, int id) { dlg.SelectTask(id, false); }
    static constexpr int kNameEdit = IDC_CFGALARM_NAME_EDIT;
};

template <>
struct tagEditorUnderTest<CAlarmPlanDlg>
{
    static constexpr const wchar_t* kRunning = L"Alarmplan is running!";
    static constexpr const wchar_t* kAskDelete = L"Are you sure to delete the plan?";
    static constexpr int kSwitchCommand = kCmdSwitchPlan;
    static void Give(CAlarmEngine& engine, int running)
    {
        AlarmPlanMap plans;
        // Indexing creates the record, and the id inside it has to be set as well so that it
        // agrees with its key.
        for (int id : {0, 1}) {
            plans[id].id = id;
            SetPlanName(plans[id], id == 0 ? L"A" : L"B");
            // Marks the plan as stored, the state the tests expect to find again after a refusal
            // or a cancel. kChangeEditing in its place would mean an edit in progress.
            plans[id].change = kChangeStored;
        }
        plans[1].used = running;
        engine.SetPlanList(plans);
    }
    static const AlarmPlanMap& Records(CAlarmPlanDlg& dlg) { return dlg.Plans(); }
    static std::size_t EngineCount(CAlarmEngine& engine)
    {
        AlarmPlanMap plans;
        engine.GetPlanList(plans);
        return plans.size();
    }
    static int Current(CAlarmPlanDlg& dlg) { return dlg.CurrentPlanId(); }
    static void Select(CAlarmPlanDlg& dlg, int id) { dlg.SelectPlan(id, false); }
    static constexpr int kNameEdit = IDC_APLAN_NAME_EDIT;
};

// Holds one editor of type Dlg and reaches whatever is particular to it through Under. The dialog
// is not opened in a SetUp, because each test chooses whether record 1 is running; a test
// therefore calls Open before it touches m_dlg.
template <class Dlg>
class AlarmRecordEditorTest : public AlarmEditorsFixture
{
protected:
    using Under = tagEditorUnderTest<Dlg>;

    // The records go into the engine before PrepareToShow, which reads them. Afterwards the editor
    // stands on record 0 in view mode.
    void Open(int running)
    {
        Under::Give(*m_engine, running);
        ASSERT_TRUE(m_dlg.Create(Dlg::IDD, nullptr));
        m_dlg.PrepareToShow();
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    // Gives the texts in the order the boxes appeared, so one comparison checks their number,
    // order and wording, and an unexpected extra box makes it fail.
    std::vector<CString> Boxes()
    {
        std::vector<CString> texts;
        for (const auto& box : m_ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    Dlg m_dlg;
};

using AlarmEditors = ::testing::Types<CConfigAlarmDlg, CAlarmPlanDlg>;
// Every TYPED_TEST of this suite runs once for the task editor and once for the plan editor.
// Inside the bodies, members are reached through this-> because the base class depends on the type
// parameter.
TYPED_TEST_SUITE(AlarmRecordEditorTest, AlarmEditors);

TYPED_TEST(AlarmRecordEditorTest, ARunningRecordIsNeitherModifiedNorDeleted)
{
    using Under = typename TestFixture::Under;
    this->Open(1);
    // The editor opens on record 0, which is stopped, so the running record has to be selected
    // before the refusals can be tried.
    Under::Select(this->m_dlg, 1);
    ASSERT_EQ(Under::Current(this->m_dlg), 1);
    this->m_dlg.OnModify();
    this->m_dlg.OnDelete();
    // Two refusals and nothing else: the delete question does not appear, so the running state is
    // looked at before the user is asked. The checks below show that neither call left a trace in
    // the mode, the copy or the engine.
    EXPECT_EQ(this->Boxes(), (std::vector<CString>{Under::kRunning, Under::kRunning}));
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditView);
    EXPECT_EQ(Under::Records(this->m_dlg).at(1).change, kChangeStored);
    EXPECT_EQ(Under::EngineCount(*this->m_engine), 2u);
}

TYPED_TEST(AlarmRecordEditorTest, DeleteHandsTheCopyOverAndShowsTheLastRecordLeft)
{
    using Under = typename TestFixture::Under;
    this->Open(0);
    ASSERT_EQ(Under::Current(this->m_dlg), 0);
    // OnDelete shows its question and takes the answer before it returns, so Yes has to be waiting
    // already.
    this->m_ui.QueueMessageBoxAnswer(IDYES);
    this->m_dlg.OnDelete();
    EXPECT_EQ(this->Boxes(), (std::vector<CString>{Under::kAskDelete}));
    EXPECT_EQ(Under::Records(this->m_dlg).count(0), 0u);
    // No RunEngine stands between the delete and this check: the engine's list already lacks the
    // record when OnDelete returns. Of the records 0 and 1 only 1 is left, and the editor moves
    // its selection there.
    EXPECT_EQ(Under::EngineCount(*this->m_engine), 1u);
    EXPECT_EQ(Under::Current(this->m_dlg), 1);
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditView);
}

// The record starts under the delete question (the bar's menu or a plan
// switches it on): the answer Yes finds it running and deletes nothing.
TYPED_TEST(AlarmRecordEditorTest, ARecordThatStartedUnderTheDeleteQuestionIsNotDeleted)
{
    using Under = typename TestFixture::Under;
    this->Open(0);
    ASSERT_EQ(Under::Current(this->m_dlg), 0);
    // The work given here runs while a box is open. It switches record 0 on (id 0, value 1) and
    // lets the engine carry that out, so the record is already running when Yes comes back to
    // OnDelete. This covers the second look at the running state that OnDelete has to take after
    // the question.
    kavo::test::CWorkUnderBoxes ui([this] {
        this->m_engine->PostCommand(Under::kSwitchCommand, 0, 1);
        this->RunEngine();
    });
    // For this scope the boxes go to ui and not to the fixture's m_ui, so the texts are collected
    // from ui below; Boxes() would not see them.
    kavo::CScopedUiResponder under(ui);
    ui.QueueMessageBoxAnswer(IDYES);
    this->m_dlg.OnDelete();
    std::vector<CString> texts;
    for (const auto& box : ui.MessageBoxes())
        texts.push_back(box.text);
    // The order matters: the question came first, as the record was still stopped, and the refusal
    // came after the answer.
    EXPECT_EQ(texts, (std::vector<CString>{Under::kAskDelete, Under::kRunning}));
    EXPECT_EQ(Under::Records(this->m_dlg).at(0).change, kChangeStored);
    EXPECT_EQ(Under::EngineCount(*this->m_engine), 2u);
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditView);
}

TYPED_TEST(AlarmRecordEditorTest, CancelAfterModifyPutsTheRecordBack)
{
    using Under = typename TestFixture::Under;
    this->Open(0);
    this->m_dlg.OnModify();
    ASSERT_EQ(this->m_dlg.GetEditMode(), kEditModify);
    // Modify marks the record in the dialog's copy as being edited. Cancel has to undo both the
    // editor's mode and this mark; were the mark left behind, the record would still count as
    // being edited.
    EXPECT_EQ(Under::Records(this->m_dlg).at(0).change, kChangeEditing);
    this->m_dlg.OnCancelEdit();
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditView);
    EXPECT_EQ(Under::Records(this->m_dlg).at(0).change, kChangeStored);
    EXPECT_EQ(RecordName(Under::Records(this->m_dlg).at(0)), L"A");
}

TYPED_TEST(AlarmRecordEditorTest, AHideByAnotherWindowKeepsTheUnsavedRecordItsModeAndItsTypedName)
{
    using Under = typename TestFixture::Under;
    this->Open(0);
    // Opened as the bar opens it, a pop-up among the others.
    this->m_dlg.ShowWindow(SW_SHOW);
    // HideAllPopups reaches the windows registered here, so without this call the hide further
    // down would pass the editor by.
    this->m_context->AddPopup(this->m_dlg.GetSafeHwnd());
    this->m_dlg.OnModify();
    ASSERT_EQ(this->m_dlg.GetEditMode(), kEditModify);
    this->m_dlg.SetDlgItemText(Under::kNameEdit, L"Renamed");
    // Another window opened hides every pop-up; the bar opens the editor again.
    this->m_context->HideAllPopups();
    EXPECT_FALSE(this->m_dlg.IsWindowVisible());
    // With an unsaved edit PrepareToShow must not refill the copy from the engine, or the mark and
    // the typed name would be lost. After a real close it does refill, as
    // AClosedEditorTakesTheEnginesRecordsAgain checks.
    this->m_dlg.PrepareToShow();
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditModify);
    EXPECT_EQ(Under::Records(this->m_dlg).at(0).change, kChangeEditing);
    CString typed;
    this->m_dlg.GetDlgItemText(Under::kNameEdit, typed);
    EXPECT_EQ(typed, CString(L"Renamed"));
    // Saving shows that the name kept in the edit control also reaches the record, and that the
    // edit can still be finished normally after the hide.
    this->m_dlg.OnSave();
    EXPECT_EQ(RecordName(Under::Records(this->m_dlg).at(0)), L"Renamed");
    EXPECT_TRUE(this->Boxes().empty()) << "nothing was asked: nothing was lost";
}

// A bank unit's alarm reaches the alarm centre through the event path while
// the editor, opened as the bar opens it, holds an unsaved edit: the editor
// stays shown as it was, and nothing is asked or said.
TYPED_TEST(AlarmRecordEditorTest, ABankUnitsAlarmLeavesTheOpenEditorAsItIs)
{
    using Under = typename TestFixture::Under;
    // The alarm centre is a second real window, created before the editor opens, so the alarm has
    // somewhere to arrive while the edit is in progress.
    CAlarmDlg centre;
    ASSERT_TRUE(centre.Create(CAlarmDlg::IDD, nullptr));
    centre.ResetView();
    centre.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    this->Open(0);
    // Pop-ups are hidden before the editor is shown and registered, as opening a window from the
    // bar does. In the reverse order this call would hide the editor under test.
    this->m_context->HideAllPopups();
    this->m_dlg.SetWindowPos(&CWnd::wndTop, 100, 100, 837, 551, SWP_SHOWWINDOW);
    this->m_context->AddPopup(this->m_dlg.GetSafeHwnd());
    this->m_dlg.OnModify();
    ASSERT_EQ(this->m_dlg.GetEditMode(), kEditModify);
    this->m_dlg.SetDlgItemText(Under::kNameEdit, L"Renamed");

    DorvanWorld()->StartAlarm({"B1", 0, 101});
    this->Deliver();
    // Makes sure the alarm really arrived. Without this check the ones below would also pass if no
    // event had been delivered at all.
    ASSERT_EQ(centre.m_idmsRecords.Count(), 1u) << "the alarm reached the alarm centre";

    EXPECT_TRUE(this->m_dlg.IsWindowVisible());
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditModify);
    EXPECT_EQ(Under::Records(this->m_dlg).at(0).change, kChangeEditing);
    CString typed;
    this->m_dlg.GetDlgItemText(Under::kNameEdit, typed);
    EXPECT_EQ(typed, CString(L"Renamed"));
    EXPECT_TRUE(this->Boxes().empty());
    // TearDown destroys only m_dlg, so this window is closed here, before the base fixture goes.
    centre.DestroyWindow();
}

TYPED_TEST(AlarmRecordEditorTest, AClosedEditorTakesTheEnginesRecordsAgain)
{
    using Under = typename TestFixture::Under;
    this->Open(0);
    this->m_dlg.OnModify();
    // No to the save question drops the edit and closes the editor. The next PrepareToShow then
    // starts from the engine's records, with record 0 back in its stored state.
    this->m_ui.QueueMessageBoxAnswer(IDNO);
    this->m_dlg.CloseEditor();
    this->m_dlg.PrepareToShow();
    EXPECT_EQ(this->m_dlg.GetEditMode(), kEditView);
    EXPECT_EQ(Under::Records(this->m_dlg).at(0).change, kChangeStored);
}

// While the program closes all its dialogs, closing the editor asks nothing:
// the unsaved edit is dropped and the engine keeps its records.
TYPED_TEST(AlarmRecordEditorTest, ClosingAllDialogsClosesWithoutTheSaveQuestion)
{
    using Under = typename TestFixture::Under;
    this->Open(0);
    this->m_dlg.OnModify();
    // The flag is set just around CloseEditor, so it is what suppresses the question; no answer is
    // queued, and the empty box list confirms that none was needed. It is cleared again before the
    // checks and the teardown.
    this->m_app.closingAll = true;
    this->m_dlg.CloseEditor();
    this->m_app.closingAll = false;
    EXPECT_TRUE(this->Boxes().empty());
    EXPECT_FALSE(this->m_dlg.IsWindowVisible());
    // A closed editor has no current record, which CurrentTaskId and CurrentPlanId report as -1.
    // The engine still holds both records, so dropping the edit did not delete anything.
    EXPECT_EQ(Under::Current(this->m_dlg), -1);
    EXPECT_EQ(Under::EngineCount(*this->m_engine), 2u);
}

TEST_F(AlarmPlanDlgTest, NewPlanWithATaskIsHandedToTheEngineLoggedAndStored)
{
    m_dlg.OnNew();
    ASSERT_EQ(m_dlg.GetEditMode(), kEditNew);
    // The row selected here is what OnAddTask adds. The new entry starts with the whole day, 00:00
    // to 23:59, in columns 1 and 2.
    m_dlg.TaskList().SetCurSel(0);
    m_dlg.OnAddTask();
    ASSERT_EQ(m_dlg.Entries().GetItemCount(), 1);
    EXPECT_EQ(m_dlg.Entries().GetItemText(0, 1), CString(L"00:00"));
    EXPECT_EQ(m_dlg.Entries().GetItemText(0, 2), CString(L"23:59"));
    m_dlg.OnSave();
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_EQ(m_dlg.GetEditMode(), kEditView);

    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    ASSERT_EQ(plans.count(0), 1u);
    // The default name counts from one while ids count from zero: the plan with id 0 is called
    // Project1. In AlarmPlanCommandTest, where id 0 is taken, the new plan is called Project2.
    EXPECT_EQ(PlanName(plans.at(0)), L"Project1");
    ASSERT_EQ(plans.at(0).entries.size(), 1u);
    EXPECT_EQ(plans.at(0).entries[0].id, 0);

    // A new plan is logged under code 1018, a modified one under 1019 and a deleted one under
    // 1020. The name stands at offsets 48 and 304 of the record, the readable text at 1072.
    const auto logs = Posted(1018);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(Field(logs[0], 48), "Project1");
    EXPECT_EQ(Field(logs[0], 304), "Project1");
    EXPECT_EQ(Field(logs[0], 1072), "New project:Project1");

    // The engine's list already answered with the new plan above, but the file is looked into only
    // after the engine has done its pending work.
    RunEngine();
    const std::string document = ReadBytes(m_folder.Path() / "127.0.0.1-admin.kalarm");
    EXPECT_NE(document.find("Project1"), std::string::npos);
}

TEST_F(AlarmPlanDlgTest, AnEmptyNameIsRefusedAndTheEditGoesOn)
{
    m_dlg.OnNew();
    m_dlg.NameEdit().SetWindowText(L"");
    m_dlg.OnSave();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The alarmplan name is not correct!"));
    // The refusal leaves the editor in new mode with plan 0 still marked as being edited, so the
    // user can correct the name and save again.
    EXPECT_EQ(m_dlg.GetEditMode(), kEditNew);
    EXPECT_EQ(m_dlg.Plans().at(0).change, kChangeEditing);
}

TEST_F(AlarmPlanDlgTest, AnEndBeforeItsStartIsRefusedOnSave)
{
    m_dlg.OnNew();
    m_dlg.TaskList().SetCurSel(0);
    m_dlg.OnAddTask();
    // The texts are written straight into the cells, past the time editor, so the refusal has to
    // come from OnSave reading the cells back. The end lies one minute before the start: 09:59
    // against 10:00.
    m_dlg.Entries().SetItemText(0, 1, L"10:00");
    m_dlg.Entries().SetItemText(0, 2, L"09:59");
    m_dlg.OnSave();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Endtime must be more than Starttime!"));
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    // The refused plan must not reach the engine even in part, so the engine's list is still empty
    // here.
    EXPECT_TRUE(plans.empty());
}

TEST_F(AlarmPlanDlgTest, ReturnInATimeCellStoresTheTimeAsLeavingTheCellDoes)
{
    // The window has to be visible, because the test depends on a real double-click, on the
    // keyboard focus and on the visibility of the time editor.
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.OnNew();
    m_dlg.TaskList().SetCurSel(0);
    m_dlg.OnAddTask();
    CListCtrl& entries = m_dlg.Entries();
    CRect row;
    // The rectangle is in the list's client coordinates, the same ones the double-click uses. With
    // row.left at 0 the click falls at x = 115, which is 35 pixels inside the start column, and at
    // half the row's height.
    entries.GetItemRect(0, &row, LVIR_BOUNDS);
    // The start column follows the 80-pixel name column.
    kavo::test::DoubleClick(entries.GetSafeHwnd(), POINT{row.left + 80 + 35, (row.top + row.bottom) / 2});
    kavo::test::PumpEvents();
    // The time editor is recognised by having taken the focus away from the list; its text must be
    // the cell's old value.
    const HWND editor = ::GetFocus();
    ASSERT_NE(editor, entries.GetSafeHwnd());
    ASSERT_TRUE(kavo::test::IsVisible(editor));
    EXPECT_EQ(kavo::test::Text(editor), CString(L"00:00"));
    CWnd::FromHandle(editor)->SetWindowText(L"10:30");
    kavo::test::PressKey(editor, VK_RETURN);
    kavo::test::PumpEvents();
    EXPECT_FALSE(kavo::test::IsVisible(editor));
    EXPECT_EQ(::GetFocus(), entries.GetSafeHwnd());
    EXPECT_EQ(entries.GetItemText(0, 1), CString(L"10:30"));
    // The cell holds text and the plan's entry holds a time. Saving converts one into the other,
    // so formatting the stored start has to give 10:30 again.
    m_dlg.OnSave();
    ASSERT_EQ(m_dlg.Plans().at(0).entries.size(), 1u);
    EXPECT_EQ(FormatTimeOfDay(m_dlg.Plans().at(0).entries[0].start), L"10:30");
}

// A double-click on a plan's time cell opens the time editor only while the
// plan's change flag is 3 (being edited): not in view mode, but after Modify.
TEST_F(AlarmPlanDlgTest, TheTimeCellsOpenOnlyWhileThePlanIsEdited)
{
    tagAlarmPlan plan;
    plan.id = 0;
    SetPlanName(plan, L"A");
    plan.change = kChangeStored;
    plan.entries.push_back(EngineTask(0, L"Subzone1"));
    m_engine->SetPlanList(AlarmPlanMap{{0, plan}});
    // SetUp already prepared the editor while the engine had no plans. This second call brings in
    // the plan just given, selects it and shows its single entry.
    m_dlg.PrepareToShow();
    m_dlg.ShowWindow(SW_SHOW);
    CListCtrl& entries = m_dlg.Entries();
    ASSERT_EQ(entries.GetItemCount(), 1);
    const CString start = entries.GetItemText(0, 1);
    // Double-clicks the start cell and tells whether its time editor opened. Focus merely leaving
    // the list would not prove that, so the focused window must also be visible and show exactly
    // the cell's time.
    const auto editorOpens = [&entries, &start] {
        CRect row;
        entries.GetItemRect(0, &row, LVIR_BOUNDS);
        kavo::test::DoubleClick(entries.GetSafeHwnd(), POINT{row.left + 80 + 35, (row.top + row.bottom) / 2});
        kavo::test::PumpEvents();
        const HWND focus = ::GetFocus();
        return focus && focus != entries.GetSafeHwnd() && kavo::test::IsVisible(focus) &&
               kavo::test::Text(focus) == start;
    };
    EXPECT_EQ(m_dlg.Plans().at(0).change, kChangeStored);
    EXPECT_FALSE(editorOpens()) << "view mode";
    // Pressed as the operator presses it: the editor then stays on top, as
    // a plan being edited does, before any cell is opened.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APLAN_MODIFY, BN_CLICKED),
                      LPARAM(m_dlg.GetDlgItem(IDC_APLAN_MODIFY)->GetSafeHwnd()));
    ASSERT_EQ(m_dlg.Plans().at(0).change, kChangeEditing);
    // Puts the focus back on the list after the button command, so that a focus found elsewhere
    // after the double-click is the result of the double-click.
    entries.SetFocus();
    EXPECT_TRUE(editorOpens()) << "being edited";
}

TEST_F(AlarmPlanDlgTest, ClosingWithAnUnsavedPlanAsksAndNoDropsIt)
{
    m_dlg.OnNew();
    // No drops the new plan and lets the editor close. The plan goes from the dialog's copy, and
    // the engine, which was never handed it, stays empty.
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.CloseEditor();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Do you save this alarmplan?"));
    EXPECT_TRUE(m_dlg.Plans().empty());
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    EXPECT_TRUE(plans.empty());
}

TEST_F(AlarmPlanDlgTest, TheBarsPlanMenuStartsAPlanTheClosedEditorDoesNotHold)
{
    AlarmPlanMap plans;
    plans[4].id = 4;
    SetPlanName(plans[4], L"Night");
    // The plan reaches the engine after SetUp has prepared the editor, and the editor is closed
    // without reading it. SwitchAlarmItem therefore has to work from the id alone, without looking
    // it up in the dialog's copy.
    m_engine->SetPlanList(plans);
    m_dlg.CloseEditor();
    m_dlg.SwitchAlarmItem(4, true);
    // The switch is a command waiting for the engine; used becomes 1 once the engine has carried
    // it out.
    RunEngine();
    AlarmPlanMap running;
    m_engine->GetPlanList(running);
    EXPECT_EQ(running.at(4).used, 1);
}

TEST_F(AlarmPlanDlgTest, ReopeningSelectsTheFirstPlanAndShowsItsEntries)
{
    m_dlg.OnNew();
    m_dlg.TaskList().SetCurSel(0);
    m_dlg.OnAddTask();
    m_dlg.OnSave();
    m_dlg.CloseEditor();
    // Closing dropped the selection, so the plan and its entry shown here come from the engine,
    // where OnSave put them. Plan 0 is the first one and is selected without any click.
    m_dlg.PrepareToShow();
    EXPECT_EQ(m_dlg.CurrentPlanId(), 0);
    EXPECT_EQ(m_dlg.Entries().GetItemCount(), 1);
}

// The plan editor's commands as a user gives them, through its message map:
// the engine holds plan 0 "A" (stopped) and task 0 "Subzone1".
struct PlanStep
{
    // The meaning of id depends on the kind: a control id for kClick, a row of the task list for
    // kPickTask, a row of the entry list for kCell and the button to answer with for kAnswer. Text
    // is read by kName and kCell, column by kCell alone, and kDropdown uses none of them.
    enum Kind { kClick, kDropdown, kPickTask, kName, kCell, kAnswer } kind;
    int id = 0;
    const wchar_t* text = L"";
    int column = 0;
};

// One row of the table: the steps to run and everything that must be true afterwards.
struct PlanCommandCase
{
    // Becomes part of the test's name, so it has to be unique within the table and made of
    // letters, digits and underscores.
    const char* label;
    std::vector<PlanStep> steps;
    std::vector<CString> boxes;
    // Lists each code once and in ascending order, however many records were posted under it,
    // because the test collects the codes that way.
    std::vector<int> logCodes;
    // The engine's plans afterwards, as "name:entries".
    std::vector<std::wstring> enginePlans;
};

class AlarmPlanCommandTest : public AlarmEditorsFixture, public ::testing::WithParamInterface<PlanCommandCase>
{
protected:
    // Unlike AlarmPlanDlgTest, the engine already holds a plan here, so Modify and Delete have
    // something to work on and a new plan gets the next id. The editor is shown, as it is when a
    // user presses its buttons.
    void SetUp() override
    {
        AlarmEditorsFixture::SetUp();
        AlarmTaskMap tasks;
        tasks[0] = EngineTask(0, L"Subzone1");
        m_engine->SetTaskList(tasks);
        AlarmPlanMap plans;
        plans[0].id = 0;
        SetPlanName(plans[0], L"A");
        plans[0].change = kChangeStored;
        m_engine->SetPlanList(plans);
        ASSERT_TRUE(m_dlg.Create(CAlarmPlanDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    // Carries out one step. SendMessage returns after the command has been handled, boxes
    // included, so a kAnswer step has to stand before the click that raises its question.
    void Run(const PlanStep& step)
    {
        switch (step.kind) {
        case PlanStep::kClick: {
            CWnd* button = m_dlg.GetDlgItem(step.id);
            ASSERT_NE(button, nullptr);
            // A message sent straight to the dialog would be handled even if the button were
            // disabled. The check keeps a table row from doing what a user could not do in that
            // state.
            ASSERT_TRUE(button->IsWindowEnabled()) << step.id;
            m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(step.id, BN_CLICKED),
                              LPARAM(button->GetSafeHwnd()));
            break;
        }
        case PlanStep::kDropdown:
            // Sends the notification that a combo box gives when its list is about to drop down,
            // without opening the list itself. The editor reads the entry times back at this
            // point.
            m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APLAN_NAME_COMBO, CBN_DROPDOWN),
                              LPARAM(m_dlg.GetDlgItem(IDC_APLAN_NAME_COMBO)->GetSafeHwnd()));
            break;
        case PlanStep::kPickTask:
            m_dlg.TaskList().SetCurSel(step.id);
            break;
        case PlanStep::kName:
            m_dlg.NameEdit().SetWindowText(step.text);
            break;
        case PlanStep::kCell:
            m_dlg.Entries().SetItemText(step.id, step.column, step.text);
            break;
        case PlanStep::kAnswer:
            m_ui.QueueMessageBoxAnswer(step.id);
            break;
        }
    }

    CAlarmPlanDlg m_dlg;
};

TEST_P(AlarmPlanCommandTest, EachCommandEndsInItsMessageLogAndStoredPlans)
{
    const PlanCommandCase& c = GetParam();
    for (const PlanStep& step : c.steps)
        Run(step);
    std::vector<CString> boxes;
    for (const auto& box : m_ui.MessageBoxes())
        boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes);
    std::vector<int> codes;
    // Asks for the three plan codes one by one, so the result says which kinds of log were posted,
    // not how many or in which order.
    for (int code : {1018, 1019, 1020})
        if (!Posted(code).empty())
            codes.push_back(code);
    EXPECT_EQ(codes, c.logCodes);
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    std::vector<std::wstring> stored;
    // Reduces each stored plan to its name and its number of entries, for example Project2:2 for a
    // new plan with two entries.
    for (const auto& [id, plan] : plans)
        stored.push_back(PlanName(plan) + L":" + std::to_wstring(plan.entries.size()));
    EXPECT_EQ(stored, c.enginePlans);
}

// Shortens the table's most frequent step; text and column keep their defaults.
constexpr PlanStep Click(int id) { return {PlanStep::kClick, id}; }

// In NewWithOneTaskTwice the same task may be added twice, which gives two entries, and the plan
// is named Project2 because id 0 belongs to A. In DropdownReadsTheTimesBack the times 10:00 and
// 09:59 are refused as the name list drops down, before any save, so the engine still has A with
// no entries. Rows whose edit is refused, cancelled or unsaved expect no log code and an unchanged
// A:0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmPlanCommandTest,
    ::testing::Values(
        PlanCommandCase{"AddWithoutATask",
                        {Click(IDC_APLAN_NEW), Click(IDC_APLAN_ADD)},
                        {L"Please select one alarm area"},
                        {},
                        {L"A:0"}},
        PlanCommandCase{"RemoveWithoutARow",
                        {Click(IDC_APLAN_NEW), Click(IDC_APLAN_REMOVE)},
                        {L"please select one channel to remove!"},
                        {},
                        {L"A:0"}},
        PlanCommandCase{"NewWithOneTaskTwice",
                        {Click(IDC_APLAN_NEW), {PlanStep::kPickTask, 0}, Click(IDC_APLAN_ADD),
                         {PlanStep::kPickTask, 0}, Click(IDC_APLAN_ADD), Click(IDC_APLAN_SAVE)},
                        {},
                        {1018},
                        {L"A:0", L"Project2:2"}},
        PlanCommandCase{"NameOfAnotherPlan",
                        {Click(IDC_APLAN_NEW), {PlanStep::kName, 0, L"A"}, Click(IDC_APLAN_SAVE)},
                        {L"This alarmplan exists!"},
                        {},
                        {L"A:0"}},
        PlanCommandCase{"ModifyAndSave",
                        {Click(IDC_APLAN_MODIFY), {PlanStep::kPickTask, 0}, Click(IDC_APLAN_ADD),
                         {PlanStep::kName, 0, L"Night"}, Click(IDC_APLAN_SAVE)},
                        {},
                        {1019},
                        {L"Night:1"}},
        PlanCommandCase{"DeleteAnsweredYes",
                        {{PlanStep::kAnswer, IDYES}, Click(IDC_APLAN_DELETE)},
                        {L"Are you sure to delete the plan?"},
                        {1020},
                        {}},
        PlanCommandCase{"DeleteAnsweredNo",
                        {{PlanStep::kAnswer, IDNO}, Click(IDC_APLAN_DELETE)},
                        {L"Are you sure to delete the plan?"},
                        {},
                        {L"A:0"}},
        PlanCommandCase{"DropdownReadsTheTimesBack",
                        {Click(IDC_APLAN_MODIFY), {PlanStep::kPickTask, 0}, Click(IDC_APLAN_ADD),
                         {PlanStep::kCell, 0, L"10:00", 1}, {PlanStep::kCell, 0, L"09:59", 2},
                         {PlanStep::kDropdown}},
                        {L"Endtime must be more than Starttime!"},
                        {},
                        {L"A:0"}},
        PlanCommandCase{"CancelDropsTheNewPlan",
                        {Click(IDC_APLAN_NEW), Click(IDC_APLAN_CANCEL), Click(IDC_APLAN_EXIT)},
                        {},
                        {},
                        {L"A:0"}}),
    [](const ::testing::TestParamInfo<PlanCommandCase>& info) { return std::string(info.param.label); });

TEST_F(AlarmPlanDlgTest, ExitHidesTheEditorWithoutAnEngineCommand)
{
    m_dlg.ShowWindow(SW_SHOW);
    CWnd* exitButton = m_dlg.GetDlgItem(IDC_APLAN_EXIT);
    // Goes through the message map as a press of the button does. Nothing is being edited, so the
    // editor closes without a question and lets go of its copy of the plans.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APLAN_EXIT, BN_CLICKED),
                      LPARAM(exitButton->GetSafeHwnd()));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_TRUE(m_dlg.Plans().empty());
}

// A parent for the chooser that keeps what OK hands it.
class CChoiceParent : public CWnd, public IIDmsTaskChoiceTarget, public IIDmsRelationChoiceTarget
{
public:
    void SetIDmsChoice(const char* kinds, int count, int row) override
    {
        // Copies the bytes during the call, so the test can look at them later whatever the
        // chooser does with its own buffer.
        taskKinds.assign(kinds, kinds + count);
        taskRow = row;
    }
    void SetRelationIDmsChoice(const char* key, int value, const char* kinds, int count) override
    {
        relationKey = key;
        relationValue = value;
        relationKinds.assign(kinds, kinds + count);
    }
    std::vector<char> taskKinds;
    // The value -1 and the empty vectors stand for "not called yet". The tests use this to check
    // that cancel hands on nothing and that the interface of the other mode stays untouched.
    int taskRow = -1;
    std::string relationKey;
    int relationValue = 0;
    std::vector<char> relationKinds;
};

class IDmsChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent must exist first, as the chooser is created with it and hands its choice to
        // it. It is declared before the chooser too, so it outlives the chooser when the fixture
        // is destroyed.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
        ASSERT_TRUE(m_chooser.Create(CConfigiDmsDlg::IDD, &m_parent));
    }

    // A button of the chooser pressed: its BN_CLICKED through the message map.
    void Click(int id)
    {
        CWnd* button = m_chooser.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
    }

    CChoiceParent m_parent;
    CConfigiDmsDlg m_chooser;
};

TEST_F(IDmsChooserTest, ForATaskSourceOkHandsBackTwentyFiveBytesForTheRow)
{
    // One byte for each kind, in row order. The first and the last are set, so a list or a result
    // that is one row short or shifted shows up in the checks. Ticking row 5 adds its byte, while
    // row 1 stays 0.
    char kinds[25] = {};
    kinds[0] = 1;
    kinds[24] = 1;
    m_chooser.ShowForTask(kinds, 3);
    ASSERT_EQ(m_chooser.List().GetItemCount(), 25);
    EXPECT_EQ(m_chooser.List().GetItemText(0, 0), CString(L"PasteAlarm"));
    m_chooser.List().ToggleCellCheck(5, 1);
    Click(IDC_CFGIDMS_OK);
    ASSERT_EQ(m_parent.taskKinds.size(), 25u);
    EXPECT_EQ(m_parent.taskRow, 3);
    EXPECT_EQ(m_parent.taskKinds[0], 1);
    EXPECT_EQ(m_parent.taskKinds[5], 1);
    EXPECT_EQ(m_parent.taskKinds[24], 1);
    EXPECT_EQ(m_parent.taskKinds[1], 0);
    EXPECT_TRUE(m_parent.relationKinds.empty());
}

TEST_F(IDmsChooserTest, ItsCancelButtonHandsNothingOnAndItsOkButtonHandsTheChoiceOn)
{
    // Looks at the chooser's own style bit. IsWindowVisible would also take the window's parents
    // into account, and the parent in this fixture is never shown.
    const auto shown = [this] { return (m_chooser.GetStyle() & WS_VISIBLE) != 0; };
    char kinds[25] = {};
    m_chooser.ShowForTask(kinds, 2);
    m_chooser.ShowWindow(SW_SHOW);
    ASSERT_TRUE(shown());
    m_chooser.List().ToggleCellCheck(7, 1);
    Click(IDC_CFGIDMS_CANCEL);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(m_parent.taskKinds.empty());

    // Opening again starts from the bytes given, which are all zero. Had the cancelled tick on row
    // 7 survived, the second toggle would have removed it and the final value would be 0, not 1.
    m_chooser.ShowForTask(kinds, 2);
    m_chooser.ShowWindow(SW_SHOW);
    m_chooser.List().ToggleCellCheck(7, 1);
    Click(IDC_CFGIDMS_OK);
    EXPECT_FALSE(shown());
    ASSERT_EQ(m_parent.taskKinds.size(), 25u);
    EXPECT_EQ(m_parent.taskKinds[7], 1);
    EXPECT_EQ(m_parent.taskRow, 2);
}

TEST_F(IDmsChooserTest, ForARelationDisconnectComesFirstAndAChosenKindStaysChosen)
{
    // A relation has 26 rows, one more than a task, with Disconnect at row 0.
    char kinds[26] = {};
    kinds[0] = 1;
    kinds[3] = 1;
    m_chooser.ShowForRelation(kinds, "D1&0", 7);
    ASSERT_EQ(m_chooser.List().GetItemCount(), 26);
    EXPECT_EQ(m_chooser.List().GetItemText(0, 0), CString(L"Disconnect"));
    // The bit 0x2 belongs to column 1, the choice column. Row 3 was handed in as chosen, so its
    // check cell is locked; row 4 was not and can still be ticked. The result therefore holds rows
    // 0, 3 and 4.
    EXPECT_EQ(m_chooser.List().FindCheck(3)->enabledMask & 0x2, 0u);
    EXPECT_NE(m_chooser.List().FindCheck(4)->enabledMask & 0x2, 0u);
    m_chooser.List().ToggleCellCheck(4, 1);
    Click(IDC_CFGIDMS_OK);
    ASSERT_EQ(m_parent.relationKinds.size(), 26u);
    EXPECT_EQ(m_parent.relationKey, "D1&0");
    EXPECT_EQ(m_parent.relationValue, 7);
    EXPECT_EQ(m_parent.relationKinds[0], 1);
    EXPECT_EQ(m_parent.relationKinds[3], 1);
    EXPECT_EQ(m_parent.relationKinds[4], 1);
    EXPECT_TRUE(m_parent.taskKinds.empty());
}

// The global settings over the engine.
class GlobalAlarmDlgTest : public AlarmEditorsFixture
{
protected:
    // The engine has no global settings given to it, so the editor opens on kind 3 with an empty
    // page. PrepareToShow comes after Create, as the controls have to exist before they are
    // filled.
    void SetUp() override
    {
        AlarmEditorsFixture::SetUp();
        ASSERT_TRUE(m_dlg.Create(CGlobalAlarmDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    CGlobalAlarmDlg m_dlg;
};

TEST_F(GlobalAlarmDlgTest, SwitchingPagesKeepsThePageAndClosingAsksToSave)
{
    ASSERT_EQ(m_dlg.GetKind(), 3);
    m_dlg.CheckDlgButton(IDC_GLOBAL_RELATE, BST_CHECKED);
    // Leaving the page is what moves its controls into the dialog's copy. The tick for kind 3
    // becomes the bit 0x8 of its actions, without a question, and the editor counts as changed.
    m_dlg.SelectKind(2);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_TRUE(m_dlg.IsChanged());
    ASSERT_NE(FindGlobalSetting(m_dlg.Settings(), 3), nullptr);
    EXPECT_EQ(FindGlobalSetting(m_dlg.Settings(), 3)->actions & 0x8, 0x8);

    m_ui.QueueMessageBoxAnswer(IDYES);
    // One question covers the whole copy, not one for each page. Yes hands all of it to the
    // engine, including kind 3, which is no longer the page shown.
    m_dlg.OnExit();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Do you save the contents?"));
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    ASSERT_NE(FindGlobalSetting(stored, 3), nullptr);
    const auto logs = Posted(1023);
    ASSERT_EQ(logs.size(), 1u);
    // The log has a text at offset 1072 but an empty name at 48, since a global setting has no
    // record name to report.
    EXPECT_EQ(Field(logs[0], 1072), "Modify global");
    EXPECT_EQ(Field(logs[0], 48), "");
}

TEST_F(GlobalAlarmDlgTest, YesOnCloseKeepsThePageOfAKindWithoutAStoredSetting)
{
    // No page is switched here, so the input exists only in the controls and no setting for kind 3
    // exists yet. Yes on closing must read the shown page and create the setting, or the tick and
    // the file would be lost.
    m_dlg.CheckDlgButton(IDC_GLOBAL_SOUND, BST_CHECKED);
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_FILE, L"/opt/Sound/alarm.wav");
    m_ui.QueueMessageBoxAnswer(IDYES);
    m_dlg.OnExit();
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    const tagAlarmGlobal* motion = FindGlobalSetting(stored, 3);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->actions & 0x1, 0x1);
    EXPECT_STREQ(motion->soundFile, "/opt/Sound/alarm.wav");
}

TEST_F(GlobalAlarmDlgTest, AHideByAnotherWindowKeepsTheUnsavedPageAndOpeningAgainShowsIt)
{
    m_dlg.ShowWindow(SW_SHOW);
    m_context->AddPopup(m_dlg.GetSafeHwnd());
    // One kind's page kept in the copy, the shown one only typed.
    m_dlg.CheckDlgButton(IDC_GLOBAL_RELATE, BST_CHECKED);
    // Switching puts the page of kind 3 into the copy. What is entered next for kind 2 stays in
    // the controls, so the hide has to preserve both forms of unsaved input.
    m_dlg.SelectKind(2);
    m_dlg.CheckDlgButton(IDC_GLOBAL_SOUND, BST_CHECKED);
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_FILE, L"/opt/Sound/alarm.wav");
    // Another window opened hides every pop-up; the bar opens the editor again.
    m_context->HideAllPopups();
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    m_dlg.PrepareToShow();
    // PrepareToShow opens on kind 3 when nothing is pending, as in SetUp. Kind 2 here shows that
    // it neither reset the page nor refilled it.
    EXPECT_EQ(m_dlg.GetKind(), 2);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND), BST_CHECKED);
    CString file;
    m_dlg.GetDlgItemText(IDC_GLOBAL_SOUND_FILE, file);
    EXPECT_EQ(file, CString(L"/opt/Sound/alarm.wav"));
    // A single save stores both kinds: 3 from the copy and 2 from the controls.
    m_dlg.OnSave();
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    ASSERT_NE(FindGlobalSetting(stored, 3), nullptr) << "the page kept before the hide";
    EXPECT_EQ(FindGlobalSetting(stored, 3)->actions & 0x8, 0x8);
    ASSERT_NE(FindGlobalSetting(stored, 2), nullptr);
    EXPECT_STREQ(FindGlobalSetting(stored, 2)->soundFile, "/opt/Sound/alarm.wav");
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(GlobalAlarmDlgTest, ItsCommandsSwitchKindsEnableBrowseSaveAndTheEnginesReportReopensSave)
{
    m_dlg.ShowWindow(SW_SHOW);
    // Sends a control's notification to the dialog as the control would. A control that does not
    // exist fails the test at this point, with its id in the message.
    const auto send = [this](int id, int code) {
        CWnd* control = m_dlg.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control->GetSafeHwnd()));
    };
    const auto enabled = [this](int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    // Pairs each menu command with the kind it must select. The ids do not follow the order of the
    // kinds, so each pair is checked by itself.
    static constexpr std::pair<UINT, int> kKinds[] = {{145, 4}, {1039, 3}, {1038, 1}, {1036, 2}, {146, 6}, {147, 5}};
    for (const auto& [command, kind] : kKinds) {
        m_dlg.SendMessage(WM_COMMAND, command, 0);
        EXPECT_EQ(m_dlg.GetKind(), kind) << command;
    }
    // Goes back to kind 3, since the loop ended on kind 5 and the setting checked after the save
    // is that of kind 3.
    m_dlg.SendMessage(WM_COMMAND, 1039, 0);

    // Sound on: Browse opens, the seconds wait for "Fix Second".
    EXPECT_FALSE(enabled(IDC_GLOBAL_BROWSE));
    m_dlg.CheckDlgButton(IDC_GLOBAL_SOUND, BST_CHECKED);
    send(IDC_GLOBAL_SOUND, BN_CLICKED);
    EXPECT_TRUE(enabled(IDC_GLOBAL_BROWSE));
    EXPECT_FALSE(enabled(IDC_GLOBAL_SOUND_SECONDS));
    auto* duration = dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(IDC_GLOBAL_SOUND_TIME));
    ASSERT_NE(duration, nullptr);
    // The entry is found by position but its value is the item data, so the test makes sure that
    // position 1 stands for 2 before choosing it.
    ASSERT_EQ(duration->GetItemData(1), 2u);
    duration->SetCurSel(1);
    // SetCurSel does not notify the dialog, so the change is sent by hand. It ticks the fixed
    // duration and opens the seconds field.
    send(IDC_GLOBAL_SOUND_TIME, CBN_SELCHANGE);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND_FIX), BST_CHECKED);
    EXPECT_TRUE(enabled(IDC_GLOBAL_SOUND_SECONDS));
    // Lies above the upper limit. Saving brings it down to 10000, in the field as well as in the
    // stored setting.
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_SECONDS, L"20000");

    m_ui.QueueFileDialogAnswer({true, {CString(L"/opt/Sound/bell.wav")}, 1});
    send(IDC_GLOBAL_BROWSE, BN_CLICKED);
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_TRUE(m_ui.FileDialogs()[0].open);
    EXPECT_EQ(m_ui.FileDialogs()[0].defaultExt, CString(L"Audio"));
    EXPECT_EQ(m_ui.FileDialogs()[0].filter, CString(L"WMA Files (*.WAV) | *.WAV|"));
    CString file;
    m_dlg.GetDlgItemText(IDC_GLOBAL_SOUND_FILE, file);
    EXPECT_EQ(file, CString(L"/opt/Sound/bell.wav"));

    send(IDC_GLOBAL_SAVE, BN_CLICKED);
    // Save stays disabled until the engine reports the settings as saved, which keeps a second
    // save from being sent while the first is under way.
    EXPECT_FALSE(enabled(IDC_GLOBAL_SAVE));
    CString seconds;
    m_dlg.GetDlgItemText(IDC_GLOBAL_SOUND_SECONDS, seconds);
    EXPECT_EQ(seconds, CString(L"10000"));
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    const tagAlarmGlobal* motion = FindGlobalSetting(stored, 3);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->actions & 0x1, 0x1);
    EXPECT_EQ(motion->soundDuration, 10000);
    // Compares with the full mask, so both bits, 0x10000 and 0x2, have to be set; a check for a
    // value other than zero would accept either one.
    EXPECT_EQ(motion->soundOptions & 0x10002, 0x10002);
    EXPECT_STREQ(motion->soundFile, "/opt/Sound/bell.wav");
    EXPECT_EQ(Posted(1023).size(), 1u);

    // The engine's saved report opens Save again and clears the mark.
    RunEngine();
    Deliver();
    EXPECT_TRUE(enabled(IDC_GLOBAL_SAVE));
    EXPECT_FALSE(m_dlg.IsChanged());
    send(IDC_GLOBAL_EXIT, BN_CLICKED);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(GlobalAlarmDlgTest, AnUntouchedPageClosesWithoutAQuestion)
{
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_EXIT, BN_CLICKED), 0);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_TRUE(Posted(1023).empty());
}

TEST_F(GlobalAlarmDlgTest, TvWallPageFetchesThePictureAndStoresTheMarkedScreenWithItsSplit)
{
    // The walls and the two base addresses have to be in the cell before the page is selected,
    // because selecting it is what asks for the picture.
    m_dlg.TvWallCell().SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    m_dlg.SelectKind(kGlobalTvWallKind);
    const auto requests = Posted(904);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].result, 1);
    EXPECT_EQ(requests[0].arg3, 2);
    // Both servers are offered in one request: each base address gets the picture's name, and the
    // two are joined by a bar. The text at offset 304 names the local file that receives the
    // picture.
    EXPECT_EQ(Field(requests[0], 48), "http://vms/a//mainwall.bmp|http://vms/b//mainwall.bmp");
    EXPECT_NE(Field(requests[0], 304).find("/vms/mainwall.bmp"), std::string::npos);
    // The wall counts as shown once the answer has been delivered, so the checks on the cell
    // follow this call.
    Deliver();
    CAlarmTvWnd& cell = m_dlg.TvWallCell();
    ASSERT_EQ(cell.GetShownWall(), 1);
    EXPECT_TRUE(cell.HasPicture());

    CVmsChannelButton* button = cell.GetScreenMap().at(1).screens.at(1).button;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsWindowEnabled());
    kavo::test::Click(button->GetSafeHwnd());
    EXPECT_TRUE(button->IsSelected());
    // The key joins the device id and the channel index of the screen, here 9001 and 0. A newly
    // marked screen starts with a split of 4, for which split button 1 is pressed; button 2 stands
    // for 9.
    EXPECT_EQ(cell.SplitMap().at("9001|0"), 4);
    EXPECT_EQ(m_dlg.SplitButton(1).m_bPressed, 1);
    // Choosing a split applies to the screen marked last, so the map's value and the number on
    // that screen's button both change from 4 to 9.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(4746, BN_CLICKED), 0);
    EXPECT_EQ(cell.SplitMap().at("9001|0"), 9);
    EXPECT_EQ(button->m_nLinkIndex, 9);

    // A second screen marked shows 4 again; a right click on the first shows its 9.
    CVmsChannelButton* second = cell.GetScreenMap().at(1).screens.at(2).button;
    ASSERT_NE(second, nullptr);
    kavo::test::Click(second->GetSafeHwnd());
    EXPECT_EQ(m_dlg.SplitButton(1).m_bPressed, 1);
    kavo::test::RightClick(button->GetSafeHwnd());
    EXPECT_EQ(m_dlg.SplitButton(2).m_bPressed, 1);
    EXPECT_EQ(m_dlg.SplitButton(1).m_bPressed, 0);
    // Unmarks the second screen again, so that exactly one screen is left to be stored, the first
    // with its split of 9.
    kavo::test::Click(second->GetSafeHwnd());

    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SAVE, BN_CLICKED), 0);
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    const tagAlarmGlobal* wall = FindGlobalSetting(stored, kGlobalTvWallKind);
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->screens.size(), 1u);
    EXPECT_EQ(wall->screens[0].devid, 9001);
    EXPECT_EQ(wall->screens[0].chlindex, 0);
    EXPECT_EQ(wall->screens[0].wndnum, 9);

    // Unmarking erases the split and leaves the split buttons unmarked.
    kavo::test::Click(button->GetSafeHwnd());
    EXPECT_EQ(cell.SplitMap().count("9001|0"), 0u);
    EXPECT_EQ(m_dlg.SplitButton(2).m_bPressed, 0);
}

// A TV-wall cell alone on a parent window of the given size.
struct PlaceCase
{
    const char* label;
    int width;
    int height;
    // Expected places of the screens with keys 1 and 2, in the cell's client coordinates.
    RECT screen1;
    RECT screen2;
};

class AlarmTvWndPlaceTest : public AlarmEditorsFixture, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(AlarmTvWndPlaceTest, ScreensArePlacedByThePicturesScale)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP, CRect(0, 0, 1700, 1000), nullptr, 0));
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&parent, 1));
    // The size has to be set before the wall is shown, since the buttons are placed by the cell's
    // size at that time.
    cell.MoveWindow(0, 0, GetParam().width, GetParam().height);
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    cell.ShowTvWall(1);
    Deliver();
    ASSERT_EQ(cell.GetShownWall(), 1);
    for (const auto& [key, expected] : {std::pair{1, GetParam().screen1}, std::pair{2, GetParam().screen2}}) {
        CVmsChannelButton* button = cell.GetScreenMap().at(1).screens.at(key).button;
        CRect place;
        // A window's rectangle comes in screen coordinates, so it is converted to the cell's own
        // before the comparison. Otherwise the result would depend on where the parent stands.
        button->GetWindowRect(&place);
        cell.ScreenToClient(&place);
        EXPECT_EQ(place, CRect(expected)) << "screen " << key;
    }
    // Showing the shown wall again only lays the buttons out: no new request.
    DorvanClearPostedRequests(StandIn(*m_context));
    cell.ShowTvWall(1);
    EXPECT_TRUE(Posted(904).empty());
}

// FullScale gives the places unscaled, for a picture of 1600 x 900. In a cell of 400 x 300 the
// width sets the scale at 1/4, so the picture is 225 high and starts 37.5 down. The top of screen
// 1 is 450/4 + 37.5 = 150 and its bottom 675/4 + 37.5 = 206.25, cut to 206. Fractions are dropped
// after the sum: cutting 112.5 and 37.5 first would give 149.
INSTANTIATE_TEST_SUITE_P(Cases, AlarmTvWndPlaceTest,
                         ::testing::Values(PlaceCase{"QuarterScale", 400, 300, {200, 150, 300, 206}, {0, 37, 100, 93}},
                                           PlaceCase{"FullScale", 1600, 900, {800, 450, 1200, 675}, {0, 0, 400, 225}},
                                           PlaceCase{"HalfScaleCentredDown", 800, 900, {400, 450, 600, 562}, {0, 225, 200, 337}}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.label); });

TEST_F(AlarmEditorsFixture, AWallTheServerDoesNotKnowFailsWithOneMessage)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    CAlarmOutTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&parent, 1));
    TvWallMap walls = EditorWalls();
    // Wall 7 is in the cell's own map as a copy of wall 1, so the cell asks for its picture; it is
    // the server that does not have the wall. The failure therefore arrives with Deliver and not
    // at ShowTvWall.
    walls[7] = walls.at(1);
    cell.SetScreenMap(walls, "http://vms/a", "http://vms/b");
    cell.ShowTvWall(7);
    ASSERT_EQ(Posted(904).size(), 1u);
    EXPECT_EQ(Posted(904)[0].arg3, 3);
    Deliver();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Fail to download pic!"));
    // The value -1 means that no wall is shown; a failed fetch must not leave wall 7 marked as
    // shown without a picture.
    EXPECT_EQ(cell.GetShownWall(), -1);
}

TEST_F(AlarmEditorsFixture, APictureNameThatLeavesThePictureFolderIsNeverAskedFor)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&parent, 1));
    TvWallMap walls = EditorWalls();
    // The name would climb two folders up from where pictures are kept. The cell turns it down
    // before anything is posted, so there is neither a request nor a file.
    std::snprintf(walls.at(1).pic, sizeof walls.at(1).pic, "../../outside.bmp");
    cell.SetScreenMap(walls, "http://vms/a", "http://vms/b");
    cell.ShowTvWall(1);
    EXPECT_TRUE(Posted(904).empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "outside.bmp"));
}

TEST_F(AlarmEditorsFixture, OutputCellMarksWithoutSplitsAndTellsWhetherTheyChanged)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    CAlarmOutTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&parent, 1));
    cell.MoveWindow(0, 0, 400, 300);
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    // Screens can be marked as soon as the map is set, without a picture having been fetched. The
    // cell compares its links with those it started from: none at first, changed after one click,
    // and unchanged again once the links are cleared.
    EXPECT_EQ(cell.IsLinkChanged(), 0);
    CVmsChannelButton* button = cell.GetScreenMap().at(1).screens.at(2).button;
    kavo::test::Click(button->GetSafeHwnd());
    EXPECT_EQ(cell.IsLinkChanged(), 1);
    EXPECT_EQ(cell.Links().at("9001|1").screenIndex, 1);
    cell.ClearLinks();
    EXPECT_EQ(cell.IsLinkChanged(), 0);
    EXPECT_FALSE(button->IsSelected());
}

} // namespace
} // namespace alarmeditortest

namespace alarmeditortest {
namespace {

// The task editor's iDms sources and the engine's saved report.
class ConfigAlarmIDmsTest : public AlarmEditorsFixture
{
protected:
    // Task 0 has a single channel from a bank unit with one chosen kind, at index 2, so the kind
    // button starts with a count of 1. Channel index 1 is shown as ATM 2, since the name counts
    // from one.
    void SetUp() override
    {
        AlarmEditorsFixture::SetUp();
        AlarmTaskMap tasks;
        tasks[0] = EngineTask(0, L"Bank");
        tagAlarmParam atm;
        atm.id = 40;
        std::snprintf(atm.devid, sizeof atm.devid, "B1");
        atm.chlindex = 1;
        atm.devtype = 7;
        atm.alarmtype = 0x10000;
        atm.valid = 0x10000;
        atm.idmsalarm[2] = 1;
        tasks[0].channels = {atm};
        m_engine->SetTaskList(tasks);
        ASSERT_TRUE(m_dlg.Create(CConfigAlarmDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    // The count on the row's kind button (column 6): the button's own text,
    // with no caption beside it.
    std::string ButtonCount(int row)
    {
        const tagCellControls* cells = m_list->FindCells(row);
        if (!cells)
            return {};
        EXPECT_STREQ(cells->caption[6], "");
        return cells->label[6];
    }

    CConfigAlarmDlg m_dlg;
    CProcessListCtrl* m_list = nullptr;
};

TEST_F(ConfigAlarmIDmsTest, TheKindButtonOpensTheChooserAt251By223OnlyWhileEditingAndOkCountsTheKinds)
{
    m_list = static_cast<CProcessListCtrl*>(m_dlg.GetDlgItem(IDC_CFGALARM_LIST));
    ASSERT_EQ(m_list->GetItemCount(), 1);
    EXPECT_EQ(m_list->GetItemText(0, 2), CString(L"ATM 2"));
    EXPECT_EQ(ButtonCount(0), "1");

    // The message carries row 0 in its low word and column 6 in its high word. In view mode it
    // must not open the chooser, which may not even have a window yet, so the next line looks at
    // the handle first.
    m_dlg.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(0, 6), 0);
    EXPECT_FALSE(m_dlg.IDmsChooser().GetSafeHwnd() && m_dlg.IDmsChooser().IsWindowVisible());

    m_dlg.OnModify();
    m_dlg.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(0, 6), 0);
    CConfigiDmsDlg& chooser = m_dlg.IDmsChooser();
    ASSERT_TRUE(chooser.GetSafeHwnd());
    ASSERT_TRUE(chooser.IsWindowVisible());
    // Its own area: the title bar is the window manager's, added around it.
    CRect placed;
    chooser.GetClientRect(&placed);
    EXPECT_EQ(placed.Size(), CSize(251, 223));
    EXPECT_EQ(chooser.GetMode(), CConfigiDmsDlg::kModeTask);
    ASSERT_EQ(chooser.List().GetItemCount(), 25);
    // Adds kind 7 to the kind 2 already chosen. OK has to merge nothing away: the count goes from
    // 1 to 2, and both bytes are set in the editor's copy before the save.
    chooser.List().ToggleCellCheck(7, 1);
    CWnd* ok = chooser.GetDlgItem(IDC_CFGIDMS_OK);
    ASSERT_NE(ok, nullptr);
    chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CFGIDMS_OK, BN_CLICKED), LPARAM(ok->GetSafeHwnd()));
    EXPECT_FALSE(chooser.IsWindowVisible());
    EXPECT_EQ(ButtonCount(0), "2");
    EXPECT_EQ(m_dlg.Tasks().at(0).channels[0].idmsalarm[7], 1);
    EXPECT_EQ(m_dlg.Tasks().at(0).channels[0].idmsalarm[2], 1);

    m_dlg.OnSave();
    AlarmTaskMap stored;
    m_engine->GetTaskList(stored);
    EXPECT_EQ(stored.at(0).channels[0].idmsalarm[7], 1);
    // The engine's report of the save refills the editor through the routing:
    // a row added meanwhile and not saved goes.
    m_list->InsertItem(1, L"stray");
    RunEngine();
    m_context->m_msgWnd.DrainQueue();
    EXPECT_EQ(m_list->GetItemCount(), 1);
}

// In the shipped languages the chooser's list is 232 x 145; its choice
// column, which holds only its heading and a check cell, stays in view, and
// the kind column takes the rest, at least its given 100 pixels.
TEST_F(ConfigAlarmIDmsTest, TheChoosersListKeepsItsSizeAndItsCheckCellsInView)
{
    m_list = static_cast<CProcessListCtrl*>(m_dlg.GetDlgItem(IDC_CFGALARM_LIST));
    m_dlg.OnModify();
    // Opens the chooser once in each language, as the headings differ in width and the columns
    // have to fit in both.
    for (int code : {2, 1}) {
        SCOPED_TRACE(code == 2 ? "English" : "Chinese");
        UseShippedLanguage(code);
        m_dlg.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(0, 6), 0);
        // The texts are in the chooser by now, so the language is dropped before the first check.
        // A failed ASSERT below therefore cannot leave it in place for later tests, and the next
        // pass loads its own.
        CInitLanguage::DeleteInstance();
        CConfigiDmsDlg& chooser = m_dlg.IDmsChooser();
        ASSERT_TRUE(chooser.GetSafeHwnd());
        CProcessListCtrl& list = chooser.List();
        ASSERT_EQ(list.GetItemCount(), 25);
        CRect place;
        list.GetWindowRect(&place);
        EXPECT_EQ(place.Size(), CSize(232, 145));
        CRect client;
        list.GetClientRect(&client);
        EXPECT_GE(list.GetColumnWidth(0), 100);
        EXPECT_GE(list.GetColumnWidth(1), 40);
        // Twenty-five kinds take more rows than the list shows: the vertical
        // scroll bar takes its share.
        EXPECT_LE(list.GetColumnWidth(0) + list.GetColumnWidth(1), client.Width() - GetSystemMetrics(SM_CXVSCROLL));
    }
}

} // namespace
// Remembers how many question boxes were counted open while it answered,
// the count the shell's quit and unlock wait on.
class COpenQuestionResponder : public kavo::CRecordingResponder
{
public:
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        // Reads the counter before the answer is given, at the moment the user would see the box.
        // The code that shows a question must therefore have raised the counter already, and
        // lowers it after the answer.
        openWhileShown.push_back(g_nOpenQuestionBoxes);
        return CRecordingResponder::ShowMessageBox(request);
    }
    std::vector<int> openWhileShown;
};

TEST_F(AlarmEditorsFixture, ATreeDoubleClickAddsTheSelectedItemOnlyWhenItIsUnderThePointer)
{
    CConfigAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CConfigAlarmDlg::IDD, nullptr));
    editor.SendMessage(WM_USER + 305);
    editor.PrepareToShow();
    editor.ShowWindow(SW_SHOW);
    editor.OnNew();
    auto* tree = static_cast<CTreeCtrl*>(editor.GetDlgItem(IDC_CFGALARM_TREE));
    ASSERT_NE(tree, nullptr);
    HTREEITEM gate = nullptr;
    // Walks the siblings of a level and goes down into each item's children, and stops as soon as
    // the item is found. Only an item without children is accepted, so a group of the same name is
    // passed over. It is a std::function because a lambda has no name by which to call itself.
    std::function<void(HTREEITEM)> find = [&](HTREEITEM item) {
        for (; item && !gate; item = tree->GetNextSiblingItem(item)) {
            if (tree->GetItemText(item) == CString(L"Gate 2") && !tree->ItemHasChildren(item))
                gate = item;
            tree->Expand(item, TVE_EXPAND);
            find(tree->GetChildItem(item));
        }
    };
    find(tree->GetRootItem());
    ASSERT_NE(gate, nullptr);
    tree->SelectItem(gate);
    // Moves the real pointer as well as sending the click, so the two agree whether the editor
    // looks at the message's position or asks for the cursor's.
    const auto doubleClickAt = [&](CPoint point) {
        CPoint screen = point;
        tree->ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::DoubleClick(tree->GetSafeHwnd(), POINT{point.x, point.y});
    };
    CRect client;
    tree->GetClientRect(&client);
    // Five pixels from the lower left corner there is no item, while Gate 2 is still selected.
    // This shows that the selection alone is not enough to add a channel.
    doubleClickAt(CPoint(client.left + 5, client.bottom - 5));
    EXPECT_TRUE(editor.Tasks().at(0).channels.empty()) << "beside the items nothing is added";
    CRect row;
    // TRUE asks for the rectangle of the item's text alone and not of the whole line, so its
    // centre is certain to lie on the item. The channel added has index 1, as Gate 2 counts from
    // one.
    ASSERT_TRUE(tree->GetItemRect(gate, &row, TRUE));
    doubleClickAt(row.CenterPoint());
    ASSERT_EQ(editor.Tasks().at(0).channels.size(), 1u);
    EXPECT_EQ(editor.Tasks().at(0).channels[0].chlindex, 1);
    editor.DestroyWindow();
}

TEST_F(AlarmEditorsFixture, SaveQuestionsOfTheEditorsHoldQuitAndUnlockWhileOpen)
{
    AlarmTaskMap tasks;
    tasks[0] = EngineTask(0, L"Subzone1");
    m_engine->SetTaskList(tasks);
    CConfigAlarmDlg taskEditor;
    CAlarmPlanDlg planEditor;
    CGlobalAlarmDlg globals;
    ASSERT_TRUE(taskEditor.Create(CConfigAlarmDlg::IDD, nullptr));
    ASSERT_TRUE(planEditor.Create(CAlarmPlanDlg::IDD, nullptr));
    ASSERT_TRUE(globals.Create(CGlobalAlarmDlg::IDD, nullptr));
    // Answers every box of this test in place of the fixture's responder. The default answer No
    // lets each of the three editors close and drop its edit.
    COpenQuestionResponder answers;
    answers.defaultAnswer = IDNO;
    kavo::CScopedUiResponder scope(answers);

    taskEditor.PrepareToShow();
    taskEditor.OnNew();
    taskEditor.CloseEditor();
    planEditor.PrepareToShow();
    planEditor.OnNew();
    planEditor.CloseEditor();
    globals.PrepareToShow();
    globals.CheckDlgButton(IDC_GLOBAL_RELATE, BST_CHECKED);
    globals.OnExit();

    // One box for each editor, and the counter at 1 in each: every question was counted, and none
    // was still counted when the next one opened.
    EXPECT_EQ(answers.openWhileShown, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(g_nOpenQuestionBoxes, 0) << "each answer lowers the count again";

    // Yes to saving a task switched on meanwhile: the refusal is part of the question.
    answers.openWhileShown.clear();
    taskEditor.PrepareToShow();
    taskEditor.OnModify();
    // The task is switched on after Modify succeeded, when it was still stopped. Saving therefore
    // meets a running task that the start of the edit could not have refused.
    taskEditor.SwitchAlarmItem(0, true);
    RunEngine();
    answers.defaultAnswer = IDYES;
    taskEditor.CloseEditor();
    // The second value is 1 and not 2 or 0: the refusal appears while the question is still
    // counted and does not add a count of its own.
    EXPECT_EQ(answers.openWhileShown, (std::vector<int>{1, 1})) << "the question, then \"Alarmtask is running!\"";
    EXPECT_EQ(g_nOpenQuestionBoxes, 0);
    EXPECT_EQ(taskEditor.GetEditMode(), kEditModify) << "the editor stays open";
    taskEditor.DestroyWindow();
    planEditor.DestroyWindow();
    globals.DestroyWindow();
}

} // namespace alarmeditortest
