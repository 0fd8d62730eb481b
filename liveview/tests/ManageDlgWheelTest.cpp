// The view's mouse wheel over the panel: the lens of the selected window's
// camera, only while that window plays and is in mouse-PTZ mode.

#include "liveview/tests/LiveTestWorld.h"

#include "platform/marlet/MarletDispatch.h"

namespace livetest {
namespace {

// It is a CWnd because the context's slot holds a window, and a wheel target so that the panel's
// lens calls end up here.
class CWheelPtz : public CWnd, public IPTZControlWheelTarget
{
public:
    // One pane at most counts as playing; 0 stands for none.
    bool IsWndPlaying(uint32_t pane) override { return pane == playing; }
    void SendLens(int command, int operation, int speed) override
    {
        lens.push_back({command, operation, speed});
    }
    uint32_t playing = 0;
    std::vector<std::array<int, 3>> lens;
};

class ManageDlgWheelTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        ASSERT_TRUE(ptz.CreateEx(0, nullptr, L"ptz", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
        m_context->SetWindow(SLOT_PTZ_CONTROL, &ptz);
        // The stream has to be known in two places, the module's windows and the PTZ window's
        // playing pane. The wheel does nothing when either is missing, so both are set up here.
        pane = Pane(VIDEO_CTRL_PANEL, 0);
        module.windows[static_cast<int>(pane)] = {CFakeDorvan::Entry("N1", 0, static_cast<int>(pane), 1, 1)};
        ptz.playing = static_cast<uint32_t>(pane);
        panel.SelectWnd(0);
    }
    void TearDown() override
    {
        ptz.DestroyWindow();
        LiveViewFixture::TearDown();
    }
    void SetMousePtz(bool on)
    {
        panel.m_VideoCtrl.InvokeHelper(kMethodPtzMode, {CMarletArg::I4(0), CMarletArg::I2(on ? 1 : 0)});
    }

    CWheelPtz ptz;
    PaneHandle pane{};
};

TEST_F(ManageDlgWheelTest, InMousePtzModeTheWheelDrivesTheLens)
{
    SetMousePtz(true);
    panel.HandleMouseWheel(2, 2);
    ASSERT_EQ(ptz.lens.size(), 1u);
    // The wheel's two arguments arrive as operation and speed behind the lens command 18.
    EXPECT_EQ(ptz.lens[0], (std::array<int, 3>{18, 2, 2}));
}

TEST_F(ManageDlgWheelTest, OutsideMousePtzModeOrWithoutAStreamNothingIsSent)
{
    // Each of the three calls breaks one condition and keeps the other two: here the mode is still
    // off, then the PTZ window plays nothing, then the module has no entry for the pane.
    panel.HandleMouseWheel(1, 1);
    SetMousePtz(true);
    ptz.playing = 0;
    panel.HandleMouseWheel(1, 1);
    module.windows.clear();
    // Put back so that only the module's missing entry can stop the third call.
    ptz.playing = static_cast<uint32_t>(pane);
    panel.HandleMouseWheel(1, 1);
    EXPECT_TRUE(ptz.lens.empty());
}

} // namespace
} // namespace livetest
