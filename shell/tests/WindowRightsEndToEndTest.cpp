// The windows the function rights guard, reached by the operator of the
// world that ships with the program along every road the program wires to
// them: an alarm's pop-up and map linkage, the recent-alarms button, the
// map's start-up setting, the per-window tool bar's playback button, the
// map's camera menu and the alarm centre's video menu. He logs in without a
// rights file, so he holds the default record; each road is walked once so
// and once more with the window's right in his rights file, where it opens.
// A control on such a road is enabled only with the right, so what is
// offered and what opens never disagree.
// The device tree's reboot and clock check follow the device's control
// grant, and leaving the all-rights state takes every other user's name out
// of the open lists of users again.

#include "shell/tests/PanelFixture.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/SearchAlarmDlg.h"
#include "alarm/engine/tests/SteppedAlarmEngine.h"
#include "core/events/BoardCommandPump.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "emap/PictureDlg.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "liveview/WndToolBarRules.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "platform/quindo/QuindoTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Menu.h"
#include "platform/win/Profile.h"
#include "platform/win/Sound.h"
#include "playback/PlaybackDlg.h"
#include "playback/VideoImplementation.h"
#include "res/resource.h"
#include "shell/AppParts.h"
#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/QuitActions.h"
#include "shell/ShellSession.h"
#include "shell/UnLockDlg.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// Bytes of the rights record: the playback page, the alarm centre, the map,
// the local recordings and alarm search pages and the log window.
constexpr int kPlaybackRight = 6;
constexpr int kLocalFilesRight = 8;
constexpr int kAlarmSearchRight = 9;
constexpr int kAlarmCentreRight = 10;
constexpr int kMapRight = 20;
constexpr int kLogRight = 22;

// Linkage of a rule: the sound, the alarm centre popped up, the map.
constexpr int kRuleSound = 0x1;
constexpr int kRulePopUp = 0x2;
constexpr int kRuleMap = 0x4;

// A command of the tree's menu on a device: whether the menu offered it,
// and how many of its requests the device service got.
struct tagTreeCommandOutcome
{
    bool offered;
    std::size_t sent;
};

class WindowRightsEndToEnd : public PanelFixture
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override { return ShippedWorld(); }

    tagContextParts ContextParts() override
    {
        tagContextParts parts = PanelFixture::ContextParts();
        parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
            return std::make_unique<CSteppedAlarmEngine>((m_folder.Path() / "Alarm").wstring() + L"/");
        };
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        kavo::CClock::SetNowMs(1'800'000'000'000);
        PanelFixture::SetUp();
        PelmarResetMapPath();
        kavo::CSoundHook::StartRecording();
        // The per-window tool bar takes its skin from the program folder, as the panel does.
        CWindowToolBarDlg::SetProgramFolder(m_folder.Folder());
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }

    void TearDown() override
    {
        CWindowToolBarDlg::SetProgramFolder(CString());
        if (theApp.m_pLoginDlg == &m_login)
            theApp.m_pLoginDlg = nullptr;
        ClosePanel();
        kavo::CSoundHook::StopRecording();
        PanelFixture::TearDown();
    }

    // The operator logs in through the dialog, which stays as the program
    // keeps it, and the platform's answers settle.
    void LogIn(LPCWSTR user = L"operator")
    {
        ASSERT_EQ(RunDialog(m_login,
                            [&](CLoginDlg& d) {
                                d.GetSkin().m_cbxUser.SetWindowText(user);
                                d.GetSkin().m_editPassword.SetWindowText(user);
                                Click(d.GetSkin().m_btnOk.GetSafeHwnd());
                                Answer();
                            }),
                  IDOK);
        theApp.m_pLoginDlg = &m_login;
        Settle();
    }

    CAlarmEngine& Engine() { return dynamic_cast<CAlarmEngine&>(*m_context->GetAlarmEngine()); }

    // The module answers, the event window routes, the engine takes its turns.
    void Settle()
    {
        for (int i = 0; i < 8; ++i) {
            Answer();
            while (Engine().RunCycle()) {
            }
        }
        PumpEvents();
    }

    void RunQueue()
    {
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    // An alarm task arms motion on "Gate 1" (channel 0 of the gate DVR,
    // granted to the operator); its rule runs the linkage given, with
    // "Barrier 2" linked for the alarm video.
    void ArmGateMotion(int linkage)
    {
        tagAlarmTask task;
        task.id = 4;
        std::wcscpy(task.name, L"Gate");
        tagAlarmParam source;
        source.id = 1;
        std::strcpy(source.devid, "2009");
        source.chlindex = 0;
        source.devtype = kSourceChannel;
        source.alarmtype = kArmMotion;
        task.channels.push_back(source);
        Engine().SetTaskList({{4, task}});

        tagAlarmRelate rule;
        rule.id = 1;
        std::strcpy(rule.devid, "2009");
        rule.chlindex = 0;
        rule.devtype = kSourceChannel;
        rule.alarmtype = 3;
        rule.nparam2 = linkage;
        tagRelateChannel linked;
        linked.id = 1;
        std::strcpy(linked.devid, "2009");
        linked.chlindex = 1;
        rule.channels.push_back(linked);
        Engine().SetRelationList({rule});

        // Sound, the linked video and the pop-up for the motion kind.
        tagAlarmGlobal motion;
        motion.alarmtype = 3;
        motion.actions = 0x1 | 0x2 | 0x8;
        motion.soundOptions = 0x10001;
        motion.soundDuration = 1;
        std::strcpy(motion.soundFile, "Sound/alarm.wav");
        motion.videoOptions = 0x1;
        motion.videoDuration = 1;
        Engine().SetGlobalAlarmList({motion});
        Engine().PostCommand(kCmdSwitchTask, 4, 1);
        Settle();
    }

    void RaiseGateMotion()
    {
        DorvanWorld()->StartAlarm({"2009", 0, 3});
        Settle();
    }

    CAlarmDlg* AlarmCentre() { return dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)); }
    CPictureDlg* Map() { return dynamic_cast<CPictureDlg*>(m_context->GetWindow(SLOT_PICTURE)); }

    CVideoImplementation* PlaybackWindow()
    {
        auto* page = dynamic_cast<CPlaybackDlg*>(m_context->GetWindow(SLOT_PLAYBACK));
        return page ? dynamic_cast<CVideoImplementation*>(page->GetParent()) : nullptr;
    }

    static bool Shown(const CWnd* window) { return window && window->GetSafeHwnd() && window->IsWindowVisible(); }

    std::vector<tagLogicMsg> Requests(int code) const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // A channel of the device tree double-clicked into the selected window.
    void OpenInWindow(int window, const char* deviceId, int channel)
    {
        m_panel.SelectWnd(window);
        CMyTreeCtrl& tree = m_panel.GetDeviceTree()->Tree();
        const HTREEITEM item = tree.FindDeviceSubItem(channel, GetOrgDirectory(m_context)->FindDevice(deviceId),
                                                      FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        tree.EnsureVisible(item);
        tree.SelectItem(item);
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, TRUE));
        CPoint at = row.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        DoubleClick(tree.GetSafeHwnd(), row.CenterPoint());
        RunQueue();
    }

    // The alarm arrives with its linkage, the operator closes the centre if
    // it came up, then clicks "LastRelate" on the panel's picture tab: true
    // when the replay brought the centre up.
    bool ReplayRecentAlarms()
    {
        ArmGateMotion(kRuleSound);
        RaiseGateMotion();
        CAlarmDlg* centre = AlarmCentre();
        if (!centre)
            return false;
        if (Shown(centre)) {
            centre->SendMessage(WM_COMMAND, CAlarmDlg::kCloseCommand);
            PumpEvents();
        }
        EXPECT_FALSE(Shown(centre));
        EXPECT_NE(centre->m_lastAlarm.deviceId[0], '\0') << "the centre kept the last linked alarm";
        Click(m_panel.GetDlgItem(static_cast<int>(IDC_SIDE_USER_DEFINED))->GetSafeHwnd());
        CWnd* recent = m_panel.GetDlgItem(static_cast<int>(IDC_MANAGE_LAST_RELATE));
        if (!recent || !recent->IsWindowVisible())
            return false;
        Click(recent->GetSafeHwnd());
        Settle();
        return Shown(centre);
    }

    // The command on "Gate IPC 1": chosen from the tree's menu when the menu
    // offers it (a question asked is answered Yes), then sent to the panel.
    tagTreeCommandOutcome TreeCommandOnGateCamera(UINT command)
    {
        CDeviceTreeDlg* panel = m_panel.GetDeviceTree();
        CMyTreeCtrl& tree = panel->Tree();
        const HTREEITEM item = tree.FindDeviceItemByKey(L"2001");
        EXPECT_TRUE(item);
        tree.EnsureVisible(item);
        CRect label;
        tree.GetItemRect(item, &label, TRUE);
        CPoint at = label.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        m_ui.defaultAnswer = IDYES;
        DorvanClearPostedRequests(StandIn(*m_context));
        tagTreeCommandOutcome outcome{false, 0};
        {
            CScopedMenuAnswer menu([&](HMENU shown) -> UINT {
                outcome.offered = (CMenu::FromHandle(shown)->GetMenuState(command, MF_BYCOMMAND) & MF_GRAYED) == 0;
                return outcome.offered ? command : 0;
            });
            RightClick(tree.GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
            PumpEvents();
        }
        panel->SendMessage(WM_COMMAND, command);
        const int code = command == ID_TREE_IPC_TIME ? DORVAN_GET_DEVICE_TIME : DORVAN_REBOOT_DEVICE;
        outcome.sent = Requests(code).size();
        return outcome;
    }

    // Answers a menu with the item when it is enabled, as a user can choose
    // only an enabled item; offered tells whether it was.
    static std::function<UINT(HMENU)> OfferedItem(UINT command, bool& offered)
    {
        return [command, &offered](HMENU shown) -> UINT {
            offered = (CMenu::FromHandle(shown)->GetMenuState(command, MF_BYCOMMAND) & MF_GRAYED) == 0;
            return offered ? command : 0;
        };
    }

    // The mouse comes onto the strip's place at the top of the window, below
    // the title the window shows.
    void ShowStripOver(int window)
    {
        const PaneHandle pane = m_panel.m_VideoCtrl.GetWndHandle(window);
        CRect rect;
        ::GetWindowRect(HWND::FromValue(static_cast<uint32_t>(pane)), &rect);
        const int title = m_panel.m_VideoCtrl.InvokeInt(kMethodToolStripOffset, {CMarletArg::I4(static_cast<int>(pane))});
        const RECT strip = WndToolBarRect(rect, title);
        m_panel.TrackWndToolBar(window, POINT{strip.left + 20, (strip.top + strip.bottom) / 2});
    }

    // The alarm lamps of the panel and of the full-screen bar, and the
    // panel's recent-alarms picture: whether each is enabled.
    std::vector<bool> AlarmCentreControlsEnabled()
    {
        std::vector<bool> enabled;
        for (const UINT id : {UINT{IDC_MANAGE_LIGHT_ON}, UINT{IDC_MANAGE_LIGHT_OFF}, UINT{IDC_MANAGE_LAST_RELATE}}) {
            CWnd* control = m_panel.GetDlgItem(static_cast<int>(id));
            EXPECT_NE(control, nullptr) << id;
            enabled.push_back(control && control->IsWindowEnabled());
        }
        for (const UINT id : {UINT{IDC_BAR_LIGHT_ON}, UINT{IDC_BAR_LIGHT_OFF}}) {
            CWnd* control = m_panel.GetBottomBar()->GetDlgItem(static_cast<int>(id));
            EXPECT_NE(control, nullptr) << id;
            enabled.push_back(control && control->IsWindowEnabled());
        }
        return enabled;
    }

    CLoginDlg m_login{m_app};
    kavo::CFrozenClock m_clock;
};

// ---- The alarm centre ----

// His alarm pops no alarm centre up for him without its right, and the
// alarm's sound still sounds; with the right the centre comes up.
TEST_F(WindowRightsEndToEnd, AnAlarmsPopUpLinkageLeavesTheAlarmCentreShutWithoutItsRight)
{
    LogIn();
    ArmGateMotion(kRuleSound | kRulePopUp);
    RaiseGateMotion();
    ASSERT_NE(AlarmCentre(), nullptr);
    EXPECT_FALSE(Shown(AlarmCentre()));
    EXPECT_FALSE(kavo::CSoundHook::Calls().empty()) << "the alarm's sound linkage runs all the same";
}

TEST_F(WindowRightsEndToEnd, AnAlarmsPopUpLinkageShowsTheAlarmCentreWithItsRight)
{
    GrantRights(L"operator", {kAlarmCentreRight});
    LogIn();
    ArmGateMotion(kRuleSound | kRulePopUp);
    RaiseGateMotion();
    EXPECT_TRUE(Shown(AlarmCentre()));
}

// "LastRelate" on the panel's picture tab replays the last linked alarm,
// which the operator closed: the replay brings the centre up only for a
// user who may open it. True when it came up.
TEST_F(WindowRightsEndToEnd, TheRecentAlarmsButtonLeavesTheAlarmCentreShutWithoutItsRight)
{
    LogIn();
    EXPECT_FALSE(ReplayRecentAlarms());
}

TEST_F(WindowRightsEndToEnd, TheRecentAlarmsButtonShowsTheAlarmCentreWithItsRight)
{
    GrantRights(L"operator", {kAlarmCentreRight});
    LogIn();
    EXPECT_TRUE(ReplayRecentAlarms());
}

// The alarm lamps and the recent-alarms picture bring the alarm centre up:
// without its right they are disabled, with it enabled, and the lamp shown
// opens the centre.
TEST_F(WindowRightsEndToEnd, TheAlarmLampsAndTheRecentAlarmsPictureAreDisabledWithoutTheAlarmCentresRight)
{
    LogIn();
    EXPECT_EQ(AlarmCentreControlsEnabled(), std::vector<bool>(5, false));
}

TEST_F(WindowRightsEndToEnd, TheAlarmLampsAndTheRecentAlarmsPictureAreEnabledAndOpenWithTheAlarmCentresRight)
{
    GrantRights(L"operator", {kAlarmCentreRight});
    LogIn();
    EXPECT_EQ(AlarmCentreControlsEnabled(), std::vector<bool>(5, true));
    m_panel.UpdateWindow();
    PumpEvents();
    CWnd* lamp = m_panel.GetDlgItem(static_cast<int>(IDC_MANAGE_LIGHT_OFF));
    ASSERT_TRUE(lamp->IsWindowVisible()) << "no alarm waits: the lamp is off";
    Click(lamp->GetSafeHwnd());
    Settle();
    EXPECT_TRUE(Shown(AlarmCentre()));
}

// ---- The map ----

TEST_F(WindowRightsEndToEnd, AnAlarmsMapLinkageLeavesTheMapShutWithoutItsRight)
{
    LogIn();
    ArmGateMotion(kRuleMap);
    ASSERT_NE(Map(), nullptr);
    RaiseGateMotion();
    EXPECT_FALSE(Shown(Map()));
}

TEST_F(WindowRightsEndToEnd, AnAlarmsMapLinkageShowsTheMapWithItsRight)
{
    GrantRights(L"operator", {kMapRight});
    LogIn();
    ArmGateMotion(kRuleMap);
    ASSERT_FALSE(Shown(Map()));
    RaiseGateMotion();
    EXPECT_TRUE(Shown(Map()));
}

// "EMapInit.ini" asks for the map in its full view right after login: the
// start-up opens it only for a user who may open the map.
TEST_F(WindowRightsEndToEnd, TheStartUpSettingOpensTheMapOnlyWithItsRight)
{
    WritePrivateProfileStringW(L"EMapShow", L"InitMax", L"1", m_app.m_folder + L"EMapInit.ini");
    LogIn();
    theApp.ShowMapAtStart(m_app.m_folder);
    EXPECT_FALSE(Shown(Map()));
    EXPECT_FALSE(Map()->IsMapFull());

    theApp.m_Rights.bytes[kMapRight] = 1;
    theApp.ShowMapAtStart(m_app.m_folder);
    EXPECT_TRUE(Shown(Map()));
    EXPECT_TRUE(Map()->IsMapFull());
}

// ---- The playback window ----

// The per-window tool bar's playback button on the operator's "Gate 1":
// without the playback page's right the strip shows it disabled, a click
// opens nothing and no recording is searched; with it the button is enabled
// and the window searches the channel.
TEST_F(WindowRightsEndToEnd, ThePaneToolBarsPlaybackIsEnabledAndOpensOnlyWithThePlaybackPagesRight)
{
    LogIn();
    ASSERT_NO_FATAL_FAILURE(OpenInWindow(0, "2009", 0));
    CWindowToolBarDlg* strip = m_panel.GetWndToolBar();
    ASSERT_NE(strip, nullptr);
    // His local setting shows the strip over the selected window.
    const CString setting = theApp.m_strWindowToolbar;
    theApp.m_strWindowToolbar = L"1";
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "with the right" : "without the right");
        theApp.m_Rights.bytes[kPlaybackRight] = granted ? 1 : 0;
        DorvanClearPostedRequests(StandIn(*m_context));
        m_panel.SelectWnd(0);
        m_panel.HideWndToolBar();
        ShowStripOver(0);
        ASSERT_TRUE(strip->IsWindowVisible());
        CxSkinButton& playback = strip->Button(IDC_WNDBAR_PB);
        EXPECT_EQ(playback.IsWindowEnabled() != FALSE, granted);
        Click(playback.GetSafeHwnd());
        Answer();
        EXPECT_EQ(Shown(PlaybackWindow()), granted);
        const auto searches = Requests(DORVAN_RECORD_SEARCH);
        EXPECT_EQ(searches.empty(), !granted);
        if (granted) {
            EXPECT_EQ(searches.back().GetDeviceId(), "2009");
            EXPECT_TRUE(Shown(m_context->GetWindow(SLOT_PLAYBACK))) << "on its playback page";
        }
    }
    theApp.m_strWindowToolbar = setting;
}

// The map's camera menu offers and sends "Barrier 2" to playback: the map
// is his, the playback page only with its own right.
TEST_F(WindowRightsEndToEnd, TheMapsCameraMenuSendsToPlaybackOnlyWithThePlaybackPagesRight)
{
    GrantRights(L"operator", {kMapRight});
    LogIn();
    m_panel.GetBottomBar()->OnElectricMap();
    ASSERT_TRUE(Shown(Map()));
    const std::string camera = [&] {
        CMapTreeCtrl& tree = Map()->GetTree();
        for (HTREEITEM map = tree.GetRootItem(); map; map = tree.GetNextSiblingItem(map))
            for (HTREEITEM item = tree.GetChildItem(map); item; item = tree.GetNextSiblingItem(item))
                if (tree.GetItemText(item) == L"Barrier 2")
                    return std::string(reinterpret_cast<const XMLCamera*>(tree.GetItemData(item))->id);
        return std::string();
    }();
    ASSERT_FALSE(camera.empty()) << "the shipped map holds the camera";
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "with the right" : "without the right");
        theApp.m_Rights.bytes[kPlaybackRight] = granted ? 1 : 0;
        DorvanClearPostedRequests(StandIn(*m_context));
        bool offered = false;
        {
            CScopedMenuAnswer answer(OfferedItem(ID_MAP_SEND_TO_PLAYBACK, offered));
            QuindoActOnIcon(Map()->GetMapCtrl().GetSafeHwnd(), camera.c_str(), "right");
        }
        PumpEvents();
        Answer();
        EXPECT_EQ(offered, granted) << "the item is enabled only with the right";
        EXPECT_EQ(Shown(PlaybackWindow()), granted);
        EXPECT_EQ(Requests(DORVAN_RECORD_SEARCH).empty(), !granted);
    }
}

// The alarm centre's video menu, opened on the pane of the alarm's linked
// "Barrier 2", offers and sends it to playback only for a user with the
// playback page's right.
TEST_F(WindowRightsEndToEnd, TheAlarmCentresVideoMenuSendsToPlaybackOnlyWithThePlaybackPagesRight)
{
    GrantRights(L"operator", {kAlarmCentreRight});
    LogIn();
    ArmGateMotion(kRuleSound | kRulePopUp);
    RaiseGateMotion();
    ASSERT_NO_FATAL_FAILURE(RunQueue());
    Settle();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_TRUE(Shown(centre));
    ASSERT_FALSE(centre->m_alarmVideoLinks.empty()) << "the linked video plays in the centre";
    const int pane = centre->m_alarmVideoLinks.front().pane;
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (centre->AlarmPaneHandle(i) == pane)
            index = i;
    ASSERT_GE(index, 0);
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "with the right" : "without the right");
        theApp.m_Rights.bytes[kPlaybackRight] = granted ? 1 : 0;
        DorvanClearPostedRequests(StandIn(*m_context));
        bool offered = false;
        {
            CScopedMenuAnswer answer(OfferedItem(CAlarmDlg::kSendToPlaybackCommand, offered));
            RightClick(HWND::FromValue(static_cast<uint32_t>(pane)), POINT{20, 20});
            PumpEvents();
        }
        PumpEvents();
        Answer();
        EXPECT_EQ(offered, granted) << "the item is enabled only with the right";
        EXPECT_EQ(Shown(PlaybackWindow()), granted);
        EXPECT_EQ(Requests(DORVAN_RECORD_SEARCH).empty(), !granted);
    }
}

// ---- The device tree ----

// Rebooting a device and checking its clock are its control: on "Gate IPC
// 1" granted without control the menu's entries are greyed and the
// commands, sent to the panel all the same, send nothing; with the shipped
// grant both reach the device service.
TEST_F(WindowRightsEndToEnd, RebootAndClockCheckAreRefusedOnADeviceGrantedWithoutControl)
{
    tagSimUser op = *DorvanWorld()->FindUser("operator");
    for (tagSimGrant& grant : op.grants)
        if (grant.deviceId == "2001")
            grant.control = false;
    DorvanWorld()->SetUser(op);
    LogIn();
    for (const UINT command : {UINT{ID_TREE_IPC_TIME}, UINT{ID_TREE_IPC_REBOOT}}) {
        const tagTreeCommandOutcome outcome = TreeCommandOnGateCamera(command);
        EXPECT_FALSE(outcome.offered) << command;
        EXPECT_EQ(outcome.sent, 0u) << command;
    }
}

TEST_F(WindowRightsEndToEnd, RebootAndClockCheckAreSentForADeviceGrantedWithControl)
{
    LogIn();
    for (const UINT command : {UINT{ID_TREE_IPC_TIME}, UINT{ID_TREE_IPC_REBOOT}}) {
        const tagTreeCommandOutcome outcome = TreeCommandOnGateCamera(command);
        EXPECT_TRUE(outcome.offered) << command;
        EXPECT_EQ(outcome.sent, 2u) << command << ": the menu's and the command's";
    }
}

// ---- The lists of users ----

// The log window, the local recordings page and the alarm search page list
// the operator alone; in the all-rights state every user's folder; and
// after it, the operator alone again, while the windows stay open.
TEST_F(WindowRightsEndToEnd, LeavingTheAllRightsStateTakesTheOtherUsersOutOfTheOpenLists)
{
    GrantRights(L"operator", {kLocalFilesRight, kAlarmSearchRight, kLogRight});
    for (const char* user : {"admin", "guard"})
        std::filesystem::create_directories(m_folder.Path() / "log" / user);
    LogIn();
    theApp.StartLogPump(*m_context);
    ASSERT_NE(theApp.m_pLogDlg, nullptr);
    m_panel.GetBottomBar()->OnPlayback();
    CVideoImplementation* playback = PlaybackWindow();
    ASSERT_TRUE(Shown(playback));
    auto* search = dynamic_cast<CSearchAlarmDlg*>(playback->m_pSearchAlarmDlg.get());
    ASSERT_NE(search, nullptr);
    const auto counts = [&] {
        return std::vector<int>{theApp.m_pLogDlg->UserCombo().GetCount(),
                                playback->m_LocalFileDlg.Skin().m_UserCombo.GetCount(),
                                search->Skin().m_cbxUserList.GetCount()};
    };
    theApp.m_pLogDlg->FillUserCombo();
    ASSERT_EQ(counts(), (std::vector<int>{1, 1, 1}));

    theApp.m_strUnlockPassword = L"super";
    m_runner.RunNext([&] {
        CWnd* unlock = m_context->GetWindow(SLOT_UNLOCK);
        ASSERT_NE(unlock, nullptr);
        unlock->GetDlgItem(IDC_UNLOCK_EDIT)->SetWindowText(L"super");
        unlock->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UNLOCK_OK, BN_CLICKED), 0);
    });
    ASSERT_EQ(EnterSuperUserMode(AppShellSession()), 1);
    EXPECT_EQ(counts(), (std::vector<int>{3, 3, 3})) << "the operator, admin and guard";

    LeaveSuperUserMode(AppShellSession());
    EXPECT_EQ(theApp.m_bAllRights, 0);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1})) << "the operator alone";

    theApp.m_strUnlockPassword.Empty();
    theApp.m_pLogDlg->DestroyWindow();
    theApp.m_pLogDlg.reset();
    theApp.m_pLogPump.reset();
    theApp.m_pBoardPump.reset();
    theApp.m_pLogDrain.reset();
    theApp.m_pLogDecoder.reset();
}

} // namespace
