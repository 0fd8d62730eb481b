/*
 * Drives the alarm task editor and checks what it holds, what it asks the user and what reaches
 * the engine. The first fixture creates the dialog alone and calls its handlers directly. The
 * later ones put it into the shared editors' fixture: a case hands tasks to the engine, opens the
 * dialog, presses controls by id, and then reads the dialog's tasks, the recorded message boxes,
 * the posted log messages or the engine's own list. Message boxes are answered from a queue, so an
 * answer has to be queued before the step that asks.
 */
#include "alarm/engine/AlarmTaskEditRules.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "core/context/SliceQueue.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

namespace {

// The editor alone, without a logged-in context: its modes and its close
// question.
class ConfigAlarmDlgTest : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works on a dialog
    // that has no window.
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(CConfigAlarmDlg::IDD, nullptr)); }

    // The order of the members matters: the scope takes a reference to the responder, so the
    // responder is built first, and the dialog, declared last, is destroyed while both still
    // exist.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CConfigAlarmDlg m_dlg;
};

// New puts a record into the task map at once, with id 0 and a ready name, and Save only changes
// its state. That is why the task can be read before the save and why nothing has to be typed.
TEST_F(ConfigAlarmDlgTest, NewThenSaveStoresTheTaskAndLeavesEditMode)
{
    m_dlg.PrepareToShow();
    m_dlg.OnNew();
    ASSERT_EQ(m_dlg.GetEditMode(), kEditNew);
    ASSERT_EQ(m_dlg.CurrentTaskId(), 0);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, kChangeEditing);
    m_dlg.OnSave();
    EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, kChangeStored);
    EXPECT_EQ(TaskName(m_dlg.Tasks().at(0)), L"Subzone1");
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(ConfigAlarmDlgTest, ClosingWithAnUnsavedTaskAsksAndNoDropsIt)
{
    m_dlg.PrepareToShow();
    m_dlg.OnNew();
    // CloseEditor asks from inside the call, so the answer must already be waiting.
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.CloseEditor();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Do you save this alarmtask?"));
    // The record was in the map since OnNew; answering No takes it out again and leaves no current
    // task, which is id -1.
    EXPECT_TRUE(m_dlg.Tasks().empty());
    EXPECT_EQ(m_dlg.CurrentTaskId(), -1);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

// Cancel has to undo what New did to the map, not only leave the mode: a record left behind would
// still be marked as being edited.
TEST_F(ConfigAlarmDlgTest, CancelOfANewTaskRemovesIt)
{
    m_dlg.PrepareToShow();
    m_dlg.OnNew();
    m_dlg.OnCancelEdit();
    EXPECT_TRUE(m_dlg.Tasks().empty());
    EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
}

} // namespace

namespace alarmeditortest {
namespace {

using namespace kavo::test;

// These ids have to match the dialog's controls, as Item() finds the child windows by them.
constexpr int kCombo = 1028;
constexpr int kNameEdit = 1136;
constexpr int kNew = 145;
constexpr int kModify = 1034;
constexpr int kDel = 1029;
constexpr int kSave = 1037;
constexpr int kAdd = 1030;
constexpr int kTree = 1021;

// A task as the engine would hand it out: change 1 is the value a finished save leaves, so the
// editor does not take it for an open edit.
tagAlarmTask EditorTask(int id, const wchar_t* name)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    task.change = 1;
    return task;
}

// The editor as the bar opens it, in a logged-in context with the engine,
// driven by its buttons.
class ConfigAlarmDlgWindowTest : public AlarmEditorsFixture
{
protected:
    // The engine gets the tasks before PrepareToShow, which is when the dialog takes them over. A
    // test may call this again on the same dialog object once its window has been destroyed. A
    // failed assertion here leaves only this helper, not the test that called it.
    void Open(const AlarmTaskMap& tasks)
    {
        m_engine->SetTaskList(tasks);
        ASSERT_TRUE(m_dlg.Create(CConfigAlarmDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    // The window goes before the base fixture takes down what the dialog works with. Tests that
    // have already destroyed it do no harm, since DestroyWindow without a window just returns
    // FALSE.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    HWND Item(int id) { return FindChildById(m_dlg.GetSafeHwnd(), id); }
    void Press(int id) { Click(Item(id)); }
    // Replaces the whole text of the name edit, so a second call does not append to the first
    // name.
    void TypeName(const wchar_t* name) { ::SetWindowTextW(Item(kNameEdit), name); }

    std::vector<kavo::CMessageBoxRequest> Boxes() { return m_ui.MessageBoxes(); }

    CConfigAlarmDlg m_dlg;
};

// Both sides of the limit are tried within one edit. The refusal of 32 letters must leave the new
// mode (1) and the editing mark (3) in place, so that the retry with 31 letters can save the same
// record and end in view mode (0) with mark 1.
TEST_F(ConfigAlarmDlgWindowTest, ANameOf31BytesIsStoredAnd32AreRefusedKeepingTheEdit)
{
    Open({});
    Press(kNew);
    TypeName(std::wstring(32, L'a').c_str());
    Press(kSave);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The alarmtask name is too long!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_TRUE(boxes[0].type & MB_ICONEXCLAMATION);
    EXPECT_EQ(m_dlg.GetEditMode(), 1);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 3);
    EXPECT_TRUE(IsVisible(Item(kSave)));

    TypeName(std::wstring(31, L'a').c_str());
    Press(kSave);
    // The recorded boxes add up over the test, so a count still at 1 means the second save raised
    // none.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
    EXPECT_EQ(std::wstring(m_dlg.Tasks().at(0).name), std::wstring(31, L'a'));
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 1);
}

// The check for duplicates has to leave out the task being edited: task 1 may not become Gate,
// which belongs to task 0, but saving it as Yard, the name it already has, must go through.
TEST_F(ConfigAlarmDlgWindowTest, AnotherTasksNameIsRefusedAndTheOwnNameAccepted)
{
    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    tasks[1] = EditorTask(1, L"Yard");
    Open(tasks);
    // The editor opens on the first task, so task 1 has to be selected before Modify.
    m_dlg.SelectTask(1, true);
    Press(kModify);
    ASSERT_EQ(m_dlg.GetEditMode(), 2);
    TypeName(L"Gate");
    Press(kSave);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"This alarmtask exists!"));
    EXPECT_EQ(m_dlg.GetEditMode(), 2);

    TypeName(L"Yard");
    Press(kSave);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(m_dlg.GetEditMode(), 0);
}

TEST_F(ConfigAlarmDlgWindowTest, SavingANewTaskLogsItsNameInThreeFields)
{
    Open({});
    Press(kNew);
    TypeName(L"Lobby");
    Press(kSave);
    // The log message is read only after the pending messages have been delivered.
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1013);
    ASSERT_EQ(logs.size(), 1u);
    // The fields are read by their byte offset, which ties the test to the layout of tagLogicMsg.
    // Each string is read up to its zero byte, so leftovers from a longer text would fail the
    // comparison.
    const char* bytes = reinterpret_cast<const char*>(&logs[0]);
    EXPECT_EQ(std::string(bytes + 48), "Lobby");
    EXPECT_EQ(std::string(bytes + 304), "Lobby");
    EXPECT_EQ(std::string(bytes + 1072), "New config:Lobby");
}

// Nothing is typed between Modify and Save: an edit that changes nothing is still logged, once,
// with the name the task had.
TEST_F(ConfigAlarmDlgWindowTest, SavingAModifiedTaskLogsIt)
{
    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    Open(tasks);
    Press(kModify);
    Press(kSave);
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1014);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&logs[0]) + 1072), "Modify config:Gate");
}

TEST_F(ConfigAlarmDlgWindowTest, DeletingTheLastTaskAsksLeavesOnlyNewEnabledAndLogsIt)
{
    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    Open(tasks);
    // The deletion runs only after a Yes, and the question comes up while the button press is
    // being handled.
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
    AlarmTaskMap stored;
    // The engine's own list is read back, because an empty map in the dialog would only prove that
    // its copy had lost the task.
    m_engine->GetTaskList(stored);
    EXPECT_TRUE(stored.empty());
}

// The name box with the keyboard: an empty one shows nothing inside its
// focus frame (before, a solid selection bar stood in it); a chosen name is
// marked by the bar.
TEST_F(ConfigAlarmDlgWindowTest, AnEmptyNameBoxWithTheKeyboardShowsNoSelectionBar)
{
    // Whether the inside of the box, with the keyboard, looks as without it.
    const auto sameWithTheKeyboard = [this] {
        const HWND combo = Item(kCombo);
        const HWND tree = Item(kTree);
        ::SetFocus(tree);
        // The focus change is waited for before the picture is taken; otherwise both pictures
        // might show the box in the same state and compare as equal.
        EXPECT_TRUE(PumpUntil([tree] { return ::GetFocus() == tree; }));
        const CGrabbedImage without = Grab(combo);
        ::SetFocus(combo);
        EXPECT_TRUE(PumpUntil([combo] { return ::GetFocus() == combo; })) << "the box has the keyboard";
        // The same box is pictured twice with only the focus changed, so a differing pixel inside
        // the frame can come only from what the box draws for the keyboard.
        const CGrabbedImage with = Grab(combo);
        // Inside the focus frame, on the text's side of the arrow.
        for (int y = 6; y < with.height - 6; ++y)
            for (int x = 6; x < with.width / 2; ++x)
                if (with.Pixel(x, y) != without.Pixel(x, y))
                    return false;
        return true;
    };
    Open({});
    ASSERT_EQ(Text(Item(kCombo)), CString(L""));
    EXPECT_TRUE(sameWithTheKeyboard()) << "the empty box shows a bar";
    // The next Open creates the window on the same dialog object, so the first window has to be
    // gone by then.
    m_dlg.DestroyWindow();

    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    Open(tasks);
    ASSERT_EQ(Text(Item(kCombo)), CString(L"Gate"));
    EXPECT_FALSE(sameWithTheKeyboard()) << "the chosen name is not marked";
}

// WM_SIZE: the source list keeps its place and is 545 x 382, whatever the
// editor's size.
TEST_F(ConfigAlarmDlgWindowTest, TheSourceListIs545By382AtEverySize)
{
    Open({});
    CWnd* list = m_dlg.GetDlgItem(1015);
    ASSERT_NE(list, nullptr);
    CRect first;
    list->GetWindowRect(&first);
    // Client coordinates make the place relative to the editor, so the later comparison does not
    // depend on where the window stands on the screen.
    m_dlg.ScreenToClient(&first);
    // The last size, 500 x 300, is smaller than the list itself: even then the list is neither
    // shrunk nor moved.
    for (const CSize size : {CSize(837, 551), CSize(1200, 800), CSize(500, 300)}) {
        SCOPED_TRACE(size.cx);
        m_dlg.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        CRect place;
        list->GetWindowRect(&place);
        m_dlg.ScreenToClient(&place);
        EXPECT_EQ(place.Size(), CSize(545, 382));
        EXPECT_EQ(place.TopLeft(), first.TopLeft());
    }
}

// A check cell of the source list toggled (WM_USER+308): the column decides
// the bit of the source's alarmtype (3: 0x4, 4: 0x1, 5: 0x2, 6: 0x10000), set
// or cleared by the new state; it works in view mode and marks the task as
// edited, so closing offers to save it.
TEST_F(ConfigAlarmDlgWindowTest, TheCheckColumnDecidesTheSourceBit)
{
    tagAlarmTask task = MakeTask(0, L"A", 1);
    task.used = 0;
    task.change = kChangeStored;
    // All bits start clear, so after a toggle the value read is exactly the bit that toggle set.
    task.channels[0].alarmtype = 0;
    Open(AlarmTaskMap{{0, task}});
    auto* list = static_cast<CListCtrl*>(m_dlg.GetDlgItem(1015));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    const int sourceId = task.channels[0].id;
    // The source is looked up by id at every call, so the current value is read after each
    // message. The result -1 for a missing source equals none of the expected values.
    const auto bits = [this, sourceId] {
        for (const tagAlarmParam& source : m_dlg.Tasks().at(0).channels)
            if (source.id == sourceId)
                return source.alarmtype;
        return -1;
    };
    const std::pair<int, int> columns[] = {{3, 0x4}, {4, 0x1}, {5, 0x2}, {6, 0x10000}};
    for (const auto& [column, bit] : columns) {
        SCOPED_TRACE(column);
        // The column travels in the high word of WPARAM and the new state in LPARAM: column 3
        // gives 0x30000, with a low word of zero.
        m_dlg.SendMessage(WM_USER + 308, WPARAM(column << 16), 1);
        EXPECT_EQ(bits(), bit);
        m_dlg.SendMessage(WM_USER + 308, WPARAM(column << 16), 0);
        EXPECT_EQ(bits(), 0);
    }
    m_dlg.SendMessage(WM_USER + 308, WPARAM(3 << 16), 1);
    m_dlg.SendMessage(WM_USER + 308, WPARAM(6 << 16), 1);
    // A second column adds its bit and leaves the first alone: 0x4 | 0x10000 is 0x10004.
    EXPECT_EQ(bits(), 0x10004);
    // The mode stays at view, so the pending edit can be seen only in the task's change mark.
    EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, kChangeEditing);
}

// A check cell toggled in view mode is an edit the closing question offers;
// saved from there, the task keeps its own name: the hidden name edit holds
// nothing the user typed for it (empty, or another task's name).
TEST_F(ConfigAlarmDlgWindowTest, ACheckToggledInViewModeIsSavedOnClosingUnderTheTasksOwnName)
{
    struct Case
    {
        const char* what;
        bool editYardFirst;
    };
    const Case cases[] = {{"no edit before", false}, {"another task edited before", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlarmTaskMap tasks;
        tasks[0] = MakeTask(0, L"Gate", 1);
        tasks[0].used = 0;
        tasks[0].channels[0].alarmtype = 0;
        tasks[1] = EditorTask(1, L"Yard");
        Open(tasks);
        // The second round edits and saves Yard, then returns to Gate, so the name edit was last
        // used for a task other than the one toggled below.
        if (c.editYardFirst) {
            m_dlg.SelectTask(1, false);
            Press(kModify);
            Press(kSave);
            m_dlg.SelectTask(0, false);
        }
        ASSERT_EQ(m_dlg.CurrentTaskId(), 0);
        ASSERT_EQ(m_dlg.GetEditMode(), kEditView);
        auto* list = static_cast<CListCtrl*>(m_dlg.GetDlgItem(1015));
        ASSERT_EQ(list->GetItemCount(), 1);
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        m_dlg.SendMessage(WM_USER + 308, WPARAM(3 << 16), 1);
        // Boxes from the first round are still recorded in the second, so the new one is found by
        // its position after this mark.
        const std::size_t mark = Boxes().size();
        m_ui.QueueMessageBoxAnswer(IDYES);
        m_dlg.CloseEditor();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), mark + 1);
        EXPECT_EQ(boxes[mark].text, CString(L"Do you save this alarmtask?"));
        AlarmTaskMap stored;
        m_engine->GetTaskList(stored);
        // Both names are checked: a save that took its name from the edit would turn Gate into
        // Yard or into an empty name.
        EXPECT_EQ(std::wstring(stored.at(0).name), L"Gate");
        EXPECT_EQ(stored.at(0).channels.at(0).alarmtype, 0x4);
        EXPECT_EQ(std::wstring(stored.at(1).name), L"Yard");
        m_dlg.DestroyWindow();
    }
}

TEST_F(ConfigAlarmDlgWindowTest, AddingADeviceTwiceAddsItsChannelsOnceThenSaysTheyExist)
{
    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    Open(tasks);
    // This message has the editor fill its tree from the organisation, so that the item of D1
    // exists when it is looked up.
    m_dlg.SendMessage(WM_USER + 305, 0, 0);
    Press(kModify);
    // FromHandlePermanent finds only objects already attached to the window, so the cast succeeds
    // only if the dialog really holds this control as a CMyTreeCtrl.
    auto* tree = dynamic_cast<CMyTreeCtrl*>(CWnd::FromHandlePermanent(Item(kTree)));
    ASSERT_NE(tree, nullptr);
    HTREEITEM device = tree->FindItemById(2, "D1");
    ASSERT_NE(device, nullptr);
    tree->SelectItem(device);
    Press(kAdd);
    const std::vector<tagAlarmParam>& sources = m_dlg.Tasks().at(0).channels;
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].chlindex, 0);
    EXPECT_EQ(sources[1].chlindex, 1);
    EXPECT_EQ(sources[0].devtype, 3);
    // An added source comes with 0x4 already set, which is the bit of check column 3.
    EXPECT_EQ(sources[0].alarmtype, 0x4);
    EXPECT_EQ(sources[0].valid, 0x7);
    EXPECT_EQ(std::string(sources[1].chlname), "Gate 2");
    EXPECT_EQ(m_dlg.Tasks().at(0).change, 3);
    EXPECT_TRUE(Boxes().empty());

    tree->SelectItem(device);
    Press(kAdd);
    EXPECT_EQ(m_dlg.Tasks().at(0).channels.size(), 2u);
    auto boxes = Boxes();
    // Both channels are already in the task, yet one box appears for the whole device, not one for
    // each channel.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The Channel is exist!"));
}

// The operator has the recorder picked when the organisation changes: the
// tree refills a slice at a time (the queue held between slices) and ">>"
// takes the recorder's channels, though the refill has not reached its item.
TEST_F(ConfigAlarmDlgWindowTest, AddWhileTheTreeRefillsTakesTheItemTheRefillHasNotReached)
{
    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    Open(tasks);
    m_dlg.SendMessage(WM_USER + 305, 0, 0);
    Press(kModify);
    auto* tree = dynamic_cast<CMyTreeCtrl*>(CWnd::FromHandlePermanent(Item(kTree)));
    ASSERT_NE(tree, nullptr);
    const HTREEITEM device = tree->FindItemById(2, "D1");
    ASSERT_NE(device, nullptr);
    tree->SelectItem(device);

    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CSliceQueue& queue = m_context->GetSliceQueue();
    ASSERT_TRUE(queue.CreateHidden(&host));
    // With one unit per slice the refill needs many turns, so it is still under way when Add is
    // pressed.
    queue.SetUnitsPerSlice(1);
    GetOrgDirectory(m_context.get())->Reload();
    m_dlg.SendMessage(WM_USER + 305, 0, 0);
    // These three conditions set up the case: the refill is running, the old item is still
    // selected, and its node is gone. If one did not hold, Add would have no unfinished item to
    // deal with.
    ASSERT_TRUE(tree->IsFilling());
    ASSERT_EQ(tree->GetSelectedItem(), device);
    ASSERT_EQ(tree->GetItemData(device), 0u) << "the reload took the item's node";

    Press(kAdd);
    const std::vector<tagAlarmParam>& sources = m_dlg.Tasks().at(0).channels;
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(std::string(sources[0].chlname), "Gate 1");
    EXPECT_EQ(std::string(sources[1].chlname), "Gate 2");
    EXPECT_TRUE(Boxes().empty());
    // By the time Add is done the whole refill is complete, not just the part up to the recorder.
    EXPECT_FALSE(tree->IsFilling());
    // The queue's window was created on the host, so it is destroyed first.
    queue.DestroyWindow();
    host.DestroyWindow();
}

// The editor of an operator from whom the platform withholds one alarm input
// of the recorder: ">>" on the recorder takes its channels and only the input
// he may use.
class ConfigAlarmDlgOperatorTest : public ConfigAlarmDlgWindowTest
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override
    {
        std::shared_ptr<CSimWorld> world = EditorWorld();
        // The recorder is copied, given two alarm inputs and put back under the same id, which
        // leaves the rest of the standard world as it was.
        tagSimDevice dvr = *world->FindDevice("D1");
        dvr.alarmInputs = {{0, "Door"}, {1, "Window"}};
        world->SetDevice(dvr);
        tagSimGrant grant;
        grant.deviceId = "D1";
        // One bit stands for each input: bit 0 is set, so Door may be used, and bit 1 is clear, so
        // Window is withheld.
        grant.inputs = 0b01;
        world->SetUser({"operator", "operator", false, false, {grant}});
        return world;
    }

    // The operator logs in to the platform, which fills his organisation.
    void LogInAsOperator()
    {
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        login.SetDeviceId("127.0.0.1");
        // The two texts lie in neighbouring fields of 9 bytes: the 8 letters of the word and its
        // closing zero fill each field exactly.
        login.SetText(tagLogicMsg::kTextOffset, 9, "operator");
        login.SetText(tagLogicMsg::kTextOffset + 9, 9, "operator");
        m_context->SendLogicCommand(&login);
        // The login has to be worked off before the reload, or the organisation would be read
        // without this user's rights.
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
    }
};

TEST_F(ConfigAlarmDlgOperatorTest, AnInputThePlatformWithholdsIsNotAdded)
{
    LogInAsOperator();
    AlarmTaskMap tasks;
    tasks[0] = EditorTask(0, L"Gate");
    Open(tasks);
    m_dlg.SendMessage(WM_USER + 305, 0, 0);
    Press(kModify);
    auto* tree = dynamic_cast<CMyTreeCtrl*>(CWnd::FromHandlePermanent(Item(kTree)));
    ASSERT_NE(tree, nullptr);
    const HTREEITEM device = tree->FindItemById(2, "D1");
    ASSERT_NE(device, nullptr);
    tree->SelectItem(device);
    Press(kAdd);
    const std::vector<tagAlarmParam>& sources = m_dlg.Tasks().at(0).channels;
    ASSERT_EQ(sources.size(), 3u) << "two channels and the one input he may use";
    // The input follows the two channels and differs from them by type: 4 here, where a channel
    // has 3. Its index starts again at 0, so the index alone does not identify a source.
    EXPECT_EQ(sources[2].devtype, 4);
    EXPECT_EQ(sources[2].chlindex, 0);
    EXPECT_EQ(std::string(sources[2].chlname), "Door");
    auto* list = static_cast<CListCtrl*>(m_dlg.GetDlgItem(1015));
    ASSERT_EQ(list->GetItemCount(), 3);
    // The list's rows follow the order of the task's sources, so the third source is found in row
    // 2.
    EXPECT_EQ(list->GetItemText(2, 2), CString(L"Door"));
}
} // namespace
} // namespace alarmeditortest
