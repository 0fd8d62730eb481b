// The task and plan panel in the live view with the real runner of the bar:
// its rows follow the runner's menus, a box click starts or stops through the
// runner, the pause button follows the runner's state, rights grey the
// controls, and command 5016 floats it beside the strip.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/Profile.h"
#include "platform/win/UiHook.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"
#include "liveview/RightToolDlg.h"
#include "schemes/MonitorDlg.h"
#include "schemes/SaveToTaskDlg.h"
#include "toolkit/ProcessListLayout.h"

#include <fstream>
#include <string>

using namespace kavo::test;

namespace bartest {
namespace {

class MonitorPanelFixture : public BottomToolFixture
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

    // Clicks the "running" box of a row as the operator would.
    void ClickBox(CProcessListCtrl& list, int row)
    {
        CRect cell;
        ASSERT_TRUE(list.GetSubItemRect(row, 1, LVIR_BOUNDS, cell));
        Click(list.GetSafeHwnd(), processlist::CheckClickRect(list.m_nListKind, cell).CenterPoint());
    }

    bool Enabled(CWnd& wnd) { return wnd.IsWindowEnabled() != FALSE; }

    static tagPlayInfo Entry(const char* deviceId, int channel)
    {
        tagPlayInfo entry{};
        std::snprintf(entry.deviceId, sizeof entry.deviceId, "%s", deviceId);
        entry.channel = channel;
        entry.state = 1;
        return entry;
    }
};

using MonitorPanel = MonitorPanelFixture;

TEST_F(MonitorPanel, ListsTasksAndPlansByIdWithTheRunnersCommands)
{
    CSchemeTask* b = AddTask("B", 1);
    CSchemeTask* a = AddTask("A", 1);
    b->id = 7;
    a->id = 3;
    app.plans.AddPlan("Day");
    MakeReady();
    EXPECT_EQ(Texts(Panel().m_listTasks), (std::vector<CString>{L"3 A", L"7 B"}));
    EXPECT_EQ(Panel().m_listTasks.GetItemData(0), DWORD_PTR{ID_MONITOR_FIRST_TASK});
    EXPECT_EQ(Panel().m_listTasks.GetItemData(1), DWORD_PTR{ID_MONITOR_FIRST_TASK + 1});
    EXPECT_EQ(Texts(Panel().m_listPlans), std::vector<CString>{L"1 Day"});
    EXPECT_EQ(Panel().m_listPlans.GetItemData(0), DWORD_PTR{ID_MONITOR_FIRST_PLAN});
    EXPECT_FALSE(Enabled(Panel().m_buttons[PANEL_PAUSE])) << "nothing runs";
}

// The runner numbers tasks 34200 to 34300 and plans 34000 to 34100, and
// leaves out ids that are not positive: the rows stop and skip alike, so no
// box reaches another command range or starts another task than it names.
TEST_F(MonitorPanel, RowsStopAtTheLastCommandOfTheRunnersRange)
{
    for (int i = 1; i <= 102; ++i) {
        AddTask(std::string("T").append(std::to_string(i)).c_str(), 1);
        app.plans.AddPlan(std::string("P").append(std::to_string(i)).c_str());
    }
    AddTask("Zero", 1)->id = 0;
    MakeReady();
    CProcessListCtrl& tasks = Panel().m_listTasks;
    CProcessListCtrl& plans = Panel().m_listPlans;
    ASSERT_EQ(tasks.GetItemCount(), 101);
    ASSERT_EQ(plans.GetItemCount(), 101);
    EXPECT_EQ(tasks.GetItemText(0, 0), CString(L"1 T1"));
    EXPECT_EQ(tasks.GetItemText(100, 0), CString(L"101 T101"));
    EXPECT_EQ(tasks.GetItemData(100), DWORD_PTR{ID_MONITOR_LAST_TASK});
    EXPECT_EQ(plans.GetItemText(100, 0), CString(L"101 P101"));
    EXPECT_EQ(plans.GetItemData(100), DWORD_PTR{ID_MONITOR_LAST_PLAN});
    Command(static_cast<UINT>(tasks.GetItemData(100)));
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"T101");
}

TEST_F(MonitorPanel, ABoxClickStartsAndStopsThroughTheRunner)
{
    AddTask("A", 1);
    AddTask("B", 1);
    MakeReady();
    ClickBox(Panel().m_listTasks, 1);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"B");
    EXPECT_EQ(module.Codes().back(), DORVAN_OPEN_TASK);
    EXPECT_TRUE(Enabled(Panel().m_buttons[PANEL_PAUSE]));
    CString pause;
    Panel().m_buttons[PANEL_PAUSE].GetWindowText(pause);
    EXPECT_EQ(pause, L"Pause");

    Command(ID_MONITOR_PAUSE);
    Panel().m_buttons[PANEL_PAUSE].GetWindowText(pause);
    EXPECT_EQ(pause, L"Resume");
    Command(ID_MONITOR_PAUSE);

    ClickBox(Panel().m_listTasks, 1);
    EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty()) << "the running task's box stops it";
}

// Each of the panel's five buttons is the runner's command of the same name.
TEST_F(MonitorPanel, ItsButtonsAreTheRunnersCommands)
{
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    AddTask("A", 1);
    MakeReady();
    auto press = [&](int button) { Click(Panel().m_buttons[button].GetSafeHwnd()); };

    press(PANEL_TASK);
    ASSERT_TRUE(Bar().m_TaskDlg.GetSafeHwnd());
    EXPECT_TRUE(Bar().m_TaskDlg.IsWindowVisible()) << "the task editor";
    Bar().m_TaskDlg.ShowWindow(SW_HIDE);
    press(PANEL_PLAN);
    ASSERT_TRUE(Bar().m_PlanDlg.GetSafeHwnd());
    EXPECT_TRUE(Bar().m_PlanDlg.IsWindowVisible()) << "the plan editor";
    Bar().m_PlanDlg.ShowWindow(SW_HIDE);

    press(PANEL_IMPORT);
    press(PANEL_EXPORT);
    const auto files = ui.FileDialogs();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].open) << "import chooses a file to open";
    EXPECT_FALSE(files[1].open) << "export a file to save";
    for (const auto& file : files)
        EXPECT_NE(file.filter.Find(L"*.kplan"), -1) << "plan files";

    ClickBox(Panel().m_listTasks, 0);
    press(PANEL_PAUSE);
    CString caption;
    Panel().m_buttons[PANEL_PAUSE].GetWindowText(caption);
    EXPECT_EQ(caption, L"Resume") << "the runner paused the task";
}

// Enter and Esc in the docked panel or its list close nothing.
TEST_F(MonitorPanel, EnterAndEscLeaveItShown)
{
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    ASSERT_TRUE(Panel().IsWindowVisible());
    PressKey(Panel().GetSafeHwnd(), VK_RETURN);
    PressKey(Panel().GetSafeHwnd(), VK_ESCAPE);
    PressKey(Panel().m_listTasks.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_TRUE(Panel().IsWindowVisible());
}

// The running task's row is scrolled to the top of the list.
TEST_F(MonitorPanel, TheRunningRowComesToTheTop)
{
    for (int i = 0; i < 40; ++i)
        AddTask(std::string("T").append(std::to_string(i)).c_str(), 1);
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    ASSERT_LT(Panel().m_listTasks.GetCountPerPage(), 30);
    Command(ID_MONITOR_FIRST_TASK + 10);
    ASSERT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"T10");
    Bar().RefreshTaskPlanMenus();
    EXPECT_EQ(Panel().m_listTasks.GetTopIndex(), 10);
}

TEST_F(MonitorPanel, APlanBoxStartsThePlan)
{
    CSchemeTask* a = AddTask("A", 1);
    CSchemePlan* day = app.plans.AddPlan("Day");
    day->AddItem(a->id, TodayAt(0, 0), 0);
    MakeReady();
    ClickBox(Panel().m_listPlans, 0);
    EXPECT_EQ(Bar().m_PlanDlg.m_strRunningPlan, L"Day");
}

TEST_F(MonitorPanel, RightsGreyTheButtonsAndTheBoxes)
{
    AddTask("A", 1);
    app.allRights = false;
    app.rights[2] = 1;
    MakeReady();
    panel.ApplyUserRights();
    EXPECT_TRUE(Enabled(Panel().m_buttons[PANEL_TASK]));
    EXPECT_FALSE(Enabled(Panel().m_buttons[PANEL_PLAN]));
    EXPECT_FALSE(Enabled(Panel().m_buttons[PANEL_IMPORT]));
    EXPECT_FALSE(Enabled(Panel().m_buttons[PANEL_EXPORT]));
    ClickBox(Panel().m_listTasks, 0);
    EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty()) << "a greyed box starts nothing";

    app.rights[1] = 1;
    panel.ApplyUserRights();
    ClickBox(Panel().m_listTasks, 0);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"A");
}

// Each list takes its five colours from its own keys of the colour file; the
// plan list's key names differ from the task list's.
TEST_F(MonitorPanel, EachListTakesItsColoursFromItsOwnKeys)
{
    std::ofstream(m_folder.Path() / "BackColorConfig.ini")
        << "[MainWindow]\r\n"
           "TaskListCtrlBK=1,0,0\r\nTaskListCtrlTextBK=2,0,0\r\nTaskListCtrlCellBorderColor=3,0,0\r\n"
           "TaskListCtrlCellBgColor=4,0,0\r\nTaskListCtrlCellTextColor=5,0,0\r\n"
           "PlanListCtrlBK=0,1,0\r\nPlanListCtrlTextBK=0,2,0\r\nPlanListCtrlBorderColor=0,3,0\r\n"
           "PlanListCtrlCellBgColor=0,4,0\r\nPlanListCtrlTextColor=0,5,0\r\n"
           "PlanListCtrlCellBorderColor=9,9,9\r\nPlanListCtrlCellTextColor=9,9,9\r\n";
    SetSkinColorsFolder(m_folder.Folder());
    kavo::FlushProfileCache();
    CMonitorDlg scheme;
    const bool created = scheme.Create(CMonitorDlg::IDD, &panel) != FALSE;
    SetSkinColorsFolder(CString());
    kavo::FlushProfileCache();
    ASSERT_TRUE(created);
    const struct
    {
        const char* list;
        CProcessListCtrl& control;
        COLORREF bk, textBk, border, cellBk, cellText;
    } cases[] = {
        {"tasks", scheme.m_listTasks, RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)},
        {"plans", scheme.m_listPlans, RGB(0, 1, 0), RGB(0, 2, 0), RGB(0, 3, 0), RGB(0, 4, 0), RGB(0, 5, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(c.control.GetBkColor(), c.bk);
        EXPECT_EQ(c.control.GetTextBkColor(), c.textBk);
        EXPECT_EQ(c.control.m_clrBorder, c.border);
        EXPECT_EQ(c.control.m_clrBk, c.cellBk);
        EXPECT_EQ(c.control.m_clrText, c.cellText);
    }
}

TEST_F(MonitorPanel, TheTaskCommandFloatsItBesideTheStripWithItsHeader)
{
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    ASSERT_TRUE(Panel().IsWindowVisible()) << "docked under its tab";
    panel.SetFullScreenMode(1);
    EXPECT_FALSE(Panel().IsWindowVisible()) << "full screen hides the side column's panel";
    EXPECT_EQ(Panel().m_bFullScreen, 1);
    ASSERT_NE(panel.GetRightToolDlg(), nullptr);
    panel.GetRightToolDlg()->SendMessage(WM_COMMAND, IDC_RIGHT_TASK);
    ASSERT_TRUE(Panel().IsWindowVisible());
    CRect place;
    Panel().GetWindowRect(&place);
    CRect strip;
    panel.GetRightToolDlg()->GetWindowRect(&strip);
    EXPECT_EQ(place.Width(), kPanelFloatingWidth);
    EXPECT_EQ(place.Height(), kPanelFloatingHeight);
    EXPECT_EQ(place.right, strip.left - kPanelStripGap);
    EXPECT_EQ(place.top, strip.top);
    EXPECT_TRUE(Panel().m_btnClose.IsWindowVisible());
    for (const int language : {2, 1}) {
        CInitLanguage* texts = CInitLanguage::GetInstance();
        texts->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        texts->SetLanguage(language);
        const CString title = LangText(L"MonitorProject");
        CClientDC dc(&Panel().m_title);
        CRect room;
        Panel().m_title.GetClientRect(&room);
        EXPECT_LE(dc.GetTextExtent(title).cx, room.Width()) << "the floating header's title is not cut";
    }
    CInitLanguage::DeleteInstance();
    Click(Panel().m_btnClose.GetSafeHwnd());
    EXPECT_FALSE(Panel().IsWindowVisible());
}

// The full-screen flag decides what a drag on the panel's body does: the
// floating panel follows the mouse, the docked one stays where it is.
TEST_F(MonitorPanel, OnlyTheFloatingPanelIsDraggedByItsBody)
{
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    ASSERT_TRUE(Panel().IsWindowVisible());
    CRect before;
    Panel().GetWindowRect(&before);
    Drag(Panel().GetSafeHwnd(), POINT{80, 190}, POINT{120, 230});
    CRect after;
    Panel().GetWindowRect(&after);
    EXPECT_EQ(after, before) << "docked";

    panel.SetFullScreenMode(1);
    panel.GetRightToolDlg()->SendMessage(WM_COMMAND, IDC_RIGHT_TASK);
    ASSERT_TRUE(Panel().IsWindowVisible());
    Panel().GetWindowRect(&before);
    Drag(Panel().GetSafeHwnd(), POINT{90, 213}, POINT{60, 243});
    Panel().GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(-30, 30)) << "floating";
    EXPECT_EQ(after.Size(), before.Size());
}

// Whatever reaches the floating panel puts the right tool strip away.
TEST_F(MonitorPanel, AnInputToThePanelHidesTheShownStrip)
{
    MakeReady();
    CWnd* strip = panel.GetRightToolDlg();
    ASSERT_NE(strip, nullptr);
    strip->SetWindowPos(nullptr, 0, 0, 34, 228, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    panel.m_rcMonitor = RECT{0, 0, 1280, 1024};
    panel.SetFullScreenMode(1);
    strip->SendMessage(WM_COMMAND, IDC_RIGHT_TASK);
    ASSERT_TRUE(Panel().IsWindowVisible());
    PumpFor(300);
    // The pointer rests on the strip, which keeps it out on its own account.
    CRect stripRect;
    strip->GetWindowRect(&stripRect);
    ::SetCursorPos(stripRect.left + 5, stripRect.top + 5);
    panel.OnCtrlMouseMove(0, stripRect.left + 5, stripRect.top + 5);
    ASSERT_TRUE(strip->IsWindowVisible());
    Panel().PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 213));
    EXPECT_TRUE(PumpUntil([strip] { return !strip->IsWindowVisible(); }));
    panel.SetFullScreenMode(0);
}

// Floated beside the strip in full screen, then docked again when full
// screen ends: a task started afterwards hides the pop-ups, not the docked panel.
TEST_F(MonitorPanel, DockedAgainItIsNoPopupAnyMore)
{
    AddTask("A", 1);
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    panel.SetFullScreenMode(1);
    ASSERT_NE(panel.GetRightToolDlg(), nullptr);
    panel.GetRightToolDlg()->SendMessage(WM_COMMAND, IDC_RIGHT_TASK);
    ASSERT_TRUE(Panel().IsWindowVisible());
    panel.SetFullScreenMode(0);
    ASSERT_TRUE(Panel().IsWindowVisible()) << "docked under its tab";
    ClickBox(Panel().m_listTasks, 0);
    ASSERT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"A");
    EXPECT_TRUE(Panel().IsWindowVisible());
}

} // namespace
} // namespace bartest

namespace bartest {
namespace {

// The save-as-task dialog opened over the live view: two playing windows of
// the layout become a task of the layout's window count.
TEST_F(MonitorPanel, SaveToTaskTakesTheChannelsPlayingInTheLayoutsWindows)
{
    MakeReady();
    module.windows[panel.GetWndPane(0)] = {Entry("3001", 1)};
    module.windows[panel.GetWndPane(2)] = {Entry("5001", 0)};
    CSaveToTaskDlg dlg;
    OpenSaveToTaskDlg(dlg, &panel);
    ASSERT_TRUE(dlg.IsWindowVisible());
    Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
    CSchemeTask* task = app.plans.FindTask("NewTask1");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, panel.GetLayoutWndCount());
    ASSERT_NE(task->m_Windows[0]->GetFirstChannel(), nullptr);
    EXPECT_EQ(task->m_Windows[0]->GetFirstChannel()->id, 101);
    ASSERT_NE(task->m_Windows[2]->GetFirstChannel(), nullptr);
    EXPECT_EQ(task->m_Windows[2]->GetFirstChannel()->id, 5001);
    EXPECT_EQ(task->m_Windows[1]->GetFirstChannel(), nullptr);
    EXPECT_EQ(Texts(Panel().m_listTasks), std::vector<CString>{L"1 NewTask1"}) << "the panel follows the new task";
    dlg.DestroyWindow();
}

// With one window enlarged the task has that one window, holding what the
// enlarged window plays.
TEST_F(MonitorPanel, SaveToTaskOfAnEnlargedWindowHasThatWindowAlone)
{
    MakeReady();
    module.windows[panel.GetWndPane(0)] = {Entry("3001", 1)};
    module.windows[panel.GetWndPane(2)] = {Entry("5001", 0)};
    panel.SelectWnd(2);
    panel.OnCtrlDblClick();
    ASSERT_EQ(panel.m_bSingleWnd, 1);
    CSaveToTaskDlg dlg;
    OpenSaveToTaskDlg(dlg, &panel);
    ASSERT_TRUE(dlg.IsWindowVisible());
    Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
    CSchemeTask* task = app.plans.FindTask("NewTask1");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 1);
    ASSERT_NE(task->m_Windows[0]->GetFirstChannel(), nullptr);
    EXPECT_EQ(task->m_Windows[0]->GetFirstChannel()->id, 5001);
    EXPECT_EQ(task->m_Windows[0]->GetNextChannel(), nullptr);
    EXPECT_EQ(task->m_Windows[1], nullptr);
    dlg.DestroyWindow();
}

} // namespace
} // namespace bartest

namespace bartest {
namespace {

// A plan's name that its column cuts comes up whole in a tip where the
// mouse rests on it, also while another window (a dialog beside the live
// view) is the active one (before, a tip came up only in the active window:
// "1 Day and Ni..." showed none while the log window had the keyboard).
TEST_F(MonitorPanel, ACutPlanNameComesUpWholeInATipWhileAnotherWindowIsActive)
{
    app.plans.AddPlan("Day and Night of the north gate");
    MakeReady();
    panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    ASSERT_TRUE(Panel().IsWindowVisible());
    CProcessListCtrl& plans = Panel().m_listPlans;
    ASSERT_EQ(plans.GetItemCount(), 1);
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"dialog", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, HWND(), HMENU()));
    dialog.SetActiveWindow();
    PumpEvents();
    ASSERT_EQ(::GetActiveWindow(), dialog.GetSafeHwnd());
    CRect name;
    ASSERT_TRUE(plans.GetSubItemRect(0, 0, LVIR_LABEL, name));
    EXPECT_EQ(RestingTip(plans.GetSafeHwnd(), name.CenterPoint()), L"1 Day and Night of the north gate");
    dialog.DestroyWindow();
}

} // namespace
} // namespace bartest
