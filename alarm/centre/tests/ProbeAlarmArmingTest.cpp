// Blind probes of arming from the grid and of the control keyboard's task
// switch: the 100 ms guard of a cell click and the commands a task switch posts.

#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanRecords.h"

#include <cstring>

namespace alarmcentretest {
namespace {

// An application with the [Ex] "Defend" switch on and every right.
class CProbeArmingApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool IsAlarmSwitchOn() const override { return false; }
};

class ProbeAlarmArming : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    CProbeArmingApp m_app;
    // Replaces the engine's tasks with the given pairs of id and on/off state and refills the
    // lists from them. The commands are cleared last, so that Posted sees just what the test
    // itself causes.
    void Tasks(std::initializer_list<std::pair<int, int>> idAndUsed)
    {
        m_engine->tasks.clear();
        for (const auto& [id, used] : idAndUsed) {
            tagAlarmTask task;
            task.id = id;
            std::swprintf(task.name, 32, L"Task %d", id);
            task.used = used;
            task.show = 1;
            m_engine->tasks[id] = task;
        }
        m_dlg.FillTaskAndPlanLists();
        m_engine->commands.clear();
    }
    // For a task switch the command is 4, the task's id, and 1 for on or 0 for off.
    bool Posted(int type, int first, int second)
    {
        for (const std::array<int, 3>& command : m_engine->commands)
            if (command[0] == type && command[1] == first && command[2] == second)
                return true;
        return false;
    }
    // Gives the grid row where the device's block begins, which OnGridCellCommand takes, or -1. It
    // reads m_deviceRows without a check, so a test first calls FillDeviceList and asserts that
    // the rows are there.
    int BlockOf(const char* id, int rowType)
    {
        for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == rowType && std::strcmp(row.deviceId, id) == 0)
                return row.firstRow;
        return -1;
    }
};

TEST_F(ProbeAlarmArming, KeyboardSwitchingOnATaskThatIsOnPostsNothing)
{
    Tasks({{5, 1}});
    ASSERT_EQ(m_dlg.m_taskList.GetItemCount(), 1);
    // The first argument asks for on (0) or off (2); the second is the row in the task list,
    // counted from 1.
    m_dlg.SwitchTaskByNumber(0, 1);
    EXPECT_TRUE(m_engine->commands.empty());
}

TEST_F(ProbeAlarmArming, KeyboardSwitchesATaskOnAndOff)
{
    Tasks({{5, 0}});
    m_dlg.SwitchTaskByNumber(0, 1);
    // The command carries the task's id 5 and not the row number 1 that was keyed in.
    EXPECT_TRUE(Posted(4, 5, 1));
    EXPECT_FALSE(Posted(4, 5, 0));

    Tasks({{5, 1}});
    m_dlg.SwitchTaskByNumber(2, 1);
    EXPECT_TRUE(Posted(4, 5, 0));
}

TEST_F(ProbeAlarmArming, KeyboardNumberBeyondTheTaskRowsDoesNothing)
{
    Tasks({{5, 0}});
    m_dlg.SwitchTaskByNumber(0, 2);
    EXPECT_TRUE(m_engine->commands.empty());
}

TEST_F(ProbeAlarmArming, TwoCellClicksWithinOneHundredMillisecondsToggleOnce)
{
    m_dlg.FillDeviceList();
    ASSERT_TRUE(m_dlg.m_deviceRows);
    const int block = BlockOf("D1", GRID_ROW_RECORDER);
    ASSERT_NE(block, -1);
    // Time moves on first, so that the first click falls well outside the guard.
    m_timers.Advance(1000);
    // The motion row, channel 0.
    m_dlg.OnGridCellCommand(block, 2);
    m_timers.Advance(50);
    m_dlg.OnGridCellCommand(block, 2);
    ASSERT_EQ(m_engine->treeArms.size(), 1u);
    EXPECT_EQ(m_engine->treeArms[0].id, "D1");
    EXPECT_EQ(m_engine->treeArms[0].channel, 0);
    EXPECT_EQ(m_engine->treeArms[0].kind, 3);
    EXPECT_EQ(m_engine->treeArms[0].on, 1);
    EXPECT_TRUE(Posted(5, 0, 1));

    // This is 150 ms after the ignored click and 200 ms after the accepted one, past the guard
    // counted from either.
    m_timers.Advance(150);
    m_dlg.OnGridCellCommand(block, 2);
    EXPECT_EQ(m_engine->treeArms.size(), 2u);
}

TEST_F(ProbeAlarmArming, RowToggleWithOneArmedChannelDisarmsEveryChannelOfTheRow)
{
    // Channel 0 is armed for code 3 and the other channel is not, which makes a mixed row.
    TreeArmRecord record{};
    std::strcpy(record.deviceId, "D1");
    record.channel = 0;
    record.alarmCode = 3;
    record.deviceClass = 1;
    record.on = 1;
    m_context->m_dorvan->SetArming(&record, 1);
    m_dlg.FillDeviceList();
    ASSERT_TRUE(m_dlg.m_deviceRows);
    const int block = BlockOf("D1", GRID_ROW_RECORDER);
    ASSERT_NE(block, -1);
    m_timers.Advance(1000);
    // Column 1 switches the whole row, where column 2 was channel 0 alone. One armed channel makes
    // the row count as on, so the unarmed channel is sent an "off" too.
    m_dlg.OnGridCellCommand(block, 1);
    ASSERT_EQ(m_engine->treeArms.size(), 2u);
    for (const CRecordingEngine::TreeArm& arm : m_engine->treeArms) {
        EXPECT_EQ(arm.id, "D1");
        EXPECT_EQ(arm.kind, 3);
        EXPECT_EQ(arm.on, 0) << arm.channel;
    }
    // The order of the two channels is left open; they just have to differ.
    EXPECT_NE(m_engine->treeArms[0].channel, m_engine->treeArms[1].channel);
}

} // namespace
} // namespace alarmcentretest
