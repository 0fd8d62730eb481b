// The task and plan lists of the task panel scroll with the skin's scroll
// bars, as the other skinned lists do.

#include "liveview/tests/BottomToolTestWorld.h"

#include "platform/fenwa/Fenwa.h"
#include "schemes/MonitorDlg.h"

namespace bartest {
namespace {

using MonitorPanelScroll = BottomToolFixture;

TEST_F(MonitorPanelScroll, TaskAndPlanListsHaveSkinnedScrollBars)
{
    CMonitorDlg* lists = panel.GetMonitorDlg();
    ASSERT_NE(lists, nullptr);
    // Only a registered control has anything to unregister.
    EXPECT_TRUE(RemoveSwndProp(lists->m_listTasks.GetSafeHwnd()));
    EXPECT_TRUE(RemoveSwndProp(lists->m_listPlans.GetSafeHwnd()));
}

} // namespace
} // namespace bartest
