// Arming from the alarm centre's device tree: the menu of a node, its
// commands to the engine's tree task, sources of an active task left alone.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"

namespace alarmcentretest {
namespace {

using namespace kavo::test;
using TreeArm = CRecordingEngine::TreeArm;

class AlarmTreeArmWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // A right click with the pointer on the item's label (or below every item), choosing the command.
    std::vector<CString> Choose(HTREEITEM item, UINT command, bool below = false)
    {
        CScopedMenuAnswer answer(command);
        CMyTreeCtrl& tree = m_dlg.m_deviceTree;
        tree.EnsureVisible(item);
        CRect label;
        EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
        CPoint point = label.CenterPoint();
        if (below) {
            CRect client;
            tree.GetClientRect(&client);
            point.y = client.bottom - 4;
        }
        CPoint screen = point;
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        RightClick(tree.GetSafeHwnd(), POINT{point.x, point.y});
        PumpEvents();
        return answer.Menus().empty() ? std::vector<CString>() : answer.Menus()[0].texts;
    }
    HTREEITEM Department()
    {
        return m_dlg.m_deviceTree.GetRootItem();
    }

    CTreeTestApp m_app;
};

TEST_F(AlarmTreeArmWindowTest, TreeShowsTheCategorysDevices)
{
    EXPECT_NE(m_dlg.m_deviceTree.FindItemById(2, "D1"), nullptr);
    EXPECT_NE(m_dlg.m_deviceTree.FindItemById(2, "C9"), nullptr);
}

TEST_F(AlarmTreeArmWindowTest, MotionOnARecorderArmsItsChannelsAndReportsOnce)
{
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    const auto texts = Choose(recorder, 1169);
    EXPECT_EQ(texts, (std::vector<CString>{L"Moving Detect", L"Video Lose", L"VideoShelter", L"OuterAlarm"}));
    EXPECT_EQ(m_engine->treeArms, (std::vector<TreeArm>{{"D1", 0, 3, 3, 1}, {"D1", 1, 3, 3, 1}}));
    ASSERT_FALSE(m_engine->commands.empty());
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{5, 0, 1}));
}

// In the hosts' tree a zone's menu holds by-pass alone, and choosing it
// by-passes the zone at the device service.
TEST_F(AlarmTreeArmWindowTest, BypassOnAZoneReachesTheDeviceService)
{
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    m_dlg.m_deviceTree.SelectItem(recorder);
    m_dlg.SendMessage(WM_COMMAND, 1172, 0);
    EXPECT_TRUE(m_engine->treeArms.empty()) << "a node that is no zone is not by-passed";
    EXPECT_TRUE(m_engine->commands.empty());

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    CFLAlarmHost* host = directory->FindAlarmHost("H1");
    ASSERT_NE(host, nullptr);
    HTREEITEM zone = m_dlg.m_deviceTree.FindHostChannelItem(host, 1);
    ASSERT_NE(zone, nullptr);
    IDorvan* module = m_context->m_dorvan;

    EXPECT_EQ(Choose(zone, 1172), std::vector<CString>{L"Bypass"});
    char bypassed = 0;
    module->GetAnyAlarmState("H1", 1, -1, &bypassed);
    EXPECT_NE(bypassed, 0);
}

TEST_F(AlarmTreeArmWindowTest, ARightClickBelowTheItemsShowsNoMenu)
{
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(Choose(recorder, 1169, true).empty());
    EXPECT_TRUE(m_engine->treeArms.empty());
}

TEST_F(AlarmTreeArmWindowTest, DepartmentArmSkipsAnActiveTasksSource)
{
    tagAlarmTask task;
    task.id = 0;
    task.used = 1;
    task.channels.resize(1);
    std::strcpy(task.channels[0].devid, "D1");
    task.channels[0].chlindex = 1;
    task.channels[0].devtype = 3;
    m_engine->tasks = {{0, task}};
    m_dlg.FillTaskAndPlanLists();
    HTREEITEM department = Department();
    ASSERT_NE(department, nullptr);
    Choose(department, 1169);
    EXPECT_EQ(m_engine->treeArms, (std::vector<TreeArm>{{"D1", 0, 3, 3, 1}, {"C9", 0, 2, 3, 1}}));
}

TEST_F(AlarmTreeArmWindowTest, WithoutTheRightItemsAreGreyedAndNothingIsArmed)
{
    m_app.allRights = false;
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    Choose(recorder, 1169);
    EXPECT_TRUE(m_engine->treeArms.empty());
    EXPECT_EQ(m_dlg.m_menuAlarm.GetMenuState(1169, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
}

}  // namespace
}  // namespace alarmcentretest
