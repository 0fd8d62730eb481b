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

    tagLogicMsg open = Event(DORVAN_OPEN_VIDEO, 0, pane, "N1", 0);
    routing.Route(open);
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).title), "01-Gate");

    tagLogicMsg foreign = Event(DORVAN_CLOSE_VIDEO, 0, pane, "N1", 0);
    foreign.result = 16;  // a result the live view did not ask for
    routing.Route(foreign);
    EXPECT_EQ(Text(PaneState(VIDEO_CTRL_PANEL, 0).title), "01-Gate");

    tagLogicMsg close = Event(DORVAN_CLOSE_VIDEO, 0, pane, "N1", 0);
    routing.Route(close);
    EXPECT_TRUE(PaneState(VIDEO_CTRL_PANEL, 0).title.empty());
    const auto logs = module.Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].code, DORVAN_LOG_START_LIVE);
    EXPECT_EQ(logs[1].code, DORVAN_LOG_STOP_LIVE);
}

} // namespace
} // namespace livetest
