/*
 * Checks the map window's captions and control ids, what HideMap does with and without an alarm,
 * how the video pop-up follows a move, and the Esc key in the full view. The tests that show maps
 * write the document before ShowMap loads it. The pop-up comes from the factory in AddParts and
 * does no more than store a channel, so a test can give it a camera directly and then watch its
 * rectangle.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <string>

namespace {

class CProbeMovingPopup : public CWnd, public IMapVideoPopupRole
{
public:
    uint32_t GetVideoWndHandle() override { return 0x7170; }
    void SetChannel(int channel, int stream, const char* deviceId) override
    {
        m_channel = channel;
        m_stream = stream;
        m_deviceId = deviceId;
        m_has = true;
    }
    // Reports the last channel even after CloseVideo; the return value tells whether it still
    // holds.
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

class ProbeMapWindow : public MapWindowFixture
{
protected:
    void AddParts(tagContextParts& parts) override
    {
        parts.peerWindows.Register(PEER_VIDEO_POPUP, [this](CWnd*) {
            auto popup = std::make_unique<CProbeMovingPopup>();
            popup->CreateEx(0, nullptr, L"popup", WS_POPUP, 0, 0, 320, 240, HWND(), HMENU());
            // The caller owns the window from here on; m_popup merely points to it.
            m_popup = popup.get();
            return std::unique_ptr<CWnd>(std::move(popup));
        });
    }

    CProbeMovingPopup* m_popup = nullptr;
};

TEST_F(ProbeMapWindow, CaptionAndButtonTexts)
{
    EXPECT_STREQ(kavo::test::Text(m_map.GetSafeHwnd()).GetString(), L"map");
    CMapBmp& skin = m_map.GetSkin();
    EXPECT_STREQ(skin.m_btnSend.m_strCaption.GetString(), L"send Main");
    EXPECT_STREQ(skin.m_btnPtz.m_strCaption.GetString(), L"PTZControl");
    EXPECT_STREQ(skin.m_btnTalk.m_strCaption.GetString(), L"Start Talk");
    EXPECT_STREQ(skin.m_btnClose.m_strCaption.GetString(), L"stop");
    // 0xFFFFFF is white, and the four video buttons must share it.
    for (CxSkinButton* button : {&skin.m_btnSend, &skin.m_btnPtz, &skin.m_btnTalk, &skin.m_btnClose})
        EXPECT_EQ(button->m_clrCaption, static_cast<COLORREF>(0xFFFFFF));
    // The ids are part of the contract: buttons are reached by number through GetDlgItem, for
    // example 145 for the full view.
    EXPECT_EQ(skin.m_btnSend.GetDlgCtrlID(), 1162);
    EXPECT_EQ(skin.m_btnPtz.GetDlgCtrlID(), 1160);
    EXPECT_EQ(skin.m_btnTalk.GetDlgCtrlID(), 1161);
    EXPECT_EQ(skin.m_btnClose.GetDlgCtrlID(), 1032);
    EXPECT_EQ(skin.m_btnHide.GetDlgCtrlID(), 147);
    EXPECT_EQ(skin.m_btnQuit.GetDlgCtrlID(), 146);
    EXPECT_EQ(skin.m_btnMapFull.GetDlgCtrlID(), 145);
    EXPECT_EQ(skin.m_btnSearch.GetDlgCtrlID(), 1159);
    EXPECT_EQ(skin.m_cbxSearch.GetDlgCtrlID(), 1157);
}

// The bottom bar's stop-all: only a window an alarm brought up is hidden, the maps are marked unloaded either way.
TEST_F(ProbeMapWindow, HideMapHidesOnlyAnAlarmShownWindow)
{
    WriteMaps();
    m_map.ShowMap();
    m_map.ShowWindow(SW_SHOW);
    ASSERT_EQ(m_map.m_bMapsLoaded, 1);
    // m_bAlarmShown is 0 after a plain ShowWindow, so this call unloads the maps but leaves the
    // window up, with no reload asked for.
    m_map.HideMap();
    EXPECT_TRUE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bMapsLoaded, 0);
    EXPECT_EQ(m_map.m_bReloadOnShow, 0);
    // Set by hand instead of raising an alarm. The next HideMap uses the flag up: it hides the
    // window, resets the flag to 0 and asks for a reload at the next show.
    m_map.m_bAlarmShown = 1;
    m_map.HideMap();
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bAlarmShown, 0);
    EXPECT_EQ(m_map.m_bReloadOnShow, 1);
}

// The pop-up showing a camera of the maps follows the map window by the same offset, keeping its size.
TEST_F(ProbeMapWindow, ThePopupFollowsAMove)
{
    WriteMaps();
    m_map.ShowMap();
    m_map.SetWindowPos(nullptr, 100, 80, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
    m_map.ShowWindow(SW_SHOW);
    kavo::test::PumpEvents();
    ASSERT_NE(m_popup, nullptr);
    // Channel 0 of D1 is a camera of the loaded document, which is the condition for following.
    m_popup->SetChannel(0, 0, "D1");
    m_popup->SetWindowPos(nullptr, 300, 300, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect before;
    m_popup->GetWindowRect(&before);
    // SWP_NOSIZE makes the two zeros count for nothing. The window goes from (100, 80) to (150,
    // 100), so the pop-up must go 50 right and 20 down, from (300, 300) to (350, 320).
    m_map.SetWindowPos(nullptr, 150, 100, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    kavo::test::PumpEvents();
    CRect after;
    m_popup->GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 50);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height());
}

TEST_F(ProbeMapWindow, EscLeavesTheFullView)
{
    WriteMaps();
    m_map.ShowMap();
    m_map.ShowWindow(SW_SHOW);
    // The simulated key goes to the active window, so the map window has to be in front.
    m_map.SetForegroundWindow();
    kavo::test::PumpEvents();
    m_map.OnMapFull();
    ASSERT_EQ(m_map.m_bFullView, 1);
    // With the focus on a child control, Esc has to reach the map window's handling from there and
    // not just from the window itself.
    m_map.GetMapCtrl().SetFocus();
    kavo::test::PumpEvents();
    kavo::test::PressKey(HWND(), VK_ESCAPE);
    kavo::test::PumpEvents();
    EXPECT_EQ(m_map.m_bFullView, 0);
    // The key is consumed: the window is still there.
    EXPECT_TRUE(m_map.IsWindowVisible());
}

} // namespace
