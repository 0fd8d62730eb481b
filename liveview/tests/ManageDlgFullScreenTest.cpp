// Full screen of the live view: the panel's own button takes the road of the
// picker's "Full" (the frame goes onto the monitor and comes back), and the
// two strips float at their edges as the pointer reaches them.

#include "liveview/tests/LiveTestWorld.h"

#include "liveview/BottomToolDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"

namespace livetest {
namespace {

class CFullScreenFrame : public CWnd, public IMainFrameScreenTarget
{
public:
    bool IsFullScreen() const override { return m_bFull; }
    void EnterFullScreen(int left, int top, int right, int bottom) override
    {
        m_bFull = true;
        entered.push_back(CRect(left, top, right, bottom));
    }
    void LeaveFullScreen() override
    {
        m_bFull = false;
        ++left;
    }
    std::vector<CRect> entered;
    int left = 0;

private:
    bool m_bFull = false;
};

class ManageDlgFullScreenTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&frame));
        panel.MoveWindow(10, 20, 1024, 768);
        m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    }
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        frame.DestroyWindow();
    }

    CFullScreenFrame frame;
};

TEST_F(ManageDlgFullScreenTest, PanelButtonAndPickerBothPutTheFrameOnTheMonitorAndTakeItBack)
{
    const struct {
        const char* road;
        std::function<void(CManageDlg&)> press;
    } roads[] = {
        {"panel button", [](CManageDlg& p) { p.SendMessage(WM_COMMAND, IDC_MANAGE_FULL_SCREEN); }},
        {"picker Full", [](CManageDlg& p) {
             // The picker shown by its split control, and its "Full" command (4743) through its message map.
             p.SendMessage(WM_COMMAND, IDC_SPLIT_FIRST_SCREEN);
             CScreenDlg* picker = p.GetScreenDlg();
             ASSERT_TRUE(picker->IsWindowVisible());
             picker->SendMessage(WM_COMMAND, IDC_SCREEN_FULL);
             EXPECT_FALSE(picker->IsWindowVisible()) << "the picker goes after its choice";
         }},
    };
    for (const auto& r : roads) {
        frame.entered.clear();
        frame.left = 0;
        r.press(panel);
        ASSERT_EQ(frame.entered.size(), 1u) << r.road << " leaves the frame where it was";
        EXPECT_EQ(CRect(panel.m_rcMonitor), frame.entered.front()) << r.road;
        EXPECT_EQ(panel.m_bFullScreen, 1) << r.road;
        CRect covered;
        panel.GetWindowRect(&covered);
        EXPECT_EQ(covered.Size(), frame.entered.front().Size()) << r.road << ": the panel covers the monitor";
        CRect grid;
        panel.m_VideoCtrl.GetClientRect(&grid);
        EXPECT_EQ(grid.Width(), frame.entered.front().Width()) << r.road;
        // The same button again (or Esc, through the frame) takes the frame back.
        r.press(panel);
        EXPECT_EQ(frame.left, 1) << r.road;
        EXPECT_FALSE(frame.IsFullScreen()) << r.road;
        panel.SetFullScreenMode(0); // what the frame's leave tells the view
    }
}

TEST_F(ManageDlgFullScreenTest, StripsShowWhileThePointerIsInTheirBandAtTheEdge)
{
    CWnd* bar = panel.GetBottomBar();
    CWnd* strip = panel.GetRightToolDlg();
    ASSERT_TRUE(bar && strip);
    // The sizes their skins give them.
    bar->SetWindowPos(nullptr, 0, 0, 800, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    strip->SetWindowPos(nullptr, 0, 0, 34, 228, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    panel.m_rcMonitor = RECT{0, 0, 1280, 1024};
    panel.SetFullScreenMode(1);
    ASSERT_EQ(panel.m_bFullScreen, 1);
    CRect barRect, stripRect;
    bar->GetWindowRect(&barRect);
    strip->GetWindowRect(&stripRect);
    ASSERT_EQ(barRect.bottom, 1024) << "the bar sits at the bottom edge";
    const struct {
        int x, y;
        bool bar, strip;
    } points[] = {
        {640, 500, false, false},
        {640, barRect.top, true, false},
        {10, 1023, true, false},
        {640, barRect.top - 1, false, false},
        {stripRect.left, 100, false, true},
        {1279, 1023, true, true},
        {640, 500, false, false},
    };
    for (const auto& p : points) {
        panel.OnCtrlMouseMove(0, p.x, p.y);
        EXPECT_EQ(bar->IsWindowVisible() != FALSE, p.bar) << p.x << "," << p.y;
        EXPECT_EQ(strip->IsWindowVisible() != FALSE, p.strip) << p.x << "," << p.y;
    }
    panel.SetFullScreenMode(0);
    panel.OnCtrlMouseMove(0, 640, barRect.top);
    EXPECT_FALSE(bar->IsWindowVisible()) << "outside full screen the bar stays hidden";
}

// The pointer may leave the strip where the grid sees no move (onto a side
// panel, off the program's windows): the strip goes all the same. Neither
// strip takes the keyboard from the main window, where Esc leaves full screen.
TEST_F(ManageDlgFullScreenTest, StripGoesWhenThePointerLeavesItWithoutCrossingTheGrid)
{
    CWnd* strip = panel.GetRightToolDlg();
    ASSERT_TRUE(strip && panel.GetBottomBar());
    EXPECT_TRUE(strip->GetExStyle() & WS_EX_NOACTIVATE);
    EXPECT_TRUE(panel.GetBottomBar()->GetExStyle() & WS_EX_NOACTIVATE);
    strip->SetWindowPos(nullptr, 0, 0, 34, 228, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    panel.m_rcMonitor = RECT{0, 0, 1280, 1024};
    panel.SetFullScreenMode(1);
    CRect stripRect;
    strip->GetWindowRect(&stripRect);
    ::SetCursorPos(stripRect.left + 5, stripRect.top + 5);
    panel.OnCtrlMouseMove(0, stripRect.left + 5, stripRect.top + 5);
    ASSERT_TRUE(strip->IsWindowVisible());
    kavo::test::PumpFor(500);
    EXPECT_TRUE(strip->IsWindowVisible()) << "the pointer on the strip keeps it out";
    ::SetCursorPos(stripRect.left - 100, stripRect.top + 5);
    EXPECT_TRUE(kavo::test::PumpUntil([strip] { return !strip->IsWindowVisible(); }))
        << "the strip stays out with the pointer away";
    panel.SetFullScreenMode(0);
}

} // namespace
} // namespace livetest
