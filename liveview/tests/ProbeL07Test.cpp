// Probes of the live-view panel's inputs, one input changed at a time: the
// rectangle drawn in positioning mode and its direction flag, the talk
// recording setting after a started talk, the colour dialog following a
// clicked window.

#include "liveview/tests/BottomToolTestWorld.h"
#include "liveview/tests/PtzPanelFixture.h"

#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/DeviceTreeTargets.h"
#include "liveview/ColorDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "schemes/SaveToTaskDlg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/GridMouse.h"
#include "platform/marlet/StateIcons.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace livetest {
namespace {

class ProbeL07Position : public PtzPanelFixture
{
};

// x = ((cx - w/2) * 16384) / w, y likewise, z = (w*h) / ((x1-x2)*(y1-y2)),
// 0 for an empty rectangle, negated when the direction flag is set.
TEST_F(ProbeL07Position, RectangleGivesCentreOffsetsAndSignedZoom)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    panel.m_VideoCtrl.SetWndPositioning(0, 1);
    const HWND paneWnd = HWND::FromValue(panel.m_VideoCtrl.GetWndHandle(0));
    CRect client;
    ::GetClientRect(paneWnd, &client);
    const int w = client.Width();
    const int h = client.Height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct tagCase
    {
        int x1, y1, x2, y2, direction;
    };
    const tagCase cases[] = {
        {10, 10, 60, 40, 0},
        {10, 10, 60, 40, 1},
        {60, 40, 10, 10, 1},
        {10, 10, 10, 40, 0},
        {20, 30, 120, 30, 1},
    };
    for (const tagCase& c : cases) {
        module.ClearRequests();
        panel.OnVideoCtrlEvent(kEventRect, {CMarletArg::I4(0), CMarletArg::I4(c.x1), CMarletArg::I4(c.y1),
                                            CMarletArg::I4(c.x2), CMarletArg::I4(c.y2),
                                            CMarletArg::I2(static_cast<short>(c.direction))});
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_POSITION);
        const std::string label = std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) +
                                  "," + std::to_string(c.y2) + " dir " + std::to_string(c.direction);
        ASSERT_EQ(sent.size(), 1u) << label;
        const int cx = (c.x1 + c.x2) / 2;
        const int cy = (c.y1 + c.y2) / 2;
        const int area = (c.x1 - c.x2) * (c.y1 - c.y2);
        int zoom = area == 0 ? 0 : (w * h) / area;
        if (c.direction != 0)
            zoom = -zoom;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), zoom) << label;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), ((cx - w / 2) * 16384) / w) << label;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide2), ((cy - h / 2) * 16384) / h) << label;
        EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), 1) << label;
    }
}

// The mouse-PTZ command (32775) on a playing window: off -> on tells the
// bottom bar WM_USER+530 (rotation pauses), on -> off WM_USER+529; an empty
// window changes nothing.
TEST_F(ProbeL07Position, MousePtzCommandHoldsOrReleasesTheRotationByTheModeBeforeIt)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    struct tagStep
    {
        int modeBefore;
        UINT message;
    };
    const tagStep steps[] = {{0, WM_KAVO_BOTTOM_PTZ_NOTICE}, {1, WM_KAVO_PTZ_RELEASED}};
    for (const tagStep& s : steps) {
        ASSERT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(0), s.modeBefore);
        bar.messages.clear();
        panel.SendMessage(WM_COMMAND, ID_WND_MOUSE_PTZ);
        EXPECT_EQ(bar.messages, std::vector<UINT>{s.message}) << s.modeBefore;
        EXPECT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(0), 1 - s.modeBefore);
    }
    panel.SelectWnd(1);
    bar.messages.clear();
    panel.SendMessage(WM_COMMAND, ID_WND_MOUSE_PTZ);
    EXPECT_TRUE(bar.messages.empty()) << "empty window";
    EXPECT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(1), 0);
}

// A PTZ event of the grid with code 11 switches the window's mouse-PTZ mode
// and moves nothing; any other code is a move with (code, value).
TEST_F(ProbeL07Position, PtzEventCodeElevenSwitchesTheModeOthersMove)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    const int before = panel.m_VideoCtrl.IsWndPtzSimulate(0);
    panel.OnVideoCtrlEvent(kEventPtz, {CMarletArg::I4(0), CMarletArg::I2(11), CMarletArg::I2(4)});
    EXPECT_NE(panel.m_VideoCtrl.IsWndPtzSimulate(0), before);
    EXPECT_TRUE(Requests(DORVAN_PTZ_MOVE).empty());
    panel.OnVideoCtrlEvent(kEventPtz, {CMarletArg::I4(0), CMarletArg::I2(3), CMarletArg::I2(4)});
    const std::vector<tagLogicMsg> moves = Requests(DORVAN_PTZ_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].GetInt(PtzField::kValue), 3);
    EXPECT_EQ(moves[0].GetInt64(PtzField::kWide1), 4);
}

class ProbeL07TalkRecord : public LiveViewFixture
{
};

// The talk icon is image 8 and the talk is recorded (210: the channel is
// shown) unless the talk-recording setting is "0": then image 7, no record.
TEST_F(ProbeL07TalkRecord, SettingChoosesTheIconAndWhetherTheTalkIsRecorded)
{
    CreatePanel();
    CreatePeers();
    const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 1));
    const tagPlayInfo entry = CFakeDorvan::Entry("N1", 0, pane, 1, 1);
    module.windows[pane] = {entry};
    module.channels[{"N1", 0}] = {entry};
    panel.m_VideoCtrl.SetWndIdle(1, FALSE);
    struct tagCase
    {
        const wchar_t* setting;
        int image;
        bool recorded;
    };
    const tagCase cases[] = {{L"0", 7, false}, {L"1", 8, true}, {L"2", 8, true}};
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    size_t boxesSeen = 0;
    for (const tagCase& c : cases) {
        app.talkRecord = c.setting;
        module.ClearRequests();
        tagLogicMsg answer = MakeLogicMsg(DORVAN_START_TALK);
        answer.result = 0;
        answer.arg1 = 0;
        answer.arg2 = 0;
        answer.SetDeviceId("N1");
        CEventRouting(*m_context, tagRouterParts{}).Route(answer);
        kavo::test::PumpEvents();
        const tagPaneState& state = PaneState(VIDEO_CTRL_PANEL, 1);
        const std::string label = Text(std::wstring(c.setting));
        EXPECT_TRUE(HasIcon(state, c.image)) << label;
        EXPECT_FALSE(HasIcon(state, c.image == 7 ? 8 : 7)) << label;
        // This world has no talk folder: a recording that is tried ends in
        // "The path is wrong!"; one that is not tried shows nothing.
        int records = 0;
        for (const tagLogicMsg& r : module.Requests())
            records += r.code == DORVAN_RECORD_TALK_SHOWN || r.code == DORVAN_START_TALK_RECORD;
        int pathBoxes = 0;
        const std::vector<kavo::CMessageBoxRequest> boxes = ui.MessageBoxes();
        for (size_t n = boxesSeen; n < boxes.size(); ++n)
            pathBoxes += boxes[n].text == CString(L"The path is wrong!");
        boxesSeen = boxes.size();
        EXPECT_EQ(records + pathBoxes, c.recorded ? 1 : 0) << label;
        // End the talk so the next start begins afresh.
        tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_TALK);
        stop.arg2 = 0;
        stop.SetDeviceId("N1");
        CEventRouting(*m_context, tagRouterParts{}).Route(stop);
        kavo::test::PumpEvents();
    }
}

// Restoring the placement before the panel was ever maximised centres a
// 1024 x 768 panel in the display rectangle; where the display is smaller
// the offset is the whole (negative) difference, so the panel's right and
// bottom edges meet the display's.
class CProbeFrame : public CWnd, public IMainFrameLiveTarget
{
public:
    void MaximizeToRect(int, int, int, int, int) override {}
    void RestoreRectPlacement() override {}
};

class ProbeL07Placement : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&frame));
        m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    }
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        frame.DestroyWindow();
    }
    CProbeFrame frame;
};

TEST_F(ProbeL07Placement, NeverMaximisedPanelIsCentredOrAlignedToTheDisplaysFarEdges)
{
    struct tagCase
    {
        RECT display;
        RECT panel;
    };
    const tagCase cases[] = {
        {{0, 0, 1600, 1000}, {288, 116, 288 + 1024, 116 + 768}},
        {{0, 0, 800, 600}, {-224, -168, 800, 600}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const tagCase& c : cases) {
        app.screen = c.display;
        panel.MoveWindow(5, 5, 200, 200);
        panel.RestorePlacement();
        CRect placed;
        panel.GetWindowRect(&placed);
        const std::vector<LONG> got = {placed.left, placed.top, placed.right, placed.bottom};
        const std::vector<LONG> want = {c.panel.left, c.panel.top, c.panel.right, c.panel.bottom};
        EXPECT_EQ(got, want) << c.display.left << "," << c.display.top << "," << c.display.right << ","
                             << c.display.bottom;
    }
}

// A double click sends the windows to the TV wall only in follow mode 2;
// the other modes (all windows, the followed window, the current page by
// another number) send nothing from a double click.
const char* kProbeWallList = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root serverurl="" serverur2="">
  <TvWall id="1" title="Main" pic="" pic_width="640" pic_height="120" order="1">
    <VmsChannel sid="9001" num="1" name="A" type="1" pos="0:0" width="160" height="120" order="1"/>
  </TvWall>
</Root>)";

class ProbeL07Wall : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            AddDevice(factory, department, "N1", "NVR", "NVR 1", {"Gate", "Lobby"});
            IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
            if (auto* server = dynamic_cast<IFLServer*>(node)) {
                SetField(server->serverId, "9001");
                SetField(server->serverType, "VMS");
                std::memset(server->rights.serverChannelRight, 1, sizeof server->rights.serverChannelRight);
                department->AddServer(0, node);
            }
        };
        GetOrgDirectory(m_context.get())->Reload();
        CreatePanel();
    }
    void TearDown() override
    {
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_TV_WALL_OPERATE)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        LiveViewFixture::TearDown();
    }
    int WallSends()
    {
        int sends = 0;
        for (const tagLogicMsg& request : module.Requests())
            sends += request.code == DORVAN_TV_WALL_OPERATE;
        return sends;
    }
};

TEST_F(ProbeL07Wall, DoubleClickSendsToTheWallOnlyInFollowModeTwo)
{
    panel.OnTvWallConfig(kProbeWallList, static_cast<int>(std::strlen(kProbeWallList)));
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 1);
    tagPlayInfo entry{};
    SetField(entry.deviceId, "N1");
    entry.channel = 1;
    entry.window = static_cast<int32_t>(pane);
    entry.state = 1;
    module.windows[static_cast<int>(pane)] = {entry};
    tagTvWallTarget target{};
    SetField(target.serverId, "9001");
    target.screen = 0;
    struct tagCase
    {
        int mode;
        int followed;
        bool sends;
    };
    const tagCase cases[] = {{2, -1, true}, {1, -1, false}, {0, 1, false}, {3, -1, false}};
    for (const tagCase& c : cases) {
        panel.SelectWnd(1);
        panel.SetTvWallTargets(c.mode, c.followed, {target});
        const bool singleBefore = panel.IsSingleWnd() != 0;
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_TV_WALL_OPERATE)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        module.ClearRequests();
        panel.OnVideoCtrlEvent(kEventDblClick, {});
        kavo::test::PumpEvents();
        EXPECT_NE(panel.IsSingleWnd() != 0, singleBefore) << "mode " << c.mode;
        EXPECT_EQ(WallSends() > 0, c.sends) << "mode " << c.mode;
    }
}

} // namespace
} // namespace livetest

namespace bartest {
namespace {

class ProbeL07Colour : public BottomToolFixture
{
protected:
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    void Play(int index, const char* deviceId, int channel)
    {
        module.windows[Pane(index)] = {CFakeDorvan::Entry(deviceId, channel, Pane(index), 1, 1)};
        panel.m_VideoCtrl.SetWndIdle(index, FALSE);
    }
    CString Title()
    {
        CString title;
        panel.GetColorDlg()->GetWindowText(title);
        return title;
    }
};

// A click on another window retitles the open colour dialog for that window's
// channel (a camera by its device name alone); a window whose device is not
// found closes it.
TEST_F(ProbeL07Colour, ClickOnAnotherWindowMovesTheColourDialog)
{
    Play(0, "3001", 1);
    Play(1, "5001", 0);
    Play(2, "3001", 0);
    panel.SelectWnd(0);
    panel.SendMessage(WM_COMMAND, ID_WND_COLOR);
    ASSERT_NE(panel.GetColorDlg(), nullptr);
    ASSERT_TRUE(panel.GetColorDlg()->IsWindowVisible());
    ASSERT_EQ(Title(), CString(L"3001(Lobby)"));
    struct tagCase
    {
        int window;
        const wchar_t* title;
    };
    const tagCase cases[] = {{1, L"5001"}, {2, L"3001(Gate)"}};
    for (const tagCase& c : cases) {
        kavo::test::Click(HWND::FromValue(static_cast<uint32_t>(Pane(c.window))));
        kavo::test::PumpEvents();
        EXPECT_EQ(panel.GetSelectedWnd(), c.window);
        EXPECT_EQ(Title(), CString(c.title)) << c.window;
        EXPECT_TRUE(panel.GetColorDlg()->IsWindowVisible()) << c.window;
    }
    kavo::test::Click(HWND::FromValue(static_cast<uint32_t>(Pane(3))));
    kavo::test::PumpEvents();
    EXPECT_FALSE(panel.GetColorDlg()->IsWindowVisible()) << "no device in the clicked window";
}

// The playback window by the window's live channel: an online camera by its
// device id (kind 1), a recorder's channel by the channel node's id (kind 0);
// an offline device gives no key.
class CProbePlaybackPeer : public CWnd, public IPlaybackDlgTreeTarget
{
public:
    std::vector<std::pair<std::string, int>> queried;
    void LocateAndQuery(const char* id, int isDevice, int, int) override { queried.emplace_back(id, isDevice); }
};

TEST_F(ProbeL07Colour, PlaybackFromTheWindowKeysByDeviceKindAndOnlineState)
{
    CProbePlaybackPeer playback;
    ASSERT_TRUE(playback.CreateEx(0, nullptr, L"playback", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    Play(1, "5001", 0);
    Play(2, "3001", 0);
    struct tagCase
    {
        int window;
        int online;
        std::vector<std::pair<std::string, int>> queried;
    };
    const tagCase cases[] = {
        {1, 1, {{"5001", 1}}},
        {2, 1, {{"100", 0}}},
        {1, 0, {}},
        {2, 0, {}},
    };
    for (const tagCase& c : cases) {
        playback.queried.clear();
        module.stateAnswer = c.online;
        panel.SelectWnd(c.window);
        panel.OnPlaybackFromWnd();
        kavo::test::PumpEvents();
        EXPECT_EQ(playback.queried, c.queried) << c.window << " online " << c.online;
    }
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
}

// Face detection on the selected window: 1101 for flag 0, 1102 otherwise;
// a camera's request carries channel 0 whatever its stream's channel; a
// recorder's channel the directory lacks sends nothing.
TEST_F(ProbeL07Colour, FaceDetectByFlagAndDeviceKind)
{
    Play(1, "5001", 3);
    Play(2, "3001", 1);
    Play(3, "3001", 7);
    struct tagCase
    {
        int window;
        int flag;
        int code;
        int channel;
    };
    const tagCase cases[] = {
        {1, 0, DORVAN_FACE_DETECT_ON, 0},
        {1, 1, DORVAN_FACE_DETECT_OFF, 0},
        {2, 5, DORVAN_FACE_DETECT_OFF, 1},
        {3, 0, 0, 0},
    };
    for (const tagCase& c : cases) {
        panel.SelectWnd(c.window);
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

// Both ids of "close all windows" (32774 and 4971) queue a close job for
// every stream of every window.
TEST_F(ProbeL07Colour, BothCloseAllCommandsCloseEveryWindow)
{
    for (UINT id : {32774u, 4971u}) {
        Play(0, "3001", 1);
        Play(5, "5001", 0);
        const size_t before = Queue().GetIncoming().size();
        panel.SendMessage(WM_COMMAND, id);
        const std::vector<tagVideoRequest> jobs = Queue().GetIncoming();
        std::set<int> closed;
        for (size_t n = before; n < jobs.size(); ++n)
            if (jobs[n].kind == 1 && jobs[n].phase == 0)
                closed.insert(jobs[n].windowKey);
        EXPECT_EQ(closed, (std::set<int>{Pane(0), Pane(5)})) << id;
    }
}

// A right click closes a colour dialog that serves a channel.
TEST_F(ProbeL07Colour, RightClickClosesTheColourDialogOfAChannel)
{
    Play(0, "3001", 1);
    panel.SelectWnd(0);
    panel.SendMessage(WM_COMMAND, ID_WND_COLOR);
    ASSERT_NE(panel.GetColorDlg(), nullptr);
    ASSERT_TRUE(panel.GetColorDlg()->IsWindowVisible());
    panel.OnVideoCtrlEvent(kEventRightClick, {CMarletArg::I4(0), CMarletArg::I4(300), CMarletArg::I4(300)});
    kavo::test::PumpEvents();
    EXPECT_FALSE(panel.GetColorDlg()->IsWindowVisible());
}

// "SaveToTask" loads the login's plan file first when it is not loaded,
// and opens the name dialog either way.
TEST_F(ProbeL07Colour, SaveToTaskLoadsThePlanFileWhenNotLoaded)
{
    Play(0, "3001", 1);
    panel.SelectWnd(0);
    for (bool loaded : {false, true}) {
        app.planLoaded = loaded;
        panel.SendMessage(WM_COMMAND, ID_WND_SAVE_TO_TASK);
        EXPECT_TRUE(app.planLoaded) << loaded;
        ASSERT_NE(panel.GetSaveToTaskDlg(), nullptr);
        EXPECT_TRUE(panel.GetSaveToTaskDlg()->IsWindowVisible()) << loaded;
        panel.GetSaveToTaskDlg()->ShowWindow(SW_HIDE);
    }
}

// The tool bar's talk flag for the selected window: -1 (button disabled)
// for a device not able to talk and while any talk is being set up; 1
// (pressed) while talking with this device; 0 otherwise.
class ProbeL07Strip : public ProbeL07Colour
{
protected:
    void SetUp() override
    {
        CWindowToolBarDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        ProbeL07Colour::SetUp();
        ASSERT_NE(panel.GetWndToolBar(), nullptr);
    }
    void TearDown() override
    {
        ProbeL07Colour::TearDown();
        CWindowToolBarDlg::SetProgramFolder(CString());
    }
};

TEST_F(ProbeL07Strip, TalkFlagFollowsTheTalkBlockAndTheDevicesTalkMark)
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
        device->rights.rightValue11 = static_cast<decltype(device->rights.rightValue11)>(c.mayTalk);
        panel.m_talk = {};
        panel.m_talk.state = c.state;
        std::snprintf(panel.m_talk.deviceId, sizeof panel.m_talk.deviceId, "%s", c.talkDevice);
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
TEST_F(ProbeL07Strip, FaceFlagIsOffForATaskWindow)
{
    Play(1, "3001", 1);
    Play(2, "3001", 0);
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

} // namespace
} // namespace bartest
