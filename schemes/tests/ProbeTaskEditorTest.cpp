/*
 * Operates the task editor through its real controls and checks the rows, tabs, message boxes and
 * stored tasks. SetUp creates and shows the dialog; a test adds its tasks, calls Open to reset the
 * view, then presses New or Modify before changing anything, and Save, Cancel or Exit to leave the
 * edit state. The device tree supplies known entries: 3001 adds the two channels Gate and Lobby,
 * 4001 adds eight, and 5001 is a device without channels that adds itself. Unsaved work lives in
 * the dialog, so saved results are read from OnDisk.
 */
#include "schemes/tests/TaskTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/TaskDlg.h"

#include <string>
#include <vector>

using namespace kavo::test;

namespace tasktest {
namespace {

class ProbeTaskEditorFixture : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        // A failed assertion in SetUp keeps the test body from running against a dialog without a
        // window.
        ASSERT_TRUE(dlg.Create(CTaskDlg::IDD, nullptr));
        // SendMessage returns only after the dialog has handled the message, so this is finished
        // before a test looks up a device.
        dlg.SendMessage(WM_KAVO_ORG_RELOADED);
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        TaskWorldFixture::TearDown();
    }

    HWND Item(int id) { return dlg.GetDlgItem(id)->GetSafeHwnd(); }
    void Press(int id) { Click(Item(id)); }
    // Must be called after the test has added its tasks, because the dialog was created before
    // they existed.
    void Open() { dlg.ResetView(); }
    CString LastBox() const
    {
        const auto boxes = ui.MessageBoxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }
    size_t BoxCount() const { return ui.MessageBoxes().size(); }
    void TypeName(LPCTSTR name) { dlg.GetDlgItem(IDC_TASK_NAME_EDIT)->SetWindowText(name); }
    void ChooseCount(LPCTSTR count)
    {
        // Setting the selection from code sends no notification, so the change message follows by
        // hand. The count has to be one of the combo's entries: for other texts the search gives
        // -1, which clears the selection.
        dlg.m_cbWindowCount.SetCurSel(dlg.m_cbWindowCount.FindStringExact(-1, count));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_WINDOW_COUNT, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbWindowCount.GetSafeHwnd().Value()));
    }
    void ChooseTask(int index)
    {
        // As with the count, the dialog learns of the choice only through the message sent below.
        // The index is the task's position in the combo, starting at 0.
        dlg.m_cbTaskName.SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbTaskName.GetSafeHwnd().Value()));
    }
    // Takes the window number as shown on the tab, starting at 1. A failed assertion leaves only
    // this helper, so the test itself carries on.
    void ShowTab(int window)
    {
        CRect tab;
        ASSERT_TRUE(dlg.m_tabWindows.GetItemRect(window - 1, &tab));
        Click(dlg.m_tabWindows.GetSafeHwnd(), tab.CenterPoint());
        ASSERT_EQ(dlg.m_tabWindows.GetCurSel(), window - 1);
    }
    HTREEITEM DeviceItem(const char* id) { return dlg.m_treeDevices.FindItemById(FL_NODE_DEVICE, id); }
    // Add works on the tree's selection, and the selection stays on the item afterwards.
    void AddFromTree(HTREEITEM item)
    {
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
    std::vector<int> Selected()
    {
        std::vector<int> rows;
        for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i)
            if (dlg.m_listChannels.GetItemState(i, LVIS_SELECTED))
                rows.push_back(i);
        return rows;
    }
    void SelectOnly(const std::vector<int>& rows)
    {
        // Rows are cleared first because setting the state of one row does not deselect the
        // others. The mask limits the change to the selection and leaves the focus alone.
        for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i)
            dlg.m_listChannels.SetItemState(i, 0, LVIS_SELECTED);
        for (int row : rows)
            dlg.m_listChannels.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // A right-click on a cell, the cursor resting there (the menu hit-tests the cursor).
    void RightClickRow(int row, int column)
    {
        CRect cell;
        ASSERT_TRUE(dlg.m_listChannels.GetSubItemRect(row, column, LVIR_BOUNDS, cell));
        CPoint at = cell.CenterPoint();
        // The cursor takes screen coordinates and the click takes client ones, so the cell's
        // centre is converted for the first and computed afresh for the second.
        dlg.m_listChannels.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        RightClick(dlg.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
        PumpEvents();
    }
    CSchemeTask* AddTask(const char* name, int windows)
    {
        CSchemeTask* task = app.plans.AddTask(name, windows);
        // Creates the window records, which adding the task alone does not do. The tests write
        // straight into m_Windows and would otherwise follow a null pointer.
        task->SetWindowCount(windows);
        return task;
    }

    kavo::CRecordingResponder ui;
    // Depends on ui being constructed first, so the order of these two members must stay.
    kavo::CScopedUiResponder scoped{ui};
    CTaskDlg dlg;
};

std::vector<int> ChannelIds(CSchemeWindow* window)
{
    std::vector<int> ids;
    // A missing window gives an empty list. The walk uses the window's own cursor and leaves it at
    // the end, so callers start again with GetFirstChannel afterwards.
    for (XMLChannel* channel = window ? window->GetFirstChannel() : nullptr; channel; channel = window->GetNextChannel())
        ids.push_back(channel->id);
    return ids;
}

using ProbeTaskEditor = ProbeTaskEditorFixture;

TEST_F(ProbeTaskEditor, NewIsRefusedAtOneHundredTasksAndProposesTheFirstFreeName)
{
    // Fills the list to exactly 100 tasks while leaving a gap in the proposed names: NewTask1 and
    // NewTask3 are taken, NewTask2 is free.
    for (int i = 1; i <= 100; ++i)
        AddTask(i == 1 ? "NewTask1" : i == 2 ? "NewTask3" : ("t" + std::to_string(i)).c_str(), 1);
    Open();
    Press(IDC_TASK_NEW);
    EXPECT_EQ(LastBox(), L"Task number can't more than 100!");
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].caption, L"System Prompt");
    // The refusal comes before the edit state is entered, so the mode stays 0 and the Save button
    // stays hidden.
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_FALSE(IsVisible(Item(IDC_TASK_SAVE)));
    // With 99 tasks New is allowed again, and the name offered fills the gap instead of following
    // the highest number.
    app.plans.DeleteTask("t100");
    Open();
    Press(IDC_TASK_NEW);
    EXPECT_EQ(BoxCount(), 1u);
    EXPECT_EQ(dlg.m_nEditMode, 1);
    EXPECT_EQ(dlg.m_bEditing, 1);
    EXPECT_EQ(Text(Item(IDC_TASK_NAME_EDIT)), L"NewTask2");
}

TEST_F(ProbeTaskEditor, NameBoundsAndEmptyName)
{
    Open();
    Press(IDC_TASK_NEW);
    TypeName(CString(std::wstring(64, L'a').c_str()));
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(LastBox(), L"The task name is too long!");
    TypeName(L"   ");
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(LastBox(), L"You must input task name!");
    EXPECT_EQ(dlg.m_nEditMode, 1);
    EXPECT_EQ(app.plans.GetTaskCount(), 0);
    // Leading blanks are removed before the length is checked, so these 65 characters count as 63
    // and are accepted.
    TypeName(CString((L"  " + std::wstring(63, L'b')).c_str()));
    Press(IDC_TASK_SAVE);
    // Both boxes are from the two refusals above; the accepted name added none.
    EXPECT_EQ(BoxCount(), 2u) << kavo::test::Utf8(LastBox());
    EXPECT_NE(OnDisk().FindTask(std::string(63, 'b').c_str()), nullptr);
}

TEST_F(ProbeTaskEditor, ExitWhileCreatingAnsweredNoCreatesNothingAndHides)
{
    Open();
    Press(IDC_TASK_NEW);
    TypeName(L"Keep");
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled. Answering no leaves without saving.
    ui.QueueMessageBoxAnswer(IDNO);
    Press(IDC_TASK_EXIT);
    EXPECT_EQ(LastBox(), L"Are you sure to exit the window?");
    EXPECT_EQ(ui.MessageBoxes().back().caption, L"System Prompt");
    EXPECT_FALSE(app.plans.TaskExists("Keep"));
    EXPECT_FALSE(IsVisible(dlg.GetSafeHwnd()));
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd())) << "hidden, not destroyed";
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_EQ(dlg.m_bEditing, 0);
    EXPECT_TRUE(dlg.m_entries.empty());
}

TEST_F(ProbeTaskEditor, ExitAnsweredYesWithAnEmptyNameStaysOpen)
{
    Open();
    Press(IDC_TASK_NEW);
    TypeName(L"");
    // Yes means save first, and the empty name stops that. The last box is therefore the refusal
    // and not the exit question, and the new task stays in editing.
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_TASK_EXIT);
    EXPECT_EQ(LastBox(), L"You must input task name!");
    EXPECT_TRUE(IsVisible(dlg.GetSafeHwnd()));
    EXPECT_EQ(dlg.m_nEditMode, 1);
}

TEST_F(ProbeTaskEditor, CloseAllClosesWithoutAskingOrSaving)
{
    Open();
    Press(IDC_TASK_NEW);
    // With this flag set, closing discards the unsaved task without the question that Exit would
    // ask at this point.
    app.closingAll = true;
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_FALSE(IsVisible(dlg.GetSafeHwnd()));
    EXPECT_EQ(app.plans.GetTaskCount(), 0);
    EXPECT_EQ(dlg.m_nEditMode, 0);
}

TEST_F(ProbeTaskEditor, CancelAfterEditingTheSecondTaskShowsTheFirst)
{
    AddTask("First", 1)->m_Windows[0]->AddChannel(100, 0, 20, -1, kTaskEntryChannel);
    AddTask("Second", 2)->m_Windows[0]->AddChannel(101, 0, 20, -1, kTaskEntryChannel);
    Open();
    // Index 1 is the second task, chosen so that falling back to the first can be told from
    // staying where the user was.
    ChooseTask(1);
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(dlg.m_strEditingTask, L"Second");
    TypeName(L"Renamed");
    Press(IDC_TASK_CANCEL);
    EXPECT_TRUE(dlg.m_strEditingTask.IsEmpty());
    EXPECT_EQ(dlg.m_nEditMode, 0);
    // Cancel shows the first task again, not the one that was being edited, and the typed name is
    // dropped without a save.
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"First");
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate"}));
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 1);
    EXPECT_EQ(app.saves, 0);
    EXPECT_TRUE(app.plans.TaskExists("Second"));
}

TEST_F(ProbeTaskEditor, TabsAndRowsOfAWindowAndTheColumnTexts)
{
    CSchemeTask* task = AddTask("Four", 4);
    // The values are picked for their display. Channel 999 is not in the tree, so its id stands in
    // for both names. Presets 0 and 200 show as Nothing while 7 in the other window shows as a
    // number. Stream 1 still reads Major.
    task->m_Windows[2]->AddChannel(100, 1, 15, 0, kTaskEntryChannel);
    task->m_Windows[2]->AddChannel(999, 0, 25, 200, kTaskEntryChannel);
    task->m_Windows[3]->AddChannel(5001, 0, 40, 7, kTaskEntryDevice);
    Open();
    ASSERT_EQ(dlg.m_tabWindows.GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[16] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 16;
        ASSERT_TRUE(dlg.m_tabWindows.GetItem(i, &item));
        EXPECT_EQ(CString(text), CString(std::to_wstring(i + 1).c_str()));
    }
    // The first tab is shown after a reset, and its window has no channels.
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 0);
    ShowTab(3);
    EXPECT_EQ(Column(TASK_COL_NUMBER), (std::vector<CString>{L"1", L"2"}));
    EXPECT_EQ(Column(TASK_COL_DEVICE), (std::vector<CString>{L"Front", L"999"}));
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"999"}));
    EXPECT_EQ(Column(TASK_COL_ID), (std::vector<CString>{L"100", L"999"}));
    EXPECT_EQ(Column(TASK_COL_DWELL), (std::vector<CString>{L"15", L"25"}));
    EXPECT_EQ(Column(TASK_COL_PRESET), (std::vector<CString>{L"Nothing", L"Nothing"}));
    EXPECT_EQ(Column(TASK_COL_STREAM), (std::vector<CString>{L"Major", L"Major"}));
    // The row's item data holds the kind of entry: 3 for a channel and, in the next tab, 2 for a
    // whole device.
    EXPECT_EQ(dlg.m_listChannels.GetItemData(0), static_cast<DWORD_PTR>(3));
    ShowTab(4);
    EXPECT_EQ(Column(TASK_COL_DEVICE), (std::vector<CString>{L"Door"}));
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Door"}));
    EXPECT_EQ(Column(TASK_COL_PRESET), (std::vector<CString>{L"7"}));
    EXPECT_EQ(dlg.m_listChannels.GetItemData(0), static_cast<DWORD_PTR>(2));
    // The position in both arrays is the column index, so adding or moving a column means changing
    // them together.
    const int widths[] = {50, 80, 80, 80, 140, 100, 70};
    const wchar_t* headers[] = {L"NO.", L"DeviceName", L"ChannelName", L"ChannelID", L"StopTime(s)", L"StopPos", L"MaLiu"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(dlg.m_listChannels.GetColumnWidth(c), widths[c]) << c;
        wchar_t text[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(dlg.m_listChannels.GetColumn(c, &column));
        EXPECT_EQ(CString(text), CString(headers[c])) << c;
    }

    // Saving without any edit still rewrites the entries from what the editor holds. The presets 0
    // and 200 turn into -1 and stream 1 turns into 0, while the dwell times and preset 7 stay.
    Press(IDC_TASK_MODIFY);
    Press(IDC_TASK_SAVE);
    CSchemeTask* saved = OnDisk().FindTask("Four");
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(ChannelIds(saved->m_Windows[2]), (std::vector<int>{100, 999}));
    XMLChannel* first = saved->m_Windows[2]->GetFirstChannel();
    EXPECT_EQ(first->presetPos, -1) << "preset 0 comes back as none";
    EXPECT_EQ(first->subStream, 0) << "stream 1 comes back as the main stream";
    EXPECT_EQ(first->timeSpan, 15);
    EXPECT_EQ(saved->m_Windows[2]->GetNextChannel()->presetPos, -1) << "preset 200 comes back as none";
    EXPECT_EQ(saved->m_Windows[3]->GetFirstChannel()->presetPos, 7);
    EXPECT_EQ(saved->m_Windows[3]->GetFirstChannel()->devType, 2);
}

TEST_F(ProbeTaskEditor, LoweredCountKeepsEntriesUntilSavedThenDropsThem)
{
    CSchemeTask* task = AddTask("Nine", 9);
    task->m_Windows[0]->AddChannel(100, 0, 20, -1, kTaskEntryChannel);
    task->m_Windows[6]->AddChannel(101, 0, 20, -1, kTaskEntryChannel);
    Open();
    Press(IDC_TASK_MODIFY);
    // Five tabs vanish, but their entries stay in the dialog, so going back to 9 brings channel
    // 101 in window 7 back.
    ChooseCount(L"4");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 4);
    ChooseCount(L"9");
    ShowTab(7);
    EXPECT_EQ(Column(TASK_COL_ID), (std::vector<CString>{L"101"})) << "window 7 reappears before saving";
    ChooseCount(L"4");
    // Saving is what makes the lower count final: the entry in window 7 is no longer stored, and
    // the saved task has no record for that window.
    Press(IDC_TASK_SAVE);
    CSchemeTask* saved = OnDisk().FindTask("Nine");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->windows, 4);
    EXPECT_EQ(ChannelIds(saved->m_Windows[0]), (std::vector<int>{100}));
    EXPECT_EQ(saved->m_Windows[6], nullptr);
}

TEST_F(ProbeTaskEditor, AddingStopsAtOneHundredRowsAndAddsNothingPastIt)
{
    Open();
    Press(IDC_TASK_NEW);
    // Eleven times eight channels make 88 rows. The two adds of 3001 bring that to 92, so the next
    // eight fit exactly and reach 100.
    for (int i = 0; i < 11; ++i)
        AddFromTree(DeviceItem("4001"));
    AddFromTree(DeviceItem("3001"));
    AddFromTree(DeviceItem("3001"));
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), 92);
    AddFromTree(DeviceItem("4001"));
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 100);
    const size_t boxes = BoxCount();
    // A single row is now one too many, and it brings up the box that the exact fill did not.
    AddFromTree(DeviceItem("5001"));
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 100);
    ASSERT_EQ(BoxCount(), boxes + 1);
    EXPECT_EQ(LastBox(), L"the window task cann't input more than 100 channel!");
}

TEST_F(ProbeTaskEditor, EightChannelsRefusedWholeAtNinetyFiveRows)
{
    Open();
    Press(IDC_TASK_NEW);
    for (int i = 0; i < 11; ++i)
        AddFromTree(DeviceItem("4001"));
    AddFromTree(DeviceItem("3001"));
    // The device counts as one row each time, so 88 plus 2 plus 5 gives 95.
    for (int i = 0; i < 5; ++i)
        AddFromTree(DeviceItem("5001"));
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), 95);
    // Eight more would make 103. The add is refused as a whole, and the five rows still free are
    // not filled with part of the channels.
    AddFromTree(DeviceItem("4001"));
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 95);
    EXPECT_EQ(LastBox(), L"the window task cann't input more than 100 channel!");
}

TEST_F(ProbeTaskEditor, IpcDeviceRowAndDeviceWithoutChannels)
{
    Open();
    Press(IDC_TASK_NEW);
    // Having no channels, the device becomes a row itself: its name fills both name columns and
    // its own id the id column. New rows start with a dwell of 20 and no preset.
    AddFromTree(DeviceItem("5001"));
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), 1);
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_NUMBER), L"1");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_DEVICE), L"Door");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_CHANNEL), L"Door");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_ID), L"5001");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_DWELL), L"20");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_PRESET), L"Nothing");
    EXPECT_EQ(dlg.m_listChannels.GetItemText(0, TASK_COL_STREAM), L"Major");
    EXPECT_EQ(dlg.m_listChannels.GetItemData(0), static_cast<DWORD_PTR>(2));
    // Without a selected tree item Add has nothing to take and asks for one.
    dlg.m_treeDevices.SelectItem(nullptr);
    Press(IDC_TASK_ADD);
    EXPECT_EQ(LastBox(), L"Please select one device to the list!");
}

TEST_F(ProbeTaskEditor, RemoveRenumbersAndSelectsAtTheLowestIndex)
{
    Open();
    Press(IDC_TASK_NEW);
    AddFromTree(DeviceItem("3001"));
    AddFromTree(DeviceItem("3001"));
    AddFromTree(DeviceItem("3001"));
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), 6);
    // Clears whatever selection the adds left, so that Remove finds nothing and shows its message.
    SelectOnly({});
    Press(IDC_TASK_REMOVE);
    EXPECT_EQ(LastBox(), L"please select one channel to remove!");
    EXPECT_EQ(dlg.m_listChannels.GetItemCount(), 6);
    // The rows alternate Gate and Lobby, so this takes out one Lobby at 1 and one Gate at 4. The
    // remaining four are renumbered, and the selection goes to 1, the lowest index removed.
    SelectOnly({1, 4});
    Press(IDC_TASK_REMOVE);
    EXPECT_EQ(Column(TASK_COL_NUMBER), (std::vector<CString>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Gate", L"Lobby", L"Lobby"}));
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    // This is the last of four rows. Index 3 no longer exists afterwards, so the selection falls
    // back to 2.
    SelectOnly({3});
    Press(IDC_TASK_REMOVE);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(ProbeTaskEditor, UpMovesEachSelectedRowAndKeepsTheNumbering)
{
    Open();
    Press(IDC_TASK_NEW);
    AddFromTree(DeviceItem("3001"));
    AddFromTree(DeviceItem("5001"));
    AddFromTree(DeviceItem("3001"));
    // Gate, Lobby, Door, Gate, Lobby
    SelectOnly({2, 3});
    // Door and the second Gate both move above the first Lobby and stay selected at their new
    // places. The numbers belong to the positions and do not travel with the rows.
    Press(IDC_TASK_UP);
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Door", L"Gate", L"Lobby", L"Lobby"}));
    EXPECT_EQ(Column(TASK_COL_NUMBER), (std::vector<CString>{L"1", L"2", L"3", L"4", L"5"}));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    // The kind of entry has to move along with the texts, or Door would be saved as a channel.
    EXPECT_EQ(dlg.m_listChannels.GetItemData(1), static_cast<DWORD_PTR>(2));
    // The top row cannot move up and the bottom row cannot move down; both presses leave the order
    // and the selection alone.
    SelectOnly({0});
    Press(IDC_TASK_UP);
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate", L"Door", L"Gate", L"Lobby", L"Lobby"}));
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    SelectOnly({4});
    Press(IDC_TASK_DOWN);
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
}

TEST_F(ProbeTaskEditor, DwellForAllWindowsReachesEveryWindowWhenSaved)
{
    CSchemeTask* task = AddTask("Two", 2);
    task->m_Windows[0]->AddChannel(100, 0, 30, -1, kTaskEntryChannel);
    task->m_Windows[0]->AddChannel(101, 0, 20, -1, kTaskEntryChannel);
    task->m_Windows[1]->AddChannel(400, 0, 50, -1, kTaskEntryChannel);
    Open();
    {
        // The prepared answer picks this command from any menu that opens. The block ends it
        // before the next one is set up.
        CScopedMenuAnswer answer(32820);
        RightClickRow(0, TASK_COL_DWELL);
        EXPECT_TRUE(answer.Menus().empty()) << "no menu outside the edit state";
    }
    Press(IDC_TASK_MODIFY);
    {
        CScopedMenuAnswer answer(32820);
        // The click is on the device column, which shows that the menu does not depend on hitting
        // the dwell column. The clicked row's 30 is the value that gets spread.
        RightClickRow(0, TASK_COL_DEVICE);
        ASSERT_EQ(answer.Menus().size(), 1u);
        EXPECT_EQ(answer.Menus()[0].ids, (std::vector<UINT>{32819, 32820}));
    }
    EXPECT_EQ(Column(TASK_COL_DWELL), (std::vector<CString>{L"30", L"30"}));
    Press(IDC_TASK_SAVE);
    CSchemeTask* saved = OnDisk().FindTask("Two");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_Windows[0]->GetFirstChannel()->timeSpan, 30);
    EXPECT_EQ(saved->m_Windows[0]->GetNextChannel()->timeSpan, 30);
    // Window 2 was never shown in the list, so only the saved task can prove that its 50 became 30
    // as well.
    EXPECT_EQ(saved->m_Windows[1]->GetFirstChannel()->timeSpan, 30);
}

TEST_F(ProbeTaskEditor, EnterAndEscCloseNothing)
{
    Open();
    // By default a dialog treats Enter as OK and Esc as Cancel, and either would close it. Esc is
    // also sent to the list, since keys normally go to the control with the focus.
    PressKey(dlg.GetSafeHwnd(), VK_RETURN);
    PressKey(dlg.GetSafeHwnd(), VK_ESCAPE);
    PressKey(dlg.m_listChannels.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_TRUE(IsVisible(dlg.GetSafeHwnd()));
}

TEST_F(ProbeTaskEditor, TwoWindowTaskShowsTwentyOnResetAndKeepsTheComboWhenChosen)
{
    // The count combo has no entry for 2, so after a reset it shows 20 although the task has two
    // windows.
    AddTask("Two", 2);
    AddTask("Four", 4);
    Open();
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"Two");
    EXPECT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"20");
    ChooseTask(1);
    EXPECT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"4");
    ChooseTask(0);
    EXPECT_EQ(Text(dlg.m_cbWindowCount.GetSafeHwnd()), L"4") << "no item equals \"2\": the combo stays";
    // The tabs follow the task's real count even while the combo shows another number.
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 2);
}

TEST_F(ProbeTaskEditor, ResetShowsTheFirstTaskAndTheTreeRoot)
{
    AddTask("A", 1)->m_Windows[0]->AddChannel(100, 0, 20, -1, kTaskEntryChannel);
    AddTask("B", 4);
    Open();
    ChooseTask(1);
    // Moves both the task and the tree away from their starting points, so that the second reset
    // has something to put back.
    dlg.m_treeDevices.SelectItem(DeviceItem("4001"));
    Open();
    EXPECT_EQ(Text(dlg.m_cbTaskName.GetSafeHwnd()), L"A");
    EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), 1);
    EXPECT_EQ(dlg.m_treeDevices.GetSelectedItem(), dlg.m_treeDevices.GetRootItem());
    EXPECT_EQ(Column(TASK_COL_ID), (std::vector<CString>{L"100"}));
}

} // namespace
} // namespace tasktest
