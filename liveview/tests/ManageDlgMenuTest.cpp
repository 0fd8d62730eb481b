// The window menu of a right click and the window commands on the panel with
// its bottom bar: the menu's items for the window, closing one window, one
// channel or all, and the sound of a window.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/roles/SoundOwner.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/win/Menu.h"
#include "res/resource.h"

#include <algorithm>
#include <map>

namespace bartest {
namespace {

int Count(const std::vector<int>& codes, int code)
{
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

class WndMenuPanel : public BottomToolFixture
{
protected:
    void TearDown() override
    {
        kavo::win::SetPopupMenuResponder({});
        BottomToolFixture::TearDown();
    }
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    void Play(int index, const char* deviceId, int channel)
    {
        module.windows[Pane(index)] = {CFakeDorvan::Entry(deviceId, channel, Pane(index), 1, 1)};
        panel.m_VideoCtrl.SetWndIdle(index, FALSE);
    }
    const tagPaneState& State(int index)
    {
        return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
    }
    // Close jobs queued, by window key.
    std::map<int, int> CloseJobs()
    {
        std::map<int, int> jobs;
        for (const tagVideoRequest& job : Queue().GetIncoming())
            if (job.kind == 1 && job.phase == 0)
                ++jobs[job.windowKey];
        return jobs;
    }
    // Right click on window index; the menu's items are kept and `choose` is picked.
    std::vector<kavo::win::MenuItemView> RightClick(int index, UINT choose = 0)
    {
        std::vector<kavo::win::MenuItemView> items;
        kavo::win::SetPopupMenuResponder([&items, choose](HMENU menu, POINT) {
            items = kavo::win::MenuItems(menu);
            return choose;
        });
        panel.SelectWnd(index);
        panel.OnCtrlRightClick(index, 300, 300);
        return items;
    }
    static std::map<UINT, bool> Enabled(const std::vector<kavo::win::MenuItemView>& items)
    {
        std::map<UINT, bool> enabled;
        for (const auto& item : items)
            if (!(item.flags & MF_SEPARATOR))
                enabled[item.id] = !(item.flags & MF_GRAYED);
        return enabled;
    }
};

TEST_F(WndMenuPanel, EmptyWindowOffersCloseAndCloseAllOnly)
{
    const auto items = RightClick(1);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text, CString(L"Window:2"));
    EXPECT_EQ(Enabled(items), (std::map<UINT, bool>{{ID_WND_MENU_TITLE, false},
                                                     {ID_WND_CLOSE, true},
                                                     {ID_WND_CLOSE_ALL, true},
                                                     {ID_WND_AUDIO, false},
                                                     {ID_WND_COLOR, false},
                                                     {ID_WND_RECORD, false},
                                                     {ID_WND_CATCH_PIC, false},
                                                     {ID_WND_VOICE_TALK, false},
                                                     {ID_WND_SAVE_TO_TASK, false}}));
}

TEST_F(WndMenuPanel, CloseFromTheMenuClosesThePlayingWindow)
{
    Play(2, "3001", 0);
    const auto items = RightClick(2, ID_WND_CLOSE);
    EXPECT_TRUE(Enabled(items)[ID_WND_AUDIO]);
    EXPECT_EQ(CloseJobs(), (std::map<int, int>{{Pane(2), 1}}));
    EXPECT_TRUE(State(2).idle);
    EXPECT_TRUE(State(2).title.empty());
}

TEST_F(WndMenuPanel, TaskWindowRefusesClose)
{
    Play(0, "3001", 0);
    panel.m_VideoCtrl.SetWndStateIcon(panel.m_VideoCtrl.GetWndHandle(0), 1, 6, 2);
    const auto items = RightClick(0, ID_WND_CLOSE);
    EXPECT_FALSE(Enabled(items)[ID_WND_CLOSE]);
    panel.SendMessage(WM_COMMAND, ID_WND_CLOSE);
    EXPECT_TRUE(CloseJobs().empty());
    EXPECT_FALSE(State(0).idle);
}

TEST_F(WndMenuPanel, ChannelCloseLeavesOtherChannelsUntouched)
{
    Play(0, "3001", 0);
    Play(1, "3001", 1);
    Play(3, "3001", 0);
    panel.SelectWnd(0);
    panel.SendMessage(WM_COMMAND, ID_WND_CLOSE_CHANNEL);
    EXPECT_EQ(CloseJobs(), (std::map<int, int>{{Pane(0), 1}, {Pane(3), 1}}));
    EXPECT_TRUE(State(0).idle);
    EXPECT_TRUE(State(3).idle);
    EXPECT_FALSE(State(1).idle) << "window 1 plays another channel";
}

TEST_F(WndMenuPanel, CloseAllReleasesTaskWindowsAndStopsTheTask)
{
    AddTask("Lobby", 4);
    MakeReady();
    Command(ID_MONITOR_FIRST_TASK);
    ASSERT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"Lobby");
    for (int cycle = 0; cycle < 20 && Queue().GetTours().empty(); ++cycle)
        Queue().RunCycle();
    ASSERT_FALSE(Queue().GetTours().empty());
    Play(0, "3001", 0);
    Play(5, "5001", 0);
    module.ClearRequests();
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_CLOSE_ALL);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"");
    EXPECT_EQ(Count(module.Codes(), DORVAN_STOP_TASK), 1);
    for (int i : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(panel.m_VideoCtrl.GetWndMode(panel.m_VideoCtrl.GetWndHandle(i)), 0) << i;
        EXPECT_TRUE(State(i).idle) << i;
    }
    EXPECT_EQ(CloseJobs()[Pane(0)], 1);
    EXPECT_EQ(CloseJobs()[Pane(5)], 1);
}

TEST_F(WndMenuPanel, AudioTwiceOpensThenClosesTheSound)
{
    Play(1, "5001", 0);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, ID_WND_AUDIO);
    EXPECT_TRUE(m_context->IsSoundOn("5001", 0, SOUND_OWNER_LIVE_VIEW));
    panel.SendMessage(WM_COMMAND, ID_WND_AUDIO);
    EXPECT_FALSE(m_context->IsSoundOn("5001", 0, SOUND_OWNER_LIVE_VIEW));
}

TEST_F(WndMenuPanel, DoubleClickTwiceRestoresTheGrid)
{
    panel.SelectWnd(2);
    panel.OnCtrlDblClick();
    EXPECT_EQ(panel.m_bSingleWnd, 1);
    EXPECT_TRUE(CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.IsFullPane());
    panel.OnCtrlDblClick();
    EXPECT_EQ(panel.m_bSingleWnd, 0);
    EXPECT_FALSE(CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.IsFullPane());
}

} // namespace
} // namespace bartest
