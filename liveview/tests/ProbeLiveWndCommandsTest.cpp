// Probes of the smaller window commands and pass-through requests of the
// live view: configuration information (420), face detection (1101, 1102),
// device time (418), display options of every video control, the online
// state of a window's channel and the mouse-PTZ switch.

#include "alarm/centre/FaceShowDlg.h"
#include "core/context/ContextParts.h"
#include "core/roles/PeerWindows.h"
#include "liveview/ConfigInfoWaits.h"
#include "liveview/tests/ProbeLiveWorld.h"

using namespace probe;

namespace {

// Builds the record from byte offsets, so these numbers must match the layout the panel reads. The
// texts are copied without their closing zero and rely on the zeroed buffer for it. The first one
// starts at 4 and has to end before the number at 68, which leaves room for at most 63 characters.
std::vector<BYTE> ConfigRecord(int id)
{
    std::vector<BYTE> record(4572, 0);
    auto put = [&](size_t offset, int32_t value) { std::memcpy(record.data() + offset, &value, 4); };
    auto text = [&](size_t offset, const char* value) { std::memcpy(record.data() + offset, value, std::strlen(value)); };
    put(0, id);
    text(4, "DEV-1");
    put(68, 11);
    put(72, 22);
    text(76, "10.0.0.9");
    text(140, "north gate");
    return record;
}

} // namespace

// The peers are created before the panel because some tests follow a setting from the panel into
// the video controls of the map and alarm windows.
class ProbeLiveWndCommands : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        CreatePeers();
        CreatePanel();
    }
    // The application registers the face strip's creator for the panel.
    void FillParts(tagContextParts& parts) override
    {
        // A strip that can't be created is destroyed at once and reported as null, so the panel
        // never receives an object without a window.
        parts.peerWindows.Register(PEER_FACE_SHOW, [](CWnd* parent) -> std::unique_ptr<CWnd> {
            auto face = std::make_unique<CFaceShowDlg>();
            if (!face->Create(CFaceShowDlg::IDD, parent))
                return nullptr;
            return face;
        });
    }
};

// The two numbers move from offsets 68 and 72 of the record to 8 and 12 of the request, and its id
// to 4.
TEST_F(ProbeLiveWndCommands, ConfigInformationGoesOutAsRequest420)
{
    std::vector<BYTE> record = ConfigRecord(7);
    panel.PostConfigInfo(record.data(), static_cast<int>(record.size()));
    std::vector<tagLogicMsg> requests = module.OfCode(420);
    ASSERT_EQ(requests.size(), 1u);
    const tagLogicMsg& request = requests[0];
    EXPECT_EQ(request.GetInt(4), 7);
    EXPECT_EQ(request.GetInt(8), 11);
    EXPECT_EQ(request.GetInt(12), 22);
    EXPECT_EQ(request.GetText(48, 256), "DEV-1");
    EXPECT_EQ(request.GetText(304, 768), "10.0.0.9");
    EXPECT_EQ(request.GetText(304 + 9, 768 - 9), "north gate");
}

// Posts are held back by id. The first post of 7 goes out and marks it as waiting, and further
// posts of 7 are dropped until an answer names the same id in "result". An answer that reports
// failure must release it too, or the device could never be configured again.
TEST_F(ProbeLiveWndCommands, ConfigInformationStillWaitingIsNotSentAgainUntilItsAnswer)
{
    std::vector<BYTE> record = ConfigRecord(7);
    panel.PostConfigInfo(record.data(), static_cast<int>(record.size()));
    panel.PostConfigInfo(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(module.OfCode(420).size(), 1u);

    // An answer for another id is ignored: 7 still waits.
    tagLogicMsg other = MakeLogicMsg(420);
    other.result = 8;
    other.arg1 = 0;
    Route(other);
    panel.PostConfigInfo(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(module.OfCode(420).size(), 1u);

    // Its answer (-1 included) hands it back: a new post is sent.
    tagLogicMsg answer = MakeLogicMsg(420);
    answer.result = 7;
    answer.arg1 = -1;
    answer.arg2 = 5;
    answer.arg3 = 6;
    Route(answer);
    panel.PostConfigInfo(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(module.OfCode(420).size(), 2u);
}

// The flag picks the code, 0 for 1101 and 1 for 1102; everything else comes from the selected
// window. The request carries the window's handle, so a result can be led back to it.
TEST_F(ProbeLiveWndCommands, FaceDetectionRequestsForTheSelectedLiveStream)
{
    Play(1, "7701", 3);
    Play(2, "7702", 0);
    struct Case
    {
        int window;
        int flag;
        int code;
        int channel;
        const char* device;
    } cases[] = {{1, 0, 1101, 3, "7701"}, {1, 1, 1102, 3, "7701"}, {2, 0, 1101, 0, "7702"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window) + "/" + std::to_string(c.flag));
        panel.SelectWnd(c.window);
        module.ClearRequests();
        panel.SendFaceDetect(c.flag);
        std::vector<tagLogicMsg> requests = module.OfCode(c.code);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(static_cast<PaneHandle>(requests[0].GetInt(8)), Pane(c.window));
        EXPECT_EQ(requests[0].GetInt(12), c.channel);
        EXPECT_EQ(requests[0].GetInt64(32), 0);
        EXPECT_EQ(requests[0].GetDeviceId(), c.device);
    }
}

// Window 2 was never filled, while window 3 has a channel whose stream has state 0. Both count as
// empty, so having a device id is not enough.
TEST_F(ProbeLiveWndCommands, FaceDetectionOnAnEmptyWindowSendsNothing)
{
    Play(3, "7701", 3, 0);
    for (int window : {2, 3}) {
        panel.SelectWnd(window);
        module.ClearRequests();
        panel.SendFaceDetect(0);
        panel.SendFaceDetect(1);
        EXPECT_TRUE(module.OfCode(1101).empty());
        EXPECT_TRUE(module.OfCode(1102).empty());
    }
}

TEST_F(ProbeLiveWndCommands, DeviceTimeSettingsGoOutAsRequest418)
{
    panel.SyncDeviceTime(15, 120);
    std::vector<tagLogicMsg> requests = module.OfCode(418);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetInt(8), 15);
    EXPECT_EQ(requests[0].GetInt(12), 120);
}

// The five values all differ from one another, so two that were swapped on the way would show.
TEST_F(ProbeLiveWndCommands, DisplayOptionsReachEveryVideoControlButTheZoomWindow)
{
    CVideowindowctrl1* zoom = panel.GetVideoCtrl(VIDEO_CTRL_ZOOM);
    // The zoom window may not exist. If it does, its options are copied beforehand, as comparing
    // against assumed defaults would prove nothing.
    tagOsdOptions zoomBefore = zoom ? CtrlState(zoom).osd : tagOsdOptions();
    panel.SetVideoDisplayOptions(RGB(1, 2, 3), RGB(4, 5, 6), 2, 3, 1);
    for (CVideowindowctrl1* ctrl : {&Ctrl(), map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP),
                                    map.GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL),
                                    alarm.GetVideoCtrlOfKind(VIDEO_CTRL_ALARM)}) {
        const tagOsdOptions& osd = CtrlState(ctrl).osd;
        EXPECT_EQ(osd.backColour, RGB(1, 2, 3));
        EXPECT_EQ(osd.textColour, RGB(4, 5, 6));
        EXPECT_EQ(osd.size, 2);
        EXPECT_EQ(osd.position, 3);
        EXPECT_EQ(osd.state, 1);
    }
    if (zoom) {
        EXPECT_EQ(CtrlState(zoom).osd.backColour, zoomBefore.backColour);
        EXPECT_EQ(CtrlState(zoom).osd.size, zoomBefore.size);
        EXPECT_EQ(CtrlState(zoom).osd.state, zoomBefore.state);
    }
}

// Window 3 plays device 9999 and still reads 0 while the module reports devices as online, so
// playing alone doesn't make a channel online. Window 4 is empty and reads 0 as well.
TEST_F(ProbeLiveWndCommands, OnlineStateOfTheWindowsLiveChannel)
{
    Play(1, "7701", 3);
    Play(2, "7702", 0);
    Play(3, "9999", 0);
    EXPECT_EQ(panel.IsWndChannelOnline(Pane(1)), 1);
    EXPECT_EQ(panel.IsWndChannelOnline(Pane(2)), 1);
    EXPECT_EQ(panel.IsWndChannelOnline(Pane(3)), 0);
    EXPECT_EQ(panel.IsWndChannelOnline(Pane(4)), 0);
    // The same windows are asked again without playing anything anew, so the state must be looked
    // up at each call and not remembered from the start of the stream.
    module.stateAnswer = 0;  // the devices are offline
    EXPECT_EQ(panel.IsWndChannelOnline(Pane(1)), 0);
    EXPECT_EQ(panel.IsWndChannelOnline(Pane(2)), 0);
}

// The same command switches the mode on and off again. On the empty window 2 it must do nothing,
// or the mode would already be on when a stream is opened there later.
TEST_F(ProbeLiveWndCommands, MousePtzSwitchActsOnlyOnAPlayingWindow)
{
    panel.SelectWnd(2);
    panel.SendMessage(WM_COMMAND, 32775);
    EXPECT_FALSE(PaneState(2).ptzMode);

    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32775);
    EXPECT_TRUE(PaneState(1).ptzMode);
    panel.SendMessage(WM_COMMAND, 32775);
    EXPECT_FALSE(PaneState(1).ptzMode);
}

TEST_F(ProbeLiveWndCommands, FaceResultShowsTheFaceStripCentredOnThePanelAndTheStopHidesIt)
{
    // The panel hands out a plain window, so the cast also checks that the strip registered in
    // FillParts is the one in use.
    auto* face = dynamic_cast<CFaceShowDlg*>(panel.GetFaceShow());
    ASSERT_TRUE(face && face->GetSafeHwnd());
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    tagLogicMsg started = Event(1101, 0, Pane(1), "7701", 3);
    Route(started);
    EXPECT_TRUE(face->IsWindowVisible());
    CRect panelRect;
    panel.GetWindowRect(&panelRect);
    CRect faceRect;
    face->GetWindowRect(&faceRect);
    EXPECT_EQ(faceRect.Width(), 1000);
    EXPECT_EQ(faceRect.Height(), 200);
    // Half of the spare width goes to the left: a panel 1400 wide would put the strip 200 from its
    // edge. The strip keeps its size, so on a panel narrower than 1000 it would stick out on both
    // sides.
    EXPECT_EQ(faceRect.left, panelRect.left + (panelRect.Width() - 1000) / 2);
    EXPECT_EQ(faceRect.top, panelRect.top + (panelRect.Height() - 200) / 2);
    EXPECT_STREQ(face->m_deviceId, "7701");
    EXPECT_EQ(face->m_channel, 3);

    // The inner window is shown by hand first; otherwise it could have been hidden all along and
    // the last check would say nothing about the stop.
    face->m_one.ShowWindow(SW_SHOWNA);
    Route(Event(1102, 0, Pane(1), "7701", 3));
    EXPECT_FALSE(face->IsWindowVisible());
    EXPECT_FALSE(face->m_one.IsWindowVisible());
}
