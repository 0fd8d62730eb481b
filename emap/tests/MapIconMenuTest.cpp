#include "emap/tests/MapTestWorld.h"

#include "emap/MapIconText.h"
#include "emap/MapSearch.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "testsupport/BarDouble.h"

#include <algorithm>
#include <functional>
#include <cstring>

namespace {

// The playback window as the map's "send_to_playback" reaches it.
class CPlaybackDouble : public CWnd, public IPlaybackDlgTreeTarget
{
public:
    void LocateAndQuery(const char* id, int isDevice, int value1, int value2) override
    {
        calls.push_back(std::string(id) + "/" + std::to_string(isDevice) + "/" + std::to_string(value1) + "/" +
                        std::to_string(value2));
    }
    std::vector<std::string> calls;
};

// The live view as the picture menu's "PlayVideo" reaches it: four windows
// from window 0, window 2 selected, window 3 a window of the running task.
// As the live view does, it tells a window's mode by the window's pane
// handle: asked by index, it finds no task window.
class CLiveWindowsDouble : public CWnd, public IManageDlgTreeTarget
{
public:
    int GetSelectedWnd() const override { return 2; }
    int GetLayoutWndCount() const override { return 4; }
    bool IsFullScreen() const override { return false; }
    int GetFirstVisibleWnd() override { return 0; }
    void SelectWnd(int) override {}
    int GetWndAtPoint(POINT) override { return -1; }
    int FindChannelWnd(const char*, int) override { return 0; }
    int GetWndHandle(int index) override { return index < 4 ? 0x100 + index : 0; }
    int GetWndMode(int pane) override { return pane == GetWndHandle(3) ? 2 : 0; }
    int GetVoiceTalkState(const char*, int) override { return 0; }
    void ToggleVoiceTalk(const char*, int, int) override {}
    void HidePopupWnd() override {}
};

class MapIconMenuTest : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }

    // The text the window writes for a query into a buffer of size bytes
    // that held stale text before.
    std::string Query(const char* id, int kind, int number, int size = kQuindoTipBytes)
    {
        std::vector<char> buffer(static_cast<size_t>(size) + 8, 'z');
        buffer[static_cast<size_t>(size)] = '!';
        m_map.OnMapIconText(id, kind, number, buffer.data(), size);
        EXPECT_EQ(buffer[static_cast<size_t>(size)], '!') << "written past the buffer";
        return std::string(buffer.data(), ::strnlen(buffer.data(), static_cast<size_t>(size)));
    }
};

TEST_F(MapIconMenuTest, TipsNameChannelDeviceAndHostWithinTheBuffer)
{
    EXPECT_EQ(Query("D1", 5, 11), "Device Channel:Gate\r\nDevice Name:Gate DVR\r\nIP:\r\nDevice Type:\r\n");
    // An IP camera has no channel line, and the stale text is gone.
    EXPECT_EQ(Query("D2", 5, 21), "Device Name:Lobby IPC\r\nIP:\r\nDevice Type:IPC\r\n");
    EXPECT_EQ(Query("H1", 6, 0), "Device Channel:Window\r\nDevice Name:Host\r\nIP:\r\nDevice Type:HOST\r\n");
    // An alarm icon on a recorder names its alarm input, not channel 0.
    EXPECT_EQ(Query("D1", 6, 0), "Device Channel:Door\r\nDevice Name:Gate DVR\r\nIP:\r\nDevice Type:\r\n");
    // Names.
    EXPECT_EQ(Query("D1", 1, 12), "Back");
    EXPECT_EQ(Query("D2", 1, 0), "Lobby IPC");
    EXPECT_EQ(Query("H1", 2, 0), "Window");
    // Cut to a small buffer, terminated inside it.
    EXPECT_EQ(Query("D1", 5, 11, 12), "Device Chan");
    // Nothing found: an empty text, so the control shows the icon's title.
    EXPECT_EQ(Query("D9", 5, 11), "");
    EXPECT_EQ(Query("D1", 9, 0), "");
}

TEST_F(MapIconMenuTest, HoveringAnIconShowsItsTip)
{
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "21", "hover"), "Device Name:Lobby IPC\r\nIP:\r\nDevice Type:IPC\r\n");
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "5", "hover"), "Device Channel:Door\r\nDevice Name:Gate DVR\r\nIP:\r\nDevice Type:\r\n");
}

// The tip's device block carries the device's address and type text.
TEST_F(MapIconMenuTest, TipsCarryTheDevicesAddressAndType)
{
    tagSimDevice d1 = *m_world->FindDevice("D1");
    d1.type = "DVR";
    d1.ipAddress = "10.0.0.5";
    m_world->SetDevice(d1);
    tagSimDevice d2 = *m_world->FindDevice("D2");
    d2.ipAddress = "10.0.0.6";
    m_world->SetDevice(d2);
    DorvanRunPending(StandIn(*m_context));
    GetOrgDirectory(m_context.get())->Reload();
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "11", "hover"),
              "Device Channel:Gate\r\nDevice Name:Gate DVR\r\nIP:10.0.0.5\r\nDevice Type:DVR\r\n");
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "21", "hover"), "Device Name:Lobby IPC\r\nIP:10.0.0.6\r\nDevice Type:IPC\r\n");
}

TEST_F(MapIconMenuTest, TheDeviceKindQueryAnswersTwoForAnIpCamera)
{
    int32_t answer = 77;
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("D2"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 2);
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("D1"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 1);
    answer = 77;
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("NOPE"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 77);
}

TEST_F(MapIconMenuTest, ARightClickRemembersTheChannelToSend)
{
    kavo::test::CScopedMenuAnswer none(0u);
    QuindoFireEvent(Ctrl(), 9, {CQuindoArg::Str("D1"), CQuindoArg::I4(2), CQuindoArg::I4(12)});
    kavo::test::PumpEvents();
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D1");
    EXPECT_EQ(m_map.m_SendChannel.channel, 1);
    EXPECT_EQ(m_map.m_SendChannel.stream, 0);
    // A channel id the device does not have: the device with channel 0.
    QuindoFireEvent(Ctrl(), 9, {CQuindoArg::Str("D1"), CQuindoArg::I4(2), CQuindoArg::I4(999)});
    kavo::test::PumpEvents();
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D1");
    EXPECT_EQ(m_map.m_SendChannel.channel, 0);
    QuindoFireEvent(Ctrl(), 9, {CQuindoArg::Str("D2"), CQuindoArg::I4(1), CQuindoArg::I4(21)});
    kavo::test::PumpEvents();
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D2");
    EXPECT_EQ(m_map.m_SendChannel.channel, 0);
    // Each right-click tracked the camera menu.
    EXPECT_EQ(none.Menus().size(), 3u);
}

TEST_F(MapIconMenuTest, SelectionsFromTheControlFindTheirOwnItems)
{
    // Two alarm devices share the title "Window": the one of the id is selected.
    QuindoFireEvent(Ctrl(), 8, {CQuindoArg::Str("7"), CQuindoArg::I2(2), CQuindoArg::I4(0)});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Window");
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(m_map.GetTree().GetParentItem(m_map.GetTree().GetSelectedItem())).GetString()), "Yard");
    QuindoFireEvent(Ctrl(), 5, {CQuindoArg::I2(2), CQuindoArg::I2(0)});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Hall");
    QuindoFireEvent(Ctrl(), 1, {CQuindoArg::I4(0), CQuindoArg::Bstr(L"12")});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Back");
}

TEST_F(MapIconMenuTest, TheCameraMenuSendsTheChannelToPlayback)
{
    CPlaybackDouble playback;
    CBarDouble bar;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
    {
        kavo::test::CScopedMenuAnswer answer(ID_MAP_SEND_TO_PLAYBACK);
        QuindoActOnIcon(Ctrl(), "11", "right");
        ASSERT_EQ(answer.Menus().size(), 1u);
        EXPECT_EQ(answer.Menus()[0].ids, (std::vector<UINT>{ID_MAP_SEND_TO_REMOTE, ID_MAP_SEND_TO_PLAYBACK}));
    }
    kavo::test::PumpEvents();
    {
        kavo::test::CScopedMenuAnswer answer(ID_MAP_SEND_TO_PLAYBACK);
        QuindoActOnIcon(Ctrl(), "21", "right");
    }
    kavo::test::PumpEvents();
    EXPECT_EQ(bar.playbackOpens, 2) << "through the bar's opener";
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"11/0/0/0", "D2/1/0/0"}));

    // The opener refuses a user without the playback page's right: nothing is located.
    bar.mayOpen = false;
    {
        kavo::test::CScopedMenuAnswer answer(ID_MAP_SEND_TO_PLAYBACK);
        QuindoActOnIcon(Ctrl(), "11", "right");
    }
    kavo::test::PumpEvents();
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
    EXPECT_EQ(bar.playbackOpens, 3);
    EXPECT_EQ(playback.calls.size(), 2u);
}

class MapIconMenuOperatorTest : public MapIconMenuTest
{
protected:
    void SetUp() override
    {
        Start("operator", "op");
        WriteMaps();
        m_map.ShowMap();
    }
};

// "send_to_playback" needs the channel's playback right: without it nothing
// is located; with it the channel is.
TEST_F(MapIconMenuOperatorTest, SendToPlaybackNeedsTheChannelsPlaybackRight)
{
    CPlaybackDouble playback;
    CBarDouble bar;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
    for (const int channelId : {12, 11}) {
        kavo::test::CScopedMenuAnswer answer(ID_MAP_SEND_TO_PLAYBACK);
        QuindoFireEvent(Ctrl(), kQuindoEventCameraMenu, {CQuindoArg::Str("D1"), CQuindoArg::I4(2), CQuindoArg::I4(channelId)});
        kavo::test::PumpEvents();
        EXPECT_EQ(answer.Menus().size(), 1u) << channelId;
    }
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
    EXPECT_EQ(playback.calls, std::vector<std::string>{"11/0/0/0"});
}

TEST_F(MapIconMenuTest, WithoutThePlaybackWindowTheCommandDoesNothing)
{
    kavo::test::CScopedMenuAnswer answer(ID_MAP_SEND_TO_PLAYBACK);
    QuindoActOnIcon(Ctrl(), "11", "right");
    kavo::test::PumpEvents();
    EXPECT_EQ(m_map.m_SendChannel.channel, 0);
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D1");
}

TEST(MapSearch, WalksTheMatchesWithWrapAndKeepsTenTexts)
{
    const std::vector<std::wstring> texts{L"Camera 1", L"Lobby", L"CAM 2"};
    CMapSearch search;
    EXPECT_EQ(search.Next(L"cam", texts), 0);
    EXPECT_EQ(search.Next(L"Cam", texts), 2);   // the same search, case ignored
    EXPECT_EQ(search.Next(L"cam", texts), 0);   // wrapped
    EXPECT_EQ(search.Next(L"lob", texts), 1);
    EXPECT_EQ(search.Next(L"lob", texts), 1);   // one match: shown again
    EXPECT_EQ(search.Next(L"", texts), -1);
    EXPECT_EQ(search.Next(L"gate", texts), -1);
    EXPECT_EQ(search.History(), (std::deque<std::wstring>{L"cam", L"Cam", L"lob"}));
    search.Reset();
    EXPECT_EQ(search.Next(L"lob", texts), 1);
    EXPECT_EQ(search.History().size(), 3u) << "a text already there keeps its place";

    CMapSearch many;
    const std::vector<std::wstring> letters{L"abcdefghijk"};
    for (wchar_t c = L'a'; c <= L'k'; ++c)
        many.Next(std::wstring(1, c), letters);
    ASSERT_EQ(many.History().size(), CMapSearch::kHistory);
    EXPECT_EQ(many.History().front(), L"b");
    EXPECT_EQ(many.History().back(), L"k");
}

TEST_F(MapIconMenuTest, TheSearchBoxSelectsTheNextTreeItemAndFillsItsHistory)
{
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    CComboBox& box = m_map.GetSearchBox();
    box.SetWindowText(L"BACK");
    m_map.OnSearch();
    CMapTreeCtrl& tree = m_map.GetTree();
    EXPECT_EQ(kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()), "Back");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2) << "the camera's map is shown";
    box.SetWindowText(L"Yard");
    m_map.OnSearch();
    EXPECT_EQ(kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()), "Yard");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_EQ(box.GetCount(), 2);
    EXPECT_EQ(kavo::ToNarrow(kavo::test::Text(box.GetSafeHwnd()).GetString()), "Yard");
    EXPECT_TRUE(boxes.MessageBoxes().empty());
    box.SetWindowText(L"nothing like it");
    m_map.OnSearch();
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text, CString(L"Can't find next!"));
    EXPECT_EQ(boxes.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(boxes.MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(box.GetCount(), 2);
    box.SetWindowText(L"");
    m_map.OnSearch();
    ASSERT_EQ(boxes.MessageBoxes().size(), 2u) << "an empty text";
    EXPECT_EQ(boxes.MessageBoxes()[1].text, CString(L"SearchName cann't empty!"))
        << "an empty box asks for a name, as the playback and Local Files trees do";
    EXPECT_EQ(box.GetCount(), 2);
}

// The matches walk in the order the tree build listed them, a map after the
// items below it; a rebuilt tree starts the walk again.
TEST_F(MapIconMenuTest, TheSearchWalksTheItemsBelowAMapBeforeTheMap)
{
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    auto press = [this](const wchar_t* text) {
        m_map.GetSearchBox().SetWindowText(text);
        m_map.GetDlgItem(IDC_MAP_SEARCH)->SendMessage(BM_CLICK);
        return Selected();
    };
    EXPECT_EQ(press(L"A"), "Gate");
    EXPECT_EQ(press(L"A"), "Back");
    EXPECT_EQ(press(L"a"), "Hall");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_EQ(press(L"A"), "Yard");
    EXPECT_EQ(press(L"A"), "Gate") << "wrapped";
    EXPECT_EQ(press(L"i"), "Lobby IPC");
    EXPECT_EQ(press(L"i"), "Window");
    EXPECT_EQ(press(L"i"), "Site");
    EXPECT_EQ(press(L"i"), "Window");
    CMapTreeCtrl& tree = m_map.GetTree();
    EXPECT_EQ(kavo::ToNarrow(tree.GetItemText(tree.GetParentItem(tree.GetSelectedItem())).GetString()), "Yard");
    EXPECT_EQ(press(L"i"), "Lobby IPC");
    EXPECT_EQ(press(L"i"), "Window");
    tagLogicMsg changed = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    m_map.OnMsgArea(changed);
    EXPECT_EQ(press(L"i"), "Lobby IPC") << "the walk starts again";
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

// A hit on a map whose floor plan was never fetched: the map comes up with
// its picture, asked of the device service as picking the map in the tree
// asks for it, and the hit located on it.
TEST_F(MapIconMenuTest, ASearchHitOnAnotherMapIsDrawnWithItsPicture)
{
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    DorvanRunPending(StandIn(*m_context));
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.GetSearchBox().SetWindowText(L"Back");
    m_map.GetDlgItem(IDC_MAP_SEARCH)->SendMessage(BM_CLICK);
    ASSERT_EQ(Selected(), "Back");
    ASSERT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_EQ(QuindoViewInfo(Ctrl()).located, "12");

    std::vector<tagLogicMsg> asked;
    for (const tagLogicMsg& r : Posted()) {
        if (r.code == DORVAN_MAP_DOWNLOAD_PICTURE)
            asked.push_back(r);
    }
    ASSERT_EQ(asked.size(), 1u) << "the hit's map asks for its picture";
    EXPECT_EQ(asked[0].GetInt(MapField::kMapId), 2);
    DorvanRunPending(StandIn(*m_context));
    ASSERT_TRUE(std::filesystem::exists(m_folder / "picture" / "hall.png"));
    tagLogicMsg arrived = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
    arrived.SetInt(MapField::kMapId, 2);
    Route(arrived);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_TRUE(QuindoPictureShown(Ctrl()));
    EXPECT_EQ(QuindoViewInfo(Ctrl()).located, "12");
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

// The search as the operator gives it: the "Search" button, and the combo's list dropped down as wide as its longest text
// (the box is narrowed so that the list's own floor does not hide the width).
TEST_F(MapIconMenuTest, SearchButtonAndDropDownThroughTheMessageMap)
{
    using namespace kavo::test;
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    CComboBox& box = m_map.GetSearchBox();
    CMapTreeCtrl& tree = m_map.GetTree();
    CWnd* button = m_map.GetDlgItem(IDC_MAP_SEARCH);
    ASSERT_NE(button, nullptr);
    CRect place;
    box.GetWindowRect(&place);
    m_map.ScreenToClient(&place);
    box.MoveWindow(place.left, place.top, 4, place.Height());
    CClientDC dc(&box);
    CFont* old = dc.SelectObject(m_map.GetFont());
    const int zero = dc.GetTextExtent(CString(L"0")).cx;
    const int widest = std::max(dc.GetTextExtent(CString(L"back")).cx, dc.GetTextExtent(CString(L"Yard")).cx);
    dc.SelectObject(old);
    box.ShowDropDown(TRUE);
    EXPECT_EQ(box.GetDroppedWidth(), std::max(4, zero)) << "an empty list: the width of 0 only";
    box.ShowDropDown(FALSE);

    box.SetWindowText(L"back");
    button->SendMessage(BM_CLICK);
    EXPECT_EQ(kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()), "Back");
    box.SetWindowText(L"nothing like it");
    button->SendMessage(BM_CLICK);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text, CString(L"Can't find next!"));
    box.SetWindowText(L"Yard");
    button->SendMessage(BM_CLICK);
    EXPECT_EQ(kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()), "Yard");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_EQ(box.GetCount(), 2) << "a search without a match is not kept";

    box.ShowDropDown(TRUE);
    EXPECT_EQ(box.GetDroppedWidth(), widest + GetSystemMetrics(SM_CXVSCROLL) + zero);
    box.ShowDropDown(FALSE);
}

// Enter runs the search from the search box but not from the tree, and
// closes nothing.
TEST_F(MapIconMenuTest, EnterSearchesFromTheBoxButNotFromTheTree)
{
    using namespace kavo::test;
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    CComboBox& box = m_map.GetSearchBox();
    CMapTreeCtrl& tree = m_map.GetTree();
    m_map.MoveWindow(0, 0, 1024, 715);
    m_map.SetForegroundWindow();
    PumpEvents();
    box.SetWindowText(L"back");
    tree.SetFocus();
    PressKey(HWND(), VK_RETURN);
    EXPECT_NE(kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()), "Back");
    box.SetFocus();
    PressKey(HWND(), VK_RETURN);
    EXPECT_EQ(kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()), "Back");
    EXPECT_TRUE(m_map.IsWindowVisible());
}

// Closing the window is the quit button: hidden, and the maps are loaded
// again on the next showing.
TEST_F(MapIconMenuTest, ClosingTheWindowQuits)
{
    m_map.OpenCameraVideo(11, L"D1");
    ASSERT_EQ(m_map.GetPaneChannel().open, 1);
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.SendMessage(WM_CLOSE);
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_TRUE(m_map.m_bReloadOnShow);
    EXPECT_FALSE(m_map.m_bMapsLoaded);
    // The pane's stream is closed with the window.
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].code, DORVAN_CLOSE_VIDEO);
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
}

// "PlayVideo" of the tree's picture menu: a camera opens in the live view's
// selected window; a map fills the windows from there on, its cameras in
// order, passing over the task's window and ending with the layout.
TEST_F(MapIconMenuTest, PlayVideoFromTheTreeMenuQueuesOpensFromTheSelectedWindow)
{
    CLiveWindowsDouble live;
    m_context->SetWindow(SLOT_MANAGE, &live);
    CMapTreeCtrl& tree = m_map.GetTree();
    CVideoRequestQueue* queue = GetVideoRequestQueue(m_context.get());
    ASSERT_NE(queue, nullptr);
    auto find = [&tree](const char* text) {
        std::vector<HTREEITEM> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            for (; item; item = tree.GetNextSiblingItem(item)) {
                if (kavo::ToNarrow(tree.GetItemText(item).GetString()) == text)
                    return item;
                pending.push_back(tree.GetChildItem(item));
            }
        }
        return HTREEITEM();
    };
    auto playFrom = [&](const char* text) {
        HTREEITEM item = find(text);
        EXPECT_NE(item, HTREEITEM()) << text;
        tree.EnsureVisible(item);
        CRect rect;
        tree.GetItemRect(item, &rect, TRUE);
        CPoint screen = rect.CenterPoint();
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::CScopedMenuAnswer answer(ID_MAP_PLAY_VIDEO);
        kavo::test::RightClick(tree.GetSafeHwnd(), rect.CenterPoint());
        kavo::test::PumpEvents();
        EXPECT_EQ(answer.Menus().size(), 1u) << text;
    };

    playFrom("Back");
    std::vector<tagVideoRequest> jobs = queue->GetIncoming();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].kind, 1);
    EXPECT_EQ(jobs[0].phase, 1);
    EXPECT_EQ(jobs[0].priority, 1);
    EXPECT_EQ(jobs[0].windowKey, 0x102);
    EXPECT_STREQ(jobs[0].deviceId, "D1");
    EXPECT_EQ(jobs[0].channel, 1);

    playFrom("Site");
    jobs = queue->GetIncoming();
    ASSERT_EQ(jobs.size(), 2u) << "window 3 is the task's: only one window is left for the map";
    EXPECT_EQ(jobs[1].windowKey, 0x102);
    EXPECT_STREQ(jobs[1].deviceId, "D1");
    EXPECT_EQ(jobs[1].channel, 0);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

} // namespace

namespace {

class MapIconInputsTest : public MapControlFixture
{
};

// The kind each road locates an icon with: 1 a camera clicked in the tree or
// found by the search, 0 a camera double-clicked in the tree, the camera's
// type for an alarm and the locate command, 6 an alarm device.
TEST_F(MapIconInputsTest, EachRoadLocatesWithItsKind)
{
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    const struct
    {
        const char* road;
        std::function<void()> act;
        const char* icon;
        int kind;
    } cases[] = {
        {"tree click on a camera", [this] { m_map.OnTreeItemClick(ItemOf("Back"), false); }, "12", 1},
        {"tree click on an alarm device", [this] { m_map.OnTreeItemClick(ItemOf("Door"), false); }, "5", 6},
        {"tree double-click on a camera",
         [this] {
             m_map.GetTree().SelectItem(ItemOf("Back"));
             m_map.OnTreeDblClk();
         },
         "12", 0},
        {"locate command", [this] { m_map.LocateCamera("D1", 0); }, "11", 2},
        {"linkage on a camera", [this] { Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 1, 1)); }, "12", 3},
        {"linkage on an input", [this] { Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0)); }, "5", 6},
        {"search for a camera",
         [this] {
             m_map.GetSearchBox().SetWindowText(L"Lobby");
             m_map.OnSearch();
         },
         "21", 1},
        {"search for an alarm device",
         [this] {
             m_map.GetSearchBox().SetWindowText(L"Door");
             m_map.OnSearch();
         },
         "5", 6},
    };
    for (const auto& c : cases) {
        m_map.LocateCamera("D2", 0);  // "21" with kind 1, so each road shows its own
        c.act();
        const tagQuindoViewInfo view = QuindoViewInfo(Ctrl());
        EXPECT_EQ(view.located, c.icon) << c.road;
        EXPECT_EQ(view.locateKind, c.kind) << c.road;
    }
}

// The alarm centre as the tips of iDms channels ask it.
class CAlarmCountDouble : public CWnd, public IAlarmDlgMapTarget
{
public:
    int GetAlarmCount(const char* id, int channel, int type) override
    {
        if (std::string(id) != "I1" || channel != 0)
            return 1000;
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<int, int> counts;
};

// The names the control asks for, by kind: kinds 3 and 4 the device's address.
TEST_F(MapIconInputsTest, IconTextsByKind)
{
    tagSimDevice d1 = *m_world->FindDevice("D1");
    d1.ipAddress = "10.0.0.5";
    m_world->SetDevice(d1);
    DorvanRunPending(StandIn(*m_context));
    GetOrgDirectory(m_context.get())->Reload();
    const auto query = [this](const char* id, int kind, int number) {
        char buffer[1024] = {};
        m_map.OnMapIconText(id, kind, number, buffer, sizeof(buffer));
        return std::string(buffer);
    };
    EXPECT_EQ(query("D1", 3, 0), "10.0.0.5");
    EXPECT_EQ(query("D1", 4, 0), "10.0.0.5");
    EXPECT_EQ(query("D1", 1, 11), "Gate");
    EXPECT_EQ(query("D1", 2, 1), "Back");
}

// The count line of an iDms channel's tip sums the iDms alarm types only.
TEST_F(MapIconInputsTest, AnIDmsTipCountsTheIDmsTypesOnly)
{
    AddUnitWithTwoSensors();
    CAlarmCountDouble alarms;
    alarms.counts = {{100, 1}, {101, 3}, {108, 1}, {109, 100}, {200, 1}, {211, 1}, {212, 100}, {300, 1},
                     {301, 1}, {302, 100}, {400, 1}, {401, 1}, {402, 100}, {1, 100}, {2, 100}, {99, 100}};
    m_context->SetWindow(SLOT_ALARM, &alarms);
    char buffer[1024] = {};
    m_map.OnMapIconText("I1", 6, 0, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), "Device Channel:Hall sensor\r\nThe Number of not deal with alarm11\r\n"
                                   "Device Name:Unit\r\nIP:\r\nDevice Type:IDMS\r\n");
    m_context->SetWindow(SLOT_ALARM, nullptr);
}

// A click on a map item shows its map; on the expand button it neither
// selects nor expands the item.
TEST_F(MapIconInputsTest, AClickOnAMapItemByWhereItHits)
{
    CMapTreeCtrl& tree = m_map.GetTree();
    const HTREEITEM yard = tree.GetNextSiblingItem(tree.GetRootItem());
    ASSERT_EQ(tree.GetItemText(yard), CString(L"Yard"));
    const HTREEITEM site = tree.GetRootItem();
    tree.SelectItem(site);
    m_map.OnTreeItemClick(yard, true);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_EQ(tree.GetSelectedItem(), site);
    HTREEITEM hall = nullptr;
    for (HTREEITEM i = tree.GetChildItem(site); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i) == CString(L"Hall"))
            hall = i;
    ASSERT_NE(hall, nullptr);
    m_map.OnTreeItemClick(hall, false);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_EQ(tree.GetSelectedItem(), hall);
    EXPECT_NE(tree.GetItemState(hall, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
}

// The walk compares texts without case; the history compares them exactly.
TEST_F(MapIconInputsTest, TheWalkIgnoresCaseTheHistoryDoesNot)
{
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    CComboBox& box = m_map.GetSearchBox();
    box.SetWindowText(L"window");
    m_map.OnSearch();
    const HTREEITEM first = m_map.GetTree().GetSelectedItem();
    EXPECT_EQ(Selected(), "Window");
    box.SetWindowText(L"WINDOW");
    m_map.OnSearch();
    EXPECT_EQ(Selected(), "Window");
    EXPECT_NE(m_map.GetTree().GetSelectedItem(), first) << "the walk goes on to the second match";
    EXPECT_EQ(box.GetCount(), 2) << "both spellings are kept";
    box.SetWindowText(L"window");
    m_map.OnSearch();
    EXPECT_EQ(m_map.GetTree().GetSelectedItem(), first) << "wrapped";
    EXPECT_EQ(box.GetCount(), 2);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

// A rebuild of the tree starts the walk again: the same text after it is a
// new search from the first match.
TEST_F(MapIconInputsTest, ARebuildStartsTheSearchAgain)
{
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    CMapTreeCtrl& tree = m_map.GetTree();
    const auto parentOfSelected = [&tree] {
        return kavo::ToNarrow(tree.GetItemText(tree.GetParentItem(tree.GetSelectedItem())).GetString());
    };
    m_map.GetSearchBox().SetWindowText(L"Window");
    m_map.OnSearch();
    ASSERT_EQ(parentOfSelected(), "Site");
    tagLogicMsg rebuild = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    m_map.OnMsgArea(rebuild);
    m_map.GetSearchBox().SetWindowText(L"Window");
    m_map.OnSearch();
    EXPECT_EQ(parentOfSelected(), "Site") << "not the walk's second match, on Yard";
    m_map.OnSearch();
    EXPECT_EQ(parentOfSelected(), "Yard");
}

} // namespace
