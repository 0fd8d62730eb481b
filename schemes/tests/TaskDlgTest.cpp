// The task editor window on a small world, driven as an operator would:
// command sequences with the plan file on disk and the log requests after
// each step, the guards the runner reads and writes, the rows taken from the
// tree and edited in their cells, and the view each opening resets.

#include "schemes/tests/TaskTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "organisation/model/FLDevice.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/TaskDlg.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace kavo::test;

namespace tasktest {
namespace {

// Answers message boxes from a queue and runs a check while a box is open.
class CBoxWatcher : public kavo::CRecordingResponder
{
public:
    std::function<void()> whileOpen;
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        // The check runs before the base class gives the answer, so it sees the dialog's fields as
        // they are while the question is still open.
        if (whileOpen)
            whileOpen();
        return CRecordingResponder::ShowMessageBox(request);
    }
};

class TaskDlgFixture : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        ASSERT_TRUE(dlg.Create(CTaskDlg::IDD, nullptr));
        // Announces the directory to the editor, whose tree must hold the devices before a test
        // looks them up by id.
        dlg.SendMessage(WM_KAVO_ORG_RELOADED);
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes before the world it shows is taken down.
        dlg.DestroyWindow();
        TaskWorldFixture::TearDown();
    }

    // The id must belong to a control of the dialog, because the pointer found is used without a
    // check.
    HWND Item(int id) { return dlg.GetDlgItem(id)->GetSafeHwnd(); }
    void Press(int id) { Click(Item(id)); }
    // Stands for opening the editor. Tests call it after they have put tasks into the plans, so
    // that the lists show them.
    void Open() { dlg.ResetView(); }

    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    CString LastBox() const
    {
        const auto boxes = Boxes();
        // With no box shown this is an empty text, so a comparison fails with a message and does
        // not read from an empty list.
        return boxes.empty() ? CString() : boxes.back();
    }

    void TypeName(LPCTSTR name) { dlg.GetDlgItem(IDC_TASK_NAME_EDIT)->SetWindowText(name); }

    void ChooseCount(LPCTSTR count)
    {
        // Selecting in code sends no CBN_SELCHANGE, so the command that an operator's choice would
        // cause is sent by hand. Without it the tabs would keep the old count. The -1 makes the
        // search cover the whole list.
        dlg.m_cbWindowCount.SetCurSel(dlg.m_cbWindowCount.FindStringExact(-1, count));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_WINDOW_COUNT, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbWindowCount.GetSafeHwnd().Value()));
    }

    void ChooseTask(int index)
    {
        // The index is the task's place in the name list, which in these tests is the order of
        // adding. The command follows by hand for the same reason as in ChooseCount.
        dlg.m_cbTaskName.SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbTaskName.GetSafeHwnd().Value()));
    }

    // Clicks the tab of window w (1-based).
    void ShowTab(int window)
    {
        // Tabs count from 0 and windows from 1. A failed ASSERT here leaves only this helper, so
        // the calling test goes on with its next line.
        CRect tab;
        ASSERT_TRUE(dlg.m_tabWindows.GetItemRect(window - 1, &tab));
        Click(dlg.m_tabWindows.GetSafeHwnd(), tab.CenterPoint());
        ASSERT_EQ(dlg.m_tabWindows.GetCurSel(), window - 1);
    }

    HTREEITEM DeviceItem(const char* id) { return dlg.m_treeDevices.FindItemById(FL_NODE_DEVICE, id); }

    void AddFromTree(HTREEITEM item)
    {
        // The Add button works on the tree's selection, so the item is selected first. The press
        // may move that selection on to the next item.
        dlg.m_treeDevices.SelectItem(item);
        Press(IDC_TASK_ADD);
    }

    std::vector<CString> Column(int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i)
            texts.push_back(dlg.m_listChannels.GetItemText(i, column));
        return texts;
    }

    // A task over the world: window 1 Gate and Lobby, window 2 the IPC door.
    CSchemeTask* AddTask(const char* name, int windows)
    {
        CSchemeTask* task = app.plans.AddTask(name, windows);
        task->SetWindowCount(windows);
        // Only a count within the slots gets channels, so that no window record is touched for a
        // task that has none.
        if (windows >= 1 && windows <= kSchemeWindowSlots) {
            task->m_Windows[0]->AddChannel(100, 0, 20, -1, kTaskEntryChannel);
            task->m_Windows[0]->AddChannel(101, 0, 20, -1, kTaskEntryChannel);
        }
        if (windows >= 2 && windows <= kSchemeWindowSlots)
            task->m_Windows[1]->AddChannel(5001, 0, 30, -1, kTaskEntryDevice);
        return task;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // dialog goes while its message boxes are still answered, and the responder object outlives
    // its registration.
    CBoxWatcher ui;
    kavo::CScopedUiResponder scoped{ui};
    CTaskDlg dlg;
};

std::vector<int> ChannelIds(CSchemeWindow* window)
{
    // A missing window gives the same empty list as a window without channels, so tests that care
    // about the difference check the pointer itself.
    std::vector<int> ids;
    for (XMLChannel* channel = window ? window->GetFirstChannel() : nullptr; channel; channel = window->GetNextChannel())
        ids.push_back(channel->id);
    return ids;
}

using TaskDlg = TaskDlgFixture;

TEST_F(TaskDlg, OpeningWithNoTaskOffersOnlyNew)
{
    Open();
    // One empty tab remains even without a task.
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 1);
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 0);
    EXPECT_TRUE(IsEnabled(Item(IDC_TASK_NEW)));
    EXPECT_FALSE(IsEnabled(Item(IDC_TASK_MODIFY)));
    EXPECT_FALSE(IsEnabled(Item(IDC_TASK_DELETE)));
    EXPECT_FALSE(IsVisible(Item(IDC_TASK_SAVE)));
    EXPECT_FALSE(IsEnabled(Item(IDC_TASK_ADD)));
    EXPECT_EQ(dlg.m_treeDevices.GetSelectedItem(), dlg.m_treeDevices.GetRootItem());
    // The offered counts are read as text, one by one. 2 is not among them, which the tests of
    // two-window tasks rely on.
    std::vector<CString> counts;
    for (int i = 0; i < dlg.m_cbWindowCount.GetCount(); ++i) {
        CString count;
        dlg.m_cbWindowCount.GetLBText(i, count);
        counts.push_back(count);
    }
    EXPECT_EQ(counts, (std::vector<CString>{L"1", L"4", L"6", L"8", L"9", L"10", L"13", L"16", L"20", L"25", L"36",
                                            L"64", L"100"}))
        << "1 to 100 windows, as the live view lays out";
}

TEST_F(TaskDlg, NewTaskOfTwoWindowsIsSavedLoggedAndShown)
{
    Open();
    Press(IDC_TASK_NEW);
    EXPECT_EQ(Text(Item(IDC_TASK_NAME_EDIT)), L"NewTask1");
    EXPECT_TRUE(IsVisible(Item(IDC_TASK_NAME_EDIT)));
    EXPECT_FALSE(IsVisible(dlg.m_cbTaskName.GetSafeHwnd()));
    TypeName(L"  Lobby ");
    ChooseCount(L"4");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 4);
    // Choosing a device that has channels adds all of them, here Gate and Lobby.
    AddFromTree(DeviceItem("3001"));
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Lobby"}));
    ShowTab(2);
    // Window 2 starts empty although the list showed two rows a moment ago: changing the tab puts
    // away one window and loads the other.
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 0);
    AddFromTree(DeviceItem("5001"));
    ShowTab(1);
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Lobby"})) << "window 1 was stored on leaving it";
    ShowTab(2);
    // Saved while window 2 is shown, so its rows must be taken from the list itself, and those of
    // window 1 from the working copy.
    Press(IDC_TASK_SAVE);
    EXPECT_TRUE(Boxes().empty()) << kavo::test::Utf8(LastBox());

    CSchemeTask* task = OnDisk().FindTask("Lobby ");
    ASSERT_NE(task, nullptr) << "leading spaces go, the trailing one stays";
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(ChannelIds(task->m_Windows[0]), (std::vector<int>{100, 101}));
    EXPECT_EQ(ChannelIds(task->m_Windows[1]), (std::vector<int>{5001}));
    ASSERT_NE(task->m_Windows[1]->GetFirstChannel(), nullptr);
    EXPECT_EQ(task->m_Windows[1]->GetFirstChannel()->devType, kTaskEntryDevice);
    EXPECT_EQ(task->m_Windows[0]->GetFirstChannel()->timeSpan, 20);

    const auto requests = Requests(DORVAN_NEW_TASK);
    ASSERT_EQ(requests.size(), 1u);
    // The request is checked by its bytes: the name stands at 48 and at 304 and the text at 1072.
    // A shift in the structure's layout fails here.
    const auto* bytes = reinterpret_cast<const char*>(&requests[0]);
    EXPECT_STREQ(bytes + 48, "Lobby ");
    EXPECT_STREQ(bytes + 304, "Lobby ");
    EXPECT_STREQ(bytes + 1072, "New task:Lobby ");

    // Edit mode 0 is viewing, 1 a new task and 2 a change of a stored one. After the save the name
    // list takes the edit box's place again and the first window is shown.
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_TRUE(IsVisible(dlg.m_cbTaskName.GetSafeHwnd()));
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"Lobby ");
    EXPECT_EQ(dlg.m_tabWindows.GetCurSel(), 0);
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Lobby"}));
}

TEST_F(TaskDlg, NameRefusalsKeepTheEditState)
{
    AddTask("Gate", 1);
    Open();
    Press(IDC_TASK_NEW);
    TypeName(L"Gate");
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(LastBox(), L"This task exists!");
    // The name holds a double quote, which is refused with a message of its own.
    TypeName(L"Ga\"te");
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(LastBox(), L"Task name can't use maohao!");
    EXPECT_EQ(dlg.m_nEditMode, 1);
    EXPECT_TRUE(IsVisible(Item(IDC_TASK_SAVE)));
    // Neither refusal got as far as the file, and the editor stays in mode 1 so that the name can
    // be corrected.
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(ui.MessageBoxes().back().caption, L"System Prompt");
}

TEST_F(TaskDlg, ModifyRenamesInPlaceAndLowersTheWindowCount)
{
    // Window 7 gets a channel of its own so that its loss is visible once the count is lowered to
    // 4.
    AddTask("Gate", 9)->m_Windows[6]->AddChannel(400, 0, 10, -1, kTaskEntryChannel);
    CSchemeTask* yard = AddTask("Yard", 1);
    // The plan item points to the task by id, so a rename must keep the id, or the item would name
    // a task that is gone.
    const int id = app.plans.FindTask("Gate")->id;
    app.plans.AddPlan("Day")->AddItem(id, 0, 0);
    Open();
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(dlg.m_strEditingTask, L"Gate");
    TypeName(L"Yard");
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(LastBox(), L"This task exists!");
    TypeName(L"Gate");
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(Requests(DORVAN_MODIFY_TASK).size(), 1u) << "a task keeps its own name";
    // The save before ended the editing, so Modify has to be pressed again before the name and
    // count can change.
    Press(IDC_TASK_MODIFY);
    TypeName(L"Front");
    ChooseCount(L"4");
    Press(IDC_TASK_SAVE);
    EXPECT_TRUE(dlg.m_strEditingTask.IsEmpty());

    CMonitorScheme& disk = OnDisk();
    CSchemeTask* front = disk.FindTask("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->id, id);
    EXPECT_EQ(front->windows, 4);
    EXPECT_EQ(ChannelIds(front->m_Windows[0]), (std::vector<int>{100, 101}));
    EXPECT_EQ(front->m_Windows[6], nullptr) << "window 7 went with the lower count";
    EXPECT_EQ(disk.GetFirstTask()->id, id) << "it keeps its place";
    EXPECT_EQ(disk.FindPlan("Day")->GetFirstItem()->taskId, id);
    EXPECT_STREQ(reinterpret_cast<const char*>(&Requests(DORVAN_MODIFY_TASK).back()) + 1072, "Modify task:Front");
    EXPECT_EQ(yard->windows, 1);
}

TEST_F(TaskDlg, DeleteAskesRemovesEveryPlanItemAndSelectsTheNewLast)
{
    AddTask("Gate", 1);
    CSchemeTask* yard = AddTask("Yard", 2);
    CSchemePlan* day = app.plans.AddPlan("Day");
    // Two items name the same task, so a removal that stopped at the first match would leave one
    // behind.
    day->AddItem(yard->id, 0, 0);
    day->AddItem(yard->id, 3600, 0);
    Open();
    ChooseTask(1);
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 2);
    int deletingDuringQuestion = -1;
    // m_bDeleting must be set while the question is open and cleared after either answer. The hook
    // reads it at that moment, as it cannot be seen from outside the press.
    ui.whileOpen = [&] { deletingDuringQuestion = dlg.m_bDeleting; };
    // Queued before the press, because the box opens and is answered inside it.
    ui.QueueMessageBoxAnswer(IDNO);
    Press(IDC_TASK_DELETE);
    EXPECT_EQ(LastBox(), L"Are you sure to delete this task?");
    EXPECT_EQ(deletingDuringQuestion, 1);
    EXPECT_EQ(dlg.m_bDeleting, 0);
    EXPECT_EQ(app.saves, 0);

    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_TASK_DELETE);
    CMonitorScheme& disk = OnDisk();
    EXPECT_EQ(disk.FindTask("Yard"), nullptr);
    EXPECT_EQ(disk.FindPlan("Day")->GetItemCount(), 0) << "both items of the task are gone";
    const auto requests = Requests(DORVAN_DELETE_TASK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&requests[0]) + 1072, "Delete task:Yard");
    // Yard was the last of the list, so the selection falls on Gate, the last one now.
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"Gate");

    // Deleting the only task left empties the list, and with nothing to choose the name list,
    // Modify and Delete are disabled.
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_TASK_DELETE);
    EXPECT_EQ(dlg.m_cbTaskName.GetCount(), 0);
    EXPECT_FALSE(IsEnabled(Item(IDC_TASK_MODIFY)));
    EXPECT_FALSE(IsEnabled(Item(IDC_TASK_DELETE)));
    EXPECT_FALSE(IsEnabled(dlg.m_cbTaskName.GetSafeHwnd()));
}

TEST_F(TaskDlg, RunningTasksAndTasksOfTheRunningPlanStayUnchanged)
{
    AddTask("Gate", 1);
    CSchemeTask* yard = AddTask("Yard", 1);
    app.plans.AddPlan("Day")->AddItem(yard->id, 0, 0);
    Open();
    // The running task is known to the editor by its name. It is refused with one message, and a
    // task that only belongs to the running plan with another.
    dlg.m_strRunningTask = L"Gate";
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(LastBox(), L"The Task can't config!");
    Press(IDC_TASK_DELETE);
    EXPECT_EQ(LastBox(), L"The Task can't config!");
    EXPECT_EQ(dlg.m_bDeleting, 0);
    // Cleared so that from here on only the plan's name can cause a refusal.
    dlg.m_strRunningTask.Empty();
    dlg.m_strRunningPlan = L"Day";
    // Yard is the task in the plan Day, while Gate is in none.
    ChooseTask(1);
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(LastBox(), L"The Task can't config 1!");
    Press(IDC_TASK_DELETE);
    EXPECT_EQ(LastBox(), L"The Task can't config 1!");
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_NE(app.plans.FindTask("Yard"), nullptr);
    EXPECT_EQ(app.saves, 0);
}

// Every plan of the running plan's name guards its tasks, compared exactly;
// an item naming no task is passed over.
TEST_F(TaskDlg, TheRunningPlanGuardsTheTasksOfEveryPlanOfItsName)
{
    CSchemeTask* gate = AddTask("Gate", 1);
    CSchemeTask* yard = AddTask("Yard", 1);
    CSchemeTask* hall = AddTask("Hall", 1);
    // Two plans are called Day, with Night between them: the first guards Gate and the last guards
    // Yard. The item 999 stands in front, so a search that gave up there would leave Gate open to
    // change.
    CSchemePlan* day = app.plans.AddPlan("Day");
    day->AddItem(999, 0, 0);
    day->AddItem(gate->id, 0, 0);
    app.plans.AddPlan("Night")->AddItem(hall->id, 0, 0);
    app.plans.AddPlan("Day")->AddItem(yard->id, 0, 0);
    // Hall is in Night only, so Day does not guard it. "day" differs in case and guards nothing,
    // and neither does an empty name.
    const struct
    {
        const wchar_t* running;
        int task; // in the name list: Gate, Yard, Hall
        bool refused;
    } cases[] = {
        {L"Day", 0, true},    {L"Day", 1, true}, {L"Day", 2, false},
        {L"day", 0, false},   {L"Night", 2, true}, {L"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kavo::test::Utf8(c.running) + " task " + std::to_string(c.task));
        Open();
        dlg.m_strRunningPlan = c.running;
        ChooseTask(c.task);
        // The boxes add up over the rounds, so a refusal is seen by the count growing by one and
        // not by the last text alone.
        const std::size_t boxes = Boxes().size();
        Press(IDC_TASK_MODIFY);
        if (c.refused) {
            ASSERT_EQ(Boxes().size(), boxes + 1);
            EXPECT_EQ(LastBox(), L"The Task can't config 1!");
            EXPECT_EQ(dlg.m_nEditMode, 0);
        } else {
            EXPECT_EQ(Boxes().size(), boxes);
            EXPECT_EQ(dlg.m_nEditMode, 2);
            // An accepted case is in edit mode now and has to leave it before the next round opens
            // the view.
            Press(IDC_TASK_CANCEL);
        }
        dlg.m_strRunningPlan.Empty();
    }
}

TEST_F(TaskDlg, AFailedSaveSendsNoLogRequest)
{
    // The folder is not there, so writing the file fails, although the save is tried and counted.
    app.path = (m_folder / "missing" / "plans.kplan").string();
    Open();
    Press(IDC_TASK_NEW);
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(app.saves, 1);
    EXPECT_TRUE(Requests(DORVAN_NEW_TASK).empty());
    EXPECT_NE(app.plans.FindTask("NewTask1"), nullptr) << "the task stays in memory";
    EXPECT_EQ(dlg.m_nEditMode, 0);
}

TEST_F(TaskDlg, ExitAsksWhileEditingAndSavesOnYes)
{
    Open();
    Press(IDC_TASK_NEW);
    // The answer decides whether the new task is kept. With No the window closes and the task is
    // dropped.
    ui.QueueMessageBoxAnswer(IDNO);
    Press(IDC_TASK_EXIT);
    EXPECT_EQ(LastBox(), L"Are you sure to exit the window?");
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(app.plans.GetTaskCount(), 0);
    EXPECT_EQ(dlg.m_nEditMode, 0);

    dlg.ShowWindow(SW_SHOW);
    Open();
    Press(IDC_TASK_NEW);
    // With an empty name the save asked for by Yes is refused, so the window stays open and the
    // editing goes on.
    TypeName(L"");
    ui.QueueMessageBoxAnswer(IDYES);
    // Closing the window takes the same road as the Exit button, question included.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(LastBox(), L"You must input task name!");
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_nEditMode, 1);

    // The same editing session goes on: with a valid name Yes saves, logs one request and closes.
    TypeName(L"Hall");
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_TASK_EXIT);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_NE(OnDisk().FindTask("Hall"), nullptr);
    EXPECT_EQ(Requests(DORVAN_NEW_TASK).size(), 1u);
}

TEST_F(TaskDlg, CloseAllClosesWithoutAsking)
{
    Open();
    Press(IDC_TASK_NEW);
    // With this flag set a close puts no question, even in the middle of an edit, and the unsaved
    // task is dropped.
    app.closingAll = true;
    dlg.SendMessage(WM_CLOSE);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(app.plans.GetTaskCount(), 0);
}

TEST_F(TaskDlg, CancelShowsTheFirstTaskUnchanged)
{
    AddTask("Gate", 1);
    AddTask("Yard", 4);
    Open();
    ChooseTask(1);
    Press(IDC_TASK_MODIFY);
    // The count is lowered in the editor only. Cancel must leave the stored 4 as it is, and it
    // returns to the first task, not to the one that was being changed.
    ChooseCount(L"1");
    Press(IDC_TASK_CANCEL);
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"Gate");
    EXPECT_TRUE(dlg.m_strEditingTask.IsEmpty());
    EXPECT_EQ(app.plans.FindTask("Yard")->windows, 4);
    EXPECT_EQ(app.saves, 0);
}

TEST_F(TaskDlg, NewIsRefusedAtAHundredTasks)
{
    // The list is filled up to the limit, so the refusal must come before edit mode is entered.
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%d", i);
        app.plans.AddTask(name, 1);
    }
    Open();
    Press(IDC_TASK_NEW);
    EXPECT_EQ(LastBox(), L"Task number can't more than 100!");
    EXPECT_EQ(dlg.m_nEditMode, 0);
}

TEST_F(TaskDlg, ATwoWindowTaskKeepsItsCountThroughModAndSave)
{
    // 2 is not one of the counts offered, so it has to come from the stored task. A save that read
    // only the list's choices would lose it, and the second window with it.
    AddTask("Pair", 2);
    Open();
    EXPECT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"2") << "shown as stored, not as 20";
    Press(IDC_TASK_MODIFY);
    Press(IDC_TASK_SAVE);
    CSchemeTask* pair = OnDisk().FindTask("Pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->windows, 2);
    EXPECT_EQ(ChannelIds(pair->m_Windows[1]), (std::vector<int>{5001}));
}

// The same on the other road: a two-window task chosen in the name list after
// a nine-window one shows "2", not the nine left standing, and keeps it.
TEST_F(TaskDlg, ChoosingATwoWindowTaskKeepsItsCountThroughModAndSave)
{
    AddTask("Nine", 9);
    AddTask("Pair", 2);
    Open();
    ASSERT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"9");
    ChooseTask(1);
    EXPECT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"2");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 2);
    Press(IDC_TASK_MODIFY);
    Press(IDC_TASK_SAVE);
    CSchemeTask* pair = OnDisk().FindTask("Pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->windows, 2);
    EXPECT_EQ(ChannelIds(pair->m_Windows[1]), (std::vector<int>{5001}));
}

// Every window of a hundred-window task carries its channels through a change.
TEST_F(TaskDlg, AHundredWindowTaskIsBuiltAndChangedWithItsLastWindows)
{
    Open();
    Press(IDC_TASK_NEW);
    TypeName(L"Wall");
    ChooseCount(L"100");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 100);
    // The last tab is reached with a click like any other, and its channels go to index 99.
    ShowTab(100);
    AddFromTree(DeviceItem("5001"));
    Press(IDC_TASK_SAVE);
    EXPECT_TRUE(Boxes().empty()) << kavo::test::Utf8(LastBox());
    CSchemeTask* wall = OnDisk().FindTask("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->windows, 100);
    EXPECT_EQ(ChannelIds(wall->m_Windows[99]), (std::vector<int>{5001}));

    Open();
    EXPECT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"100");
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(dlg.m_nEditMode, 2);
    // Only window 65 is touched in this change, so the channel of window 100 must come through
    // from the copy made when the editing began.
    ShowTab(65);
    AddFromTree(DeviceItem("3001"));
    Press(IDC_TASK_SAVE);
    // Asked for again after the second save, in place of the pointer taken after the first.
    wall = OnDisk().FindTask("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(ChannelIds(wall->m_Windows[64]), (std::vector<int>{100, 101}));
    EXPECT_EQ(ChannelIds(wall->m_Windows[99]), (std::vector<int>{5001}));
}

TEST_F(TaskDlg, AStoredTaskAboveAHundredWindowsIsShownButNotModified)
{
    // With 120 windows the task is past what the working copy holds, so Modify is refused before
    // edit mode begins and the stored task is left alone.
    app.plans.AddTask("Wall", 120);
    Open();
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(LastBox(), L"This task has more than 100 windows and can't be modified!");
    EXPECT_EQ(dlg.m_nEditMode, 0);
}

TEST_F(TaskDlg, AddingFromADepartmentTakesEveryChannelInTreeOrder)
{
    Open();
    Press(IDC_TASK_NEW);
    // The department is found from one of its devices. The item after it is noted before the
    // press, because adding moves the selection.
    const HTREEITEM front = DeviceItem("3001");
    const HTREEITEM department = dlg.m_treeDevices.GetParentItem(front);
    const HTREEITEM next = dlg.m_treeDevices.GetNextSiblingItem(department);
    AddFromTree(department);
    // Device 4001 gives eight channels, 5001 gives itself and 3001 gives two: 8 + 1 + 2 = 11 rows.
    EXPECT_EQ(Column(TASK_COL_ID),
              (std::vector<CString>{L"400", L"401", L"402", L"403", L"404", L"405", L"406", L"407", L"5001", L"100",
                                    L"101"}))
        << "devices in the tree's order, by name";
    EXPECT_EQ(Column(TASK_COL_NUMBER).back(), L"11");
    // The rows just added are all selected, so they can be moved or removed together at once.
    EXPECT_EQ(dlg.m_listChannels.GetSelectedCount(), 11u);
    // The selection goes to the next sibling and stays where it is when there is none.
    EXPECT_EQ(dlg.m_treeDevices.GetSelectedItem(), next ? next : department);

    AddFromTree(front);
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 13) << "a channel may rotate twice";
    AddFromTree(DeviceItem("4001"));
    EXPECT_EQ(dlg.m_treeDevices.GetSelectedItem(), DeviceItem("5001")) << "the next press takes the next device";
    // Nothing is selected in between, so this press takes device 5001 only because the press
    // before moved the selection there.
    Press(IDC_TASK_ADD);
    EXPECT_EQ(Column(TASK_COL_DEVICE).back(), L"Door");
    EXPECT_EQ(Column(TASK_COL_ID).back(), L"5001");
}

TEST_F(TaskDlg, AWindowHoldsAtMostAHundredChannels)
{
    Open();
    Press(IDC_TASK_NEW);
    // 46 presses of two channels make 92, and the single 5001 makes 93. The eight of device 4001
    // would bring 101, so the whole addition is refused.
    for (int i = 0; i < 46; ++i)
        AddFromTree(DeviceItem("3001"));
    AddFromTree(DeviceItem("5001"));
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), 93);
    AddFromTree(DeviceItem("4001"));
    EXPECT_EQ(LastBox(), L"the window task cann't input more than 100 channel!");
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 93) << "none of the eight is added";
    // Added rows stay selected, so each row's state is set and only row 0 is left for removal.
    // That leaves 92, and 92 + 8 = 100 just fits.
    for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i)
        dlg.m_listChannels.SetItemState(i, i == 0 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Press(IDC_TASK_REMOVE);
    AddFromTree(DeviceItem("4001"));
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 100);
}

TEST_F(TaskDlg, RemoveWithNothingSelectedWarns)
{
    Open();
    Press(IDC_TASK_NEW);
    Press(IDC_TASK_REMOVE);
    EXPECT_EQ(LastBox(), L"please select one channel to remove!");
    // A null item clears the tree's selection, so Add has nothing to take.
    dlg.m_treeDevices.SelectItem(HTREEITEM());
    Press(IDC_TASK_ADD);
    EXPECT_EQ(LastBox(), L"Please select one device to the list!");
}

TEST_F(TaskDlg, DoubleClickAddsOnlyTheSelectedLeafWhileEditing)
{
    Open();
    const HTREEITEM gate = dlg.m_treeDevices.GetChildItem(DeviceItem("3001"));
    auto doubleClick = [&](HTREEITEM item) {
        // An item hidden under a closed parent has no rectangle, so the tree is opened down to it
        // first.
        dlg.m_treeDevices.EnsureVisible(item);
        CRect row;
        ASSERT_TRUE(dlg.m_treeDevices.GetItemRect(item, &row, TRUE));
        CPoint at = row.CenterPoint();
        dlg.m_treeDevices.ClientToScreen(&at);
        // The cursor is moved as well, so that code which asks for the cursor's position finds the
        // same item as the click message does.
        SetCursorPos(at.x, at.y);
        DoubleClick(dlg.m_treeDevices.GetSafeHwnd(), row.CenterPoint());
    };
    dlg.m_treeDevices.SelectItem(gate);
    doubleClick(gate);
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 0) << "nothing while viewing";

    Press(IDC_TASK_NEW);
    dlg.m_treeDevices.SelectItem(gate);
    doubleClick(gate);
    EXPECT_EQ(Column(TASK_COL_CHANNEL), std::vector<CString>{L"Gate"});
    const HTREEITEM front = DeviceItem("3001");
    // With one row already in the list, a double click that added the device's channels would make
    // it three.
    dlg.m_treeDevices.SelectItem(front);
    doubleClick(front);
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 1) << "a device with channels only opens or closes";
}

TEST_F(TaskDlg, CellEditorsKeepDwellWithinItsBoundsAndPresetsAsNumbersOrNothing)
{
    AddTask("Gate", 1);
    Open();
    Press(IDC_TASK_MODIFY);
    // Edits one cell of row 0 as an operator would: a double click opens the editor, the old text
    // is cleared, the new one typed and ended with Enter. The focus then goes to the list and the
    // events are pumped, so the cell is read only after the edit is over.
    auto editCell = [&](int column, LPCTSTR typed) {
        CRect cell;
        ASSERT_TRUE(dlg.m_listChannels.GetSubItemRect(0, column, LVIR_BOUNDS, cell));
        DoubleClick(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
        PumpEvents();
        // The cast gives both choices the common type CWnd&, so the steps below serve either
        // editor.
        CWnd& editor = column == TASK_COL_DWELL ? static_cast<CWnd&>(dlg.m_editDwell) : dlg.m_editPreset;
        ASSERT_TRUE(editor.IsWindowVisible());
        editor.SetWindowText(L"");
        TypeText(editor.GetSafeHwnd(), typed);
        PressKey(editor.GetSafeHwnd(), VK_RETURN);
        dlg.m_listChannels.SetFocus();
        PumpEvents();
    };
    // 5 is too short and 4000 too long, and both leave the old 20 in the cell. 3600 is accepted.
    editCell(TASK_COL_DWELL, L"5");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_DWELL), L"20");
    editCell(TASK_COL_DWELL, L"4000");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_DWELL), L"20");
    editCell(TASK_COL_DWELL, L"3600");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_DWELL), L"3600");
    editCell(TASK_COL_PRESET, L"12");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_PRESET), L"12");
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter in a cell editor closes nothing";
    // 0 is a number but not a preset, so the cell goes back to the text for none.
    editCell(TASK_COL_PRESET, L"0");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_PRESET), L"Nothing");
    // A real preset is set last, so that the saved file shows a number and not the text for none.
    editCell(TASK_COL_PRESET, L"7");
    Press(IDC_TASK_SAVE);
    XMLChannel* gate = OnDisk().FindTask("Gate")->m_Windows[0]->GetFirstChannel();
    EXPECT_EQ(gate->timeSpan, 3600);
    EXPECT_EQ(gate->presetPos, 7);
}

TEST_F(TaskDlg, AClickOnTheStreamCellOpensItsListOnlyWhileEditing)
{
    AddTask("Gate", 1);
    Open();
    CRect cell;
    ASSERT_TRUE(dlg.m_listChannels.GetSubItemRect(1, TASK_COL_STREAM, LVIR_BOUNDS, cell));
    Click(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
    PumpEvents();
    // The list stays in place, empty, until it opens over a cell.
    CRect shown;
    dlg.m_cbStream.GetWindowRect(&shown);
    EXPECT_TRUE(shown.IsRectEmpty());
    Press(IDC_TASK_MODIFY);
    // The same cell is clicked as before, so only edit mode makes the difference.
    Click(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
    PumpEvents();
    dlg.m_cbStream.GetWindowRect(&shown);
    EXPECT_FALSE(shown.IsRectEmpty());
    // The list remembers the row it was opened over, which is where its choice belongs. It offers
    // a single entry.
    EXPECT_EQ(dlg.m_cbStream.m_nRow, 1);
    EXPECT_EQ(dlg.m_cbStream.GetCount(), 1);
}

TEST_F(TaskDlg, OneDwellForEveryWindowFromTheRowMenu)
{
    AddTask("Gate", 4);
    Open();
    Press(IDC_TASK_MODIFY);
    // Set straight into the cell: the menu gives out the dwell of the row under the cursor, here
    // row 0, and Lobby in row 1 still has 20.
    dlg.m_listChannels.SetItemText(0, TASK_COL_DWELL, L"30");
    CRect cell;
    ASSERT_TRUE(dlg.m_listChannels.GetSubItemRect(0, TASK_COL_DWELL, LVIR_BOUNDS, cell));
    CPoint at = cell.CenterPoint();
    dlg.m_listChannels.ClientToScreen(&at);
    // The cursor stands on the cell too, so a menu handler that looks at the cursor's position
    // finds row 0.
    SetCursorPos(at.x, at.y);
    {
        // The answer must be in place before the right click, which opens the menu and waits for a
        // choice. The block takes it away again before the save.
        CScopedMenuAnswer answer(ID_TASK_ALL_WINDOWS);
        RightClick(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
        PumpEvents();
        ASSERT_EQ(answer.Menus().size(), 1u);
        EXPECT_EQ(answer.Menus()[0].texts, (std::vector<CString>{L"CurTaskWindow", L"AllTaskWindow"}));
    }
    EXPECT_EQ(Column(TASK_COL_DWELL), (std::vector<CString>{L"30", L"30"}));
    Press(IDC_TASK_SAVE);
    CSchemeTask* gate = OnDisk().FindTask("Gate");
    EXPECT_EQ(gate->m_Windows[1]->GetFirstChannel()->timeSpan, 30) << "the other window took it too";
    EXPECT_TRUE(dlg.m_strPickedDwell.IsEmpty());
}

TEST_F(TaskDlg, EnterAndEscCloseNothing)
{
    Open();
    // Dialogs turn Enter into OK and Esc into Cancel by default, and either would close the window
    // if the editor did not take them.
    PressKey(dlg.GetSafeHwnd(), VK_RETURN);
    PressKey(dlg.GetSafeHwnd(), VK_ESCAPE);
    PumpEvents();
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(TaskDlg, ReopeningShowsTheFirstTaskAndTheTreeRoot)
{
    AddTask("Gate", 1);
    AddTask("Yard", 4);
    Open();
    // Both the name list and the tree are moved off their first entries, so the second opening has
    // something to reset.
    ChooseTask(1);
    dlg.m_treeDevices.SelectItem(DeviceItem("4001"));
    Open();
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"Gate");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 1);
    EXPECT_EQ(dlg.m_treeDevices.GetSelectedItem(), dlg.m_treeDevices.GetRootItem());
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Lobby"}));
}

// Up, Down and "<<" through their buttons on the eight channels of one device.
TEST_F(TaskDlg, RowButtonsMoveAndRemoveTheSelectedRows)
{
    // One button press: the rows selected before it, the ids expected after it and the rows
    // selected then.
    struct Case
    {
        const char* what;
        int button;
        std::vector<int> selected;
        std::vector<CString> ids;
        std::vector<int> selectedAfter;
    };
    // Each case begins with ids 400 to 407 in rows 0 to 7. Moving rows 2 and 3 down carries 402
    // and 403 past 404 to rows 3 and 4. Removing rows 1 and 4 drops 401 and 404 and selects 402,
    // which now stands in row 1. After the last row is removed, the new last one is selected.
    const Case cases[] = {
        {"up on the first row", IDC_TASK_UP, {0}, {L"400", L"401", L"402", L"403", L"404", L"405", L"406", L"407"}, {0}},
        {"up on two rows", IDC_TASK_UP, {2, 3}, {L"400", L"402", L"403", L"401", L"404", L"405", L"406", L"407"}, {1, 2}},
        {"down on the last row", IDC_TASK_DOWN, {7}, {L"400", L"401", L"402", L"403", L"404", L"405", L"406", L"407"}, {7}},
        {"down on two rows", IDC_TASK_DOWN, {2, 3}, {L"400", L"401", L"404", L"402", L"403", L"405", L"406", L"407"}, {3, 4}},
        {"remove two rows", IDC_TASK_REMOVE, {1, 4}, {L"400", L"402", L"403", L"405", L"406", L"407"}, {1}},
        {"remove the last row", IDC_TASK_REMOVE, {7}, {L"400", L"401", L"402", L"403", L"404", L"405", L"406"}, {6}},
    };
    Open();
    for (const Case& c : cases) {
        // New and Cancel around each case give it a fresh list and leave no task behind.
        Press(IDC_TASK_NEW);
        AddFromTree(DeviceItem("4001"));
        for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i) {
            // The rows just added are all selected, so every row is set on or off and not only the
            // wanted ones.
            const bool on = std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end();
            dlg.m_listChannels.SetItemState(i, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        Press(c.button);
        EXPECT_EQ(Column(TASK_COL_ID), c.ids) << c.what;
        std::vector<int> selected;
        std::vector<CString> numbers;
        for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i) {
            if (dlg.m_listChannels.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
                selected.push_back(i);
            // The expected numbers are built from the rows that are left, so a gap after a removal
            // would show.
            numbers.push_back(CString(std::to_wstring(i + 1).c_str()));
        }
        EXPECT_EQ(selected, c.selectedAfter) << c.what;
        EXPECT_EQ(Column(TASK_COL_NUMBER), numbers) << c.what << ": numbered in list order";
        Press(IDC_TASK_CANCEL);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TaskDlg, RowMenuGivesOneDwellToTheShownWindowOnlyWhileEditing)
{
    // Window 2 of this task holds a dwell of 30, which the choice for the shown window alone must
    // not change.
    AddTask("Gate", 4);
    Open();
    CRect cell;
    ASSERT_TRUE(dlg.m_listChannels.GetSubItemRect(0, TASK_COL_DWELL, LVIR_BOUNDS, cell));
    CPoint at = cell.CenterPoint();
    dlg.m_listChannels.ClientToScreen(&at);
    SetCursorPos(at.x, at.y);
    {
        // An answer is ready although no menu is expected, so a menu that did open would be
        // recorded and not hold up the test.
        CScopedMenuAnswer answer(ID_TASK_CUR_WINDOW);
        RightClick(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
        PumpEvents();
        EXPECT_TRUE(answer.Menus().empty()) << "no menu while viewing";
    }
    Press(IDC_TASK_MODIFY);
    // Lobby still has 20, so the 45 in its cell afterwards can only come from the menu.
    dlg.m_listChannels.SetItemText(0, TASK_COL_DWELL, L"45");
    {
        CScopedMenuAnswer answer(ID_TASK_CUR_WINDOW);
        RightClick(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
        PumpEvents();
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
    EXPECT_EQ(Column(TASK_COL_DWELL), (std::vector<CString>{L"45", L"45"}));
    // The dwell picked for the menu is not kept once it has been given out.
    EXPECT_TRUE(dlg.m_strPickedDwell.IsEmpty());
    Press(IDC_TASK_SAVE);
    CSchemeTask* gate = OnDisk().FindTask("Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_Windows[0]->GetFirstChannel()->timeSpan, 45);
    EXPECT_EQ(gate->m_Windows[1]->GetFirstChannel()->timeSpan, 30) << "another window keeps its own";
}

// The tree asks the editor for a device's tip within its buffer; a channel has none.
TEST_F(TaskDlg, TreeTipOfADeviceIsCutToTheBuffer)
{
    Open();
    // Sends the notification a tree control sends when the mouse rests on an item. The handler
    // writes into the caller's buffer, so each call brings its own.
    auto ask = [&](HTREEITEM item, wchar_t* buffer, int size) {
        NMTVGETINFOTIP tip{};
        tip.hdr.hwndFrom = dlg.m_treeDevices.GetSafeHwnd();
        tip.hdr.idFrom = IDC_TASK_TREE;
        tip.hdr.code = TVN_GETINFOTIPW;
        tip.hItem = item;
        tip.pszText = buffer;
        // The size counts the terminator, so 6 leaves room for five characters, which is why the
        // text is compared with Left(5).
        tip.cchTextMax = size;
        return dlg.SendMessage(WM_NOTIFY, IDC_TASK_TREE, reinterpret_cast<LPARAM>(&tip));
    };
    CString full;
    ASSERT_TRUE(dlg.m_treeDevices.GetDeviceTipText(full, DeviceItem("3001")));
    wchar_t buffer[6] = L"xxxxx";
    EXPECT_EQ(ask(DeviceItem("3001"), buffer, 6), 0);
    EXPECT_EQ(CString(buffer), full.Left(5));
    // Filled beforehand, so the test can tell a buffer left alone from one set to an empty text.
    wchar_t untouched[6] = L"xxxxx";
    ask(dlg.m_treeDevices.GetChildItem(DeviceItem("3001")), untouched, 6);
    EXPECT_EQ(CString(untouched), L"xxxxx");
}

TEST_F(TaskDlg, NameListDropsWideEnoughForTheLongestName)
{
    AddTask("Gate", 1);
    AddTask("A task with a rather long name for the list", 1);
    Open();
    // Sent by hand, as the combo would send it just before its list opens. The width is read only
    // after that.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_NAME, CBN_DROPDOWN),
                    static_cast<LPARAM>(dlg.m_cbTaskName.GetSafeHwnd().Value()));
    CClientDC dc(&dlg.m_cbTaskName);
    // The name is measured in the combo's own font, as another font would give another width. The
    // old one is selected back before the device context goes.
    CFont* old = dc.SelectObject(dlg.m_cbTaskName.GetFont());
    const int longest = dc.GetTextExtent(CString(L"A task with a rather long name for the list")).cx;
    dc.SelectObject(old);
    const int width = dlg.m_cbTaskName.GetDroppedWidth();
    // The longest name must fit beside a vertical scroll bar, so the bar's width is added to it.
    EXPECT_GT(width, longest + GetSystemMetrics(SM_CXVSCROLL));
    CRect combo;
    dlg.m_cbTaskName.GetWindowRect(&combo);
    EXPECT_GT(width, combo.Width()) << "wider than the combo itself";
}

// A stored task shown window by window and saved back: presets outside 1..128
// become "Nothing", every stream the main one, an unknown id its own number.
TEST_F(TaskDlg, AStoredTaskIsShownByWindowAndSavedBackAsShown)
{
    CSchemeTask* task = app.plans.AddTask("Yard", 4);
    task->SetWindowCount(4);
    // Index 2 is the window of tab 3. Its presets 0 and 200 lie outside the range on either side,
    // while the 128 in window 4 is the upper end and still counts.
    task->m_Windows[2]->AddChannel(100, 1, 25, 0, kTaskEntryChannel);
    task->m_Windows[2]->AddChannel(999, 0, 40, 200, kTaskEntryChannel);
    task->m_Windows[3]->AddChannel(101, 0, 20, 128, kTaskEntryChannel);
    Open();
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 4);
    // Window 1 is shown first and has no channels.
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 0);
    ShowTab(3);
    EXPECT_EQ(Column(TASK_COL_NUMBER), (std::vector<CString>{L"1", L"2"}));
    EXPECT_EQ(Column(TASK_COL_DEVICE), (std::vector<CString>{L"Front", L"999"}));
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"999"}));
    EXPECT_EQ(Column(TASK_COL_PRESET), (std::vector<CString>{L"Nothing", L"Nothing"}));
    EXPECT_EQ(Column(TASK_COL_STREAM), (std::vector<CString>{L"Major", L"Major"}));
    ShowTab(4);
    EXPECT_EQ(Column(TASK_COL_PRESET), std::vector<CString>{L"128"});

    Press(IDC_TASK_MODIFY);
    ShowTab(3);
    dlg.m_listChannels.SetItemText(1, TASK_COL_DWELL, L"50");
    // Leaving window 3 stores its rows and coming back reads them again, so the 50 is seen only if
    // it reached the working copy.
    ShowTab(2);
    ShowTab(3);
    EXPECT_EQ(Column(TASK_COL_DWELL), (std::vector<CString>{L"25", L"50"})) << "window 3 kept as edited";
    Press(IDC_TASK_SAVE);
    ASSERT_NE(OnDisk().FindTask("Yard"), nullptr);
    EXPECT_EQ(ChannelIds(OnDisk().FindTask("Yard")->m_Windows[2]), (std::vector<int>{100, 999}));
    // What the editor wrote into the scheme it saved (the file reads "no
    // preset" back as its own 4294967295 saturated).
    CSchemeTask* yard = app.plans.FindTask("Yard");
    ASSERT_NE(yard, nullptr);
    // The order of the fields is that of the values in the push_back below.
    struct Saved { int stream, dwell, preset; };
    std::vector<Saved> saved;
    for (XMLChannel* c = yard->m_Windows[2]->GetFirstChannel(); c; c = yard->m_Windows[2]->GetNextChannel())
        saved.push_back({c->subStream, c->timeSpan, c->presetPos});
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].stream, 0);
    EXPECT_EQ(saved[0].preset, -1);
    EXPECT_EQ(saved[1].dwell, 50);
    EXPECT_EQ(saved[1].preset, -1);
    // Window 4 was not edited, and its preset is written back as it was read.
    EXPECT_EQ(yard->m_Windows[3]->GetFirstChannel()->presetPos, 128);
}

// The stored kind decides how a channel's id is looked up and named (a
// channel, an "IPC" device, any other node, nothing); presets outside 1..128
// show as "Nothing"; the kind is saved back with the row, the stream as the
// main one.
TEST_F(TaskDlg, TheStoredKindNamesTheRowAndIsSavedBackWithIt)
{
    struct Case
    {
        int id, kind, stream, preset;
        const wchar_t* device;
        const wchar_t* channel;
        const wchar_t* presetText;
        int savedPreset;
    };
    // In the fourth and fifth cases the id exists, but as the other kind, so the lookup finds
    // nothing and the number is shown. 7001 is no IPC device and gets empty names, yet its id is
    // still saved. Presets 1 and 128 are the ends of the range and stay, while 0 and 129 become
    // none.
    const Case cases[] = {
        {100, kTaskEntryChannel, 0, -1, L"Front", L"Gate", L"Nothing", -1},
        {5001, kTaskEntryDevice, 1, 5, L"Door", L"Door", L"5", 5},
        {7001, kTaskEntryDevice, 0, 0, L"", L"", L"Nothing", -1},
        {100, kTaskEntryDevice, 0, 129, L"100", L"100", L"Nothing", -1},
        {5001, kTaskEntryChannel, 1, 128, L"5001", L"5001", L"128", 128},
        {101, kTaskEntryChannel, 1, 1, L"Front", L"Lobby", L"1", 1},
    };
    CSchemeTask* task = app.plans.AddTask("Kinds", 1);
    task->SetWindowCount(1);
    for (const Case& c : cases)
        task->m_Windows[0]->AddChannel(c.id, c.stream, 15, c.preset, c.kind);
    Open();
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_DEVICE), CString(cases[i].device));
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_CHANNEL), CString(cases[i].channel));
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_PRESET), CString(cases[i].presetText));
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_STREAM), CString(L"Major"));
        // The kind has no column of its own. It goes with the row as its item data, which is how a
        // row without names can keep it.
        EXPECT_EQ(static_cast<int>(dlg.m_listChannels.GetItemData(i)), cases[i].kind);
    }
    // Modify and Save with nothing in between: whatever differs from the stored task comes from
    // reading and writing alone.
    Press(IDC_TASK_MODIFY);
    Press(IDC_TASK_SAVE);
    ASSERT_EQ(ChannelIds(OnDisk().FindTask("Kinds")->m_Windows[0]), (std::vector<int>{100, 5001, 7001, 100, 5001, 101}));
    CSchemeWindow* saved = app.plans.FindTask("Kinds")->m_Windows[0];
    int i = 0;
    for (XMLChannel* ch = saved->GetFirstChannel(); ch; ch = saved->GetNextChannel(), ++i) {
        SCOPED_TRACE(i);
        // Stops before the table is read past its end if more channels were saved than there are
        // cases.
        ASSERT_LT(i, static_cast<int>(std::size(cases)));
        EXPECT_EQ(ch->devType, cases[i].kind);
        EXPECT_EQ(ch->subStream, 0);
        EXPECT_EQ(ch->presetPos, cases[i].savedPreset);
        EXPECT_EQ(ch->timeSpan, 15);
    }
}

TEST_F(TaskDlg, LoweredWindowsComeBackWhenTheCountIsRaisedBeforeSaving)
{
    AddTask("Gate", 9)->m_Windows[6]->AddChannel(400, 0, 10, -1, kTaskEntryChannel);
    Open();
    Press(IDC_TASK_MODIFY);
    // Lowering the count takes away tabs but not the entries of the windows behind them. Only a
    // save at 4 would drop window 7, so raising the count first brings its channel 400 back.
    ChooseCount(L"4");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 4);
    ChooseCount(L"9");
    ShowTab(7);
    EXPECT_EQ(Column(TASK_COL_ID), std::vector<CString>{L"400"});
    // Saved at nine windows, so the stored task has window 7 as it was at the start.
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(ChannelIds(OnDisk().FindTask("Gate")->m_Windows[6]), std::vector<int>{400});
}

} // namespace
} // namespace tasktest
