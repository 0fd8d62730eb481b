// The road of one login and two requests on a small world: the operator logs
// in, the device tree fills from the platform's organisation, two channels
// are opened by double-click into windows 0 and 1 of the live-view panel,
// their titles and operation-log requests follow the streams' results.

#include "shell/KavoVideoMonitorApp.h"
#include "shell/tests/PanelFixture.h"

#include "shell/tests/GrabbedBmp.h"

#include "shell/AppParts.h"
#include "shell/ConfigDlg.h"
#include "shell/KavoAboutDlg.h"
#include "shell/LicensedToDlg.h"
#include "shell/LocalSetDlg.h"
#include "shell/LogDlg.h"
#include "shell/LogoutLine.h"
#include "shell/LogPumpWnd.h"
#include "shell/LockSign.h"
#include "shell/MainFrm.h"
#include "shell/PasswordDlg.h"

#include "core/context/ConfigBackEnd.h"
#include "core/context/SplashSteps.h"
#include "core/context/SkinColors.h"
#include "core/events/BoardCommandPump.h"
#include "core/events/RoutingMessages.h"
#include "core/events/VideoRequestQueue.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/MenuDlg.h"
#include "liveview/CuriseDlg.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/SetPreset.h"
#include "liveview/TaskRunnerRules.h"
#include "liveview/WindowToolBarDlg.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/marlet/StateIcons.h"
#include "platform/ostel/Ostel.h"
#include "platform/ostel/OstelTest.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/Contrast.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Resource.h"
#include "platform/win/Profile.h"
#include "platform/win/FileApi.h"
#include "platform/win/Monitor.h"
#include "platform/sqlite/StorageTest.h"
#include "platform/sqlite/VLXSQLite.h"
#include "shell/LocalConfig.h"
#include "shell/LocalSetLoad.h"
#include "shell/UserRights.h"
#include "platform/win/View.h"
#include "platform/win/UiHook.h"

#include <sqlite3.h>
#include "platform/win/WinGdi.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/PlaybackDlg.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/SliceAnalyseIds.h"
#include "playback/VideoDownloadDlg.h"
#include "playback/VideoImplementation.h"
#include "playback/VideoImplementationRules.h"
#include "platform/win/WindowFrame.h"
#include "res/resource.h"
#include "liveview/SideTabs.h"
#include "schemes/MonitorDlg.h"
#include "schemes/MonitorScheme.h"
#include "schemes/TaskDlg.h"
#include "toolkit/ProcessListLayout.h"
#include "toolkit/SkinImageCache.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

using namespace kavo::test;

namespace {

class EndToEnd : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_NE(m_panel.GetDeviceTree(), nullptr);
    }

    void TearDown() override
    {
        ClosePanel();
        PanelFixture::TearDown();
    }

    // The skin the build drew: its window files in the program folder, its
    // pictures in the cache, as start-up leaves them.
    // The queue's cycles, each followed by the platform's answers, until the
    // queue has nothing left to send.
    void RunQueue()
    {
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    void OpenByDoubleClick(const char* deviceId, int channel)
    {
        CMyTreeCtrl& tree = Tree().Tree();
        const HTREEITEM item = tree.FindDeviceSubItem(channel, GetOrgDirectory(m_context)->FindDevice(deviceId),
                                                      FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        tree.EnsureVisible(item);
        tree.SelectItem(item);
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, TRUE));
        // The mouse is where the operator double-clicks.
        CPoint at = row.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        DoubleClick(tree.GetSafeHwnd(), row.CenterPoint());
    }

    // The operator logs in through the dialog; the dialog stays for the test to hand on.
    void LogInAsOperator(CLoginDlg& dlg)
    {
        ASSERT_EQ(RunDialog(dlg,
                            [&](CLoginDlg& d) {
                                d.GetSkin().m_cbxUser.SetWindowText(L"operator");
                                d.GetSkin().m_editPassword.SetWindowText(L"operator");
                                Click(d.GetSkin().m_btnOk.GetSafeHwnd());
                                Answer();
                            }),
                  IDOK);
        Answer();
    }

    std::wstring Title(int index)
    {
        const PaneHandle pane = m_panel.m_VideoCtrl.GetWndHandle(index);
        const tagPaneState& state = CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
        return pane && state.titleShown ? state.title : std::wstring();
    }

    std::vector<tagLogicMsg> Requests(int code) const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // The device tree the panel shows in its side column.
    CDeviceTreeDlg& Tree() { return *m_panel.GetDeviceTree(); }
};

} // namespace

TEST_F(EndToEnd, LoginFillsTheTreeAndTwoChannelsOpenIntoSuccessiveWindows)
{
    CLoginDlg dlg(m_app);
    // No organisation loaded yet: nobody to log out.
    EXPECT_FALSE(SendLogoutLine(m_context->m_dorvan, firstOrgDone, L"127.0.0.1", L"operator"));
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        d.GetSkin().m_cbxUser.SetWindowText(L"operator");
        d.GetSkin().m_editPassword.SetWindowText(L"operator");
        SaveArtefact(Grab(d.GetSafeHwnd()), "EndToEnd_Login.bmp");
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(Boxes().empty());
    // The tree's favourites and history pages took the user's files.
    auto* favorites = dynamic_cast<CUserFavoriteDlg*>(m_context->GetWindow(SLOT_USER_FAVORITE));
    auto* history = dynamic_cast<CUserHistoryDlg*>(m_context->GetWindow(SLOT_USER_HISTORY));
    ASSERT_TRUE(favorites && history);
    EXPECT_TRUE(favorites->GetRootItem());
    EXPECT_TRUE(history->GetRootItem());

    // The platform's organisation reached the tree.
    Answer();
    ASSERT_TRUE(Tree().Tree().FindItemById(FL_NODE_DEVICE, "D1"));

    OpenByDoubleClick("D1", 0);
    OpenByDoubleClick("D1", 1);
    RunQueue();

    const auto opens = Requests(201);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(Title(0), L"01-Gate 1");
    EXPECT_EQ(Title(1), L"02-Gate 2");
    // The test cards of both streams reach their panes.
    DorvanRenderFrames(StandIn(*m_context));
    for (int index : {0, 1})
        EXPECT_EQ(DorvanFrameCount(StandIn(*m_context), static_cast<int>(m_panel.m_VideoCtrl.GetWndHandle(index))), 1);
    PumpEvents();
    SaveArtefact(Grab(m_host.GetSafeHwnd()), "EndToEnd_MainWindow.bmp");

    const auto logs = Requests(1028);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].GetLongText(), "StartRealPlaySuccess Device:Gate Channel:Gate 1 Main window1");
    EXPECT_EQ(logs[1].GetLongText(), "StartRealPlaySuccess Device:Gate Channel:Gate 2 Main window2");
    EXPECT_EQ(logs[0].GetDeviceId(), "D1");

    // Closing the program logs the operator out.
    ASSERT_TRUE(SendLogoutLine(m_context->m_dorvan, firstOrgDone, dlg.m_strServerIP, dlg.m_strUserName));
    const auto logouts = Requests(1027);
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0].GetLongText(), "Login out the system ServerIP:" +
                                            kavo::ToNarrow(dlg.m_strServerIP.GetString(), CP_UTF8) +
                                            " UserName:operator");
}

// A channel opened from the tree plays: the platform's open answer reaches
// the device state list through the event window and the live view, and
// the list's one-second timer shows the stream's rate in the channel's cell
// and the device's total; once the window is closed the cells are empty.
TEST_F(EndToEnd, AnOpenedChannelsRateReachesTheStateListOnItsTimer)
{
    CManualTimers timers;
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    auto* states = dynamic_cast<CDeviceState*>(m_context->GetWindow(SLOT_DEVICE_STATE));
    ASSERT_NE(states, nullptr);
    CListCtrl& list = states->GetList();
    ASSERT_EQ(list.GetItemText(0, 0), L"Gate") << "the device's block starts the list";

    OpenByDoubleClick("D1", 1);
    RunQueue();
    timers.Advance(CDeviceState::kRatePeriodMs);
    // The platform's 512 for one main stream, shown as 512 * 8 / 1024.
    EXPECT_EQ(list.GetItemText(1, 3), L"4");
    EXPECT_EQ(list.GetItemText(1, 0), L"4");
    EXPECT_EQ(list.GetItemText(1, 2), L"") << "channel 0 does not play";

    m_panel.SelectWnd(0);
    m_panel.SendMessage(WM_COMMAND, ID_WND_CLOSE);
    RunQueue();
    timers.Advance(CDeviceState::kRatePeriodMs);
    EXPECT_EQ(list.GetItemText(1, 3), L"");
    EXPECT_EQ(list.GetItemText(1, 0), L"");
}

// The lamp panel polls every device at the organisation's load: the
// platform reports on the operator's own devices only, so the panel never
// shows a device outside his organisation.
TEST_F(EndToEnd, TheLampPanelShowsOnlyReportsOfTheOperatorsDevices)
{
    tagSimDevice corridor;
    corridor.id = "1015";
    corridor.name = "Corridor NVR 15";
    corridor.type = "NVR";
    corridor.manufacturer = "axdh";
    corridor.departmentId = 1;
    corridor.channels = {{0, "Corridor 1", 1057, "3"}};
    DorvanWorld()->SetDevice(corridor);
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    Answer();
    auto* lamps = dynamic_cast<CDevStateShowDlg*>(m_context->GetWindow(SLOT_DEV_STATE_SHOW));
    ASSERT_NE(lamps, nullptr);
    EXPECT_EQ(lamps->Skin().titleLabel.GetText(), L"Gate");

    auto* states = dynamic_cast<CDeviceState*>(m_context->GetWindow(SLOT_DEVICE_STATE));
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->GetList().GetItemCount(), CDeviceState::kRowsPerDevice) << "his list holds Gate alone";
    EXPECT_FALSE(m_context->m_dorvan->RequestDeviceState("1015")) << "no report on a device outside his organisation";
}

// The device lamps follow what the platform knows of the device: its disk
// alarms light the disk-full and disk-error lamps; once the device is logged
// out nothing of it is available, so every lamp is disabled, the channel
// lamps go out and the device lamps keep their last light.
TEST_F(EndToEnd, DiskAlarmsLightTheDeviceLampsAndALoggedOutDeviceShowsNothingAvailable)
{
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    Answer();
    auto* lamps = dynamic_cast<CDevStateShowDlg*>(m_context->GetWindow(SLOT_DEV_STATE_SHOW));
    ASSERT_NE(lamps, nullptr);
    CxSkinButton& diskError = lamps->Skin().deviceLamps[0];
    CxSkinButton& diskFull = lamps->Skin().deviceLamps[1];
    CxSkinButton& motion = lamps->Skin().channelLamps[1][0];
    EXPECT_FALSE(diskFull.m_bChecked);
    EXPECT_FALSE(diskError.m_bChecked);

    DorvanWorld()->StartAlarm({"D1", 0, DORVAN_ALARM_DISK_FULL});
    DorvanWorld()->StartAlarm({"D1", 0, DORVAN_ALARM_MOTION});
    lamps->RefreshDevice("D1");
    Answer();
    EXPECT_TRUE(diskFull.m_bChecked);
    EXPECT_FALSE(diskError.m_bChecked);
    EXPECT_TRUE(motion.m_bChecked);
    DorvanWorld()->EndAlarm({"D1", 0, DORVAN_ALARM_DISK_FULL});
    DorvanWorld()->StartAlarm({"D1", 1, DORVAN_ALARM_DISK_ERROR});
    lamps->RefreshDevice("D1");
    Answer();
    EXPECT_FALSE(diskFull.m_bChecked);
    EXPECT_TRUE(diskError.m_bChecked);
    EXPECT_TRUE(diskError.IsWindowEnabled());

    m_context->m_dorvan->LoginDevice("D1", 0);
    lamps->RefreshDevice("D1");
    Answer();
    EXPECT_EQ(lamps->Skin().titleLabel.GetText(), L"Gate");
    EXPECT_FALSE(diskError.IsWindowEnabled());
    EXPECT_TRUE(diskError.m_bChecked) << "a device lamp keeps its last light";
    EXPECT_FALSE(motion.IsWindowEnabled());
    EXPECT_FALSE(motion.m_bChecked);
    EXPECT_FALSE(lamps->Skin().deviceLamps[2].IsWindowEnabled()) << "talk";
}

namespace {

// Seconds since 1970 of today's local date at that hour and minute.
int TodayAt(int hour, int minute)
{
    std::time_t now = static_cast<std::time_t>(kavo::CClock::NowMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    return static_cast<int>(std::mktime(&local));
}

// A plan file over the small world: "Gate" rotates Gate 1 and Gate 2 in one
// window, "Yard" shows Gate 3 in four; "Day" runs Gate from 08:00 and Yard
// from 20:00.
std::string WritePlanFile(const std::filesystem::path& folder)
{
    CMonitorScheme scheme;
    CSchemeTask* gate = scheme.AddTask("Gate", 1);
    gate->SetWindowCount(1);
    gate->m_Windows[0]->AddChannel(11, 0, 10, 0, 3);
    gate->m_Windows[0]->AddChannel(12, 0, 10, 0, 3);
    CSchemeTask* yard = scheme.AddTask("Yard", 4);
    yard->SetWindowCount(4);
    yard->m_Windows[0]->AddChannel(13, 0, 30, 0, 3);
    CSchemePlan* day = scheme.AddPlan("Day");
    day->AddItem(gate->id, TodayAt(8, 0), 0);
    day->AddItem(yard->id, TodayAt(20, 0), 0);
    const std::string path = (folder / "import.kplan").string();
    scheme.SaveFile(path.c_str());
    return path;
}

} // namespace

TEST_F(EndToEnd, ImportedTaskRotatesItsWindowAndThePlanCrossesASlot)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(7, 59)) * 1000);
    // The operator may import schemes.
    GrantRights(L"operator", {4});
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    ASSERT_EQ(Requests(DORVAN_LOG_LOGIN).size(), 1u) << "the bar got ready with the first organisation load";
    CBottomToolDlg& bar = *m_panel.GetBottomBar();

    kavo::CFileDialogAnswer chosen;
    chosen.ok = true;
    chosen.paths = {CString(WritePlanFile(m_folder.Path()).c_str())};
    m_ui.QueueFileDialogAnswer(chosen);
    bar.SendMessage(WM_COMMAND, ID_MONITOR_IN);
    ASSERT_TRUE(bar.m_SelectTaskDlg.IsWindowVisible());
    for (auto* boxes : {&bar.m_SelectTaskDlg.m_TaskChecks, &bar.m_SelectTaskDlg.m_PlanChecks})
        for (auto& [id, box] : *boxes)
            Click(box->GetSafeHwnd());
    Click(bar.m_SelectTaskDlg.GetDlgItem(IDC_SELECT_TASK_OK)->GetSafeHwnd());
    EXPECT_EQ(Boxes().back(), L"Success to import file!");
    EXPECT_EQ(m_ui.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONINFORMATION)) << "a success is no warning";
    ASSERT_EQ(bar.m_TaskNames, (std::vector<std::string>{"Gate", "Yard"}));
    std::vector<kavo::win::MenuItemView> shown;
    {
        CScopedMenuAnswer answer([&](HMENU menu) {
            shown = kavo::win::MenuItems(menu);
            return 0u;
        });
        m_panel.SendMessage(WM_COMMAND, ID_BAR_TASK_MENU);
    }
    ASSERT_EQ(shown.size(), 10u) << "the five items, then the tasks and the plans each after a separator";
    EXPECT_EQ(shown[5].flags & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(shown[6].text, L"1 Gate");

    bar.SendMessage(WM_COMMAND, ID_MONITOR_FIRST_TASK);
    EXPECT_EQ(Requests(DORVAN_OPEN_TASK).size(), 1u);
    EXPECT_EQ(m_panel.m_nWndsInLayout, 1);
    // Each item opens once the clock has passed its start.
    kavo::CClock::Advance(1);
    RunQueue();
    EXPECT_EQ(Title(0), L"01-Gate 1");
    kavo::CClock::Advance(10 * 1000);
    RunQueue();
    EXPECT_EQ(Title(0), L"01-Gate 2") << "the window rotates as the clock passes the dwell";
    PumpEvents();
    SaveArtefact(Grab(m_host.GetSafeHwnd()), "EndToEnd_TaskRunning.bmp");

    bar.SendMessage(WM_COMMAND, ID_MONITOR_FIRST_PLAN);
    EXPECT_EQ(Requests(DORVAN_START_PLAN).size(), 1u);
    bar.OnScheduleTick();
    EXPECT_EQ(bar.m_strCurrentTask, L"Yard") << "before 08:00 the evening slot carries on";
    EXPECT_EQ(m_panel.m_nWndsInLayout, 4);
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(8, 0)) * 1000);
    bar.OnScheduleTick();
    EXPECT_EQ(bar.m_strCurrentTask, L"Gate");
    kavo::CClock::Advance(1);
    RunQueue();
    EXPECT_EQ(Title(0), L"01-Gate 1");
}

// "Gate" rotates Gate 1 and Gate 2 in window 0, ten seconds each; the next
// turn's channel is opened beside the shown one five seconds ahead.
TEST_F(EndToEnd, AlarmIconOfARotatingWindowBelongsToTheAlarmedChannel)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(7, 59)) * 1000);
    // The operator may import schemes.
    GrantRights(L"operator", {4});
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    kavo::CFileDialogAnswer chosen;
    chosen.ok = true;
    chosen.paths = {CString(WritePlanFile(m_folder.Path()).c_str())};
    m_ui.QueueFileDialogAnswer(chosen);
    bar.SendMessage(WM_COMMAND, ID_MONITOR_IN);
    for (auto& [id, box] : bar.m_SelectTaskDlg.m_TaskChecks)
        Click(box->GetSafeHwnd());
    Click(bar.m_SelectTaskDlg.GetDlgItem(IDC_SELECT_TASK_OK)->GetSafeHwnd());
    ASSERT_EQ(bar.m_TaskNames, (std::vector<std::string>{"Gate", "Yard"}));
    bar.SendMessage(WM_COMMAND, ID_MONITOR_FIRST_TASK);

    auto icon = [&](int image) {
        const tagPaneState& pane =
            CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(0);
        return HasIcon(pane, image);
    };
    kavo::CClock::Advance(1);
    RunQueue();
    ASSERT_EQ(Title(0), L"01-Gate 1");
    DorvanWorld()->StartAlarm({"D1", 0, 1});
    Answer();
    EXPECT_TRUE(icon(1)) << "the alarm of the shown channel";

    kavo::CClock::Advance(10 * 1000);
    RunQueue();
    ASSERT_EQ(Title(0), L"01-Gate 2");
    EXPECT_FALSE(icon(1)) << "the window turned away from the alarmed channel";

    kavo::CClock::Advance(6 * 1000);
    RunQueue();
    ASSERT_EQ(Title(0), L"01-Gate 2") << "Gate 1 is only opened ahead of its turn";
    DorvanWorld()->StartAlarm({"D1", 0, 3});
    Answer();
    EXPECT_FALSE(icon(1));
    EXPECT_FALSE(icon(3)) << "an alarm of the channel opened ahead does not mark the window showing Gate 2";

    kavo::CClock::Advance(5 * 1000);
    RunQueue();
    ASSERT_EQ(Title(0), L"01-Gate 1");
    EXPECT_TRUE(icon(1)) << "back on the alarmed channel while its alarms are on";
    EXPECT_TRUE(icon(3));
}

// A 20-second motion alarm on the shown channel: its icon comes with the
// alarm's event and goes with the event of its end.
TEST_F(EndToEnd, AlarmIconGoesWhenTheAlarmEnds)
{
    kavo::CFrozenClock frozen;
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    OpenByDoubleClick("D1", 0);
    RunQueue();
    ASSERT_EQ(Title(0), L"01-Gate 1");
    auto icon = [&](int image) {
        const tagPaneState& pane =
            CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(0);
        return HasIcon(pane, image);
    };
    const tagSimAlarm motion{"D1", 0, 3};
    DorvanWorld()->StartAlarm(motion);
    Answer();
    ASSERT_TRUE(icon(3));
    kavo::CClock::Advance(20 * 1000);
    DorvanWorld()->EndAlarm(motion);
    Answer();
    EXPECT_FALSE(icon(3)) << "the alarm is over";
    EXPECT_EQ(Title(0), L"01-Gate 1") << "the window plays on";
}

TEST_F(EndToEnd, TaskMadeInTheEditorIsSavedLoggedAndRotatesFromTheMenu)
{
    kavo::CFrozenClock frozen;
    // The operator may edit tasks.
    GrantRights(L"operator", {2});
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    // The plan file of this login, in the program folder (the test's own).
    theApp.m_pLoginDlg = &dlg;
    theApp.m_PlanScheme.ClearTasks();
    theApp.m_PlanScheme.ClearPlans();
    const std::filesystem::path planFile(
        kavo::ToNarrow((m_context->m_programFolder + dlg.m_strServerIP + L"_operator.kplan").GetString()));
    CBottomToolDlg& bar = *m_panel.GetBottomBar();

    bar.SendMessage(WM_COMMAND, ID_MONITOR_TASK);
    CTaskDlg& editor = bar.m_TaskDlg;
    ASSERT_TRUE(editor.IsWindowVisible());
    auto press = [&](int id) { Click(editor.GetDlgItem(id)->GetSafeHwnd()); };
    auto tab = [&](int window) {
        CRect item;
        ASSERT_TRUE(editor.m_tabWindows.GetItemRect(window - 1, &item));
        Click(editor.m_tabWindows.GetSafeHwnd(), item.CenterPoint());
    };
    const HTREEITEM gate = editor.m_treeDevices.FindItemById(FL_NODE_DEVICE, "D1");
    ASSERT_TRUE(gate) << "the editor's tree was filled with the organisation";

    press(IDC_TASK_NEW);
    editor.GetDlgItem(IDC_TASK_NAME_EDIT)->SetWindowText(L"");
    TypeText(editor.GetDlgItem(IDC_TASK_NAME_EDIT)->GetSafeHwnd(), L"Entrance");
    editor.m_cbWindowCount.SetCurSel(editor.m_cbWindowCount.FindStringExact(-1, L"4"));
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_WINDOW_COUNT, CBN_SELCHANGE),
                       static_cast<LPARAM>(editor.m_cbWindowCount.GetSafeHwnd().Value()));
    editor.m_treeDevices.SelectItem(gate);
    press(IDC_TASK_ADD);
    tab(2);
    HTREEITEM third = editor.m_treeDevices.GetChildItem(gate);
    third = editor.m_treeDevices.GetNextSiblingItem(editor.m_treeDevices.GetNextSiblingItem(third));
    editor.m_treeDevices.SelectItem(third);
    press(IDC_TASK_ADD);
    tab(1);
    CRect cell;
    ASSERT_TRUE(editor.m_listChannels.GetSubItemRect(0, TASK_COL_DWELL, LVIR_BOUNDS, cell));
    DoubleClick(editor.m_listChannels.GetSafeHwnd(), cell.CenterPoint());
    PumpEvents();
    editor.m_editDwell.SetWindowText(L"");
    TypeText(editor.m_editDwell.GetSafeHwnd(), L"15");
    editor.m_listChannels.SetFocus();
    PumpEvents();
    EXPECT_EQ(editor.m_listChannels.GetItemText(0, TASK_COL_DWELL), L"15");
    PumpEvents();
    SaveArtefact(Grab(editor.GetSafeHwnd()), "EndToEnd_TaskEditor.bmp");
    press(IDC_TASK_SAVE);
    EXPECT_TRUE(Boxes().empty());

    CMonitorScheme disk;
    ASSERT_EQ(disk.LoadFile(planFile.string().c_str()), 0);
    CSchemeTask* saved = disk.FindTask("Entrance");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->windows, 4);
    XMLChannel* first = saved->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 11);
    EXPECT_EQ(first->timeSpan, 15);
    EXPECT_EQ(saved->m_Windows[0]->GetChannelCount(), 3);
    ASSERT_EQ(saved->m_Windows[1]->GetChannelCount(), 1);
    EXPECT_EQ(saved->m_Windows[1]->GetFirstChannel()->id, 13);
    const auto made = Requests(DORVAN_NEW_TASK);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].GetLongText(), "New task:Entrance");
    ASSERT_EQ(bar.m_TaskNames, std::vector<std::string>{"Entrance"});

    bar.SendMessage(WM_COMMAND, ID_MONITOR_FIRST_TASK);
    EXPECT_EQ(Requests(DORVAN_OPEN_TASK).size(), 1u);
    EXPECT_EQ(m_panel.m_nWndsInLayout, 4);
    kavo::CClock::Advance(1);
    RunQueue();
    EXPECT_EQ(Title(0), L"01-Gate 1");
    EXPECT_EQ(Title(1), L"02-Gate 3");
    kavo::CClock::Advance(15 * 1000);
    RunQueue();
    EXPECT_EQ(Title(0), L"01-Gate 2") << "the dwell set in the cell";

    // Reopened while it runs, the task cannot change; stopped, it is deleted.
    bar.SendMessage(WM_COMMAND, ID_MONITOR_TASK);
    press(IDC_TASK_MODIFY);
    EXPECT_EQ(Boxes().back(), L"The Task can't config!");
    bar.SendMessage(WM_COMMAND, ID_MONITOR_FIRST_TASK);
    m_ui.QueueMessageBoxAnswer(IDYES);
    press(IDC_TASK_DELETE);
    EXPECT_EQ(Boxes().back(), L"Are you sure to delete this task?");
    ASSERT_EQ(disk.LoadFile(planFile.string().c_str()), 0);
    EXPECT_EQ(disk.GetTaskCount(), 0);
    EXPECT_EQ(Requests(DORVAN_DELETE_TASK).size(), 1u);
    EXPECT_TRUE(bar.m_TaskNames.empty());
    press(IDC_TASK_EXIT);
    EXPECT_FALSE(editor.IsWindowVisible());

    theApp.m_pLoginDlg = nullptr;
}

// A task whose windows already show its channels, started from the "running"
// box of the task and plan panel: the platform answers later than the queue's
// next cycles, as it does in the running program, so the windows' closes are
// still on their way when the task's turns come; each window plays again.
TEST_F(EndToEnd, ATaskStartedFromThePanelsBoxPlaysInWindowsThatShowedItsChannels)
{
    kavo::CFrozenClock frozen;
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    theApp.m_PlanScheme.ClearTasks();
    theApp.m_PlanScheme.ClearPlans();
    CSchemeTask* task = theApp.m_PlanScheme.AddTask("Gate", 4);
    task->SetWindowCount(4);
    task->m_Windows[0]->AddChannel(11, 0, 20, -1, 3);
    task->m_Windows[1]->AddChannel(12, 0, 20, -1, 3);
    // The operator may run tasks.
    const struct Restore
    {
        tagUserRights saved = theApp.m_Rights;
        ~Restore() { theApp.m_Rights = saved; }
    } restore;
    theApp.m_Rights.bytes[1] = 1;
    m_panel.ApplyUserRights();
    CBottomToolDlg& bar = *m_panel.GetBottomBar();

    OpenByDoubleClick("D1", 0);
    OpenByDoubleClick("D1", 1);
    RunQueue();
    ASSERT_EQ(Title(1), L"02-Gate 2");

    m_panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_SCHEME);
    CMonitorDlg& schemes = *m_panel.GetMonitorDlg();
    ASSERT_TRUE(schemes.IsWindowVisible());
    CProcessListCtrl& tasks = schemes.m_listTasks;
    ASSERT_EQ(tasks.GetItemCount(), 1);
    CRect cell;
    ASSERT_TRUE(tasks.GetSubItemRect(0, 1, LVIR_BOUNDS, cell));
    Click(tasks.GetSafeHwnd(), processlist::CheckClickRect(tasks.m_nListKind, cell).CenterPoint());
    ASSERT_EQ(bar.m_TaskDlg.m_strRunningTask, L"Gate");
    ASSERT_NE(tasks.FindCheck(0), nullptr);
    EXPECT_TRUE(tasks.FindCheck(0)->checkedMask & 2u) << "the box shows the task running";

    auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
    ASSERT_NE(queue, nullptr);
    kavo::CClock::Advance(1);
    for (int cycle = 0; cycle < 6; ++cycle)
        queue->RunCycle();
    Answer();
    RunQueue();
    for (int index : {0, 1}) {
        std::vector<tagPlayInfo> playing;
        GetOrgDirectory(m_context)->GetWndPlayInfo(static_cast<int>(m_panel.m_VideoCtrl.GetWndHandle(index)), playing);
        ASSERT_EQ(playing.size(), 1u) << "window " << index << " plays its task channel";
        EXPECT_EQ(playing[0].channel, index);
    }
    EXPECT_EQ(Title(0), L"01-Gate 1");
    EXPECT_EQ(Title(1), L"02-Gate 2");

    Click(tasks.GetSafeHwnd(), processlist::CheckClickRect(tasks.m_nListKind, cell).CenterPoint());
    EXPECT_TRUE(bar.m_TaskDlg.m_strRunningTask.IsEmpty());
    EXPECT_FALSE(tasks.FindCheck(0)->checkedMask & 2u) << "the box shows the task stopped";

    // A double click on the box is one click: the task starts and stays.
    DoubleClick(tasks.GetSafeHwnd(), processlist::CheckClickRect(tasks.m_nListKind, cell).CenterPoint());
    EXPECT_EQ(bar.m_TaskDlg.m_strRunningTask, L"Gate");
    EXPECT_TRUE(tasks.FindCheck(0)->checkedMask & 2u);
}

TEST_F(EndToEnd, HoldingThePtzPanelsRightButtonTurnsTheDomeOnItsTestCard)
{
    // Gate 3 is a dome in this world.
    std::optional<tagSimDevice> gate = DorvanWorld()->FindDevice("D1");
    ASSERT_TRUE(gate);
    gate->channels[2].type = "3";
    DorvanWorld()->SetDevice(*gate);
    CManualTimers timers;
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    Answer();
    OpenByDoubleClick("D1", 2);
    RunQueue();
    m_panel.SelectWnd(0);
    const int pane = static_cast<int>(m_panel.m_VideoCtrl.GetWndHandle(0));
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanCardPtzText(StandIn(*m_context), pane), "P 0 T 0 Z 0 F 50 I 50 L off");

    Click(m_panel.GetDlgItem(IDC_SIDE_PTZ_CONTROL)->GetSafeHwnd());
    CPTZControlDlg* ptz = m_panel.GetPtzControl();
    ASSERT_NE(ptz, nullptr);
    ASSERT_TRUE(ptz->IsWindowVisible());
    ASSERT_TRUE(ptz->AreControlsEnabled());
    CWnd& right = ptz->DockedSkin().m_btnRight;
    right.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    timers.Advance(60);
    timers.Advance(60);
    Answer();
    EXPECT_EQ(DorvanChannelState(StandIn(*m_context), "D1", 2).pan, 15) << "three requests at speed 5";
    right.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    timers.Advance(300);
    Answer();
    EXPECT_EQ(DorvanChannelState(StandIn(*m_context), "D1", 2).pan, 15) << "the release stops it";
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanCardPtzText(StandIn(*m_context), pane), "P 15 T 0 Z 0 F 50 I 50 L off");
    PumpEvents();
    SaveArtefact(Grab(m_host.GetSafeHwnd()), "EndToEnd_Ptz.bmp");
}

// Playback window: from the bottom bar to a recording playing in a pane.
namespace {

class PlaybackEndToEnd : public EndToEnd
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = EndToEnd::ContextParts();
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void TearDown() override
    {
        theApp.m_bAllRights = 0;
        EndToEnd::TearDown();
    }

    void LogInAsAdmin() { LogInAs(L"admin", L"admin"); }

    void LogInAs(LPCWSTR user, LPCWSTR password)
    {
        ASSERT_EQ(LogInThroughTheDialog(user, password), IDOK);
        Answer();
    }

    static void AddRecording(int kind, int64_t start, int64_t end)
    {
        tagSimRecording r;
        r.deviceId = "D1";
        r.channel = 0;
        r.kind = kind;
        r.start = start;
        r.end = end;
        DorvanWorld()->AddRecording(r);
    }
};

} // namespace

TEST_F(PlaybackEndToEnd, BarOpensThePlaybackWindowAChannelIsSearchedAndARecordingPlaysPausesAndStops)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(12, 0)) * 1000);
    AddRecording(6, TodayAt(8, 0), TodayAt(9, 0));
    AddRecording(3, TodayAt(10, 0), TodayAt(10, 10));
    LogInAsAdmin();

    ASSERT_NE(m_panel.GetBottomBar(), nullptr);
    // The program's application object holds the rights the container reads.
    theApp.m_bAllRights = 1;
    m_panel.GetBottomBar()->OnPlayback();
    auto* page = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    ASSERT_NE(page, nullptr);
    auto* container = dynamic_cast<CVideoImplementation*>(page->GetParent());
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->IsWindowVisible());
    EXPECT_TRUE(page->IsWindowVisible());
    CRect place;
    container->GetWindowRect(&place);
    EXPECT_EQ(place.Width(), 1024);
    EXPECT_EQ(place.Height(), 768);
    std::time_t now = static_cast<std::time_t>(kavo::CClock::NowMs() / 1000);
    std::tm today{};
    localtime_r(&now, &today);
    EXPECT_EQ(page->m_MonthGrid.m_Model.m_nShownMonth, today.tm_mon + 1);
    EXPECT_EQ(page->m_MonthGrid.m_Model.m_nSelectedDay, today.tm_mday);

    // Choosing the channel in the window's own tree searches its day.
    const HTREEITEM item =
        page->m_Tree.FindDeviceSubItem(0, GetOrgDirectory(m_context)->FindDevice("D1"), FL_NODE_CHANNEL);
    ASSERT_TRUE(item);
    DorvanClearPostedRequests(StandIn(*m_context));
    page->m_Tree.SelectItem(item);
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].GetDeviceId(), "D1");
    EXPECT_EQ(searches[0].GetInt(RecordSearchField::kChannel), 0);
    // The whole day, from half a minute past midnight as the search has always asked.
    EXPECT_EQ(searches[0].GetInt(RecordSearchField::kBegin), TodayAt(0, 0) + 30);
    Answer();
    ASSERT_EQ(page->m_RecordList.GetItemCount(), 2);
    // The end of the search is told on the live view's message bar over the window.
    ASSERT_NE(page->m_Messages.Bar(), nullptr);
    EXPECT_TRUE(page->m_Messages.Bar()->IsOpen());
    EXPECT_EQ(page->m_panes[0].state, PANE_LOADED);
    // The time bar shows the day's recordings.
    const std::int8_t* map = page->m_TimeBar.m_Model.m_DayMap;
    EXPECT_EQ(map[7 * 60 + 59], 0);
    EXPECT_NE(map[8 * 60], 0);
    EXPECT_NE(map[10 * 60 + 9], 0);
    EXPECT_EQ(map[10 * 60 + 11], 0);

    // A double click on the first row plays it in the current pane.
    page->SendMessage(WM_COMMAND, CPlaybackDlg::IDC_PB_LIST_TAB, 0);
    CRect row;
    ASSERT_TRUE(page->m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
    Click(page->m_RecordList.GetSafeHwnd(), row.CenterPoint());
    DoubleClick(page->m_RecordList.GetSafeHwnd(), row.CenterPoint());
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    const PaneHandle pane = page->m_VideoCtrl.GetWndHandle(0);
    EXPECT_EQ(static_cast<PaneHandle>(plays[0].GetInt(PlayRequestField::kPane)), pane);
    EXPECT_EQ(plays[0].GetInt(PlayRequestField::kChannel), 0);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), 0);
    EXPECT_EQ(plays[0].GetDeviceId(), "D1");
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), page->m_panes[0].entries[0].key);
    RecordFileInfo info{};
    ASSERT_TRUE(plays[0].GetBytes(PlayRequestField::kInfo, &info, sizeof(info)));
    EXPECT_EQ(static_cast<int64_t>(info.beginTime), TodayAt(8, 0));
    Answer();
    EXPECT_EQ(page->m_panes[0].state, PANE_PLAYING);
    EXPECT_EQ(page->m_nControlRow, 2);
    ASSERT_EQ(Requests(DORVAN_LOG_START_PLAYBACK).size(), 1u);

    // The recorded time runs with the clock and the time bar follows it.
    kavo::CClock::Advance(2000);
    Answer();
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanFrameCount(StandIn(*m_context), static_cast<int>(pane)), 1);
    EXPECT_EQ(page->m_TimeBar.m_Model.m_nHour, 8);
    EXPECT_EQ(page->m_TimeBar.m_Model.m_nSecond, 2);
    PumpEvents();
    SaveArtefact(Grab(container->GetSafeHwnd()), "EndToEnd_Playback.bmp");

    // Pause, play again, stop.
    Click(page->GetDlgItem(CPlaybackDlg::IDC_PB_PAUSE)->GetSafeHwnd());
    Answer();
    EXPECT_EQ(page->m_panes[0].state, PANE_PAUSED);
    EXPECT_EQ(page->m_nControlRow, 4);
    Click(page->GetDlgItem(CPlaybackDlg::IDC_PB_PLAY)->GetSafeHwnd());
    Answer();
    EXPECT_EQ(page->m_panes[0].state, PANE_PLAYING);
    Click(page->GetDlgItem(CPlaybackDlg::IDC_PB_STOP)->GetSafeHwnd());
    Answer();
    EXPECT_EQ(page->m_panes[0].state, PANE_LOADED);
    EXPECT_EQ(page->m_nControlRow, 1);
    ASSERT_EQ(Requests(DORVAN_LOG_STOP_PLAYBACK).size(), 1u);

    // A drag on the hour row of the time bar over more than 20 minutes searches that stretch.
    DorvanClearPostedRequests(StandIn(*m_context));
    const int from = hmtime::HourScaleX(701, 10.0) + 1;
    const int to = hmtime::HourScaleX(701, 12.0) + 1;
    Drag(page->m_TimeBar.GetSafeHwnd(), CPoint(from, 59), CPoint(to, 59));
    const auto ranges = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_GE(ranges[0].GetInt(RecordSearchField::kBegin), TodayAt(10, 0));
    EXPECT_LT(ranges[0].GetInt(RecordSearchField::kBegin), TodayAt(10, 1));
    Answer();

    // Closing asks the pages and resets the window; the bar opens it again on today.
    Click(container->GetDlgItem(CVideoImplementation::IDC_CLOSE)->GetSafeHwnd());
    EXPECT_FALSE(container->IsWindowVisible());
    EXPECT_EQ(page->m_nPrepared, 0);
    EXPECT_FALSE(page->m_Messages.Bar()->IsOpen());
    m_panel.GetBottomBar()->OnPlayback();
    EXPECT_TRUE(container->IsWindowVisible());
    EXPECT_EQ(page->m_strStatus, CString());
}

TEST_F(EndToEnd, TwoPresetsMadeACruiseInTheEditorsTourTheDomeOnTheClock)
{
    std::optional<tagSimDevice> gate = DorvanWorld()->FindDevice("D1");
    ASSERT_TRUE(gate);
    gate->channels[2].type = "3";
    DorvanWorld()->SetDevice(*gate);
    CManualTimers timers;
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    Answer();
    const std::size_t boxes = m_ui.MessageBoxes().size();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavo_e2e_tour_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Ptz");
    CPTZControlDlg::SetProgramFolder(CString(folder.string().c_str()));
    OpenByDoubleClick("D1", 2);
    RunQueue();
    m_panel.SelectWnd(0);
    Click(m_panel.GetDlgItem(IDC_SIDE_PTZ_CONTROL)->GetSafeHwnd());
    CPTZControlDlg* ptz = m_panel.GetPtzControl();
    ASSERT_NE(ptz, nullptr);
    ASSERT_TRUE(ptz->AreControlsEnabled());
    const auto pan = [&] { return DorvanChannelState(StandIn(*m_context), "D1", 2).pan; };

    // Presets 1 and 2 at two pans, set in the preset editor.
    CWnd& right = ptz->DockedSkin().m_btnRight;
    Click(ptz->PageButton(IDC_PTZ_SET_PRESET).GetSafeHwnd());
    CSetPreset* presets = ptz->GetSetPreset();
    ASSERT_TRUE(presets->IsWindowVisible());
    for (int number : {1, 2}) {
        right.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        right.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        Answer();
        presets->m_editNumber.SetWindowText(number == 1 ? L"1" : L"2");
        presets->m_editName.SetWindowText(number == 1 ? L"Door" : L"Yard");
        Click(presets->GetDlgItem(IDC_PRESET_SET)->GetSafeHwnd());
        Answer();
    }
    EXPECT_EQ(DorvanChannelState(StandIn(*m_context), "D1", 2).presetNames,
              (std::map<int, std::string>{{1, "Door"}, {2, "Yard"}}));
    EXPECT_EQ(ptz->PresetCombo().GetCount(), 2);

    // A cruise of both in the cruise editor, started from the cruise page.
    Click(ptz->PageButton(IDC_PTZ_SET_CRUISE).GetSafeHwnd());
    CCuriseDlg* cruises = ptz->GetCuriseDlg();
    ASSERT_TRUE(cruises->IsWindowVisible());
    Click(cruises->GetDlgItem(IDC_CRUISE_NEW)->GetSafeHwnd());
    for (int row : {0, 1})
        cruises->m_listPresets.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Click(cruises->GetDlgItem(IDC_CRUISE_ADD)->GetSafeHwnd());
    Click(cruises->GetDlgItem(IDC_CRUISE_SAVE)->GetSafeHwnd());
    EXPECT_EQ(cruises->m_cbxCruise.GetCount(), 1);
    Click(cruises->GetDlgItem(IDC_CRUISE_EXIT)->GetSafeHwnd());
    ASSERT_EQ(ptz->CruiseCombo().GetCount(), 1);
    ptz->CruiseCombo().SetCurSel(0);
    Click(ptz->PageButton(IDC_PTZ_CRUISE_RUN).GetSafeHwnd());
    Answer();
    const int first = DorvanChannelState(StandIn(*m_context), "D1", 2).presetHeads[1][0];
    const int second = DorvanChannelState(StandIn(*m_context), "D1", 2).presetHeads[2][0];
    ASSERT_NE(first, second);
    std::vector<int> pans{pan()};
    for (int step = 0; step < 3; ++step) {
        timers.Advance(5000);
        Answer();
        pans.push_back(pan());
    }
    EXPECT_EQ(pans, (std::vector<int>{first, second, first, second}));
    Click(ptz->PageButton(IDC_PTZ_CRUISE_RUN).GetSafeHwnd());
    timers.Advance(10000);
    Answer();
    EXPECT_EQ(pan(), second) << "stopped";
    EXPECT_TRUE(Boxes(boxes).empty());
    CPTZControlDlg::SetProgramFolder(CString());
    std::filesystem::remove_all(folder);
}

// The window commands of a playing window on the stand-in: a snapshot
// written under the day folder and logged, a recording that grows over 3 s
// of the clock, and a talk started and stopped from a task window whose
// holds reach the bottom bar.
// The bar's system menu items reach the main frame, which opens its dialog
// over the live-view panel.
TEST_F(EndToEnd, SystemMenuItemsOpenTheirDialogsThroughTheMainFrame)
{
    // A frame deletes itself when its window is destroyed.
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    // The user may open the local settings.
    theApp.m_Rights.bytes[23] = 1;
    CRect panel;
    m_panel.GetWindowRect(&panel);
    const auto ShownOverPanel = [&](CWnd* dialog) {
        if (!dialog || !dialog->GetSafeHwnd() || !dialog->IsWindowVisible())
            return false;
        CRect rect;
        dialog->GetWindowRect(&rect);
        return std::abs(rect.CenterPoint().x - panel.CenterPoint().x) <= 1 &&
               std::abs(rect.CenterPoint().y - panel.CenterPoint().y) <= 1;
    };
    const struct
    {
        const char* name;
        UINT command;
        std::function<CWnd*()> dialog;
    } cases[] = {
        {"ChangePassword", ID_OTHERS_CHANGE_PASSWORD, [] { return theApp.m_pPasswordDlg.get(); }},
        {"LocalSet", ID_OTHERS_LOCAL_SET, [&] { return frame->GetLocalSetDlg(); }},
        {"About", ID_OTHERS_ABOUT, [&] { return frame->GetAboutDlg(); }},
    };
    for (const auto& c : cases) {
        bar.SendMessage(WM_COMMAND, c.command);
        PumpEvents();
        EXPECT_TRUE(ShownOverPanel(c.dialog())) << c.name;
        c.dialog()->ShowWindow(SW_HIDE);
    }
    CString caption;
    theApp.m_pPasswordDlg->GetWindowText(caption);
    EXPECT_EQ(caption, L"Login Password Config");

    theApp.m_pPasswordDlg.reset();
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// "ScreenOut" of the bar's system menu reaches the frame, which tells the
// operator, in his language, that one screen leaves no other to show a window
// on, or where each window's screen is chosen when there are more.
TEST_F(EndToEnd, ScreenOutTellsWhatScreensThereAreToShowWindowsOn)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    const std::map<int, HMONITOR> found = theApp.m_Monitors;
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const struct
    {
        int language;
        std::size_t screens;
        const wchar_t* words;
    } cases[] = {
        {2, 1, L"Only one screen is connected: there is no other screen to show a window on."},
        {1, 1, L"\u53EA\u8FDE\u63A5\u4E86\u4E00\u4E2A\u5C4F\u5E55\uFF0C\u6CA1\u6709\u5176\u4ED6\u5C4F\u5E55"
               L"\u53EF\u4EE5\u663E\u793A\u7A97\u53E3\u3002"},
        {2, 2, L"Choose the screen of each window in Local Settings, System, Monitors."},
    };
    for (const auto& c : cases) {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        language->SetLanguage(c.language);
        theApp.m_Monitors.clear();
        for (std::size_t i = 0; i < c.screens; ++i)
            theApp.m_Monitors[static_cast<int>(i)] = primary;
        const std::size_t before = m_ui.MessageBoxes().size();
        m_panel.GetBottomBar()->SendMessage(WM_COMMAND, ID_OTHERS_SCREEN_OUT);
        EXPECT_EQ(Boxes(before), std::vector<CString>{c.words}) << c.language << ", " << c.screens << " screens";
    }
    CInitLanguage::DeleteInstance();
    theApp.m_Monitors = found;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// Once the login window is up, start-up builds the main window under the
// splash: the frame, the view, the panel and the bottom bar each show their
// step, in order, and the splash goes once the window is built (hidden).
TEST_F(EndToEnd, SplashShowsTheMainWindowsStepsInOrderAndGoesOnceItIsBuilt)
{
    const std::filesystem::path picture =
        std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "LoginWait" / "LoginWait_E.bmp";
    const HANDLE bitmap = LoadImage(HINSTANCE(), CString(picture.string().c_str()), IMAGE_BITMAP, 0, 0,
                                    LR_LOADFROMFILE);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(SetSplashLogBmp(HBITMAP(bitmap.Value()), 0, 0), 0);
    ASSERT_TRUE(ShowSplash());
    DeleteObject(HGDIOBJ::FromValue(bitmap.Value()));
    ClearSplashTextsShown();

    m_app.m_prepare = [] { return theApp.PrepareMainWindow(); };
    std::vector<std::string> shown;
    bool upAfter = true;
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        // What the login window's first paint posts.
        d.SendMessage(CLoginDlg::WM_KAVO_LOGIN_PREPARE);
        shown = SplashTextsShown();
        upAfter = SplashIsUp();
    });

    std::vector<std::string> expected;
    for (int step = 3; step < kSplashStepCount; ++step)
        expected.push_back(kavo::ToNarrow(LangText(SplashStepTexts[step]).GetString()));
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(upAfter);
    ASSERT_NE(theApp.m_pMainWnd, nullptr);
    EXPECT_FALSE(theApp.m_pMainWnd->IsWindowVisible());

    if (theApp.m_pLogDlg && theApp.m_pLogDlg->GetSafeHwnd())
        theApp.m_pLogDlg->DestroyWindow();
    theApp.m_pLogDlg.reset();
    theApp.m_pLogPump.reset();
    theApp.m_pBoardPump.reset();
    theApp.m_pLogDrain.reset();
    theApp.m_pLogDecoder.reset();
    theApp.m_pConfigBackEnd.reset();
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    theApp.m_pMainWnd->DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    m_context->SetWindow(SLOT_MANAGE, &m_panel);
}

// A left or right press anywhere else hides the digital zoom window; a press
// on the window or inside its video control leaves it.
TEST_F(EndToEnd, APressElsewhereHidesTheZoomWindowAndAPressOnItKeepsIt)
{
    CWnd* zoom = m_context->GetWindow(SLOT_VIDEO_FOR_ROOM);
    ASSERT_NE(zoom, nullptr);
    CWnd* inner = zoom->GetWindow(GW_CHILD);
    ASSERT_NE(inner, nullptr);
    const struct
    {
        const char* name;
        std::function<void()> press;
        bool staysShown;
    } cases[] = {
        {"left on the panel", [&] { Click(m_panel.GetSafeHwnd(), POINT{5, 5}); }, false},
        {"right on the panel", [&] { RightClick(m_panel.GetSafeHwnd(), POINT{5, 5}); }, false},
        {"left on the window", [&] { Click(zoom->GetSafeHwnd(), POINT{5, 5}); }, true},
        {"right inside the window", [&] { RightClick(inner->GetSafeHwnd()); }, true},
    };
    for (const auto& c : cases) {
        zoom->ShowWindow(SW_SHOWNA);
        c.press();
        PumpEvents();
        EXPECT_EQ(zoom->IsWindowVisible() != FALSE, c.staysShown) << c.name;
        zoom->ShowWindow(SW_HIDE);
    }
}

// With "full screen after login" set, the accepted login puts the live view
// into full screen and remembers that it did (for the Esc key).
TEST_F(EndToEnd, LoginWithFullScreenAtStartPutsTheLiveViewIntoFullScreen)
{
    // A frame deletes itself when its window is destroyed.
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    m_app.m_local.m_strStartFullScreen = L"1";

    CLoginDlg dlg(m_app);
    LogInAsOperator(dlg);

    EXPECT_TRUE(m_app.m_bStartedFullScreen);
    EXPECT_TRUE(frame->IsFullScreen());

    frame->LeaveFullScreen();
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// The frame ends nothing on a plain close and opens nothing on F1; the bar's
// quit reaches the quit box through the frame's quit command.
TEST_F(EndToEnd, FrameCloseAndF1DoNothingAndTheBarsQuitOpensTheQuitBox)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    const HWND frameWnd = frame->GetSafeHwnd();
    CWnd* quitBox = nullptr;
    m_runner.RunNext([&] { quitBox = m_context->GetWindow(SLOT_QUIT); });

    frame->SendMessage(WM_CLOSE);
    PressKey(frameWnd, VK_F1);
    PumpEvents();
    EXPECT_TRUE(IsWindow(frameWnd));
    EXPECT_EQ(frame->GetAboutDlg(), nullptr);
    EXPECT_EQ(quitBox, nullptr);

    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    bar.SendMessage(WM_COMMAND, ID_OTHERS_QUIT);
    m_runner.RunNext([&] {
        quitBox = m_context->GetWindow(SLOT_QUIT);
        if (auto* box = dynamic_cast<CDialog*>(quitBox))
            box->EndDialog(IDCANCEL);
    });
    PumpEvents();
    EXPECT_NE(quitBox, nullptr);
    EXPECT_TRUE(IsWindow(frameWnd));

    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// Lock leaves the video running and takes every key and click: the screen
// says it is locked, and how to unlock it, until the lock is lifted.
TEST_F(EndToEnd, AfterLockTheScreenSaysItIsLocked)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    frame->MoveWindow(100, 50, 1024, 768);
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    CWnd* mainBefore = theApp.m_pMainWnd;
    theApp.m_pMainWnd = frame;

    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    // The quit box may come up a few turns of the loop later; its Lock is
    // pressed, as its click sends it, once it is there.
    std::function<void()> lock = [&] {
        CWnd* quitBox = m_context->GetWindow(SLOT_QUIT);
        if (!quitBox || !quitBox->IsWindowVisible()) {
            m_runner.RunNext(lock);
            return;
        }
        const HWND button = quitBox->GetDlgItem(IDC_QUIT_LOCK)->GetSafeHwnd();
        quitBox->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QUIT_LOCK, BN_CLICKED), HandleToLParam(button));
        // The next message after the lock, as any the user makes.
        frame->PostMessage(WM_NULL);
    };
    m_runner.RunNext(lock);
    bar.SendMessage(WM_COMMAND, ID_OTHERS_QUIT);
    PumpEvents();
    ASSERT_EQ(theApp.m_bScreenLocked, 1);
    ASSERT_NE(theApp.m_pLockSign, nullptr);
    EXPECT_TRUE(theApp.m_pLockSign->IsShown());
    EXPECT_EQ(Text(theApp.m_pLockSign->GetSafeHwnd()), LangText(L"The screen is locked. Click to unlock."));
    CRect sign;
    theApp.m_pLockSign->GetWindowRect(&sign);
    CRect main;
    frame->GetWindowRect(&main);
    EXPECT_TRUE(main.PtInRect(sign.TopLeft()) && main.PtInRect(sign.BottomRight())) << "on the main window";

    theApp.m_bScreenLocked = 0;
    frame->PostMessage(WM_NULL);
    PumpEvents();
    EXPECT_FALSE(theApp.m_pLockSign->IsShown()) << "gone with the lock";

    theApp.m_pMainWnd = mainBefore;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

namespace {

// The frame's view: records the re-layout requests it is sent.
class CRecordingView : public CView
{
public:
    std::vector<UINT> requests;

protected:
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_LEAVE_FULLSCREEN || message == WM_KAVO_RESTORE_VIEW) {
            requests.push_back(message);
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// Esc and Enter in the frame: nothing in a normal frame, leaving full screen
// back to the placement before it (the view told with WM_USER+535), the
// view's restore (WM_USER+554) while maximised to a rectangle; the exit
// writes the placement from before full screen to [Ex] "Rect".
TEST_F(EndToEnd, FrameKeysLeaveItsPlacementsAndTheExitKeepsThePlacementFromBefore)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    const HWND frameWnd = frame->GetSafeHwnd();
    frame->MoveWindow(100, 50, 1024, 768);
    auto* view = new CRecordingView;
    ASSERT_TRUE(view->Create(nullptr, L"view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), frame, 0xE900));
    frame->SetActiveView(view);
    const auto Placed = [&] {
        CRect rect;
        frame->GetWindowRect(&rect);
        return rect;
    };

    for (const UINT key : {UINT{VK_ESCAPE}, UINT{VK_RETURN}})
        PressKey(view->GetSafeHwnd(), key);
    EXPECT_TRUE(view->requests.empty());

    frame->EnterFullScreen(0, 0, 1600, 900);
    EXPECT_EQ(Placed(), CRect(0, 0, 1600, 900));
    PressKey(view->GetSafeHwnd(), VK_ESCAPE);
    EXPECT_EQ(view->requests, (std::vector<UINT>{WM_KAVO_LEAVE_FULLSCREEN}));
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_EQ(Placed(), CRect(100, 50, 1124, 818));

    frame->MaximizeToRect(0, 0, 1600, 900, 1);
    PressKey(view->GetSafeHwnd(), VK_RETURN);
    EXPECT_EQ(view->requests.back(), UINT{WM_KAVO_RESTORE_VIEW});
    frame->RestoreRectPlacement();
    EXPECT_EQ(Placed(), CRect(100, 50, 1124, 818));

    theApp.m_strConfigIni = m_ini;
    frame->EnterFullScreen(0, 0, 1600, 900);
    frame->SendMessage(WM_KAVO_EXIT_PROGRAM);
    wchar_t rect[64] = {};
    GetPrivateProfileStringW(L"Ex", L"Rect", L"", rect, 63, m_ini);
    EXPECT_STREQ(rect, L"64&464&32&332");
    EXPECT_EQ(theApp.m_bExiting, 1);
    EXPECT_FALSE(IsWindow(frameWnd));
    theApp.m_bExiting = 0;
    theApp.m_strConfigIni.Empty();
}

// The program's Esc key, with the live view started in full screen, works
// while another of its windows is active: it asks the view to restore, or
// leaves full screen; with the screen locked it does nothing.
TEST_F(EndToEnd, EscWithTheLiveViewStartedInFullScreenActsFromAnotherWindow)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    frame->MoveWindow(100, 50, 1024, 768);
    auto* view = new CRecordingView;
    ASSERT_TRUE(view->Create(nullptr, L"view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), frame, 0xE900));
    frame->SetActiveView(view);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                               nullptr, 0));
    CWnd* mainBefore = theApp.m_pMainWnd;
    theApp.m_pMainWnd = frame;
    InstallKeyboardHook();
    theApp.m_bStartedFullScreen = 1;

    other.SetActiveWindow();
    PressKey(other.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_EQ(view->requests, (std::vector<UINT>{WM_KAVO_RESTORE_VIEW}));

    frame->EnterFullScreen(0, 0, 1600, 900);
    other.SetActiveWindow();
    theApp.m_bScreenLocked = 1;
    PressKey(other.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_TRUE(frame->IsFullScreen()) << "locked";
    theApp.m_bScreenLocked = 0;
    PressKey(other.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_FALSE(frame->IsFullScreen());

    theApp.m_bStartedFullScreen = 0;
    theApp.m_pMainWnd = mainBefore;
    other.DestroyWindow();
    frame->DestroyWindow();
}

// The bar's "LicensedToUser" opens the session's one rights editor: its
// "SelectAll" state carries from one opening to the next.
TEST_F(EndToEnd, RightsEditorKeepsItsSelectAllStateFromOneOpeningToTheNext)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    theApp.m_bAllRights = 1;
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    std::vector<std::vector<bool>> checks;
    const auto SelectAllThenCancel = [&] {
        CLicensedToDlg* editor = frame->GetLicensedToDlg();
        if (!editor || !editor->GetSafeHwnd())
            return;
        Click(editor->GetDlgItem(IDC_RIGHTS_SELECT_ALL)->GetSafeHwnd());
        std::vector<bool> shown;
        for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
            shown.push_back(editor->Tree().GetCheck(editor->Item(i)) != 0);
        checks.push_back(shown);
        editor->EndDialog(IDCANCEL);
    };
    for (int opening = 0; opening < 2; ++opening) {
        m_runner.RunNext(SelectAllThenCancel);
        bar.SendMessage(WM_COMMAND, ID_OTHERS_LICENSED_TO);
    }
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(std::count(checks[0].begin(), checks[0].end(), true), CRightsEditModel::kItemCount);
    EXPECT_EQ(std::count(checks[1].begin(), checks[1].end(), true), 1) << "the second opening clears all but the root";
    EXPECT_TRUE(checks[1][0]);

    theApp.m_bAllRights = 0;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

namespace {

// The panel with the shell's peer windows, the settings panel among them.
class SettingsEndToEnd : public EndToEnd
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = EndToEnd::ContextParts();
        parts.peerWindows = MakePeerWindows();
        return parts;
    }
};

} // namespace

// Each button of the settings panel, clicked as the operator clicks it,
// reaches its window: the shell's dialogs through the bar and the frame, the
// rights editor modally, the configuration module's six pages, and the head
// button hides the panel.
TEST_F(SettingsEndToEnd, ButtonsReachTheirWindows)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    theApp.m_pLogDlg = std::make_unique<CLogDlg>(tagLogDlgParts{});
    ASSERT_TRUE(theApp.m_pLogDlg->CreateHidden());
    theApp.m_bAllRights = 1;
    theApp.m_nUserType = 1;
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->UpdateButtonRights();
    settings->ShowWindow(SW_SHOW);
    const auto Press = [&](int id) {
        const HWND button = FindChildById(settings->GetSafeHwnd(), id);
        ASSERT_TRUE(IsEnabled(button)) << id;
        Click(button);
        PumpEvents();
    };

    const struct
    {
        int button;
        std::function<CWnd*()> window;
    } dialogs[] = {
        {IDC_CONFIG_LOG, [] { return theApp.m_pLogDlg.get(); }},
        {IDC_CONFIG_LOCAL_SETTING, [&] { return frame->GetLocalSetDlg(); }},
        {IDC_CONFIG_MODIFY_PASSWORD, [] { return theApp.m_pPasswordDlg.get(); }},
    };
    for (const auto& c : dialogs) {
        Press(c.button);
        ASSERT_NE(c.window(), nullptr) << c.button;
        EXPECT_TRUE(IsVisible(c.window()->GetSafeHwnd())) << c.button;
        c.window()->ShowWindow(SW_HIDE);
    }

    bool editorShown = false;
    m_runner.RunNext([&] {
        if (CLicensedToDlg* editor = frame->GetLicensedToDlg(); editor && editor->GetSafeHwnd()) {
            editorShown = IsVisible(editor->GetSafeHwnd());
            editor->EndDialog(IDCANCEL);
        }
    });
    Press(IDC_CONFIG_LICENSED_TO);
    EXPECT_TRUE(editorShown);

    const struct
    {
        int button;
        const wchar_t* page;
    } pages[] = {
        {IDC_CONFIG_PAGE_DEVICE, L"Device Config"},   {IDC_CONFIG_PAGE_USER, L"User Config"},
        {IDC_CONFIG_PAGE_EMAP, L"EMap Config"},       {IDC_CONFIG_PAGE_SYSTEM, L"System Config"},
        {IDC_CONFIG_PAGE_RECPLAN, L"RecPlan Config"}, {IDC_CONFIG_PAGE_ALARM_RECPLAN, L"AlarmRecPlan Config"},
    };
    for (const auto& c : pages) {
        m_context->m_bRecordPlanPaused = 0;
        Press(c.button);
        const HWND page = FindWindowByText(c.page);
        EXPECT_TRUE(page && IsVisible(page)) << kavo::ToNarrow(c.page);
        EXPECT_EQ(m_context->m_bRecordPlanPaused != 0, c.button >= IDC_CONFIG_PAGE_RECPLAN) << kavo::ToNarrow(c.page);
        if (page)
            CWnd::FromHandle(page)->SendMessage(WM_CLOSE);
        PumpEvents();
    }

    Press(IDC_CONFIG_CLOSE);
    EXPECT_FALSE(IsVisible(settings->GetSafeHwnd()));

    theApp.m_bAllRights = 0;
    theApp.m_pPasswordDlg.reset();
    theApp.m_pLogDlg->DestroyWindow();
    theApp.m_pLogDlg.reset();
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// The administrator (type 0, every right) meets each function in one state:
// the panel's "LicensedToUser" is enabled as the system menu's item is, and
// the import and export that are the user "system"'s alone are drawn dimmed
// on their faces, not in the white of the buttons he can press.
TEST_F(SettingsEndToEnd, TheAdministratorsPanelAgreesWithTheMenuAndDimsWhatHeCannotUse)
{
    CLoginDlg login;
    login.m_strUserName = L"admin";
    theApp.m_pLoginDlg = &login;
    theApp.m_bAllRights = 1;
    theApp.m_nUserType = 0;
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    bar.ApplyUserRights();
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->UpdateButtonRights();
    settings->ShowWindow(SW_SHOW);
    const auto button = [settings](int id) { return FindChildById(settings->GetSafeHwnd(), id); };

    const bool menuItem =
        !(bar.m_SystemMenu.GetSubMenu(0)->GetMenuState(ID_OTHERS_LICENSED_TO, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menuItem);
    EXPECT_EQ(IsEnabled(button(IDC_CONFIG_LICENSED_TO)), menuItem) << "one function, one state";

    // The strongest contrast of a button's caption with its face beside it.
    const auto captionContrast = [&](int id) {
        const CGrabbedImage shot = Grab(button(id));
        const COLORREF face = shot.Pixel(1, shot.height / 2);
        double best = 1.0;
        for (COLORREF pixel : shot.pixels)
            best = std::max(best, ContrastRatio(pixel, face));
        return best;
    };
    for (int id : {IDC_CONFIG_IMPORT, IDC_CONFIG_EXPORT}) {
        EXPECT_FALSE(IsEnabled(button(id))) << id;
        EXPECT_LT(captionContrast(id), captionContrast(IDC_CONFIG_LOG) / 2) << id << ": dimmed";
    }

    theApp.m_bAllRights = 0;
    theApp.m_nUserType = 1;
    theApp.m_pLoginDlg = nullptr;
}

// "CExport" and "CImport" of the settings panel: only the user "system" has
// them; the export asks for a folder and marks it, the import refuses a
// folder without the mark and touches nothing; a cancelled choice says nothing.
TEST_F(SettingsEndToEnd, ConfigurationExportAndImportThroughThePanel)
{
    CLoginDlg login;
    login.m_strUserName = L"operator";
    theApp.m_pLoginDlg = &login;
    theApp.m_bAllRights = 1;
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->ShowWindow(SW_SHOW);
    const HWND exportButton = FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_EXPORT);
    const HWND importButton = FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_IMPORT);
    settings->UpdateButtonRights();
    EXPECT_FALSE(IsEnabled(exportButton));
    EXPECT_FALSE(IsEnabled(importButton));

    login.m_strUserName = L"system";
    settings->UpdateButtonRights();
    ASSERT_TRUE(IsEnabled(exportButton));
    ASSERT_TRUE(IsEnabled(importButton));
    // The boxes the panel's peers showed while they were made are not the panel's.
    const std::size_t before = m_ui.MessageBoxes().size();
    Click(importButton);
    EXPECT_EQ(m_ui.FolderDialogs().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes().size(), before) << "a cancelled choice says nothing";

    const std::filesystem::path target = m_folder.Path() / "exported";
    std::filesystem::create_directories(target);
    m_ui.QueueFolderAnswer(CString(target.string().c_str()));
    Click(exportButton);
    ASSERT_EQ(m_ui.MessageBoxes().size(), before + 1);
    EXPECT_EQ(m_ui.MessageBoxes().back().text, L"Success to export config file!");
    EXPECT_TRUE(std::filesystem::exists(target / "KavoSoft.ini"));

    const std::filesystem::path unmarked = m_folder.Path() / "unmarked";
    std::filesystem::create_directories(unmarked);
    std::ofstream(unmarked / "KSoft_Config.ini") << "[Login_Info]\n";
    m_ui.QueueFolderAnswer(CString(unmarked.string().c_str()));
    Click(importButton);
    ASSERT_EQ(m_ui.MessageBoxes().size(), before + 2);
    EXPECT_EQ(m_ui.MessageBoxes().back().text.Left(29), L"Failed to import config file!");

    // A database of another program in the chosen folder is refused, and the
    // box names it as the user chose it, not the copy staged for the import.
    const std::filesystem::path foreign = target / "KSoft_Sqlite.db";
    std::filesystem::remove(foreign);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    m_ui.QueueFolderAnswer(CString(target.string().c_str()));
    Click(importButton);
    ASSERT_EQ(m_ui.MessageBoxes().size(), before + 3);
    const CString refused = m_ui.MessageBoxes().back().text;
    EXPECT_EQ(refused.Left(29), L"Failed to import config file!");
    const std::string shown = kavo::ToNarrow(refused.GetString(), CP_UTF8);
    EXPECT_EQ(refused.Find(CString(kavo::ToWide(foreign.string() + ": a database of another program").c_str())), 30)
        << shown;
    EXPECT_EQ(refused.Find(L".import"), -1) << shown;

    theApp.m_bAllRights = 0;
    theApp.m_pLoginDlg = nullptr;
}

// A save whose file cannot be stored, met through the windows the operator
// uses: the box says it failed, names the file and why (a full disk in the
// user's words), the window stays with the values shown, and once the cause
// is gone the same press stores them.
TEST_F(SettingsEndToEnd, ASaveThatCannotBeStoredSaysSoNamesTheFileAndStaysForAnotherTry)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    theApp.m_bAllRights = 1;
    theApp.m_nUserType = 1;
    // The application's own database, opened once the full disk can be met.
    SetStorageDiskFullForTest(false);
    const HANDLE appDatabase = theApp.m_hDatabase;
    const CString database = m_folder.Folder() + L"KSoft_Sqlite.db";
    ASSERT_EQ(kavo_SQLite_Connect(kavo::ToNarrow(database.GetString()).c_str(), &theApp.m_hDatabase), 0);
    const CString configIni = theApp.m_strConfigIni;
    theApp.m_strConfigIni = m_folder.Folder() + L"KSoft_Config.ini";
    const CLocalSettings localSettings = theApp;
    LoadLocalSettings(theApp, nullptr, m_folder.Folder());
    std::ofstream(m_folder.Path() / "KSoft_Config.ini") << "[Ex]\r\nDefend=0\r\n";
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->UpdateButtonRights();
    settings->ShowWindow(SW_SHOW);

    const auto readOnlyIni = [this](bool on) {
        std::filesystem::permissions(m_folder.Path() / "KSoft_Config.ini",
                                     on ? std::filesystem::perms::owner_read
                                        : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    };
    const auto diskFull = [](bool on) {
        SetStorageDiskFullForTest(on);
        if (on)
            kavo::test::SetRename([](const std::filesystem::path&, const std::filesystem::path&) {
                return ENOSPC;
            });
        else
            kavo::test::SetRename(nullptr);
    };
    // The Chinese operator reads the cause in Chinese too.
    const auto inChinese = [&readOnlyIni](bool on) {
        if (on) {
            CInitLanguage* language = CInitLanguage::GetInstance();
            language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
            language->SetLanguage(1);
        } else {
            // The texts as the other tests meet them: the keys themselves.
            CInitLanguage::DeleteInstance();
        }
        readOnlyIni(on);
    };
    const struct
    {
        const char* name;
        std::function<void(bool)> fault;
        std::vector<CString> expected;
    } cases[] = {
        {"full disk", diskFull,
         {L"Failed to save the file!\n" + database + L"\nThe disk is full!\n\nFailed to save the file!\n" +
          theApp.m_strConfigIni + L"\nThe disk is full!"}},
        {"read-only settings file", readOnlyIni,
         {L"Failed to save the file!\n" + theApp.m_strConfigIni +
          L"\naccess denied: the file or its folder is read-only"}},
        {"read-only settings file, in Chinese", inChinese,
         {L"保存文件失败！\n" + theApp.m_strConfigIni + L"\n拒绝访问：文件或其所在文件夹为只读"}},
    };
    for (const auto& c : cases) {
        Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_LOCAL_SETTING));
        PumpEvents();
        CLocalSetDlg* local = frame->GetLocalSetDlg();
        ASSERT_NE(local, nullptr);
        ASSERT_TRUE(IsVisible(local->GetSafeHwnd())) << c.name;
        local->SetDlgItemText(IDC_LOCALSET_RECORD_MINUTES, L"45");
        // A language that differs from the stored one is written to the settings file.
        WritePrivateProfileStringW(L"Interface", L"Solution", nullptr, theApp.m_strConfigIni);
        const std::size_t before = m_ui.MessageBoxes().size();
        c.fault(true);
        Click(FindChildById(local->GetSafeHwnd(), IDC_LOCALSET_SAVE));
        c.fault(false);
        EXPECT_EQ(Boxes(before), c.expected) << c.name;
        EXPECT_TRUE(IsVisible(local->GetSafeHwnd())) << c.name << ": the dialog stays";
        CString minutes;
        local->GetDlgItemText(IDC_LOCALSET_RECORD_MINUTES, minutes);
        EXPECT_EQ(minutes, L"45") << c.name << ": with the values shown";

        Click(FindChildById(local->GetSafeHwnd(), IDC_LOCALSET_SAVE));
        EXPECT_FALSE(IsVisible(local->GetSafeHwnd())) << c.name << ": another try stores";
        LocalConfigBytes stored{};
        ASSERT_EQ(kavo_SQLite_SelectLocalConfigData(theApp.m_hDatabase, stored.data()), 1) << c.name;
        EXPECT_EQ(UnpackLocalConfig(stored).recordMinutes, 45) << c.name;
        EXPECT_NE(GetPrivateProfileIntW(L"Interface", L"Solution", 0, theApp.m_strConfigIni), 0u) << c.name;
    }

    // The rights editor: the rights file on a full disk.
    const std::size_t before = m_ui.MessageBoxes().size();
    bool stayed = false;
    m_runner.RunNext([&] {
        CLicensedToDlg* editor = frame->GetLicensedToDlg();
        ASSERT_TRUE(editor && editor->GetSafeHwnd());
        diskFull(true);
        editor->SendMessage(WM_COMMAND, IDOK);
        diskFull(false);
        // Its modal loop goes on: an OK that saved would have ended it.
        stayed = editor->ContinueModal() != FALSE;
        editor->SendMessage(WM_COMMAND, IDOK);
    });
    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, ID_OTHERS_LICENSED_TO);
    const CString rights = RightsFilePath(m_folder.Folder(), CString(), CString());
    EXPECT_EQ(Boxes(before), std::vector<CString>{L"Failed to save the file!\n" + rights + L"\nThe disk is full!"});
    EXPECT_TRUE(stayed) << "the editor stays";
    EXPECT_TRUE(std::filesystem::exists(kavo::NativePath(rights))) << "another try stores";

    kavo_SQLite_DisConnect(theApp.m_hDatabase);
    theApp.m_hDatabase = appDatabase;
    theApp.m_strConfigIni = configIni;
    static_cast<CLocalSettings&>(theApp) = localSettings;
    theApp.m_bAllRights = 0;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// The bottom bar's "Updata" (32814) asks its question; No leaves everything
// as it was, Yes has the main frame run the update dialog, which asks the
// platform for the new client files.
TEST_F(SettingsEndToEnd, UpdateQuestionOfTheBarRunsTheUpdateDialogThroughTheFrame)
{
    // The user may update the software.
    theApp.m_Rights.bytes[25] = 1;
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    m_context->SetWindow(SLOT_MAIN_FRAME, frame);
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    const auto updateStarts = [this] {
        std::vector<int> starts;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_CLIENT_UPDATE)
                starts.push_back(request.arg1);
        return starts;
    };
    DorvanClearPostedRequests(StandIn(*m_context));
    const std::size_t before = m_ui.MessageBoxes().size();

    m_ui.QueueMessageBoxAnswer(IDNO);
    bar.SendMessage(WM_COMMAND, ID_OTHERS_UPDATA);
    ASSERT_EQ(m_ui.MessageBoxes().size(), before + 1);
    EXPECT_EQ(m_ui.MessageBoxes().back().text, L"Are you sure to update?");
    EXPECT_EQ(m_ui.MessageBoxes().back().caption, L"System Prompt");
    EXPECT_EQ(m_ui.MessageBoxes().back().type, UINT{MB_YESNO | MB_ICONQUESTION});
    EXPECT_TRUE(updateStarts().empty()) << "No leaves everything unchanged";

    m_ui.QueueMessageBoxAnswer(IDYES);
    bool shown = false;
    CString caption;
    m_runner.RunNext([&] {
        CWnd* update = m_context->GetWindow(SLOT_SOFT_UPDATE);
        if (update && update->GetSafeHwnd()) {
            shown = IsVisible(update->GetSafeHwnd());
            update->GetWindowText(caption);
            static_cast<CDialog*>(update)->EndDialog(IDOK);
        }
    });
    bar.SendMessage(WM_COMMAND, ID_OTHERS_UPDATA);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, L"AutoUpdate");
    EXPECT_EQ(updateStarts(), (std::vector<int>{1})) << "the dialog started the download";

    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
}

// The rights editor's boxes govern what their labels name on the settings
// panel: "Imput&Output" under "Settings" (byte 24) the configuration import
// and export, "User" (byte 25) the configuration module's six pages. The
// administrator ticks in the editor; the record takes effect when the
// all-rights state ends.
TEST_F(SettingsEndToEnd, RightsEditorBoxesGovernWhatTheirLabelsName)
{
    CLoginDlg login;
    login.m_strUserName = L"system";
    login.m_strServerIP = L"10.0.0.1";
    theApp.m_pLoginDlg = &login;
    theApp.m_nUserType = 1;
    GrantAllRights(theApp.m_Rights);
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    const auto enabled = [settings](int id) { return IsEnabled(FindChildById(settings->GetSafeHwnd(), id)); };
    // The administrator clicks the boxes of these items and saves; then the
    // all-rights state ends.
    const auto edit = [this](std::initializer_list<int> items) {
        theApp.m_bAllRights = 1;
        CLicensedToDlg editor(theApp.m_Rights, m_folder.Folder(), L"10.0.0.1", L"system");
        ASSERT_TRUE(editor.Create(CLicensedToDlg::IDD, nullptr));
        for (int item : items) {
            editor.Tree().EnsureVisible(editor.Item(item));
            CRect label;
            ASSERT_TRUE(editor.Tree().GetItemRect(editor.Item(item), &label, TRUE));
            const CPoint at(label.left - 8, label.CenterPoint().y);
            CPoint screen = at;
            editor.Tree().ClientToScreen(&screen);
            SetCursorPos(screen.x, screen.y);
            Click(editor.Tree().GetSafeHwnd(), at);
        }
        Click(editor.GetDlgItem(IDOK)->GetSafeHwnd());
        theApp.m_bAllRights = 0;
        m_panel.GetBottomBar()->ApplyUserRights();
    };

    edit({24});
    EXPECT_EQ(theApp.m_Rights.bytes[24], 0);
    EXPECT_FALSE(enabled(IDC_CONFIG_IMPORT)) << "\"Imput&Output\" cleared";
    EXPECT_FALSE(enabled(IDC_CONFIG_EXPORT));
    for (int page : {IDC_CONFIG_PAGE_DEVICE, IDC_CONFIG_PAGE_USER, IDC_CONFIG_PAGE_ALARM_RECPLAN})
        EXPECT_TRUE(enabled(page)) << page;

    edit({24, 25});
    EXPECT_EQ(theApp.m_Rights.bytes[25], 0);
    EXPECT_TRUE(enabled(IDC_CONFIG_IMPORT)) << "\"Imput&Output\" ticked again";
    EXPECT_TRUE(enabled(IDC_CONFIG_EXPORT));
    for (int page : {IDC_CONFIG_PAGE_DEVICE, IDC_CONFIG_PAGE_USER, IDC_CONFIG_PAGE_ALARM_RECPLAN})
        EXPECT_FALSE(enabled(page)) << "\"User\" cleared: " << page;

    theApp.m_Rights = tagUserRights{};
    theApp.m_pLoginDlg = nullptr;
}

TEST_F(EndToEnd, SnapshotRecordingAndTalkOfAPlayingWindow)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(10, 0)) * 1000);
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    theApp.m_pLoginDlg = &dlg;
    theApp.m_strPicturePath = m_folder.Folder() + L"PIC";
    theApp.m_strRecordPath = m_folder.Folder() + L"Record";
    theApp.m_strTalkPath = m_folder.Folder() + L"Talk";
    theApp.m_strRecordMinutes = L"30";
    theApp.m_strTalkRecord = L"0";
    m_panel.SelectWnd(0);
    OpenByDoubleClick("D1", 0);
    RunQueue();
    m_panel.SelectWnd(0);
    const std::string day = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y%m%d").GetString());

    m_panel.OnCatchPicture();
    const auto logs = Requests(1038);
    ASSERT_EQ(logs.size(), 1u);
    const std::string picture = (m_folder.Path() / "PIC" / "operator" / day / "HQ(1)_Gate(D1)_Gate 1(0)_100000.bmp").string();
    EXPECT_EQ(logs[0].GetLongText(), "CatchPICSuccess Path:" + picture);
    EXPECT_TRUE(std::filesystem::exists(picture));
    CMsgBar& bar = m_panel.GetMsgBar();
    EXPECT_TRUE(bar.PendingCount() == 1 || bar.GetText().Find(CString(picture.c_str())) >= 0)
        << "the picture is offered on the message bar";

    m_panel.OnRecord();
    Answer();
    const auto starts = Requests(DORVAN_START_RECORDING);
    ASSERT_EQ(starts.size(), 1u);
    const std::string recording = starts[0].GetText(304, 1024);
    ASSERT_TRUE(std::filesystem::exists(recording)) << recording;
    const auto startSize = std::filesystem::file_size(recording);
    kavo::CClock::Advance(3000);
    m_panel.OnRecord();
    Answer();
    ASSERT_EQ(Requests(DORVAN_STOP_RECORDING).size(), 1u);
    EXPECT_GT(std::filesystem::file_size(recording), startSize) << "the file holds the 3 s recorded";

    const PaneHandle pane = m_panel.m_VideoCtrl.GetWndHandle(0);
    m_panel.m_VideoCtrl.SetWndStateIcon(pane, 1, 6, 2);
    CBottomToolDlg& bottom = *m_panel.GetBottomBar();
    m_panel.OnVoiceTalkCommand();
    Answer();
    PumpEvents();
    EXPECT_EQ(m_panel.m_talk.state, 2);
    EXPECT_TRUE(DorvanTalkState(StandIn(*m_context), "D1").talking);
    EXPECT_EQ(bottom.m_Pause.holds[HOLD_TALK], 1) << "the running task holds while the talk runs";
    EXPECT_EQ(Requests(DORVAN_LOG_START_TALK).size(), 1u);
    m_panel.OnVoiceTalkCommand();
    Answer();
    PumpEvents();
    EXPECT_EQ(m_panel.m_talk.state, 0);
    EXPECT_FALSE(DorvanTalkState(StandIn(*m_context), "D1").talking);
    EXPECT_EQ(bottom.m_Pause.holds[HOLD_TALK], 0);
    EXPECT_EQ(Requests(DORVAN_TALK_NOTICE).size(), 2u);
    theApp.m_pLoginDlg = nullptr;
}

// What the platform answers for a window recording and for a plan's: the
// window menu offers "End Record" only for the recording its own Record
// started; the tool bar's Record button and the window's record icon show
// either.
TEST_F(EndToEnd, AWindowsOwnRecordingReadsEndRecordAndAPlansRecordingIsShownWithoutIt)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(10, 0)) * 1000);
    CLoginDlg dlg(m_app);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator(dlg));
    theApp.m_pLoginDlg = &dlg;
    theApp.m_strRecordPath = m_folder.Folder() + L"Record";
    theApp.m_strRecordMinutes = L"30";
    // Gate 2 is recorded by a plan of the recording service before it opens.
    DorvanSetRecording(StandIn(*m_context), "D1", 1, kRecordKindPlan, 0, TodayAt(10, 0));
    for (int window : {0, 1}) {
        m_panel.SelectWnd(window);
        OpenByDoubleClick("D1", window);
        RunQueue();
    }
    m_panel.SelectWnd(0);
    m_panel.OnRecord();
    Answer();
    ASSERT_EQ(Requests(DORVAN_START_RECORDING).size(), 1u);

    CWindowToolBarDlg* strip = m_panel.GetWndToolBar();
    ASSERT_NE(strip, nullptr);
    const struct
    {
        const char* label;
        int window;
        const wchar_t* menuText;
    } cases[] = {{"the window's own recording", 0, L"End Record"}, {"a plan's recording", 1, L"Start Record"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_panel.SelectWnd(c.window);
        m_panel.OnCtrlRightClick(c.window, 300, 300);
        EXPECT_STREQ(m_panel.GetRecordMenuText(), c.menuText);
        m_panel.UpdateWndToolBar();
        EXPECT_TRUE(strip->Button(IDC_WNDBAR_RECORD).m_bChecked);
        const tagPaneState& pane = CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(c.window);
        EXPECT_TRUE((pane.icons >> kIconRecord) & 1u);
    }

    m_panel.SelectWnd(0);
    m_panel.OnRecord();
    Answer();
    ASSERT_EQ(Requests(DORVAN_STOP_RECORDING).size(), 1u);
    m_panel.OnCtrlRightClick(0, 300, 300);
    EXPECT_STREQ(m_panel.GetRecordMenuText(), L"Start Record") << "ended";
    theApp.m_pLoginDlg = nullptr;
}

// The name search under the playback window's tree: a piece of a name
// selects the matching items in turn, and an organisation reload indexes the
// refilled tree anew.
TEST_F(PlaybackEndToEnd, TheTreeNameSearchUnderThePlaybackTreeCyclesThroughItsHits)
{
    LogInAsAdmin();
    theApp.m_bAllRights = 1;
    m_panel.GetBottomBar()->OnPlayback();
    auto* page = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->m_TreeSearchCombo.IsWindowVisible());
    ASSERT_TRUE(page->m_FindNextButton.IsWindowVisible());
    const auto selected = [&] { return std::wstring(page->m_Tree.GetItemText(page->m_Tree.GetSelectedItem()).GetString()); };
    page->m_TreeSearchCombo.SetWindowText(L"GATE ");
    const std::wstring hits[] = {L"Gate 1", L"Gate 2", L"Gate 3", L"Gate 1"};
    for (const std::wstring& hit : hits) {
        page->SendMessage(WM_COMMAND, CPlaybackDlg::IDC_PB_FIND_NEXT, 0);
        EXPECT_NE(selected().find(hit), std::wstring::npos) << "wanted " << std::string(hit.begin(), hit.end());
    }
    EXPECT_EQ(page->m_TreeSearchCombo.GetCount(), 1) << "the text went into the drop-down";

    // A reload refills the tree (its items are new); the index follows it.
    page->SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    page->RebuildTreeNameIndex();
    page->m_TreeSearchCombo.SetWindowText(L"gate 3");
    page->SendMessage(WM_COMMAND, CPlaybackDlg::IDC_PB_FIND_NEXT, 0);
    EXPECT_NE(selected().find(L"Gate 3"), std::wstring::npos);
}

// The local recordings page under an organisation change: the dispatcher
// refills its tree and indexes it anew, so the search finds the new name.
TEST_F(PlaybackEndToEnd, AnOrganisationChangeRefillsTheLocalPagesTreeAndItsNameIndex)
{
    LogInAsAdmin();
    theApp.m_bAllRights = 1;
    m_panel.GetBottomBar()->OnPlayback();
    auto* page = dynamic_cast<CLocalFileSearchDlg*>(m_context->GetWindow(SLOT_LOCAL_FILE_SEARCH));
    ASSERT_NE(page, nullptr);
    std::optional<tagSimDevice> device = DorvanWorld()->FindDevice("D1");
    ASSERT_TRUE(device);
    device->name = "Harbour DVR";
    DorvanWorld()->SetDevice(*device);
    Answer();

    kavo::CRecordingResponder boxes;
    kavo::CScopedUiResponder scope{boxes};
    page->Skin().m_TreeSearchCombo.SetWindowText(L"harbour");
    page->SendMessage(WM_COMMAND, IDC_LF_TREE_SEARCH, 0);
    const HTREEITEM selected = page->Tree().GetSelectedItem();
    ASSERT_TRUE(selected);
    EXPECT_NE(std::wstring(page->Tree().GetItemText(selected).GetString()).find(L"Harbour DVR"), std::wstring::npos);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

// The trees of the playback window's pages for an operator who may watch the
// devices of "Annex" live but play none of them back: the local recordings
// page lists them (their live recordings, snapshots and talk files are on
// this disk), the remote playback and download pages leave them out with
// their department; so it stays after an organisation change refills them.
TEST_F(PlaybackEndToEnd, TheLocalPagesTreeListsDevicesWatchedLiveThatThePlaybackTreesLeaveOut)
{
    DorvanWorld()->SetDepartment({2, 0, "Annex"});
    tagSimDevice lobby;
    lobby.id = "C2";
    lobby.name = "Lobby IPC";
    lobby.type = "IPC";
    lobby.departmentId = 2;
    lobby.channels = {{0, "Lobby", 21, "2"}};
    DorvanWorld()->SetDevice(lobby);
    tagSimDevice yard;
    yard.id = "D3";
    yard.name = "Yard DVR";
    yard.type = "DVR";
    yard.departmentId = 2;
    yard.channels = {{0, "Yard 1", 31, "1"}};
    DorvanWorld()->SetDevice(yard);
    DorvanWorld()->SetUser({"watcher", "watcher", false, false,
                            {{"D1", true, true, true, 0xFFFFFFFFu}, {"C2", true, false, false, 0xFFFFFFFFu},
                             {"D3", true, false, false, 0xFFFFFFFFu}}});
    ASSERT_NO_FATAL_FAILURE(LogInAs(L"watcher", L"watcher"));
    theApp.m_bAllRights = 1;
    m_panel.GetBottomBar()->OnPlayback();
    auto* local = dynamic_cast<CLocalFileSearchDlg*>(m_context->GetWindow(SLOT_LOCAL_FILE_SEARCH));
    auto* playback = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    auto* download = dynamic_cast<CVideoDownloadDlg*>(m_context->GetWindow(SLOT_VIDEO_DOWNLOAD));
    ASSERT_TRUE(local && playback && download);

    const auto names = [](CTreeCtrl& tree) {
        std::vector<std::wstring> found;
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
            for (; item; item = tree.GetNextSiblingItem(item)) {
                found.emplace_back(tree.GetItemText(item).GetString());
                walk(tree.GetChildItem(item));
            }
        };
        walk(tree.GetRootItem());
        return found;
    };
    const struct
    {
        const char* page;
        CTreeCtrl* tree;
        std::vector<std::wstring> shown;
    } cases[] = {
        {"local recordings", &local->Tree(),
         {L"HQ", L"Gate", L"Gate 1", L"Gate 2", L"Gate 3", L"Annex", L"Lobby IPC", L"Lobby", L"Yard DVR", L"Yard 1"}},
        {"remote playback", &playback->m_Tree, {L"HQ", L"Gate", L"Gate 1", L"Gate 2", L"Gate 3"}},
        {"download", &download->m_Tree, {L"HQ", L"Gate", L"Gate 1", L"Gate 2", L"Gate 3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(*c.tree), c.shown) << c.page << ", first fill";

    // The platform renames a device: the dispatcher's refill keeps each mode.
    lobby.name = "Lobby Cam";
    DorvanWorld()->SetDevice(lobby);
    Answer();
    std::vector<std::wstring> renamed = cases[0].shown;
    renamed[6] = L"Lobby Cam";
    EXPECT_EQ(names(local->Tree()), renamed) << "local recordings, after the organisation change";
    for (int i : {1, 2})
        EXPECT_EQ(names(*cases[i].tree), cases[i].shown) << cases[i].page << ", after the organisation change";
}

// "Go to playback" from the device tree's menu searches the minutes of the
// local setting before now, 10 while it was never set.
TEST_F(PlaybackEndToEnd, GoToPlaybackFromTheTreeSearchesTheSettingsMinutes)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(13, 0)) * 1000);
    LogInAsAdmin();
    theApp.m_bAllRights = 1;
    CMyTreeCtrl& tree = Tree().Tree();
    const HTREEITEM item =
        tree.FindDeviceSubItem(0, GetOrgDirectory(m_context)->FindDevice("D1"), FL_NODE_CHANNEL);
    ASSERT_TRUE(item);
    tree.SelectItem(item);
    const struct
    {
        int setting;
        int minutes;
    } cases[] = {{0, 10}, {30, 30}, {60, 60}};
    for (const auto& c : cases) {
        theApp.m_nGoToPlaybackBefore = c.setting;
        DorvanClearPostedRequests(StandIn(*m_context));
        Tree().OnGoToPlayback();
        const auto searches = Requests(DORVAN_RECORD_SEARCH);
        ASSERT_FALSE(searches.empty()) << c.setting;
        EXPECT_EQ(searches.back().GetDeviceId(), "D1");
        EXPECT_EQ(searches.back().GetInt(RecordSearchField::kBegin), TodayAt(13, 0) - c.minutes * 60) << c.setting;
        EXPECT_EQ(searches.back().GetInt(RecordSearchField::kEnd), TodayAt(13, 0)) << c.setting;
        Answer();
        PumpEvents();
    }
    theApp.m_nGoToPlaybackBefore = 0;
}

// Going to a recording from another window, then slicing it: the playback
// window found through the window table locates the two minutes before a
// time and plays them; its slice button hands the pane to the slice page,
// whose analysis fills the strip with the recorded pictures and plays one.
TEST_F(PlaybackEndToEnd, ALocatedRecordingIsSlicedAndASlicePlays)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(13, 0)) * 1000);
    AddRecording(6, TodayAt(11, 0), TodayAt(13, 0));
    LogInAsAdmin();
    theApp.m_bAllRights = 1;
    m_panel.GetBottomBar()->OnPlayback();
    auto* target = dynamic_cast<IPlaybackDlgTreeTarget*>(m_context->GetWindow(SLOT_PLAYBACK));
    auto* page = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    ASSERT_NE(target, nullptr);
    CFLDevice* device = GetOrgDirectory(m_context)->FindDevice("D1");
    CFLChannel* channel = GetOrgDirectory(m_context)->FindChannel(device, 0);
    ASSERT_NE(channel, nullptr);

    DorvanClearPostedRequests(StandIn(*m_context));
    target->LocateAndQuery(std::to_string(channel->channelId).c_str(), 0, static_cast<int>(TodayAt(12, 0)), 0);
    const auto located = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_FALSE(located.empty());
    EXPECT_EQ(located.back().GetInt(RecordSearchField::kBegin), TodayAt(11, 58));
    EXPECT_EQ(located.back().GetInt(RecordSearchField::kEnd), TodayAt(12, 0));
    Answer();
    PumpEvents();
    Answer();
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(page->m_panes[page->m_nCurPane].state, PANE_PLAYING);

    // The slice button: the pane's channel at the picked time goes to the slice page.
    auto* slice = dynamic_cast<CSliceAnalyseDlg*>(m_context->GetWindow(SLOT_SLICE_ANALYSE));
    ASSERT_NE(slice, nullptr);
    page->SendMessage(WM_COMMAND, CPlaybackDlg::IDC_PB_SLICE, 0);
    Answer();
    EXPECT_TRUE(slice->IsWindowVisible());
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_EQ(page->m_nSliceOpen, 1);
    EXPECT_STREQ(slice->m_szDeviceId, "D1");
    ASSERT_EQ(slice->m_nQueryDone, 1);
    ASSERT_FALSE(slice->m_Records.entries.empty());

    // Around noon, 5 minutes before and after, every 5 minutes.
    const CTime noon(TodayAt(12, 0));
    slice->m_TimePicker.SetTime(&noon);
    slice->m_Skin.m_before.SetCurSel(2);     // 5 minutes
    slice->m_Skin.m_after.SetCurSel(2);      // 5 minutes
    slice->m_Skin.m_interval.SetCurSel(2);   // every 5 minutes
    slice->SendMessage(WM_COMMAND, IDC_SLICE_START, 0);
    for (int round = 0; round < 5 && slice->m_nAnalysing; ++round)
        Answer();
    EXPECT_EQ(slice->m_nAnalysing, 0);
    ASSERT_EQ(slice->m_nSliceCount, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(kavo::win::HasWindowFrame(slice->SliceWindow(i))) << "slice " << i;
    EXPECT_EQ(std::wstring(slice->m_Skin.m_numberLabels[1].GetText().GetString()), L"02/02");

    slice->SendMessage(WM_COMMAND, IDC_SLICE_PLAY, 0);
    Answer();
    EXPECT_EQ(slice->m_Records.state, PANE_PLAYING);
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_TRUE(kavo::win::HasWindowFrame(slice->PlayWindow()));
    PumpEvents();
    SaveArtefact(Grab(slice->GetSafeHwnd()), "EndToEnd_Slice.bmp");

    // Closing the container while the slice page shows goes back to the playback window.
    Click(dynamic_cast<CVideoImplementation*>(page->GetParent())->GetDlgItem(CVideoImplementation::IDC_CLOSE)->GetSafeHwnd());
    EXPECT_FALSE(slice->IsWindowVisible());
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(page->m_nSliceOpen, 0);
}

// The window menu's "Send to Playback" while the playback window was left
// hidden on its Download page: the window comes back on the Playback page,
// where the window's channel plays from the minutes before now.
TEST_F(PlaybackEndToEnd, SendToPlaybackShowsThePlaybackPageWithTheWindowsChannelPlaying)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(13, 0)) * 1000);
    AddRecording(6, TodayAt(12, 0), TodayAt(13, 0));
    LogInAsAdmin();
    theApp.m_bAllRights = 1;
    Answer();
    OpenByDoubleClick("D1", 0);
    RunQueue();

    m_panel.GetBottomBar()->OnPlayback();
    auto* page = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    ASSERT_NE(page, nullptr);
    auto* container = dynamic_cast<CVideoImplementation*>(page->GetParent());
    ASSERT_NE(container, nullptr);
    Click(container->m_Tabs[videoimp::PAGE_DOWNLOAD].GetSafeHwnd());
    Click(container->m_HideButton.GetSafeHwnd());
    ASSERT_FALSE(container->IsWindowVisible());
    DorvanClearPostedRequests(StandIn(*m_context));

    m_panel.SelectWnd(0);
    m_panel.OnCtrlRightClick(0, 300, 300);
    CMenuDlg* menu = m_panel.GetWndMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsItemEnabled(IDC_MENU_SEND_PB));
    menu->Cascade(MENU_CASCADE_ORIENT).SendMessage(WM_COMMAND, IDC_MENU_SEND_PB);

    EXPECT_TRUE(container->IsWindowVisible());
    EXPECT_EQ(container->m_nPage, videoimp::PAGE_PLAYBACK);
    EXPECT_TRUE(container->m_Tabs[videoimp::PAGE_PLAYBACK].m_bChecked);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_FALSE(container->m_DownloadDlg.IsWindowVisible());
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().GetDeviceId(), "D1");
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kBegin), TodayAt(12, 50));
    Answer();
    PumpEvents();
    Answer();
    const auto plays = Requests(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetDeviceId(), "D1");
    EXPECT_EQ(plays[0].GetInt(PlayRequestField::kChannel), 0);
    EXPECT_EQ(page->m_panes[page->m_nCurPane].state, PANE_PLAYING);
}

// Playback from a video window needs the channel's online flag for playback,
// the channel's playback byte of its device's rights: a watcher who may see
// "Yard 1" live but not play it back gets no playback item in its window's
// menu, and its window's playback button changes nothing (the playback
// window stays hidden and searches nothing, not the channel it showed
// before); the channel he may play back is searched, not the one shown before.
TEST_F(PlaybackEndToEnd, PlaybackFromAWindowSearchesTheWindowsChannelOnlyWithItsPlaybackFlag)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(TodayAt(13, 0)) * 1000);
    tagSimDevice yard;
    yard.id = "D3";
    yard.name = "Yard DVR";
    yard.type = "DVR";
    yard.departmentId = 1;
    yard.channels = {{0, "Yard 1", 31, "1"}};
    DorvanWorld()->SetDevice(yard);
    DorvanWorld()->SetUser({"watcher", "watcher", false, false,
                            {{"D1", true, true, true, 0xFFFFFFFFu}, {"D3", true, false, false, 0xFFFFFFFFu}}});
    ASSERT_NO_FATAL_FAILURE(LogInAs(L"watcher", L"watcher"));
    theApp.m_bAllRights = 1;
    for (const auto& [window, device] : {std::pair{0, "D1"}, std::pair{1, "D3"}}) {
        m_panel.SelectWnd(window);
        OpenByDoubleClick(device, 0);
        RunQueue();
    }

    // The playback window was last left on "Gate 2", then hidden.
    m_panel.GetBottomBar()->OnPlayback();
    auto* page = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
    ASSERT_NE(page, nullptr);
    auto* container = dynamic_cast<CVideoImplementation*>(page->GetParent());
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(page->SelectTreeKey(L"12", 0));
    Answer();
    Click(container->m_HideButton.GetSafeHwnd());
    ASSERT_FALSE(container->IsWindowVisible());
    DorvanClearPostedRequests(StandIn(*m_context));

    CWindowToolBarDlg* strip = m_panel.GetWndToolBar();
    ASSERT_NE(strip, nullptr);
    m_panel.SelectWnd(1);
    m_panel.OnCtrlRightClick(1, 300, 300);
    CMenuDlg* menu = m_panel.GetWndMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsItemEnabled(IDC_MENU_SEND_PB)) << "Yard 1 is not online for playback";
    menu->HideAll();
    strip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_PB, BN_CLICKED), 0);
    Answer();
    EXPECT_FALSE(container->IsWindowVisible());
    EXPECT_TRUE(Requests(DORVAN_RECORD_SEARCH).empty()) << "nothing searched, not Gate 2 either";

    m_panel.SelectWnd(0);
    m_panel.OnCtrlRightClick(0, 300, 300);
    ASSERT_TRUE(menu->IsItemEnabled(IDC_MENU_SEND_PB));
    menu->Cascade(MENU_CASCADE_ORIENT).SendMessage(WM_COMMAND, IDC_MENU_SEND_PB);
    EXPECT_TRUE(container->IsWindowVisible());
    const auto searches = Requests(DORVAN_RECORD_SEARCH);
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().GetDeviceId(), "D1");
    EXPECT_EQ(searches.back().GetInt(RecordSearchField::kChannel), 0) << "the window's Gate 1, not Gate 2";
}
