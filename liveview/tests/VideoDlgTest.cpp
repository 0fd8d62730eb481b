// The pop-up video window on its own: its channel and close request, the
// placement of a wanted corner, full screen and back, events of its pane and
// the wheel without PTZ mode, its open-error texts and its title; over a
// live-view panel: talk by the device's flag, the wheel in PTZ mode and send.

#include "liveview/PopupVideoRules.h"
#include "liveview/VideoDlg.h"
#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/EventRouting.h"
#include "liveview/TalkRules.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Fixture for the window without a live-view panel. SetUp builds a fresh context and creates the
// window with no parent; tests drive its methods directly and read the outcome through Posted()
// and PaneText().
class VideoDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is set through a static function and so outlasts the window. TearDown puts an
        // empty string back, or the next test would start with this one's folder.
        CVideoDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        m_context = CTestContextBuilder().Build();
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so
        // TearDown has to cope with a window that was not created.
        ASSERT_TRUE(m_dlg.Create(CVideoDlg::IDD, nullptr));
    }

    void TearDown() override
    {
        // The window goes first, while the context still exists; the context is released after it.
        // Keep this order, as closing a window may still reach for the context.
        m_dlg.DestroyWindow();
        m_context.reset();
        CVideoDlg::SetProgramFolder(CString());
    }

    // Returns a copy of the requests posted so far. The list keeps growing until
    // DorvanClearPostedRequests empties it, so a test either clears it first or compares the size
    // before and after.
    std::vector<tagLogicMsg> Posted() { return DorvanPostedRequests(StandIn(*m_context)); }
    // Finds the grid widget behind the video control's window handle and reads the text of its
    // pane 0. The conversion to UTF-8 lets callers compare it with narrow literals.
    std::string PaneText()
    {
        return kavo::ToNarrow(CGridWidget::FromHandle(m_dlg.GetVideoCtrl()->GetSafeHwnd())->State().grid.Pane(0).text,
                              CP_UTF8);
    }

    // Declared before the window on purpose or not, the order matters: members are destroyed in
    // reverse, so the window object goes before the context.
    CTestContext m_context;
    CVideoDlg m_dlg;
};

TEST_F(VideoDlgTest, RemembersItsChannelAndClosesItsStreamOnceAsTheMapsRequester)
{
    std::string device;
    int channel = -1;
    int stream = -1;
    // Before the first SetChannel there is no channel to report, and GetChannel says so by
    // returning false. The pane's handle exists all the same, as it comes with the window.
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
    EXPECT_NE(m_dlg.GetVideoWndHandle(), 0u);
    m_dlg.SetChannel(3, 1, "D1");
    ASSERT_TRUE(m_dlg.GetChannel(&device, &channel, &stream));
    EXPECT_EQ(device, "D1");
    EXPECT_EQ(channel, 3);
    char title[128] = {};
    ASSERT_TRUE(m_dlg.GetTitleText(title, sizeof title));
    // The title counts channels from one: channel 3 becomes 4, is padded to "04" and follows the
    // device id, giving "D104".
    EXPECT_STREQ(title, "D104");
    m_dlg.CloseVideo();
    // The first close makes the window forget its channel, which the last check of this test
    // confirms, so the second close finds nothing to stop and posts no request.
    m_dlg.CloseVideo();
    const std::vector<tagLogicMsg> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, DORVAN_CLOSE_VIDEO);
    EXPECT_EQ(posted[0].GetInt(4), 2);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");
    EXPECT_EQ(posted[0].GetInt(12), 3);
    EXPECT_EQ(posted[0].GetInt64(32), 1);
    // The request holds the pane's handle as a signed int while the window returns it unsigned,
    // hence the cast. The handle is still the same after closing; only the channel is forgotten.
    EXPECT_EQ(static_cast<uint32_t>(posted[0].GetInt(8)), m_dlg.GetVideoWndHandle());
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
}

// One wanted corner and the corner expected for it, for a window of 362 by 341 on a screen of 1920
// by 1080. The name becomes the suffix of the test's name.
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
    // The function overwrites the corner through its pointers, so the test hands it local copies
    // of the read-only parameters.
    PlacePopupCorner(&x, &y, 362, 341, 1920, 1080);
    EXPECT_EQ(x, GetParam().wantX);
    EXPECT_EQ(y, GetParam().wantY);
}

// Sideways the corner moves by half the width, 362 / 2 = 181: -50 becomes 131 and 1800 becomes
// 1619. Up and down it moves by the full height: -20 + 341 = 321 and 900 - 341 = 559. A window
// that already fits keeps its corner.
INSTANTIATE_TEST_SUITE_P(Placement, PopupCorner,
                         ::testing::Values(tagCornerCase{"LeftOfTheScreen", -50, 100, 131, 100},
                                           tagCornerCase{"PastTheRightEdge", 1800, 100, 1619, 100},
                                           tagCornerCase{"AboveTheScreen", 100, -20, 100, 321},
                                           tagCornerCase{"PastTheBottom", 100, 900, 100, 559},
                                           tagCornerCase{"Inside", 500, 300, 500, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoDlgTest, FullScreenNeedsAChannelAndASecondToggleRestoresTheRectangle)
{
    // The double click is the full-screen toggle. It is tried first without a channel, when it
    // must leave the window as it is.
    m_dlg.DblClickVideowindowctrl2();
    EXPECT_FALSE(m_dlg.IsFullScreen()) << "without a channel nothing happens";
    // A known position and size give the restore something definite to return to.
    m_dlg.MoveWindow(40, 50, CVideoDlg::kWidth, CVideoDlg::kHeight);
    m_dlg.SetChannel(0, 0, "D1");
    CRect before;
    m_dlg.GetWindowRect(&before);
    CRect videoBefore;
    // Both rectangles are in screen coordinates, so the pane's place inside the window has to be
    // worked out by subtraction further down.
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
    // The pane must return to its own place as well as the window: 8 pixels from the left and 15
    // from the top of the window's outer rectangle, with the size it had before going full screen.
    EXPECT_EQ(video.left - after.left, 8);
    EXPECT_EQ(video.top - after.top, 15);
    EXPECT_EQ(video.Width(), videoBefore.Width());
    EXPECT_EQ(video.Height(), videoBefore.Height());
}

TEST_F(VideoDlgTest, WithoutAChannelTheMenuAndButtonsAreOff)
{
    m_dlg.UpdateControls();
    CMenu* items = m_dlg.GetMenu().GetSubMenu(0);
    ASSERT_NE(items, nullptr);
    // MF_GRAYED is one bit among the state flags, so it is masked out rather than compared.
    // Position 4 is the talk item, which a later test reads by the same position.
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
    // SendMessage returns only after the handler has run, so the state can be checked on the next
    // line without pumping messages.
    const auto command = [this](UINT id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    // Runs the four pairs of entering and leaving. ID_POPUP_FULLSCREEN stands on both sides
    // because it toggles. Each pair ends with the window restored, so the next one starts from the
    // same state.
    for (UINT enter : {UINT(ID_POPUP_FULLSCREEN), UINT(ID_POPUP_FULL_COMMAND)})
        for (UINT leave : {UINT(ID_POPUP_RESTORESCREEN), UINT(ID_POPUP_FULLSCREEN)}) {
            command(enter);
            EXPECT_TRUE(m_dlg.IsFullScreen()) << enter;
            command(leave);
            EXPECT_FALSE(m_dlg.IsFullScreen()) << leave;
        }
    // Both ids toggle the same mode, so sending each twice proves on and off and leaves the mode
    // off for the steps that follow.
    for (UINT ptz : {UINT(ID_POPUP_PTZ), UINT(IDC_POPUP_PTZ)}) {
        command(ptz);
        EXPECT_TRUE(m_dlg.IsPtzMode()) << ptz;
        command(ptz);
        EXPECT_FALSE(m_dlg.IsPtzMode()) << ptz;
    }
    DorvanClearPostedRequests(StandIn(*m_context));
    command(IDC_POPUP_SEND);
    EXPECT_TRUE(Posted().empty()) << "no main panel, no free window: nothing";
    // Closing hides the window and drops its channel, so both are set up again for the second id.
    // The requests are cleared after SetChannel, which leaves the close request alone in the list.
    for (UINT close : {UINT(ID_POPUP_CLOSE), UINT(ID_POPUP_CLOSE_COMMAND)}) {
        m_dlg.SetChannel(2, 1, "D1");
        m_dlg.ShowWindow(SW_SHOW);
        DorvanClearPostedRequests(StandIn(*m_context));
        command(close);
        EXPECT_FALSE(m_dlg.IsWindowVisible()) << close;
        // The count is asserted rather than expected because the following lines index element 0,
        // which an empty list does not have.
        ASSERT_EQ(Posted().size(), 1u) << close;
        EXPECT_EQ(Posted()[0].code, DORVAN_CLOSE_VIDEO);
        EXPECT_EQ(Posted()[0].GetInt(12), 2);
        EXPECT_EQ(static_cast<uint32_t>(Posted()[0].GetInt(8)), m_dlg.GetVideoWndHandle());
    }
}

TEST_F(VideoDlgTest, WheelSendsNothingOutsidePtzMode)
{
    m_dlg.SetChannel(0, 0, "D1");
    DorvanClearPostedRequests(StandIn(*m_context));
    // 240 is two whole wheel steps, so silence here comes from the mode being off and not from a
    // delta too small to count.
    m_dlg.WheelZoom(240);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(VideoDlgTest, OpenErrorTextByCode)
{
    const struct
    {
        // Codes 1 to 3 have their own texts; 0, 4 and -1 lie on either side of that range and get
        // the general one. Texts are compared letter for letter, so rewording one in the window
        // means changing it here too.
        int code;
        const char* text;
    } cases[] = {{1, "You don't have the right to monitor!"}, {2, "the channel is not existed!"},
                 {3, "the stream stop as we not except"},      {0, "Failed to open video!"},
                 {4, "Failed to open video!"},                {-1, "Failed to open video!"}};
    for (const auto& c : cases) {
        m_dlg.ShowOpenError(c.code);
        EXPECT_EQ(PaneText(), c.text) << c.code;
    }
}

// Event 209 acts only for this window's channel and device: state 1 shows
// the unexpected-stop text, state 3 closes the window's stream, other states
// do nothing.
TEST_F(VideoDlgTest, StreamStateActsOnlyOnItsOwnChannelAndDeviceAndAStopCloses)
{
    const struct
    {
        int state;
        int channel;
        const char* device;
        bool text;
        bool closes;
    } cases[] = {
        {1, 2, "D1", true, false},  {1, 2, "D9", false, false}, {1, 5, "D1", false, false},
        {2, 2, "D1", false, false}, {3, 2, "D9", false, false}, {3, 5, "D1", false, false},
        {3, 2, "D1", false, true},
    };
    for (const auto& c : cases) {
        m_dlg.SetChannel(2, 0, "D1");
        // Puts a known text into the pane, different from the one state 1 writes. Without it a row
        // that must change nothing could pass or fail on the text left by the previous row.
        m_dlg.ShowOpenError(1);
        // The event carries the state at offset 8, the channel at 12 and the device id in its own
        // field. It goes straight to OnMsg, so no routing takes part in this test.
        tagLogicMsg event = MakeLogicMsg(DORVAN_STREAM_STATE);
        event.SetInt(8, c.state);
        event.SetInt(12, c.channel);
        event.SetDeviceId(c.device);
        // Requests pile up over the rows, so each row is judged by the growth of the list: one
        // more for a close, none otherwise.
        const std::size_t posted = Posted().size();
        m_dlg.OnMsg(event);
        ASSERT_EQ(Posted().size() - posted, c.closes ? 1u : 0u) << c.state << "/" << c.channel << "/" << c.device;
        if (c.closes) {
            EXPECT_EQ(Posted().back().code, DORVAN_CLOSE_VIDEO);
        }
        std::string device;
        int channel = 0;
        int stream = 0;
        // The window keeps its channel through every row but the closing one. SetChannel at the
        // top of the loop renews it, so rows do not depend on their order.
        EXPECT_EQ(m_dlg.GetChannel(&device, &channel, &stream), !c.closes)
            << c.state << "/" << c.channel << "/" << c.device;
        if (!c.closes) {
            EXPECT_EQ(PaneText(), c.text ? "the stream stop as we not except" : "You don't have the right to monitor!")
                << c.state << "/" << c.channel << "/" << c.device;
        }
    }
}

// The title: the device id and the channel plus one, two digits at least.
TEST_F(VideoDlgTest, TitleByChannel)
{
    const struct
    {
        // Channel 8 is the last that needs padding ("09"), 9 the first that does not ("10"), and
        // 99 shows that three digits are kept whole: "D1" and "100" make "D1100".
        int channel;
        const char* title;
    } cases[] = {{0, "D101"}, {8, "D109"}, {9, "D110"}, {99, "D1100"}};
    for (const auto& c : cases) {
        m_dlg.SetChannel(c.channel, 0, "D1");
        char title[128] = {};
        ASSERT_TRUE(m_dlg.GetTitleText(title, sizeof title));
        EXPECT_STREQ(title, c.title) << c.channel;
    }
}

// The window's own size drives the corner it is placed at.
TEST_F(VideoDlgTest, WantedCornerOffTheLeftAndTopOfTheScreen)
{
    CRect rc;
    m_dlg.GetWindowRect(&rc);
    // The wanted corners below are computed from this size, so a changed dialog layout stops the
    // test here instead of failing with puzzling coordinates.
    ASSERT_EQ(rc.Width(), 362);
    ASSERT_EQ(rc.Height(), 341);
    const struct
    {
        // With half the width, 181, and the full height, 341, the corner (-1, -1) becomes (180,
        // 340), while (0, 0) counts as on the screen and stays. Only the left and top edges are
        // tried, as their results follow from the window's size alone.
        int x, y, wantX, wantY;
    } cases[] = {{-50, 100, 131, 100}, {100, -20, 100, 321}, {-1, -1, 180, 340}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        int x = c.x;
        int y = c.y;
        m_dlg.PlaceWindow(&x, &y);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}

} // namespace

// The pop-up video window over a live-view panel: talk from its menu item
// and its "talk" button, and "send" to a free window of the panel, each
// through the window's message map.
namespace bartest {
namespace {

// Fixture with the pop-up window as a child of the base fixture's host, showing channel 1 of
// device 3001. The window's commands act on the panel, whose talk state and requests to the fake
// module the tests then read.
class PopupOverPanel : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the directory, the host and the fake module used
        // below are its work.
        BottomToolFixture::SetUp();
        CVideoDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        device = GetOrgDirectory(m_context.get())->FindDevice("3001");
        ASSERT_NE(device, nullptr);
        SetField(device->manufacturer, "hik");
        // This is the flag the talk item and button follow; a later test sets it to 0 and expects
        // both to be disabled.
        device->rights.rightValue11 = 1;
        module.canTalk = true;
        ASSERT_TRUE(m_popup.Create(CVideoDlg::IDD, &host));
        // The pane's handle is known only once the window is created, so the fake module's
        // entries, which are keyed by it, have to wait until here.
        const int pane = static_cast<int>(m_popup.GetVideoWndHandle());
        const tagPlayInfo entry = CFakeDorvan::Entry("3001", 1, pane, 1, 1);
        // The same stream is entered under its window and under its device and channel, so a
        // lookup either way finds it playing.
        module.windows[pane] = {entry};
        module.channels[{"3001", 1}] = {entry};
        // Stream 7 is unlike the other numbers in play, so the send test can tell that the stream
        // was passed on and not replaced by a default.
        m_popup.SetChannel(1, 7, "3001");
        m_popup.ShowWindow(SW_SHOW);
        m_popup.UpdateControls();
        // Drops whatever the set-up itself requested, so that tests count their own requests only.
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
    // Plays the device's successful answer to a start or stop. It goes through the event routing
    // to reach the panel's talk state; the pop-up's controls are then refreshed explicitly so that
    // the caption and button follow that state.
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

    // Points at the node inside the context's directory and is not owned here. Tests change rights
    // through it in place, and the window sees them at its next refresh or command.
    CFLDevice* device = nullptr;
    CVideoDlg m_popup;
};

TEST_F(PopupOverPanel, TalkByItsMenuItemAndItsButtonStartsAndStopsTheShownChannel)
{
    m_popup.SendMessage(WM_COMMAND, MAKEWPARAM(ID_POPUP_TALK, 0), 0);
    EXPECT_EQ(TalkRequests(), (std::vector<std::tuple<int, int, std::string>>{{DORVAN_START_TALK, 1, "3001"}}));
    // The request alone does not start the talk: until the answer arrives the state is "setting
    // up" and the button is disabled, which prevents a second click in between.
    EXPECT_EQ(panel.m_talk.state, TALK_SETTING_UP);
    EXPECT_EQ(TalkCaption(), L"VoiceTalkConning");
    EXPECT_FALSE(m_popup.m_Skin.m_btnTalk.IsWindowEnabled());

    AnswerTalk(true);
    ASSERT_EQ(panel.m_talk.state, TALK_RUNNING);
    EXPECT_EQ(TalkCaption(), L"Close Talk");
    ASSERT_TRUE(m_popup.m_Skin.m_btnTalk.IsWindowEnabled());
    // Removes the start request, so the list compared after the click holds the stop request
    // alone.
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
    // Window 0 is marked as playing another device, which makes window 1 the first free one and
    // shows that the search skips busy windows.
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

// The talk item and button by the device node's talk flag and the panel's
// talk state and device.
TEST_F(PopupOverPanel, TalkItemAndButtonByNodeFlagTalkStateAndDevice)
{
    const struct
    {
        // The node's flag comes first: with 0 the item reads "Start Talk" and is disabled even
        // while a talk with 3001 runs. A talk with another device, 5001, leaves this window
        // offering a start.
        int nodeFlag;
        int state;
        const char* talkDevice;
        const wchar_t* text;
        bool enabled;
    } cases[] = {
        {0, TALK_NONE, "", L"Start Talk", false},
        {1, TALK_NONE, "", L"Start Talk", true},
        {1, TALK_SETTING_UP, "3001", L"VoiceTalkConning", false},
        {1, TALK_RUNNING, "3001", L"Close Talk", true},
        {1, TALK_RUNNING, "5001", L"Start Talk", true},
        {0, TALK_RUNNING, "3001", L"Start Talk", false},
    };
    for (const auto& c : cases) {
        device->rights.rightValue11 = c.nodeFlag;
        // The whole block is emptied before a row fills it, so no field of the previous row's talk
        // remains.
        panel.m_talk = {};
        panel.m_talk.state = c.state;
        std::snprintf(panel.m_talk.deviceId, sizeof panel.m_talk.deviceId, "%s", c.talkDevice);
        panel.m_talk.channel = 1;
        panel.m_talk.kind = kDeviceTalk;
        m_popup.UpdateControls();
        CMenu* items = m_popup.GetMenu().GetSubMenu(0);
        ASSERT_NE(items, nullptr);
        CString itemText;
        // The item is read by its position in the submenu, so inserting an item above it would
        // make this test look at a different one.
        items->GetMenuString(4, itemText, MF_BYPOSITION);
        const std::string label = std::to_string(c.nodeFlag) + "/" + std::to_string(c.state) + "/" + c.talkDevice;
        EXPECT_EQ(itemText, CString(c.text)) << label;
        EXPECT_EQ(m_popup.m_Skin.m_btnTalk.m_strCaption, CString(c.text)) << label;
        EXPECT_EQ((items->GetMenuState(4, MF_BYPOSITION) & MF_GRAYED) == 0, c.enabled) << label;
        EXPECT_EQ(m_popup.m_Skin.m_btnTalk.IsWindowEnabled() != FALSE, c.enabled) << label;
    }
    panel.m_talk = {};
}

// The wheel over the pop-up window in PTZ mode: direction by the delta's
// sign, whole steps of 120.
TEST_F(PopupOverPanel, WheelInPtzModeSendsLensDirectionAndSteps)
{
    device->rights.channelThirdRight[1] = 1;   // the user controls the camera
    // OnPtzMode is a toggle: this call turns the mode on and the one after the loop turns it off
    // again.
    m_popup.OnPtzMode();
    ASSERT_TRUE(m_popup.IsPtzMode());
    const struct
    {
        // A positive delta gives direction 1, a negative one direction 2. Steps are the size
        // divided by 120 with the rest dropped: 360 gives 3, and -130 gives 1.
        int delta;
        int direction;
        int64_t steps;
    } cases[] = {{120, 1, 1}, {-240, 2, 2}, {360, 1, 3}, {-130, 2, 1}};
    for (const auto& c : cases) {
        module.ClearRequests();
        m_popup.WheelZoom(c.delta);
        std::vector<tagLogicMsg> lens;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == DORVAN_PTZ_LENS)
                lens.push_back(r);
        ASSERT_EQ(lens.size(), 1u) << c.delta;
        EXPECT_EQ(lens[0].GetInt(8), c.direction) << c.delta;
        EXPECT_EQ(lens[0].GetInt(12), 1) << c.delta;
        EXPECT_EQ(lens[0].GetInt64(32), 1) << c.delta;
        EXPECT_EQ(lens[0].GetInt64(40), c.steps) << c.delta;
        EXPECT_EQ(lens[0].GetDeviceId(), "3001") << c.delta;
    }
    m_popup.OnPtzMode();
    ASSERT_FALSE(m_popup.IsPtzMode());
    module.ClearRequests();
    m_popup.WheelZoom(120);
    for (const tagLogicMsg& r : module.Requests())
        EXPECT_NE(r.code, DORVAN_PTZ_LENS) << "PTZ mode off";
}

// A camera the user watches without control: the wheel in PTZ mode works
// no lens of it.
TEST_F(PopupOverPanel, ACameraWithoutControlIsNotMovedFromThePopUp)
{
    m_popup.OnPtzMode();
    // The mode itself can be switched on without the control right; what the missing right stops
    // is the lens request when the wheel turns.
    ASSERT_TRUE(m_popup.IsPtzMode());
    module.ClearRequests();
    m_popup.WheelZoom(120);
    for (const tagLogicMsg& r : module.Requests())
        EXPECT_NE(r.code, DORVAN_PTZ_LENS);
}

} // namespace
} // namespace bartest
