/*
 * Takes a CConfigAlarmDlg through creating, renaming, saving, cancelling and deleting alarm tasks,
 * and checks its working copy, its controls and the requests it posts. Open gives the engine a
 * task map before the dialog prepares itself. GetEditMode is 0 at rest, 1 while a new task is
 * edited and 2 while an existing one is modified. A refused save stays in its mode, while a good
 * save or a cancel returns to 0. A task's change field follows along, 3 during an edit and 1
 * afterwards.
 */
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "alarm/engine/ConfigAlarmDlg.h"
#include "platform/testing/WinTest.h"

#include <cstring>
#include <string>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

// The combo and the name edit take turns: the combo shows at rest, the edit while a task is being
// edited.
constexpr int kCombo = 1028;
constexpr int kNameEdit = 1136;
// Ids are unique only within one dialog; the rule dialog uses 145 for its own Add button. Item
// therefore searches below this dialog's window only.
constexpr int kNew = 145;
constexpr int kModify = 1034;
constexpr int kDel = 1029;
constexpr int kSave = 1037;

tagAlarmTask ProbeTask(int id, const wchar_t* name)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    // The value a task returns to after a save or a cancel, so tests can tell a resting task from
    // one being edited.
    task.change = 1;
    return task;
}

class ProbeTaskEditor : public AlarmEditorsFixture
{
protected:
    // Does not send WM_USER + 305, unlike the rule editor's Open; tests that use the device tree
    // send it themselves.
    void Open(const AlarmTaskMap& tasks)
    {
        m_engine->SetTaskList(tasks);
        if (!m_dlg.GetSafeHwnd())
            ASSERT_TRUE(m_dlg.Create(CConfigAlarmDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    HWND Item(int id) { return FindChildById(m_dlg.GetSafeHwnd(), id); }
    void Press(int id) { Click(Item(id)); }
    // Replaces the whole text at once, so nothing of the proposed name is left.
    void TypeName(const wchar_t* name) { ::SetWindowTextW(Item(kNameEdit), name); }

    // Returns the boxes raised since the test began, so a later check needs a new call and an
    // unchanged count means no new box.
    std::vector<kavo::CMessageBoxRequest> Boxes() { return m_ui.MessageBoxes(); }

    CConfigAlarmDlg m_dlg;
};

TEST_F(ProbeTaskEditor, NewTaskNameIsSubzoneWithTheNumberRaisedPastNamesInUse)
{
    AlarmTaskMap tasks;
    tasks[1] = ProbeTask(1, L"Subzone1");
    tasks[2] = ProbeTask(2, L"Subzone2");
    Open(tasks);
    Press(kNew);
    // Id and name number are chosen separately: the free id 0 is taken, while the name moves on to
    // 3 because Subzone1 and Subzone2 exist.
    ASSERT_EQ(m_dlg.CurrentTaskId(), 0);
    EXPECT_EQ(std::wstring(m_dlg.Tasks().at(0).name), L"Subzone3");
    EXPECT_EQ(Text(Item(kNameEdit)), CString(L"Subzone3"));
    EXPECT_TRUE(IsVisible(Item(kNameEdit)));
    EXPECT_FALSE(IsVisible(Item(kCombo)));
    // New, Delete and Modify stay disabled during an edit, so a second edit cannot be started over
    // the first.
    EXPECT_FALSE(IsEnabled(Item(kNew)));
    EXPECT_FALSE(IsEnabled(Item(kDel)));
    EXPECT_FALSE(IsEnabled(Item(kModify)));
}

TEST_F(ProbeTaskEditor, NewDoesNothingWhenAll256IdsAreTaken)
{
    AlarmTaskMap tasks;
    // Ids 0 to 255 make 256 tasks. The T names keep clear of the Subzone pattern, so only the lack
    // of an id can stop New.
    for (int id = 0; id <= 255; ++id)
        tasks[id] = ProbeTask(id, (L"T" + std::to_wstring(id)).c_str());
    Open(tasks);
    Press(kNew);
    EXPECT_EQ(m_dlg.Tasks().size(), 256u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTaskEditor, NewDoesNothingWhenATaskIdLiesAbove255)
{
    AlarmTaskMap tasks;
    // Ids 0 to 255 are all free here, yet one task with id 300 is enough to make New do nothing,
    // and without a message.
    tasks[300] = ProbeTask(300, L"Far");
    Open(tasks);
    Press(kNew);
    EXPECT_EQ(m_dlg.Tasks().size(), 1u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTaskEditor, NameOf31BytesIsStoredAnd32IsRefusedKeepingTheEdit)
{
    Open({});
    Press(kNew);
    // Each 'a' is one byte, so the character count equals the byte count that the limit is about:
    // 32 is refused, 31 fits.
    TypeName(std::wstring(32, L'a').c_str());
    Press(kSave);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The alarmtask name is too long!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_TRUE(boxes[0].type & MB_ICONEXCLAMATION);
    // The refused save leaves the edit open and the task marked 3, so the shorter name can be
    // saved without pressing New again.
    EXPECT_EQ(m_dlg.GetEditMode(), 1);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 3);
    EXPECT_TRUE(IsVisible(Item(kSave)));

    TypeName(std::wstring(31, L'a').c_str());
    Press(kSave);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    EXPECT_EQ(std::wstring(m_dlg.Tasks().at(0).name), std::wstring(31, L'a'));
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 1);
}

// Only length and duplicates are refused; an empty name is saved without a message.
TEST_F(ProbeTaskEditor, EmptyTaskNameIsAccepted)
{
    Open({});
    Press(kNew);
    TypeName(L"");
    Press(kSave);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    EXPECT_EQ(std::wstring(m_dlg.Tasks().at(0).name), L"");
}

TEST_F(ProbeTaskEditor, RenamingToAnotherTasksNameIsRefusedKeepingOwnNameIsAccepted)
{
    AlarmTaskMap tasks;
    tasks[0] = ProbeTask(0, L"Gate");
    tasks[1] = ProbeTask(1, L"Yard");
    Open(tasks);
    // Selects the second task, so that Gate belongs to a different task than the one being
    // renamed.
    m_dlg.SelectTask(1, true);
    Press(kModify);
    ASSERT_EQ(m_dlg.GetEditMode(), 2);
    TypeName(L"Gate");
    Press(kSave);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"This alarmtask exists!"));
    EXPECT_EQ(m_dlg.GetEditMode(), 2);

    // The duplicate check must leave out the task itself, or keeping its own name would be
    // refused.
    TypeName(L"Yard");
    Press(kSave);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
}

TEST_F(ProbeTaskEditor, SavingANewTaskPostsLogRequest1013WithNameInThreeFields)
{
    Open({});
    Press(kNew);
    TypeName(L"Lobby");
    Press(kSave);
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1013);
    ASSERT_EQ(logs.size(), 1u);
    const char* bytes = reinterpret_cast<const char*>(&logs[0]);
    // The bare name is expected at offsets 48 and 304, and with its prefix at 1072.
    EXPECT_EQ(std::string(bytes + 48), "Lobby");
    EXPECT_EQ(std::string(bytes + 304), "Lobby");
    EXPECT_EQ(std::string(bytes + 1072), "New config:Lobby");
}

TEST_F(ProbeTaskEditor, ModifySavePostsLogRequest1014)
{
    AlarmTaskMap tasks;
    tasks[0] = ProbeTask(0, L"Gate");
    Open(tasks);
    // No SelectTask is needed: the only task is already current after opening. Saving it unchanged
    // still posts the request.
    Press(kModify);
    Press(kSave);
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1014);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&logs[0]) + 1072), "Modify config:Gate");
}

TEST_F(ProbeTaskEditor, DeletingTheLastTaskAsksThenLeavesOnlyNewEnabledAndLogs1015)
{
    AlarmTaskMap tasks;
    tasks[0] = ProbeTask(0, L"Gate");
    Open(tasks);
    // Queued before the press, because the question is raised while the click is being handled.
    m_ui.QueueMessageBoxAnswer(IDYES);
    Press(kDel);
    auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, CString(L"Are you sure to delete the task?"));
    EXPECT_EQ(boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_TRUE(m_dlg.Tasks().empty());
    EXPECT_TRUE(IsEnabled(Item(kNew)));
    EXPECT_FALSE(IsEnabled(Item(kDel)));
    EXPECT_FALSE(IsEnabled(Item(kModify)));
    EXPECT_EQ(Text(Item(kCombo)), CString(L""));
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1015);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&logs[0]) + 1072), "Delete config:Gate");
    // The engine's list is empty as well, so a delete takes effect at once and needs no press of
    // Save.
    AlarmTaskMap stored;
    m_engine->GetTaskList(stored);
    EXPECT_TRUE(stored.empty());
}

TEST_F(ProbeTaskEditor, SwitchingATaskNotInTheEditorsCopyDoesNothing)
{
    Open({});
    // Taken after Open, so commands that opening may have queued do not count against the switch.
    const std::size_t before = m_engine->PendingCommands();
    m_dlg.SwitchAlarmItem(4, true);
    EXPECT_EQ(m_engine->PendingCommands(), before);
}

TEST_F(ProbeTaskEditor, AddingADeviceTwiceAddsItsChannelsInOrderOnceThenSaysTheyExist)
{
    AlarmTaskMap tasks;
    tasks[0] = ProbeTask(0, L"Gate");
    Open(tasks);
    m_dlg.SendMessage(WM_USER + 305, 0, 0);
    Press(kModify);
    // FromHandlePermanent returns only a wrapper that MFC already holds for the handle, or null.
    // FromHandle could return a temporary plain CWnd, on which the cast would fail.
    auto* tree = dynamic_cast<CMyTreeCtrl*>(CWnd::FromHandlePermanent(Item(1021)));
    ASSERT_NE(tree, nullptr);
    HTREEITEM device = tree->FindItemById(2, "D1");
    ASSERT_NE(device, nullptr);
    tree->SelectItem(device);
    Press(1030);
    // Refers to the dialog's live copy and is read only before the next press; after it the size
    // is fetched anew.
    const std::vector<tagAlarmParam>& sources = m_dlg.Tasks().at(0).channels;
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].chlindex, 0);
    EXPECT_EQ(sources[1].chlindex, 1);
    EXPECT_EQ(sources[0].devtype, 3);
    EXPECT_EQ(sources[0].alarmtype, 0x4);
    EXPECT_EQ(sources[0].valid, 0x7);
    EXPECT_EQ(std::string(sources[1].chlname), "Gate 2");
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 3);
    EXPECT_TRUE(Boxes().empty());

    // Both channels are already there, but the message appears once for the whole device, not once
    // per channel.
    tree->SelectItem(device);
    Press(1030);
    EXPECT_EQ(m_dlg.Tasks().at(0).channels.size(), 2u);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The Channel is exist!"));
}

TEST_F(ProbeTaskEditor, RemovingWithNothingSelectedSaysSo)
{
    AlarmTaskMap tasks;
    tasks[0] = ProbeTask(0, L"Gate");
    Open(tasks);
    Press(kModify);
    // The task has no channels at all, so this also covers an empty list.
    Press(1031);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"please select one channel to remove!"));
}

TEST_F(ProbeTaskEditor, CancelOfAModifyPutsTheTaskBackAsItWas)
{
    AlarmTaskMap tasks;
    tasks[0] = ProbeTask(0, L"Gate");
    Open(tasks);
    m_dlg.SendMessage(WM_USER + 305, 0, 0);
    Press(kModify);
    auto* tree = dynamic_cast<CMyTreeCtrl*>(CWnd::FromHandlePermanent(Item(1021)));
    ASSERT_NE(tree, nullptr);
    tree->SelectItem(tree->FindItemById(2, "D1"));
    Press(1030);
    ASSERT_EQ(m_dlg.Tasks().at(0).channels.size(), 2u);
    // Cancel has to undo edits already made in the working copy: the channels go from 0 to 2 and
    // back to 0, and change returns from 3 to 1.
    Press(1035);
    EXPECT_TRUE(m_dlg.Tasks().at(0).channels.empty());
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 1);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    EXPECT_TRUE(IsVisible(Item(kCombo)));
    EXPECT_FALSE(IsVisible(Item(kSave)));
}

}  // namespace
}  // namespace alarmeditortest
