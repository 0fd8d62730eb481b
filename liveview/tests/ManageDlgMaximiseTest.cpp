// The panel's maximised mode: the panel and the main frame fill the panel's
// monitor, and return to where they were.

#include "liveview/tests/LiveTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

namespace livetest {
namespace {

// Takes the main frame's place and only writes down what the panel asks of it, without moving. The
// fifth number of each record is the save flag, which tells a first maximising from a repeated
// placing.
class CFrameRecorder : public CWnd, public IMainFrameLiveTarget
{
public:
    void MaximizeToRect(int left, int top, int right, int bottom, int save) override
    {
        maximised.push_back({left, top, right, bottom, save});
    }
    void RestoreRectPlacement() override { ++restores; }
    std::vector<std::array<int, 5>> maximised;
    int restores = 0;
};

class ManageDlgMaximiseTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The panel is made as a child of this test's own frame, and the frame is registered in
        // the context so that the panel's requests reach the recorder.
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&frame));
        panel.MoveWindow(10, 20, 1024, 768);
        m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    }
    void TearDown() override
    {
        // The fixture is taken down first, while the panel's parent window still exists.
        LiveViewFixture::TearDown();
        frame.DestroyWindow();
    }
    // The panel's rectangle in the frame's client area, the same coordinates MoveWindow takes for
    // a child, so it compares directly with what SetUp placed.
    CRect PanelInFrame()
    {
        CRect rect;
        panel.GetWindowRect(&rect);
        frame.ScreenToClient(&rect);
        return rect;
    }

    CFrameRecorder frame;
};

TEST_F(ManageDlgMaximiseTest, EnteringFillsTheMonitorAndLeavingReturnsPanelAndFrame)
{
    panel.ToggleMaximisedMode();
    EXPECT_TRUE(panel.IsMaximised());
    const CRect monitor(panel.m_rcMonitor);
    EXPECT_GT(monitor.Width(), 0);
    ASSERT_EQ(frame.maximised.size(), 1u);
    EXPECT_EQ(frame.maximised[0], (std::array<int, 5>{monitor.left, monitor.top, monitor.right, monitor.bottom, 1}));
    EXPECT_EQ(PanelInFrame().Size(), monitor.Size());

    panel.ToggleMaximisedMode();
    EXPECT_FALSE(panel.IsMaximised());
    EXPECT_EQ(frame.restores, 1);
    // The place from SetUp: 10 + 1024 = 1034 and 20 + 768 = 788.
    EXPECT_EQ(PanelInFrame(), CRect(10, 20, 1034, 788));
}

TEST_F(ManageDlgMaximiseTest, WhileMaximisedThePanelDoesNotDragTheFrame)
{
    panel.ToggleMaximisedMode();
    kavo::test::PumpEvents();
    CRect before;
    frame.GetWindowRect(&before);
    // A point on the panel's background, 9 pixels in from the right edge and 6 down, in the
    // panel's own coordinates. The maximised panel is as wide as the monitor, so a width of 1920
    // gives x = 1911.
    const CPoint background(panel.m_rcMonitor.right - panel.m_rcMonitor.left - 9, 6);
    kavo::test::Drag(panel.GetSafeHwnd(), background, background + CPoint(40, 30));
    kavo::test::PumpEvents();
    CRect after;
    frame.GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

TEST_F(ManageDlgMaximiseTest, RestoreKeepsTheCurrentModeAndPlacesTheFrameToMatch)
{
    panel.ToggleMaximisedMode();
    // The panel is pushed out of place on purpose, so that only a working restore can bring the
    // expected size back.
    panel.MoveWindow(0, 0, 100, 100);
    panel.RestorePlacement();
    EXPECT_TRUE(panel.IsMaximised());
    EXPECT_EQ(PanelInFrame().Size(), CRect(panel.m_rcMonitor).Size());
    ASSERT_EQ(frame.maximised.size(), 2u);
    EXPECT_EQ(frame.maximised[1][4], 0) << "placed again without saving";

    panel.ToggleMaximisedMode();
    panel.MoveWindow(0, 0, 100, 100);
    panel.RestorePlacement();
    EXPECT_FALSE(panel.IsMaximised());
    EXPECT_EQ(PanelInFrame(), CRect(10, 20, 1034, 788));
    // One restore came from leaving the maximised mode and one from RestorePlacement.
    EXPECT_EQ(frame.restores, 2);
}

// A recording volume low on space: each second's disk check queues the
// notice on the panel's message bar.
class CLowDisk : public IRecordPlanService
{
public:
    void Start() override {}
    void Stop() override {}
    int IsInAlarmRecordPlan(const char*, int, int) override { return 0; }
    int IsDiskLow() const override { return 1; }
};

class LowDiskPanel : public LiveViewFixture
{
protected:
    void FillParts(tagContextParts& parts) override
    {
        // Replaces the factory for the record service, so the context of this fixture gets the
        // service that reports low space.
        parts.createRecordService = [](CCommonData&) -> std::unique_ptr<IRecordPlanService> {
            return std::make_unique<CLowDisk>();
        };
    }
};

TEST_F(LowDiskPanel, DiskCheckShowsTheNoticeOnTheMessageBar)
{
    kavo::test::CManualTimers timers;
    CreatePanel();
    timers.Advance(999);
    EXPECT_FALSE(panel.GetMsgBar().IsOpen());
    timers.Advance(1);
    ASSERT_TRUE(panel.GetMsgBar().IsOpen());
    bool shown = false;
    // The text is looked for while time moves on in steps of 40 ms. Twenty steps are 800 ms, so
    // the next second's disk check does not fall due during the search.
    for (int step = 0; step < 20 && !shown; ++step) {
        timers.Advance(40);
        shown = kavo::test::PumpUntil(
            [&] { return Text(panel.GetMsgBar().GetText().GetString()).find("SS disk space not enough") != std::string::npos; },
            100);
    }
    EXPECT_TRUE(shown);
    panel.GetMsgBar().Close();
}


// Restoring the placement before the panel was ever maximised centres a
// 1024 x 768 panel in the display rectangle; where the display is smaller
// the offset is the whole (negative) difference, so the panel's right and
// bottom edges meet the display's.
TEST_F(ManageDlgMaximiseTest, NeverMaximisedPanelIsCentredOrAlignedToTheDisplaysFarEdges)
{
    struct tagCase
    {
        RECT display;
        RECT panel;
    };
    // On 1600 x 1000 the offsets are (1600 - 1024) / 2 = 288 and (1000 - 768) / 2 = 116. On 800 x
    // 600 they are the full 800 - 1024 = -224 and 600 - 768 = -168. An equal size gives 0.
    const tagCase cases[] = {
        {{0, 0, 1600, 1000}, {288, 116, 288 + 1024, 116 + 768}},
        {{0, 0, 800, 600}, {-224, -168, 800, 600}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const tagCase& c : cases) {
        app.screen = c.display;
        // Each case starts from a small panel in another place, so the result of the case before
        // cannot pass for this one's.
        panel.MoveWindow(5, 5, 200, 200);
        panel.RestorePlacement();
        CRect placed;
        // Screen coordinates serve here without conversion, since the frame is a popup without a
        // border at 0,0.
        panel.GetWindowRect(&placed);
        const std::vector<LONG> got = {placed.left, placed.top, placed.right, placed.bottom};
        const std::vector<LONG> want = {c.panel.left, c.panel.top, c.panel.right, c.panel.bottom};
        EXPECT_EQ(got, want) << c.display.left << "," << c.display.top << "," << c.display.right << ","
                             << c.display.bottom;
    }
}
} // namespace
} // namespace livetest
