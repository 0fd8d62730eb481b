// The program's wiring on a small simulated platform: the context built with
// the application's parts, the view with its live-view panel and device tree,
// a login, a channel opened through the tree whose stream result reaches the
// panel, the keyboard pump and log drain on their hidden window, and a
// shut-down that leaves no thread of the context behind.

#include "shell/AppParts.h"
#include "shell/ConfigDlg.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/KavoVideoMonitorView.h"
#include "shell/LogPumpWnd.h"
#include "shell/LoginDlg.h"
#include "shell/LoginRequest.h"
#include "shell/tests/GrabbedBmp.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"

#include "alarm/engine/AlarmEngine.h"
#include "core/context/AppQueues.h"
#include "core/context/CommonData.h"
#include "core/context/ConfigBackEnd.h"
#include "core/context/OrgFlags.h"
#include "core/events/BoardCommandPump.h"
#include "core/events/VideoRequestQueue.h"
#include "core/logs/LogData.h"
#include "core/logs/LogDecoderContext.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogStore.h"
#include "liveview/ManageDlg.h"
#include "liveview/RightToolDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "schemes/RecordPlanService.h"
#include "tvwall/TvWallWnd.h"
#include "tvwall/VmsSchemeStore.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/StorageTest.h"
#include "platform/sqlite/VLXSQLite.h"
#include "shell/LogDlg.h"
#include "shell/MainFrm.h"
#include "platform/testing/Pump.h"
#include "platform/win/UiHook.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Menu.h"
#include "platform/win/Profile.h"
#include "platform/win/UiHook.h"
#include "platform/win/Wnd.h"
#include "res/resource.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "toolkit/SkinImageCache.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace kavo::test;

namespace {

std::size_t ThreadCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

std::shared_ptr<CSimWorld> SmallWorld()
{
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    world->SetDepartment({1, 0, "HQ"});
    tagSimDevice gate;
    gate.id = "D1";
    gate.name = "Gate";
    gate.type = "DVR";
    gate.manufacturer = "dahua";
    gate.departmentId = 1;
    gate.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
    world->SetDevice(gate);
    return world;
}

// The queue stepped by the test in place of its worker.
class CSteppedVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

// The tour configuration window as the routing sees it.
class CTourConfigDouble : public CWnd, public IConfigTvWallDlgRouting
{
public:
    void ApplyVmsOperate(ITunnelMessage& message, int vmsId) override
    {
        auto* operate = dynamic_cast<CTNLVMSOperate*>(&message);
        ASSERT_NE(operate, nullptr);
        sendTypes.push_back(operate->SendType);
        flagged.push_back(operate->IsScreenFlagged(1));
        vmsIds.push_back(vmsId);
    }
    std::vector<int> sendTypes;
    std::vector<bool> flagged;
    std::vector<int> vmsIds;
};

class AppWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A thread started and joined first: a sanitizer starts its own
        // background thread with the process's first one and keeps it.
        std::thread([] {}).join();
        m_threadsBefore = ThreadCount();
        UseSteppedDorvan(SmallWorld());
        m_firstOrgDone = firstOrgDone;
    }

    void TearDown() override
    {
        // The view goes before its top-level window, as the main frame does it.
        if (m_pView && m_pView->GetSafeHwnd())
            m_pView->DestroyWindow();
        if (m_host.GetSafeHwnd())
            m_host.DestroyWindow();
        if (CCommonData* context = CCommonData::PeekInstance()) {
            context->Shutdown();
            CCommonData::DeleteInstance();
        }
        CCommonData::SetParts({});
        DorvanSetSettings(tagDorvanSettings());
        // Logins here leave the first organisation load as it was for the tests that follow.
        firstOrgDone = m_firstOrgDone;
    }

    tagAppHooks Hooks()
    {
        tagAppHooks hooks;
        hooks.onUserDeleted = [this] { ++m_nUserDeleted; };
        hooks.layoutSetting = [] { return CString(L"1"); };
        return hooks;
    }

    // The application's parts with the queue stepped by the test.
    CCommonData* StartSteppedContext() { return StartSteppedContext(Hooks()); }
    CCommonData* StartSteppedContext(const tagAppHooks& hooks)
    {
        tagContextParts parts = MakeContextParts(hooks);
        parts.createVideoQueue = [](CCommonData& context) -> std::unique_ptr<IVideoQueueService> {
            return std::make_unique<CSteppedVideoQueue>(GetOrgDirectory(&context),
                                                        [&context] { return context.m_dorvan; });
        };
        CCommonData::SetParts(parts);
        CCommonData* context = CCommonData::GetInstance();
        // The files of the run (the wall list and pictures among them) go to
        // the test's own folder, not beside the test program.
        context->m_programFolder = m_folder.Folder() + L"/";
        return context;
    }

    // Lets the platform answer and the event window route the answers.
    void Answer(CCommonData* context)
    {
        DorvanRunPending(StandIn(*context));
        context->m_msgWnd.DrainQueue();
    }

    std::vector<tagLogicMsg> Requests(CCommonData* context, int code) const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // The program's log in the test's folder, its rows written for admin.
    void OpenLogDatabase(CCommonData& context)
    {
        const std::string database = (m_folder.Path() / "KSoft_Sqlite.db").string();
        kavo_SQLite_Initialize();
        ASSERT_EQ(kavo_SQLite_Connect(database.c_str(), &theApp.m_hDatabase), 0);
        kavo_SQLite_CreateTab(theApp.m_hDatabase);
        kavo_SQLite_SetMsgCallback(theApp.m_hDatabase, &CKavoVideoMonitorApp::OnStorageMessage, nullptr);
        theApp.StartLogPump(context);
        theApp.m_LogStore.SetLogin(L"127.0.0.1", L"admin");
        theApp.m_bLoginReady = 1;
    }

    // The rows the program's log holds, once the program has closed it, newest first.
    std::vector<tagLogData> LogRows() const
    {
        const std::string database = (m_folder.Path() / "KSoft_Sqlite.db").string();
        kavo_SQLite_Initialize();
        HANDLE again;
        EXPECT_EQ(kavo_SQLite_Connect(database.c_str(), &again), 0);
        BYTE query[kLogDataSize] = {};
        std::vector<BYTE> bytes(kLogDataSize * 8);
        const int count = kavo_SQLite_SelectLogData(again, query, 8, bytes.data());
        std::vector<tagLogData> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(UnpackLogData(&bytes[i * kLogDataSize]));
        kavo_SQLite_DisConnect(again);
        kavo_SQLite_UnInitialize();
        return rows;
    }

    CTestFolder m_folder{"app_wiring"};
    std::size_t m_threadsBefore = 0;
    bool m_firstOrgDone = false;
    int m_nUserDeleted = 0;
    CWnd m_host;
    CKavoVideoMonitorView* m_pView = nullptr;

    // Logs in and reads the wall list; the panel of the view.
    CManageDlg* LoginWithWalls(CCommonData*& context)
    {
        context = StartSteppedContext();
        EXPECT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1024, 768), nullptr, 0));
        context->CreateMsgWnd(&m_host);
        auto* view = new CKavoVideoMonitorView;
        m_pView = view;
        EXPECT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &m_host, 0xE900));
        const tagLogicMsg login = BuildLoginRequest(9000, 0, L"127.0.0.1", L"admin", L"admin");
        context->SendLogicCommand(&login);
        Answer(context);
        Answer(context);
        const tagLogicMsg listRequest = MakeLogicMsg(DORVAN_TV_WALL_CONFIG);
        context->SendLogicCommand(&listRequest);
        Answer(context);
        return view->GetPanel();
    }

    void OpenFirstChannelInWindow0(CCommonData* context, CManageDlg* panel)
    {
        CDeviceTreeDlg* tree = panel->GetDeviceTree();
        const HTREEITEM channel =
            tree->Tree().FindDeviceSubItem(0, GetOrgDirectory(context)->FindDevice("D1"), FL_NODE_CHANNEL);
        ASSERT_TRUE(channel);
        panel->SelectWnd(0);
        tree->OpenItem(channel);
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(context));
        for (int cycle = 0; cycle < 10; ++cycle) {
            queue->RunCycle();
            Answer(context);
        }
    }
};

} // namespace

TEST_F(AppWiring, ContextIsBuiltWithTheProgramsPartsAndShutsDownWithEveryThreadJoined)
{
    const tagContextParts parts = MakeContextParts(Hooks());
    EXPECT_TRUE(parts.createDirectory && parts.createVideoQueue && parts.createRecordService &&
                parts.createAlarmEngine && parts.createRouter && parts.clearSkinImageTable);

    CCommonData::SetParts(parts);
    CCommonData* context = CCommonData::GetInstance();
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context->m_dorvan, nullptr);
    ASSERT_NE(GetOrgDirectory(context), nullptr);
    EXPECT_EQ(static_cast<IOrgDirectoryService*>(GetOrgDirectory(context)), context->GetDirectory());
    ASSERT_NE(GetVideoRequestQueue(context), nullptr);
    EXPECT_NE(dynamic_cast<CAlarmEngine*>(context->GetAlarmEngine()), nullptr);
    EXPECT_GT(ThreadCount(), m_threadsBefore)
        << "the device service, the video queue and the alarm engine run their threads";

    context->Shutdown();
    CCommonData::DeleteInstance();
    EXPECT_EQ(CCommonData::PeekInstance(), nullptr);
    EXPECT_EQ(ThreadCount(), m_threadsBefore);
}

TEST_F(AppWiring, UserDeletedOnThePlatformReachesTheApplication)
{
    CCommonData* context = StartSteppedContext();
    context->CreateMsgWnd(nullptr);
    tagLogicMsg deleted = MakeLogicMsg(DORVAN_USER_CHANGED);
    deleted.arg1 = 2;
    DorvanInjectEvent(StandIn(*context), deleted);
    Answer(context);
    EXPECT_EQ(m_nUserDeleted, 1);
}

// The platform deleting the logged-in user: the program's log keeps it at
// once; the main window tells the user after the routing that found it (no
// box inside the routing) and ends the program; the closing row follows.
// Before, the box came inside the routing and the log kept nothing of it.
TEST_F(AppWiring, DeletedUserIsKeptInTheLogToldAfterTheRoutingAndTheProgramEnds)
{
    tagAppHooks hooks = Hooks();
    hooks.onUserDeleted = [] { theApp.OnUserDeleted(); };
    CCommonData* context = StartSteppedContext(hooks);
    OpenLogDatabase(*context);
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    const HWND frameWnd = frame->GetSafeHwnd();
    CWnd* mainBefore = theApp.m_pMainWnd;
    theApp.m_pMainWnd = frame;
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    context->CreateMsgWnd(nullptr);

    tagLogicMsg deleted = MakeLogicMsg(DORVAN_USER_CHANGED);
    deleted.arg1 = 2;
    DorvanInjectEvent(StandIn(*context), deleted);
    DorvanRunPending(StandIn(*context));
    context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "a box inside the routing";
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frameWnd); }));
    // The main window's going posted the end of the message loop: delivered here, not in a later test.
    PumpEvents();
    theApp.m_pMainWnd = mainBefore;

    const std::vector<kavo::CMessageBoxRequest> boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The user had been delete!");
    theApp.ExitInstance();
    theApp.m_bExiting = 0;
    theApp.m_bLoginReady = 0;
    const std::vector<tagLogData> rows = LogRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].operation, "Close CMS");
    EXPECT_STREQ(rows[1].operation, "Delete user");
    EXPECT_STREQ(rows[1].result, "Par");
    EXPECT_EQ(rows[1].logClass, 1);
    EXPECT_EQ(rows[1].type, 11);
    EXPECT_STREQ(rows[1].event, "IP:127.0.0.1 Port:9000 and user:admin");
}

// The end comes while the platform still fills a new organisation: the end
// leaves the fill, and the program's log keeps that the new organisation was
// not taken, before the closing row. Before, only the error stream said so.
TEST_F(AppWiring, AFillLeftAtTheEndIsKeptInTheLogBeforeTheClosingRow)
{
    CCommonData* context = StartSteppedContext();
    OpenLogDatabase(*context);
    context->CreateMsgWnd(nullptr);
    const tagLogicMsg login = BuildLoginRequest(9000, 0, L"127.0.0.1", L"admin", L"admin");
    context->SendLogicCommand(&login);
    // The login's answers wait in the event window; the module is held, so
    // the fill their routing starts cannot end before the end.
    DorvanRunPending(StandIn(*context));
    DorvanRunPending(StandIn(*context));
    DorvanHoldWorker(StandIn(*context));
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    ASSERT_GT(organisationFillsRunning.load(), 0);
    IDorvan* const module = StandIn(*context);

    theApp.m_bExiting = 1;
    theApp.ExitInstance();
    theApp.m_bExiting = 0;
    theApp.m_bLoginReady = 0;
    const std::vector<tagLogData> rows = LogRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].operation, "Close CMS");
    EXPECT_STREQ(rows[1].operation, "Device org change");
    EXPECT_STREQ(rows[1].result, "Error");
    EXPECT_STREQ(rows[1].event, "The organization was still loading when the program ended; it was not taken.");
    // The module the end left stays until the fill is out of it.
    ASSERT_TRUE(PumpUntil([] { return organisationFillsRunning.load() == 0; }));
    DeleteDorvan(module);
    UnInitDorvan();
}

TEST_F(AppWiring, LoginFillsTheViewsTreeAndAnOpenedChannelsResultReachesThePanel)
{
    CCommonData* context = StartSteppedContext();
    ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                                nullptr, 0));
    context->CreateMsgWnd(&m_host);
    auto* view = new CKavoVideoMonitorView;
    m_pView = view;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &m_host, 0xE900));

    // The view's panel and tree registered themselves where the routing finds them.
    CManageDlg* panel = view->GetPanel();
    CDeviceTreeDlg* tree = panel ? panel->GetDeviceTree() : nullptr;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(context->GetWindow(SLOT_MANAGE), panel);
    EXPECT_EQ(context->GetWindow(SLOT_DEVICE_TREE), tree);
    EXPECT_EQ(tree->GetParent(), panel);
    EXPECT_TRUE(IsVisible(tree->GetSafeHwnd()));

    const tagLogicMsg login = BuildLoginRequest(9000, 0, L"127.0.0.1", L"admin", L"admin");
    context->SendLogicCommand(&login);
    Answer(context);
    Answer(context);
    const HTREEITEM device = tree->Tree().FindItemById(FL_NODE_DEVICE, "D1");
    ASSERT_TRUE(device) << "the platform's organisation reached the tree";

    const HTREEITEM channel =
        tree->Tree().FindDeviceSubItem(0, GetOrgDirectory(context)->FindDevice("D1"), FL_NODE_CHANNEL);
    ASSERT_TRUE(channel);
    panel->SelectWnd(0);
    tree->OpenItem(channel);
    auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(context));
    ASSERT_NE(queue, nullptr);
    for (int cycle = 0; cycle < 10; ++cycle) {
        queue->RunCycle();
        Answer(context);
    }

    ASSERT_EQ(Requests(context, 201).size(), 1u);
    char deviceId[32] = {};
    int playing = -1;
    panel->GetWndChannel(0, deviceId, &playing);
    EXPECT_STREQ(deviceId, "D1");
    EXPECT_EQ(playing, 0);
    const auto logs = Requests(context, 1028);
    ASSERT_EQ(logs.size(), 1u) << "the stream's result wrote its operation-log line";
    EXPECT_NE(logs[0].GetLongText().find("Gate 1"), std::string::npos);

    // The main window after login, for a person to look at if the test fails.
    SaveArtefact(Grab(m_host.GetSafeHwnd()), "AppWiringMainWindow.bmp");
}

TEST_F(AppWiring, KeyboardFramesWakeThePumpOnceAndTheDrainWaitsForTheFirstOrganisation)
{
    CAppQueues queues;
    CLogStore store;
    CLogLineDecoder decoder(ContextLogDecoderParts([](const CLogEntry&) {}));
    tagLogDrainParts drainParts;
    drainParts.queues = &queues;
    drainParts.decoder = &decoder;
    drainParts.store = &store;
    drainParts.programFolder = L"/nonexistent/";
    CLogDrain drain(drainParts);
    tagBoardPumpParts pumpParts;
    pumpParts.queues = &queues;
    pumpParts.window = [](WindowSlot) { return static_cast<CWnd*>(nullptr); };
    CBoardCommandPump pump(pumpParts);

    CManualTimers timers;
    bool loggedIn = false;
    CLogPumpWnd window(drain, pump, [&loggedIn] { return loggedIn; });
    ASSERT_TRUE(window.CreatePump());

    const BYTE frame[] = {0xA8, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(queues.AppendBoardFrame(frame, sizeof frame));
        window.PostOnce(WM_KAVO_BOARD_FRAMES);
    }
    PumpEvents();
    EXPECT_EQ(queues.BoardFrameCount(), 0u) << "one wake-up carried out every waiting frame";
    ASSERT_TRUE(queues.AppendBoardFrame(frame, sizeof frame));
    window.PostOnce(WM_KAVO_BOARD_FRAMES);
    PumpEvents();
    EXPECT_EQ(queues.BoardFrameCount(), 0u) << "a frame after the wake-up posts again";

    for (int i = 0; i < 15; ++i)
        queues.AppendLogLine(L"not a device-service line");
    const bool firstDone = firstOrgDone;
    timers.Advance(CLogPumpWnd::kDrainMs);
    EXPECT_EQ(queues.LogLineCount(), 15u) << "nothing is drained before the login";
    loggedIn = true;
    firstOrgDone = true;
    timers.Advance(CLogPumpWnd::kDrainMs);
    EXPECT_EQ(queues.LogLineCount(), 5u) << "ten lines a tick";
    timers.Advance(CLogPumpWnd::kDrainMs);
    EXPECT_EQ(queues.LogLineCount(), 0u);
    firstOrgDone = firstDone;
}

// A poll of every device's state at a site of hundreds of devices: the device
// service reports each in an event 421 carrying a block of its memory, a few
// hundred per hold of its lock. The program's own road (its callback, the
// event window's queue, the routing to the lamp panel, here closed) frees
// every block it was handed.
TEST_F(AppWiring, EveryReportOfAPollOfEveryDeviceIsFreedOnTheProgramsRoad)
{
    std::shared_ptr<CSimWorld> world = SmallWorld();
    constexpr std::size_t kDevices = 600;
    for (std::size_t n = 2; n <= kDevices; ++n) {
        tagSimDevice device;
        device.id = "D" + std::to_string(n);
        device.name = "Camera " + std::to_string(n);
        device.type = "IPC";
        device.manufacturer = "dahua";
        device.departmentId = 1;
        device.channels = {{0, device.name, static_cast<int>(100 + n), "1"}};
        world->SetDevice(device);
    }
    UseSteppedDorvan(world);
    CCommonData* context = StartSteppedContext();
    context->CreateMsgWnd(nullptr);
    const tagLogicMsg login = BuildLoginRequest(9000, 0, L"127.0.0.1", L"admin", L"admin");
    context->SendLogicCommand(&login);
    Answer(context);
    Answer(context);

    const tagDorvanBlockCounts before = DorvanBlockCounts();
    ASSERT_TRUE(context->m_dorvan->RequestDeviceState(nullptr));
    Answer(context);
    Answer(context);
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.taken - before.taken, kDevices) << "one report per device";
    EXPECT_EQ(after.freed - before.freed, kDevices) << "every report's block is freed";
    EXPECT_EQ(after.badFrees, before.badFrees);
    EXPECT_EQ(context->m_msgWnd.GetQueueCount(), 0u);
}

TEST_F(AppWiring, TunnelTextsOfEvent906ReachTheTourConfigurationParsedAndAreFreed)
{
    CCommonData* context = StartSteppedContext();
    context->CreateMsgWnd(nullptr);
    CTourConfigDouble tour;
    context->SetWindow(SLOT_CONFIG_TV_WALL, &tour);
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    auto deliver = [context](const std::string& text, int vmsId) {
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        tagLogicMsg event = MakeLogicMsg(DORVAN_TV_WALL_SEND);
        event.SetInt(TunnelField::kSender, vmsId);
        event.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
        DorvanInjectEvent(StandIn(*context), event);
    };
    CTNLVMSOperate answer;
    answer.SendType = VMS_SEND_QUERY;
    answer.SetScreenFlag(1, true);
    answer.Build();
    deliver(answer.GetText(), 12);
    deliver("<Tunnel><CmdType>1001</CmdType><DeviceID>D1</DeviceID></Tunnel>", 13);
    deliver("<Tunnel><CmdType>1002</CmdType></Tunnel>", 14);
    deliver("<Tunnel><CmdType>77</CmdType></Tunnel>", 15);
    Answer(context);
    context->SetWindow(SLOT_CONFIG_TV_WALL, nullptr);
    EXPECT_EQ(tour.sendTypes, std::vector<int>{VMS_SEND_QUERY});
    EXPECT_EQ(tour.flagged, std::vector<bool>{true});
    EXPECT_EQ(tour.vmsIds, std::vector<int>{12});
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.freed - before.freed, 4u);
    EXPECT_EQ(after.badFrees, before.badFrees);
}

TEST_F(AppWiring, FollowedWindowsChannelReachesTheWallScreenOfTheWorld)
{
    tagSimServer vms;
    vms.id = "9001";
    vms.name = "Wall VMS";
    vms.type = "VMS";
    vms.ipAddress = "10.0.0.9";
    vms.port = 9100;
    vms.departmentId = 1;
    vms.tvWalls = {{1, "Main", {{1, "Left", "1"}, {2, "Right", "1"}}, {}}};
    DorvanWorld()->SetServer(vms);

    CCommonData* context = nullptr;
    CManageDlg* panel = LoginWithWalls(context);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetTvWalls().size(), 1u) << "event 903 filled the wall list";
    EXPECT_EQ(panel->GetTvWalls()[0]->buttons.size(), 2u);

    // The VMS logins are made at the two-minute tick.
    panel->ReloginVmsServers();
    ASSERT_EQ(panel->GetVmsLogins().Entries().size(), 1u);
    EXPECT_GT(panel->GetVmsLogins().Entries()[0].handle, 0);

    tagTvWallTarget right{};
    std::snprintf(right.serverId, sizeof right.serverId, "%s", "9001");
    right.screen = 1;
    panel->SetTvWallTargets(0, 0, {right});
    ASSERT_TRUE(panel->HasTvWallTargets());

    OpenFirstChannelInWindow0(context, panel);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(Requests(context, DORVAN_TV_WALL_OPERATE).empty()) << "the opened window was sent";
    Answer(context);
    EXPECT_EQ(DorvanWorld()->ScreenContent("9001", 2), std::vector<std::string>{"D1:0"});
    EXPECT_TRUE(DorvanWorld()->ScreenContent("9001", 1).empty()) << "only the chosen screen shows it";
}

TEST_F(AppWiring, CurrentWindowReachesTheFirstOfTwoScreensPickedOnTheWallPicture)
{
    tagSimServer vms;
    vms.id = "9001";
    vms.name = "Wall VMS";
    vms.type = "VMS";
    vms.ipAddress = "10.0.0.9";
    vms.port = 9100;
    vms.departmentId = 1;
    tagSimTvWall wall{1, "Main", {{1, "Left", "1", 10, 10, 300, 200}, {2, "Right", "1", 330, 10, 300, 200}}, {}};
    wall.picture = "appwiringwall.bmp";
    wall.pictureWidth = 640;
    wall.pictureHeight = 220;
    wall.order = 3;
    vms.tvWalls = {wall};
    DorvanWorld()->SetServer(vms);

    CCommonData* context = StartSteppedContext();
    ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                                nullptr, 0));
    context->CreateMsgWnd(&m_host);
    auto* view = new CKavoVideoMonitorView;
    m_pView = view;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &m_host, 0xE900));
    CManageDlg* panel = view->GetPanel();
    ASSERT_NE(panel, nullptr);
    const tagLogicMsg login = BuildLoginRequest(9000, 0, L"127.0.0.1", L"admin", L"admin");
    context->SendLogicCommand(&login);
    Answer(context);
    Answer(context);
    const tagLogicMsg listRequest = MakeLogicMsg(DORVAN_TV_WALL_CONFIG);
    context->SendLogicCommand(&listRequest);
    Answer(context);
    ASSERT_EQ(panel->GetTvWalls().size(), 1u);

    // A channel in the first window.
    OpenFirstChannelInWindow0(context, panel);
    ASSERT_FALSE(HasFailure());
    panel->SelectWnd(0);

    // The wall's picture is fetched once into the folder "vms".
    const std::filesystem::path picture = m_folder.Path() / "vms" / "appwiringwall.bmp";
    ASSERT_FALSE(std::filesystem::exists(picture));
    // The VMS list is read.
    theApp.m_bVmsLoaded = 1;
    panel->ShowSendToVmsDlg(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    CSendtoVMSDlg* dialog = panel->GetSendToVmsDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    const auto pictureRequests = Requests(context, DORVAN_TV_WALL_PICTURE);
    ASSERT_EQ(pictureRequests.size(), 1u);
    EXPECT_EQ(pictureRequests[0].GetInt(4), 3);
    EXPECT_EQ(pictureRequests[0].GetInt(16), 1);
    Answer(context);
    EXPECT_TRUE(std::filesystem::exists(picture));
    CTvWallWnd& wallWnd = dialog->GetTvWallWnd();
    EXPECT_EQ(wallWnd.GetCurrentWall(), 3);
    ASSERT_TRUE(wallWnd.HasPicture());

    // Both screens are usable; the wall fills the window's width.
    const TvWallMap& walls = wallWnd.GetTvWalls();
    CVmsChannelButton* left = walls.at(3).screens.at(1).button;
    CVmsChannelButton* right = walls.at(3).screens.at(2).button;
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->IsWindowEnabled() && right->IsWindowVisible());
    CRect place;
    left->GetWindowRect(&place);
    wallWnd.ScreenToClient(&place);
    const RECT expected = PlaceTvWallScreen(CRect(0, 0, 610, 448), 640, 220, 10, 10, 300, 200);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    left->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    left->SendMessage(WM_LBUTTONUP, 0, 0);
    right->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    right->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(wallWnd.GetSelectedScreens().size(), 2u);
    SaveArtefact(Grab(dialog->GetSafeHwnd()), "SendToTvWallDialog.bmp");

    // The current window over two screens: the first screen shows it, the
    // second gets no share and no message.
    dialog->CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_CUR_WND);
    dialog->OnSend();
    const auto sent = Requests(context, DORVAN_TV_WALL_OPERATE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(8), 9001);
    Answer(context);
    EXPECT_EQ(DorvanWorld()->ScreenContent("9001", 1), std::vector<std::string>{"D1:0"});
    EXPECT_TRUE(DorvanWorld()->ScreenContent("9001", 2).empty());
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(wallWnd.GetCurrentWall(), -1);

    // Shown again, the picture on disk is used without a new request.
    panel->ShowSendToVmsDlg(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    EXPECT_EQ(Requests(context, DORVAN_TV_WALL_PICTURE).size(), 1u);
    EXPECT_EQ(wallWnd.GetCurrentWall(), 3);
    theApp.m_bVmsLoaded = 0;
}

namespace {

// A world VMS with a two-screen wall whose picture is a file of its own.
tagSimServer WallVms(const char* picture)
{
    tagSimServer vms;
    vms.id = "9001";
    vms.name = "Wall VMS";
    vms.type = "VMS";
    vms.ipAddress = "10.0.0.9";
    vms.port = 9100;
    vms.departmentId = 1;
    tagSimTvWall wall{1, "Main", {{1, "Left", "1", 10, 10, 300, 200}, {2, "Right", "1", 330, 10, 300, 200}}, {}};
    wall.picture = picture;
    wall.pictureWidth = 640;
    wall.pictureHeight = 220;
    wall.order = 3;
    vms.tvWalls = {wall};
    return vms;
}

tagTvWallTarget ScreenTarget(int screen)
{
    tagTvWallTarget target{};
    std::snprintf(target.serverId, sizeof target.serverId, "%s", "9001");
    target.screen = screen;
    return target;
}

} // namespace

// The organisation-changed message re-reads each screen's server state: the
// open send dialog's button of an offline server is disabled, and enabled
// again when it comes back.
TEST_F(AppWiring, AServerGoingOfflineDisablesItsScreenInTheOpenSendDialog)
{
    DorvanWorld()->SetServer(WallVms("appwiring305.bmp"));
    CCommonData* context = nullptr;
    CManageDlg* panel = LoginWithWalls(context);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetTvWalls().size(), 1u);
    theApp.m_bVmsLoaded = 1;
    panel->ShowSendToVmsDlg(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    Answer(context);
    CSendtoVMSDlg* dialog = panel->GetSendToVmsDlg();
    ASSERT_NE(dialog, nullptr);
    CTvWallWnd& wallWnd = dialog->GetTvWallWnd();
    ASSERT_EQ(wallWnd.GetCurrentWall(), 3);
    CVmsChannelButton* left = wallWnd.GetTvWalls().at(3).screens.at(1).button;
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->IsWindowEnabled());

    DorvanWorld()->SetServerOnline("9001", false);
    panel->SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_FALSE(left->IsWindowEnabled());
    DorvanWorld()->SetServerOnline("9001", true);
    panel->SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_TRUE(left->IsWindowEnabled());
    theApp.m_bVmsLoaded = 0;
}

// A window of a running task goes to the wall with the channel it shows; a
// screen whose enable byte is off gets nothing.
TEST_F(AppWiring, ATaskWindowReachesTheWallAndADisabledScreenGetsNothing)
{
    tagSimServer vms = WallVms("appwiringtask.bmp");
    vms.tvWalls[0].screens[1].enabled = false;
    DorvanWorld()->SetServer(vms);
    CCommonData* context = nullptr;
    CManageDlg* panel = LoginWithWalls(context);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetTvWalls().size(), 1u) << "one enabled screen keeps the wall";
    OpenFirstChannelInWindow0(context, panel);
    const PaneHandle pane = panel->m_VideoCtrl.GetWndHandle(0);
    panel->m_VideoCtrl.SetWndStateIcon(pane, 1, 6, 2);
    ASSERT_EQ(panel->m_VideoCtrl.GetWndMode(pane), 2) << "window 0 is a task window";

    const size_t before = Requests(context, DORVAN_TV_WALL_OPERATE).size();
    panel->SetTvWallTargets(1, -1, {ScreenTarget(0), ScreenTarget(1)});
    panel->SendToTvWallTargets(0);
    const auto sent = Requests(context, DORVAN_TV_WALL_OPERATE);
    ASSERT_EQ(sent.size(), before + 1) << "the disabled screen is skipped";
    Answer(context);
    EXPECT_EQ(DorvanWorld()->ScreenContent("9001", 1), std::vector<std::string>{"D1:0"});
    EXPECT_TRUE(DorvanWorld()->ScreenContent("9001", 2).empty());
}

// Every VMS of the login's list is logged in, also one that no wall names,
// and its entry carries the login.
TEST_F(AppWiring, EveryVmsOfTheListIsLoggedInAndItsEntryHoldsTheLogin)
{
    DorvanWorld()->SetServer(WallVms("appwiringlogin.bmp"));
    tagSimServer office;
    office.id = "9002";
    office.name = "Office VMS";
    office.type = "VMS";
    office.ipAddress = "10.0.0.8";
    office.port = 9100;
    office.departmentId = 1;
    DorvanWorld()->SetServer(office);
    CCommonData* context = nullptr;
    CManageDlg* panel = LoginWithWalls(context);
    ASSERT_NE(panel, nullptr);

    auto entry = std::make_unique<tagVmsEntry>();
    std::snprintf(entry->ip, sizeof entry->ip, "%s", "10.0.0.8");
    entry->port = 9100;
    tagVmsEntry* listed = entry.get();
    {
        std::lock_guard<std::mutex> hold(theApp.m_csVmsList);
        theApp.m_VmsList.push_back(std::move(entry));
    }
    panel->ReloginVmsServers();
    EXPECT_EQ(panel->GetVmsLogins().Entries().size(), 2u) << "the wall's server and the listed one";
    EXPECT_GT(listed->loginHandle, 0);
    {
        std::lock_guard<std::mutex> hold(theApp.m_csVmsList);
        std::erase_if(theApp.m_VmsList, [listed](const auto& e) { return e.get() == listed; });
    }
}

// The settings panel's recording-plan pages pause plan recording until the
// configuration module's window closes (its notice 9); the other pages do not.
TEST_F(AppWiring, RecordPlanPagesPausePlanRecordingUntilTheModulesWindowCloses)
{
    CCommonData* context = StartSteppedContext();
    ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                                nullptr, 0));
    context->CreateMsgWnd(&m_host);
    // The module shares the program's database; the pages used here never read it.
    const HANDLE database = theApp.m_hDatabase;
    theApp.m_hDatabase = HANDLE::FromValue(5);
    const bool opened = theApp.OpenConfigBackEnd(*context);
    theApp.m_hDatabase = database;
    ASSERT_TRUE(opened);
    CConfigDlg panel;
    ASSERT_TRUE(panel.Create(CConfigDlg::IDD, &m_host));
    const CRecordPlanService::tagSources sources = ContextRecordSources(*context);

    for (int page = 0; page < 4; ++page) {
        panel.ShowConfigPage(page);
        EXPECT_EQ(context->m_bRecordPlanPaused.load(), 0) << "page " << page;
    }
    for (int page : {4, 5}) {
        panel.ShowConfigPage(page);
        EXPECT_EQ(context->m_bRecordPlanPaused.load(), 1) << "page " << page;
        EXPECT_TRUE(sources.isPaused());
        // The module reports its window closed.
        theApp.m_pConfigBackEnd->OnMessage(context->m_configHandle, KAVO_CONFIG_NOTICE_CLOSED, nullptr, 0);
        EXPECT_EQ(context->m_bRecordPlanPaused.load(), 0) << "the module's window closed";
        EXPECT_FALSE(sources.isPaused());
    }
    panel.DestroyWindow();
    // The module's last page goes with the module.
    Kavo_Config_Close(context->m_configHandle);
    theApp.m_pConfigBackEnd.reset();
    context->m_configHandle = 0;
}

// The settings panel's device, user and map pages (800 x 600) over the
// maximised panel open centred on the panel's monitor (the tests' screen, 800
// x 800), as the windows the bar opens there; before, they took the corner a
// 1024 x 768 window would take. Over the docked panel they keep their place
// near its corner.
TEST_F(AppWiring, ConfigurationPagesOpenCentredOverTheMaximisedPanel)
{
    CCommonData* context = StartSteppedContext();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    context->SetWindow(SLOT_MAIN_FRAME, frame);
    context->CreateMsgWnd(frame);
    auto* view = new CKavoVideoMonitorView;
    m_pView = view;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    frame->MoveWindow(-100, 10, 1024, 768);
    CManageDlg* panel = view->GetPanel();
    ASSERT_NE(panel, nullptr);
    const HANDLE database = theApp.m_hDatabase;
    theApp.m_hDatabase = HANDLE::FromValue(5);
    const bool opened = theApp.OpenConfigBackEnd(*context);
    theApp.m_hDatabase = database;
    ASSERT_TRUE(opened);
    CConfigDlg settings;
    ASSERT_TRUE(settings.Create(CConfigDlg::IDD, panel));
    // Where the page came up, as far as its frame of a few pixels lets a place be read.
    const auto pageNear = [&](int button, LPCTSTR title, const CPoint& corner) {
        settings.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED));
        PumpEvents();
        CRect place;
        const HWND page = FindWindowByText(title);
        if (!page || !::GetWindowRect(page, &place))
            return ::testing::AssertionFailure() << kavo::ToNarrow(title) << " is not open";
        if (std::abs(place.left - corner.x) > 4 || std::abs(place.top - corner.y) > 4)
            return ::testing::AssertionFailure() << kavo::ToNarrow(title) << " opened at " << place.left << ","
                                                 << place.top << ", not at " << corner.x << "," << corner.y;
        return ::testing::AssertionSuccess();
    };
    const struct
    {
        int button;
        LPCTSTR title;
    } pages[] = {{IDC_CONFIG_PAGE_DEVICE, L"Device Config"},
                 {IDC_CONFIG_PAGE_USER, L"User Config"},
                 {IDC_CONFIG_PAGE_EMAP, L"EMap Config"}};

    panel->ToggleMaximisedMode();
    PumpEvents();
    ASSERT_EQ(CRect(panel->m_rcMonitor), CRect(0, 0, 800, 800));
    for (const auto& page : pages)
        EXPECT_TRUE(pageNear(page.button, page.title, CPoint(0, 100)));

    panel->ToggleMaximisedMode();
    PumpEvents();
    CRect docked;
    panel->GetWindowRect(&docked);
    for (const auto& page : pages)
        EXPECT_TRUE(pageNear(page.button, page.title,
                             docked.TopLeft() + CPoint((docked.Width() - 974) / 2, (docked.Height() - 718) / 2)));

    settings.DestroyWindow();
    Kavo_Config_Close(context->m_configHandle);
    theApp.m_pConfigBackEnd.reset();
    context->m_configHandle = 0;
    context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
    m_pView = nullptr;
}

// A resize of the main view lays the panel out again for its screen mode: in
// full screen a strip the pointer had brought out is put away again.
TEST_F(AppWiring, AResizeOfTheViewKeepsThePanelsFullScreenLayout)
{
    StartSteppedContext();
    ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                                nullptr, 0));
    auto* view = new CKavoVideoMonitorView;
    m_pView = view;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &m_host, 0xE900));
    CManageDlg* panel = view->GetPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetRightToolDlg(), nullptr);
    panel->SetFullScreenMode(1);
    panel->GetRightToolDlg()->ShowWindow(SW_SHOW);
    view->MoveWindow(0, 0, 1280, 800);
    EXPECT_TRUE(panel->IsFullScreen());
    EXPECT_FALSE(panel->GetRightToolDlg()->IsWindowVisible());
}

// The exit after the main frame's exit handler: the closing row is the last
// row of the run, and a line the device service logged after the drain's
// last tick stays in the queue, neither decoded nor stored.
TEST_F(AppWiring, TheExitStoresOnlyTheClosingRowAndLeavesTheLinesStillQueued)
{
    CCommonData* context = StartSteppedContext();
    const std::string database = (m_folder.Path() / "KSoft_Sqlite.db").string();
    kavo_SQLite_Initialize();
    ASSERT_EQ(kavo_SQLite_Connect(database.c_str(), &theApp.m_hDatabase), 0);
    kavo_SQLite_CreateTab(theApp.m_hDatabase);
    kavo_SQLite_SetMsgCallback(theApp.m_hDatabase, &CKavoVideoMonitorApp::OnStorageMessage, nullptr);
    theApp.StartLogPump(*context);
    theApp.m_LogStore.SetLogin(L"127.0.0.1", L"admin");
    theApp.m_bLoginReady = 1;
    // Lines the platforms of earlier tests logged go first.
    theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
    const char* const line = "Time=20130703_101530\nOp=RealPlay_Start\nRet=0\nDevId=D9\nChl=0";
    CKavoVideoMonitorApp::OnDeviceLogLine(nullptr, line, nullptr);
    theApp.m_bExiting = 1;

    theApp.ExitInstance();
    const std::vector<CString> queued = theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
    theApp.m_bExiting = 0;
    theApp.m_bLoginReady = 0;
    EXPECT_NE(std::find(queued.begin(), queued.end(), CString(line)), queued.end()) << "the line is still queued";
    EXPECT_FALSE(theApp.m_LogStore.Database());

    const std::vector<tagLogData> rows = LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].operation, "Close CMS");
    EXPECT_STREQ(rows[0].event, "IP:127.0.0.1 Port:9000 and user:admin");
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "log")) << "no error file for the undecoded line";
}

// The exit tells the platform the operator left (request 1027) only when the
// login's first organisation load arrived: a program ended before it logs
// nobody out, though the platform accepted the login.
TEST_F(AppWiring, TheExitLogsTheOperatorOutOnlyOnceTheFirstOrganisationArrived)
{
    const struct
    {
        const char* name;
        bool organisationArrives;
    } cases[] = {
        {"the program ends before the first organisation load", false},
        {"the program ends after it", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each exit uninitialises the device service with its world.
        UseSteppedDorvan(SmallWorld());
        firstOrgDone = false;
        tagAppHooks hooks = Hooks();
        // As the program installs it.
        hooks.loginReady = [] { theApp.m_bLoginReady = 1; };
        tagContextParts parts = MakeContextParts(hooks);
        // The last moment of the shut-down at which the device service is still there.
        std::vector<tagLogicMsg> posted;
        parts.clearSkinImageTable = [clear = parts.clearSkinImageTable, &posted] {
            posted = DorvanPostedRequests(StandIn(*CCommonData::PeekInstance()));
            clear();
        };
        CCommonData::SetParts(parts);
        CCommonData* context = CCommonData::GetInstance();
        context->m_programFolder = m_folder.Folder() + L"/";
        context->CreateMsgWnd(nullptr);
        theApp.m_pLoginDlg = new CLoginDlg;
        theApp.m_pLoginDlg->m_strServerIP = L"127.0.0.1";
        theApp.m_pLoginDlg->m_strUserName = L"admin";
        const tagLogicMsg login = BuildLoginRequest(9000, 0, L"127.0.0.1", L"admin", L"admin");
        context->SendLogicCommand(&login);
        // The platform accepted the login.
        theApp.m_bLoggedIn = 1;
        if (c.organisationArrives) {
            Answer(context);
            Answer(context);
        }
        EXPECT_EQ(theApp.m_bLoginReady != 0, c.organisationArrives);

        theApp.ExitInstance();
        theApp.m_bLoggedIn = 0;
        theApp.m_bLoginReady = 0;
        std::vector<tagLogicMsg> logouts;
        for (const tagLogicMsg& request : posted)
            if (request.code == 1027)
                logouts.push_back(request);
        if (!c.organisationArrives) {
            EXPECT_TRUE(logouts.empty());
            continue;
        }
        ASSERT_EQ(logouts.size(), 1u);
        EXPECT_EQ(logouts[0].GetLongText(), "Login out the system ServerIP:127.0.0.1 UserName:admin");
    }
}

// Log rows the database refuses (a full disk) wait in memory: the user is
// told on screen, through the main window, that they are lost if the program
// ends first and why; once for a run of refusals, not per row or tick, and
// again only when the file refuses anew after it took the rows kept.
TEST_F(AppWiring, LogRowsTheDatabaseRefusesAreToldOnceOnScreen)
{
    CCommonData* context = StartSteppedContext();
    SetStorageDiskFullForTest(false);
    const std::string database = (m_folder.Path() / "KSoft_Sqlite.db").string();
    kavo_SQLite_Initialize();
    ASSERT_EQ(kavo_SQLite_Connect(database.c_str(), &theApp.m_hDatabase), 0);
    kavo_SQLite_CreateTab(theApp.m_hDatabase);
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP));
    theApp.StartLogPump(*context);
    theApp.m_LogStore.SetLogin(L"127.0.0.1", L"admin");
    theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
    const auto rowCount = [] {
        BYTE query[kLogDataSize] = {};
        return kavo_SQLite_SelectLogData(theApp.m_hDatabase, query, 0, nullptr);
    };
    const CString header = L"Records could not be stored; they are kept only until the program ends:\n" +
                           CString(context->m_programFolder) + L"KSoft_Sqlite.db\n";
    const struct
    {
        bool full;
        std::size_t boxes;
        int rows;
    } ticks[] = {
        {true, 1, 0},   // the first refusal is told
        {true, 1, 0},   // the rows still wait: nothing more
        {false, 1, 6},  // the file takes them all again
        {true, 2, 6},   // a new run of refusals is told again
        {false, 2, 10},
    };
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        for (int n = 0; n < 2; ++n)
            CKavoVideoMonitorApp::OnDeviceLogLine(
                nullptr, "Time=20130703_101530\nOp=RealPlay_Start\nRet=0\nDevId=D9\nChl=0", nullptr);
        SetStorageDiskFullForTest(ticks[i].full);
        theApp.m_pLogDrain->FlushLogQueue();
        SetStorageDiskFullForTest(false);
        PumpEvents();
        const auto boxes = ui.MessageBoxes();
        ASSERT_EQ(boxes.size(), ticks[i].boxes) << "tick " << i;
        EXPECT_EQ(boxes.back().text.Left(header.GetLength()), header) << "tick " << i;
        EXPECT_EQ(boxes.back().text.Right(18), L"\nThe disk is full!") << "tick " << i;
        EXPECT_EQ(rowCount(), ticks[i].rows) << "tick " << i;
    }

    frame->DestroyWindow();
    theApp.m_pLogDlg.reset();
    theApp.m_pLogPump.reset();
    theApp.m_pBoardPump.reset();
    theApp.m_pLogDrain.reset();
    theApp.m_pLogDecoder.reset();
    theApp.m_LogStore.SetDatabase(HANDLE());
    theApp.m_LogStore.SetFailureReport(nullptr);
    kavo_SQLite_DisConnect(theApp.m_hDatabase);
    theApp.m_hDatabase = HANDLE();
    kavo_SQLite_UnInitialize();
}

// The storage module's message -1 says its connection is gone.
TEST(AppCallbacks, StorageMessageMinusOneMarksTheDatabaseClosed)
{
    const BYTE before = theApp.m_bDatabaseClosed;
    theApp.m_bDatabaseClosed = 0;
    CKavoVideoMonitorApp::OnStorageMessage(HANDLE(), 5, nullptr);
    EXPECT_EQ(theApp.m_bDatabaseClosed, 0);
    CKavoVideoMonitorApp::OnStorageMessage(HANDLE(), -1, nullptr);
    EXPECT_EQ(theApp.m_bDatabaseClosed, 1);
    theApp.m_bDatabaseClosed = before;
}

// Before the quit box ends the program every picture of the skin is released.
TEST(AppCallbacks, PreExitReleasesEveryPictureOfTheCache)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Clear();
    cache.Store(L"released.bmp", CreateBitmap(2, 2, 1, 32, nullptr));
    ASSERT_TRUE(cache.Find(L"released.bmp"));
    theApp.SaveStateAndFreeImages();
    EXPECT_FALSE(cache.Find(L"released.bmp"));
}

// The panel's own minimise button, then full screen or the panel's maximised
// mode: the frame is put back and laid out on its new rectangle, the view
// (and the panel with it) covers it whole. Before, the minimised frame's new
// size was not laid out: the panel stayed 1024 x 768 in the corner of the
// full screen, and the maximised panel lay cut by the view's old size.
TEST_F(AppWiring, FullScreenAndMaximisedModeAfterTheMinimiseButtonCoverTheFrame)
{
    CCommonData* context = StartSteppedContext();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    context->SetWindow(SLOT_MAIN_FRAME, frame);
    context->CreateMsgWnd(frame);
    auto* view = new CKavoVideoMonitorView;
    m_pView = view;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    frame->MoveWindow(100, 50, 1024, 768);
    CManageDlg* panel = view->GetPanel();
    ASSERT_NE(panel, nullptr);
    const auto screenRect = [](CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        return rect;
    };
    const auto minimise = [&] {
        Click(FindChildById(panel->GetSafeHwnd(), IDC_MANAGE_MINIMIZE));
        PumpEvents();
        ASSERT_TRUE(frame->IsIconic());
    };

    minimise();
    frame->EnterFullScreen(0, 0, 1600, 900);
    PumpEvents();
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_EQ(screenRect(frame), CRect(0, 0, 1600, 900));
    EXPECT_EQ(screenRect(view), CRect(0, 0, 1600, 900)) << "full screen";
    EXPECT_EQ(screenRect(panel), CRect(0, 0, 1600, 900)) << "full screen";
    frame->LeaveFullScreen();
    PumpEvents();

    minimise();
    panel->ToggleMaximisedMode();
    PumpEvents();
    EXPECT_FALSE(frame->IsIconic());
    const CRect maximised = screenRect(frame);
    EXPECT_EQ(maximised, CRect(panel->m_rcMonitor)) << "the frame on the monitor";
    EXPECT_EQ(screenRect(view), maximised) << "maximised";
    EXPECT_EQ(screenRect(panel), maximised) << "maximised";
    panel->ToggleMaximisedMode();

    context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    // The frame takes its view with it.
    frame->DestroyWindow();
    m_pView = nullptr;
}

// Full screen entered from the layout picker and left by the operator's Esc,
// with the program's keyboard hook: the frame and the panel come back in the
// mode full screen was entered from. From the panel's maximised mode that is
// the panel's monitor again, still maximised (before, the one key left full
// screen through the hook and then the maximised mode through the frame's
// own key handling: the frame came back 1024 x 768 at its normal place);
// from the normal mode, 1024 x 768 at its place.
TEST_F(AppWiring, EscLeavesFullScreenForTheModeItWasEnteredFrom)
{
    CCommonData* context = StartSteppedContext();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    context->SetWindow(SLOT_MAIN_FRAME, frame);
    context->CreateMsgWnd(frame);
    auto* view = new CKavoVideoMonitorView;
    m_pView = view;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    frame->MoveWindow(100, 50, 1024, 768);
    CManageDlg* panel = view->GetPanel();
    ASSERT_NE(panel, nullptr);
    CWnd* mainBefore = theApp.m_pMainWnd;
    theApp.m_pMainWnd = frame;
    InstallKeyboardHook();
    const auto screenRect = [](CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        return rect;
    };
    // The panel's full-screen button, then Esc where the keyboard is: on the button.
    const auto fullScreenAndBack = [&] {
        const HWND button = FindChildById(panel->GetSafeHwnd(), IDC_MANAGE_FULL_SCREEN);
        Click(button);
        PumpEvents();
        ASSERT_TRUE(frame->IsFullScreen());
        ::SetFocus(button);
        PumpEvents();
        ASSERT_EQ(CWnd::GetActiveWindow(), frame);
        PressKey(HWND(), VK_ESCAPE);
        PumpEvents();
        ASSERT_FALSE(frame->IsFullScreen());
    };

    panel->ToggleMaximisedMode();
    PumpEvents();
    const CRect monitor(panel->m_rcMonitor);
    ASSERT_EQ(screenRect(frame), monitor);
    fullScreenAndBack();
    EXPECT_TRUE(panel->IsMaximised()) << "the panel left its maximised mode with full screen";
    EXPECT_TRUE(frame->IsMaximizedToRect());
    EXPECT_EQ(screenRect(frame), monitor) << "the frame on the panel's monitor";
    EXPECT_EQ(screenRect(panel), monitor);

    panel->ToggleMaximisedMode();
    PumpEvents();
    ASSERT_EQ(screenRect(frame), CRect(100, 50, 1124, 818));
    fullScreenAndBack();
    EXPECT_FALSE(panel->IsMaximised());
    EXPECT_FALSE(frame->IsMaximizedToRect());
    EXPECT_EQ(screenRect(frame), CRect(100, 50, 1124, 818)) << "the frame at its place";
    EXPECT_EQ(screenRect(panel), CRect(100, 50, 1124, 818));

    theApp.m_pMainWnd = mainBefore;
    context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame->DestroyWindow();
    m_pView = nullptr;
}

// Others > Language offers every language with a file, the one the next
// start takes ticked. Picking another keeps it in "KSoft_Config.ini" and
// says that the language changes at the next start; the language in use
// picked again undoes that choice and says nothing. Before, the menu offered
// "Chinese" alone, and picking it did nothing and said nothing.
TEST_F(AppWiring, TheLanguageMenuKeepsThePickedLanguageForTheNextStartAndSaysSo)
{
    const std::filesystem::path shipped = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language";
    std::filesystem::create_directories(m_folder.Path() / "Language");
    for (const char* file : {"English.ini", "Chinese.ini"})
        std::filesystem::copy_file(shipped / file, m_folder.Path() / "Language" / file);
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->SetSectionName(L"Interface");
    language->Init(m_folder.Folder() + L"/");
    language->SetLanguage(2);
    struct CRestore
    {
        ~CRestore() { CInitLanguage::DeleteInstance(); }
    } restore;
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    CCommonData* context = nullptr;
    CManageDlg* panel = LoginWithWalls(context);
    ASSERT_NE(panel, nullptr);

    struct CShownLanguages
    {
        std::vector<CString> entries;
        CString ticked;
    };
    // The Others menu as its button on the panel opens it; the Language
    // entry named is picked (none for an empty name).
    const auto pick = [&](const CString& name) {
        CShownLanguages shown;
        CScopedMenuAnswer answer([&](HMENU menu) -> UINT {
            CMenu* languages = CMenu::FromHandle(menu)->GetSubMenu(0);
            UINT command = 0;
            for (int i = 0; languages && i < languages->GetMenuItemCount(); ++i) {
                CString text;
                languages->GetMenuString(i, text, MF_BYPOSITION);
                shown.entries.push_back(text);
                if (languages->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED)
                    shown.ticked = text;
                if (text == name)
                    command = languages->GetMenuItemID(i);
            }
            return command;
        });
        Click(FindChildById(panel->GetSafeHwnd(), ID_BAR_SYSTEM_MENU));
        PumpEvents();
        return shown;
    };
    const auto solution = [&] {
        wchar_t value[16] = {};
        GetPrivateProfileStringW(L"Interface", L"Solution", L"", value, 16, m_folder.Folder() + L"/KSoft_Config.ini");
        return CString(value);
    };
    const CString restart = LangText(L"You must restart software for changing the language!");
    const auto told = [&] {
        const std::vector<kavo::CMessageBoxRequest> boxes = ui.MessageBoxes();
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const kavo::CMessageBoxRequest& box) { return box.text == restart; });
    };
    const std::size_t boxesBefore = ui.MessageBoxes().size();

    const CShownLanguages first = pick(L"Chinese");
    EXPECT_EQ(first.entries, (std::vector<CString>{L"Chinese", L"English"}));
    EXPECT_EQ(first.ticked, L"English");
    EXPECT_EQ(solution(), L"1");
    EXPECT_EQ(told(), 1) << "the English file's words: " << kavo::ToNarrow(restart.GetString(), CP_UTF8);
    EXPECT_EQ(ui.MessageBoxes().size(), boxesBefore + 1);
    EXPECT_NE(restart, L"You must restart software for changing the language!") << "the English file's words";

    const CShownLanguages second = pick(L"English");
    EXPECT_EQ(second.ticked, L"Chinese") << "the next start's language";
    EXPECT_EQ(solution(), L"2");
    EXPECT_EQ(ui.MessageBoxes().size(), boxesBefore + 1) << "the language in use picked again says nothing";
    EXPECT_EQ(pick(L"").ticked, L"English");
}
