#include "emap/tests/MapTestWorld.h"

#include <array>
#include <functional>

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"
#include "platform/win/Clock.h"
#include "platform/win/Menu.h"
#include "platform/win/Monitor.h"
#include "platform/win/UiHook.h"

namespace {

// The pop-up video window as the map drives it.
class CPopupDouble : public CWnd, public IMapVideoPopupRole
{
public:
    uint32_t GetVideoWndHandle() override { return 0x5150; }
    void SetChannel(int channel, int stream, const char* deviceId) override
    {
        m_channel = channel;
        m_stream = stream;
        m_deviceId = deviceId;
        m_has = true;
    }
    bool GetChannel(std::string* deviceId, int* channel, int* stream) const override
    {
        *deviceId = m_deviceId;
        *channel = m_channel;
        *stream = m_stream;
        return m_has;
    }
    void CloseVideo() override { m_has = false; }
    void PlaceWindow(int* x, int* y) override
    {
        *x = std::max(*x, 0);
        *y = std::max(*y, 0);
    }
    void SaveWindowRect() override {}
    void OnMsg(const tagLogicMsg&) override {}
    void ShowOpenError(int) override {}
    void UpdateControls() override { ++m_updates; }
    CVideowindowctrl1* GetVideoCtrl() override { return nullptr; }
    int m_updates = 0;

    bool m_has = false;
    std::string m_deviceId;
    int m_channel = 0;
    int m_stream = 0;
};

// The live view as the pane's send command reaches it.
class CLiveDouble : public CWnd, public IManageDlgMapTarget
{
public:
    int FindFreeWnd() override { return freeWnd; }
    bool IsWndOpen(PaneHandle) override { return true; }
    int GetTalkState(std::string*) override { return 0; }
    int freeWnd = 77;
};

// The PTZ panel as the pane's camera control asks it: the window plays, at
// the panel's speed.
class CPtzPanelDouble : public CWnd, public IPTZControlWheelTarget, public IPTZControlMapTarget
{
public:
    bool IsWndPlaying(uint32_t) override { return true; }
    void SendLens(int, int, int) override {}
    int GetPtzSpeed() override { return 5; }
};

class MapViewPaneTest : public MapWindowFixture
{
protected:
    // The live view answers for the main windows, the last send lies a second
    // back, and the pane shows channel 1 of D1.
    void PrepareSend(CLiveDouble& live, kavo::test::CManualTimers& timers)
    {
        m_context->SetWindow(SLOT_MANAGE, &live);
        CPictureDlg::s_dwLastSendTick = 0;
        timers.Advance(1000);
        m_map.SetPaneChannel(0, "D1", 1);
    }
    void AddParts(tagContextParts& parts) override
    {
        parts.peerWindows.Register(PEER_VIDEO_POPUP, [this](CWnd*) {
            auto popup = std::make_unique<CPopupDouble>();
            popup->CreateEx(0, nullptr, L"popup", WS_POPUP, 0, 0, 320, 240, HWND(), HMENU());
            m_popup = popup.get();
            return std::unique_ptr<CWnd>(std::move(popup));
        });
    }

    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    std::vector<tagLogicMsg> OfCode(int code)
    {
        std::vector<tagLogicMsg> out;
        for (const tagLogicMsg& r : Posted())
            if (r.code == code)
                out.push_back(r);
        return out;
    }

    CPopupDouble* m_popup = nullptr;
};

TEST_F(MapViewPaneTest, FullViewMovesThePaneVideoIntoThePopupAndBack)
{
    ASSERT_NE(m_popup, nullptr);
    m_map.MoveWindow(40, 30, 700, 500);
    CRect before;
    m_map.GetWindowRect(&before);
    m_map.SetPaneChannel(0, "D1", 0);
    m_map.OnMapFull();
    EXPECT_TRUE(m_map.IsMapFull());
    ASSERT_EQ(OfCode(DORVAN_OPEN_VIDEO).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(OfCode(DORVAN_OPEN_VIDEO)[0].arg1), 0x5150u);
    EXPECT_EQ(OfCode(DORVAN_CLOSE_VIDEO).size(), 1u) << "the pane's own stream is closed";
    EXPECT_TRUE(m_popup->m_has);
    EXPECT_EQ(m_popup->m_deviceId, "D1");
    EXPECT_TRUE(m_popup->IsWindowVisible());
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
    // Centred on the icon, and clear of the icon and of the name beside it
    // (a line's height at the icon's centre): above them, or below them where
    // the map has no room above (before, its bottom edge lay on the icon's
    // centre, over the icon and half its name).
    const tagQuindoIconInfo icon = QuindoIconInfo(m_map.GetMapCtrl().GetSafeHwnd(), "11");
    CRect map;
    m_map.GetMapCtrl().GetWindowRect(&map);
    CRect popup;
    m_popup->GetWindowRect(&popup);
    const int iconY = map.top + icon.y;
    constexpr int kIconAndName = 11;
    EXPECT_EQ(popup.left, std::max(0, map.left + icon.x - 160));
    EXPECT_TRUE(popup.bottom <= iconY - kIconAndName || popup.top >= iconY + kIconAndName)
        << "the pop-up at " << popup.top << ".." << popup.bottom << ", the icon's centre at " << iconY;
    DorvanClearPostedRequests(StandIn(*m_context));

    m_map.OnMapFull();
    EXPECT_FALSE(m_map.IsMapFull());
    ASSERT_EQ(OfCode(DORVAN_OPEN_VIDEO).size(), 1u);
    const tagLogicMsg reopen = OfCode(DORVAN_OPEN_VIDEO)[0];
    EXPECT_EQ(reopen.result, 2) << "priority 2";
    EXPECT_EQ(reopen.GetDeviceId(), "D1");
    EXPECT_NE(static_cast<uint32_t>(reopen.arg1), 0x5150u);
    EXPECT_FALSE(m_popup->m_has);
    EXPECT_FALSE(m_popup->IsWindowVisible());
    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
    CRect after;
    m_map.GetWindowRect(&after);
    EXPECT_EQ(after, before) << "back where it was before the full view";
}

// The full view opened at login may leave the keyboard on the window itself
// or on a control the view hides: Esc leaves it from anywhere in the window.
// And the view shows its way out: the "mapfull" button stays, in the top
// right corner above the map, and a click on it there takes the view back.
TEST_F(MapViewPaneTest, EscLeavesTheFullViewFromAnywhereInTheWindowAndAButtonShowsTheWayOut)
{
    CWnd& button = m_map.GetSkin().m_btnMapFull;
    const auto enter = [&] {
        m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_MAPFULL, BN_CLICKED), LPARAM(button.GetSafeHwnd()));
        return m_map.IsMapFull();
    };
    const struct
    {
        const char* name;
        HWND keyboard;
    } cases[] = {
        {"the window itself", m_map.GetSafeHwnd()},
        {"the tree the view hides", m_map.GetTree().GetSafeHwnd()},
        {"the search box the view hides", m_map.GetSearchBox().GetSafeHwnd()},
        {"the map", m_map.GetMapCtrl().GetSafeHwnd()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(enter());
        kavo::test::PressKey(c.keyboard, VK_ESCAPE);
        EXPECT_FALSE(m_map.IsMapFull());
        if (m_map.IsMapFull())
            m_map.OnMapFull();
    }

    // Where the skin puts it (the test's folder has no skin).
    button.MoveWindow(700, 4, 26, 22);
    CRect normal;
    button.GetWindowRect(&normal);
    ASSERT_TRUE(enter());
    CRect window;
    m_map.GetWindowRect(&window);
    CRect shown;
    button.GetWindowRect(&shown);
    EXPECT_TRUE(button.IsWindowVisible());
    EXPECT_GT(shown.left, window.CenterPoint().x) << "in the top right corner";
    EXPECT_LT(shown.top, window.top + 50);
    const CPoint centre = shown.CenterPoint();
    EXPECT_EQ(::WindowFromPoint(centre), button.GetSafeHwnd()) << "above the map, not under it";
    kavo::test::Click(button.GetSafeHwnd());
    EXPECT_FALSE(m_map.IsMapFull());
    CRect back;
    button.GetWindowRect(&back);
    EXPECT_EQ(back, normal) << "back in its place of the normal view";
}

// Leaving the full view puts the window back on its rectangle, to the pixel,
// title bar and frame included; a window that sticks out of its monitor's
// work area is pulled back inside it.
TEST_F(MapViewPaneTest, LeavingTheFullViewPutsTheWindowBackInsideTheWorkArea)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    const CRect work(info.rcWork);
    const int width = work.Width() / 2;
    const int height = work.Height() / 2;
    const struct
    {
        const char* name;
        POINT at;
        POINT back;
    } cases[] = {
        {"Inside", {work.left + 40, work.top + 30}, {work.left + 40, work.top + 30}},
        {"PastTheRightAndBottom", {work.right - width / 2, work.bottom - height / 3},
         {work.right - width, work.bottom - height}},
        {"PastTheLeftAndTop", {work.left - 50, work.top - 20}, {work.left, work.top}},
    };
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_map.SetWindowPos(nullptr, c.at.x, c.at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect before;
        m_map.GetWindowRect(&before);
        ASSERT_EQ(before, CRect(c.at.x, c.at.y, c.at.x + width, c.at.y + height)) << "placed by its window rectangle";
        m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_MAPFULL, BN_CLICKED),
                          LPARAM(m_map.GetSkin().m_btnMapFull.GetSafeHwnd()));
        ASSERT_TRUE(m_map.IsMapFull());
        kavo::test::PressKey(ctrl, VK_ESCAPE);
        ASSERT_FALSE(m_map.IsMapFull());
        CRect after;
        m_map.GetWindowRect(&after);
        EXPECT_EQ(after, CRect(c.back.x, c.back.y, c.back.x + width, c.back.y + height));
    }
}

// The map and the tree stand where the normal view puts them from the first
// show on, and the pane's buttons are in the state leaving the full view puts
// them in, so leaving the full view changes nothing.
TEST_F(MapViewPaneTest, TheNormalLayoutIsTheSameBeforeAndAfterTheFullView)
{
    // Left, top, width and height in the window's client area.
    const auto place = [this](CWnd& control) {
        CRect rect;
        control.GetWindowRect(&rect);
        m_map.ScreenToClient(&rect);
        return std::array<int, 4>{rect.left, rect.top, rect.Width(), rect.Height()};
    };
    const std::array<int, 4> map{289, 30, 731, 682};
    const std::array<int, 4> tree{17, 45, 250, 362};
    EXPECT_EQ(place(m_map.GetMapCtrl()), map);
    EXPECT_EQ(place(m_map.GetTree()), tree);
    // An idle pane's buttons are off from the start, as the way back leaves them.
    CMapBmp& skin = m_map.GetSkin();
    const auto enabled = [&skin] {
        return std::array<bool, 4>{skin.m_btnSend.IsWindowEnabled() != FALSE, skin.m_btnPtz.IsWindowEnabled() != FALSE,
                                   skin.m_btnTalk.IsWindowEnabled() != FALSE, skin.m_btnClose.IsWindowEnabled() != FALSE};
    };
    EXPECT_EQ(enabled(), (std::array<bool, 4>{false, false, false, false}));
    m_map.OnMapFull();
    EXPECT_GT(place(m_map.GetMapCtrl())[2], map[2]);
    m_map.OnMapFull();
    EXPECT_EQ(place(m_map.GetMapCtrl()), map);
    EXPECT_EQ(place(m_map.GetTree()), tree);
    EXPECT_EQ(enabled(), (std::array<bool, 4>{false, false, false, false}));
    // Another size (the map over a maximised main window): the map takes
    // the room it gains or loses, the tree the height, the pane keeps to the
    // bottom edge; at 1024 x 715 the layout is the normal one again.
    const struct
    {
        int width;
        int height;
        std::array<int, 4> map;
        std::array<int, 4> tree;
        std::array<int, 4> pane;
    } sizes[] = {
        {900, 600, {289, 30, 607, 567}, {17, 45, 250, 247}, {14, 356, 253, 194}},
        {1600, 847, {289, 30, 1307, 814}, {17, 45, 250, 494}, {14, 603, 253, 194}},
        {1024, 715, map, tree, {14, 471, 253, 194}},
    };
    for (const auto& size : sizes) {
        m_map.SetWindowPos(nullptr, 0, 0, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        CRect client;
        m_map.GetClientRect(&client);
        ASSERT_EQ(client.Size(), CSize(size.width, size.height));
        EXPECT_EQ(place(m_map.GetMapCtrl()), size.map) << size.width;
        EXPECT_EQ(place(m_map.GetTree()), size.tree) << size.width;
        EXPECT_EQ(place(m_map.GetVideoPane()), size.pane) << size.width;
    }
}

TEST_F(MapViewPaneTest, LeavingTheFullViewRestoresTheExactRectangle)
{
    m_map.ShowWindow(SW_SHOW);
    // Inside the test screen's work area, which would pull it in otherwise.
    m_map.MoveWindow(40, 60, 600, 400);
    CRect before;
    m_map.GetWindowRect(&before);
    for (int round = 0; round < 3; ++round) {
        m_map.OnMapFull();
        m_map.OnMapFull();
        CRect after;
        m_map.GetWindowRect(&after);
        EXPECT_EQ(after, before) << "round " << round;
    }
}

// Hiding keeps the maps: the next showing shows the map left, not the root's.
TEST_F(MapViewPaneTest, HidingKeepsTheShownMapForTheNextShowing)
{
    const int root = QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd());
    m_map.GetMapCtrl().ShowMap(2, 0);
    ASSERT_NE(QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd()), root);
    m_map.m_bReloadOnShow = 1;
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_HIDE, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnHide.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    m_map.ShowMap();
    EXPECT_EQ(QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd()), 2);
}

// Quitting, unlike hiding, puts the control back on the first map at once.
TEST_F(MapViewPaneTest, QuittingShowsTheFirstMapInTheControl)
{
    const int root = QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd());
    m_map.GetMapCtrl().ShowMap(2, 0);
    ASSERT_NE(QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd()), root);
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_QUIT, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnQuit.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_EQ(QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd()), root);
}

// The pop-up showing a camera of the maps follows the map window by the
// same offset, keeping its size.
TEST_F(MapViewPaneTest, ThePopupFollowsTheWindowsMove)
{
    m_map.SetWindowPos(nullptr, 100, 80, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
    m_map.ShowWindow(SW_SHOW);
    kavo::test::PumpEvents();
    ASSERT_NE(m_popup, nullptr);
    m_popup->SetChannel(0, 0, "D1");
    m_popup->SetWindowPos(nullptr, 300, 300, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect before;
    m_popup->GetWindowRect(&before);
    m_map.SetWindowPos(nullptr, 150, 100, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    kavo::test::PumpEvents();
    CRect after;
    m_popup->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(50, 20));
    EXPECT_EQ(after.Size(), before.Size());
}

// A camera the pop-up already shows (same device, channel and stream 0) is
// not opened again; any other record closes the pop-up's stream and opens.
TEST_F(MapViewPaneTest, AChannelThePopupAlreadyShowsIsNotOpenedAgain)
{
    ASSERT_NE(m_popup, nullptr);
    const struct
    {
        const char* device;
        int channel;
        int stream;
        bool opens;
    } cases[] = {
        {"D1", 0, 0, false}, {"D1", 1, 0, true}, {"D2", 0, 0, true}, {"D1", 0, 1, true},
    };
    for (const auto& c : cases) {
        m_popup->SetChannel(c.channel, c.stream, c.device);
        DorvanClearPostedRequests(StandIn(*m_context));
        m_map.OpenCameraVideo(11, L"D1");
        EXPECT_EQ(OfCode(DORVAN_OPEN_VIDEO).size(), c.opens ? 1u : 0u) << c.device << "/" << c.channel << "/" << c.stream;
        EXPECT_EQ(m_popup->m_has, !c.opens) << c.device << "/" << c.channel << "/" << c.stream;
        m_map.ClosePaneVideo();
    }
}

TEST_F(MapViewPaneTest, FullViewWithAnIdlePaneOpensNothing)
{
    m_map.OnMapFull();
    m_map.OnMapFull();
    EXPECT_TRUE(Posted().empty());
    m_map.OnDblClickVideo();
    EXPECT_FALSE(m_map.IsVideoFull()) << "an idle pane is not enlarged";
}

// The pane playing a channel that no map shows: the full view keeps the video
// in the pane and opens no pop-up.
TEST_F(MapViewPaneTest, FullViewKeepsAChannelOfNoMapInThePane)
{
    ASSERT_NE(m_popup, nullptr);
    m_map.SetPaneChannel(0, "D1", 5);
    m_map.OnMapFull();
    EXPECT_TRUE(m_map.IsMapFull());
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(m_popup->m_has);
    EXPECT_FALSE(m_popup->IsWindowVisible());
    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
    EXPECT_EQ(m_map.GetPaneChannel().channel, 5);
}

TEST_F(MapViewPaneTest, TheSendButtonSendsToAFreeMainWindowOncePer200Ms)
{
    CLiveDouble live;
    kavo::test::CManualTimers timers;
    PrepareSend(live, timers);
    m_map.OnSendButton();
    timers.Advance(150);
    m_map.OnSendButton();
    ASSERT_EQ(OfCode(DORVAN_OPEN_VIDEO).size(), 1u);
    const tagLogicMsg sent = OfCode(DORVAN_OPEN_VIDEO)[0];
    EXPECT_EQ(sent.result, 257);
    EXPECT_EQ(sent.arg1, 77);
    EXPECT_EQ(sent.GetDeviceId(), "D1");
    EXPECT_EQ(sent.GetInt64(40), 0) << "no second priority field";
    timers.Advance(60);
    m_map.OnSendButton();
    EXPECT_EQ(OfCode(DORVAN_OPEN_VIDEO).size(), 2u);
    live.freeWnd = -1;
    timers.Advance(300);
    m_map.OnSendButton();
    EXPECT_EQ(OfCode(DORVAN_OPEN_VIDEO).size(), 2u) << "no free window, nothing sent";
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

class MapViewPaneOperatorTest : public MapViewPaneTest
{
protected:
    void SetUp() override
    {
        Start("operator", "op");
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(StandIn(*m_context));
    }
};

// Without the channel's right but with the device's, the send button sends
// the device's channel 0.
TEST_F(MapViewPaneOperatorTest, TheSendButtonFallsBackToTheDeviceWithoutTheChannelsRight)
{
    CLiveDouble live;
    kavo::test::CManualTimers timers;
    PrepareSend(live, timers);
    m_map.RefreshTalkButton();
    m_map.GetDlgItem(IDC_MAP_SEND)->SendMessage(BM_CLICK);
    const std::vector<tagLogicMsg> sent = OfCode(DORVAN_OPEN_VIDEO);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arg2, 0);
    EXPECT_EQ(sent[0].GetDeviceId(), "D1");
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

// A PTZ gesture on the pane needs a window: without one the operator is asked and nothing goes out.
TEST_F(MapViewPaneTest, APtzGestureWithoutAWindowAsksAndSendsNothing)
{
    CLiveDouble live;
    CPtzPanelDouble panel;
    m_context->SetWindow(SLOT_MANAGE, &live);
    m_context->SetWindow(SLOT_PTZ_CONTROL, &panel);
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    m_map.SetPaneChannel(0, "D1", 1);
    m_map.OnPanePtz(-1, 2, 4);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text, CString(L"please select a monitor wnd first !"));
    EXPECT_EQ(boxes.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(boxes.MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(OfCode(DORVAN_PTZ_MOVE).empty());
    m_map.OnPanePtz(0, 2, 4);
    const std::vector<tagLogicMsg> ptz = OfCode(DORVAN_PTZ_MOVE);
    ASSERT_EQ(ptz.size(), 1u);
    EXPECT_EQ(ptz[0].GetInt(8), 2);
    EXPECT_EQ(ptz[0].GetInt(12), 1);
    EXPECT_EQ(ptz[0].GetInt64(32), 4);
    EXPECT_EQ(ptz[0].GetDeviceId(), "D1");
    m_context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

TEST(MapPaneRequests, WheelAndPtzBytes)
{
    const struct
    {
        int delta;
        int direction;
        int steps;
    } wheel[] = {{240, 1, 2}, {100, 1, 0}, {-120, 2, 1}, {-360, 2, 3}};
    for (const auto& w : wheel) {
        int direction = 0;
        int steps = 0;
        WheelToLens(w.delta, &direction, &steps);
        EXPECT_EQ(direction, w.direction) << w.delta;
        EXPECT_EQ(steps, w.steps) << w.delta;
    }
    const tagLogicMsg lens = MakeMapLensRequest(1, 2, 3, "D1");
    EXPECT_EQ(lens.code, 602);
    EXPECT_EQ(lens.GetInt(8), 1);
    EXPECT_EQ(lens.GetInt(12), 3);
    EXPECT_EQ(lens.GetInt64(32), 1);
    EXPECT_EQ(lens.GetInt64(40), 2);
    EXPECT_EQ(lens.GetDeviceId(), "D1");
    const tagLogicMsg ptz = MakeMapPtzRequest(4, 6, 1, "D2");
    EXPECT_EQ(ptz.code, 601);
    EXPECT_EQ(ptz.GetInt(8), 4);
    EXPECT_EQ(ptz.GetInt(12), 1);
    EXPECT_EQ(ptz.GetInt64(32), 6);
    EXPECT_EQ(ptz.GetDeviceId(), "D2");
}

TEST(MapTitleStrip, DoubleClickLimits)
{
    const struct
    {
        int x;
        int y;
        bool hit;
    } cases[] = {{5, 29, true}, {5, 30, false}, {623, 10, true}, {624, 10, false}, {1000, 0, false}, {-1, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(InMapTitleStrip(c.x, c.y, 1024), c.hit) << c.x << "," << c.y;
}

TEST_F(MapViewPaneTest, MapImagesAndTheRefreshMessage)
{
    CString image;
    EXPECT_TRUE(m_map.GetMapImage(2, &image));
    EXPECT_EQ(image, CString(L"hall.png"));
    image = L"kept";
    EXPECT_FALSE(m_map.GetMapImage(99, &image));
    EXPECT_EQ(image, CString(L"kept"));
    EXPECT_EQ(m_map.SendMessage(WM_USER + 305, 0, 0), 0);
}

} // namespace

namespace {

// The pane menu's items greyed (1) or not (0), by position.
std::vector<int> Greyed(CMenu& menu)
{
    std::vector<int> out;
    for (const kavo::win::MenuItemView& item : kavo::win::MenuItems(menu.GetSubMenu(0)->GetSafeHmenu()))
        out.push_back((item.flags & MF_GRAYED) != 0 ? 1 : 0);
    return out;
}

TEST_F(MapViewPaneTest, PaneMenuItemsFollowThePane)
{
    m_map.RefreshTalkButton();
    EXPECT_EQ(Greyed(m_map.m_PaneMenu), (std::vector<int>{1, 1, 1, 1, 1})) << "idle";
    m_map.SetPaneChannel(0, "D1", 0);
    m_map.RefreshTalkButton();
    // Playing, normal size, no PTZ panel; the admin may talk with D1.
    EXPECT_EQ(Greyed(m_map.m_PaneMenu), (std::vector<int>{0, 1, 0, 1, 0}));
    m_map.OnDblClickVideo();
    m_map.RefreshTalkButton();
    EXPECT_EQ(Greyed(m_map.m_PaneMenu), (std::vector<int>{1, 0, 0, 1, 0})) << "enlarged";
    m_map.OnDblClickVideo();
}

// Camera control through the pane as the operator gives it: the PTZ button
// puts the pane in mouse-PTZ mode, the wheel over the window then zooms
// (request 602); with the mode off again the wheel sends nothing.
TEST_F(MapViewPaneTest, PtzButtonAndWheelReachTheDeviceService)
{
    using namespace kavo::test;
    CLiveDouble live;
    CPtzPanelDouble ptz;
    m_context->SetWindow(SLOT_MANAGE, &live);
    m_context->SetWindow(SLOT_PTZ_CONTROL, &ptz);
    m_map.SetPaneChannel(0, "D1", 1);
    m_map.RefreshTalkButton();
    CWnd* button = m_map.GetDlgItem(IDC_MAP_PTZ);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsWindowEnabled());
    button->SendMessage(BM_CLICK);
    constexpr int kIsPtzMode = 36;
    EXPECT_NE(m_map.GetVideoPane().InvokeHelper(kIsPtzMode, {CMarletArg::I4(0)}).Int(), 0);

    Wheel(m_map.GetSafeHwnd(), 240);
    Wheel(m_map.GetSafeHwnd(), -100);
    const std::vector<tagLogicMsg> lens = OfCode(DORVAN_PTZ_LENS);
    ASSERT_EQ(lens.size(), 2u);
    EXPECT_EQ(lens[0].arg1, 1);
    EXPECT_EQ(lens[0].GetInt64(40), 2);
    EXPECT_EQ(lens[0].arg2, 1) << "the pane's channel";
    EXPECT_EQ(lens[0].GetDeviceId(), "D1");
    EXPECT_EQ(lens[1].arg1, 2);
    EXPECT_EQ(lens[1].GetInt64(40), 0);

    button->SendMessage(BM_CLICK);
    Wheel(m_map.GetSafeHwnd(), 240);
    EXPECT_EQ(OfCode(DORVAN_PTZ_LENS).size(), 2u) << "mouse-PTZ mode off";
    m_context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

} // namespace

namespace {

// Every way in and out of the two views as the operator and the control give
// it: the buttons, the control's event, the title strip, the pane's double
// click, its menu commands and Esc. Each row acts on the state the row above
// left.
TEST_F(MapViewPaneTest, EachTriggerTogglesItsViewThroughTheMessageMap)
{
    using namespace kavo::test;
    m_map.MoveWindow(0, 0, 1024, 715);
    m_map.SetForegroundWindow();
    kavo::test::PumpEvents();
    m_map.GetSearchBox().SetFocus();
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    // The pane's own window, where the operator's double click lands.
    const HWND paneWindow = HWND(static_cast<uint32_t>(m_map.GetVideoPane().InvokeHelper(21, {CMarletArg::I4(0)}).Int()));
    auto command = [this](UINT id) { m_map.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    auto titleDoubleClick = [this](int x, int y) { m_map.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y)); };
    struct tagViewStep
    {
        const char* trigger;
        std::function<void()> act;
        bool full;
        bool paneFull;
    } steps[] = {
        {"mapfull button",
         [&] {
             m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_MAPFULL, BN_CLICKED),
                               LPARAM(m_map.GetSkin().m_btnMapFull.GetSafeHwnd()));
         },
         true, false},
        {"Esc on the map", [&] { PressKey(ctrl, VK_ESCAPE); }, false, false},
        {"control event 13", [&] { QuindoFireEvent(ctrl, kQuindoEventFullView, {}); }, true, false},
        {"control event 13 again", [&] { QuindoFireEvent(ctrl, kQuindoEventFullView, {}); }, false, false},
        {"title strip at y 29", [&] { titleDoubleClick(5, 29); }, true, false},
        {"title strip again", [&] { titleDoubleClick(5, 29); }, false, false},
        {"below the title strip", [&] { titleDoubleClick(5, 30); }, false, false},
        {"idle pane double click", [&] { DoubleClick(paneWindow); }, false, false},
        {"restorescreen on an idle pane", [&] { command(ID_MAP_RESTORESCREEN); }, false, false},
        {"playing pane double click",
         [&] {
             m_map.SetPaneChannel(0, "D1", 0);
             DoubleClick(paneWindow);
         },
         false, true},
        {"restorescreen", [&] { command(ID_MAP_RESTORESCREEN); }, false, false},
        {"restorescreen toggles", [&] { command(ID_MAP_RESTORESCREEN); }, false, true},
        {"Esc where the keyboard is", [&] { PressKey(HWND(), VK_ESCAPE); }, false, false},
        {"fullscreen", [&] { command(ID_MAP_FULLSCREEN); }, false, true},
        {"fullscreen toggles", [&] { command(ID_MAP_FULLSCREEN); }, false, false},
    };
    for (const tagViewStep& step : steps) {
        step.act();
        EXPECT_EQ(m_map.IsMapFull(), step.full) << step.trigger;
        EXPECT_EQ(m_map.IsVideoFull(), step.paneFull) << step.trigger;
        EXPECT_EQ(QuindoViewInfo(ctrl).fullMode, step.full) << step.trigger << ": the control's full mode";
    }
}

// The device tree's "GoToEMap": the camera of a device channel is selected in
// the tree and its map brought up; a channel on no map changes nothing.
TEST_F(MapViewPaneTest, LocatingACameraSelectsItsItemAndBringsUpItsMap)
{
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    ASSERT_EQ(QuindoCurrentMap(ctrl), 1);
    m_map.LocateCamera("D1", 3);
    EXPECT_EQ(QuindoCurrentMap(ctrl), 1);
    m_map.LocateCamera("D1", 1);
    EXPECT_EQ(QuindoCurrentMap(ctrl), 2);
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(m_map.GetTree().GetSelectedItem()).GetString()).rfind("Back", 0),
              0u);
    EXPECT_TRUE(Posted().empty()) << "locating opens no video";
    // An IP camera is found whatever the channel; a hidden window is not brought up.
    m_map.ShowWindow(SW_HIDE);
    m_map.LocateCamera("D2", 5);
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(m_map.GetTree().GetSelectedItem()).GetString()), "Lobby IPC");
    EXPECT_FALSE(m_map.IsWindowVisible());
}

} // namespace

namespace {

class MapPaneInputsTest : public MapControlFixture
{
};

class MapPaneInputsOperatorTest : public MapPaneInputsTest
{
protected:
    void SetUp() override
    {
        Start("operator", "op");
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(StandIn(*m_context));
    }
};

// The live view and the PTZ panel as the pane's gestures ask them.
class CPaneLiveDouble : public CWnd, public IManageDlgMapTarget
{
public:
    int FindFreeWnd() override { return -1; }
    bool IsWndOpen(PaneHandle) override { return open; }
    int GetTalkState(std::string*) override { return 0; }
    bool open = true;
};

class CPanePtzDouble : public CWnd, public IPTZControlWheelTarget, public IPTZControlMapTarget
{
public:
    bool IsWndPlaying(uint32_t) override { return playing; }
    void SendLens(int, int, int) override {}
    int GetPtzSpeed() override { return speed; }
    bool playing = true;
    int speed = 7;
};

// The pane's failure text by the cause of a failed opening.
TEST_F(MapPaneInputsTest, ThePaneNamesTheCauseOfAFailedOpening)
{
    m_map.OpenCameraVideo(99, L"D1");
    EXPECT_EQ(PaneText(), "the channel is not existed!") << "a camera the maps lack";
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(StandIn(*m_context));
    m_map.OpenCameraVideo(11, L"D1");
    EXPECT_EQ(PaneText(), "Failed to open video!") << "an offline device";
    m_map.OpenCameraVideo(11, L"D9");
    EXPECT_EQ(PaneText(), "the channel is not existed!") << "a device the directory lacks";
    EXPECT_EQ(std::count(PostedCodes().begin(), PostedCodes().end(), int(DORVAN_OPEN_VIDEO)), 0);
}

// The operator holds the monitor right of D1's channel 0 only, and no rights
// record of the IP camera D2.
TEST_F(MapPaneInputsOperatorTest, RightsDecideTheOpeningAndItsText)
{
    m_map.OpenCameraVideo(12, L"D1");
    EXPECT_EQ(PaneText(), "You don't have the right to monitor!");
    m_map.OpenCameraVideo(11, L"D1");
    ASSERT_EQ(m_map.GetPaneChannel().open, 1);
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.OpenCameraVideo(21, L"D2");
    EXPECT_EQ(PostedCodes(), std::vector<int>{DORVAN_CLOSE_VIDEO}) << "no rights record: the pane closes, nothing opens";
    EXPECT_NE(PaneText(), "Failed to open video!");
    EXPECT_NE(PaneText(), "You don't have the right to monitor!");
}

// A pane gesture moves the camera only while the live view reports the
// pane's stream and the panel reports it playing; command 11 switches the
// pane's mouse-PTZ mode instead of moving.
TEST_F(MapPaneInputsTest, PaneGesturesByStreamPlayAndCommand)
{
    CPaneLiveDouble live;
    CPanePtzDouble panel;
    m_context->SetWindow(SLOT_MANAGE, &live);
    m_context->SetWindow(SLOT_PTZ_CONTROL, &panel);
    m_map.SetPaneChannel(0, "D1", 1);
    const struct
    {
        bool open;
        bool playing;
        int command;
        int value;
        int moves;
        int ptzMode;
    } cases[] = {
        {false, true, 2, 4, 0, 0}, {true, false, 2, 4, 0, 0}, {true, true, 2, 4, 1, 0},
        {true, true, 11, 1, 0, 1}, {true, true, 11, 0, 0, 0},
    };
    constexpr int kIsPtzMode = 36;
    for (const auto& c : cases) {
        live.open = c.open;
        panel.playing = c.playing;
        DorvanClearPostedRequests(StandIn(*m_context));
        m_map.OnPanePtz(0, c.command, c.value);
        const std::vector<int> codes = PostedCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), int(DORVAN_PTZ_MOVE)), c.moves)
            << c.open << c.playing << "/" << c.command;
        EXPECT_EQ(m_map.GetVideoPane().InvokeHelper(kIsPtzMode, {CMarletArg::I4(0)}).Int() != 0, c.ptzMode != 0)
            << c.open << c.playing << "/" << c.command;
    }
    // Switching the mode on hands the pane the panel's speed.
    EXPECT_EQ(CGridWidget::FromHandle(m_map.GetVideoPane().GetSafeHwnd())->State().ptzSpeed, 7);
    m_context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

// Hide keeps the loaded maps for the next show; quit reloads them.
TEST_F(MapPaneInputsTest, HideKeepsTheMapsAndQuitReloadsThem)
{
    m_map.ShowWindow(SW_SHOW);
    const std::string first = TreeText();
    const std::string other = R"(<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Changed" title="t" image="site.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="100,100" num="1" title="Gate" deviceclass="DVR"/>
  </Map></Maps>)";
    WriteMaps(other.c_str());
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_HIDE, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnHide.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    m_map.ShowMap();
    EXPECT_EQ(TreeText(), first) << "hidden only: no reload";
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_QUIT, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnQuit.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    m_map.ShowMap();
    EXPECT_EQ(TreeText(), "Changed\n  Gate\n");
}

// Locating a camera of an IP camera ignores the channel it is given.
TEST_F(MapPaneInputsTest, LocatingAnIpCameraIgnoresTheChannel)
{
    m_map.LocateCamera("D2", 5);
    EXPECT_EQ(Selected(), "Lobby IPC");
    m_map.LocateCamera("D1", 1);
    EXPECT_EQ(Selected(), "Back");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    m_map.LocateCamera("D1", 5);
    EXPECT_EQ(Selected(), "Back") << "no camera: nothing";
}

} // namespace

namespace {

// The operator watches every channel of D1 without control: a PTZ gesture and
// the wheel on the pane send nothing to the camera (the administrator's go
// out, as the tests above show).
class MapPaneNoControlTest : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        auto world = MakeWorld();
        tagSimUser op = *world->FindUser("operator");
        op.grants = {{.deviceId = "D1", .control = false}};
        world->SetUser(op);
        Start("operator", "op", world);
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(StandIn(*m_context));
    }
};

TEST_F(MapPaneNoControlTest, APtzGestureOnACameraNotControlledSendsNothing)
{
    CLiveDouble live;
    CPtzPanelDouble panel;
    m_context->SetWindow(SLOT_MANAGE, &live);
    m_context->SetWindow(SLOT_PTZ_CONTROL, &panel);
    m_map.SetPaneChannel(0, "D1", 1);
    m_map.OnPanePtz(0, 2, 4);
    m_map.OnPanePtz(0, 11, 1);   // the pane's mouse-PTZ mode, for the wheel
    m_map.PaneWheelZoom(1, 2);
    for (const tagLogicMsg& request : Posted()) {
        EXPECT_NE(request.code, DORVAN_PTZ_MOVE);
        EXPECT_NE(request.code, DORVAN_PTZ_LENS);
    }
    m_context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

} // namespace
