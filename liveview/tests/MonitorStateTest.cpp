// The monitor state: written and read back through the scheme file, saved
// from the panel's windows, reopened window by window as devices come online.

#include "liveview/MonitorState.h"
#include "liveview/tests/BottomToolTestWorld.h"
#include "organisation/favourites/UserHistoryDlg.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace bartest {
namespace {

// Each window gets its own id and device id, so a window that is lost or swapped on the way shows
// at its index. Window 5, for example, is written as id 105, channel 1, device "dev5".
TEST(MonitorState, SixtyFourWindowsRoundTripThroughTheFile)
{
    std::vector<std::vector<tagSavedChannel>> windows(kSavedWindows);
    for (int i = 0; i < kSavedWindows; ++i) {
        tagSavedChannel saved;
        saved.id = 100 + i;
        saved.channel = i % 4;
        saved.deviceId = "dev" + std::to_string(i);
        windows[i].push_back(saved);
    }
    CMonitorScheme written;
    // The type decides where the id is read back. With MONITOR_STATE_TASK the 7 returns as taskId
    // and planId stays 0; 12 returns as firstWindow and 36 as layout.
    WriteMonitorState(written, {"Night", MONITOR_STATE_TASK, 7, 12, 36}, windows);
    const std::string path = ::testing::TempDir() + "/roundtrip.kavoMonitor";
    ASSERT_EQ(written.SaveFile(path.c_str()), 0);

    // A second object does the reading, so the values checked below can only have come through the
    // file.
    CMonitorScheme read;
    ASSERT_EQ(read.LoadFile(path.c_str()), 0);
    tagSavedMonitorState state;
    ASSERT_TRUE(ReadMonitorState(read, state));
    EXPECT_EQ(state.taskName, L"Night");
    EXPECT_EQ(state.taskId, 7);
    EXPECT_EQ(state.planId, 0);
    EXPECT_EQ(state.firstWindow, 12);
    EXPECT_EQ(state.layout, 36);
    // This has to be an ASSERT: the loop below indexes reopen up to kSavedWindows and must not run
    // on a shorter list.
    ASSERT_EQ(state.reopen.size(), 64u);
    for (int i = 0; i < kSavedWindows; ++i) {
        ASSERT_EQ(state.reopen[i].size(), 1u) << i;
        const tagSavedChannel& saved = state.reopen[i].front();
        EXPECT_EQ(saved.id, 100 + i);
        EXPECT_EQ(saved.channel, i % 4);
        EXPECT_EQ(saved.deviceId, "dev" + std::to_string(i));
        // The test sets no timeSpan, so 10 is what a saved channel carries when nothing else was
        // given.
        EXPECT_EQ(saved.timeSpan, 10);
    }
}

// A saved layout is a window count, and the function turns it into the command that sets that
// layout: 4 gives 4718 and 64 gives 4728. Counts with no command of their own, here 7 and 0, fall
// back to 4717, the command of the single window.
TEST(MonitorState, SavedLayoutsComeBackByTheirCommands)
{
    struct Case { int layout; int command; };
    const Case cases[] = {{4, 4718}, {10, 4722}, {64, 4728}, {100, 4729}, {1, 4717}, {7, 4717}, {0, 4717}};
    for (const Case& c : cases)
        EXPECT_EQ(LayoutCommandOfSaved(c.layout), c.command) << c.layout;
}

TEST(MonitorState, NoConfigurationReadsNothing)
{
    CMonitorScheme empty;
    tagSavedMonitorState state;
    // With no configuration in the scheme the read reports false and adds no windows, so a caller
    // is left with nothing to reopen.
    EXPECT_FALSE(ReadMonitorState(empty, state));
    EXPECT_TRUE(state.reopen.empty());
}

// A camera the platform lists with no right of the user's on it, in a
// department of its own.
void AddCameraNotHis(IFLXmlNode* root)
{
    // The root is also the factory for new nodes, so it must implement IFLOrganization. Each
    // created node is then cast to the interface of its kind to fill in its fields.
    auto* factory = dynamic_cast<IFLOrganization*>(root);
    IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
    dynamic_cast<IFLDepartment*>(department)->departmentId = 2;
    root->AddDepartment(0, department);
    IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
    auto* device = dynamic_cast<IFLDevice*>(node);
    SetField(device->deviceId, "7007");
    SetField(device->deviceType, "IPC");
    SetField(device->deviceName, "Window");
    IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
    auto* channel = dynamic_cast<IFLChannel*>(channelNode);
    // This id differs from the device's on purpose: an IPC device is saved by its device id, so a
    // saved pane names this camera as 7007 and not as 700.
    channel->channelId = 700;
    SetField(channel->channelName, "Window");
    device->AddChannel(0, channelNode);
    department->AddDevice(0, node);
}

// Puts the panel before an organisation with two devices the user may watch, 3001 and 5001, and
// one he may not, 7007. The history window is created only by tests that call CreateHistory; the
// others run without one in its slot.
class MonitorStatePanel : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        // The user watches the fixture's devices live; the camera 7007 is not his.
        const auto fill = module.fill;
        // The earlier filler is held by value. Calling module.fill from inside the lambda would
        // call the lambda itself without end.
        module.fill = [fill](IFLXmlNode* root) {
            fill(root);
            AddCameraNotHis(root);
        };
        COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
        // The rights below are written to the devices found after this reload, so the reload has
        // to come first.
        directory->Reload();
        for (const char* id : {"3001", "5001"}) {
            CFLDevice* device = directory->FindDevice(id);
            ASSERT_NE(device, nullptr);
            device->rights.listed = 1;
            device->rights.liveViewRight = 1;
            // Each channel of the device gets the right, so channels 0 and 1 of 3001 can both be
            // reopened.
            std::fill(std::begin(device->rights.channelLiveView), std::end(device->rights.channelLiveView), 1);
        }
    }
    void TearDown() override
    {
        // The slot is emptied before the window goes, so the context does not keep a pointer to a
        // destroyed window while the base class tears down the rest.
        m_context->SetWindow(SLOT_USER_HISTORY, nullptr);
        history.DestroyWindow();
        BottomToolFixture::TearDown();
    }
    void CreateHistory()
    {
        ASSERT_TRUE(history.Create(CUserHistoryDlg::IDD, &host));
        // Marks the history as loaded by hand, because a reopen is put off until it is.
        // ReopenWaitsForTheHistoryToLoad sets the flag back to false to test that wait.
        history.m_bLoaded = true;
        m_context->SetWindow(SLOT_USER_HISTORY, &history);
    }
    // Counts the queued requests of kind 1 in phase 1. Jobs stay in the queue between calls, so
    // the tests compare running totals: 2 after the first device and 3 after the second.
    int OpenJobs()
    {
        int count = 0;
        for (const tagVideoRequest& job : Queue().GetIncoming())
            count += job.kind == 1 && job.phase == 1 ? 1 : 0;
        return count;
    }

    // The names of today's history entries.
    std::vector<CString> HistoryNames()
    {
        std::vector<CString> names;
        CTreeCtrl& tree = history.GetTree();
        // The tree has two levels below its root: the outer loop goes through the days, the inner
        // one through the entries of each day, and names come out in tree order.
        for (HTREEITEM day = tree.GetChildItem(history.GetRootItem()); day; day = tree.GetNextSiblingItem(day))
            for (HTREEITEM entry = tree.GetChildItem(day); entry; entry = tree.GetNextSiblingItem(entry))
                names.push_back(tree.GetItemText(entry));
        return names;
    }

    CUserHistoryDlg history;
};

TEST_F(MonitorStatePanel, SaveRecordsTheLiveWindowsAndTheRunningTask)
{
    AddTask("Lobby", 1);
    MakeReady();
    // The task must be running before the save, since its name and type go into the saved
    // configuration.
    Command(ID_MONITOR_FIRST_TASK);
    const int pane0 = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(0));
    // Index 70 lies past the 64 windows a state holds, so the stream placed there must not make
    // the configuration grow.
    const int pane70 = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(70));
    const int pane2 = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(2));
    const int pane3 = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(3));
    module.windows[pane0] = {CFakeDorvan::Entry("3001", 1, pane0, 1, 1)};
    // The same channel as in window 0 except for the last argument, 4 instead of 1. That alone
    // keeps it out of the saved state.
    module.windows[pane2] = {CFakeDorvan::Entry("3001", 1, pane2, 1, 4)};
    // Two streams share this window: 5001 is in the directory and 9999 is not, so only one channel
    // is expected back.
    module.windows[pane3] = {CFakeDorvan::Entry("5001", 0, pane3, 1, 1), CFakeDorvan::Entry("9999", 0, pane3, 1, 1)};
    module.windows[pane70] = {CFakeDorvan::Entry("3001", 0, pane70, 1, 1)};

    panel.SaveMonitorState();
    CMonitorScheme& states = app.states;
    CSchemeConfig* config = states.GetFirstConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_STREQ(config->name, "Lobby");
    EXPECT_EQ(config->type, MONITOR_STATE_TASK);
    EXPECT_EQ(config->windows, 64);
    XMLChannel* gate = config->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(gate, nullptr);
    // The saved id is the channel's id in the organisation, 101 for channel 1 of device 3001,
    // while the channel number itself is kept in no.
    EXPECT_EQ(gate->id, 101);
    EXPECT_EQ(gate->no, 1);
    EXPECT_EQ(config->m_Windows[2]->GetChannelCount(), 0) << "a stream a tour or task opened comes back with it";
    XMLChannel* camera = config->m_Windows[3]->GetFirstChannel();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->id, 5001) << "an IPC device is saved by its device id read as a number";
    EXPECT_EQ(config->m_Windows[3]->GetChannelCount(), 1) << "a device the directory lacks is left out";
}

TEST_F(MonitorStatePanel, WithNothingRunningTheStateIsTheLayoutsOwn)
{
    const int pane1 = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(1));
    module.windows[pane1] = {CFakeDorvan::Entry("3001", 0, pane1, 1, 1)};
    panel.SaveMonitorState();
    CSchemeConfig* config = app.states.GetFirstConfig();
    ASSERT_NE(config, nullptr);
    // Without a running task the configuration takes this fixed name and the type
    // MONITOR_STATE_NONE.
    EXPECT_STREQ(config->name, "MonitorState");
    EXPECT_EQ(config->type, MONITOR_STATE_NONE);
    EXPECT_EQ(config->num, 4) << "the layout's window count";
    XMLChannel* gate = config->m_Windows[1]->GetFirstChannel();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->id, 100);
}

TEST_F(MonitorStatePanel, EachDeviceReopensItsOwnWindowsOnce)
{
    CreateHistory();
    tagSavedChannel gate{100, 0, 10, -1, 0, 0, "3001"};
    tagSavedChannel lobby{101, 0, 10, -1, 0, 1, "3001"};
    tagSavedChannel camera{5001, 0, 10, -1, 0, 0, "5001"};
    // Each item pairs a window index with its saved channels. Windows 0 and 2 belong to 3001 and
    // give two jobs, window 5 gives the third for 5001, and the empty window 6 gives none.
    panel.m_SavedState.reopen = {{0, {gate}}, {2, {lobby}}, {5, {camera}}, {6, {}}};
    panel.m_SavedState.layout = 10;

    panel.ReopenDeviceVideos("3001");
    EXPECT_EQ(OpenJobs(), 2);
    // The first device to come back also brings the saved layout, here 10 windows in place of the
    // 4 the panel starts with.
    EXPECT_EQ(panel.m_nWndsInLayout, 10);
    panel.ReopenDeviceVideos("3001");
    EXPECT_EQ(OpenJobs(), 2) << "a device's windows are reopened once";
    panel.ReopenDeviceVideos("5001");
    EXPECT_EQ(OpenJobs(), 3);
}

TEST_F(MonitorStatePanel, ReopenWaitsForTheHistoryToLoad)
{
    CreateHistory();
    history.m_bLoaded = false;
    panel.m_SavedState.reopen = {{0, {tagSavedChannel{100, 0, 10, -1, 0, 0, "3001"}}}};
    static_cast<IManageDlgFavoriteTarget&>(panel).ReopenLastVideos();
    EXPECT_EQ(OpenJobs(), 0);
    // The early call is not lost: it leaves a mark on the history that a reopen is still due.
    EXPECT_TRUE(history.m_bReopenPending);
    history.m_bLoaded = true;
    static_cast<IManageDlgFavoriteTarget&>(panel).ReopenLastVideos();
    EXPECT_EQ(OpenJobs(), 1);
    static_cast<IManageDlgFavoriteTarget&>(panel).ReopenLastVideos();
    // Unlike ReopenDeviceVideos, this call leaves the saved windows in place, so a repeat asks for
    // the same window again and the total goes from 1 to 2.
    EXPECT_EQ(OpenJobs(), 2) << "reopening every window keeps the map";
}

TEST_F(MonitorStatePanel, LoginReadyStartsTheSavedTaskWhenStateIsOn)
{
    CSchemeTask* task = AddTask("Lobby", 1);
    CMonitorScheme saved;
    // The window list is empty, so whatever starts after login comes from the saved task and not
    // from reopened windows.
    WriteMonitorState(saved, {"Lobby", MONITOR_STATE_TASK, task->id, 0, 4}, {});
    ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state0.kavoMonitor").c_str()), 0);
    // Must be set before OnLoginReady, which takes up the saved state from the file written above.
    app.loginState = 1;
    Bar().OnLoginReady();
    EXPECT_EQ(panel.m_SavedState.taskId, task->id);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"Lobby");
    const auto codes = module.Codes();
    ASSERT_FALSE(codes.empty());
    // The login is logged before the saved task starts, so its request is the first the module
    // receives.
    EXPECT_EQ(codes.front(), DORVAN_LOG_LOGIN);
    const tagLogicMsg login = module.Requests().front();
    EXPECT_NE(login.GetPathText().find("10.0.0.1.lts"), std::string::npos);
    EXPECT_NE(login.GetLongText().find("UserName:admin"), std::string::npos);
}

// The history has loaded at login, before the first organisation load reads
// the saved state: the saved windows open then, on the saved layout.
TEST_F(MonitorStatePanel, LoginReadyReopensTheSavedWindowsOfThePersonalState)
{
    CreateHistory();
    std::vector<std::vector<tagSavedChannel>> windows(kSavedWindows);
    windows[0].push_back(tagSavedChannel{100, 0, 10, -1, 0, 0, "3001"});
    windows[1].push_back(tagSavedChannel{101, 0, 10, -1, 0, 1, "3001"});
    CMonitorScheme saved;
    // Type 0 and id 0 name no task or plan, so the saved windows themselves are reopened.
    WriteMonitorState(saved, {"MonitorState", 0, 0, 0, 4}, windows);
    ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state0.kavoMonitor").c_str()), 0);
    app.loginState = 1;
    Bar().OnLoginReady();
    std::vector<std::pair<std::string, int>> opened;
    for (const tagVideoRequest& job : Queue().GetIncoming())
        if (job.kind == 1 && job.phase == 1)
            opened.emplace_back(job.deviceId, job.channel);
    // The whole list is compared, which fixes the order too: window 0 with channel 0 comes before
    // window 1 with channel 1.
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{"3001", 0}, {"3001", 1}}));
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
}

} // namespace
} // namespace bartest

namespace bartest {
namespace {

// A saved state holding his recorder's channel, a camera not his and a
// device gone from the organisation: the camera's pane stays empty and
// enters no history of his; the others are asked for as before.
TEST_F(MonitorStatePanel, ASavedPaneOfACameraNotHisStaysEmptyAndOutOfHisHistory)
{
    CreateHistory();
    std::vector<std::vector<tagSavedChannel>> windows(kSavedWindows);
    windows[0].push_back(tagSavedChannel{100, 0, 10, -1, 0, 0, "3001"});
    windows[1].push_back(tagSavedChannel{7007, 0, 10, -1, 0, 0, "7007"});
    windows[2].push_back(tagSavedChannel{9999, 0, 10, -1, 0, 0, "9999"});
    CMonitorScheme saved;
    WriteMonitorState(saved, {"MonitorState", 0, 0, 0, 4}, windows);
    ASSERT_EQ(saved.SaveFile((app.stateFolder + "/state0.kavoMonitor").c_str()), 0);
    app.loginState = 1;
    Bar().OnLoginReady();
    std::vector<std::pair<std::string, int>> opened;
    for (const tagVideoRequest& job : Queue().GetIncoming())
        if (job.kind == 1 && job.phase == 1)
            opened.emplace_back(job.deviceId, job.channel);
    // Only a device that is listed without the right is held back. 9999 is not in the directory at
    // all, so its window is still asked for.
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{"3001", 0}, {"9999", 0}}));
    // Of the two windows asked for, only the one of 3001 enters the history.
    EXPECT_EQ(HistoryNames(), std::vector<CString>{L"Gate"});

    // The camera coming online opens nothing either.
    panel.ReopenDeviceVideos("7007");
    // The total is still the two jobs from login, for 3001 and 9999.
    EXPECT_EQ(OpenJobs(), 2);
}

} // namespace
} // namespace bartest
