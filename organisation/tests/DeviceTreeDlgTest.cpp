/*
 * Checks how the panel fills its tree, drags, searches, stops server output and refuses to expand,
 * and which popup menu each kind of node gets. Tests set states in the fakes, act on the panel,
 * and then read the tree, the opened jobs or the recorded requests. The menu tests leave the
 * panel's commands aside and hand the same fakes to BuildTreeMenu. Many expectations depend on the
 * shared panel world, in which recorder D1 has three channels and D2 has two.
 */
#include "core/roles/WindowRights.h"
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tree/DeviceTreeMenu.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DeviceTreePanel, ReloadFillsTheTreeAndTakesANewGeneration)
{
    EXPECT_EQ(m_context->GetWindow(SLOT_DEVICE_TREE), &m_panel);
    EXPECT_TRUE(m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    EXPECT_TRUE(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"));
    const int generation = m_panel.GetFillGeneration();
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    // The generation goes up by one, and after 65534 it starts again at 10 instead of 0. The
    // expected value covers both, so the test does not depend on how many fills came before.
    EXPECT_EQ(m_panel.GetFillGeneration(), generation == 65534 ? 10 : generation + 1);
    // Departments, devices and channels (the servers' too) are indexed for the search box.
    EXPECT_EQ(m_panel.SearchIndex().size(), 1U + 3U + 6U + 3U);
}

TEST_F(DeviceTreePanel, DropOpensIntoTheWindowUnderTheCursorUnlessARefillCameBetween)
{
    m_live.windowAtPoint = 2;
    const HTREEITEM gate = m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D1");
    m_panel.BeginDrag(gate, CPoint(10, 10));
    ASSERT_TRUE(m_panel.IsDragging());
    // The refill falls between the start of the drag and the drop. The drop must then end the drag
    // but open nothing, because the tree it began on has been filled anew.
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    m_panel.EndDrag(CPoint(400, 300));
    EXPECT_FALSE(m_panel.IsDragging());
    EXPECT_TRUE(Jobs().empty());

    m_panel.BeginDrag(gate, CPoint(10, 10));
    m_panel.EndDrag(CPoint(400, 300));
    // D1 has three channels, yet two open: filling starts at the pane under the cursor, 2, goes on
    // to 3 and does not come round to pane 0.
    ASSERT_EQ(Jobs().size(), 2U);
    EXPECT_EQ(Jobs()[0].windowKey, CFakeLiveView::Pane(2));
    EXPECT_EQ(Jobs()[1].windowKey, CFakeLiveView::Pane(3));
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), gate);
}

TEST_F(DeviceTreePanel, ServersAndTheirChannelsCannotBeDragged)
{
    m_panel.BeginDrag(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), CPoint(10, 10));
    EXPECT_FALSE(m_panel.IsDragging());
}

TEST_F(DeviceTreePanel, SearchBoxSelectsHitsInTurnAndSkipsOfflineChannels)
{
    // Taking D1 offline removes its channels from the hits but not the device itself, so the turn
    // is D1, D2 and then the two channels of D2. Capitals in the search text make no difference.
    m_module.deviceStates["D1"] = 0;
    m_panel.SetSearchText(L"GATE");
    m_panel.RunSearch();
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    m_panel.RunSearch();
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D2"));
    m_panel.RunSearch();
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D2", 0));
    m_panel.RunSearch();
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D2", 1));
    // The fifth search has run out of hits and starts again at the first.
    m_panel.RunSearch();
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    // Five runs of the same text are remembered as one entry.
    EXPECT_EQ(m_panel.RecentSearches(), (std::vector<CString>{L"GATE"}));
}

TEST_F(DeviceTreePanel, StopOnAServerSendsTheRequestAndClearsItsAlarmEntry)
{
    m_panel.Tree().SelectItem(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"));
    m_panel.OnStopServerOutput();
    ASSERT_EQ(m_module.Requests().size(), 1U);
    const tagLogicMsg request = m_module.Requests()[0];
    EXPECT_EQ(request.code, DORVAN_STOP_SERVER_OUTPUT);
    EXPECT_EQ(request.GetDeviceId(), "12");
    // One byte stands for each channel. For a whole server all 32 are 1, while the request for
    // channel 1 further down has 0 in byte 0 and 1 in byte 1.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(static_cast<unsigned char>(request.text[i]), 1);
    ASSERT_EQ(m_alarm.removed.size(), 1U);
    EXPECT_EQ(m_alarm.removed[0].first, 12);

    // A channel of the server stops only its own output.
    m_module.ClearRequests();
    // The index key joins the server id and the channel number, so this finds channel 1 of server
    // 12.
    m_panel.Tree().SelectItem(m_panel.Tree().FindIndexEntry(TREE_INDEX_SERVER_CHANNELS, L"12|1"));
    m_panel.OnStopServerOutput();
    ASSERT_EQ(m_module.Requests().size(), 1U);
    EXPECT_EQ(m_module.Requests()[0].text[0], 0);
    EXPECT_EQ(m_module.Requests()[0].text[1], 1);
    EXPECT_EQ(m_alarm.removed[1].second[1], 1);
}

TEST_F(DeviceTreePanel, StopWithANonNumericServerIdChangesNothing)
{
    m_panel.Tree().SelectItem(m_panel.Tree().FindItemById(FL_NODE_SERVER, "S-1"));
    // Alarm entries are kept by numeric server id, and "S-1" does not parse as one. The stop is
    // given up as a whole, so no request goes out without its alarm entry being cleared.
    m_panel.OnStopServerOutput();
    EXPECT_TRUE(m_module.Requests().empty());
    EXPECT_TRUE(m_alarm.removed.empty());
}

TEST_F(DeviceTreePanel, ExpandingIsRefusedForOfflineDevices)
{
    m_module.deviceStates["D1"] = 0;
    NMTREEVIEW note{};
    note.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
    note.hdr.idFrom = 1004;
    note.hdr.code = TVN_ITEMEXPANDING;
    note.itemNew.hItem = m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D1");
    // A result of 1 for this notification tells the tree control to refuse the expansion, and 0
    // lets it go ahead.
    EXPECT_EQ(m_panel.SendMessage(WM_NOTIFY, 1004, reinterpret_cast<LPARAM>(&note)), 1);
    note.itemNew.hItem = m_panel.Tree().FindItemById(FL_NODE_DEVICE, "D2");
    EXPECT_EQ(m_panel.SendMessage(WM_NOTIFY, 1004, reinterpret_cast<LPARAM>(&note)), 0);
}

// Menus by node kind, with their enable rules.
class TreeMenus : public DeviceTreePanel
{
protected:
    // Builds the menu from the fixture's fakes. An empty result means that the node gets no menu
    // at all.
    std::optional<tagTreeMenu> Menu(CFLXmlNode* node)
    {
        tagTreeMenuSources sources;
        sources.live = &m_live;
        sources.map = &m_map;
        sources.app = &m_app;
        return BuildTreeMenu(node, sources);
    }

    // Reduces a menu to text key and enabled flag, in menu order, so one comparison checks
    // captions, order and states.
    static std::vector<std::pair<std::wstring, bool>> Entries(const tagTreeMenu& menu)
    {
        std::vector<std::pair<std::wstring, bool>> entries;
        for (const tagTreeMenuEntry& e : menu.entries)
            entries.emplace_back(e.textKey, e.enabled);
        return entries;
    }
};

using MenuEntries = std::vector<std::pair<std::wstring, bool>>;

TEST_F(TreeMenus, CameraWhileTalkIsSetUpDisablesItsDeviceCommands)
{
    CFLDevice* camera = Directory().FindDevice("C1");
    camera->rights.rightValue11 = 1;
    m_live.talkState = 1;
    // Only the playback page is granted, which is why send_to_playback is enabled below and
    // GoToEMap is not.
    m_app.rights = {WindowRightByte(GUARDED_PLAYBACK_PAGE)};
    const auto menu = Menu(camera);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->popup, TREE_POPUP_IPC);
    // The control right is set, so the talk being set up is what disables reboot and configuration
    // here. Setting the time stays possible.
    EXPECT_EQ(Entries(*menu), (MenuEntries{{L"VoiceTalkConning", false},
                                           {L"AddToFavorite", true},
                                           {L"DevVerifyTime", true},
                                           {L"Reboot", false},
                                           {L"Loginout", false},
                                           {L"ConfigControl", false},
                                           {L"send_to_playback", true},
                                           {L"GoToEMap", false}}));
}

TEST_F(TreeMenus, CameraLoggedInAndRebootingAndConfigurationOnlyWithTheRight)
{
    CFLDevice* camera = Directory().FindDevice("C1");
    m_module.rebooting.insert("C1");
    m_module.loggedIn.insert("C1");
    // Window rights open playback and the map but do not replace the device's own control right,
    // so ConfigControl stays disabled until that right is set below.
    m_app.allRights = true;
    auto menu = Menu(camera);
    ASSERT_TRUE(menu);
    EXPECT_EQ(Entries(*menu), (MenuEntries{{L"StartVoiceTalk", false},
                                           {L"AddToFavorite", true},
                                           {L"DevVerifyTime", false},
                                           {L"Rebooting", false},
                                           {L"Loginout", true},
                                           {L"ConfigControl", false},
                                           {L"send_to_playback", true},
                                           {L"GoToEMap", true}}));
    camera->rights.rightValue11 = 1;
    m_live.talkState = 2;
    menu = Menu(camera);
    EXPECT_EQ(Entries(*menu)[0], (std::pair<std::wstring, bool>{L"End VoiceTalk", true}));
    // Entry 5 is ConfigControl. It becomes available although the camera is still marked as
    // rebooting.
    EXPECT_TRUE(menu->entries[5].enabled);
}

TEST_F(TreeMenus, PreconditionsByKind)
{
    // An offline recorder still gets its three entries.
    m_module.deviceStates["D1"] = 0;
    auto menu = Menu(Directory().FindDevice("D1"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->popup, TREE_POPUP_DEPART);
    EXPECT_EQ(menu->entries.size(), 3U);
    // Its channels and an offline camera get none.
    EXPECT_FALSE(Menu(Directory().FindChannel(Directory().FindDevice("D1"), 0)));
    m_module.deviceStates["C1"] = 0;
    EXPECT_FALSE(Menu(Directory().FindDevice("C1")));

    menu = Menu(Directory().FindChannel(Directory().FindDevice("D2"), 1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->popup, TREE_POPUP_DEVICE);
    EXPECT_EQ(menu->entries[4].command, static_cast<UINT>(ID_TREE_PLAY_BY_SUB));
    EXPECT_FALSE(menu->entries[2].enabled);

    EXPECT_EQ(Menu(Directory().FindDepartment(1))->popup, TREE_POPUP_RECORD);
    CFLServer* server = Directory().FindServer("12");
    EXPECT_EQ(Menu(server->channels.begin()->second)->popup, TREE_POPUP_ALARM);
    // The channel's menu was asked for while the server was still online. Once it is offline, the
    // server gets no menu.
    m_module.serverStates["12"] = {0, 0};
    EXPECT_FALSE(Menu(server));
}

TEST(TreeRequests, DeviceTimeAndServerIds)
{
    EXPECT_EQ(ParseServerId("12"), 12);
    // Only plain digits within the range of an int are accepted. Empty text, a trailing letter, a
    // sign and a number too large, such as 99999999999, all give no id instead of a partial one.
    EXPECT_FALSE(ParseServerId(""));
    EXPECT_FALSE(ParseServerId("12a"));
    EXPECT_FALSE(ParseServerId("-3"));
    EXPECT_FALSE(ParseServerId("99999999999"));
    // Written as a number to pin the value that the named code must have.
    const tagLogicMsg reboot = MakeDeviceRequest(416, "D1");
    EXPECT_EQ(reboot.code, DORVAN_REBOOT_DEVICE);
    EXPECT_EQ(reboot.GetDeviceId(), "D1");
    // A time too large to be turned into a date gives this fixed text, with zeros for the date and
    // -1 for each part of the time, instead of failing.
    EXPECT_EQ(FormatDeviceTime(INT64_MAX), CString(L"0000-00-00 -1:-1:-1"));
}

} // namespace
