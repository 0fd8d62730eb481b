// Saving the armed sources of the alarm centre's grid as a new alarm task:
// the new task's id and name, the sources by row type, the engine's newer
// copy kept, vanished rows skipped, and the dialog from the grid's command.

#include "alarm/centre/SaveToConfig.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"

namespace alarmcentretest {
namespace {

using namespace kavo::test;

tagAlarmTask NamedTask(int id, const wchar_t* name)
{
    tagAlarmTask task;
    task.id = id;
    std::wcscpy(task.name, name);
    return task;
}

TEST(SaveToConfigRules, FreeTaskIdAndName)
{
    AlarmTaskMap tasks{{0, NamedTask(0, L"a")}, {1, NamedTask(1, L"b")}, {3, NamedTask(3, L"c")},
                       {4, NamedTask(4, L"d")}};
    EXPECT_EQ(FindFreeTaskId(tasks), 2);
    EXPECT_EQ(NextTaskName(tasks, 2, L"Subzone"), CString(L"Subzone3"));
    tasks[3] = NamedTask(3, L"Subzone3");
    EXPECT_EQ(NextTaskName(tasks, 2, L"Subzone"), CString(L"Subzone4"));
    tasks[300] = NamedTask(300, L"e");
    EXPECT_EQ(FindFreeTaskId(tasks), -1) << "an id above 255";
    AlarmTaskMap full;
    for (int id = 0; id < 256; ++id)
        full[id] = NamedTask(id, L"x");
    EXPECT_EQ(FindFreeTaskId(full), -1);
}

class SaveToConfigTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
    }
    CTreeTestApp m_app;
};

TEST_F(SaveToConfigTest, SaveKeepsTheEnginesNewerTasksAndSkipsVanishedRows)
{
    tagAlarmTask task = NamedTask(2, L"Subzone3");
    // An editor changed the engine's copy after the window took its own.
    m_engine->tasks[0] = NamedTask(0, L"Edited meanwhile");
    ASSERT_TRUE(m_dlg.m_deviceRows);
    std::list<tagDeviceInfoList> rows = m_dlg.m_deviceRows->rows;
    tagDeviceInfoList ghost = rows.front();
    std::strcpy(ghost.deviceId, "GONE");
    rows.push_front(ghost);
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, L"Subzone3", rows, *directory, m_context->m_dorvan),
              SaveTaskResult::Saved);
    ASSERT_EQ(m_engine->taskListsSet, 1);
    EXPECT_EQ(CString(m_engine->tasks[0].name), CString(L"Edited meanwhile"));
    ASSERT_EQ(m_engine->tasks.count(2), 1u);
    EXPECT_EQ(CString(m_engine->tasks[2].name), CString(L"Subzone3"));
    const std::vector<std::array<int, 3>> commands = {{200, 1, 0}, {34, 0, 0}};
    EXPECT_EQ(m_engine->commands, commands);
}

TEST_F(SaveToConfigTest, NamesTooLongOrTakenAreRefusedAndNothingIsSaved)
{
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    m_engine->tasks[0] = NamedTask(0, L"Night");
    tagAlarmTask task = NamedTask(1, L"");
    const std::list<tagDeviceInfoList> rows;
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, CString(L'x', 32), rows, *directory, nullptr),
              SaveTaskResult::NameTooLong);
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, L"Night", rows, *directory, nullptr), SaveTaskResult::NameTaken);
    EXPECT_EQ(m_engine->taskListsSet, 0);
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, CString(L'x', 31), rows, *directory, nullptr),
              SaveTaskResult::Saved);
}

TEST_F(SaveToConfigTest, TheGridCommandOpensTheDialogWithTheNextSubzoneName)
{
    m_engine->tasks[0] = NamedTask(0, L"Gate");
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
    PumpEvents();
    ASSERT_TRUE(m_dlg.m_saveToConfig);
    EXPECT_EQ(m_dlg.m_saveToConfig->m_task.id, 1);
    CString name;
    m_dlg.m_saveToConfig->GetDlgItem(CSaveToConfig::kNameEditId)->GetWindowText(name);
    EXPECT_EQ(name, CString(L"Subzone2"));
    m_dlg.m_saveToConfig->SendMessage(WM_COMMAND, CSaveToConfig::kSaveId, 0);
    PumpEvents();
    ASSERT_EQ(m_engine->tasks.count(1), 1u);
    EXPECT_EQ(CString(m_engine->tasks[1].name), CString(L"Subzone2"));
    EXPECT_FALSE(m_dlg.m_saveToConfig->IsWindowVisible());
}

}  // namespace
}  // namespace alarmcentretest
