// The live view on a small simulated platform, each road taken whole: the
// stand-in device service answers, its events come back through the event
// window and the program's routing to the panel and the windows it owns.
// A camera's video pausing and running again, TV walls whose servers come
// online after the list, and a VMS the operator adds to the tour configuration.

#include "liveview/tests/LiveTestWorld.h"

#include "core/context/OrgFlags.h"
#include "core/events/VideoRequestQueue.h"
#include "liveview/RightToolDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/TreeImages.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/StateIcons.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallWnd.h"
#include "tvwall/VmsChannelButton.h"

namespace livetest {
namespace {

// The queue stepped by the test in place of its worker.
class CSteppedVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

// A two-screen wall of the server, its picture a file of its own.
tagSimServer WallServer(const char* id, const char* address, int order, bool screensEnabled)
{
    tagSimServer server;
    server.id = id;
    server.name = std::string("VMS ") + id;
    server.type = "VMS";
    server.ipAddress = address;
    server.port = 9100;
    server.departmentId = 1;
    tagSimTvWall wall{order, std::string("Wall ") + id,
                      {{1, "Left", "1", 10, 10, 300, 200}, {2, "Right", "1", 330, 10, 300, 200}}, {}};
    wall.picture = std::string("roadwall") + id + ".bmp";
    wall.pictureWidth = 640;
    wall.pictureHeight = 220;
    wall.order = order;
    for (tagSimScreen& screen : wall.screens)
        screen.enabled = screensEnabled;
    server.tvWalls = {wall};
    return server;
}

class ManageDlgWorldRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_firstOrgDone = firstOrgDone;
        // The test's login is the program's first: its organisation load readies the bar.
        firstOrgDone = false;
        m_world->SetUser({"admin", "admin", true, false, {}});
        m_world->SetDepartment({1, 0, "HQ"});
        tagSimDevice gate;
        gate.id = "D1";
        gate.name = "Gate";
        gate.type = "DVR";
        gate.manufacturer = "dahua";
        gate.departmentId = 1;
        gate.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
        m_world->SetDevice(gate);
        m_world->SetServer(WallServer("9001", "10.0.0.9", 3, true));
        // The user holds no right on either output of this server's wall.
        m_world->SetServer(WallServer("9002", "10.0.0.8", 4, false));

        app.vmsFolder = m_folder.Folder() + L"/vms";
        app.vmsListPath = m_folder.Folder() + L"/server_admin.kVms";
        ASSERT_TRUE(app.vmsStore.LoadVmsSchemes(app.vmsListPath));
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory()
                        .VideoQueue([](CCommonData& context) -> std::unique_ptr<IVideoQueueService> {
                            return std::make_unique<CSteppedVideoQueue>(GetOrgDirectory(&context),
                                                                        [&context] { return context.m_dorvan; });
                        })
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Build();
        m_context->m_programFolder = m_folder.Folder() + L"/";
        m_context->CreateMsgWnd(nullptr);
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&host));
    }

    void TearDown() override
    {
        if (CConfigTvWallDlg* tour = Tour())
            tour->ShowWindow(SW_HIDE);
        panel.DestroyWindow();
        m_context.reset();
        firstOrgDone = m_firstOrgDone;
    }

    // Lets the platform answer and the event window route its answers.
    void Answer()
    {
        for (int i = 0; i < 3; ++i) {
            DorvanRunPending(StandIn(*m_context));
            m_context->m_msgWnd.DrainQueue();
        }
    }

    void LogIn()
    {
        SendAdminLogin(*m_context);
        Answer();
        app.loginReady = true;
    }

    // The operator opens the channel from the panel's tree into window 0.
    void OpenInWindow0(const char* deviceId, int channel)
    {
        CDeviceTreeDlg* tree = panel.GetDeviceTree();
        ASSERT_NE(tree, nullptr);
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice(deviceId);
        const HTREEITEM item = tree->Tree().FindDeviceSubItem(channel, device, FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        panel.SelectWnd(0);
        tree->OpenItem(item);
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context.get()));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 10; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    const tagPaneState& Pane0()
    {
        return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(0);
    }

    const CPaneGrid& Grid() { return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid; }

    // The operator double-clicks window i of the grid.
    void DoubleClickWnd(int i)
    {
        const HWND pane = HWND::FromValue(static_cast<std::uint32_t>(panel.m_VideoCtrl.GetWndHandle(i)));
        ASSERT_TRUE(pane);
        kavo::test::DoubleClick(pane);
    }

    // The operator double-clicks the channel in the panel's tree, wherever the selection is.
    void OpenFromTree(const char* deviceId, int channel)
    {
        CDeviceTreeDlg* tree = panel.GetDeviceTree();
        ASSERT_NE(tree, nullptr);
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice(deviceId);
        const HTREEITEM item = tree->Tree().FindDeviceSubItem(channel, device, FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        tree->OpenItem(item);
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context.get()));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 10; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    // The channel number window i plays, -1 when it plays none.
    int PlayingIn(int i)
    {
        std::vector<tagPlayInfo> entries;
        GetOrgDirectory(m_context.get())->GetWndPlayInfo(static_cast<int>(panel.m_VideoCtrl.GetWndHandle(i)), entries);
        for (const tagPlayInfo& entry : entries)
            if (entry.state == 1)
                return entry.channel;
        return -1;
    }

    CConfigTvWallDlg* Tour() { return dynamic_cast<CConfigTvWallDlg*>(m_context->GetWindow(SLOT_CONFIG_TV_WALL)); }
    HWND TourItem(int id) { return kavo::test::FindChildById(Tour()->GetSafeHwnd(), id); }
    CString TourState()
    {
        CString text;
        Tour()->GetDlgItemText(IDC_TVC_VMS_STATE, text);
        return text;
    }

    std::shared_ptr<CSimWorld> m_world = std::make_shared<CSimWorld>();
    CTestFolder m_folder{"kavo_liveview_road"};
    CLiveTestApp app;
    CTestContext m_context;
    CWnd host;
    CManageDlg panel;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
    bool m_firstOrgDone = false;
};

// The world pauses the camera 10 s after the login for 5 s: the window says
// "Pause video stream" over its last picture, and when the video runs again
// the window is marked busy with the text gone and new pictures come.
TEST_F(ManageDlgWorldRoad, APausedCameraIsSaidInItsWindowUntilItRunsAgain)
{
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(1'800'000'000'000);
    tagSimScheduledAlarm pause;
    pause.sourceId = "D1";
    pause.channel = 0;
    pause.startSeconds = 10;
    pause.lengthSeconds = 5;
    pause.what = SimScheduled::StreamPause;
    m_world->SetAlarmSchedule({pause});
    LogIn();
    OpenInWindow0("D1", 0);
    ASSERT_FALSE(HasFailure());
    const int pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(0));
    ASSERT_FALSE(Pane0().idle);
    EXPECT_TRUE(Pane0().text.empty());

    kavo::CClock::Advance(10 * 1000);
    Answer();
    EXPECT_EQ(kavo::ToNarrow(Pane0().text, CP_UTF8), "Pause video stream");
    const int frames = DorvanFrameCount(StandIn(*m_context), pane);
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanFrameCount(StandIn(*m_context), pane), frames) << "no picture while paused";

    kavo::CClock::Advance(5 * 1000);
    Answer();
    EXPECT_TRUE(Pane0().text.empty());
    EXPECT_FALSE(Pane0().idle) << "busy again";
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanFrameCount(StandIn(*m_context), pane), frames + 1);
}

// A double-click on an empty window of the four shows it alone; a channel
// then double-clicked in the tree opens in that window, on the screen, and
// the next one takes its place there (before, the tree went on to the next
// window, which the grid then showed alone and empty, so that every channel
// opened out of sight and the grid, back, showed a later page). A second
// double-click brings the four back, from the first, and opening goes on
// from window to window.
TEST_F(ManageDlgWorldRoad, AChannelOpensInTheWindowShownAlone)
{
    LogIn();
    ASSERT_EQ(panel.m_nWndsInLayout, 4);
    panel.SelectWnd(0);
    DoubleClickWnd(0);
    ASSERT_TRUE(Grid().IsFullPane());
    ASSERT_EQ(Grid().Current(), 0);

    OpenFromTree("D1", 0);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Grid().Current(), 0) << "the window shown alone is still the one shown";
    EXPECT_EQ(PlayingIn(0), 0);
    EXPECT_TRUE(Grid().IsShown(0));
    OpenFromTree("D1", 1);
    EXPECT_EQ(PlayingIn(0), 1) << "the next channel takes the window shown";
    EXPECT_EQ(PlayingIn(1), -1) << "nothing opened out of sight";

    DoubleClickWnd(0);
    EXPECT_FALSE(Grid().IsFullPane());
    EXPECT_EQ(Grid().PageStart(), 0);
    EXPECT_EQ(Grid().Count(), 4);
    OpenFromTree("D1", 0);
    EXPECT_EQ(PlayingIn(0), 0);
    EXPECT_EQ(panel.m_nSelectedWnd, 1) << "in the grid again, the next window takes the next channel";
}

// A layout chosen while one window is shown alone shows its windows (before,
// the window stayed alone, and took two double-clicks to bring the grid back).
TEST_F(ManageDlgWorldRoad, ALayoutChosenWhileAWindowIsShownAloneShowsItsWindows)
{
    LogIn();
    panel.SelectWnd(1);
    DoubleClickWnd(1);
    ASSERT_TRUE(Grid().IsFullPane());
    kavo::test::Click(panel.GetDlgItem(IDC_SPLIT_9)->GetSafeHwnd());
    EXPECT_FALSE(Grid().IsFullPane());
    EXPECT_EQ(Grid().Count(), 9);
    EXPECT_TRUE(Grid().IsShown(0));
    EXPECT_TRUE(Grid().IsShown(8));
    DoubleClickWnd(1);
    EXPECT_TRUE(Grid().IsFullPane()) << "one double-click shows the window alone again";
}

// A window shows the alarms of the channel it plays, of the kinds it draws:
// the world's external alarm on the input of the same number and a motion
// alarm of a channel no window plays leave it as it was; a motion alarm of
// its channel marks it until it ends.
TEST_F(ManageDlgWorldRoad, AWindowShowsOnlyTheVideoAlarmsOfItsChannel)
{
    LogIn();
    OpenInWindow0("D1", 0);
    ASSERT_FALSE(HasFailure());
    const unsigned icons = Pane0().icons;
    m_world->StartAlarm({"D1", 0, 2});
    m_world->StartAlarm({"D1", 1, 3});
    Answer();
    EXPECT_EQ(Pane0().icons, icons);
    m_world->StartAlarm({"D1", 0, 3});
    Answer();
    EXPECT_TRUE(HasIcon(Pane0(), 3));
    m_world->EndAlarm({"D1", 0, 3});
    Answer();
    EXPECT_EQ(Pane0().icons, icons);
}

// A user granted channel 0 of the gate recorder alone: his tree holds that
// channel and not the yard camera. The stream he opens, the world's alarms and the devices
// going offline change the images of the items it was built with and add
// none, whether the event concerns his sources or not.
TEST_F(ManageDlgWorldRoad, TheTreeMarksOnlyTheItemsItWasBuiltWith)
{
    m_world->SetDevice({.id = "C9", .name = "Yard cam", .type = "IPC", .departmentId = 1,
                        .channels = {{0, "Yard", 91, "2"}}, .alarmInputs = {{0, "Yard gate"}}});
    tagSimGrant gate;
    gate.deviceId = "D1";
    gate.channels = 0b01;
    m_world->SetUser({"admin", "admin", false, false, {gate}});
    LogIn();
    CMyTreeCtrl& tree = panel.GetDeviceTree()->Tree();
    CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice("D1");
    const HTREEITEM recorder = tree.FindItemById(FL_NODE_DEVICE, "D1");
    ASSERT_TRUE(recorder);
    ASSERT_FALSE(tree.FindDeviceSubItem(1, device, FL_NODE_CHANNEL)) << "channel 1 is not his";
    ASSERT_FALSE(tree.FindItemById(FL_NODE_DEVICE, "C9")) << "nor the camera";
    const UINT items = tree.GetCount();
    OpenInWindow0("D1", 0);
    ASSERT_FALSE(HasFailure());
    auto image = [&tree](HTREEITEM item) {
        int normal = -1;
        int selected = -1;
        tree.GetItemImage(item, normal, selected);
        return normal;
    };
    const HTREEITEM channel = tree.FindDeviceSubItem(0, device, FL_NODE_CHANNEL);
    EXPECT_EQ(image(channel), GetChannelImage(0, 1, 1, "1")) << "playing";
    for (const tagSimAlarm& alarm : {tagSimAlarm{"D1", 1, 3}, tagSimAlarm{"C9", 0, 2}, tagSimAlarm{"C9", 0, 3}})
        m_world->StartAlarm(alarm);
    m_world->SetDeviceOnline("C9", false);
    m_world->SetDeviceOnline("D1", false);
    Answer();
    EXPECT_EQ(image(recorder), GetDeviceImage(0, 0, 0, "DVR")) << "his recorder offline";
    EXPECT_EQ(tree.GetCount(), items);
    EXPECT_FALSE(tree.FindDeviceSubItem(1, device, FL_NODE_CHANNEL));
    EXPECT_FALSE(tree.FindItemById(FL_NODE_DEVICE, "C9"));
}

// The walls come from the list whatever their servers' state: a wall whose
// server is offline when the list comes, and one on whose outputs the user
// holds no right, are both offered with their screens disabled; the server
// coming online enables its screens in the open send dialog.
TEST_F(ManageDlgWorldRoad, WallsOfTheListStayAndTheirScreensFollowTheServersState)
{
    m_world->SetServerOnline("9001", false);
    LogIn();
    const tagLogicMsg listRequest = MakeLogicMsg(DORVAN_TV_WALL_CONFIG);
    m_context->SendLogicCommand(&listRequest);
    Answer();
    ASSERT_EQ(panel.GetTvWalls().size(), 2u);

    panel.ShowSendToVmsDlg(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    Answer();
    CSendtoVMSDlg* dialog = panel.GetSendToVmsDlg();
    ASSERT_NE(dialog, nullptr);
    CTvWallWnd& wall = dialog->GetTvWallWnd();
    ASSERT_EQ(wall.GetTvWalls().size(), 2u);
    ASSERT_EQ(wall.GetCurrentWall(), 3);
    CVmsChannelButton* left = wall.GetTvWalls().at(3).screens.at(1).button;
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->IsWindowEnabled()) << "its server is offline";

    m_world->SetServerOnline("9001", true);
    Answer();
    EXPECT_TRUE(left->IsWindowEnabled()) << "the platform told of the server's state";

    dialog->ApplySelection(4, true);
    Answer();
    ASSERT_EQ(wall.GetCurrentWall(), 4);
    for (const auto& [key, screen] : wall.GetTvWalls().at(4).screens) {
        ASSERT_NE(screen.button, nullptr);
        EXPECT_FALSE(screen.button->IsWindowEnabled()) << "no right on output " << screen.index;
    }

    // The tour configuration offers both walls too.
    panel.GetRightToolDlg()->SendMessage(WM_COMMAND, ID_RIGHT_TV_WALL_CONFIG);
    ASSERT_NE(Tour(), nullptr);
    EXPECT_EQ(Tour()->WallPicture().GetTvWalls().size(), 2u);
}

// The operator adds the world's VMS to the tour configuration: an empty
// address is refused with a message; an address that answers is online at
// once; the state line follows the server going off- and online.
TEST_F(ManageDlgWorldRoad, AnAddedVmsShowsAtOnceWhetherItAnswers)
{
    LogIn();
    panel.GetRightToolDlg()->SendMessage(WM_COMMAND, ID_RIGHT_TV_WALL_CONFIG);
    ASSERT_NE(Tour(), nullptr);
    auto* address = static_cast<CIPAddressCtrl*>(Tour()->GetDlgItem(IDC_TVC_IP));
    ASSERT_NE(address, nullptr);

    address->ClearAddress();
    Tour()->SetDlgItemText(IDC_TVC_PORT, L"9100");
    kavo::test::Click(TourItem(IDC_TVC_VMS_ADD));
    const auto boxes = m_answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Please input the vms ip!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));

    address->SetAddress(10, 0, 0, 9);
    kavo::test::Click(TourItem(IDC_TVC_VMS_ADD));
    EXPECT_EQ(m_answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(TourState(), CString(L"vms is online"));

    m_world->SetServerOnline("9001", false);
    EXPECT_TRUE(kavo::test::PumpUntil([this] { return TourState() == CString(L"vms is offline"); }))
        << "the VMS client lost the login";
    m_world->SetServerOnline("9001", true);
    panel.SendMessage(WM_TIMER, CManageDlg::kTimerVmsRelogin);
    EXPECT_EQ(TourState(), CString(L"vms is online")) << "logged in again at the next tick";
}

// A grant taken away while the user watches: the platform's organisation
// change drops the camera from his tree, and its stream, which the platform
// would keep open, closes in his window at once; a stream of a channel he is
// still given plays on.
TEST_F(ManageDlgWorldRoad, AStreamWhoseGrantIsTakenAwayClosesAtTheOrganisationChange)
{
    tagSimUser watcher{"watcher", "watcher", false, false, {tagSimGrant{"D1"}}};
    m_world->SetUser(watcher);
    SendLogin(*m_context, "watcher", "watcher");
    Answer();
    app.loginReady = true;
    OpenInWindow0("D1", 0);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(PlayingIn(0), 0);

    watcher.grants[0].channels = 0x2; // channel 1 only
    m_world->SetUser(watcher);
    Answer();
    EXPECT_EQ(PlayingIn(0), -1) << "the stream of channel 0 closed";
    EXPECT_TRUE(Pane0().idle);

    watcher.grants[0].channels = 0x3;
    m_world->SetUser(watcher);
    Answer();
    OpenInWindow0("D1", 0);
    ASSERT_EQ(PlayingIn(0), 0);
    watcher.grants[0].channels = 0x1; // channel 0 is still his
    m_world->SetUser(watcher);
    Answer();
    EXPECT_EQ(PlayingIn(0), 0) << "a stream he may still watch plays on";
}

} // namespace
} // namespace livetest
