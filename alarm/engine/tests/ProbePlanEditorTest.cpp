/*
 * Exercises the alarm plan editor by pressing its buttons and reading back its own copy of the
 * plans, the message boxes and what reaches the engine. Open gives the engine two tasks, Gate (0)
 * and Yard (1), plus optional plans, and then shows the dialog. New starts a plan in edit mode 1,
 * Add appends the selected task as an entry, and Save checks the name and the entry times before
 * it returns to mode 0. A refused Save leaves the editor in mode 1, so a test can correct the
 * input and press Save again.
 */
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "alarm/engine/AlarmPlanDlg.h"
#include "platform/testing/WinTest.h"

#include <string>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

constexpr int kCombo = 1083;
constexpr int kNameEdit = 1137;
constexpr int kNew = 1078;
constexpr int kAdd = 145;
constexpr int kSave = 1081;

tagAlarmTask ProbeTask(int id, const wchar_t* name)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    task.change = 1;
    return task;
}

class ProbePlanEditor : public AlarmEditorsFixture
{
protected:
    // The engine's lists are set before PrepareToShow so that the editor starts from them. The
    // window is created just once, even if a test opens the dialog again.
    void Open(const AlarmPlanMap& plans = {})
    {
        AlarmTaskMap tasks;
        tasks[0] = ProbeTask(0, L"Gate");
        tasks[1] = ProbeTask(1, L"Yard");
        m_engine->SetTaskList(tasks);
        m_engine->SetPlanList(plans);
        if (!m_dlg.GetSafeHwnd())
            ASSERT_TRUE(m_dlg.Create(CAlarmPlanDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    HWND Item(int id) { return FindChildById(m_dlg.GetSafeHwnd(), id); }
    void Press(int id) { Click(Item(id)); }
    void TypeName(const wchar_t* name) { ::SetWindowTextW(Item(kNameEdit), name); }
    // The index is a position in the task list, not a task id; with the two tasks from Open both
    // happen to be equal.
    void AddTask(int index)
    {
        m_dlg.TaskList().SetCurSel(index);
        Press(kAdd);
    }
    // Writes the texts straight into the list cells, start in column 1 and end in column 2; the
    // entry itself changes when the editor next reads the rows, for instance on Save.
    void SetTimes(int row, const wchar_t* start, const wchar_t* end)
    {
        m_dlg.Entries().SetItemText(row, 1, start);
        m_dlg.Entries().SetItemText(row, 2, end);
    }

    CAlarmPlanDlg m_dlg;
};

TEST_F(ProbePlanEditor, EmptyPlanNameIsRefused)
{
    Open();
    Press(kNew);
    TypeName(L"");
    Press(kSave);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The alarmplan name is not correct!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(m_dlg.GetEditMode(), 1);
    // The refused plan is still in the editor's copy, with change at 3.
    EXPECT_EQ(m_dlg.Plans().begin()->second.change, 3);
}

// The first free id is 0, so the default name carries 0 + 1.
TEST_F(ProbePlanEditor, NewPlanIsNamedProjectWithIdPlusOne)
{
    Open();
    Press(kNew);
    ASSERT_EQ(m_dlg.CurrentPlanId(), 0);
    EXPECT_EQ(std::wstring(m_dlg.Plans().at(0).name), L"Project1");
}

// Ids run from 0 to 255, so a full map leaves no id for another plan: the count stays at 256 and
// the editor does not enter edit mode.
TEST_F(ProbePlanEditor, NewDoesNothingWithAll256PlanIdsTaken)
{
    AlarmPlanMap plans;
    for (int id = 0; id <= 255; ++id) {
        plans[id].id = id;
        SetName(plans[id].name, (L"P" + std::to_wstring(id)).c_str());
    }
    Open(plans);
    Press(kNew);
    EXPECT_EQ(m_dlg.Plans().size(), 256u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
}

// Entries are not unique by task: adding Yard twice gives two entries with id 1 and two rows.
TEST_F(ProbePlanEditor, SameTaskCanBeAppendedTwiceAndTheSelectionStaysOnTheLastTask)
{
    Open();
    Press(kNew);
    AddTask(1);
    AddTask(1);
    ASSERT_EQ(m_dlg.Plans().at(0).entries.size(), 2u);
    EXPECT_EQ(m_dlg.Plans().at(0).entries[0].id, 1);
    EXPECT_EQ(m_dlg.Plans().at(0).entries[1].id, 1);
    EXPECT_EQ(m_dlg.Entries().GetItemCount(), 2);
    EXPECT_EQ(m_dlg.Entries().GetItemText(1, 0), CString(L"Yard"));
}

TEST_F(ProbePlanEditor, AddMovesTheTaskListSelectionToTheNextTask)
{
    Open();
    Press(kNew);
    AddTask(0);
    EXPECT_EQ(m_dlg.TaskList().GetCurSel(), 1);
    // The entry comes from the selection at the time of the press, before it moves on from 0 to 1.
    EXPECT_EQ(m_dlg.Plans().at(0).entries[0].id, 0);
}

TEST_F(ProbePlanEditor, AddWithoutATaskSelectedShowsClientMessage24)
{
    Open();
    Press(kNew);
    // Index -1 clears the selection, so Add has no task to take: it shows the message and appends
    // nothing.
    m_dlg.TaskList().SetCurSel(-1);
    Press(kAdd);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Please select one alarm area"));
    EXPECT_TRUE(m_dlg.Plans().at(0).entries.empty());
}

// The end is stored with 59 seconds, so equal texts still span nearly a minute: 08:30 to 08:30
// becomes 08:30:00 to 08:30:59. An end text of 08:29 is refused.
TEST_F(ProbePlanEditor, EqualStartAndEndTextsAreAcceptedOneMinuteBeforeIsRefused)
{
    Open();
    Press(kNew);
    AddTask(0);
    SetTimes(0, L"08:30", L"08:29");
    Press(kSave);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Endtime must be more than Starttime!"));
    EXPECT_EQ(m_dlg.GetEditMode(), 1);

    SetTimes(0, L"08:30", L"08:30");
    Press(kSave);
    // The recorder keeps earlier boxes, so a count still at 1 means the second Save showed none.
    EXPECT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    const tagAlarmTask& entry = m_dlg.Plans().at(0).entries.at(0);
    std::time_t start = static_cast<std::time_t>(entry.start);
    std::time_t end = static_cast<std::time_t>(entry.end);
    // localtime may reuse one static result, so each value is copied out before the next call.
    std::tm startTm = *std::localtime(&start);
    std::tm endTm = *std::localtime(&end);
    EXPECT_EQ(startTm.tm_hour, 8);
    EXPECT_EQ(startTm.tm_min, 30);
    EXPECT_EQ(startTm.tm_sec, 0);
    EXPECT_EQ(endTm.tm_hour, 8);
    EXPECT_EQ(endTm.tm_min, 30);
    EXPECT_EQ(endTm.tm_sec, 59);
}

TEST_F(ProbePlanEditor, OpeningThePlanComboReReadsTheTimesAndShowsTheEndTimeMessage)
{
    AlarmPlanMap plans;
    plans[0].id = 0;
    SetName(plans[0].name, L"Week");
    plans[0].change = 1;
    tagAlarmTask entry = ProbeTask(0, L"Gate");
    plans[0].entries.push_back(entry);
    Open(plans);
    ASSERT_EQ(m_dlg.GetEditMode(), 0);
    ASSERT_EQ(m_dlg.Entries().GetItemCount(), 1);
    SetTimes(0, L"10:00", L"09:00");
    // The click alone makes the editor read the rows again, outside edit mode and without Save, so
    // the reversed times are reported here.
    Click(Item(kCombo));
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Endtime must be more than Starttime!"));
}

TEST_F(ProbePlanEditor, SavingANewPlanPostsLogRequest1018)
{
    Open();
    Press(kNew);
    TypeName(L"Week");
    Press(kSave);
    // Posted requests have to be delivered before Posted can find them.
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1018);
    ASSERT_EQ(logs.size(), 1u);
    // The message is read as raw bytes: the plan name stands at offsets 48 and 304, the log text
    // at 1072. A change to the layout of tagLogicMsg breaks these checks.
    const char* bytes = reinterpret_cast<const char*>(&logs[0]);
    EXPECT_EQ(std::string(bytes + 48), "Week");
    EXPECT_EQ(std::string(bytes + 304), "Week");
    EXPECT_EQ(std::string(bytes + 1072), "New project:Week");
    AlarmPlanMap stored;
    m_engine->GetPlanList(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::wstring(stored.begin()->second.name), L"Week");
}

// No plan exists here, so id 3 is unknown and the number of pending commands must not change.
TEST_F(ProbePlanEditor, SwitchingAPlanNotInTheEditorsCopyDoesNothing)
{
    Open();
    const std::size_t before = m_engine->PendingCommands();
    m_dlg.SwitchAlarmItem(3, true);
    EXPECT_EQ(m_engine->PendingCommands(), before);
}

TEST_F(ProbePlanEditor, DeletingAPlanAsksThenLogs1020AndStoresTheRest)
{
    AlarmPlanMap plans;
    for (int id : {0, 1}) {
        plans[id].id = id;
        SetName(plans[id].name, id == 0 ? L"Week" : L"Weekend");
        plans[id].change = 1;
    }
    Open(plans);
    m_dlg.SelectPlan(0, true);
    // The answer is queued before the press because the question comes up while the click is being
    // handled.
    m_ui.QueueMessageBoxAnswer(IDYES);
    Press(1080);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, CString(L"Are you sure to delete the plan?"));
    EXPECT_EQ(boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1020);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&logs[0]) + 1072), "Delete project:Week");
    AlarmPlanMap stored;
    m_engine->GetPlanList(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, 1);
    // With plan 0 gone, the selection moves to the remaining plan 1.
    EXPECT_EQ(m_dlg.CurrentPlanId(), 1);
}

TEST_F(ProbePlanEditor, RemovingWithNothingSelectedSaysSo)
{
    Open();
    Press(kNew);
    // The new plan has no entries, so there is no row that could be selected.
    Press(1228);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"please select one channel to remove!"));
}

}  // namespace
}  // namespace alarmeditortest
