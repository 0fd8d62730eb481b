/*
 * Drives the map window's full view, its small video pane, the quit and hide buttons and the
 * camera look-up, and checks child rectangles, flags and posted requests. SetUp shows the window
 * on a loaded document and empties the request queue last, so a test sees the requests it caused
 * itself. The pop-up registered under PEER_VIDEO_POPUP stores the channel the map gives it, and
 * OpenGateInPane puts camera 11 into the pane for the tests that need a playing video before they
 * switch views.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A pop-up video window that remembers what the map hands it.
class CProbePopup : public CWnd, public IMapVideoPopupRole
{
public:
    // A fixed number instead of a real handle, so a request aimed at the pop-up can be told from
    // one aimed at the pane.
    uint32_t GetVideoWndHandle() override { return 0x6160; }
    void SetChannel(int channel, int stream, const char* deviceId) override
    {
        m_channel = channel;
        m_stream = stream;
        m_deviceId = deviceId;
        m_has = true;
    }
    // The three outputs are filled even after CloseVideo, which clears m_has alone. The return
    // value decides whether they count.
    bool GetChannel(std::string* deviceId, int* channel, int* stream) const override
    {
        *deviceId = m_deviceId;
        *channel = m_channel;
        *stream = m_stream;
        return m_has;
    }
    void CloseVideo() override { m_has = false; }
    void PlaceWindow(int*, int*) override {}
    void SaveWindowRect() override {}
    void OnMsg(const tagLogicMsg&) override {}
    void ShowOpenError(int) override {}
    void UpdateControls() override {}
    CVideowindowctrl1* GetVideoCtrl() override { return nullptr; }

    bool m_has = false;
    std::string m_deviceId;
    int m_channel = 0;
    int m_stream = 0;
};

class ProbeMapViews : public MapWindowFixture
{
protected:
    void AddParts(tagContextParts& parts) override
    {
        parts.peerWindows.Register(PEER_VIDEO_POPUP, [this](CWnd*) {
            auto popup = std::make_unique<CProbePopup>();
            popup->CreateEx(0, nullptr, L"popup", WS_POPUP, 0, 0, 320, 240, HWND(), HMENU());
            // Borrowed pointer: ownership goes to the caller with the returned unique_ptr, so
            // m_popup must not be used after that window is destroyed.
            m_popup = popup.get();
            return std::unique_ptr<CWnd>(std::move(popup));
        });
    }

    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        m_map.SetWindowPos(nullptr, 20, 20, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
        m_map.ShowWindow(SW_SHOW);
        kavo::test::PumpEvents();
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }
    int32_t Pane() { return static_cast<int32_t>(m_map.GetVideoPane().GetWndHandle(0)); }

    // Fires control event 3 for icon 11 of D1 and lets the window handle it, then drops the
    // requests this caused. The ASSERT leaves this helper alone, so a caller goes on even if the
    // pane did not open.
    void OpenGateInPane()
    {
        QuindoFireEvent(Ctrl(), 3, {CQuindoArg::I4(11), CQuindoArg::Bstr(L"D1")});
        kavo::test::PumpEvents();
        ASSERT_EQ(m_map.GetPaneChannel().open, 1);
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    std::vector<int> Codes()
    {
        std::vector<int> out;
        for (const tagLogicMsg& request : Posted())
            out.push_back(request.code);
        return out;
    }

    // GetWindowRect gives screen coordinates; converting them makes the result independent of
    // where the map window stands.
    CRect ClientRectOf(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(&rect);
        m_map.ScreenToClient(&rect);
        return rect;
    }

    // Null until the factory above has run.
    CProbePopup* m_popup = nullptr;
};

TEST_F(ProbeMapViews, TheNormalLayoutAfterASizeChange)
{
    m_map.SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    kavo::test::PumpEvents();
    // The children keep fixed places instead of shrinking with the window: the map control's right
    // edge is 289 + 731 = 1020, beyond the requested width of 900.
    EXPECT_EQ(ClientRectOf(m_map.GetMapCtrl()), CRect(289, 30, 289 + 731, 30 + 682));
    EXPECT_EQ(ClientRectOf(m_map.GetTree()), CRect(17, 45, 17 + 250, 45 + 362));
}

TEST_F(ProbeMapViews, FullViewWithAnIdlePaneSendsNothing)
{
    // Control 145 is the full-view button. Its click does the same as OnMapFull, which is called
    // directly below to switch back.
    m_map.GetDlgItem(145)->SendMessage(BM_CLICK);
    kavo::test::PumpEvents();
    EXPECT_EQ(m_map.m_bFullView, 1);
    EXPECT_EQ(Codes(), std::vector<int>{});
    EXPECT_FALSE(m_popup->m_has);
    EXPECT_FALSE(m_map.GetTree().IsWindowVisible());
    CRect ctrl = ClientRectOf(m_map.GetMapCtrl());
    EXPECT_EQ(ctrl.TopLeft(), CPoint(0, 0));
    m_map.OnMapFull();
    EXPECT_EQ(m_map.m_bFullView, 0);
    EXPECT_TRUE(m_map.GetTree().IsWindowVisible());
    EXPECT_EQ(Codes(), std::vector<int>{});
}

// The pane's camera moves into the pop-up while the map fills the monitor, and back with priority 2.
TEST_F(ProbeMapViews, FullViewMovesThePaneVideoToThePopupAndBack)
{
    OpenGateInPane();
    m_map.OnMapFull();
    std::vector<tagLogicMsg> posted = Posted();
    // The order matters: 201 opens the camera in the pop-up, and after it 203 closes the one in
    // the pane.
    ASSERT_EQ(Codes(), (std::vector<int>{201, 203}));
    EXPECT_EQ(posted[0].GetInt(4), 2);
    // GetInt(8) is the target window: the pop-up's 0x6160 in the 201, the pane's handle in the
    // 203.
    EXPECT_EQ(posted[0].GetInt(8), 0x6160);
    EXPECT_EQ(posted[0].GetInt(12), 0);
    EXPECT_EQ(posted[0].GetInt64(40), 2);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");
    EXPECT_EQ(posted[1].GetInt(8), Pane());
    EXPECT_TRUE(m_popup->m_has);
    EXPECT_EQ(m_popup->m_deviceId, "D1");
    EXPECT_TRUE(m_popup->IsWindowVisible());
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);

    DorvanClearPostedRequests(m_context->m_dorvan);
    m_map.OnMapFull();
    posted = Posted();
    // On the way back just the last request is checked, and back() needs a list that is not empty.
    ASSERT_FALSE(posted.empty());
    const tagLogicMsg& back = posted.back();
    EXPECT_EQ(back.code, 201);
    EXPECT_EQ(back.GetInt(4), 2);
    EXPECT_EQ(back.GetInt(8), Pane());
    EXPECT_EQ(back.GetInt(12), 0);
    EXPECT_EQ(back.GetInt64(32), 0);
    EXPECT_EQ(back.GetInt64(40), 2);
    EXPECT_EQ(back.GetDeviceId(), "D1");
    EXPECT_FALSE(m_popup->m_has);
    EXPECT_FALSE(m_popup->IsWindowVisible());
    EXPECT_STREQ(m_map.GetPaneChannel().deviceId, "D1");
}

// The title strip: 30 pixels high, ending 400 pixels short of the right edge.
TEST_F(ProbeMapViews, ADoubleClickOnTheTitleStripTogglesTheFullView)
{
    CRect client;
    m_map.GetClientRect(&client);
    // Rows 0 to 29 belong to the strip, so y = 30 is the first row outside it and y = 29, used
    // below, the last one inside.
    kavo::test::DoubleClick(m_map.GetSafeHwnd(), POINT{5, 30});
    kavo::test::PumpEvents();
    EXPECT_EQ(m_map.m_bFullView, 0);
    // In a client area 1000 pixels wide the strip ends at 600, and this click at 601 misses it.
    kavo::test::DoubleClick(m_map.GetSafeHwnd(), POINT{client.right - 399, 10});
    kavo::test::PumpEvents();
    EXPECT_EQ(m_map.m_bFullView, 0);
    // The two misses come first, so the hit starts from the normal view and its toggle shows as 1.
    kavo::test::DoubleClick(m_map.GetSafeHwnd(), POINT{5, 29});
    kavo::test::PumpEvents();
    EXPECT_EQ(m_map.m_bFullView, 1);
}

TEST_F(ProbeMapViews, ThePaneEnlargesOnlyWhilePlaying)
{
    // Nothing plays in the pane yet, so the command has no effect.
    m_map.SendMessage(WM_COMMAND, 32798, 0);
    EXPECT_EQ(m_map.m_bPaneFull, 0);
    OpenGateInPane();
    // "restorescreen" toggles too.
    m_map.SendMessage(WM_COMMAND, 32798, 0);
    EXPECT_EQ(m_map.m_bPaneFull, 1);
    EXPECT_FALSE(m_map.GetTree().IsWindowVisible());
    EXPECT_EQ(ClientRectOf(m_map.GetVideoPane()).TopLeft(), CPoint(0, 0));
    // This second command toggles too: it takes the enlarged pane back to its normal place.
    m_map.SendMessage(WM_COMMAND, 32796, 0);
    EXPECT_EQ(m_map.m_bPaneFull, 0);
    EXPECT_EQ(ClientRectOf(m_map.GetVideoPane()), CRect(14, 471, 14 + 253, 471 + 194));
    EXPECT_TRUE(m_map.GetTree().IsWindowVisible());
}

TEST_F(ProbeMapViews, QuitAndHide)
{
    OpenGateInPane();
    // Control 146 is the quit button. Besides hiding the window it closes the pane's video with a
    // 203 and leaves the maps unloaded, to be reloaded at the next show.
    m_map.GetDlgItem(146)->SendMessage(BM_CLICK);
    kavo::test::PumpEvents();
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bReloadOnShow, 1);
    EXPECT_EQ(m_map.m_bMapsLoaded, 0);
    EXPECT_EQ(Codes(), std::vector<int>{203});
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);

    m_map.ShowMap();
    m_map.ShowWindow(SW_SHOW);
    kavo::test::PumpEvents();
    // Control 147 is the hide button. Unlike quitting, it leaves m_bReloadOnShow at 0.
    m_map.GetDlgItem(147)->SendMessage(BM_CLICK);
    kavo::test::PumpEvents();
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bReloadOnShow, 0);
}

TEST_F(ProbeMapViews, LocatingACameraSelectsItWithoutShowingTheWindow)
{
    m_map.ShowWindow(SW_HIDE);
    // Channels count from 0, so channel 1 of D1 is its second camera, Back.
    m_map.LocateCamera("D1", 1);
    HTREEITEM item = m_map.GetTree().GetSelectedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()), "Back");
    // The channel is ignored for an IP camera.
    m_map.LocateCamera("D2", 5);
    item = m_map.GetTree().GetSelectedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()), "Lobby IPC");
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bFullView, 0);
}

TEST_F(ProbeMapViews, MapPictureNamesAndTheRefreshMessage)
{
    // The preset text reveals whether the output was written. For the unknown map 99 the call
    // returns false and leaves the string alone.
    CString image = L"unchanged";
    EXPECT_TRUE(m_map.GetMapImage(2, &image));
    EXPECT_STREQ(image.GetString(), L"hall.png");
    image = L"unchanged";
    EXPECT_FALSE(m_map.GetMapImage(99, &image));
    EXPECT_STREQ(image.GetString(), L"unchanged");
    // The message is answered with 0 and must not switch the view.
    EXPECT_EQ(m_map.SendMessage(WM_USER + 305, 1, 2), 0);
    EXPECT_EQ(m_map.m_bFullView, 0);
}

} // namespace
