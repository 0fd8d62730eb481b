// The pop-up video window on its own: its channel and close request, the
// placement of a wanted corner, full screen and back, events of its pane and
// the wheel without PTZ mode; over a live-view panel: talk and send.

#include "liveview/PopupVideoRules.h"
#include "liveview/VideoDlg.h"
#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/EventRouting.h"
#include "liveview/TalkRules.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

class VideoDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CVideoDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_dlg.Create(CVideoDlg::IDD, nullptr));
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        m_context.reset();
        CVideoDlg::SetProgramFolder(CString());
    }

    std::vector<tagLogicMsg> Posted() { return DorvanPostedRequests(m_context->m_dorvan); }

    CTestContext m_context;
    CVideoDlg m_dlg;
};

TEST_F(VideoDlgTest, RemembersItsChannelAndClosesItsStreamOnceAsTheMapsRequester)
{
    std::string device;
    int channel = -1;
    int stream = -1;
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
    EXPECT_NE(m_dlg.GetVideoWndHandle(), 0u);
    m_dlg.SetChannel(3, 1, "D1");
    ASSERT_TRUE(m_dlg.GetChannel(&device, &channel, &stream));
    EXPECT_EQ(device, "D1");
    EXPECT_EQ(channel, 3);
    char title[128] = {};
    ASSERT_TRUE(m_dlg.GetTitleText(title, sizeof title));
    EXPECT_STREQ(title, "D104");
    m_dlg.CloseVideo();
    m_dlg.CloseVideo();
    const std::vector<tagLogicMsg> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, DORVAN_CLOSE_VIDEO);
    EXPECT_EQ(posted[0].GetInt(4), 2);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");
    EXPECT_EQ(posted[0].GetInt(12), 3);
    EXPECT_EQ(posted[0].GetInt64(32), 1);
    EXPECT_EQ(static_cast<uint32_t>(posted[0].GetInt(8)), m_dlg.GetVideoWndHandle());
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
}

struct tagCornerCase
{
    const char* name;
    int x;
    int y;
    int wantX;
    int wantY;
};

class PopupCorner : public ::testing::TestWithParam<tagCornerCase>
{
};

TEST_P(PopupCorner, StaysOnTheScreen)
{
    int x = GetParam().x;
    int y = GetParam().y;
    PlacePopupCorner(&x, &y, 362, 341, 1920, 1080);
    EXPECT_EQ(x, GetParam().wantX);
    EXPECT_EQ(y, GetParam().wantY);
}

INSTANTIATE_TEST_SUITE_P(Placement, PopupCorner,
                         ::testing::Values(tagCornerCase{"LeftOfTheScreen", -50, 100, 131, 100},
                                           tagCornerCase{"PastTheRightEdge", 1800, 100, 1619, 100},
                                           tagCornerCase{"AboveTheScreen", 100, -20, 100, 321},
                                           tagCornerCase{"PastTheBottom", 100, 900, 100, 559},
                                           tagCornerCase{"Inside", 500, 300, 500, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoDlgTest, FullScreenNeedsAChannelAndASecondToggleRestoresTheRectangle)
{
    m_dlg.DblClickVideowindowctrl2();
    EXPECT_FALSE(m_dlg.IsFullScreen()) << "without a channel nothing happens";
    m_dlg.MoveWindow(40, 50, CVideoDlg::kWidth, CVideoDlg::kHeight);
    m_dlg.SetChannel(0, 0, "D1");
    CRect before;
    m_dlg.GetWindowRect(&before);
    CRect videoBefore;
    m_dlg.GetDlgItem(IDC_VIDEO_DLG_PANE)->GetWindowRect(&videoBefore);
    m_dlg.DblClickVideowindowctrl2();
    EXPECT_TRUE(m_dlg.IsFullScreen());
    EXPECT_FALSE(m_dlg.m_Skin.m_btnSend.IsWindowVisible());
    m_dlg.DblClickVideowindowctrl2();
    EXPECT_FALSE(m_dlg.IsFullScreen());
    CRect after;
    m_dlg.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    CRect video;
    m_dlg.GetDlgItem(IDC_VIDEO_DLG_PANE)->GetWindowRect(&video);
    EXPECT_EQ(video.left - after.left, 8);
    EXPECT_EQ(video.top - after.top, 15);
    EXPECT_EQ(video.Width(), videoBefore.Width());
    EXPECT_EQ(video.Height(), videoBefore.Height());
}

TEST_F(VideoDlgTest, PausedStateOfAnotherChannelChangesNothingAndStoppedCloses)
{
    m_dlg.SetChannel(2, 0, "D1");
    tagLogicMsg paused = MakeLogicMsg(DORVAN_STREAM_STATE);
    paused.SetInt(8, 1);
    paused.SetInt(12, 5);
    paused.SetDeviceId("D1");
    m_dlg.OnMsg(paused);
    std::string device;
    int channel = 0;
    int stream = 0;
    EXPECT_TRUE(m_dlg.GetChannel(&device, &channel, &stream));
    tagLogicMsg stopped = paused;
    stopped.SetInt(8, 3);
    stopped.SetInt(12, 2);
    m_dlg.OnMsg(stopped);
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].code, DORVAN_CLOSE_VIDEO);
}

TEST_F(VideoDlgTest, WithoutAChannelTheMenuAndButtonsAreOff)
{
    m_dlg.UpdateControls();
    CMenu* items = m_dlg.GetMenu().GetSubMenu(0);
    ASSERT_NE(items, nullptr);
    for (UINT position : {0u, 1u, 3u, 4u})
        EXPECT_NE(items->GetMenuState(position, MF_BYPOSITION) & MF_GRAYED, 0u) << position;
    EXPECT_FALSE(m_dlg.m_Skin.m_btnTalk.IsWindowEnabled());
    EXPECT_FALSE(m_dlg.m_Skin.m_btnSend.IsWindowEnabled());
}

// The menu's and the buttons' commands through the window's message map.
TEST_F(VideoDlgTest, EachCommandIdThroughTheMessageMap)
{
    m_dlg.MoveWindow(40, 50, CVideoDlg::kWidth, CVideoDlg::kHeight);
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.SetChannel(2, 1, "D1");
    const auto command = [this](UINT id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    for (UINT enter : {UINT(ID_POPUP_FULLSCREEN), UINT(ID_POPUP_FULL_COMMAND)})
        for (UINT leave : {UINT(ID_POPUP_RESTORESCREEN), UINT(ID_POPUP_FULLSCREEN)}) {
            command(enter);
            EXPECT_TRUE(m_dlg.IsFullScreen()) << enter;
            command(leave);
            EXPECT_FALSE(m_dlg.IsFullScreen()) << leave;
        }
    for (UINT ptz : {UINT(ID_POPUP_PTZ), UINT(IDC_POPUP_PTZ)}) {
        command(ptz);
        EXPECT_TRUE(m_dlg.IsPtzMode()) << ptz;
        command(ptz);
        EXPECT_FALSE(m_dlg.IsPtzMode()) << ptz;
    }
    DorvanClearPostedRequests(m_context->m_dorvan);
    command(IDC_POPUP_SEND);
    EXPECT_TRUE(Posted().empty()) << "no main panel, no free window: nothing";
    for (UINT close : {UINT(ID_POPUP_CLOSE), UINT(ID_POPUP_CLOSE_COMMAND)}) {
        m_dlg.SetChannel(2, 1, "D1");
        m_dlg.ShowWindow(SW_SHOW);
        DorvanClearPostedRequests(m_context->m_dorvan);
        command(close);
        EXPECT_FALSE(m_dlg.IsWindowVisible()) << close;
        ASSERT_EQ(Posted().size(), 1u) << close;
        EXPECT_EQ(Posted()[0].code, DORVAN_CLOSE_VIDEO);
        EXPECT_EQ(Posted()[0].GetInt(12), 2);
        EXPECT_EQ(static_cast<uint32_t>(Posted()[0].GetInt(8)), m_dlg.GetVideoWndHandle());
    }
}

TEST_F(VideoDlgTest, WheelSendsNothingOutsidePtzMode)
{
    m_dlg.SetChannel(0, 0, "D1");
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.WheelZoom(240);
    EXPECT_TRUE(Posted().empty());
}

} // namespace

// The pop-up video window over a live-view panel: talk from its menu item
// and its "talk" button, and "send" to a free window of the panel, each
// through the window's message map.
namespace bartest {
namespace {

class PopupOverPanel : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        CVideoDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice("3001");
        ASSERT_NE(device, nullptr);
        SetField(device->manufacturer, "hik");
        device->rights.rightValue11 = 1;
        module.canTalk = true;
        ASSERT_TRUE(m_popup.Create(CVideoDlg::IDD, &host));
        const int pane = static_cast<int>(m_popup.GetVideoWndHandle());
        const tagPlayInfo entry = CFakeDorvan::Entry("3001", 1, pane, 1, 1);
        module.windows[pane] = {entry};
        module.channels[{"3001", 1}] = {entry};
        m_popup.SetChannel(1, 7, "3001");
        m_popup.ShowWindow(SW_SHOW);
        m_popup.UpdateControls();
        module.ClearRequests();
    }
    void TearDown() override
    {
        m_popup.DestroyWindow();
        CVideoDlg::SetProgramFolder(CString());
        BottomToolFixture::TearDown();
    }
    // Talk requests as (code, channel, device id).
    std::vector<std::tuple<int, int, std::string>> TalkRequests()
    {
        std::vector<std::tuple<int, int, std::string>> sent;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == DORVAN_START_TALK || r.code == DORVAN_STOP_TALK)
                sent.emplace_back(r.code, r.GetInt(12), r.GetDeviceId());
        return sent;
    }
    void AnswerTalk(bool start)
    {
        tagLogicMsg answer = MakeLogicMsg(start ? DORVAN_START_TALK : DORVAN_STOP_TALK);
        answer.result = 1;
        answer.arg1 = 0;
        answer.arg2 = 1;
        answer.SetDeviceId("3001");
        CEventRouting(*m_context, tagRouterParts{}).Route(answer);
        m_popup.UpdateControls();
    }
    CString TalkCaption() const { return m_popup.m_Skin.m_btnTalk.m_strCaption; }

    CVideoDlg m_popup;
};

TEST_F(PopupOverPanel, TalkByItsMenuItemAndItsButtonStartsAndStopsTheShownChannel)
{
    m_popup.SendMessage(WM_COMMAND, MAKEWPARAM(ID_POPUP_TALK, 0), 0);
    EXPECT_EQ(TalkRequests(), (std::vector<std::tuple<int, int, std::string>>{{DORVAN_START_TALK, 1, "3001"}}));
    EXPECT_EQ(panel.m_talk.state, TALK_SETTING_UP);
    EXPECT_EQ(TalkCaption(), L"VoiceTalkConning");
    EXPECT_FALSE(m_popup.m_Skin.m_btnTalk.IsWindowEnabled());

    AnswerTalk(true);
    ASSERT_EQ(panel.m_talk.state, TALK_RUNNING);
    EXPECT_EQ(TalkCaption(), L"Close Talk");
    ASSERT_TRUE(m_popup.m_Skin.m_btnTalk.IsWindowEnabled());
    module.ClearRequests();
    kavo::test::Click(m_popup.m_Skin.m_btnTalk.GetSafeHwnd());
    EXPECT_EQ(TalkRequests(), (std::vector<std::tuple<int, int, std::string>>{{DORVAN_STOP_TALK, 1, "3001"}}));
    AnswerTalk(false);
    EXPECT_EQ(panel.m_talk.state, TALK_NONE);
    EXPECT_EQ(TalkCaption(), L"Start Talk");
}

TEST_F(PopupOverPanel, SendOpensTheChannelInAFreeWindowOfThePanel)
{
    const int busy = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(0));
    module.windows[busy] = {CFakeDorvan::Entry("5001", 0, busy, 1, 1)};
    ASSERT_TRUE(m_popup.m_Skin.m_btnSend.IsWindowEnabled());
    kavo::test::Click(m_popup.m_Skin.m_btnSend.GetSafeHwnd());
    std::vector<tagLogicMsg> opens;
    for (const tagLogicMsg& r : module.Requests())
        if (r.code == DORVAN_OPEN_VIDEO)
            opens.push_back(r);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetInt(4), 2) << "answered through the map's handling";
    EXPECT_EQ(opens[0].GetInt(8), static_cast<int>(panel.m_VideoCtrl.GetWndHandle(1))) << "window 0 plays";
    EXPECT_EQ(opens[0].GetInt(12), 1);
    EXPECT_EQ(opens[0].GetInt64(32), 7);
    EXPECT_EQ(opens[0].GetDeviceId(), "3001");
}

} // namespace
} // namespace bartest
