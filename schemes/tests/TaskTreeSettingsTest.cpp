#include "schemes/tests/TaskTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeFillSeen.h"
#include "schemes/TaskDlg.h"

#include <gtest/gtest.h>

// The tree settings the task editor hands the tree filling when the
// organisation is reloaded (WM_USER+305).

namespace tasktest {
namespace {

TEST_F(TaskWorldFixture, TreeSettingsOfTheTaskEditor)
{
    CTaskDlg dlg;
    ASSERT_TRUE(dlg.Create(CTaskDlg::IDD, nullptr));
    ScrambleTreeFill();
    dlg.SendMessage(WM_KAVO_ORG_RELOADED);
    const TreeFillSettings& s = GetTreeFillSettings();
    EXPECT_NE(s.tree, nullptr);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.content, 1);
    EXPECT_EQ(s.streamMask, 256);
    EXPECT_EQ(s.family, -1);
    EXPECT_EQ(s.alarmOnly, -1);
    dlg.DestroyWindow();
}

} // namespace
} // namespace tasktest
