// Arming from the grid a source that a running task holds: left alone
// without the "Alarm" switch, else switched through the task's by-pass list
// whose first and last entry turn the task's check mark red and back; two
// clicks within 100 ms of the layer's clock toggle once.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanRecords.h"

#include <cstring>

namespace alarmcentretest {
namespace {

class CArmingTestApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool alarmSwitch = false;
    bool IsAlarmSwitchOn() const override { return alarmSwitch; }
};

constexpr int kTask = 5;

class AlarmArmingWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        tagAlarmTask task;
        task.id = kTask;
        task.used = 1;
        task.channels.resize(1);
        std::strcpy(task.channels[0].devid, "D1");
        task.channels[0].chlindex = 1;
        task.channels[0].devtype = 3;
        m_engine->tasks = {{kTask, task}};
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Motion of D1 channel 1 as the device service holds it.
    void SetMotionArmed(bool on) { Arm("D1", 1, 3, 1, on); }
    void ClickMotion()
    {
        m_timers.Advance(150);
        m_dlg.OnGridCellCommand(4, 3);
    }
    bool Red() { return (m_dlg.m_taskList.FindCheck(0)->redMask & (1u << 2)) != 0; }
    CArmingTestApp m_app;
};

TEST_F(AlarmArmingWindowTest, AHeldSourceIsLeftAloneWithoutTheAlarmSwitch)
{
    SetMotionArmed(true);
    ClickMotion();
    EXPECT_TRUE(m_engine->treeArms.empty());
    EXPECT_TRUE(m_engine->bypass.empty());
}

TEST_F(AlarmArmingWindowTest, DisarmAndArmAgainThroughTheTasksBypassList)
{
    m_app.alarmSwitch = true;
    SetMotionArmed(true);
    ClickMotion();
    ASSERT_EQ(m_engine->bypass[kTask].size(), 1u);
    EXPECT_TRUE(Red()) << "the task's first by-passed source marks it red";
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"D1", 1, 3, 3, 0}}));
    SetMotionArmed(false);
    ClickMotion();
    EXPECT_TRUE(m_engine->bypass.empty());
    EXPECT_FALSE(Red());
    ASSERT_EQ(m_engine->treeArms.size(), 2u);
    EXPECT_EQ(m_engine->treeArms[1].on, 1);
    ClickMotion();
    EXPECT_EQ(m_engine->treeArms.size(), 2u) << "arming a source not by-passed changes nothing";
}

TEST_F(AlarmArmingWindowTest, AFreeSourceGoesToTheTreeTaskOncePerHundredMilliseconds)
{
    m_engine->tasks.clear();
    m_dlg.FillTaskAndPlanLists();
    m_dlg.m_tasks.clear();
    ClickMotion();
    m_timers.Advance(40);
    m_dlg.OnGridCellCommand(4, 3);
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"D1", 1, 3, 3, 1}}));
    ClickMotion();
    EXPECT_EQ(m_engine->treeArms.size(), 2u);
}

TEST_F(AlarmArmingWindowTest, SwitchingTheTaskOffForgetsItsBypassList)
{
    m_app.alarmSwitch = true;
    SetMotionArmed(true);
    ClickMotion();
    ASSERT_TRUE(Red());
    m_timers.Advance(150);
    m_dlg.OnTaskCheckToggled(MAKEWPARAM(0, 2), 0);
    EXPECT_TRUE(m_engine->bypass.empty());
    EXPECT_FALSE(Red());
}

} // namespace
} // namespace alarmcentretest
