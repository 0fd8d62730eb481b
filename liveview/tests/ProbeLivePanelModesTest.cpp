// Probes of the panel's maximised mode, its placement after the view re-lays
// out, the side tabs, the digital-zoom mode button and the rights of its buttons.

#include "liveview/tests/ProbeLiveWorld.h"
#include "schemes/MonitorDlg.h"
#include "liveview/RightToolDlg.h"
#include "organisation/state/DevStateShowDlg.h"
#include "liveview/PTZControlDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"

#include <algorithm>

using namespace probe;
using kavo::test::FindChildById;
using kavo::test::IsEnabled;

namespace {

// Stands in for the main frame and records what the panel asks of it. It derives from CWnd because
// the context's slot takes a window, so a test has to create a real one, and then clear the slot
// and destroy the window before the object goes out of scope.
class CFrameDouble : public CWnd, public IMainFrameLiveTarget
{
public:
    // One entry per call, in call order: the four edges as a rectangle, then the save argument.
    std::vector<std::pair<RECT, int>> maximised;
    int restores = 0;
    void MaximizeToRect(int left, int top, int right, int bottom, int save) override
    {
        maximised.push_back({RECT{left, top, right, bottom}, save});
    }
    void RestoreRectPlacement() override { ++restores; }
};

} // namespace

class ProbeLivePanelModes : public ProbeLiveFixture
{
protected:
    // Converts to the host's client coordinates, so the expected positions do not depend on where
    // the host stands on the screen.
    CRect PanelRect()
    {
        CRect rect;
        panel.GetWindowRect(&rect);
        host.ScreenToClient(&rect);
        return rect;
    }
    // Works in the panel's client coordinates. An id without a button leaves the rectangle as
    // constructed, so the comparison in the caller is what reports it.
    CRect ButtonRect(UINT id)
    {
        HWND button = FindChildById(panel.GetSafeHwnd(), static_cast<int>(id));
        CRect rect;
        if (button) {
            ::GetWindowRect(button, &rect);
            panel.ScreenToClient(&rect);
        }
        return rect;
    }
};

// Each axis is placed by itself. Spare room is halved: (1600 - 1024) / 2 = 288 and (1000 - 768) /
// 2 = 116. A shortage is taken whole: 800 - 1024 = -224 and 600 - 768 = -168, not half of that.
// The third display mixes both: x is (1280 - 1024) / 2 = 128, y is 700 - 768 = -68.
TEST_F(ProbeLivePanelModes, RestoreBeforeAnyMaximiseCentresTheDesignPanelOnTheDisplay)
{
    struct Case
    {
        RECT display;
        int x;
        int y;
    } cases[] = {{{0, 0, 1600, 1000}, 288, 116}, {{0, 0, 800, 600}, -224, -168}, {{0, 0, 1280, 700}, 128, -68}};
    CreatePanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display.right) + "x" + std::to_string(c.display.bottom));
        app.screen = c.display;
        // What the view does on WM_USER+535: the pop-ups go, then the placement.
        panel.ClosePopups();
        panel.RestorePlacement();
        // The size stays 1024 x 768 even where the display is smaller; just the origin changes.
        EXPECT_EQ(PanelRect(), CRect(c.x, c.y, c.x + 1024, c.y + 768));
        EXPECT_TRUE(panel.IsWindowVisible());
    }
}

// Command 4982 is a toggle: the first one enters the mode, the second leaves it. The panel and the
// main frame have to move together, so both are checked after each command.
TEST_F(ProbeLivePanelModes, MaximiseCoversTheMonitorAndLeavingPutsThePanelBack)
{
    CFrameDouble frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU()));
    // Has to be in the slot before the first 4982, or the calls counted below would not reach the
    // double.
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    CreatePanel();
    CRect before = PanelRect();
    panel.SendMessage(WM_COMMAND, 4982);
    EXPECT_EQ(panel.m_bMaximised, 1);
    RECT monitor = panel.m_rcMonitor;
    CRect covered;
    panel.GetWindowRect(&covered);
    // Compared in screen coordinates, unlike PanelRect, because the monitor rectangle is in screen
    // coordinates too.
    EXPECT_EQ(covered, CRect(monitor));
    ASSERT_EQ(frame.maximised.size(), 1u);
    EXPECT_EQ(CRect(frame.maximised[0].first), CRect(monitor));
    // Entering the mode passes 1 as the save argument, and leaving it goes through
    // RestoreRectPlacement instead.
    EXPECT_EQ(frame.maximised[0].second, 1);

    panel.SendMessage(WM_COMMAND, 4982);
    EXPECT_EQ(panel.m_bMaximised, 0);
    EXPECT_EQ(PanelRect(), before);
    EXPECT_EQ(frame.restores, 1);
    // The frame is a local object, so the slot is emptied first; otherwise the context would keep
    // a pointer to a destroyed window.
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame.DestroyWindow();
}

// A double-click at y 10 has the same effect as command 4982, while one at y 40 is ignored. Events
// are pumped before each check so that anything the click posted has been handled.
TEST_F(ProbeLivePanelModes, DoubleClickInTheTopStripTogglesMaximisedMode)
{
    CreatePanel();
    kavo::test::DoubleClick(panel.GetSafeHwnd(), POINT{600, 10});
    kavo::test::PumpEvents();
    EXPECT_EQ(panel.m_bMaximised, 1);
    kavo::test::DoubleClick(panel.GetSafeHwnd(), POINT{600, 10});
    kavo::test::PumpEvents();
    EXPECT_EQ(panel.m_bMaximised, 0);
    // Lower on the panel it does nothing.
    kavo::test::DoubleClick(panel.GetSafeHwnd(), POINT{900, 40});
    kavo::test::PumpEvents();
    EXPECT_EQ(panel.m_bMaximised, 0);
}

// The current tab's button stands at y 43. Buttons of lower tabs stack downwards from 72 in steps
// of 29, and those of higher tabs hang from the bottom at 575 + 29 * (t - 1). With tab 2 current,
// tabs 0 and 1 are at 72 and 101, and tabs 3 to 5 at 633, 662 and 691.
TEST_F(ProbeLivePanelModes, SideTabsStackTheirButtonsAroundTheCurrentOne)
{
    CreatePanel();
    // y of the buttons of tabs 0..5 for each current tab (1024 x 768: h - 193 = 575 ...).
    // Tab 3 needs the settings panel, which this test build does not create.
    struct Case
    {
        int tab;
        int y[6];
    } cases[] = {
        {5, {72, 101, 130, 159, 188, 43}},
        {0, {43, 575, 604, 633, 662, 691}},
        {1, {72, 43, 604, 633, 662, 691}},
        {2, {72, 101, 43, 633, 662, 691}},
        {4, {72, 101, 130, 159, 43, 691}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The tab commands are also the ids of the tab buttons: 5273 plus the tab index.
        panel.SendMessage(WM_COMMAND, 5273 + c.tab);
        EXPECT_EQ(panel.GetSideTab(), c.tab);
        for (int t = 0; t < 6; ++t)
            EXPECT_EQ(ButtonRect(5273 + t), CRect(840, c.y[t], 840 + 170, c.y[t] + 29)) << "tab button " << t;
    }
}

// Command 5277 is tab 4 (5273 + 4); its picture control has to be both visible and in place.
TEST_F(ProbeLivePanelModes, PictureTabShowsTheLastAlarmsPicture)
{
    CreatePanel();
    panel.SendMessage(WM_COMMAND, 5277);
    HWND picture = FindChildById(panel.GetSafeHwnd(), 4984);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(kavo::test::IsVisible(picture));
    EXPECT_EQ(ButtonRect(4984), CRect(857, 200, 857 + 66, 200 + 67));
}

// A layout with tab 5 current would put button 5273 at x 840, y 72. The button is pushed to 10, 10
// by hand, so finding it still there shows that the repeated command ran no layout.
TEST_F(ProbeLivePanelModes, SelectingTheCurrentTabDoesNothing)
{
    CreatePanel();
    panel.SendMessage(WM_COMMAND, 5278);
    HWND first = FindChildById(panel.GetSafeHwnd(), 5273);
    ASSERT_TRUE(first);
    ::MoveWindow(first, 10, 10, 170, 29, TRUE);
    panel.SendMessage(WM_COMMAND, 5278);
    EXPECT_EQ(ButtonRect(5273), CRect(10, 10, 180, 39));
}

// The panel's own flag and the selection in the control have to change together, in both
// directions.
TEST_F(ProbeLivePanelModes, ZoomModeButtonSwitchesTheControlsZoomSelection)
{
    CreatePanel();
    panel.SendMessage(WM_COMMAND, 5685);
    EXPECT_TRUE(panel.IsZoomMode());
    EXPECT_EQ(State().zoomSelect, 1);
    panel.SendMessage(WM_COMMAND, 5685);
    EXPECT_FALSE(panel.IsZoomMode());
    EXPECT_EQ(State().zoomSelect, 0);
}

// Sets one right byte at a time and checks all five buttons against it, so a button that reads the
// wrong byte fails in two rounds: it is disabled in its own and enabled in another.
TEST_F(ProbeLivePanelModes, ButtonsFollowTheirRightBytes)
{
    CreatePanel();
    // Playback 4989 (byte 6), alarm centre 4988 (byte 10), map 4990 (byte 20),
    // monitoring scheme 5275 (byte 1), settings 5276 (byte 21).
    const std::pair<UINT, int> buttons[] = {{4989, 6}, {4988, 10}, {4990, 20}, {5275, 1}, {5276, 21}};
    for (auto [id, byte] : buttons) {
        SCOPED_TRACE(id);
        app.allRights = false;
        // Clears the byte of the previous round, which would otherwise leave a second button
        // enabled.
        std::memset(app.rights, 0, sizeof(app.rights));
        app.rights[byte] = 1;
        panel.ApplyUserRights();
        for (auto [other, otherByte] : buttons) {
            HWND button = FindChildById(panel.GetSafeHwnd(), static_cast<int>(other));
            ASSERT_TRUE(button);
            EXPECT_EQ(IsEnabled(button), otherByte == byte) << other;
        }
    }
    // With every byte zero the buttons are still enabled, so allRights overrides the single bytes.
    app.allRights = true;
    std::memset(app.rights, 0, sizeof(app.rights));
    panel.ApplyUserRights();
    for (auto [id, byte] : buttons)
        EXPECT_TRUE(IsEnabled(FindChildById(panel.GetSafeHwnd(), static_cast<int>(id)))) << id;
}

// ShowSidePanel opens a panel that is not in the side area as a pop-up beside the strip. The
// pop-up has to be registered with the context, because HideAllPopups is what takes it away again.
TEST_F(ProbeLivePanelModes, SidePanelPopUpsOpenLeftOfTheRightStripAsPopUps)
{
    CreatePanel();
    panel.SendMessage(WM_COMMAND, 5278);  // the lamps in the side area: the other panels are hidden
    CWnd* strip = panel.GetRightToolDlg();
    ASSERT_TRUE(strip && strip->GetSafeHwnd());
    CRect stripRect;
    strip->GetWindowRect(&stripRect);
    struct Case
    {
        int tab;
        CWnd* window;
    } cases[] = {{0, panel.GetDeviceTree()}, {1, panel.GetPtzControl()}, {2, panel.GetMonitorDlg()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(c.window && c.window->GetSafeHwnd());
        // The window has to be hidden at first, since ShowSidePanel leaves a visible one where it
        // is and the position check would prove nothing.
        ASSERT_FALSE(c.window->IsWindowVisible());
        panel.ShowSidePanel(c.tab);
        EXPECT_TRUE(c.window->IsWindowVisible());
        CRect rect;
        c.window->GetWindowRect(&rect);
        // The pop-up is 182 wide and 509 high, shares the strip's top edge and leaves a gap of 5.
        // For a strip whose left edge is at 1000 it spans x 813 to 995.
        EXPECT_EQ(rect, CRect(stripRect.left - 187, stripRect.top, stripRect.left - 5, stripRect.top + 509));
        // Registered as a pop-up: hiding the pop-ups hides it.
        const HWND* popups = m_context->m_popups;
        EXPECT_NE(std::find(popups, popups + CCommonData::kPopupSlots, c.window->GetSafeHwnd()),
                  popups + CCommonData::kPopupSlots);
        m_context->HideAllPopups();
        EXPECT_FALSE(c.window->IsWindowVisible());
    }
}

// The second ShowSidePanel must not bring a window that is already open back to its place beside
// the strip.
TEST_F(ProbeLivePanelModes, SidePanelPopUpAlreadyVisibleIsLeftWhereItIs)
{
    CreatePanel();
    panel.SendMessage(WM_COMMAND, 5278);
    CWnd* tree = panel.GetDeviceTree();
    ASSERT_FALSE(tree->IsWindowVisible());
    panel.ShowSidePanel(0);
    ASSERT_TRUE(tree->IsWindowVisible());
    // Differs in size as well as in position from the pop-up placement, so a new placement would
    // show in the comparison.
    CRect moved(20, 30, 200, 400);
    tree->MoveWindow(&moved);
    CRect before;
    tree->GetWindowRect(&before);
    panel.ShowSidePanel(0);
    CRect after;
    tree->GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

// The design size comes first because 4982 toggles: it is sent once, in the second round, and the
// panel stays maximised to the end.
TEST_F(ProbeLivePanelModes, SidePanelsTakeTheirPlaceForTheDesignAndTheMaximisedSize)
{
    CFrameDouble frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU()));
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    CreatePanel();
    auto rectIn = [this](CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        panel.ScreenToClient(&rect);
        return rect;
    };
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "design");
        if (maximised)
            panel.SendMessage(WM_COMMAND, 4982);
        CRect client;
        panel.GetClientRect(&client);
        // The monitor rectangle is used only in the maximised round, after the command has been
        // sent.
        const int w = maximised ? panel.m_rcMonitor.right - panel.m_rcMonitor.left : 1024;
        const int h = maximised ? panel.m_rcMonitor.bottom - panel.m_rcMonitor.top : 768;
        // All four panels are anchored to the right edge. Three of them stretch with the height,
        // while the PTZ panel keeps y 110 to 610. At 1024 x 768 the device tree takes x 842 to
        // 1009 and y 70 to 570.
        struct Case
        {
            int tab;
            CWnd* window;
            CRect rect;
        } cases[] = {{0, panel.GetDeviceTree(), CRect(w - 182, 70, w - 15, h - 198)},
                     {1, panel.GetPtzControl(), CRect(w - 183, 110, w - 13, 610)},
                     {2, panel.GetMonitorDlg(), CRect(w - 182, 129, w - 15, h - 139)},
                     {5, panel.GetDevStateShow(), CRect(w - 185, 223, w - 11, h - 49)}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tab);
            ASSERT_TRUE(c.window && c.window->GetSafeHwnd());
            // Selecting the current tab does nothing, so the test first moves away to tab 4;
            // otherwise the wanted tab might never be laid out for the new size.
            panel.SendMessage(WM_COMMAND, 5273 + (c.tab == 4 ? 0 : 4));  // another tab first
            panel.SendMessage(WM_COMMAND, 5273 + c.tab);
            EXPECT_TRUE(c.window->IsWindowVisible());
            EXPECT_EQ(rectIn(c.window), c.rect);
        }
    }
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame.DestroyWindow();
}
