// Blind probes of the device tree's context menu and its commands: the
// popup per node, entry texts and states, the requests they post and the
// answers 417 and 418.

#include "organisation/tests/DeviceTreePanelFixture.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/Menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Entry = std::tuple<UINT, std::string, bool>;

// Takes the bottom tool's slot and reports neither a running task nor full screen, so the count of
// OnPlayback calls is all a test reads from it.
class CBottomMenuWnd : public CWnd, public IBottomToolTreeTarget
{
public:
    int playbacks = 0;
    bool HasRunningTask() override { return false; }
    bool IsFullScreen() const override { return false; }
    void OnPlayback() override { ++playbacks; }
    void OnElectricMap() override {}
};

// Stands where the playback window is registered and records its calls in order instead of
// locating or querying anything.
class CPlaybackWnd : public CWnd, public IPlaybackDlgTreeTarget
{
public:
    std::vector<std::tuple<std::string, int, int, int>> located;
    void LocateAndQuery(const char* id, int isDevice, int value1, int value2) override
    {
        located.emplace_back(id, isDevice, value1, value2);
    }
};

// Adds the two windows that menu commands jump to and turns a real right-click into plain data.
// Each test sets rights and states in the doubles, clicks a tree item, then compares the entries
// shown, or picks one and looks at the requests posted.
class ProbeTreeMenu : public DeviceTreePanel
{
protected:
    // The base goes first because the lines after it use the context, the parent and the panel.
    // Both windows are shown so that a mouse click at real coordinates can reach the tree.
    void SetUp() override
    {
        DeviceTreePanel::SetUp();
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bottom);
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
        m_parent.ShowWindow(SW_SHOW);
        m_panel.ShowWindow(SW_SHOW);
        m_panel.HistoryDlg().LoadHistory(L"10.1.1.1", L"op");
        kavo::test::PumpEvents();
    }
    // The slots hold pointers to members of this fixture, so they are cleared before the base
    // tears down and before those members are destroyed.
    void TearDown() override
    {
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        m_context->SetWindow(SLOT_PLAYBACK, nullptr);
        DeviceTreePanel::TearDown();
    }

    // The user right-clicks at a point of the tree; the menu shown (if any)
    // is answered with choose.
    std::vector<std::vector<Entry>> RightClickAt(CPoint at, UINT choose = 0)
    {
        // One inner list per popup that opened, in order. An empty result therefore means that no
        // menu was shown, which is different from a menu without entries.
        std::vector<std::vector<Entry>> menus;
        // Runs while the popup would be on screen. It copies the entries out of the menu, and its
        // return value is the command the user picked, with 0 for a menu dismissed without a
        // choice.
        kavo::test::CScopedMenuAnswer answer([&](HMENU menu) {
            std::vector<Entry> entries;
            // Greyed and disabled both count as not usable: the third field is true only when
            // neither flag is set.
            for (const kavo::win::MenuItemView& item : kavo::win::MenuItems(menu))
                entries.emplace_back(item.id, kavo::ToNarrow(item.text.GetString()),
                                     (item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
            menus.push_back(entries);
            return choose;
        });
        // The real cursor is moved to the clicked point as well, so code that asks for the cursor
        // position and code that reads the message agree on the place.
        CPoint screen = at;
        m_panel.Tree().ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::RightClick(m_panel.Tree().GetSafeHwnd(), at);
        // Posted messages are handled here, while the menu answer is still installed. After the
        // return a late popup would have nobody to answer it.
        kavo::test::PumpEvents();
        return menus;
    }
    std::vector<std::vector<Entry>> RightClick(HTREEITEM item, UINT choose = 0)
    {
        // An item scrolled out of view has no usable place to click, so it is brought into view
        // before its rectangle is read.
        m_panel.Tree().EnsureVisible(item);
        CRect r;
        // TRUE asks for the label's rectangle and not the whole row. The click goes 3 pixels into
        // the label at half height: left 40, top 16, bottom 32 gives (43, 24).
        EXPECT_TRUE(m_panel.Tree().GetItemRect(item, &r, TRUE));
        return RightClickAt(CPoint(r.left + 3, (r.top + r.bottom) / 2), choose);
    }
    // 5 is the node mode under which these tests find servers. The id is text even when it looks
    // like a number.
    HTREEITEM Server(const char* id) { return m_panel.Tree().FindItemById(5, id); }
    HTREEITEM ServerChannel(const char* id, int number)
    {
        // Server channels are indexed by server id and number joined with a bar, so id "12" and
        // number 1 give "12|1". The %hs takes the narrow id into the wide string.
        CString key;
        key.Format(L"%hs|%d", id, number);
        return m_panel.Tree().FindIndexEntry(TREE_INDEX_SERVER_CHANNELS, key);
    }
    // Returns copies in posting order. Requests pile up during a test, so a count taken after a
    // second action includes those of the first.
    std::vector<tagLogicMsg> Requests(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    CBottomMenuWnd m_bottom;
    CPlaybackWnd m_playback;
};

} // namespace

TEST_F(ProbeTreeMenu, AnIpcCameraWhileItsTalkIsBeingSetUp)
{
    // The device grants its right while the application holds a single one, so the list below
    // shows which entries that combination enables.
    Directory().FindDevice("C1")->rights.rightValue11 = 1;
    m_live.talkState = 1;
    m_app.rights = {kRightPlaybackType};
    auto menus = RightClick(DeviceItem("C1"));
    ASSERT_EQ(menus.size(), 1u);
    // The whole vector is compared, so the order of the entries matters as much as their ids,
    // texts and states. ConfigControl stays disabled here although rightValue11 is set.
    EXPECT_EQ(menus[0], (std::vector<Entry>{{32796, "VoiceTalkConning", false},
                                            {32837, "AddToFavorite", true},
                                            {32864, "DevVerifyTime", true},
                                            {32865, "Reboot", false},
                                            {32870, "Loginout", false},
                                            {32867, "ConfigControl", false},
                                            {32842, "send_to_playback", true},
                                            {32843, "GoToEMap", false}}));
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("C1")) << "the item under the cursor is selected";
}

TEST_F(ProbeTreeMenu, AnIpcCameraLoggedInAndRebooting)
{
    m_module.loggedIn.insert("C1");
    m_module.rebooting.insert("C1");
    m_app.allRights = true;
    auto menus = RightClick(DeviceItem("C1"));
    ASSERT_EQ(menus.size(), 1u);
    // Without rightValue11 the talk entry is disabled and reads "StartVoiceTalk" in one word. With
    // the right the texts below contain a space, so the two spellings must not be merged.
    EXPECT_EQ(menus[0], (std::vector<Entry>{{32796, "StartVoiceTalk", false},
                                            {32837, "AddToFavorite", true},
                                            {32864, "DevVerifyTime", true},
                                            {32865, "Rebooting", false},
                                            {32870, "Loginout", true},
                                            {32867, "ConfigControl", false},
                                            {32842, "send_to_playback", true},
                                            {32843, "GoToEMap", true}}));

    // The same device is clicked again after its right is granted, so the entries that change can
    // be put down to that right and the talk state.
    Directory().FindDevice("C1")->rights.rightValue11 = 1;
    m_live.talkState = 2;
    menus = RightClick(DeviceItem("C1"));
    ASSERT_EQ(menus.size(), 1u);
    // Position 0 is the talk entry. State 2 offers to end the talk, state 0 to start one, and
    // state 1 in the test above shows a disabled text.
    EXPECT_EQ(menus[0][0], (Entry{32796, "End VoiceTalk", true}));
    // Remote configuration is offered only with its right (the sound form of
    // a right read inverted).
    EXPECT_EQ(menus[0][5], (Entry{32867, "ConfigControl", true}));
    m_live.talkState = 0;
    menus = RightClick(DeviceItem("C1"));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][0], (Entry{32796, "Start VoiceTalk", true}));
}

// State 0 means offline. The recorder's clock and reboot entries carry the ids 32860 and 32861,
// while an IPC camera uses 32864 and 32865 for the same texts, so a handler for one kind does not
// catch the other.
TEST_F(ProbeTreeMenu, AnOfflineRecorderStillGetsItsThreeEntries)
{
    m_module.deviceStates["D1"] = 0;
    auto menus = RightClick(DeviceItem("D1"));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<Entry>{{32837, "AddToFavorite", true},
                                            {32860, "DevVerifyTime", true},
                                            {32861, "Reboot", true}}));
    m_module.deviceStates["C1"] = 0;
    EXPECT_TRUE(RightClick(DeviceItem("C1")).empty()) << "an offline IPC camera gets no menu";
}

TEST_F(ProbeTreeMenu, AChannelADepartmentAndNoMenuAtAll)
{
    m_app.allRights = true;
    auto menus = RightClick(Channel("D1", 1));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<Entry>{{32796, "StartVoiceTalk", false},
                                            {32837, "AddToFavorite", true},
                                            {32842, "send_to_playback", true},
                                            {32843, "GoToEMap", true},
                                            {32876, "playbysub", true}}));
    // The right is kept per channel, indexed by channel number. Clearing byte 1 disables playback
    // for this channel even though the application holds all rights.
    Directory().FindDevice("D1")->rights.channelPlayback[1] = 0;
    menus = RightClick(Channel("D1", 1));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][2], (Entry{32842, "send_to_playback", false}));

    // The root item is a department, which offers nothing but the favourite entry.
    menus = RightClick(m_panel.Tree().GetRootItem());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<Entry>{{32837, "AddToFavorite", true}}));

    // The y of 2000 lies far below the last item of this small tree, so the click hits no node.
    EXPECT_TRUE(RightClickAt(CPoint(60, 2000)).empty()) << "blank area";
    // The flag is not reset, because the framework builds a new fixture for each test.
    m_module.busy = 1;
    EXPECT_TRUE(RightClick(DeviceItem("D1")).empty()) << "a busy service opens no menu";
}

// One command id serves both directions. The login state at the time of the click decides, so the
// same choice records 1 (log in) for C1 and, once C1 is in the logged-in set, 0 (log out).
TEST_F(ProbeTreeMenu, LoginFollowsTheEntryText)
{
    RightClick(DeviceItem("C1"), ID_TREE_LOGIN);
    m_module.loggedIn.insert("C1");
    RightClick(DeviceItem("C1"), ID_TREE_LOGIN);
    EXPECT_EQ(m_module.logins, (std::vector<std::pair<std::string, int>>{{"C1", 1}, {"C1", 0}}));
}

// Stopping has two effects that must carry the same mask: the alarm side drops the outputs, and
// request 902 is posted for the server.
TEST_F(ProbeTreeMenu, StopOnAServerChannelSetsOnlyItsByte)
{
    auto menus = RightClick(ServerChannel("12", 1), ID_TREE_STOP_OUTPUT);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<Entry>{{2021, "Stop", true}}));
    // The mask has 32 bytes, one per channel, and the channel number is the index. Channel 1 gives
    // 0, 1, 0, 0 and zeros to the end.
    std::vector<BYTE> mask(32, 0);
    mask[1] = 1;
    // The alarm side takes the server id as the number 12, whereas the request below carries it as
    // text.
    EXPECT_EQ(m_alarm.removed, (std::vector<std::pair<int, std::vector<BYTE>>>{{12, mask}}));
    auto requests = Requests(902);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetText(48, 32), "12");
    // The id stands at offset 48 in a field of 32 bytes and the mask at offset 304. The read is
    // asserted, so the comparison never runs on a buffer that was not filled.
    BYTE sent[32] = {};
    ASSERT_TRUE(requests[0].GetBytes(304, sent, 32));
    EXPECT_EQ(std::vector<BYTE>(sent, sent + 32), mask);
}

TEST_F(ProbeTreeMenu, StopOnAServerSetsEveryByteAndAnOfflineServerGetsNoMenu)
{
    RightClick(Server("12"), ID_TREE_STOP_OUTPUT);
    // A stop on the server itself sets all 32 bytes to 1, however many channels the server has in
    // the tree.
    EXPECT_EQ(m_alarm.removed, (std::vector<std::pair<int, std::vector<BYTE>>>{{12, std::vector<BYTE>(32, 1)}}));
    auto requests = Requests(902);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetText(48, 32), "12");

    m_module.serverStates["12"] = {0, 0};
    EXPECT_TRUE(RightClick(Server("12")).empty());
    // The first number is the result of asking, the second the state. Here the state says online,
    // but the question failed with -1, and the failure wins.
    m_module.serverStates["12"] = {-1, 1};
    EXPECT_TRUE(RightClick(Server("12")).empty()) << "a failed state question gives no menu";
}

TEST_F(ProbeTreeMenu, RebootAsksFirst)
{
    // The answer is queued before the click because the box opens while the command is being
    // handled. Each queued answer serves one box.
    m_boxes.QueueMessageBoxAnswer(IDNO);
    RightClick(DeviceItem("D1"), ID_TREE_DEPART_REBOOT);
    EXPECT_TRUE(Requests(416).empty());
    m_boxes.QueueMessageBoxAnswer(IDYES);
    RightClick(DeviceItem("D1"), ID_TREE_DEPART_REBOOT);
    auto requests = Requests(416);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetText(48, 32), "D1");
    // Both clicks asked, including the one that was refused, so two equal boxes are on record
    // although a single request went out.
    EXPECT_EQ(Boxes(), (std::vector<std::pair<CString, UINT>>{
                           {L"Are you sure to reboot the device?", MB_YESNO | MB_ICONQUESTION},
                           {L"Are you sure to reboot the device?", MB_YESNO | MB_ICONQUESTION}}));

    // Choosing the clock entry just posts 417 to read the device's time. Setting it waits for the
    // answer, which the next test feeds in by hand.
    RightClick(DeviceItem("C1"), ID_TREE_IPC_TIME);
    auto clock = Requests(417);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock[0].GetText(48, 32), "C1");
}

TEST_F(ProbeTreeMenu, TheDevicesClockIsShownThenSet)
{
    // The time is shown in the local zone, so the zone is pinned. At UTC+8 the same value would
    // read 2023-11-15 06:13:20 and the expected text would not match.
    ScopedTimeZone utc("UTC");
    tagLogicMsg answer = MakeLogicMsg(417);
    // Offset 8 holds the result, with 0 for success, and offset 32 the device's time as 64-bit
    // seconds since 1970.
    answer.SetInt(8, 0);
    answer.SetInt64(32, 1700000000); // 2023-11-14 22:13:20 UTC
    answer.SetDeviceId("D2");
    m_boxes.QueueMessageBoxAnswer(IDYES);
    m_panel.OnDeviceTimeResult(answer);
    EXPECT_EQ(Boxes(), (std::vector<std::pair<CString, UINT>>{
                           {L"Device Time:2023-11-14 22:13:20\r\nAre you sure to verify the device time?",
                            MB_YESNO | MB_ICONQUESTION}}));
    // The request goes to the device named in the answer. No tree item was selected in this test,
    // so the id cannot come from the selection.
    auto requests = Requests(418);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetText(48, 32), "D2");

    m_boxes.QueueMessageBoxAnswer(IDNO);
    m_panel.OnDeviceTimeResult(answer);
    // The one request is still that of the first answer; a second one would make the count 2.
    EXPECT_EQ(Requests(418).size(), 1u) << "a cancelled question sends nothing";
}

// Feeds four answers in a row and compares all boxes at the end, so their order is part of the
// check.
TEST_F(ProbeTreeMenu, ClockAnswerFailuresAndAnUnconvertibleTime)
{
    ScopedTimeZone utc("UTC");
    tagLogicMsg failed = MakeLogicMsg(417);
    // A result other than 0 ends in the failure box. No question follows, so no answer is queued
    // for it.
    failed.SetInt(8, 5);
    failed.SetDeviceId("D2");
    m_panel.OnDeviceTimeResult(failed);

    tagLogicMsg odd = MakeLogicMsg(417);
    // The largest 64-bit value lies beyond any year the calendar conversion can express. The
    // question is still asked, with 0000-00-00 -1:-1:-1 in place of a date.
    odd.SetInt64(32, std::numeric_limits<int64_t>::max());
    odd.SetDeviceId("D2");
    m_boxes.QueueMessageBoxAnswer(IDNO);
    m_panel.OnDeviceTimeResult(odd);

    tagLogicMsg set = MakeLogicMsg(418);
    m_panel.OnSetDeviceTimeResult(set);
    // The same message is sent again with just the result changed, 3 instead of success, which
    // turns the success text into the failure text.
    set.SetInt(8, 3);
    m_panel.OnSetDeviceTimeResult(set);

    EXPECT_EQ(Boxes(), (std::vector<std::pair<CString, UINT>>{
                           {L"Failed to get device time!", MB_ICONEXCLAMATION},
                           {L"Device Time:0000-00-00 -1:-1:-1\r\nAre you sure to verify the device time?",
                            MB_YESNO | MB_ICONQUESTION},
                           {L"Success to verify the device time!", MB_ICONEXCLAMATION},
                           {L"Failed to verify the device time!", MB_ICONEXCLAMATION}}));
    // Nothing is set: one question was answered No, and the other three answers never ask.
    EXPECT_TRUE(Requests(418).empty());
}

TEST_F(ProbeTreeMenu, AddToFavoriteSetsTheChooserUp)
{
    RightClick(Channel("D1", 2), ID_TREE_ADD_FAVORITE);
    CSelFavFolderDlg& chooser = m_panel.FolderChooser();
    EXPECT_TRUE((chooser.GetStyle() & WS_VISIBLE) != 0);
    CString name;
    chooser.GetDlgItemText(IDC_FAV_NAME, name);
    // Channel numbers start at 0 while the names in this tree start at 1, so channel 2 is "Gate
    // 3". Its channel id is 13, which finds the same node below.
    EXPECT_EQ(name, CString(L"Gate 3"));
    EXPECT_TRUE(chooser.GetDlgItem(IDC_FAV_NAME)->IsWindowEnabled());
    // The cast brings both pointers to the same base class, so that the addresses can be compared.
    EXPECT_EQ(chooser.m_node, static_cast<CFLXmlNode*>(Directory().FindChannelById(13)));
    // The chooser is one window used again and again. It is hidden so that the next command sets
    // it up afresh.
    chooser.ShowWindow(SW_HIDE);

    RightClick(DeviceItem("D2"), ID_TREE_ADD_FAVORITE);
    // A device's name is fixed in the chooser, while a channel's could be edited above.
    EXPECT_FALSE(chooser.GetDlgItem(IDC_FAV_NAME)->IsWindowEnabled());
    EXPECT_EQ(chooser.m_node, static_cast<CFLXmlNode*>(Directory().FindDevice("D2")));
    EXPECT_EQ(chooser.m_nodeMode, 1);
}

TEST_F(ProbeTreeMenu, PlayBySubOpensTheSubStreamWithoutAHistoryEntry)
{
    RightClick(Channel("D1", 2), ID_TREE_PLAY_BY_SUB);
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // Stream 1 is the sub stream; a double-click on a channel asks for stream 0. Window key 100
    // stands for window 0, and the selection then moves on to window 1.
    EXPECT_EQ(jobs[0].stream, 1);
    EXPECT_EQ(jobs[0].windowKey, 100);
    EXPECT_EQ(jobs[0].channel, 2);
    EXPECT_EQ(jobs[0].priority, 1);
    EXPECT_EQ(m_live.selected, 1);
    // Loading the history may or may not have made a folder for the day, so both forms of "no
    // entry" pass. The empty test comes first because front() on an empty list is undefined.
    EXPECT_TRUE(m_panel.HistoryDlg().GetDocument().Nodes().empty() ||
                AsFolder(m_panel.HistoryDlg().GetDocument().Nodes().front())->children.Nodes().empty());
}

TEST_F(ProbeTreeMenu, VoiceTalkAndPlaybackJumps)
{
    Directory().FindDevice("D1")->rights.rightValue11 = 1;
    Directory().FindDevice("C1")->rights.rightValue11 = 1;
    m_app.allRights = true;
    RightClick(Channel("D1", 2), ID_TREE_VOICE_TALK);
    RightClick(DeviceItem("C1"), ID_TREE_VOICE_TALK);
    // A recorder's talk carries the number of the channel clicked, while an IPC camera talks on
    // channel 0.
    EXPECT_EQ(m_live.talks, (std::vector<std::pair<std::string, int>>{{"D1", 2}, {"C1", 0}}));

    RightClick(DeviceItem("C1"), ID_TREE_GO_PLAYBACK);
    RightClick(Channel("D1", 1), ID_TREE_GO_PLAYBACK);
    EXPECT_EQ(m_bottom.playbacks, 2);
    // A camera is located by its device id with the flag 1, a channel by its channel id as text
    // with the flag 0. The "12" is the id of D1's channel 1 and not the server of that name.
    EXPECT_EQ(m_playback.located, (std::vector<std::tuple<std::string, int, int, int>>{{"C1", 1, 0, 0}, {"12", 0, 0, 0}}));
}

TEST_F(ProbeTreeMenu, TheInfoTipIsCutToTheBuffer)
{
    std::snprintf(Directory().FindDevice("D1")->ipAddress, 64, "%s", "10.0.0.1");
    CString full;
    // The full text is taken from the tree itself, so the check below holds whatever wording the
    // tip has.
    ASSERT_TRUE(m_panel.Tree().GetDeviceTipText(full, DeviceItem("D1")));
    wchar_t buffer[8];
    // The filler makes a missing terminator or an untouched buffer visible, since the comparison
    // would then run into the # signs.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    NMTVGETINFOTIP tip{};
    tip.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
    tip.hdr.idFrom = IDC_DEVICE_TREE;
    tip.hdr.code = TVN_GETINFOTIP;
    tip.pszText = buffer;
    tip.cchTextMax = 8;
    tip.hItem = DeviceItem("D1");
    // A real control fills lParam with the item's data before it notifies. This notification is
    // built by hand, so the test has to do it.
    tip.lParam = static_cast<LPARAM>(m_panel.Tree().GetItemData(tip.hItem));
    m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&tip));
    // The size of 8 includes the terminator, so 7 characters of the text are left.
    EXPECT_EQ(std::wstring(buffer), std::wstring(full.GetString()).substr(0, 7));

    // The buffer is cleared first, so a handler that writes nothing for a channel leaves an empty
    // string.
    std::fill(std::begin(buffer), std::end(buffer), L'\0');
    tip.hItem = Channel("D1", 0);
    tip.lParam = static_cast<LPARAM>(m_panel.Tree().GetItemData(tip.hItem));
    m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(std::wstring(buffer), L"") << "a channel gets no tip";
}
