// The window menu of a right click and the window commands on the panel with
// its bottom bar: the menu's items for the window, closing one window, one
// channel or all, the sound of a window, and where and how large each
// cascade opens.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/SoundOwner.h"
#include "platform/marlet/detail/GridWidget.h"
#include "liveview/MenuDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "res/resource.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/Time.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "schemes/SaveToTaskDlg.h"

#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bartest {
namespace {

// Tells how often a request code occurs, so a test can demand exactly one request and not merely
// at least one.
int Count(const std::vector<int>& codes, int code)
{
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// The panel with the menu dressed in the default skin.
class WndMenuPanel : public BottomToolFixture
{
protected:
    // The playback window and the map the bar opens before a window's channel is located in them.
    void RegisterPeers(CPeerWindows& peers) override
    {
        peers.Register(SLOT_PLAYBACK, PopupOf<CPlaybackWindowDouble>(L"playback"));
        peers.Register(SLOT_PICTURE, PopupOf<CMapWindowDouble>(L"map"));
    }
    void SetUp() override
    {
        // The folder is a static setting of the menu class, so it is set before the fixture builds
        // its windows and set back after they are gone. Otherwise it would carry over into tests
        // that run later in the same process.
        CMenuDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        BottomToolFixture::SetUp();
    }
    void TearDown() override
    {
        BottomToolFixture::TearDown();
        CMenuDlg::SetProgramFolder(CString());
    }
    // The window's handle as a number. The same number keys the module's entries and the windowKey
    // of the close jobs, so both can be compared with it.
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    void Play(int index, const char* deviceId, int channel)
    {
        // A playing window has two sides: the module's entry says which channel it plays, and the
        // grid pane's idle flag says it is taken. The flag is cleared here so that a later check
        // for idle shows the work of a close. An earlier entry of the window is replaced.
        module.windows[Pane(index)] = {CFakeDorvan::Entry(deviceId, channel, Pane(index), 1, 1)};
        panel.m_VideoCtrl.SetWndIdle(index, FALSE);
    }
    // The grid's own record of the window, from which the tests read the idle flag and the title.
    // It is read through the control and not from the panel's members.
    const tagPaneState& State(int index)
    {
        return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
    }
    // Close jobs queued, by window key.
    std::map<int, int> CloseJobs()
    {
        // A job counts only while it is a close (kind 1) in phase 0. The value is the number of
        // jobs for the window, so a window with two streams shows 2, and a window without jobs has
        // no key.
        std::map<int, int> jobs;
        for (const tagVideoRequest& job : Queue().GetIncoming())
            if (job.kind == 1 && job.phase == 0)
                ++jobs[job.windowKey];
        return jobs;
    }
    // Right click on window index: the skinned menu prepared for it.
    CMenuDlg& RightClick(int index)
    {
        // The selection is made first because the window commands sent afterwards work on the
        // selected window. The menu returned belongs to the panel, and tests go on using the
        // reference after another right click.
        panel.SelectWnd(index);
        panel.OnCtrlRightClick(index, 300, 300);
        return *panel.GetWndMenu();
    }
    static std::map<UINT, bool> Enabled(CMenuDlg& menu)
    {
        // Collected into one map so that a test can compare the whole menu at once and a wrongly
        // enabled item shows up as well as a missing one. The items of the Save and Orient
        // cascades are not part of it.
        std::map<UINT, bool> enabled;
        for (UINT id : {IDC_MENU_TALK, IDC_MENU_PIC, IDC_MENU_RECORD, IDC_MENU_OUT, IDC_MENU_SAVE, IDC_MENU_ORIENT,
                        IDC_MENU_WALL, IDC_MENU_CLOSE, IDC_MENU_AUDIO, IDC_MENU_COLOR, IDC_MENU_TASK, IDC_MENU_SYN})
            enabled[id] = menu.IsItemEnabled(id);
        return enabled;
    }
};

TEST_F(WndMenuPanel, EmptyWindowOffersCloseOnly)
{
    CMenuDlg& menu = RightClick(1);
    EXPECT_TRUE(menu.IsWindowVisible());
    auto* title = dynamic_cast<CxSkinButton*>(menu.GetDlgItem(IDC_MENU_WINDOW));
    ASSERT_NE(title, nullptr);
    // Captions count windows from 1, so index 1 reads "Window:2".
    EXPECT_EQ(title->m_strCaption, CString(L"Window:2"));
    // Save stays enabled on an empty window together with Close, and the other items listed are
    // disabled.
    EXPECT_EQ(Enabled(menu), (std::map<UINT, bool>{{IDC_MENU_TALK, false},  {IDC_MENU_PIC, false},
                                                    {IDC_MENU_RECORD, false}, {IDC_MENU_OUT, false},
                                                    {IDC_MENU_SAVE, true},    {IDC_MENU_ORIENT, false},
                                                    {IDC_MENU_WALL, false},   {IDC_MENU_CLOSE, true},
                                                    {IDC_MENU_AUDIO, false},  {IDC_MENU_COLOR, false},
                                                    {IDC_MENU_TASK, false},   {IDC_MENU_SYN, false}}));
    EXPECT_FALSE(menu.IsItemShown(IDC_MENU_TALK_SEL));
    EXPECT_TRUE(menu.IsItemShown(IDC_MENU_TALK));
}

TEST_F(WndMenuPanel, PlayingWindowOffersOutputAndTheCommandsThatExist)
{
    // Index 2 plays channel 0 of device 3001. Compared with the empty window, this turns on Out,
    // Orient, Audio, Colour, Pic and Task, while Wall stays disabled.
    Play(2, "3001", 0);
    CMenuDlg& menu = RightClick(2);
    const auto enabled = Enabled(menu);
    EXPECT_TRUE(enabled.at(IDC_MENU_OUT));
    EXPECT_TRUE(enabled.at(IDC_MENU_ORIENT));
    EXPECT_TRUE(enabled.at(IDC_MENU_AUDIO));
    EXPECT_TRUE(enabled.at(IDC_MENU_COLOR));
    EXPECT_FALSE(enabled.at(IDC_MENU_TALK)) << "voice talk is not built yet";
    EXPECT_TRUE(enabled.at(IDC_MENU_PIC));
    EXPECT_TRUE(enabled.at(IDC_MENU_TASK));
    EXPECT_FALSE(enabled.at(IDC_MENU_WALL));
}

TEST_F(WndMenuPanel, CloseFromTheMenuClosesEveryStreamOfTheWindowAndHidesTheMenu)
{
    Play(2, "3001", 0);
    // A second stream still opening (not live) is closed as well.
    tagPlayInfo opening = CFakeDorvan::Entry("3001", 4, Pane(2), 0, 1);
    // Another stream number in the same window, so the close has two separate entries to deal
    // with.
    opening.stream = 1;
    module.windows[Pane(2)].push_back(opening);
    CMenuDlg& menu = RightClick(2);
    menu.SendMessage(WM_COMMAND, IDC_MENU_CLOSE);
    EXPECT_FALSE(menu.IsWindowVisible());
    // Two jobs under one key: one for the live stream and one for the stream still opening.
    EXPECT_EQ(CloseJobs(), (std::map<int, int>{{Pane(2), 2}}));
    for (const tagVideoRequest& job : Queue().GetIncoming()) {
        EXPECT_EQ(job.priority, 1);
        EXPECT_EQ(job.stream, 0);
    }
    // The pane is idle and its title empty although no queue cycle has run, so the panel clears
    // the window when it queues the jobs and does not wait for them to be done.
    EXPECT_TRUE(State(2).idle);
    EXPECT_TRUE(State(2).title.empty());
}

TEST_F(WndMenuPanel, TaskWindowRefusesClose)
{
    Play(0, "3001", 0);
    panel.m_VideoCtrl.SetWndStateIcon(panel.m_VideoCtrl.GetWndHandle(0), 1, 6, 2);
    EXPECT_FALSE(RightClick(0).IsItemEnabled(IDC_MENU_CLOSE));
    // The command is also sent straight to the panel, past the disabled menu item. No job may be
    // queued and the window must stay taken, so the refusal has to be in the command itself and
    // not only in the menu.
    panel.SendMessage(WM_COMMAND, ID_WND_CLOSE);
    EXPECT_TRUE(CloseJobs().empty());
    EXPECT_FALSE(State(0).idle);
}

// The mouse over the menu: its position in the menu's client area, from an item's middle.
CPoint ItemMiddle(CMenuDlg& menu, UINT id)
{
    CRect rect;
    menu.GetDlgItem(id)->GetWindowRect(&rect);
    // The item's rectangle comes in screen coordinates, while a mouse move carries client
    // coordinates of the window it is sent to.
    menu.ScreenToClient(&rect);
    return rect.CenterPoint();
}

void MoveOver(CMenuDlg& menu, CPoint point)
{
    // The message is sent directly, so the result doesn't depend on where the real pointer is. The
    // call returns after the menu has handled it, and the tests can look at the cascades at once.
    menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

TEST_F(WndMenuPanel, HoverOpensTheCascadeOfAnEnabledItemOnly)
{
    Play(1, "3001", 0);
    CMenuDlg& menu = RightClick(1);
    CMenuPopupDlg& out = menu.Cascade(MENU_CASCADE_OUT);
    MoveOver(menu, ItemMiddle(menu, IDC_MENU_OUT));
    ASSERT_TRUE(out.IsWindowVisible());
    CRect item;
    CRect shown;
    menu.GetDlgItem(IDC_MENU_OUT)->GetWindowRect(&item);
    out.GetWindowRect(&shown);
    // Both rectangles are in screen coordinates: the cascade's top-left corner lies on the item's
    // top-right corner.
    EXPECT_EQ(shown.TopLeft(), CPoint(item.right, item.top));
    EXPECT_EQ(shown.Size(), CSize(176, 68)) << "as wide as its skin, so no item is cut";

    // Three outcomes one after another: Wall leaves the open cascade as it is, Orient replaces it
    // with its own, and Close, which has no cascade, hides what is open.
    MoveOver(menu, ItemMiddle(menu, IDC_MENU_WALL));
    EXPECT_TRUE(out.IsWindowVisible()) << "Wall changes nothing";
    MoveOver(menu, ItemMiddle(menu, IDC_MENU_ORIENT));
    EXPECT_FALSE(out.IsWindowVisible());
    EXPECT_TRUE(menu.Cascade(MENU_CASCADE_ORIENT).IsWindowVisible());
    MoveOver(menu, ItemMiddle(menu, IDC_MENU_CLOSE));
    EXPECT_FALSE(menu.Cascade(MENU_CASCADE_ORIENT).IsWindowVisible());

    // A window manager focuses what it maps unless the window refuses the
    // focus: a cascade refuses it, so the menu stays active and open over it.
    for (int cascade = 0; cascade < kMenuCascadeCount; ++cascade)
        EXPECT_NE(menu.Cascade(cascade).GetExStyle() & WS_EX_NOACTIVATE, 0u) << cascade;

    // An item's own mouse moves reach the menu too.
    CWnd* save = menu.GetDlgItem(IDC_MENU_SAVE);
    // Windows sends mouse moves to the child under the pointer and not to its parent. The move
    // goes to the Save item in its own coordinates, and the menu has to learn of it to open the
    // cascade.
    save->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(menu.Cascade(MENU_CASCADE_SAVE).IsWindowVisible());

    // Everything is hidden before the right click on the empty window, so a cascade left open from
    // above cannot be taken for one opened there.
    menu.HideAll();
    CMenuDlg& empty = RightClick(2);
    MoveOver(empty, ItemMiddle(empty, IDC_MENU_OUT));
    EXPECT_FALSE(empty.Cascade(MENU_CASCADE_OUT).IsWindowVisible()) << "Out is disabled on an empty window";
}

TEST_F(WndMenuPanel, CascadeItemsRunTheirCommandAndHideTheMenu)
{
    Play(1, "5001", 0);
    CMenuDlg& menu = RightClick(1);
    MoveOver(menu, ItemMiddle(menu, IDC_MENU_OUT));
    // The command goes to the cascade's own window. It has to travel from there to the panel,
    // which turns on the sound of channel 0 of 5001, and both the menu and the cascade must then
    // be hidden.
    menu.Cascade(MENU_CASCADE_OUT).SendMessage(WM_COMMAND, IDC_MENU_AUDIO);
    EXPECT_TRUE(m_context->IsSoundOn("5001", 0, SOUND_OWNER_LIVE_VIEW));
    EXPECT_FALSE(menu.IsWindowVisible());
    EXPECT_FALSE(menu.Cascade(MENU_CASCADE_OUT).IsWindowVisible());

    // Brings the same menu up again, so that the check for a hidden menu below means something.
    RightClick(1);
    menu.Cascade(MENU_CASCADE_ORIENT).SendMessage(WM_COMMAND, IDC_MENU_PLAY_PB);
    EXPECT_FALSE(menu.IsWindowVisible()) << "PbNow only closes the menu";
    EXPECT_TRUE(CloseJobs().empty());
}

// The map and the playback window as the window menu's commands reach them.
class COrientPeers : public CWnd, public IPictureDlgTreeTarget, public IPlaybackDlgTreeTarget
{
public:
    // The answer to whether a camera is on a map, set by the test for each case.
    bool onMap = true;
    std::vector<std::pair<std::string, int>> located;
    // Pairs of the id received and its isDevice flag; the remaining arguments of the query are not
    // kept.
    std::vector<std::pair<std::string, int>> queried;
    bool FindMapCamera(const char*, int) override { return onMap; }
    void LocateCamera(const char* deviceId, int channel) override { located.emplace_back(deviceId, channel); }
    void LocateAndQuery(const char* id, int isDevice, int, int) override { queried.emplace_back(id, isDevice); }
};

TEST_F(WndMenuPanel, FavoritePlaybackAndMapItemsFollowRightsOnlineStateAndMap)
{
    COrientPeers peers;
    // One window serves both slots, so the map's and the playback window's calls end in the same
    // object but in separate lists.
    ASSERT_TRUE(peers.CreateEx(0, nullptr, L"peers", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    m_context->SetWindow(SLOT_PICTURE, &peers);
    m_context->SetWindow(SLOT_PLAYBACK, &peers);
    Play(1, "5001", 0);
    // Playback needs right 6 or all rights, and a device that is online. The map item needs right
    // 20 or all rights, and a camera that is on a map; it stays enabled when the device is
    // offline. Each row takes away one condition. Favourite is enabled and PlayPb disabled in
    // every row.
    const struct
    {
        const char* name;
        bool allRights;
        std::vector<int> rights;
        int online;
        bool onMap;
        bool playback;
        bool map;
    } cases[] = {
        {"AllRights", true, {}, 1, true, true, true},
        {"NoRights", false, {}, 1, true, false, false},
        {"PlaybackRightOnly", false, {6}, 1, true, true, false},
        {"MapRightOnly", false, {20}, 1, true, false, true},
        {"Offline", true, {}, 0, true, false, true},
        {"NotOnAMap", true, {}, 1, false, true, false},
    };
    for (const auto& c : cases) {
        app.allRights = c.allRights;
        // The rights are cleared for each case, so a right given in one row does not remain for
        // the next.
        std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
        for (int right : c.rights)
            app.rights[right] = 1;
        module.stateAnswer = c.online;
        peers.onMap = c.onMap;
        // The items follow rights, online state and map at the time of the right click, so each
        // case prepares the menu anew after setting its values.
        CMenuDlg& menu = RightClick(1);
        EXPECT_EQ(menu.IsItemEnabled(IDC_MENU_SEND_PB), c.playback) << c.name;
        EXPECT_EQ(menu.IsItemEnabled(IDC_MENU_EMAP), c.map) << c.name;
        EXPECT_TRUE(menu.IsItemEnabled(IDC_MENU_FAV)) << c.name;
        EXPECT_FALSE(menu.IsItemEnabled(IDC_MENU_PLAY_PB)) << c.name;
        menu.HideAll();
    }

    // The last row left the camera off the map. Everything is allowed again before the commands
    // themselves are run.
    app.allRights = true;
    module.stateAnswer = 1;
    peers.onMap = true;
    CMenuDlg& menu = RightClick(1);
    menu.Cascade(MENU_CASCADE_ORIENT).SendMessage(WM_COMMAND, IDC_MENU_SEND_PB);
    EXPECT_EQ(peers.queried, (std::vector<std::pair<std::string, int>>{{"5001", 1}})) << "a camera by its device id";
    EXPECT_FALSE(menu.IsWindowVisible());
    RightClick(1);
    menu.Cascade(MENU_CASCADE_ORIENT).SendMessage(WM_COMMAND, IDC_MENU_EMAP);
    EXPECT_EQ(peers.located, (std::vector<std::pair<std::string, int>>{{"5001", 0}}));
    // The favourite command opens the folder chooser of the device tree, so the tree and the
    // chooser's window must exist before the command is sent.
    CDeviceTreeDlg* tree = panel.GetDeviceTree();
    ASSERT_TRUE(tree && tree->FolderChooser().GetSafeHwnd());
    RightClick(1);
    menu.Cascade(MENU_CASCADE_SAVE).SendMessage(WM_COMMAND, IDC_MENU_FAV);
    EXPECT_TRUE(tree->FolderChooser().IsWindowVisible());
    CString name;
    tree->FolderChooser().GetDlgItemText(IDC_FAV_NAME, name);
    EXPECT_EQ(name, CString(L"Cam")) << "the channel's name";
    tree->FolderChooser().ShowWindow(SW_HIDE);
    // The context outlives this local object. Its slots are emptied before the window goes, so
    // that nothing reaches it during the fixture's teardown.
    m_context->SetWindow(SLOT_PICTURE, nullptr);
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
    peers.DestroyWindow();
}

TEST_F(WndMenuPanel, ClickOrRightClickSelectsTheWindowsChannelInTheTree)
{
    CDeviceTreeDlg* tree = panel.GetDeviceTree();
    ASSERT_NE(tree, nullptr);
    // The tree lists what the user may watch.
    for (const char* id : {"3001", "5001"}) {
        // The rights are changed in the directory's own device objects. The tree takes them up
        // only when it is told that the organisation was reloaded, so that message must follow the
        // loop.
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice(id);
        ASSERT_NE(device, nullptr);
        device->rights.listed = 1;
        device->rights.liveViewRight = 1;
        // The live view rights of the channels are held in bytes; filling them all with 0xFF
        // allows every channel.
        std::fill(std::begin(device->rights.channelLiveView), std::end(device->rights.channelLiveView), 0xFF);
    }
    tree->SendMessage(WM_KAVO_ORG_RELOADED);
    ASSERT_GT(tree->Tree().GetCount(), 0u);
    Play(1, "3001", 1);
    Play(2, "5001", 0);
    panel.SelectWnd(1);
    panel.OnCtrlClick();
    // Channel 1 of 3001 is listed as "Lobby" and channel 0 of 5001 as "Cam". The first is reached
    // by a left click and the second by a right click, so the tree must move both times.
    EXPECT_EQ(tree->Tree().GetItemText(tree->Tree().GetSelectedItem()), CString(L"Lobby"));
    RightClick(2).HideAll();
    EXPECT_EQ(tree->Tree().GetItemText(tree->Tree().GetSelectedItem()), CString(L"Cam"));
}

TEST(MenuHover, TestsTheCascadeItemsInOrder)
{
    const RECT items[kMenuCascadeCount] = {{3, 106, 132, 127}, {3, 128, 132, 149}, {3, 150, 132, 171},
                                           {3, 172, 132, 193}};
    struct Case { const char* name; POINT point; bool enabled[kMenuCascadeCount]; tagMenuHover::EAction action; int cascade; };
    // MenuHover is checked as a plain function on fixed rectangles, without a window. The right
    // and bottom edges don't belong to an item: (131,170) is the last point inside Orient, and
    // (132,110) is already outside Out and hides everything. A disabled item and Wall both keep
    // what is open, and the cascade is -1 unless one is to be shown.
    const Case cases[] = {
        {"out", {50, 110}, {true, true, true, false}, tagMenuHover::ShowOne, MENU_CASCADE_OUT},
        {"save", {50, 130}, {true, true, true, false}, tagMenuHover::ShowOne, MENU_CASCADE_SAVE},
        {"orient", {131, 170}, {true, true, true, false}, tagMenuHover::ShowOne, MENU_CASCADE_ORIENT},
        {"disabled out", {50, 110}, {false, true, true, false}, tagMenuHover::Keep, -1},
        {"wall even enabled", {50, 180}, {true, true, true, true}, tagMenuHover::Keep, -1},
        {"title", {50, 20}, {true, true, true, false}, tagMenuHover::HideAll, -1},
        {"right of the items", {132, 110}, {true, true, true, false}, tagMenuHover::HideAll, -1},
    };
    for (const Case& c : cases) {
        const tagMenuHover hover = MenuHover(c.point, items, c.enabled);
        EXPECT_EQ(hover.action, c.action) << c.name;
        EXPECT_EQ(hover.cascade, c.cascade) << c.name;
    }
}

TEST_F(WndMenuPanel, ChannelCloseLeavesOtherChannelsUntouched)
{
    Play(0, "3001", 0);
    Play(1, "3001", 1);
    Play(3, "3001", 0);
    // Only window 0 is selected, but window 3 plays the same channel and is closed with it. The
    // command goes by device and channel, not by window.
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
    // The task's tour appears only after the queue has worked through some cycles. The loop ends
    // as soon as there is one, and the limit of 20 keeps a failure from hanging the test.
    for (int cycle = 0; cycle < 20 && Queue().GetTours().empty(); ++cycle)
        Queue().RunCycle();
    ASSERT_FALSE(Queue().GetTours().empty());
    Play(0, "3001", 0);
    Play(5, "5001", 0);
    // Requests sent while the task was started are dropped, so the stop counted below comes from
    // closing all.
    module.ClearRequests();
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_CLOSE_ALL);
    EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"");
    EXPECT_EQ(Count(module.Codes(), DORVAN_STOP_TASK), 1);
    // The windows are given back as well as closed: their mode is 0 again and they are idle,
    // whether or not the test played a stream in them.
    for (int i : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(panel.m_VideoCtrl.GetWndMode(panel.m_VideoCtrl.GetWndHandle(i)), 0) << i;
        EXPECT_TRUE(State(i).idle) << i;
    }
    // CloseJobs builds a new map for each call, and a window without a job reads as 0, so a
    // missing job fails the check.
    EXPECT_EQ(CloseJobs()[Pane(0)], 1);
    EXPECT_EQ(CloseJobs()[Pane(5)], 1);
}

TEST_F(WndMenuPanel, AudioTwiceOpensThenClosesTheSound)
{
    Play(1, "5001", 0);
    panel.SelectWnd(1);
    // The same command both opens and closes. Which one it does depends on whether the live view
    // already holds the sound of this channel.
    panel.SendMessage(WM_COMMAND, ID_WND_AUDIO);
    EXPECT_TRUE(m_context->IsSoundOn("5001", 0, SOUND_OWNER_LIVE_VIEW));
    panel.SendMessage(WM_COMMAND, ID_WND_AUDIO);
    EXPECT_FALSE(m_context->IsSoundOn("5001", 0, SOUND_OWNER_LIVE_VIEW));
}

TEST_F(WndMenuPanel, DoubleClickTwiceRestoresTheGrid)
{
    panel.SelectWnd(2);
    panel.OnCtrlDblClick();
    // The panel's flag and the grid's state are checked in pairs, since the second double click
    // returns to the layout only if both change together.
    EXPECT_EQ(panel.m_bSingleWnd, 1);
    EXPECT_TRUE(CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.IsFullPane());
    panel.OnCtrlDblClick();
    EXPECT_EQ(panel.m_bSingleWnd, 0);
    EXPECT_FALSE(CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid.IsFullPane());
}

// A snapshot of the selected window: the day folder is made under the
// user's folder and request 1038 carries the path in its text.
TEST_F(WndMenuPanel, SnapshotGoesToTheUsersDayFolderAndIsLogged)
{
    app.picturePath = m_folder.Folder() + L"/PIC";
    Play(2, "3001", 0);
    RightClick(2);
    // Cleared after the right click, so that the log records examined below come from the snapshot
    // command.
    module.ClearRequests();
    const CString day = CTime::GetCurrentTime().Format(L"%Y%m%d");
    panel.OnWndCommand(ID_WND_CATCH_PIC);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "PIC" / "admin" / kavo::ToNarrow(day.GetString())));
    std::vector<tagLogicMsg> logs;
    for (const tagLogicMsg& request : module.Requests())
        if (request.code == DORVAN_LOG_CATCH_PICTURE)
            logs.push_back(request);
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = logs[0].GetLongText();
    // The file name begins with the device id and the channel's name and number, here Gate(0) for
    // channel 0 of 3001. The part between this prefix and ".bmp" is left unchecked.
    const std::string prefix = "CatchPICSuccess Path:" + kavo::ToNarrow(app.picturePath.GetString()) + "/admin/" +
                               kavo::ToNarrow(day.GetString()) + "/(1)_3001(3001)_Gate(0)_";
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_EQ(text.substr(text.size() - 4), ".bmp");
    EXPECT_EQ(logs[0].GetDeviceId(), "3001");
    // The number at offset 8 is the result in the log record: 0 for a capture that worked and 1,
    // further down, for one that failed.
    EXPECT_EQ(logs[0].GetInt(8), 0);

    // A capture the module refuses is only told in the log record.
    module.captureResult = -1;
    module.ClearRequests();
    panel.OnWndCommand(ID_WND_CATCH_PIC);
    const std::vector<tagLogicMsg> failed = module.Requests();
    // The log record is the only request of a refused capture.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].GetInt(8), 1);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the beginning of the text.
    EXPECT_EQ(failed[0].GetLongText().rfind("CatchPICFail Path:", 0), 0u) << failed[0].GetLongText();
}

TEST_F(WndMenuPanel, SnapshotWithAFolderThatCannotBeMadeWarnsAndSendsNothing)
{
    kavo::CRecordingResponder ui;
    // Message boxes are recorded while this object lives, so the warning can be examined and does
    // not wait for a user.
    kavo::CScopedUiResponder scope{ui};
    // A plain file lies where the path needs a folder. No directory can be made below "file", so
    // making the picture folder fails on any account and disk.
    const std::filesystem::path blocker = m_folder.Path() / "file";
    std::FILE* file = std::fopen(blocker.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    app.picturePath = m_folder.Folder() + L"/file/PIC";
    Play(2, "3001", 0);
    RightClick(2);
    module.ClearRequests();
    panel.OnWndCommand(ID_WND_CATCH_PIC);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, CString(L"The path is wrong!"));
    // The folder is made before anything is asked of the module, so a failure there leaves the
    // request list empty.
    EXPECT_TRUE(module.Requests().empty());
}

TEST_F(WndMenuPanel, SnapshotOfAnEmptyWindowDoesNothing)
{
    // The path is a good one, so the empty window alone is the reason that nothing is sent.
    app.picturePath = m_folder.Folder() + L"/PIC";
    RightClick(1);
    module.ClearRequests();
    panel.OnWndCommand(ID_WND_CATCH_PIC);
    EXPECT_TRUE(module.Requests().empty());
}

// "SaveToTask" opens the panel's own name dialog, which saves the new task;
// at a hundred tasks it warns and opens nothing.
TEST_F(WndMenuPanel, SaveToTaskOpensTheNameDialogThatSavesTheWindows)
{
    Play(0, "3001", 1);
    RightClick(0);
    panel.OnWndCommand(ID_WND_SAVE_TO_TASK);
    CSaveToTaskDlg* dlg = panel.GetSaveToTaskDlg();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsWindowVisible());
    // No name is typed, so the new task is saved under the name the dialog proposes, "NewTask1".
    dlg->OnSave();
    EXPECT_NE(app.plans.FindTask("NewTask1"), nullptr);
}

TEST_F(WndMenuPanel, SaveToTaskAtAHundredTasksWarnsAndOpensNothing)
{
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    // T0 to T99 make exactly a hundred tasks, the first number at which a further one is refused.
    for (int n = 0; n < 100; ++n) {
        char name[16] = {};
        std::snprintf(name, sizeof name, "T%d", n);
        app.plans.AddTask(name, 1);
    }
    Play(0, "3001", 1);
    RightClick(0);
    panel.OnWndCommand(ID_WND_SAVE_TO_TASK);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, CString(L"Task number can't more than 100!"));
    CSaveToTaskDlg* dlg = panel.GetSaveToTaskDlg();
    // Either no dialog was ever made, or the object exists without a window; both mean that
    // nothing was opened.
    EXPECT_TRUE(!dlg || !dlg->GetSafeHwnd());
}

// Window recording: 206 with the file in the user's day folder, a recorder per
// window, device and channel; Record again sends 207; a stream close and the
// panel's end stop the recorders.
TEST_F(WndMenuPanel, RecordStartsARecorderPerWindowAndStopsWithTheRecording)
{
    app.recordPath = m_folder.Folder() + L"/Record";
    // Windows 1 and 2 play the same channel, but only window 1 is recorded. One request and one
    // entry in the record list show that the recorder belongs to the window and not to the channel
    // alone.
    Play(1, "3001", 1);
    Play(2, "3001", 1);
    module.ClearRequests();
    RightClick(1);
    panel.OnWndCommand(ID_WND_RECORD);
    std::vector<tagLogicMsg> requests = module.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, DORVAN_START_RECORDING);
    EXPECT_EQ(requests[0].GetInt(8), 1);
    EXPECT_EQ(requests[0].GetInt64(40), 30);
    const std::string path = requests[0].GetText(304, 1024);
    const std::string day = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y%m%d").GetString());
    // The start of the path depends on the temporary folder, so only the part from the record
    // folder on is looked for. Channel 1 gives "Lobby(1)".
    EXPECT_NE(path.find("/Record/admin/" + day + "/(1)_3001(3001)_Lobby(1)_"), std::string::npos) << path;
    EXPECT_TRUE(panel.IsWndRecording(Pane(1), "3001", 1));
    ASSERT_EQ(panel.GetRecordList().size(), 1u);

    module.ClearRequests();
    // The same command on a window that is already recording ends the recording: one stop request,
    // and the recorder leaves the list.
    RightClick(1);
    panel.OnWndCommand(ID_WND_RECORD);
    requests = module.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, DORVAN_STOP_RECORDING);
    EXPECT_FALSE(panel.IsWndRecording(Pane(1), "3001", 1));
    EXPECT_TRUE(panel.GetRecordList().empty());
}

// The device service closed the stream (event 202): a recording the module
// still makes is stopped without a path, and its recorder ends.
TEST_F(WndMenuPanel, StreamClosedByTheModuleStopsItsRecordingWithoutAPath)
{
    app.recordPath = m_folder.Folder() + L"/Record";
    // Builds the event as the module reports it and sends it through the event routing, so the way
    // from the event to the panel is tested along with the panel's answer.
    const auto closed = [this](int index, const char* deviceId, int channel) {
        tagLogicMsg event = MakeLogicMsg(DORVAN_STREAM_CLOSED);
        event.arg2 = channel;
        event.SetInt(VideoField::kEventPane, Pane(index));
        event.SetDeviceId(deviceId);
        CEventRouting(*m_context, tagRouterParts{}).Route(event);
    };
    struct Case { int index; const char* deviceId; int channel; int recordState; bool stopped; };
    // In the first case the module still records when the stream closes, so one stop request is
    // due. In the second its state is already 0 and no request is sent. The panel's recorder must
    // be gone in both.
    for (const Case& c : {Case{1, "5001", 0, 1, true}, Case{2, "3001", 1, 0, false}}) {
        SCOPED_TRACE(c.deviceId);
        Play(c.index, c.deviceId, c.channel);
        RightClick(c.index);
        panel.OnWndCommand(ID_WND_RECORD);
        ASSERT_TRUE(panel.IsWndRecording(Pane(c.index), c.deviceId, c.channel));
        // The state is set after the recording has started, because it is what the module answers
        // when the stream closes.
        module.recordState = c.recordState;
        module.ClearRequests();
        closed(c.index, c.deviceId, c.channel);
        std::vector<tagLogicMsg> stops;
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_STOP_RECORDING)
                stops.push_back(request);
        ASSERT_EQ(stops.size(), c.stopped ? 1u : 0u) << "only while the module records";
        if (c.stopped) {
            EXPECT_EQ(stops[0].GetInt(8), c.channel);
            EXPECT_EQ(stops[0].GetInt64(32), 0);
            EXPECT_EQ(stops[0].GetDeviceId(), c.deviceId);
            EXPECT_EQ(stops[0].GetText(304, 1024), "");
        }
        EXPECT_FALSE(panel.IsWndRecording(Pane(c.index), c.deviceId, c.channel));
        EXPECT_TRUE(panel.GetRecordList().empty());
    }
}

TEST_F(WndMenuPanel, RecordWithAFolderThatCannotBeMadeWarnsAndSendsNothing)
{
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    std::FILE* file = std::fopen((m_folder.Path() / "file").string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    app.recordPath = m_folder.Folder() + L"/file/Record";
    Play(1, "3001", 1);
    RightClick(1);
    module.ClearRequests();
    panel.OnWndCommand(ID_WND_RECORD);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(ui.MessageBoxes()[0].caption, CString(L"System Prompt"));
    // The window menu stays on top while it is up, so the box goes above it.
    EXPECT_EQ(ui.MessageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING | MB_TOPMOST));
    // The folder is checked before the start request and before a recorder is made, so a failure
    // leaves neither behind.
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_TRUE(panel.GetRecordList().empty());
}

// The wall synchronisation item is offered only while windows follow a TV wall.
TEST_F(WndMenuPanel, WallSynchronisationNeedsTvWallTargets)
{
    Play(1, "3001", 1);
    tagTvWallTarget screen{};
    SetField(screen.serverId, "9001");
    // One wall target makes the item available, and the empty list withdraws it. The menu is
    // prepared again by a second right click, as its items are set at that moment.
    panel.SetTvWallTargets(1, -1, {screen});
    EXPECT_TRUE(RightClick(1).IsItemEnabled(IDC_MENU_SYN));
    panel.SetTvWallTargets(-1, -1, {});
    EXPECT_FALSE(RightClick(1).IsItemEnabled(IDC_MENU_SYN));
}

TEST_F(WndMenuPanel, RecordOfAnEmptyWindowDoesNothing)
{
    app.recordPath = m_folder.Folder() + L"/Record";
    RightClick(3);
    module.ClearRequests();
    // The window plays nothing, so there is no channel to record: neither a request nor a recorder
    // results, although the folder is usable.
    panel.OnWndCommand(ID_WND_RECORD);
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_TRUE(panel.GetRecordList().empty());
}

// The playback window by the window's live channel: an online camera by its
// device id (kind 1), a recorder's channel by the channel node's id (kind 0)
// when the channel's own online flag (its playback byte) is set too; an
// offline device or a channel without the flag gives no key, and the window
// menu's online state follows the same flags.
TEST_F(WndMenuPanel, PlaybackFromTheWindowKeysByDeviceKindAndOnlineState)
{
    COrientPeers playback;
    ASSERT_TRUE(playback.CreateEx(0, nullptr, L"playback", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    Play(1, "5001", 0);
    Play(2, "3001", 0);
    CFLDevice* recorder = GetOrgDirectory(m_context.get())->FindDevice("3001");
    CFLDevice* camera = GetOrgDirectory(m_context.get())->FindDevice("5001");
    ASSERT_TRUE(recorder && camera);
    struct tagCase
    {
        int window;
        int online;
        unsigned char channelFlag;
        std::vector<std::pair<std::string, int>> queried;
    };
    // Columns are window, device online, channel flag and the expected query. Window 1 is the
    // camera, which is found even with the flag at 0. Window 2 is the recorder's channel, which
    // needs both: online 1 with flag 0 gives no query.
    const tagCase cases[] = {
        {1, 1, 1, {{"5001", 1}}}, {2, 1, 1, {{"100", 0}}}, {1, 0, 1, {}}, {2, 0, 1, {}},
        {1, 1, 0, {{"5001", 1}}}, {2, 1, 0, {}},
    };
    for (const tagCase& c : cases) {
        playback.queried.clear();
        module.stateAnswer = c.online;
        // Both devices get the flag for channel 0, the channel that windows 1 and 2 play, so the
        // camera's rows show that it makes no difference there.
        recorder->rights.channelPlayback[0] = camera->rights.channelPlayback[0] = c.channelFlag;
        panel.SelectWnd(c.window);
        // The online answer is derived from the same column: a row that expects no query must also
        // report the channel as offline.
        EXPECT_EQ(panel.IsWndChannelOnline(panel.m_VideoCtrl.GetWndHandle(c.window)), c.queried.empty() ? 0 : 1)
            << c.window << " online " << c.online << " flag " << int(c.channelFlag);
        panel.OnPlaybackFromWnd();
        // Messages are handled before the comparison, so a query that arrives through the message
        // queue is counted in its own case, and an unwanted one is noticed.
        kavo::test::PumpEvents();
        EXPECT_EQ(playback.queried, c.queried) << c.window << " online " << c.online << " flag " << int(c.channelFlag);
    }
    // The playback window is local to this test, so the context must let go of it before it ends.
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
}

// Both ids of "close all windows" (32774 and 4971) queue a close job for
// every stream of every window.
TEST_F(WndMenuPanel, BothCloseAllCommandsCloseEveryWindow)
{
    for (UINT id : {32774u, 4971u}) {
        // The windows are filled again for each id, because the first round has closed them.
        Play(0, "3001", 1);
        Play(5, "5001", 0);
        // No cycle runs between the two rounds, so the jobs of the first are still in the queue.
        // Only jobs from this position on belong to the command under test.
        const size_t before = Queue().GetIncoming().size();
        panel.SendMessage(WM_COMMAND, id);
        const std::vector<tagVideoRequest> jobs = Queue().GetIncoming();
        std::set<int> closed;
        for (size_t n = before; n < jobs.size(); ++n)
            if (jobs[n].kind == 1 && jobs[n].phase == 0)
                closed.insert(jobs[n].windowKey);
        EXPECT_EQ(closed, (std::set<int>{Pane(0), Pane(5)})) << id;
    }
}

// "SaveToTask" loads the login's plan file first when it is not loaded,
// and opens the name dialog either way.
TEST_F(WndMenuPanel, SaveToTaskLoadsThePlanFileWhenNotLoaded)
{
    Play(0, "3001", 1);
    panel.SelectWnd(0);
    for (bool loaded : {false, true}) {
        // True in the second round as well: a plan file that is already loaded must stay loaded
        // and must not keep the dialog from opening.
        app.planLoaded = loaded;
        panel.SendMessage(WM_COMMAND, ID_WND_SAVE_TO_TASK);
        EXPECT_TRUE(app.planLoaded) << loaded;
        ASSERT_NE(panel.GetSaveToTaskDlg(), nullptr);
        EXPECT_TRUE(panel.GetSaveToTaskDlg()->IsWindowVisible()) << loaded;
        // Hidden again, so that the next round's check shows a new opening and not the old one.
        panel.GetSaveToTaskDlg()->ShowWindow(SW_HIDE);
    }
}

// The window menu's cascades open at their item's top-right corner, each as
// wide as its skin (176): at 136 the item text, drawn 45 pixels into the
// item, would be cut ("Send to Playback", "Play Back Now").
TEST_F(WndMenuPanel, EachCascadeOpensAtItsItemsCornerAsWideAsItsSkin)
{
    const int pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(1));
    module.windows[pane] = {CFakeDorvan::Entry("3001", 0, pane, 1, 1)};
    panel.m_VideoCtrl.SetWndIdle(1, FALSE);
    panel.SelectWnd(1);
    panel.OnCtrlRightClick(1, 300, 300);
    CMenuDlg& menu = *panel.GetWndMenu();
    // Out and Save have the same size, and Orient is as wide but taller, 100 against 68.
    const struct
    {
        UINT item;
        int cascade;
        CSize size;
    } cases[] = {{IDC_MENU_OUT, MENU_CASCADE_OUT, {176, 68}},
                 {IDC_MENU_SAVE, MENU_CASCADE_SAVE, {176, 68}},
                 {IDC_MENU_ORIENT, MENU_CASCADE_ORIENT, {176, 100}}};
    for (const auto& c : cases) {
        CRect item;
        menu.GetDlgItem(c.item)->GetWindowRect(&item);
        // Two copies of the rectangle are needed: the screen one for the corner where the cascade
        // must open, and the client one for the mouse move sent to the menu.
        CRect inMenu = item;
        menu.ScreenToClient(&inMenu);
        menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inMenu.CenterPoint().x, inMenu.CenterPoint().y));
        CMenuPopupDlg& cascade = menu.Cascade(c.cascade);
        ASSERT_TRUE(cascade.IsWindowVisible()) << c.item;
        CRect shown;
        cascade.GetWindowRect(&shown);
        EXPECT_EQ(shown.TopLeft(), CPoint(item.right, item.top)) << c.item;
        EXPECT_EQ(shown.Size(), c.size) << c.item;
    }
}

} // namespace
} // namespace bartest
