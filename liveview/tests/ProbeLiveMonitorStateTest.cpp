// Probes of the monitor state: what the panel saves when the operator quits,
// what it reads back after login, and how it reopens the saved windows.

#include "liveview/tests/ProbeLiveWorld.h"
#include "organisation/favourites/UserHistoryDlg.h"

using namespace probe;

namespace {

// A null window gives an empty list. The window itself keeps the position of the walk, so
// GetFirstChannel has to come before GetNextChannel.
std::vector<XMLChannel*> Channels(CSchemeWindow* window)
{
    std::vector<XMLChannel*> channels;
    if (!window)
        return channels;
    for (XMLChannel* channel = window->GetFirstChannel(); channel; channel = window->GetNextChannel())
        channels.push_back(channel);
    return channels;
}

} // namespace

class ProbeLiveMonitorState : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        CreatePanel();
    }
    void TearDown() override
    {
        // The slot is emptied before the history window is destroyed, so the context does not keep
        // a pointer to it. This comes before the base TearDown, because the context and the host
        // window belong to the fixture.
        if (m_history) {
            m_context->SetWindow(SLOT_USER_HISTORY, nullptr);
            m_history->DestroyWindow();
            m_history.reset();
        }
        ProbeLiveFixture::TearDown();
    }
    // The saved state of the last session: a configuration with the given
    // layout, first window and one channel per listed window.
    void SavedState(int layout, int firstWindow, std::vector<std::tuple<int, int, const char*, int>> windows,
                    int type = 0, const char* name = "MonitorState", int id = 0)
    {
        // Older configurations are removed, so the one added here is the one that a load finds
        // first.
        app.states.ClearConfigs();
        CSchemeConfig* config = app.states.AddConfig(name, 100, id, type, firstWindow, layout);
        // The windows have to exist before the loop below can index them. Window numbers passed to
        // this helper must therefore stay below 64.
        config->SetWindowCount(64);
        for (auto [window, channelId, deviceId, channel] : windows) {
            XMLChannel* entry = config->m_Windows[window]->AddChannel(channelId, 0, 10, -1, 0);
            entry->SetDeviceId(deviceId);
            entry->no = channel;
        }
    }
    // The loaded flag decides whether a reopen runs at once or is left pending, so a probe chooses
    // it here or changes it later.
    void History(bool loaded)
    {
        m_history = std::make_unique<CUserHistoryDlg>(&host);
        ASSERT_TRUE(m_history->Create(CUserHistoryDlg::IDD, &host));
        m_history->m_bLoaded = loaded;
        m_context->SetWindow(SLOT_USER_HISTORY, m_history.get());
    }
    // Reads the open requests without taking them out of the queue. Counts therefore add up over a
    // probe, and a second call returns the earlier requests as well.
    std::vector<tagVideoRequest> Opens()
    {
        std::vector<tagVideoRequest> opens;
        for (const tagVideoRequest& job : Queue().GetIncoming())
            if (job.kind == 1 && job.phase == 1)
                opens.push_back(job);
        return opens;
    }
    std::unique_ptr<CUserHistoryDlg> m_history;
};

TEST_F(ProbeLiveMonitorState, QuitWithARunningTaskSavesTheTaskAndTheLiveWindows)
{
    CSchemeTask* task = app.plans.AddTask("Patrol", 4);
    ASSERT_NE(task, nullptr);
    task->SetWindowCount(4);
    task->m_Windows[0]->AddChannel(303, 0, 10, -1, 1)->SetDeviceId("7701");
    // The task is started through the bottom bar's runner.
    panel.GetBottomBar()->m_bReady = 1;
    panel.GetBottomBar()->StartTaskOrPlan(task->id, L"Patrol", 0);
    ASSERT_TRUE(panel.GetBottomBar()->HasRunningTask());
    // The saved layout must be this count of nine, not the four windows of the task.
    panel.OnSplitLayout(4721);  // nine windows
    // The arguments after the device are the channel, the live flag and the stream field. Of the
    // streams below, just those of windows 1 and 3 meet the conditions for being saved.
    Play(1, "7701", 3, 1, 1);
    Play(2, "7701", 0, 1, 4);   // another stream field: not saved
    Play(3, "7702", 0, 1, 1);
    Play(4, "7701", 0, 0, 1);   // not live
    Play(5, "9999", 0, 1, 1);   // no longer in the organisation
    Play(70, "7701", 3, 1, 1);  // beyond window 63
    panel.SaveMonitorState();

    CSchemeConfig* config = app.states.GetFirstConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(app.states.GetConfigCount(), 1);
    EXPECT_STREQ(config->name, "Patrol");
    EXPECT_EQ(config->type, 1);
    EXPECT_EQ(config->id, task->id);
    EXPECT_EQ(config->wndNO, panel.GetFirstVisibleWnd());
    EXPECT_EQ(config->num, 9);
    EXPECT_EQ(config->windows, 64);

    std::vector<XMLChannel*> one = Channels(config->m_Windows[1]);
    ASSERT_EQ(one.size(), 1u);
    // The id is that of the channel in the organisation, 303, while the channel number 3 goes into
    // a separate field.
    EXPECT_EQ(one[0]->id, 303);
    EXPECT_EQ(one[0]->subStream, 0);
    EXPECT_EQ(one[0]->timeSpan, 10);
    EXPECT_EQ(one[0]->presetPos, -1);
    EXPECT_EQ(one[0]->devType, 0);
    EXPECT_STREQ(one[0]->deviceId, "7701");
    EXPECT_EQ(one[0]->no, 3);
    EXPECT_TRUE(Channels(config->m_Windows[2]).empty());
    std::vector<XMLChannel*> three = Channels(config->m_Windows[3]);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0]->id, 7702);
    EXPECT_EQ(three[0]->no, 0);
    EXPECT_TRUE(Channels(config->m_Windows[4]).empty());
    EXPECT_TRUE(Channels(config->m_Windows[5]).empty());
    EXPECT_TRUE(Channels(config->m_Windows[70]).empty());

    // The saves are compared as a list, so their number and their order both count.
    EXPECT_EQ(app.stateSaves, (std::vector<int>{0, 1}));
}

TEST_F(ProbeLiveMonitorState, QuitWithNothingRunningSavesMonitorStateOfTypeZero)
{
    // Without a task the configuration gets a fixed name and type 0 in place of the task's name
    // and type 1, and its windows stay empty.
    panel.SaveMonitorState();
    CSchemeConfig* config = app.states.GetFirstConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_STREQ(config->name, "MonitorState");
    EXPECT_EQ(config->type, 0);
    EXPECT_EQ(config->num, 4);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(Channels(config->m_Windows[i]).empty()) << i;
}

TEST_F(ProbeLiveMonitorState, LoadKeepsTheSavedTaskLayoutAndWindows)
{
    SavedState(10, 3, {{0, 303, "7701", 3}, {2, 400, "7702", 0}}, 1, "Patrol", 7);
    panel.LoadSavedMonitorState();
    EXPECT_EQ(Narrow(panel.m_SavedState.taskName), "Patrol");
    EXPECT_EQ(panel.m_SavedState.taskId, 7);
    EXPECT_EQ(panel.m_SavedState.layout, 10);
    EXPECT_EQ(panel.m_SavedState.firstWindow, 3);
    // The entries are asserted first, because the index operator used below would create a missing
    // one and hide the failure.
    ASSERT_EQ(panel.m_SavedState.reopen.count(0), 1u);
    ASSERT_EQ(panel.m_SavedState.reopen.count(2), 1u);
    EXPECT_EQ(panel.m_SavedState.reopen[0].at(0).deviceId, "7701");
    EXPECT_EQ(panel.m_SavedState.reopen[0].at(0).channel, 3);
}

TEST_F(ProbeLiveMonitorState, ReopenQueuesTheFirstChannelOfEachWindowAndRestoresTheLayout)
{
    // A saved count without a layout command, such as 7, falls back to command 4717 and one
    // window. A start count of 7 behaves differently and really gives seven windows.
    struct Case
    {
        int layout;
        int command;
        int windows;
    } cases[] = {{10, 4722, 10}, {16, 4724, 16}, {7, 4717, 1}};
    // With the history panel loaded, the reopen runs at once and does not wait.
    History(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        size_t before = 0;
        SavedState(c.layout, 0, {{0, 303, "7701", 3}, {2, 400, "7702", 0}});
        panel.LoadSavedMonitorState();
        // Back to four windows, so that the layout checked below can come from nothing but the
        // reopen.
        panel.OnSplitLayout(4718);
        before = Opens().size();
        size_t saved = panel.m_SavedState.reopen.size();
        panel.ReopenLastVideos();
        std::vector<tagVideoRequest> opens = Opens();
        // Requests of earlier cases are still in the queue. In the second case two are there
        // before and four after, so the first two are dropped.
        opens.erase(opens.begin(), opens.begin() + static_cast<std::ptrdiff_t>(before));
        ASSERT_EQ(opens.size(), 2u);
        EXPECT_EQ(opens[0].priority, 1);
        EXPECT_EQ(static_cast<PaneHandle>(opens[0].windowKey), Pane(0));
        EXPECT_STREQ(opens[0].deviceId, "7701");
        EXPECT_EQ(opens[0].channel, 3);
        EXPECT_EQ(static_cast<PaneHandle>(opens[1].windowKey), Pane(2));
        EXPECT_STREQ(opens[1].deviceId, "7702");
        EXPECT_EQ(panel.m_nLayoutCommand, c.command);
        EXPECT_EQ(panel.m_nWndsInLayout, c.windows);
        // Reopening every window does not empty the reopen map.
        EXPECT_EQ(panel.m_SavedState.reopen.size(), saved);
    }
}

TEST_F(ProbeLiveMonitorState, ReopenWaitsForTheHistoryPanel)
{
    History(false);
    SavedState(10, 0, {{0, 303, "7701", 3}});
    panel.LoadSavedMonitorState();
    // While the history panel is not loaded, the call just leaves a pending mark. It queues no
    // video and does not restore the layout of ten either.
    panel.ReopenLastVideos();
    EXPECT_TRUE(Opens().empty());
    EXPECT_TRUE(m_history->m_bReopenPending);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
}

TEST_F(ProbeLiveMonitorState, DevicesComingOnlineReopenOnlyTheirOwnWindows)
{
    History(false);
    SavedState(10, 0, {{0, 303, "7701", 3}, {1, 400, "7702", 0}, {2, 300, "7701", 0}});
    panel.LoadSavedMonitorState();
    // The flag is set after the saved state was read, so any request seen later comes from the
    // device messages.
    m_history->m_bLoaded = true;
    ASSERT_TRUE(Opens().empty());

    tagLogicMsg online = MakeLogicMsg(403);
    online.arg1 = 1;
    online.SetDeviceId("7702");
    // Device 7702 has a single saved window, so one request is expected. Unlike ReopenLastVideos,
    // this path removes the window from the map once it has been queued.
    Route(online);
    std::vector<tagVideoRequest> opens = Opens();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(static_cast<PaneHandle>(opens[0].windowKey), Pane(1));
    EXPECT_EQ(panel.m_SavedState.reopen.count(1), 0u);
    EXPECT_EQ(panel.m_nLayoutCommand, 4722);

    // The layout is changed again to show that the second message restores the saved one too.
    panel.OnSplitLayout(4718);
    online.SetDeviceId("7701");
    Route(online);
    opens = Opens();
    // One request from the first message and two from this one make three. The windows of the
    // device are queued in rising order, 0 before 2.
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(static_cast<PaneHandle>(opens[1].windowKey), Pane(0));
    EXPECT_EQ(static_cast<PaneHandle>(opens[2].windowKey), Pane(2));
    EXPECT_EQ(panel.m_nLayoutCommand, 4722);
    EXPECT_TRUE(panel.m_SavedState.reopen.empty() ||
                (panel.m_SavedState.reopen.count(0) == 0 && panel.m_SavedState.reopen.count(2) == 0));

    // The same device again finds nothing left to reopen.
    Route(online);
    EXPECT_EQ(Opens().size(), 3u);
}
