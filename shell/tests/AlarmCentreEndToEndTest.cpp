// The alarm centre as an operator meets it: after login it is opened with
// the bottom bar's alarm button, an alarm the platform raises arrives at the
// top of its list in its colours, the filter buttons narrow and restore the
// list, a selected row is confirmed away, the close button hides the window;
// then, with an alarm configuration that asks for it, an alarm the engine
// takes pops the hidden window up without activating it.

#include "shell/tests/PanelFixture.h"

#include "shell/tests/GrabbedBmp.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/tests/SteppedAlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "core/events/BoardCommandPump.h"
#include "core/context/SkinColors.h"
#include "core/events/VideoRequestQueue.h"
#include "core/events/WorkerReports.h"
#include "core/roles/WindowSlots.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/TreeImages.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Monitor.h"
#include "platform/win/Sound.h"
#include "res/resource.h"
#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/UserRights.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "toolkit/ProcessListLayout.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

using namespace kavo::test;

namespace {

// Task 4 arms motion on Gate 3; its rule and the motion kind's global
// setting run the alarm's linkage, which reports the alarm to the windows.
void GiveConfiguration(CAlarmEngine& engine)
{
    tagAlarmTask task;
    task.id = 4;
    std::wcscpy(task.name, L"Gate");
    tagAlarmParam source;
    source.id = 1;
    std::strcpy(source.devid, "D1");
    source.chlindex = 2;
    source.devtype = kSourceChannel;
    source.alarmtype = kArmMotion;
    task.channels.push_back(source);
    engine.SetTaskList({{4, task}});

    tagAlarmRelate rule;
    rule.id = 1;
    std::strcpy(rule.devid, "D1");
    rule.chlindex = 2;
    rule.devtype = kSourceChannel;
    rule.alarmtype = 3;
    // Pop-up video only: the map's own pop-up on an alarm is the map's tests' concern.
    rule.nparam2 = 0x1;
    tagRelateChannel linked;
    linked.id = 7;
    std::strcpy(linked.devid, "D1");
    linked.chlindex = 0;
    rule.channels.push_back(linked);
    engine.SetRelationList({rule});

    tagAlarmGlobal motion;
    motion.alarmtype = 3;
    motion.actions = 0x1 | 0x2 | 0x4;
    motion.soundOptions = 0x10001;
    motion.soundDuration = 1;
    std::strcpy(motion.soundFile, "Sound/alarm.wav");
    motion.videoOptions = 0x1;
    motion.videoDuration = 1;
    engine.SetGlobalAlarmList({motion});
}

class AlarmCentreEndToEnd : public PanelFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = LoginFixture::ContextParts();
        UseTheProgramsServices(parts);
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
        kavo::CSoundHook::StartRecording();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }

    void TearDown() override
    {
        ClosePanel();
        kavo::CSoundHook::StopRecording();
        PanelFixture::TearDown();
    }

    CAlarmEngine& Engine() { return dynamic_cast<CAlarmEngine&>(*m_context->GetAlarmEngine()); }

    // The module answers, the event window routes, the engine takes its turns.
    void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            Answer();
            while (Engine().RunCycle()) {
            }
        }
        PumpEvents();
    }

    // The operator of these tests may open the alarm centre: his rights file grants it.
    void LogIn()
    {
        GrantRights(L"operator", {10});
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Settle();
    }

    CAlarmDlg* AlarmCentre() { return dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)); }

    // The queue's cycles, each followed by the platform's answers.
    void RunQueue()
    {
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    void Press(CAlarmDlg& centre, UINT id)
    {
        centre.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           static_cast<LPARAM>(centre.GetDlgItem(static_cast<int>(id))->GetSafeHwnd().Value()));
        PumpEvents();
    }

    kavo::CFrozenClock m_clock;
};

} // namespace

TEST_F(AlarmCentreEndToEnd, AlarmsArriveAreFilteredConfirmedAndAnEngineAlarmPopsTheWindowUp)
{
    // The platform raises motion on Gate 2 from 10 s after login for 20 s,
    // and video loss on Gate 1 from 12 s for 20 s.
    DorvanWorld()->SetAlarmSchedule({{"D1", 1, 3, 10, 20, 0}, {"D1", 0, 1, 12, 20, 0}});
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr) << "the bar created the alarm centre";
    EXPECT_FALSE(centre->IsWindowVisible());

    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    ASSERT_TRUE(centre->IsWindowVisible());
    kavo::CClock::Advance(10000);
    Settle();
    kavo::CClock::Advance(2000);
    Settle();
    ASSERT_EQ(centre->m_alarmList.GetItemCount(), 2);
    EXPECT_EQ(centre->m_alarmList.GetItemText(0, 4),
              CString(L"Alarm(VideoLose)! Histology: HQ, Device: Gate, Channel: Gate 1"))
        << "the newest alarm is on top";
    EXPECT_EQ(centre->m_alarmList.GetItemText(1, 4),
              CString(L"Alarm(Motion Detect)! Histology: HQ, Device: Gate, Channel: Gate 2"));
    EXPECT_EQ(centre->m_alarmList.GetItemText(0, 3), CString(L"NoAlarmConfirm"));
    const auto* top = centre->m_alarmList.FindRowRecord(static_cast<int>(centre->m_alarmList.GetItemData(0)));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text[4], 0x1882E7u);
    PumpEvents();
    SaveArtefact(Grab(centre->GetSafeHwnd()), "AlarmCentre_Alarms.bmp");

    Press(*centre, 1174);
    EXPECT_EQ(centre->m_alarmList.GetItemCount(), 1) << "\"Detect\" shows the motion alarm alone";
    Press(*centre, 1173);
    EXPECT_EQ(centre->m_alarmList.GetItemCount(), 2) << "\"AllInfo\" restores the list";

    centre->m_alarmList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Press(*centre, 1108);
    ASSERT_EQ(centre->m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(centre->m_alarmList.GetItemText(0, 4).Left(16), CString(L"Alarm(VideoLose)"));

    Press(*centre, 1098);
    EXPECT_FALSE(centre->IsWindowVisible()) << "the close button hides the window";
    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    EXPECT_TRUE(centre->IsWindowVisible());
    EXPECT_EQ(centre->m_alarmFilter, 0) << "it opens again from filter 0";
    Press(*centre, 1098);
    ASSERT_FALSE(centre->IsWindowVisible());

    // With a task arming Gate 3 and a rule for its motion, the engine takes
    // the platform's next alarm and reports it: the window pops up unasked.
    GiveConfiguration(Engine());
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 40, 20, 0}});
    kavo::CClock::Advance(30000);
    Settle();
    EXPECT_TRUE(centre->IsWindowVisible()) << "the engine's alarm popped the window up";
    EXPECT_TRUE(centre->m_isPoppedUp);
    EXPECT_NE(GetActiveWindow(), centre->GetSafeHwnd()) << "without taking the activation";
    EXPECT_GE(centre->m_alarmList.GetItemCount(), 1);
    PumpEvents();
    SaveArtefact(Grab(centre->GetSafeHwnd()), "AlarmCentre_PoppedUp.bmp");
}

// The local settings' alarm monitor decides where an engine alarm pops the
// hidden window up: centred at its design size on that monitor, or over the
// live-view panel when the setting names no monitor found.
TEST_F(AlarmCentreEndToEnd, TheAlarmMonitorSettingPlacesThePoppedUpWindow)
{
    const std::map<int, HMONITOR> monitors = theApp.m_Monitors;
    const int setting = theApp.m_nAlarmCPage;
    theApp.m_Monitors.clear();
    EnumDisplayMonitors(HDC(), nullptr, &CKavoVideoMonitorApp::OnMonitorFound, 0);
    ASSERT_FALSE(theApp.m_Monitors.empty());
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(theApp.m_Monitors.at(0), &info));
    const CRect first(info.rcMonitor);
    const CPoint corner(first.left + (first.Width() - 1024) / 2, first.top + (first.Height() - 768) / 2);
    const int missing = static_cast<int>(theApp.m_Monitors.size()) + 1;

    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    GiveConfiguration(Engine());
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    CRect panel;
    m_panel.GetWindowRect(&panel);
    const struct
    {
        int setting;
        CRect place;
    } cases[] = {
        {1, CRect(corner, CSize(1024, 768))},
        {missing, panel},
        {0, panel},
    };
    for (const auto& c : cases) {
        theApp.m_nAlarmCPage = c.setting;
        DorvanWorld()->StartAlarm({"D1", 2, 3});
        Settle();
        ASSERT_TRUE(centre->IsWindowVisible()) << c.setting;
        CRect place;
        centre->GetWindowRect(&place);
        EXPECT_EQ(place, c.place) << "alarm monitor " << c.setting;
        DorvanWorld()->EndAlarm({"D1", 2, 3});
        Press(*centre, 1166);
        Settle();
        Press(*centre, 1098);
        ASSERT_FALSE(centre->IsWindowVisible());
    }
    theApp.m_nAlarmCPage = setting;
    theApp.m_Monitors = monitors;
}

// Alarm centre linkage: an engine alarm with a linked channel
TEST_F(AlarmCentreEndToEnd, AnEngineAlarmOpensItsLinkedVideoIsConfirmedAndLeavesItsDailyRecordLine)
{
    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    GiveConfiguration(Engine());
    AlarmRelateList relations;
    Engine().GetRelationList(relations);
    relations[0].channels[0].id = 2;
    Engine().SetRelationList(relations);
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    DorvanClearPostedRequests(StandIn(*m_context));
    // This test's login dialog is not the application's: the records go to the test's folder.
    centre->m_recordFile =
        std::make_unique<CAlarmRecordFile>((m_folder.Path() / "Alarm").string(), L"127.0.0.1", L"operator");

    kavo::CClock::Advance(10000);
    Settle();
    ASSERT_EQ(1u, centre->m_alarmVideoItems.size()) << "the engine's alarm is queued for the panes";
    ASSERT_EQ(1u, centre->m_alarmVideoLinks.size());
    EXPECT_EQ(centre->AlarmPaneHandle(1), centre->m_alarmVideoLinks[0].pane) << "window 2 is the second pane";
    const int key = centre->m_alarmVideoItems[0].rowKey;
    ASSERT_NE(-1, key);
    EXPECT_EQ(1, centre->m_alarms.at(key).linkage);
    EXPECT_EQ(kAlarmFilterLinkage, centre->m_alarmFilter);
    const int64_t start = centre->m_alarms.at(key).time;
    CString detail;
    centre->GetDlgItem(CAlarmDlg::kDetailTextId)->GetWindowText(detail);
    EXPECT_EQ(0, detail.Find(L"Moving Detect\r\n"));
    PumpEvents();
    SaveArtefact(Grab(centre->GetSafeHwnd()), "AlarmCentre_Linked.bmp");

    // The tool strip's Confirm: the row goes, the device clears the alarm, whose end completes the record.
    centre->ConfirmShownAlarm();
    EXPECT_EQ(0u, centre->m_alarms.count(key));
    Settle();
    int raised = 0;
    int confirmed = 0;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context))) {
        raised += request.code == 1034 ? 1 : 0;
        confirmed += request.code == 1035 ? 1 : 0;
    }
    EXPECT_EQ(1, raised);
    EXPECT_EQ(1, confirmed);
    EXPECT_TRUE(DorvanWorld()->ActiveAlarms().empty()) << "the confirmation cleared the device's alarm";

    ASSERT_TRUE(centre->m_recordFile);
    ASSERT_EQ(0u, centre->m_records.PendingCount()) << "the end arrived";
    const std::string path = centre->m_recordFile->PathFor(start);
    std::ifstream file(path, std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0u, line.find("Gate(D1)/tGate 3(2)/tHQ/tMotion Detect/t")) << line;
    EXPECT_EQ(line.size() - 2, line.find("\r\n")) << "one whole line";
    EXPECT_EQ(0u, centre->m_records.PendingCount());
}

// The linked video of an alarm, from the platform to the screen: the armed
// source raises motion, the engine asks the alarm centre for the rule's
// linked channel in window 1 and reports the alarm, the centre's open goes
// through the video queue to the platform, and the channel's test card plays
// in the alarm video area, which takes the place of the device grid in the
// window the alarm popped up.
TEST_F(AlarmCentreEndToEnd, AnEngineAlarmsLinkedVideoPlaysInTheAlarmVideoAreaOfThePoppedUpWindow)
{
    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    GiveConfiguration(Engine());
    AlarmRelateList relations;
    Engine().GetRelationList(relations);
    relations[0].channels[0].id = 1;
    Engine().SetRelationList(relations);
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    ASSERT_FALSE(centre->IsWindowVisible());

    kavo::CClock::Advance(10000);
    Settle();
    RunQueue();
    ASSERT_TRUE(centre->IsWindowVisible()) << "the alarm popped the window up";
    EXPECT_TRUE(centre->m_alarmVideo.IsWindowVisible()) << "the alarm video area is shown";
    EXPECT_FALSE(centre->m_deviceGrid.IsWindowVisible()) << "in place of the device grid";
    const int pane = centre->AlarmPaneHandle(0);
    ASSERT_NE(pane, 0);
    std::vector<tagPlayInfo> playing;
    ASSERT_EQ(GetOrgDirectory(m_context)->GetWndPlayInfo(pane, playing), 0) << "a stream plays in window 1";
    ASSERT_FALSE(playing.empty());
    EXPECT_STREQ(playing[0].deviceId, "D1");
    EXPECT_EQ(playing[0].channel, 0);
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanFrameCount(StandIn(*m_context), pane), 1) << "its test card reached the pane";

    // The live view follows the stream as one of the alarm centre's: the
    // device tree shows the linked channel playing.
    auto* tree = dynamic_cast<CDeviceTreeDlg*>(m_context->GetWindow(SLOT_DEVICE_TREE));
    ASSERT_NE(tree, nullptr);
    COrganizationDirectory* directory = GetOrgDirectory(m_context);
    CFLDevice* device = directory->FindDevice("D1");
    ASSERT_NE(device, nullptr);
    const HTREEITEM item = tree->Tree().FindDeviceSubItem(0, device, FL_NODE_CHANNEL);
    ASSERT_NE(item, nullptr);
    int image = -1;
    int selectedImage = -1;
    tree->Tree().GetItemImage(item, image, selectedImage);
    EXPECT_EQ(image, GetChannelImage(directory->IsChannelRecording(0, "D1"), 1, directory->GetDeviceState("D1"),
                                     directory->FindChannel(device, 0)->channelType));
    PumpEvents();
    SaveArtefact(Grab(centre->GetSafeHwnd()), "AlarmCentre_LinkedVideoPlays.bmp");
}

// "Recent Alarms" on the panel's picture tab: the linked alarm that the
// operator confirmed comes back into the alarm video area, its linked
// channel with it, through the engine's replay.
TEST_F(AlarmCentreEndToEnd, TheRecentAlarmsButtonBringsTheConfirmedLastAlarmBack)
{
    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    GiveConfiguration(Engine());
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    kavo::CClock::Advance(10000);
    Settle();
    ASSERT_EQ(1u, centre->m_alarmVideoItems.size());
    centre->ConfirmShownAlarm();
    Settle();
    ASSERT_TRUE(centre->m_alarmVideoItems.empty());
    ASSERT_EQ(-1, centre->m_lastAlarm.rowKey) << "the confirmation forgot the last alarm's row";
    Press(*centre, 1098);
    ASSERT_FALSE(centre->IsWindowVisible());

    Click(m_panel.GetDlgItem(static_cast<int>(IDC_SIDE_USER_DEFINED))->GetSafeHwnd());
    CWnd* recent = m_panel.GetDlgItem(static_cast<int>(IDC_MANAGE_LAST_RELATE));
    ASSERT_TRUE(recent && recent->IsWindowVisible()) << "the picture tab shows the button";
    Click(recent->GetSafeHwnd());
    Settle();

    ASSERT_EQ(1u, centre->m_alarmVideoItems.size()) << "the engine replayed the last alarm";
    const tagAlarmVideoItem& item = centre->m_alarmVideoItems[0];
    EXPECT_STREQ("D1", item.deviceId);
    EXPECT_EQ(2, item.channel);
    ASSERT_EQ(1u, item.channels.size());
    EXPECT_STREQ("D1", item.channels[0].deviceId);
    EXPECT_EQ(0, item.channels[0].channel);
    EXPECT_TRUE(centre->IsWindowVisible()) << "the replayed alarm pops the window up";
    EXPECT_EQ(1, centre->m_videoInDeviceArea);
    EXPECT_EQ(kAlarmFilterLinkage, centre->m_alarmFilter);
}

// The platform's organisation changes while the operator looks at one kind
// of alarm: the list is rebuilt without the alarms whose device left, and
// the operator's filter stays chosen.
TEST_F(AlarmCentreEndToEnd, AnOrganisationChangeRebuildsTheAlarmListUnderTheOperatorsFilter)
{
    tagSimDevice yard;
    yard.id = "D2";
    yard.name = "Yard";
    yard.type = "DVR";
    yard.manufacturer = "dahua";
    yard.departmentId = 1;
    yard.channels = {{0, "Yard 1", 21, "1"}};
    DorvanWorld()->SetDevice(yard);
    DorvanWorld()->SetUser({"operator", "operator", false, false,
                            {{"D1", true, true, true, 0xFFFFFFFFu}, {"D2", true, true, true, 0xFFFFFFFFu}}});
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    ASSERT_TRUE(centre->IsWindowVisible());
    DorvanWorld()->StartAlarm({"D1", 1, 3});
    DorvanWorld()->StartAlarm({"D2", 0, 3});
    DorvanWorld()->StartAlarm({"D1", 0, 1});
    Settle();
    ASSERT_EQ(centre->m_alarmList.GetItemCount(), 3);
    Press(*centre, 1174);
    ASSERT_EQ(centre->m_alarmList.GetItemCount(), 2) << "\"Detect\": the two motion alarms";

    ASSERT_TRUE(DorvanWorld()->RemoveDevice("D2"));
    Settle();
    EXPECT_EQ(centre->m_alarmFilter, 3) << "the filter the operator chose";
    auto* detect = dynamic_cast<CxSkinButton*>(centre->GetDlgItem(1174));
    auto* all = dynamic_cast<CxSkinButton*>(centre->GetDlgItem(1173));
    ASSERT_TRUE(detect && all);
    EXPECT_TRUE(detect->m_bChecked);
    EXPECT_FALSE(all->m_bChecked);
    ASSERT_EQ(centre->m_alarmList.GetItemCount(), 1) << "the motion alarm of the removed device is gone";
    EXPECT_EQ(centre->m_alarmList.GetItemText(0, 4),
              CString(L"Alarm(Motion Detect)! Histology: HQ, Device: Gate, Channel: Gate 2"));
    Press(*centre, 1173);
    EXPECT_EQ(centre->m_alarmList.GetItemCount(), 2) << "\"AllInfo\" still holds the video loss";
}

// Export copies the user's alarm document as it stands on disk: with none
// saved yet it fails and leaves the chosen file empty; a configuration
// changed since the last save is not in the copy.
TEST_F(AlarmCentreEndToEnd, ExportCopiesTheSavedAlarmDocumentAndFailsWithoutOne)
{
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    const std::filesystem::path alarmFolder = m_folder.Path() / "Alarm";
    const auto savedDocument = [&] {
        std::filesystem::path found;
        if (std::filesystem::exists(alarmFolder))
            for (const auto& entry : std::filesystem::directory_iterator(alarmFolder))
                if (entry.path().extension() == ".kalarm")
                    found = entry.path();
        return found;
    };
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const auto exportTo = [&](const std::filesystem::path& chosen) {
        const std::size_t before = m_ui.MessageBoxes().size();
        m_ui.QueueFileDialogAnswer({true, {CString(chosen.wstring().c_str())}, 1});
        centre->SendMessage(WM_COMMAND, 1107, 0);
        const std::vector<CString> told = Boxes(before);
        return told.size() == 1 ? told[0] : CString(L"(no single message)");
    };

    ASSERT_TRUE(savedDocument().empty()) << "nothing saved since login";
    const std::filesystem::path first = m_folder.Path() / "first.kalarm";
    EXPECT_EQ(exportTo(first), CString(L"Failed to export Alarm file!"));
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(std::filesystem::file_size(first), 0u);

    GiveConfiguration(Engine());
    Engine().PostCommand(kCmdSaveDocument, kSaveTasks, 0);
    Settle();
    const std::filesystem::path document = savedDocument();
    ASSERT_FALSE(document.empty());
    const std::string onDisk = bytes(document);
    ASSERT_NE(onDisk.find("Gate"), std::string::npos);
    AlarmTaskMap tasks;
    Engine().GetTaskList(tasks);
    std::wcscpy(tasks.at(4).name, L"Renamed");
    Engine().SetTaskList(tasks);
    const std::filesystem::path second = m_folder.Path() / "second.kalarm";
    EXPECT_EQ(exportTo(second), CString(L"Success to export Alarm file!"));
    EXPECT_EQ(bytes(second), onDisk) << "the document as saved, without the later change";
}

// The control keyboard as the program wires it: with the default rights its
// alarm key opens no alarm centre, as the bar's button is disabled; with the
// alarm window's right the same key opens it.
TEST_F(AlarmCentreEndToEnd, TheKeyboardOpensTheAlarmCentreOnlyWithItsRight)
{
    LogIn();
    const tagUserRights rights = theApp.m_Rights;
    const int allRights = theApp.m_bAllRights;
    SetDefaultRights(theApp.m_Rights);
    theApp.m_bAllRights = 0;
    theApp.StartLogPump(*m_context);
    ASSERT_NE(theApp.m_pBoardPump, nullptr);
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    const BYTE alarmKey[] = {0xA8, 34, 0};
    theApp.m_pBoardPump->RunFrame(alarmKey, sizeof alarmKey);
    PumpEvents();
    EXPECT_FALSE(centre->IsWindowVisible()) << "without the right";
    theApp.m_Rights.bytes[10] = 1;
    theApp.m_pBoardPump->RunFrame(alarmKey, sizeof alarmKey);
    PumpEvents();
    EXPECT_TRUE(centre->IsWindowVisible()) << "with the alarm window's right";

    if (theApp.m_pLogDlg && theApp.m_pLogDlg->GetSafeHwnd())
        theApp.m_pLogDlg->DestroyWindow();
    theApp.m_pLogDlg.reset();
    theApp.m_pLogPump.reset();
    theApp.m_pBoardPump.reset();
    theApp.m_pLogDrain.reset();
    theApp.m_pLogDecoder.reset();
    theApp.m_Rights = rights;
    theApp.m_bAllRights = allRights;
}

// "Recent Alarms" before any linked alarm: the bell says that there is none,
// rather than opening nothing and saying nothing.
TEST_F(AlarmCentreEndToEnd, TheRecentAlarmsButtonSaysThereIsNoneBeforeAnyLinkedAlarm)
{
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    Click(m_panel.GetDlgItem(static_cast<int>(IDC_SIDE_USER_DEFINED))->GetSafeHwnd());
    CWnd* recent = m_panel.GetDlgItem(static_cast<int>(IDC_MANAGE_LAST_RELATE));
    ASSERT_TRUE(recent && recent->IsWindowVisible());
    const std::size_t before = m_ui.MessageBoxes().size();
    Click(recent->GetSafeHwnd());
    Settle();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), before + 1) << "the bell says something";
    EXPECT_EQ(boxes.back().text, CString(L"There is no recent alarm"));
    EXPECT_TRUE(centre->m_alarmVideoItems.empty());
    EXPECT_FALSE(centre->IsWindowVisible());
}

// A rule with "AlarmPage" ticked and no linked channel: with the motion
// kind's global linkage ticked, the engine's alarm pops the hidden alarm
// centre up; the E-Map linkage is not needed for it.
TEST_F(AlarmCentreEndToEnd, AnAlarmPageRuleWithItsGlobalLinkagePopsTheHiddenCentreUp)
{
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    GiveConfiguration(Engine());
    AlarmRelateList rules;
    Engine().GetRelationList(rules);
    ASSERT_EQ(rules.size(), 1u);
    rules[0].nparam2 = 0x2;
    rules[0].channels.clear();
    Engine().SetRelationList(rules);
    AlarmGlobalList globals;
    Engine().GetGlobalAlarmList(globals);
    ASSERT_EQ(globals.size(), 1u);
    globals[0].actions = 0x8;
    Engine().SetGlobalAlarmList(globals);
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    ASSERT_FALSE(centre->IsWindowVisible());

    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    kavo::CClock::Advance(10000);
    Settle();
    EXPECT_TRUE(centre->IsWindowVisible()) << "the alarm page came up";
    EXPECT_TRUE(centre->m_isPoppedUp);
    EXPECT_GE(centre->m_alarmList.GetItemCount(), 1);
}

// The alarm task editor opened from the alarm centre, with a new task being
// made: a map an alarm's linkage raises comes up under it, not over it; and
// closing the alarm centre asks about the unsaved task and takes the editor
// with it.
TEST_F(AlarmCentreEndToEnd, AnEditorWithUnsavedWorkStaysOverALinkageMapAndGoesWithTheAlarmCentre)
{
    GrantRights(L"operator", {10, 15, 20});
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    Settle();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    GiveConfiguration(Engine());
    AlarmRelateList rules;
    Engine().GetRelationList(rules);
    ASSERT_EQ(rules.size(), 1u);
    rules[0].nparam2 = 0x4;
    Engine().SetRelationList(rules);
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();

    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    ASSERT_TRUE(centre->IsWindowVisible());
    Press(*centre, 1101);
    CWnd* editor = m_context->GetWindow(SLOT_CONFIG_ALARM);
    ASSERT_TRUE(editor && editor->IsWindowVisible()) << "the centre's button opened the task editor";
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CFGALARM_NEW, BN_CLICKED),
                        static_cast<LPARAM>(editor->GetDlgItem(IDC_CFGALARM_NEW)->GetSafeHwnd().Value()));
    PumpEvents();

    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    kavo::CClock::Advance(10000);
    Settle();
    CWnd* map = m_context->GetWindow(SLOT_PICTURE);
    ASSERT_TRUE(map && map->IsWindowVisible()) << "the linkage raised the map";
    CRect mapRect;
    CRect editorRect;
    map->GetWindowRect(&mapRect);
    editor->GetWindowRect(&editorRect);
    ASSERT_TRUE(CRect().IntersectRect(&mapRect, &editorRect)) << "the map lies over the editor's place";
    const CPoint middle = editorRect.CenterPoint();
    const HWND seen = WindowFromPoint(POINT{middle.x, middle.y});
    EXPECT_TRUE(seen == editor->GetSafeHwnd() || ::IsChild(editor->GetSafeHwnd(), seen))
        << "the editor with its new task stays in view";

    const std::size_t before = m_ui.MessageBoxes().size();
    m_ui.QueueMessageBoxAnswer(IDNO);
    Press(*centre, 1098);
    PumpEvents();
    ASSERT_FALSE(centre->IsWindowVisible());
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), before + 1) << "the unsaved task was asked about";
    EXPECT_EQ(boxes.back().text, CString(L"Do you save this alarmtask?"));
    EXPECT_FALSE(editor->IsWindowVisible()) << "the editor went with the alarm centre";
}

// The linkage editor opened from the bar with nothing unsaved, and its
// "Linked video windows" page opened by its rule's Config button, which has
// the keyboard: the map an alarm's linkage raises comes up beneath both; the
// page and the editor stay in view over it, and the keys still go to the
// page. Before, only an editor with unsaved work stayed over a raised map:
// the map covered the editor and the page, which kept the keyboard.
TEST_F(AlarmCentreEndToEnd, TheLinkageEditorAndItsPageStayOverALinkageMapWithTheKeyboard)
{
    GrantRights(L"operator", {10, 13, 20});
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    Settle();
    GiveConfiguration(Engine());
    AlarmRelateList rules;
    Engine().GetRelationList(rules);
    ASSERT_EQ(rules.size(), 1u);
    rules[0].nparam2 = 0x4;
    Engine().SetRelationList(rules);
    // The map's linkage alone: no alarm centre popped up over the live view.
    AlarmGlobalList globals;
    Engine().GetGlobalAlarmList(globals);
    ASSERT_EQ(globals.size(), 1u);
    globals[0].actions = 0x4;
    Engine().SetGlobalAlarmList(globals);
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();

    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, ID_ALARM_RELATE);
    PumpEvents();
    auto* editor = dynamic_cast<CRelateAlarmDlg*>(m_context->GetWindow(SLOT_RELATE_ALARM));
    ASSERT_TRUE(editor && editor->IsWindowVisible()) << "the bar opened the linkage editor";
    CProcessListCtrl& list = editor->List();
    ASSERT_EQ(list.GetItemCount(), 1);
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(0, CRelateAlarmDlg::kColChannels, LVIR_BOUNDS, cell));
    CRect client;
    list.GetClientRect(&client);
    if (cell.right > client.right) {
        list.Scroll(CSize(cell.right - client.right, 0));
        ASSERT_TRUE(list.GetSubItemRect(0, CRelateAlarmDlg::kColChannels, LVIR_BOUNDS, cell));
    }
    const CPoint button = processlist::LabelClickRect(list.m_nListKind, cell).CenterPoint();
    Click(list.GetSafeHwnd(), POINT{button.x, button.y});
    PumpEvents();
    CRelateChannelDlg& page = editor->ChannelPage();
    ASSERT_TRUE(page.IsWindowVisible()) << "the rule's Config opened the page";
    const auto onPage = [&page](HWND window) {
        return window == page.GetSafeHwnd() || ::IsChild(page.GetSafeHwnd(), window);
    };
    ASSERT_TRUE(onPage(::GetFocus())) << "the page has the keyboard";
    ASSERT_FALSE(editor->IsModified()) << "nothing unsaved";

    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    kavo::CClock::Advance(10000);
    Settle();
    CWnd* map = m_context->GetWindow(SLOT_PICTURE);
    ASSERT_TRUE(map && map->IsWindowVisible()) << "the linkage raised the map";
    CRect mapRect;
    CRect pageRect;
    CRect editorRect;
    map->GetWindowRect(&mapRect);
    page.GetWindowRect(&pageRect);
    editor->GetWindowRect(&editorRect);
    ASSERT_TRUE(mapRect.PtInRect(pageRect.CenterPoint())) << "the map lies over the page's place";
    const CPoint middle = pageRect.CenterPoint();
    EXPECT_TRUE(onPage(WindowFromPoint(POINT{middle.x, middle.y}))) << "the page stays in view";
    // The editor's corner, beside the page.
    const CPoint corner = editorRect.TopLeft() + CPoint(20, 20);
    ASSERT_TRUE(mapRect.PtInRect(corner) && !pageRect.PtInRect(corner));
    const HWND seen = WindowFromPoint(POINT{corner.x, corner.y});
    EXPECT_TRUE(seen == editor->GetSafeHwnd() || ::IsChild(editor->GetSafeHwnd(), seen)) << "the editor stays in view";
    EXPECT_TRUE(onPage(::GetFocus())) << "the keys still go to the page";
    // The map comes up over the main window all the same.
    CRect panelRect;
    m_panel.GetWindowRect(&panelRect);
    const CPoint beside(mapRect.right - 20, mapRect.bottom - 20);
    ASSERT_TRUE(panelRect.PtInRect(beside) && !editorRect.PtInRect(beside));
    const HWND over = WindowFromPoint(POINT{beside.x, beside.y});
    EXPECT_TRUE(over == map->GetSafeHwnd() || ::IsChild(map->GetSafeHwnd(), over)) << "the map over the live view";
}

// Over the maximised panel, the alarm centre popped up by an alarm's page
// linkage and again by "Recent Alarms" opens where its button opens it:
// 1024 x 768 centred on the monitor the panel fills. Before, it took the
// whole panel and, drawn at its own size, stood in the screen's corner,
// while the editors its buttons open were centred over the whole panel.
// On a monitor smaller than the centre (the panel is maximised at start on
// one of 768 rows or less; the tests' screen is narrower), its corner stays
// on the monitor: centred, it stood off the screen's edge, and on a monitor
// of 720 rows its close button above the screen.
TEST_F(AlarmCentreEndToEnd, OverTheMaximisedPanelAPoppedUpCentreOpensWhereItsButtonOpensIt)
{
    LogIn();
    CAlarmDlg* centre = AlarmCentre();
    ASSERT_NE(centre, nullptr);
    GiveConfiguration(Engine());
    AlarmRelateList rules;
    Engine().GetRelationList(rules);
    ASSERT_EQ(rules.size(), 1u);
    rules[0].nparam2 = 0x1 | 0x2;
    Engine().SetRelationList(rules);
    AlarmGlobalList globals;
    Engine().GetGlobalAlarmList(globals);
    ASSERT_EQ(globals.size(), 1u);
    globals[0].actions |= 0x8;
    Engine().SetGlobalAlarmList(globals);
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    m_panel.SendMessage(WM_COMMAND, IDC_MANAGE_MAXIMIZE);
    ASSERT_TRUE(m_panel.IsMaximised());

    m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
    ASSERT_TRUE(centre->IsWindowVisible());
    CRect byButton;
    centre->GetWindowRect(&byButton);
    EXPECT_EQ(byButton.Size(), CSize(1024, 768));
    const CRect monitor(m_panel.m_rcMonitor);
    const CRect centredOn(monitor.left + (monitor.Width() - 1024) / 2, monitor.top + (monitor.Height() - 768) / 2, 0,
                          0);
    EXPECT_EQ(byButton.TopLeft(), CPoint(std::max(monitor.left, centredOn.left), std::max(monitor.top, centredOn.top)))
        << "centred on the panel's monitor, its corner on it";
    Press(*centre, 1098);
    ASSERT_FALSE(centre->IsWindowVisible());

    DorvanWorld()->SetAlarmSchedule({{"D1", 2, 3, 10, 20, 0}});
    kavo::CClock::Advance(10000);
    Settle();
    ASSERT_TRUE(centre->IsWindowVisible()) << "the alarm page came up";
    CRect place;
    centre->GetWindowRect(&place);
    EXPECT_EQ(place, byButton) << "popped up by the alarm page";
    Press(*centre, 1098);
    ASSERT_FALSE(centre->IsWindowVisible());

    Click(m_panel.GetDlgItem(static_cast<int>(IDC_SIDE_USER_DEFINED))->GetSafeHwnd());
    CWnd* recent = m_panel.GetDlgItem(static_cast<int>(IDC_MANAGE_LAST_RELATE));
    ASSERT_TRUE(recent && recent->IsWindowVisible());
    Click(recent->GetSafeHwnd());
    Settle();
    ASSERT_TRUE(centre->IsWindowVisible()) << "the bell brought the last alarm back";
    centre->GetWindowRect(&place);
    EXPECT_EQ(place, byButton) << "popped up by Recent Alarms";
}
