/*
 * Feeds presses, moves, releases and timer ticks straight into the mouse logic, with no window or
 * widget, and reads back the events and state changes they cause. Each call gets a fresh input
 * bundle that refers to the fixture's own state, change and event list, so results pile up over a
 * test until it clears the list. Gestures depend on order: a press starts one, moves extend it and
 * the release decides what is reported. The direction table at the end needs no gesture at all.
 */
#include <gtest/gtest.h>

#include "platform/marlet/GridMouse.h"
#include "platform/marlet/tests/MarletPrint.h"

namespace {

using A = CMarletArg;

// Four panes of 200 x 100 in a 400 x 200 client at screen point (1000, 500).
class GridMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Handles run from 10 to 109, so a pane can still be recognised by its handle after it has
        // moved to another position.
        for (int i = 0; i < kMarletMaxPanes; ++i)
            state.grid.Pane(i).handle = 10u + static_cast<uint32_t>(i);
        state.grid.SetCount(4);
    }

    CGridMouse::tagInput In() { return {state, client, change, events}; }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const tagMarletEvent& e : events)
            ids.push_back(e.id);
        return ids;
    }

    tagMarletState state;
    tagMarletClient client{400, 200, 1000, 500};
    tagMarletChange change;
    std::vector<tagMarletEvent> events;
    CGridMouse mouse;
};

TEST_F(GridMouseTest, ClickSelectsThenDoubleClickFollows)
{
    // Column 250 / 200 = 1 and row 150 / 100 = 1 give pane 3, which is selected on the press,
    // before any release.
    mouse.Press(In(), EMouseButton::Left, 250, 150, false);
    EXPECT_EQ(state.grid.Current(), 3);
    mouse.Release(In(), EMouseButton::Left, 252, 151);
    mouse.Press(In(), EMouseButton::Left, 250, 150, true);
    mouse.Release(In(), EMouseButton::Left, 250, 150);
    // The second press is flagged as a double click, and its release adds no further click event.
    EXPECT_EQ(Ids(), (std::vector<int>{kEventClick, kEventDblClick}));
}

TEST_F(GridMouseTest, RightClickReportsTheScreenPoint)
{
    mouse.Press(In(), EMouseButton::Right, 210, 20, false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, kEventRightClick);
    // Client (210, 20) plus the screen origin (1000, 500) gives (1210, 520). The event is there
    // after the press, without a release.
    EXPECT_EQ(events[0].args, (CMarletArgs{A::I4(1), A::I4(1210), A::I4(520)}));
    EXPECT_EQ(state.grid.Current(), 1);
}

TEST_F(GridMouseTest, DraggingAPaneOntoAnotherExchangesThem)
{
    mouse.Press(In(), EMouseButton::Left, 10, 10, false);
    mouse.Move(In(), 150, 150, 1);
    mouse.Release(In(), EMouseButton::Left, 150, 150);
    ASSERT_EQ(Ids(), (std::vector<int>{kEventMouseMove, kEventExchange}));
    EXPECT_EQ(events[0].args, (CMarletArgs{A::I2(2), A::I2(1), A::I4(150), A::I4(150)}));
    EXPECT_EQ(events[1].args, (CMarletArgs{A::I4(0), A::I4(2)}));
    // Handle 10 started at position 0; the exchange carries the handle along with the pane.
    EXPECT_EQ(state.grid.IndexOf(10), 2);
    EXPECT_TRUE(change.layout);
    // Dropped off the panes: only a click.
    events.clear();
    mouse.Press(In(), EMouseButton::Left, 10, 10, false);
    mouse.Release(In(), EMouseButton::Left, 500, 10);
    EXPECT_EQ(Ids(), std::vector<int>{kEventClick});
}

TEST_F(GridMouseTest, RectangleModeReportsPaneCoordinatesAndDirection)
{
    state.grid.Pane(3).rectMode = true;
    mouse.Press(In(), EMouseButton::Left, 380, 190, false);
    mouse.Move(In(), 220, 110, 1);
    tagPaneRect band;
    ASSERT_TRUE(mouse.RubberBand(&band));
    // The band is in client coordinates and normalised: dragging from (380, 190) back to (220,
    // 110) gives a positive 160 x 80.
    EXPECT_EQ(band, (tagPaneRect{220, 110, 160, 80}));
    mouse.Release(In(), EMouseButton::Left, 100, 50);  // past the pane: clamped to its edge
    ASSERT_EQ(events.back().id, kEventRect);
    // Pane 3 starts at (200, 100), so the press becomes (180, 90) and the clamped release (0, 0).
    // The last argument is 1 for this drag up and left, and 0 for the drag down and right in the
    // zoom test.
    EXPECT_EQ(events.back().args,
              (CMarletArgs{A::I4(3), A::I4(180), A::I4(90), A::I4(0), A::I4(0), A::I2(1)}));
    EXPECT_FALSE(mouse.RubberBand(&band));
}

TEST_F(GridMouseTest, DigitalZoomDrawsInEveryPaneAndAStillClickStaysAClick)
{
    state.zoomSelect = 1;
    mouse.Press(In(), EMouseButton::Left, 10, 10, false);
    mouse.Release(In(), EMouseButton::Left, 60, 40);
    EXPECT_EQ(events.back().args,
              (CMarletArgs{A::I4(0), A::I4(10), A::I4(10), A::I4(60), A::I4(40), A::I2(0)}));
    events.clear();
    mouse.Press(In(), EMouseButton::Left, 10, 10, false);
    mouse.Release(In(), EMouseButton::Left, 10, 10);
    EXPECT_EQ(Ids(), std::vector<int>{kEventClick});
}

TEST_F(GridMouseTest, PtzHoldRepeatsItsDirectionWithTheSpeed)
{
    state.grid.Pane(0).ptzMode = true;
    state.ptzSpeed = 8;
    mouse.Press(In(), EMouseButton::Left, 100, 5, false);  // top middle of pane 0: up
    ASSERT_TRUE(mouse.HoldsPtz());
    mouse.Tick(In());
    mouse.Move(In(), 195, 50, 1);  // right
    mouse.Release(In(), EMouseButton::Left, 195, 50);
    mouse.Tick(In());
    // The tick after the release adds nothing, so the hold has ended by then.
    ASSERT_EQ(Ids(), (std::vector<int>{kEventPtz, kEventPtz, kEventMouseMove, kEventPtz, kEventClick}));
    EXPECT_EQ(events[0].args, (CMarletArgs{A::I4(0), A::I2(1), A::I2(8)}));
    EXPECT_EQ(events[3].args, (CMarletArgs{A::I4(0), A::I2(4), A::I2(8)}));
}

TEST(GridMousePtz, DirectionsBySector)
{
    const tagPaneRect pane{0, 0, 300, 150};
    // The far edges use 299 and 149, the last pixels inside a 300 x 150 pane; 0 means no
    // direction.
    const struct
    {
        int x, y, direction;
    } cases[] = {
        {150, 75, 0},  {160, 80, 0}, {150, 0, 1},  {150, 149, 2}, {0, 75, 3},  {299, 75, 4},
        {0, 0, 5},     {0, 149, 6},  {299, 0, 7},  {299, 149, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGridMouse::PtzDirection(pane, c.x, c.y), c.direction) << c.x << "," << c.y;
    EXPECT_EQ(CGridMouse::PtzDirection(tagPaneRect{}, 5, 5), 0);
}

}  // namespace
