// The map's icons and tree as the default operator meets them on the world
// that ships, with the live view and its bottom bar as the program wires
// them: "PlayVideo" on a camera and on a whole map while a task holds the
// first two of four windows (the task's windows are never taken), the tips
// of camera and alarm icons, and the menus each icon and tree item offers.

#include "shell/tests/OperatorWorldFixture.h"

#include "emap/PictureDlg.h"
#include "liveview/BottomToolDlg.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/quindo/QuindoTest.h"
#include "platform/win/CodePage.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "core/roles/WindowRights.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

using Titles = std::vector<std::wstring>;

// A menu as it was shown: its item texts, each with " (grey)" when greyed.
using MenuRows = std::vector<std::wstring>;

MenuRows RowsOf(HMENU handle)
{
    MenuRows rows;
    CMenu* menu = CMenu::FromHandle(handle);
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        const bool grey = (menu->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
        rows.push_back(std::wstring(text.GetString()) + (grey ? L" (grey)" : L""));
    }
    return rows;
}

class MapIconAcceptance : public OperatorWorldFixture
{
protected:
    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
        m_map = dynamic_cast<CPictureDlg*>(m_context->GetWindow(SLOT_PICTURE));
        ASSERT_NE(m_map, nullptr);
        m_map->ShowMap();
        Settle();
    }

    void TearDown() override
    {
        theApp.m_PlanScheme.ClearTasks();
        OperatorWorldFixture::TearDown();
    }

    // A task of two windows, Parking 1 and Gate 2 of the parking NVR, runs
    // in the first two windows of four.
    void RunTaskInFourWindows()
    {
        theApp.m_PlanScheme.ClearTasks();
        CSchemeTask* task = theApp.m_PlanScheme.AddTask("Patrol", 2);
        task->SetWindowCount(2);
        task->m_Windows[0]->AddChannel(201601, 0, 20, -1, 3);
        task->m_Windows[1]->AddChannel(201602, 0, 20, -1, 3);
        CBottomToolDlg& bar = *m_panel.GetBottomBar();
        bar.StartTaskOrPlan(task->id, L"Patrol", 0);
        ASSERT_TRUE(bar.HasRunningTask());
        Click(m_panel.GetDlgItem(IDC_SPLIT_4)->GetSafeHwnd());
        ASSERT_EQ(m_panel.GetLayoutWndCount(), 4);
        RunQueue();
        ASSERT_EQ(Shown(), (Titles{L"01-Parking 1", L"02-Gate 2", L"", L""}));
    }

    // The queue's cycles, the clock moving on a little at each (the task's
    // jobs fall due by the clock), each followed by the platform's answers.
    void RunQueue()
    {
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            kavo::CClock::Advance(50);
            queue->RunCycle();
            Settle();
        }
    }

    Titles Shown()
    {
        Titles titles;
        for (int index = 0; index < 4; ++index) {
            const tagPaneState& pane =
                CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
            titles.push_back(pane.titleShown ? pane.title : std::wstring());
        }
        return titles;
    }

    HTREEITEM Find(HTREEITEM from, const CString& text)
    {
        CTreeCtrl& tree = m_map->GetTree();
        for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            if (HTREEITEM found = Find(tree.GetChildItem(item), text))
                return found;
        }
        return nullptr;
    }

    // A right click on the tree item as the mouse makes it; the menu shown
    // (none: empty) is answered with the command.
    std::vector<MenuRows> RightClickTree(const CString& text, UINT command)
    {
        CMapTreeCtrl& tree = m_map->GetTree();
        const HTREEITEM item = Find(tree.GetRootItem(), text);
        EXPECT_NE(item, nullptr) << kavo::ToNarrow(text.GetString());
        if (!item)
            return {};
        tree.EnsureVisible(item);
        CRect row;
        tree.GetItemRect(item, &row, TRUE);
        CPoint at = row.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        std::vector<MenuRows> menus;
        CScopedMenuAnswer answer([&](HMENU menu) {
            menus.push_back(RowsOf(menu));
            return command;
        });
        RightClick(tree.GetSafeHwnd(), row.CenterPoint());
        PumpEvents();
        return menus;
    }

    CPictureDlg* m_map = nullptr;
};

// "PlayVideo" from the tree while the task holds windows 1 and 2.
struct tagPlayCase
{
    const char* what;
    int selected;           // the live view's selected window
    const wchar_t* item;    // the tree item played
    const char* offline;    // a device the platform takes offline first, or none
    Titles after;
};

void PrintTo(const tagPlayCase& c, std::ostream* os)
{
    *os << c.what;
}

class MapPlayVideoAcceptance : public MapIconAcceptance, public ::testing::WithParamInterface<tagPlayCase>
{
};

TEST_P(MapPlayVideoAcceptance, TheCamerasGoToTheWindowsTheTaskLeavesFree)
{
    const tagPlayCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(RunTaskInFourWindows());
    if (c.offline) {
        DorvanWorld()->SetDeviceOnline(c.offline, false);
        Settle();
    }
    m_panel.SelectWnd(c.selected);
    const std::vector<MenuRows> menus = RightClickTree(c.item, ID_MAP_PLAY_VIDEO);
    ASSERT_EQ(menus.size(), 1u);
    RunQueue();
    EXPECT_EQ(Shown(), c.after);
    EXPECT_TRUE(m_panel.GetBottomBar()->HasRunningTask()) << "the task goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapPlayVideoAcceptance,
    ::testing::Values(
        tagPlayCase{"an IP camera with the task's first window selected", 0, L"Gate IPC 1", nullptr,
                    {L"01-Parking 1", L"02-Gate 2", L"03-Gate IPC 1", L""}},
        tagPlayCase{"a recorder's camera with the last window selected", 3, L"Gate 1", nullptr,
                    {L"01-Parking 1", L"02-Gate 2", L"", L"04-Gate 1"}},
        tagPlayCase{"a camera of a device gone offline", 2, L"Guard Room IPC 3", "2003",
                    {L"01-Parking 1", L"02-Gate 2", L"", L""}},
        // Second window selected: at most three cameras are taken (2001,
        // 2002, 2003 in order); the task's window is stepped over, so the
        // third has no window left.
        tagPlayCase{"a whole map with the task's second window selected", 1, L"North Gate", nullptr,
                    {L"01-Parking 1", L"02-Gate 2", L"03-Gate IPC 1", L"04-Barrier IPC 2"}},
        // The sub-map's IP camera 5007 is not his: only Guard Room 3 plays.
        tagPlayCase{"a sub-map with one camera of his", 1, L"Guard Room", nullptr,
                    {L"01-Parking 1", L"02-Gate 2", L"03-Guard Room 3", L""}},
        tagPlayCase{"a whole map with the task's first window selected", 0, L"Warehouse", nullptr,
                    {L"01-Parking 1", L"02-Gate 2", L"03-Store IPC 4", L"04-Dock IPC 5"}}),
    [](const ::testing::TestParamInfo<tagPlayCase>& info) { return "Case" + std::to_string(info.index); });

// A task that holds every window the layout shows: "PlayVideo" on a camera
// or a whole map, from the first window or the last, opens nothing, since a
// task's window is never taken, and the command ends there without a word;
// the task goes on.
TEST_F(MapIconAcceptance, PlayVideoOpensNothingWhenTheTaskHoldsEveryShownWindow)
{
    theApp.m_PlanScheme.ClearTasks();
    CSchemeTask* task = theApp.m_PlanScheme.AddTask("Patrol", 4);
    task->SetWindowCount(4);
    for (int window = 0; window < 4; ++window)
        task->m_Windows[window]->AddChannel(201601 + window, 0, 20, -1, 3);
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    bar.StartTaskOrPlan(task->id, L"Patrol", 0);
    ASSERT_TRUE(bar.HasRunningTask());
    Click(m_panel.GetDlgItem(IDC_SPLIT_4)->GetSafeHwnd());
    RunQueue();
    const Titles patrol{L"01-Parking 1", L"02-Gate 2", L"03-Barrier 3", L"04-Guard Room 4"};
    ASSERT_EQ(Shown(), patrol);
    const size_t boxes = m_ui.MessageBoxes().size();
    DorvanClearPostedRequests(StandIn(*m_context));

    for (const wchar_t* item : {L"Gate IPC 1", L"Gate 1", L"North Gate"})
        for (int selected : {0, 3}) {
            SCOPED_TRACE(kavo::ToNarrow(item) + " from window " + std::to_string(selected + 1));
            m_panel.SelectWnd(selected);
            ASSERT_EQ(RightClickTree(item, ID_MAP_PLAY_VIDEO).size(), 1u);
            RunQueue();
            EXPECT_EQ(Shown(), patrol);
        }
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_OPEN_VIDEO)
            EXPECT_EQ(request.GetDeviceId(), "2016") << "only the task's own channels open";
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_TRUE(bar.HasRunningTask());
}

// The tips the map control asks for when the mouse rests on an icon of the
// map shown.
TEST_F(MapIconAcceptance, TipsNameTheChannelAndTheDeviceOfTheIcon)
{
    const HWND ctrl = m_map->GetMapCtrl().GetSafeHwnd();
    const struct
    {
        short map;
        const char* icon;
        std::string tip;   // the whole tip, or its end when endOnly
        bool endOnly;
    } cases[] = {
        {1, "200901", "Device Channel:Gate 1\r\nDevice Name:Gate DVR 9\r\nIP:192.168.2.18\r\nDevice Type:DVR\r\n", false},
        // An IP camera has no channel line.
        {1, "200101", "Device Name:Gate IPC 1\r\nIP:192.168.2.10\r\nDevice Type:IPC\r\n", false},
        // Alarm icons: the recorder's input and the alarm host's zone.
        {1, "1", "Device Name:Gate DVR 9\r\nIP:192.168.2.18\r\nDevice Type:DVR\r\n", true},
        {2, "2", "Device Type:HOST\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        m_map->GetMapCtrl().ShowMap(c.map, 0);
        Settle();
        const std::string tip = QuindoActOnIcon(ctrl, c.icon, "hover");
        if (c.endOnly) {
            EXPECT_TRUE(tip.ends_with(c.tip)) << tip;
        } else {
            EXPECT_EQ(tip, c.tip);
        }
    }
    // A camera whose device is not his gives no device's tip (its icon may
    // not even be shown to him).
    m_map->GetMapCtrl().ShowMap(3, 0);
    Settle();
    const std::string other = QuindoActOnIcon(ctrl, "500701", "hover");
    EXPECT_EQ(other.find("Device Name:"), std::string::npos) << other;
}

// The menus: the camera icon's ("send_to_remote", "send_to_playback"), the
// tree's "PlayVideo" on a camera, a map or another item, none on an alarm
// device. An offline device greys nothing. "send_to_playback" opens the
// playback window, which his rights guard: without that right the item is
// greyed (the command would do nothing), with it the item is offered.
class MapIconMenus : public MapIconAcceptance, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            GrantRights(L"operator", {WindowRightByte(GUARDED_PLAYBACK_PAGE)});
        MapIconAcceptance::SetUp();
    }
};

TEST_P(MapIconMenus, EachIconAndTreeItemOffersItsMenu)
{
    const bool playbackRight = GetParam();
    DorvanWorld()->SetDeviceOnline("2003", false);
    Settle();
    const HWND ctrl = m_map->GetMapCtrl().GetSafeHwnd();
    for (const char* icon : {"200901", "200101", "200301"}) {
        SCOPED_TRACE(icon);
        std::vector<MenuRows> menus;
        {
            CScopedMenuAnswer answer([&](HMENU menu) {
                menus.push_back(RowsOf(menu));
                return 0u;
            });
            QuindoActOnIcon(ctrl, icon, "right");
            PumpEvents();
        }
        const std::wstring playback = playbackRight ? L"send_to_playback" : L"send_to_playback (grey)";
        EXPECT_EQ(menus, (std::vector<MenuRows>{{L"send_to_remote", playback}}));
    }
    const struct
    {
        const wchar_t* item;
        std::vector<MenuRows> menus;
    } items[] = {
        {L"Gate 1", {{L"PlayVideo"}}},
        {L"Guard Room IPC 3", {{L"PlayVideo"}}},
        {L"North Gate", {{L"PlayVideo"}}},
        {L"Input 1", {}},
    };
    for (const auto& c : items) {
        SCOPED_TRACE(kavo::ToNarrow(c.item));
        EXPECT_EQ(RightClickTree(c.item, 0), c.menus);
    }
}

INSTANTIATE_TEST_SUITE_P(PlaybackRight, MapIconMenus, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Granted") : std::string("NotGranted");
                         });

// "send_to_playback" with the playback page's right: the playback window
// locates the camera the menu was opened on and searches its recordings,
// a recorder's camera by its channel, an IP camera by its device.
class MapSendToPlayback : public MapIconAcceptance
{
protected:
    void SetUp() override
    {
        GrantRights(L"operator", {WindowRightByte(GUARDED_PLAYBACK_PAGE)});
        MapIconAcceptance::SetUp();
    }
};

TEST_F(MapSendToPlayback, ThePlaybackWindowSearchesTheCameraOfTheIcon)
{
    const struct
    {
        const char* icon;
        const char* device;
        int channel;
    } cases[] = {
        {"200902", "2009", 1},
        {"200101", "2001", 0},
        {"200901", "2009", 0},
    };
    const HWND ctrl = m_map->GetMapCtrl().GetSafeHwnd();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        DorvanClearPostedRequests(StandIn(*m_context));
        {
            CScopedMenuAnswer answer(ID_MAP_SEND_TO_PLAYBACK);
            QuindoActOnIcon(ctrl, c.icon, "right");
            PumpEvents();
        }
        Settle();
        CWnd* playback = m_context->GetWindow(SLOT_PLAYBACK);
        ASSERT_NE(playback, nullptr);
        EXPECT_TRUE(IsVisible(playback->GetSafeHwnd()));
        std::vector<tagLogicMsg> searches;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            if (r.code == DORVAN_RECORD_SEARCH)
                searches.push_back(r);
        ASSERT_FALSE(searches.empty());
        EXPECT_EQ(searches.back().GetDeviceId(), c.device);
        EXPECT_EQ(searches.back().GetInt(RecordSearchField::kChannel), c.channel);
    }
}

} // namespace
