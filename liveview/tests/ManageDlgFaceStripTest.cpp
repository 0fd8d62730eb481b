// The face strip of the live view: the device service's answers to face
// detection (events 1101 and 1102) reach the panel through the event
// dispatcher, which shows the strip over the panel bound to the stream, or
// hides it with its single-face window.

#include "liveview/tests/LiveTestWorld.h"

#include "alarm/centre/FaceShowDlg.h"
#include "core/events/EventRouting.h"
#include "core/roles/PeerWindows.h"

namespace livetest {
namespace {

class FaceStripPanel : public LiveViewFixture
{
protected:
    void FillParts(tagContextParts& parts) override
    {
        parts.peerWindows.Register(PEER_FACE_SHOW, [](CWnd* parent) -> std::unique_ptr<CWnd> {
            auto strip = std::make_unique<CFaceShowDlg>();
            if (!strip->Create(CFaceShowDlg::IDD, parent))
                return nullptr;
            return strip;
        });
    }
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        panel.MoveWindow(40, 30, 1024, 700);
    }
    CFaceShowDlg& Strip() { return *dynamic_cast<CFaceShowDlg*>(panel.GetFaceShow()); }

    // The answer as the device service sends it: the stream's pane at 40.
    void Answer(int code, int result, PaneHandle pane, const char* deviceId, int channel)
    {
        tagLogicMsg event = MakeLogicMsg(code);
        event.arg1 = result;
        event.arg2 = channel;
        event.SetInt(40, static_cast<int32_t>(pane));
        event.SetDeviceId(deviceId);
        CEventRouting(*m_context, tagRouterParts{}).Route(event);
    }
};

TEST_F(FaceStripPanel, StartShowsTheStripOverThePanelBoundToTheStreamAndStopHidesIt)
{
    ASSERT_NE(panel.GetFaceShow(), nullptr);
    ASSERT_FALSE(Strip().IsWindowVisible());
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 2);

    Answer(DORVAN_FACE_DETECT_ON, 1, pane, "N1", 1);
    EXPECT_FALSE(Strip().IsWindowVisible()) << "a failed start shows nothing";

    Answer(DORVAN_FACE_DETECT_ON, 0, pane, "N1", 1);
    ASSERT_TRUE(Strip().IsWindowVisible());
    CRect around;
    panel.GetWindowRect(&around);
    CRect strip;
    Strip().GetWindowRect(&strip);
    EXPECT_EQ(strip.Width(), 1000);
    EXPECT_EQ(strip.Height(), 200);
    EXPECT_EQ(strip.CenterPoint(), around.CenterPoint()) << "centred on the panel";
    EXPECT_STREQ(Strip().m_deviceId, "N1");
    EXPECT_EQ(Strip().m_channel, 1);
    EXPECT_EQ(Strip().m_stream, static_cast<int>(pane));

    Strip().m_one.ShowWindow(SW_SHOW);
    Answer(DORVAN_FACE_DETECT_OFF, 0, pane, "N1", 1);
    EXPECT_FALSE(Strip().m_one.IsWindowVisible());
    EXPECT_FALSE(Strip().IsWindowVisible());
}

} // namespace
} // namespace livetest
