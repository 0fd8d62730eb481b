/*
 * Checks the monitor dialog of the bottom tool panel through its real controls: list rows and
 * headers, button places in the docked and floating layouts, the pause button, user rights and
 * import. Tests that need tasks or plans in the lists add them to app.plans before MakeReady,
 * after which the lists hold their rows. Later changes to the running task, the rights or the full
 * screen flag reach the controls when the test calls FillLists, ApplyUserRights or Relayout.
 * Rectangles are compared in the dialog's client coordinates, so its place on the screen does not
 * matter.
 */
#include "liveview/tests/BottomToolTestWorld.h"

#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/MonitorDlg.h"

#include <fstream>
#include <string>
#include <vector>

using namespace kavo::test;

namespace bartest {
namespace {

// Joins the four edges into one text, so that a single comparison covers them and a failure prints
// readable coordinates. The first docked button gives "12,7,152,35".
std::string Box(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class ProbeTaskPanelFixture : public BottomToolFixture
{
protected:
    CMonitorDlg& Panel() { return *panel.GetMonitorDlg(); }
    std::vector<CString> Texts(CProcessListCtrl& list)
    {
        std::vector<CString> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, 0));
        return texts;
    }
    // GetWindowRect answers in screen coordinates; the conversion makes the result comparable with
    // the fixed numbers in the layout tests.
    CRect InPanel(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        Panel().ScreenToClient(&rect);
        return rect;
    }
    CString Header(CProcessListCtrl& list, int column)
    {
        wchar_t text[64] = {};
        // The list copies the header into the caller's buffer, at most 63 characters and the
        // terminator. The buffer starts zeroed, so a column that cannot be read gives an empty
        // string.
        LVCOLUMN col{};
        col.mask = LVCF_TEXT;
        col.pszText = text;
        col.cchTextMax = 64;
        list.GetColumn(column, &col);
        return CString(text);
    }
};

using ProbeTaskPanel = ProbeTaskPanelFixture;

TEST_F(ProbeTaskPanel, RowsInAscendingIdOrderWithTheRunnersNumbers)
{
    // The ids are set out of order and before MakeReady, so the expected 2, 5, 9 can come only
    // from sorting by id and not from the order of adding.
    AddTask("five", 1)->id = 5;
    AddTask("two", 1)->id = 2;
    AddTask("nine", 1)->id = 9;
    app.plans.AddPlan("P7")->id = 7;
    app.plans.AddPlan("P3")->id = 3;
    MakeReady();
    EXPECT_EQ(Texts(Panel().m_listTasks), (std::vector<CString>{L"2 two", L"5 five", L"9 nine"}));
    // The row data follows the sorted position and not the id: "9 nine" is row 2 and carries
    // 34202. Plan rows count from 34000 in the same way.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Panel().m_listTasks.GetItemData(i), static_cast<DWORD_PTR>(34200 + i)) << i;
    EXPECT_EQ(Texts(Panel().m_listPlans), (std::vector<CString>{L"3 P3", L"7 P7"}));
    EXPECT_EQ(Panel().m_listPlans.GetItemData(1), static_cast<DWORD_PTR>(34001));
    EXPECT_EQ(Header(Panel().m_listTasks, 0), L"Mission");
    EXPECT_EQ(Header(Panel().m_listTasks, 1), L"running");
    EXPECT_EQ(Header(Panel().m_listPlans, 0), L"Project");
    EXPECT_EQ(Panel().m_listTasks.GetColumnWidth(0), 100);
    EXPECT_EQ(Panel().m_listTasks.GetColumnWidth(1), 50);
}

TEST_F(ProbeTaskPanel, ButtonsCarryTheirIdsTextsAndDockedPlaces)
{
    MakeReady();
    Panel().m_bFullScreen = 0;
    Panel().Relayout(100);
    const wchar_t* texts[] = {L"Task", L"Plan", L"Pause", L"Import", L"Export"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Panel().m_buttons[i].GetDlgCtrlID(), 5038 + i) << i;
        CString text;
        Panel().m_buttons[i].GetWindowText(text);
        EXPECT_EQ(text, CString(texts[i])) << i;
        // A button is 140 by 28 pixels and the tops are 36 apart, so the last one (i = 4) spans
        // 151 to 179.
        EXPECT_EQ(Box(InPanel(Panel().m_buttons[i])), Box(CRect(12, 7 + 36 * i, 152, 35 + 36 * i))) << i;
    }
    EXPECT_EQ(Panel().m_btnClose.GetDlgCtrlID(), 5043);
    // The style bit is read instead of IsWindowVisible, because that call also depends on whether
    // the parent windows are visible.
    EXPECT_FALSE(Panel().m_btnClose.GetStyle() & WS_VISIBLE);
    // Docked lists are 196 high with a gap of 4: the first ends at 397 and the second begins at
    // 401.
    EXPECT_EQ(Box(InPanel(Panel().m_listTasks)), Box(CRect(0, 201, 167, 201 + 196)));
    EXPECT_EQ(Box(InPanel(Panel().m_listPlans)), Box(CRect(0, 401, 167, 401 + 196)));
}

TEST_F(ProbeTaskPanel, FloatingLayout)
{
    MakeReady();
    Panel().m_bFullScreen = 1;
    Panel().Relayout(0);
    // Compared with the docked layout the buttons move 6 to the right and 23 down, with size and
    // spacing unchanged.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Box(InPanel(Panel().m_buttons[i])), Box(CRect(18, 30 + 36 * i, 158, 58 + 36 * i))) << i;
    // The floating lists are 137 high and touch each other at 361.
    EXPECT_EQ(Box(InPanel(Panel().m_listTasks)), Box(CRect(8, 224, 175, 361)));
    EXPECT_EQ(Box(InPanel(Panel().m_listPlans)), Box(CRect(8, 361, 175, 498)));
    EXPECT_TRUE(Panel().m_btnClose.GetStyle() & WS_VISIBLE) << "the floating header shows the close button";
    EXPECT_EQ(Box(InPanel(Panel().m_btnClose)), Box(CRect(162, 4, 175, 17)));
    Panel().m_bFullScreen = 0;
    Panel().Relayout(0);
}

TEST_F(ProbeTaskPanel, PauseButtonTextAndState)
{
    MakeReady();
    // The first argument selects the text (false gives Pause, true gives Resume) and the second
    // one disables the button.
    Panel().SetPauseText(false, true);
    CString text;
    Panel().m_buttons[PANEL_PAUSE].GetWindowText(text);
    EXPECT_EQ(text, L"Pause");
    EXPECT_FALSE(Panel().m_buttons[PANEL_PAUSE].IsWindowEnabled());
    Panel().SetPauseText(true, false);
    Panel().m_buttons[PANEL_PAUSE].GetWindowText(text);
    EXPECT_EQ(text, L"Resume");
    EXPECT_TRUE(Panel().m_buttons[PANEL_PAUSE].IsWindowEnabled());
}

TEST_F(ProbeTaskPanel, RunningTaskRowIsChecked)
{
    AddTask("A", 1);
    AddTask("B", 1);
    MakeReady();
    // Setting the name directly stands in for a started task. FillLists has to run afterwards,
    // since the check boxes are worked out from this name when the rows are filled.
    Bar().m_TaskDlg.m_strRunningTask = L"B";
    Panel().FillLists();
    const tagCheckItem* a = Panel().m_listTasks.FindCheck(0);
    const tagCheckItem* b = Panel().m_listTasks.FindCheck(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Bit n of a mask belongs to column n, so 1u << 1 is the "running" column.
    EXPECT_FALSE(a->checkedMask & (1u << 1));
    EXPECT_TRUE(b->checkedMask & (1u << 1)) << "the running task's box in column 1";
    EXPECT_TRUE(b->enabledMask & (1u << 1));
}

TEST_F(ProbeTaskPanel, AllRightsEnableEverythingWhateverTheBytes)
{
    AddTask("A", 1);
    app.allRights = true;
    // With all rights bytes at zero, only the allRights flag can enable the buttons.
    for (BYTE& right : app.rights)
        right = 0;
    MakeReady();
    panel.ApplyUserRights();
    for (int i : {PANEL_TASK, PANEL_PLAN, PANEL_IMPORT, PANEL_EXPORT})
        EXPECT_TRUE(Panel().m_buttons[i].IsWindowEnabled()) << i;
    app.allRights = false;
    // Without allRights the bytes count again: byte 4 enables both import and export, while the
    // task and plan buttons stay off.
    app.rights[4] = 1;
    panel.ApplyUserRights();
    EXPECT_FALSE(Panel().m_buttons[PANEL_TASK].IsWindowEnabled());
    EXPECT_FALSE(Panel().m_buttons[PANEL_PLAN].IsWindowEnabled());
    EXPECT_TRUE(Panel().m_buttons[PANEL_IMPORT].IsWindowEnabled());
    EXPECT_TRUE(Panel().m_buttons[PANEL_EXPORT].IsWindowEnabled());
}

// By default a dialog answers Enter with OnOK and Esc with OnCancel, and either would end it. The
// panel has to stay visible, also when the key goes to a child list.
TEST_F(ProbeTaskPanel, EnterAndEscDoNothing)
{
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    ASSERT_TRUE(Panel().IsWindowVisible());
    PressKey(Panel().GetSafeHwnd(), VK_RETURN);
    PressKey(Panel().GetSafeHwnd(), VK_ESCAPE);
    PressKey(Panel().m_listTasks.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_TRUE(Panel().IsWindowVisible());
}

// The panel's Import button: a file that does not load, and one without tasks
// and plans, are refused with their texts; a good one opens the picker.
TEST_F(ProbeTaskPanel, ImportRefusesBadAndEmptyFilesAndShowsThePickerForAGoodOne)
{
    kavo::CRecordingResponder ui;
    // Declared after the responder it refers to, so it is destroyed first.
    kavo::CScopedUiResponder scope(ui);
    MakeReady();
    const auto write = [&](const char* name, const std::string& text) {
        const std::filesystem::path path = m_folder.Path() / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the import reads it.
        std::ofstream(path, std::ios::binary) << text;
        return CString(path.wstring().c_str());
    };
    const auto import = [&](const CString& path) {
        // The answer must be queued before the click, because the file dialog is asked for while
        // the click is being handled.
        ui.QueueFileDialogAnswer(kavo::CFileDialogAnswer{true, {path}, 1});
        Click(Panel().m_buttons[PANEL_IMPORT].GetSafeHwnd());
    };
    import(write("bad.kplan", "not xml <"));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, L"Failed to import file!");
    EXPECT_EQ(ui.MessageBoxes()[0].caption, L"System Prompt");
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_TRUE(ui.FileDialogs()[0].open);
    EXPECT_EQ(ui.FileDialogs()[0].defaultExt, L"kplan");
    EXPECT_EQ(ui.FileDialogs()[0].filter, L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|");

    import(write("empty.kplan", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>"));
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[1].text, L"No Task and Plan to In!");
    // The picker may have no window at this point, so the handle is tested before the visibility.
    EXPECT_FALSE(Bar().m_SelectTaskDlg.GetSafeHwnd() && Bar().m_SelectTaskDlg.IsWindowVisible());

    import(write("good.kplan", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MonitorScheme><Tasks idCreator=\"0\">"
                               "<Task id=\"4\" name=\"Imported\" windows=\"1\"/></Tasks></MonitorScheme>"));
    // The count is still two, so the good file raised no message.
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
    ASSERT_TRUE(Bar().m_SelectTaskDlg.GetSafeHwnd());
    EXPECT_TRUE(Bar().m_SelectTaskDlg.IsWindowVisible());
    EXPECT_EQ(Bar().m_SelectTaskDlg.m_TaskChecks.size(), 1u);
    // The check boxes are keyed by the task id from the file, here 4.
    EXPECT_EQ(Bar().m_SelectTaskDlg.m_TaskChecks.count(4), 1u);
}

} // namespace
} // namespace bartest
