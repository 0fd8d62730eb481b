#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeFillSeen.h"

#include <gtest/gtest.h>

// The tree settings the alarm centre hands the tree filling when the
// organisation is reloaded (WM_USER+305): alarm windows' mode, content 2, any stream.

namespace alarmcentretest {
namespace {

TEST_F(AlarmCentreFixture, TreeSettingsOfTheAlarmCentre)
{
    ScrambleTreeFill();
    m_dlg.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    const TreeFillSettings& s = GetTreeFillSettings();
    EXPECT_NE(s.tree, nullptr);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.content, 2);
    EXPECT_EQ(s.streamMask, 256);
    EXPECT_NE(s.family, 99);
    EXPECT_NE(s.alarmOnly, 99);
}

} // namespace
} // namespace alarmcentretest
