/*
 * Opens the context menu of the device tree on chosen items and checks which popup appears, the
 * text and state of its entries, and what the chosen command does. Most tests set rights and
 * states on the fixture's fakes, call ShowTreeMenu while a scoped answer stands in for the user,
 * and pump events before they look at the result. Other tests select an item and call the command
 * handler directly. The last class runs the same panel on a simulated platform, where a login or
 * logout really changes the state that the next menu reads.
 */
#include "core/context/CommonData.h"
#include "core/roles/WindowRights.h"
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/SearchDlg.h"
#include "organisation/tree/TreeImages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Menu.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/win/SysMetrics.h"
#include "res/resource.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The device tree's context menu: which popup opens and each entry's text
// and state, by each input, and the commands that read the node's kind.

namespace {

// Takes away the live view, playback and third rights of the device and of its 32 channel entries.
// Other rights, such as rightValue11, stay as they are, so a caller that needs those gone must
// clear them itself.
void ClearDeviceRights(IFLDevice* device)
{
    CFLRights& r = device->rights;
    r.liveViewRight = r.playbackRight = r.thirdRight = 0;
    for (int n = 0; n < 32; ++n)
        r.channelLiveView[n] = r.channelPlayback[n] = r.channelThirdRight[n] = 0;
}

// ---- The context menu: each input of the IPC popup ----
class ShownTreeMenu : public DeviceTreePanel
{
protected:
    // A copy of one popup. Both lists are indexed by menu position, so entry i has its text in one
    // and its state in the other.
    struct Shown
    {
        std::vector<CString> texts;
        std::vector<bool> enabled;
    };
    // The popup shown for an item (empty when none opened).
    std::vector<Shown> MenuOf(HTREEITEM item)
    {
        // Declared before the scoped answer, which refers to it: locals are destroyed in reverse
        // order, so the callback is gone before the list is.
        std::vector<Shown> shown;
        // Runs while the popup is up, the one moment at which its handle can be read. Texts and
        // states are copied, so nothing refers to the menu afterwards.
        kavo::test::CScopedMenuAnswer menu([&shown](HMENU h) -> UINT {
            CMenu* m = CMenu::FromHandle(h);
            Shown s;
            // Goes by position, not by command id, so the entries come out in the order the user
            // sees.
            for (int i = 0; i < m->GetMenuItemCount(); ++i) {
                CString text;
                m->GetMenuString(i, text, MF_BYPOSITION);
                s.texts.push_back(text);
                // An entry counts as enabled only if it is neither greyed nor disabled; either
                // flag alone makes it false.
                s.enabled.push_back((m->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0);
            }
            shown.push_back(s);
            // Zero means that nothing was chosen, so looking at the menu sends no command.
            return 0;
        });
        m_panel.ShowTreeMenu(item, CPoint(20, 20));
        kavo::test::PumpEvents();
        return shown;
    }
};

TEST_F(ShownTreeMenu, CameraMenuByEachInput)
{
    CFLDevice* camera = Directory().FindDevice("C1");
    struct Case
    {
        const char* what;
        // Written to rightValue11, which decides more than talking: with 0 the clock check, the
        // reboot and the remote configuration are greyed as well.
        int talkRight;
        // States 0 and -1 both offer to start a talk, 1 shows that it is being set up, and 2
        // offers to end it.
        int talkState;
        const char* maker;
        bool rebooting, loggedIn;
        bool allRights;
        std::set<int> rights;
        // The device's own playback right. "send_to_playback" also needs the application's right,
        // so the plain row, with 1 here but no application right, has it greyed.
        int playbackRight;
        // "GoToEMap" needs both this and the map right. One row has the camera on a map without
        // the right, another has the right without a map, and both expect it greyed.
        bool onMap;
        std::vector<std::pair<std::wstring, bool>> entries;
    };
    // Each row lists all eight entries in menu order. While a talk is being set up, Reboot,
    // Loginout and ConfigControl are greyed even with right value 11 and a "zl" maker, though the
    // clock check stays enabled. allRights stands in for the separate application rights: that row
    // has an empty set and still gets playback and map.
    const Case cases[] = {
        {"plain", 0, 0, "hik", false, false, false, {}, 1, false,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", false}, {L"Reboot", false},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        // Remote configuration needs right value 11 and a "zl" maker: without
        // the right it stays disabled whatever the maker. The clock check and
        // the reboot are the device's control too, as right value 11 grants it.
        {"zl maker", 0, 0, "zl", false, false, false, {}, 1, false,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", false}, {L"Reboot", false},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"talk right, zl", 1, 0, "zl", false, false, false, {}, 1, false,
         {{L"Start VoiceTalk", true}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", true}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"talking", 1, 2, "hik", false, false, false, {}, 1, false,
         {{L"End VoiceTalk", true}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"talk state -1", 1, -1, "hik", false, false, false, {}, 1, false,
         {{L"Start VoiceTalk", true}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"setting up, rebooting, logged in", 1, 1, "zl", true, true, true, {}, 1, true,
         {{L"VoiceTalkConning", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", false},
          {L"Loginout", false}, {L"ConfigControl", false}, {L"send_to_playback", true}, {L"GoToEMap", true}}},
        {"rebooting, logged in", 0, 0, "hik", true, true, false, {WindowRightByte(GUARDED_PLAYBACK_PAGE)}, 1,
         true,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", false}, {L"Rebooting", false},
          {L"Loginout", true}, {L"ConfigControl", false}, {L"send_to_playback", true}, {L"GoToEMap", false}}},
        {"playback type right, no device right", 0, 0, "hik", false, false, false,
         {WindowRightByte(GUARDED_PLAYBACK_PAGE), WindowRightByte(GUARDED_MAP)}, 0, true,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", false}, {L"Reboot", false},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", true}}},
        {"emap right, not on a map", 0, 0, "hik", false, false, false, {WindowRightByte(GUARDED_MAP)}, 1, false,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", false}, {L"Reboot", false},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
    };
    // Every input is written again for each row, and the two sets are emptied first, so no row
    // depends on the one before. A new input needs its own assignment here.
    for (const Case& c : cases) {
        camera->rights.rightValue11 = c.talkRight;
        camera->rights.playbackRight = c.playbackRight;
        SetText(camera->manufacturer, c.maker);
        m_live.talkState = c.talkState;
        m_module.rebooting.clear();
        m_module.loggedIn.clear();
        if (c.rebooting)
            m_module.rebooting.insert("C1");
        if (c.loggedIn)
            m_module.loggedIn.insert("C1");
        m_app.allRights = c.allRights;
        m_app.rights = c.rights;
        m_map.onMap = c.onMap;
        const auto shown = MenuOf(DeviceItem("C1"));
        // Stops the test if no popup opened, since the next lines read the first one.
        ASSERT_EQ(shown.size(), 1U) << c.what;
        std::vector<std::pair<std::wstring, bool>> entries;
        for (size_t i = 0; i < shown[0].texts.size(); ++i)
            entries.emplace_back(shown[0].texts[i].GetString(), shown[0].enabled[i]);
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

// The gates of the popup: busy service, device state and rights, server answers.
TEST_F(ShownTreeMenu, ShownTreeMenuOpensByStateRightsAndAnswers)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    m_panel.Tree().Expand(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), TVE_EXPAND);
    CFLDevice* camera = Directory().FindDevice("C1");
    CFLDevice* recorder = Directory().FindDevice("D1");
    const HTREEITEM server = m_panel.Tree().FindItemById(FL_NODE_SERVER, "12");
    const HTREEITEM serverChannel = m_panel.Tree().GetChildItem(server);
    ASSERT_TRUE(serverChannel);
    struct Case
    {
        const char* what;
        // Changes one thing from the normal state. It runs just before the menu is opened, while
        // the item handles are looked up earlier, when the table is built.
        std::function<void()> set;
        HTREEITEM item;
        // The number of popups expected: 1 if the menu opens, 0 if it is held back.
        size_t menus;
    };
    // A camera needs to be online and to have the live view right; a recorder opens its menu
    // offline or without rights. A channel needs its device online and its own live view right. A
    // server opens only on result 0 with state 1: {0, 2}, {0, 0} and {1, 1} all keep it shut, and
    // a server's channel follows its server.
    const std::vector<Case> cases = {
        {"camera online", [] {}, DeviceItem("C1"), 1},
        {"camera offline", [this] { m_module.deviceStates["C1"] = 0; }, DeviceItem("C1"), 0},
        {"camera without live right", [camera] { camera->rights.liveViewRight = 0; }, DeviceItem("C1"), 0},
        {"busy service", [this] { m_module.busy = 1; }, DeviceItem("C1"), 0},
        {"recorder offline", [this] { m_module.deviceStates["D1"] = 0; }, DeviceItem("D1"), 1},
        {"recorder without rights", [recorder] { ClearDeviceRights(recorder); }, DeviceItem("D1"), 1},
        {"channel online", [] {}, Channel("D1", 1), 1},
        {"channel of offline device", [this] { m_module.deviceStates["D1"] = 0; }, Channel("D1", 1), 0},
        {"channel without live right", [recorder] { recorder->rights.channelLiveView[1] = 0; }, Channel("D1", 1), 0},
        {"server online", [] {}, server, 1},
        {"server state 2", [this] { m_module.serverStates["12"] = {0, 2}; }, server, 0},
        {"server offline", [this] { m_module.serverStates["12"] = {0, 0}; }, server, 0},
        {"server answer fails", [this] { m_module.serverStates["12"] = {1, 1}; }, server, 0},
        {"server channel, server online", [] {}, serverChannel, 1},
        {"server channel, server offline", [this] { m_module.serverStates["12"] = {0, 0}; }, serverChannel, 0},
        {"department", [] {}, m_panel.Tree().GetRootItem(), 1},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(MenuOf(c.item).size(), c.menus) << c.what;
        // Puts back what the rows change, as an empty map leaves every device and server at its
        // default answer. A row that touches something else must have it restored here, or the
        // rows after it start from a changed state.
        m_module.deviceStates.clear();
        m_module.serverStates.clear();
        m_module.busy = 0;
        camera->rights.liveViewRight = 1;
        CFLRights& r = recorder->rights;
        r.liveViewRight = r.playbackRight = r.thirdRight = 1;
        for (int n = 0; n < 32; ++n)
            r.channelLiveView[n] = r.channelPlayback[n] = 1;
    }
}

// The channel popup's playback entry: application right, device right, channel right.
TEST_F(ShownTreeMenu, ChannelPlaybackEntryNeedsThreeRights)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    CFLDevice* recorder = Directory().FindDevice("D1");
    struct Case
    {
        bool appRight;
        int deviceRight;
        int channelRight;
        bool enabled;
    };
    // One row has all three rights, and each of the others lacks exactly one, so every right is
    // shown to be needed by itself.
    const Case cases[] = {{true, 1, 1, true}, {false, 1, 1, false}, {true, 0, 1, false}, {true, 1, 0, false}};
    for (const Case& c : cases) {
        m_app.rights = c.appRight ? std::set<int>{WindowRightByte(GUARDED_PLAYBACK_PAGE)} : std::set<int>{};
        recorder->rights.playbackRight = c.deviceRight;
        // Entry 2 belongs to the channel opened below, Channel("D1", 2); the two numbers must stay
        // the same.
        recorder->rights.channelPlayback[2] = c.channelRight;
        const auto shown = MenuOf(Channel("D1", 2));
        ASSERT_EQ(shown.size(), 1U);
        // Five entries are required before positions 2 and 4 are read.
        ASSERT_EQ(shown[0].texts.size(), 5U);
        EXPECT_EQ(shown[0].texts[2], CString(L"send_to_playback"));
        EXPECT_EQ(shown[0].enabled[2], c.enabled)
            << "app " << c.appRight << " device " << c.deviceRight << " channel " << c.channelRight;
        EXPECT_EQ(shown[0].texts[4], CString(L"playbysub"));
    }
}

// Login entry: the text last shown decides login or logout.
TEST_F(ShownTreeMenu, LoginCommandFollowsTheShownText)
{
    // Both rounds choose the same command id. Only the login state differs, which makes the menu
    // show "Login" first and the logout text second.
    for (const bool loggedIn : {false, true}) {
        m_module.loggedIn.clear();
        if (loggedIn)
            m_module.loggedIn.insert("C1");
        kavo::test::CScopedMenuAnswer menu(ID_TREE_LOGIN);
        m_panel.ShowTreeMenu(DeviceItem("C1"), CPoint(20, 20));
        kavo::test::PumpEvents();
    }
    // The second value is 1 for a login and 0 for a logout, in the order of the rounds.
    EXPECT_EQ(m_module.logins, (std::vector<std::pair<std::string, int>>{{"C1", 1}, {"C1", 0}}));
}

// Stop on a server channel sets only that channel's byte.
TEST_F(ShownTreeMenu, StopOnAServerChannelSetsItsByte)
{
    m_panel.Tree().Expand(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), TVE_EXPAND);
    // The sibling after the first child is the server's second channel, which has index 1 and
    // therefore sets byte 1 of the mask.
    const HTREEITEM second = m_panel.Tree().GetNextSiblingItem(
        m_panel.Tree().GetChildItem(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12")));
    ASSERT_TRUE(second);
    kavo::test::CScopedMenuAnswer menu(ID_TREE_STOP_OUTPUT);
    m_panel.ShowTreeMenu(second, CPoint(20, 20));
    kavo::test::PumpEvents();
    ASSERT_EQ(m_alarm.removed.size(), 1U);
    // One byte for each of 32 outputs. All others must stay 0, or the stop would reach channels
    // that were not chosen.
    std::vector<BYTE> mask(32, 0);
    mask[1] = 1;
    EXPECT_EQ(m_alarm.removed[0].first, 12);
    EXPECT_EQ(m_alarm.removed[0].second, mask);
    const auto requests = m_module.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].GetDeviceId(), "12");
    // Reads the request as raw bytes to pin down where the mask lies in the message: 32 bytes from
    // offset 304 up to, not including, 336. If the message layout moves, this check fails even
    // though the fake alarm service still gets the right mask.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&requests[0]);
    EXPECT_EQ(std::vector<BYTE>(bytes + 304, bytes + 336), mask);
}

// ---- Context commands by node kind ----
TEST_F(DeviceTreePanel, VoiceTalkChannelByNodeKind)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    // A recorder asks for a talk with the device as a whole, channel -1; a camera uses its channel
    // 0, and a channel its own number. The department and the server start none, so five items
    // give three talks.
    const std::vector<HTREEITEM> items = {DeviceItem("D1"), DeviceItem("C1"), Channel("D1", 2),
                                          m_panel.Tree().GetRootItem(),
                                          m_panel.Tree().FindItemById(FL_NODE_SERVER, "12")};
    for (const HTREEITEM item : items) {
        m_panel.Tree().SelectItem(item);
        m_panel.OnVoiceTalk();
    }
    EXPECT_EQ(m_live.talks, (std::vector<std::pair<std::string, int>>{{"D1", -1}, {"C1", 0}, {"D1", 2}}));
}

TEST_F(DeviceTreePanel, AddToFavoriteNamesOnlyChannels)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    struct Case
    {
        HTREEITEM item;
        int nameEnabled;
        CString name;
    };
    const Case cases[] = {{Channel("D1", 1), 1, L"Gate 2"}, {DeviceItem("C1"), 0, L""},
                          {m_panel.Tree().GetRootItem(), 0, L""}, {DeviceItem("D2"), 0, L""}};
    for (const Case& c : cases) {
        // Values that the command would not produce are put in first. A handler that left a field
        // alone would keep 7 or "stale" and fail, also for the items that expect 0 and an empty
        // name.
        m_panel.FolderChooser().m_nameEnabled = 7;
        m_panel.FolderChooser().m_name = L"stale";
        m_panel.Tree().SelectItem(c.item);
        m_panel.OnAddToFavorite();
        EXPECT_EQ(m_panel.FolderChooser().m_nameEnabled, c.nameEnabled);
        EXPECT_EQ(m_panel.FolderChooser().m_name, c.name);
        EXPECT_EQ(m_panel.FolderChooser().m_nodeMode, 1);
        // The chooser must get the very node stored in the item's data, not a copy or one looked
        // up by name.
        EXPECT_EQ(m_panel.FolderChooser().m_node, reinterpret_cast<CFLXmlNode*>(m_panel.Tree().GetItemData(c.item)));
        // Hides the chooser again before the next item is tried.
        m_panel.FolderChooser().ShowWindow(SW_HIDE);
    }
}

// The popup of other devices: whatever their state, with the reboot entry by
// the module's answer; the clock check and the reboot are the device's
// control, greyed without it.
TEST_F(ShownTreeMenu, OtherDevicePopupByRebootAnswer)
{
    CFLDevice* recorder = GetOrgDirectory(CCommonData::PeekInstance())->FindDevice("D2");
    ASSERT_NE(recorder, nullptr);
    // Grants the control right for both rounds, so only the reboot answer changes the entries.
    recorder->rights.rightValue11 = 1;
    for (const bool rebooting : {false, true}) {
        m_module.rebooting.clear();
        if (rebooting)
            m_module.rebooting.insert("D2");
        // The rebooting round also sets the device offline, and the popup must still open.
        m_module.deviceStates["D2"] = rebooting ? 0 : 1;
        const auto shown = MenuOf(DeviceItem("D2"));
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].texts, (std::vector<CString>{L"AddToFavorite", L"DevVerifyTime",
                                                        rebooting ? L"Rebooting" : L"Reboot"}));
        EXPECT_EQ(shown[0].enabled, (std::vector<bool>{true, true, !rebooting}));
    }
    // Takes the control right away with no reboot running. The favourite entry stays enabled while
    // the clock check and the reboot turn grey. D2 is still offline from the last round.
    recorder->rights.rightValue11 = 0;
    m_module.rebooting.clear();
    const auto withoutControl = MenuOf(DeviceItem("D2"));
    ASSERT_EQ(withoutControl.size(), 1U);
    EXPECT_EQ(withoutControl[0].enabled, (std::vector<bool>{true, false, false}));
}

// The camera's login entry on the stand-in: logging the client out of a camera
// leaves it on the platform, so its menu still opens and offers "Login".
class CameraLoginOnTheStandIn : public testing::Test
{
protected:
    // The order matters: the message window must exist before the login, because Run delivers the
    // service's answers through it, and the panel is created once the login has gone through.
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        tagSimDevice camera;
        camera.id = "C1";
        camera.name = "Lobby cam";
        camera.type = "IPC";
        camera.manufacturer = "hik";
        camera.departmentId = 1;
        camera.channels = {{0, "Lobby", 21, "1"}};
        world->SetDevice(camera);
        m_context = CTestContextBuilder().World(world).Directory().Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        SendAdminLogin(*m_context);
        Run();
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, CRect(0, 0, 300, 700),
                                      nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CDeviceTreeDlg::IDD, &m_parent));
        // Reloads the directory and then tells the panel. SendMessage returns only after the panel
        // has handled it, so the tests can look up items right away.
        GetOrgDirectory(m_context.get())->Reload();
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    }

    // The windows go first, the panel before its parent, so that the context is still there while
    // they are being destroyed.
    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }

    // Each round lets the service answer and then handles the events. Handling one may send a
    // further command, whose answer comes in the next round, hence three of them.
    void Run()
    {
        for (int i = 0; i < 3; ++i) {
            DorvanRunPending(StandIn(*m_context));
            m_context->m_msgWnd.DrainQueue();
        }
    }

    // Opens the camera's menu and chooses its login entry; the texts shown.
    std::vector<CString> ChooseLoginEntry()
    {
        kavo::test::CScopedMenuAnswer menu(ID_TREE_LOGIN);
        // Looks the item up afresh each time rather than keeping a handle across the events that
        // Run delivers.
        m_panel.ShowTreeMenu(m_panel.Tree().FindItemById(FL_NODE_DEVICE, "C1"), CPoint(20, 20));
        kavo::test::PumpEvents();
        Run();
        // Gives an empty list if no popup opened, so the size check in the test fails cleanly
        // instead of reading a missing menu.
        return menu.Menus().empty() ? std::vector<CString>{} : menu.Menus()[0].texts;
    }

    CTestContext m_context;
    CWnd m_parent;
    CDeviceTreeDlg m_panel;
};

TEST_F(CameraLoginOnTheStandIn, LogoutThenLoginFromTheMenu)
{
    ASSERT_TRUE(m_panel.Tree().FindItemById(FL_NODE_DEVICE, "C1"));
    // The camera starts out logged in, so position 4 of the eight entries offers the logout first.
    // Choosing it logs the client out.
    std::vector<CString> shown = ChooseLoginEntry();
    ASSERT_EQ(shown.size(), 8U);
    EXPECT_EQ(shown[4], CString(L"Loginout"));
    EXPECT_FALSE(m_context->m_dorvan->IsDeviceLoggedIn("C1"));

    // The menu opens again although the client is logged out, now offers "Login", and choosing
    // that brings the first state back.
    shown = ChooseLoginEntry();
    ASSERT_EQ(shown.size(), 8U);
    EXPECT_EQ(shown[4], CString(L"Login"));
    EXPECT_TRUE(m_context->m_dorvan->IsDeviceLoggedIn("C1"));
}

} // namespace
