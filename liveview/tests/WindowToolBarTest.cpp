// The per-window tool bar: its rate figure by device kind, channel and answer,
// its buttons' looks by each state value, where the panel shows it and what
// its buttons run; the window menu's record item.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/roles/DeviceTreeTargets.h"
#include "liveview/ColorDlg.h"
#include "liveview/MenuDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "liveview/WndToolBarRules.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/testing/Pump.h"
#include "res/resource.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bartest {
namespace {

// A rate as the module answers it and the text expected on the strip; the name becomes the suffix
// of the test's name.
struct tagRateCase
{
    const char* name;
    int rate;
    const wchar_t* text;
};

class WndToolBarRate : public ::testing::TestWithParam<tagRateCase>
{
};

TEST_P(WndToolBarRate, FigureIsWholeKilobitsWithTwoZeroDecimals)
{
    // The figure is the rate times 8 divided by 1024, with the fraction dropped before the two
    // zeros are added: 5000 gives 39.06 and shows "39.00", 1023 gives 7.99 and shows "7.00". Zero
    // is a valid rate, while a negative one gives an empty text.
    EXPECT_EQ(WndToolBarRateText(GetParam().rate), CString(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Rate, WndToolBarRate,
                         ::testing::Values(tagRateCase{"FiveThousand", 5000, L"39.00"},
                                           tagRateCase{"JustBelowOneKilobit", 1023, L"7.00"},
                                           tagRateCase{"Zero", 0, L"0.00"},
                                           tagRateCase{"NegativeShowsNothing", -1, L""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WndToolBarRules, StripLiesOnePixelInBelowTheTitle)
{
    const RECT window = {100, 200, 500, 500};
    // The left edge is 100 + 1 = 101 and the top is 200 + 1 + 18 = 219, the 18 being the title's
    // height. A height of -1 adds nothing, so the top is then 201.
    const RECT strip = WndToolBarRect(window, 18);
    EXPECT_EQ(strip.left, 101);
    EXPECT_EQ(strip.top, 219);
    EXPECT_EQ(strip.right - strip.left, 180);
    EXPECT_EQ(strip.bottom - strip.top, 24);
    EXPECT_EQ(WndToolBarRect(window, -1).top, 201) << "no title: no offset";
}

// Fixture for the strip on a whole panel. Tests set what the fake module answers, make windows
// play with Play(), then select a window or move the mouse; the panel updates the strip, whose
// buttons and visibility they read back.
class ToolBarPanel : public BottomToolFixture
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
        // Both folders are static settings and are in place before the base set-up runs. The
        // assertion at the end requires the panel to hand out its tool bar once that is done.
        CWindowToolBarDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        CMenuDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        BottomToolFixture::SetUp();
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice("3001");
        ASSERT_NE(device, nullptr);
        // Gives the recorder the talk right; without it the talk button would be disabled in the
        // tests that expect to use it.
        device->rights.rightValue11 = 1;
        ASSERT_NE(panel.GetWndToolBar(), nullptr);
    }
    void TearDown() override
    {
        // The panel's world is taken down before the folders are emptied, the reverse of the
        // set-up.
        BottomToolFixture::TearDown();
        CWindowToolBarDlg::SetProgramFolder(CString());
        CMenuDlg::SetProgramFolder(CString());
    }
    // The handle as a signed int, the form in which the fake module keys its windows and requests
    // carry it.
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    // Fakes a playing window without an open request. Both halves are needed: the module's entry
    // says which device and channel the window shows, and the control's mark says that the window
    // is not idle.
    void Play(int index, const char* deviceId, int channel)
    {
        module.windows[Pane(index)] = {CFakeDorvan::Entry(deviceId, channel, Pane(index), 1, 1)};
        panel.m_VideoCtrl.SetWndIdle(index, FALSE);
    }
    // Dereferences without a check, relying on the assertion in SetUp that the panel has a tool
    // bar.
    CWindowToolBarDlg& Strip() { return *panel.GetWndToolBar(); }
    bool Pressed(UINT id) { return Strip().Button(id).m_bChecked != 0; }
    bool Enabled(UINT id) { return Strip().Button(id).IsWindowEnabled() != 0; }
    // The mouse over window index at (dx, dy) from its top-left corner.
    void MoveOver(int index, int dx, int dy)
    {
        CRect rect;
        ::GetWindowRect(HWND::FromValue(static_cast<uint32_t>(Pane(index))), &rect);
        // Calls the panel's tracking directly with a point in screen coordinates, so the real
        // mouse pointer plays no part and the result does not depend on where it is.
        panel.TrackWndToolBar(index, POINT{rect.left + dx, rect.top + dy});
    }
};

TEST_F(ToolBarPanel, ButtonLooksFollowTheStates)
{
    // The arguments are the talk, record and face states in that order. Here -1 disables talk and
    // face, while 1 presses record.
    Strip().SetButtonStates(-1, 1, -1);
    EXPECT_TRUE(Pressed(IDC_WNDBAR_RECORD));
    EXPECT_FALSE(Pressed(IDC_WNDBAR_TALK));
    EXPECT_FALSE(Pressed(IDC_WNDBAR_FACE));
    EXPECT_FALSE(Enabled(IDC_WNDBAR_TALK));
    EXPECT_FALSE(Enabled(IDC_WNDBAR_FACE));
    // Zeros must undo both looks: the disabled buttons come back and the pressed one is released,
    // so no state sticks from the call before.
    Strip().SetButtonStates(0, 0, 0);
    EXPECT_TRUE(Enabled(IDC_WNDBAR_TALK));
    EXPECT_TRUE(Enabled(IDC_WNDBAR_FACE));
    EXPECT_FALSE(Pressed(IDC_WNDBAR_RECORD));
    Strip().SetButtonStates(1, 0, 1);
    EXPECT_TRUE(Pressed(IDC_WNDBAR_TALK));
    EXPECT_TRUE(Pressed(IDC_WNDBAR_FACE));
    // The snapshot and playback buttons have no state of their own in SetButtonStates and stay
    // enabled.
    EXPECT_TRUE(Enabled(IDC_WNDBAR_PIC));
    EXPECT_TRUE(Enabled(IDC_WNDBAR_PB));
}

TEST_F(ToolBarPanel, ShowsOverTheSelectedOpenWindowOnlyWhileTheMouseIsOnItsStrip)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    // The strip starts one pixel inside the window and is 180 by 24, so the point (20, 10) lies on
    // it, while (20, 200) in the next step is well below.
    MoveOver(1, 20, 10);
    EXPECT_TRUE(Strip().IsWindowVisible());
    CRect strip;
    Strip().GetWindowRect(&strip);
    EXPECT_EQ(strip.Width(), 180);
    EXPECT_EQ(strip.Height(), 24);
    MoveOver(1, 20, 200);
    EXPECT_FALSE(Strip().IsWindowVisible()) << "below the strip";
    // From here each step breaks one condition: window 2 plays but is not selected, then window 3
    // is selected but empty. The last step repeats the case that worked at first with nothing but
    // the setting changed.
    Play(2, "3001", 0);
    MoveOver(2, 20, 10);
    EXPECT_FALSE(Strip().IsWindowVisible()) << "not the selected window";
    panel.SelectWnd(3);
    MoveOver(3, 20, 10);
    EXPECT_FALSE(Strip().IsWindowVisible()) << "nothing plays there";
    app.windowToolbar = L"0";
    panel.SelectWnd(1);
    MoveOver(1, 20, 10);
    EXPECT_FALSE(Strip().IsWindowVisible()) << "switched off in the settings";
}

// A title shown at the top pushes the strip below it, unless the OSD setting
// is on: then the strip keeps to the window's top edge.
TEST_F(ToolBarPanel, StripGoesBelowATopTitleUnlessTheOsdSettingIsOn)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    panel.m_VideoCtrl.SetTitle(panel.m_VideoCtrl.GetWndHandle(1), L"Gate", 1);
    // The title's height is asked of the control and not written down, so the test holds whatever
    // font is used. It must be above zero, or the rows with and without the offset would expect
    // the same place.
    const int titleHeight =
        panel.m_VideoCtrl.InvokeInt(kMethodToolStripOffset, {CMarletArg::I4(Pane(1))});
    ASSERT_GT(titleHeight, 0);
    CRect window;
    ::GetWindowRect(HWND::FromValue(static_cast<uint32_t>(Pane(1))), &window);
    struct tagCase
    {
        int osdState;
        int top;
    };
    // Only state 0 moves the strip down; 1 and 2 both count as the setting being on.
    for (const tagCase& c : {tagCase{0, window.top + 1 + titleHeight}, tagCase{1, window.top + 1},
                             tagCase{2, window.top + 1}}) {
        app.osdState = c.osdState;
        // Hiding the strip first makes the next mouse move show and place it afresh, so a position
        // left by the previous row cannot pass.
        panel.HideWndToolBar();
        // Aims 5 pixels below the expected top edge, which is inside the 24-pixel strip in either
        // position.
        MoveOver(1, 20, c.top - window.top + 5);
        ASSERT_TRUE(Strip().IsWindowVisible()) << c.osdState;
        CRect strip;
        Strip().GetWindowRect(&strip);
        EXPECT_EQ(strip.top, c.top) << c.osdState;
    }
}

TEST_F(ToolBarPanel, RateIsAskedWithChannelZeroForACamera)
{
    // The stream is on channel 3 so that the 0 asked for can only come from the rule for cameras
    // and not from the stream itself.
    Play(2, "5001", 3);
    panel.SelectWnd(2);
    module.streamRate = 5000;
    // The rate is not requested by the test: showing and repainting the strip makes it ask the
    // module, which records the channel it was asked for.
    Strip().ShowWindow(SW_SHOW);
    Strip().UpdateWindow();
    kavo::test::PumpEvents();
    EXPECT_EQ(module.rateChannel, 0);
    EXPECT_EQ(Strip().GetRateText(), CString(L"39.00"));
}

TEST_F(ToolBarPanel, StatesComeFromTheTalkRecordingAndFaceOfTheSelectedWindow)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    module.recordState = 1;
    module.faceDetect = 1;
    panel.UpdateWndToolBar();
    EXPECT_TRUE(Pressed(IDC_WNDBAR_RECORD));
    EXPECT_TRUE(Pressed(IDC_WNDBAR_FACE));
    EXPECT_TRUE(Enabled(IDC_WNDBAR_TALK));
    EXPECT_FALSE(Pressed(IDC_WNDBAR_TALK));
    // With the device offline, the recording state also changes to 0. If the panel still applied
    // the states, the record button would be released, so its staying pressed proves that the
    // update was skipped.
    module.stateAnswer = 0;
    module.recordState = 0;
    panel.UpdateWndToolBar();
    EXPECT_TRUE(Pressed(IDC_WNDBAR_RECORD)) << "an offline device leaves the strip as it is";
}

TEST_F(ToolBarPanel, FaceButtonSendsStartWhileReleasedAndStopWhilePressed)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    module.ClearRequests();
    Strip().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_FACE, BN_CLICKED), 0);
    // The button decides by its own look whether to send start or stop. No answer is played here,
    // so the test presses the button itself before the second click.
    Strip().SetButtonStates(0, 0, 1);
    Strip().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_FACE, BN_CLICKED), 0);
    const std::vector<tagLogicMsg> requests = module.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, DORVAN_FACE_DETECT_ON);
    EXPECT_EQ(requests[0].GetInt(8), Pane(1));
    EXPECT_EQ(requests[0].GetInt(12), 1);
    EXPECT_EQ(requests[1].code, DORVAN_FACE_DETECT_OFF);
}

TEST_F(ToolBarPanel, RecordButtonRunsThePanelsRecordCommand)
{
    // Recording needs a folder to write to; this one lies inside the test's own folder.
    app.recordPath = m_folder.Folder() + L"/Record";
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    module.ClearRequests();
    Strip().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_RECORD, BN_CLICKED), 0);
    ASSERT_EQ(module.Requests().size(), 1u);
    EXPECT_EQ(module.Requests()[0].code, DORVAN_START_RECORDING);
}

// The playback window as the strip's playback button reaches it.
class CPlaybackPeer : public CWnd, public IPlaybackDlgTreeTarget
{
public:
    // The calls received, as the id and whether it names a device. The last two arguments are
    // ignored, since no test here depends on them.
    std::vector<std::pair<std::string, int>> queried;
    void LocateAndQuery(const char* id, int isDevice, int, int) override { queried.emplace_back(id, isDevice); }
};

// The playback and face buttons reach nothing without a live channel to act on.
TEST_F(ToolBarPanel, PlaybackOfAnOfflineChannelAndFaceDetectionOnAnEmptyWindowDoNothing)
{
    CPlaybackPeer playback;
    ASSERT_TRUE(playback.CreateEx(0, nullptr, L"playback", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    // Puts this window into the playback slot so that calls to it are recorded. It is a local
    // object, so the slot is set back to null before the test ends; otherwise the context would
    // keep a dangling pointer.
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    Play(1, "3001", 1);
    module.stateAnswer = 0;
    panel.SelectWnd(1);
    Strip().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_PB, BN_CLICKED), 0);
    EXPECT_TRUE(playback.queried.empty()) << "the channel is offline";

    // The device is online again, so in this second half the empty window is the sole reason for
    // nothing happening.
    module.stateAnswer = 1;
    panel.SelectWnd(2);
    module.ClearRequests();
    Strip().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_FACE, BN_CLICKED), 0);
    Strip().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WNDBAR_PB, BN_CLICKED), 0);
    EXPECT_TRUE(module.Requests().empty()) << "nothing plays in the window";
    EXPECT_TRUE(playback.queried.empty());
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
}

// Each of the other buttons, clicked on the strip, runs its panel command
// on the selected window to the effect that command has.
TEST_F(ToolBarPanel, SnapshotColourTalkAndPlaybackButtonsRunTheirPanelCommands)
{
    CPlaybackPeer playback;
    ASSERT_TRUE(playback.CreateEx(0, nullptr, L"playback", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    app.picturePath = m_folder.Folder() + L"/PIC";
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    // Counts the requests with this code for device 3001; the comparison adds 1 or 0. Requests
    // with other codes that a command also sends do not disturb the count.
    const auto Sent = [&](int code) {
        int count = 0;
        for (const tagLogicMsg& r : module.Requests())
            count += r.code == code && r.GetDeviceId() == "3001";
        return count;
    };
    // Clears the requests before each click, so a count belongs to that button alone, and pumps
    // events afterwards for work the command leaves in the queue.
    const auto Click = [&](UINT id) {
        module.ClearRequests();
        Strip().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        kavo::test::PumpEvents();
    };

    Click(IDC_WNDBAR_PIC);
    EXPECT_EQ(Sent(DORVAN_LOG_CATCH_PICTURE), 1) << "snapshot taken and logged";

    Click(IDC_WNDBAR_COLOR);
    ASSERT_NE(panel.GetColorDlg(), nullptr);
    EXPECT_TRUE(panel.GetColorDlg()->IsWindowVisible());
    CString title;
    panel.GetColorDlg()->GetWindowText(title);
    EXPECT_EQ(title, CString(L"3001(Lobby)")) << "colour dialog for the window's channel";

    Click(IDC_WNDBAR_TALK);
    EXPECT_EQ(Sent(DORVAN_START_TALK), 1) << "talk with the window's device";

    Click(IDC_WNDBAR_PB);
    // The channel is looked up by its own id, "101", with the device mark 0, and not by the
    // device's id 3001 with a channel number.
    EXPECT_EQ(playback.queried, (std::vector<std::pair<std::string, int>>{{"101", 0}})) << "the channel's playback by its id";
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
}

TEST_F(ToolBarPanel, EnterAndEscapeDoNotCloseTheStrip)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    MoveOver(1, 20, 10);
    ASSERT_TRUE(Strip().IsWindowVisible());
    for (WPARAM key : {static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>(VK_ESCAPE)}) {
        MSG msg{};
        msg.hwnd = Strip().GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // A TRUE result means the message is used up and is not dispatched. Otherwise the dialog's
        // default handling would turn Enter into OK and Escape into Cancel, and both end a dialog.
        EXPECT_TRUE(Strip().PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(Strip().IsWindowVisible());
}

TEST_F(ToolBarPanel, RecordItemReadsEndRecordOnlyAboveStateOne)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    // The right click is what sets the menu's texts and items from the module's current state, so
    // it is repeated after each change of the recording state.
    panel.OnCtrlRightClick(1, 300, 300);
    CMenuDlg& menu = *panel.GetWndMenu();
    EXPECT_STREQ(panel.GetRecordMenuText(), L"Start Record");
    // State 1 presses the strip's record button, yet the menu still offers a start. The two read
    // the same value with different limits, so a change to one must not be copied to the other
    // unchecked.
    module.recordState = 1;
    panel.OnCtrlRightClick(1, 300, 300);
    EXPECT_STREQ(panel.GetRecordMenuText(), L"Start Record");
    EXPECT_TRUE(menu.IsItemShown(IDC_MENU_RECORD));
    // From state 2 the menu swaps items: IDC_MENU_RECORD is hidden and IDC_MENU_RECORD_SEL takes
    // its place, enabled so that the recording can be ended.
    module.recordState = 2;
    panel.OnCtrlRightClick(1, 300, 300);
    EXPECT_STREQ(panel.GetRecordMenuText(), L"End Record");
    EXPECT_TRUE(menu.IsItemShown(IDC_MENU_RECORD_SEL));
    EXPECT_FALSE(menu.IsItemShown(IDC_MENU_RECORD));
    EXPECT_TRUE(menu.IsItemEnabled(IDC_MENU_RECORD_SEL));
}

TEST_F(ToolBarPanel, TalkItemOffersTalkToADeviceThatMayTalk)
{
    Play(1, "3001", 1);
    Play(2, "5001", 0);
    panel.OnCtrlRightClick(1, 300, 300);
    panel.SelectWnd(1);
    panel.OnCtrlRightClick(1, 300, 300);
    CMenuDlg& menu = *panel.GetWndMenu();
    EXPECT_TRUE(menu.IsItemEnabled(IDC_MENU_TALK));
    EXPECT_STREQ(panel.GetTalkMenuText(), L"StartVoiceTalk");
    // The window is selected before the right click because the menu follows the selected window's
    // device; the camera was given no talk right in this fixture.
    panel.SelectWnd(2);
    panel.OnCtrlRightClick(2, 300, 300);
    EXPECT_FALSE(menu.IsItemEnabled(IDC_MENU_TALK)) << "no talk right on the camera";
}

// Face detection on the selected window: 1101 for flag 0, 1102 otherwise;
// a camera's request carries channel 0 whatever its stream's channel; a
// recorder's channel the directory lacks sends nothing.
TEST_F(ToolBarPanel, FaceDetectByFlagAndDeviceKind)
{
    Play(1, "5001", 3);
    Play(2, "3001", 1);
    // Channel 7 is not in the directory for this recorder, although the fake module reports it as
    // playing.
    Play(3, "3001", 7);
    struct tagCase
    {
        int window;
        int flag;
        int code;
        int channel;
    };
    // A code of 0 marks the row that must send nothing. Flag 5 shows that every non-zero flag
    // tested is taken as a stop, not just 1.
    const tagCase cases[] = {
        {1, 0, DORVAN_FACE_DETECT_ON, 0},
        {1, 1, DORVAN_FACE_DETECT_OFF, 0},
        {2, 5, DORVAN_FACE_DETECT_OFF, 1},
        {3, 0, 0, 0},
    };
    for (const tagCase& c : cases) {
        panel.SelectWnd(c.window);
        // Selecting a window may cause requests too, so the list is cleared after it and just
        // before the call under test.
        module.ClearRequests();
        panel.SendFaceDetect(c.flag);
        const std::vector<tagLogicMsg> sent = module.Requests();
        if (c.code == 0) {
            EXPECT_TRUE(sent.empty()) << c.window;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.window;
        EXPECT_EQ(sent[0].code, c.code) << c.window;
        EXPECT_EQ(sent[0].GetInt(8), Pane(c.window)) << c.window;
        EXPECT_EQ(sent[0].GetInt(12), c.channel) << c.window;
        EXPECT_EQ(sent[0].GetDeviceId(), std::string(c.window == 1 ? "5001" : "3001")) << c.window;
    }
}

// The tool bar's talk flag for the selected window: -1 (button disabled)
// for a device not able to talk and while any talk is being set up; 1
// (pressed) while talking with this device; 0 otherwise.
TEST_F(ToolBarPanel, TalkFlagFollowsTheTalkBlockAndTheDevicesTalkMark)
{
    Play(1, "3001", 1);
    panel.SelectWnd(1);
    CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice("3001");
    ASSERT_NE(device, nullptr);
    struct tagCase
    {
        int mayTalk;
        int state;
        const char* talkDevice;
        bool enabled;
        bool pressed;
    };
    // A talk being set up disables the button even when it is with another device, 5001. The last
    // row shows that the missing right wins over a running talk with this very device.
    const tagCase cases[] = {
        {1, 0, "", true, false},
        {1, 1, "3001", false, false},
        {1, 1, "5001", false, false},
        {1, 2, "3001", true, true},
        {1, 2, "5001", true, false},
        {0, 2, "3001", false, false},
    };
    CWindowToolBarDlg& strip = *panel.GetWndToolBar();
    for (const tagCase& c : cases) {
        // The cast follows the field's own type, so the table can hold plain ints whatever that
        // type is.
        device->rights.rightValue11 = static_cast<decltype(device->rights.rightValue11)>(c.mayTalk);
        panel.m_talk = {};
        panel.m_talk.state = c.state;
        std::snprintf(panel.m_talk.deviceId, sizeof panel.m_talk.deviceId, "%s", c.talkDevice);
        // Starts each row with the button released and enabled, so a disabled or pressed look can
        // only come from the update that follows.
        strip.SetButtonStates(0, 0, 0);
        panel.UpdateWndToolBar();
        const std::string label = std::to_string(c.mayTalk) + "/" + std::to_string(c.state) + "/" + c.talkDevice;
        EXPECT_EQ(strip.Button(IDC_WNDBAR_TALK).IsWindowEnabled() != 0, c.enabled) << label;
        EXPECT_EQ(strip.Button(IDC_WNDBAR_TALK).m_bChecked != 0, c.pressed) << label;
    }
    panel.m_talk = {};
}

// The tool bar's face flag: -1 (button disabled) for a task window, else the
// module's answer.
TEST_F(ToolBarPanel, FaceFlagIsOffForATaskWindow)
{
    Play(1, "3001", 1);
    Play(2, "3001", 0);
    // This marks window 2 as a task window. Both windows play channels of the same recorder and
    // the module answers 1 for both, so the mark is what makes their face buttons differ.
    panel.m_VideoCtrl.SetWndStateIcon(panel.m_VideoCtrl.GetWndHandle(2), 1, 6, 2);
    module.faceDetect = 1;
    CWindowToolBarDlg& strip = *panel.GetWndToolBar();
    struct tagCase
    {
        int window;
        bool enabled;
        bool pressed;
    };
    for (const tagCase& c : {tagCase{1, true, true}, tagCase{2, false, false}}) {
        panel.SelectWnd(c.window);
        strip.SetButtonStates(0, 0, 0);
        panel.UpdateWndToolBar();
        EXPECT_EQ(strip.Button(IDC_WNDBAR_FACE).IsWindowEnabled() != 0, c.enabled) << c.window;
        EXPECT_EQ(strip.Button(IDC_WNDBAR_FACE).m_bChecked != 0, c.pressed) << c.window;
    }
}

// Record: only 1 presses, nothing disables; talk and face: 1 presses, -1
// disables, any other value releases and enables.
TEST_F(ToolBarPanel, EachStateValueGivesItsLook)
{
    struct Case { int value; bool pressed; bool enabled; };
    // The values 2 and -2 show that the looks hang on exactly 1 and -1, not on the sign or on
    // being non-zero.
    const Case talkOrFace[] = {{1, true, true}, {0, false, true}, {-1, false, false}, {2, false, true}, {-2, false, true}};
    for (const Case& c : talkOrFace) {
        Strip().SetButtonStates(c.value, 0, 0);
        EXPECT_EQ(Pressed(IDC_WNDBAR_TALK), c.pressed) << "talk " << c.value;
        EXPECT_EQ(Enabled(IDC_WNDBAR_TALK), c.enabled) << "talk " << c.value;
        // The other button is checked as well, so two arguments swapped inside SetButtonStates
        // would be noticed.
        EXPECT_FALSE(Pressed(IDC_WNDBAR_FACE)) << "talk " << c.value;
        Strip().SetButtonStates(0, 0, c.value);
        EXPECT_EQ(Pressed(IDC_WNDBAR_FACE), c.pressed) << "face " << c.value;
        EXPECT_EQ(Enabled(IDC_WNDBAR_FACE), c.enabled) << "face " << c.value;
        EXPECT_FALSE(Pressed(IDC_WNDBAR_TALK)) << "face " << c.value;
    }
    // Unlike talk and face, -1 does not disable the record button; it only leaves it released.
    for (int record : {1, 0, -1, 2}) {
        Strip().SetButtonStates(0, record, 0);
        EXPECT_EQ(Pressed(IDC_WNDBAR_RECORD), record == 1) << record;
        EXPECT_TRUE(Enabled(IDC_WNDBAR_RECORD)) << record;
    }
}

// The rate figure: asked for the window's own channel of a non-"IPC" device,
// channel 0 of an "IPC"; no figure for a missing device or channel or a
// negative answer; 0 shows "0.00".
TEST_F(ToolBarPanel, RateFollowsDeviceKindChannelAndAnswer)
{
    struct Case { const char* device; int channel; int rate; int asked; const wchar_t* text; };
    // An asked value of -9 means that the module must not be asked at all: recorder 3001 has no
    // channel 7, and device 9999 does not exist. With the answer -1 the question is put, but no
    // figure appears. 2048 * 8 / 1024 gives "16.00".
    const Case cases[] = {
        {"3001", 1, 1023, 1, L"7.00"}, {"5001", 0, 2048, 0, L"16.00"}, {"3001", 0, 0, 0, L"0.00"},
        {"3001", 1, -1, 1, L""},       {"3001", 7, 5000, -9, L""},    {"9999", 0, 5000, -9, L""},
    };
    for (const Case& c : cases) {
        module.windows[Pane(2)] = {CFakeDorvan::Entry(c.device, c.channel, Pane(2), 1, 1)};
        panel.m_VideoCtrl.SetWndIdle(2, FALSE);
        panel.SelectWnd(2);
        module.streamRate = c.rate;
        // Overwrites the channel recorded in the previous row with a number no request uses, so a
        // question that was never put shows up as -9.
        module.rateChannel = -9;
        Strip().ShowWindow(SW_SHOW);
        // Marks the strip as needing paint, so that UpdateWindow repaints it at once and the
        // figure is fetched anew for this row.
        Strip().Invalidate();
        Strip().UpdateWindow();
        kavo::test::PumpEvents();
        EXPECT_EQ(module.rateChannel, c.asked) << c.device << "/" << c.channel;
        EXPECT_EQ(Strip().GetRateText(), CString(c.text)) << c.device << "/" << c.channel << " rate " << c.rate;
        Strip().ShowWindow(SW_HIDE);
    }
}

} // namespace
} // namespace bartest
