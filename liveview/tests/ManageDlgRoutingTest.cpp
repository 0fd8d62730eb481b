#include "core/events/EventRouting.h"
#include "liveview/tests/LiveTestWorld.h"

namespace livetest {
namespace {

// The event path reaches the panel through its slot of the window table.
TEST_F(LiveViewFixture, RoutedOpenAndCloseResultsReachThePanel)
{
    CreatePanel();
    CEventRouting routing(*m_context, tagRouterParts{});
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 0);

    tagLogicMsg open = Event(201, 0, pane, "N1", 0);
    routing.Route(open);
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).title), "01-Gate");

    tagLogicMsg foreign = Event(203, 0, pane, "N1", 0);
    foreign.result = 16;  // a result the live view did not ask for
    routing.Route(foreign);
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).title), "01-Gate");

    tagLogicMsg close = Event(203, 0, pane, "N1", 0);
    routing.Route(close);
    EXPECT_TRUE(PaneState(VIDEO_CTRL_PANEL, 0).title.empty());
    const auto logs = module.Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].code, 1028);
    EXPECT_EQ(logs[1].code, 1029);
}

} // namespace
} // namespace livetest
