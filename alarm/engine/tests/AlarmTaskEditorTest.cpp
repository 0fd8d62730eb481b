/*
 * Checks the rules behind the alarm task editor and what the engine does with the lists it gets
 * back. The first tests call the rule functions directly on small task maps to cover free ids,
 * default names, typed names and saving. The fixture then builds a department tree and runs
 * CollectSources over its nodes, changing rights or the supply of ids between calls to see which
 * sources remain. The engine tests store a running task or plan, hand back an outdated copy of it
 * and read the list again.
 */
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmTaskEditRules.h"
#include "alarm/engine/AlarmTaskSources.h"
#include "alarm/engine/tests/EditorRecordsFixture.h"
#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(AlarmTaskEditRules, FreeIdIsTheLowestGapAndNoneWhenFullOrOutOfRange)
{
    // An empty map gives 0, and ids 0, 1 and 3 give the gap at 2, so an id freed by a deletion is
    // used again before the numbers grow.
    EXPECT_EQ(GetFreeTaskId({}), 0);
    EXPECT_EQ(GetFreeTaskId(Tasks({Task(0, L"a"), Task(1, L"b"), Task(3, L"c")})), 2);
    AlarmTaskMap full;
    for (int id = 0; id <= 255; ++id)
        full[id] = Task(id, std::to_wstring(id));
    // With ids 0 to 255 all taken there is no id left to give, and -1 reports that.
    EXPECT_EQ(GetFreeTaskId(full), -1);
    // Id 1 is free here, yet the answer is -1: one id outside 0 to 255 is enough to refuse the
    // whole map.
    EXPECT_EQ(GetFreeTaskId(Tasks({Task(0, L"a"), Task(300, L"b")})), -1);
}

TEST(AlarmTaskEditRules, DefaultNameStartsAtIdPlusOneAndSkipsNamesInUse)
{
    EXPECT_EQ(MakeDefaultTaskName({}, 0, L"Subzone"), L"Subzone1");
    // Id 2 makes the search start at number 3. Subzone3 and Subzone4 are in use, so the first free
    // name is Subzone5, although Subzone1 and Subzone2 are free as well.
    const AlarmTaskMap tasks = Tasks({Task(0, L"Subzone3"), Task(1, L"Subzone4")});
    EXPECT_EQ(MakeDefaultTaskName(tasks, 2, L"Subzone"), L"Subzone5");
}

// One typed name for the task with the given id. The label becomes the name of the generated test,
// so it must be unique and may hold only letters, digits and underscores.
struct NameCase
{
    const char* label;
    int id;
    std::wstring name;
    TaskNameCheck expected;
};

class AlarmTaskNameRules : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(AlarmTaskNameRules, TypedNameIsJudged)
{
    const AlarmTaskMap tasks = Tasks({Task(0, L"Hall"), Task(1, L"Gate")});
    EXPECT_EQ(CheckTaskName(tasks, GetParam().id, GetParam().name), GetParam().expected);
}

// The length limit lies between 31 and 32. A name clashes only with that of another task: "Gate"
// is accepted for task 1, which already has it, and refused for task 0. The comparison respects
// case, so "gate" passes beside "Gate".
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmTaskNameRules,
    ::testing::Values(NameCase{"ThirtyOneBytes", 0, std::wstring(31, L'x'), TaskNameCheck::kAccepted},
                      NameCase{"ThirtyTwoBytes", 0, std::wstring(32, L'x'), TaskNameCheck::kTooLong},
                      NameCase{"Empty", 0, L"", TaskNameCheck::kAccepted},
                      NameCase{"OwnName", 1, L"Gate", TaskNameCheck::kAccepted},
                      NameCase{"OtherTasksName", 0, L"Gate", TaskNameCheck::kExists},
                      NameCase{"CaseDiffers", 0, L"gate", TaskNameCheck::kAccepted}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(AlarmTaskEditRules, SaveStoresEditedTasksDropsDeletedOnesAndNamesTheCurrent)
{
    // Each task is in a different state, so one save shows the three outcomes: task 0 is edited
    // and becomes stored, task 1 is deleted and leaves the map, task 2 stays. The name is passed
    // by reference and is overwritten by the save.
    AlarmTaskMap tasks =
        Tasks({Task(0, L"Old", kChangeEditing), Task(1, L"Gone", kChangeDeleted), Task(2, L"Kept")});
    std::wstring name = L"New";
    ApplyTaskSave(tasks, 0, name);
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].change, kChangeStored);
    // The deleted task's name is the one the log reports.
    EXPECT_EQ(name, L"Gone");
    EXPECT_EQ(FirstEditedTask(tasks), -1);
}

TEST(AlarmTaskEditRules, EngineKeepsRunningStateOfTasksHandedBackFromAStaleCopy)
{
    CAlarmEngine engine;
    tagAlarmTask running = Task(4, L"Hall");
    running.used = 1;
    running.show = 1;
    engine.SetTaskList(Tasks({running}));
    // The copy knows task 4 under a new name but without its running flags. The engine has to take
    // the name from the copy and keep its own used and show.
    AlarmTaskMap stale = Tasks({Task(4, L"Hall renamed"), Task(5, L"New")});
    stale[5].used = 0;
    engine.SetTaskList(stale);
    AlarmTaskMap now;
    engine.GetTaskList(now);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[4].used, 1);
    EXPECT_EQ(now[4].show, 1);
    EXPECT_EQ(TaskName(now[4]), L"Hall renamed");
    // The engine had no task 5 before, so there is no running state to keep and the value handed
    // in stands.
    EXPECT_EQ(now[5].used, 0);
}

// Listed to the user, with control of every channel: his to arm.
void GrantControl(CFLDevice& device)
{
    device.rights.listed = 1;
    device.rights.rightValue11 = 1;
    std::fill(std::begin(device.rights.channelThirdRight), std::end(device.rights.channelThirdRight), 1);
}

// A department with a recorder (channels 2 and 1, inputs 0 and 1 of which
// only 1 is available) and an IPC, both under the user's control.
class AlarmTaskSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_recorder = new CFLDevice();
        GrantControl(*m_recorder);
        std::strcpy(m_recorder->deviceId, "rec");
        std::strcpy(m_recorder->deviceType, "NVR");
        // Channels and inputs are added in descending order, so a result in ascending order can't
        // come from the order of insertion.
        for (int number : {2, 1}) {
            auto* channel = new CFLChannel();
            channel->channelNumber = number;
            m_recorder->AddChannel(number, channel);
        }
        for (int number : {1, 0}) {
            auto* input = new CFLAlarm();
            input->alarmNumber = number;
            m_recorder->AddAlarmIn(number, input);
        }
        // GrantControl does not touch the input rights, so input 0 stays unavailable and input 1
        // is the one that can be collected.
        m_recorder->rights.alarmInputRight[1] = 1;
        m_root.AddDevice(0, m_recorder);
        m_ipc = new CFLDevice();
        GrantControl(*m_ipc);
        std::strcpy(m_ipc->deviceId, "cam");
        std::strcpy(m_ipc->deviceType, "IPC");
        m_root.AddDevice(0, m_ipc);
    }

    std::vector<tagAlarmParam> Collect(CFLXmlNode* node, const tagAlarmTask& task)
    {
        std::vector<tagAlarmParam> out;
        // Ids run from m_nextId up to m_lastId, after which -1 says that none is left. The counter
        // carries on between calls within a test.
        CollectSources(node, task, out, [this]() { return m_nextId <= m_lastId ? m_nextId++ : -1; });
        return out;
    }

    CFLDepartment m_root;
    CFLDevice* m_recorder = nullptr;
    CFLDevice* m_ipc = nullptr;
    int m_nextId = 1;
    int m_lastId = 100;
};

TEST_F(AlarmTaskSourcesTest, DepartmentGivesChannelsInOrderThenAvailableInputsThenTheIpcAsOneSource)
{
    const std::vector<tagAlarmParam> found = Collect(&m_root, tagAlarmTask{});
    ASSERT_EQ(found.size(), 4u);
    // The devtype tells the sources apart: 3 for a recorder's channel, 4 for an alarm input and 2
    // for the IPC, which comes as a single source with index 0.
    const struct
    {
        int devtype;
        const char* devid;
        int chlindex;
        int alarmtype;
        int valid;
    } expected[] = {{3, "rec", 1, 0x4, 0x7}, {3, "rec", 2, 0x4, 0x7}, {4, "rec", 1, 0x10000, 0x10000},
                    {2, "cam", 0, 0x4, 0x7}};
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].devtype, expected[i].devtype);
        EXPECT_STREQ(found[i].devid, expected[i].devid);
        EXPECT_EQ(found[i].chlindex, expected[i].chlindex);
        EXPECT_EQ(found[i].alarmtype, expected[i].alarmtype);
        EXPECT_EQ(found[i].valid, expected[i].valid);
        EXPECT_EQ(found[i].id, static_cast<int>(i) + 1);
    }
}

TEST_F(AlarmTaskSourcesTest, SourcesTheTaskHoldsAreNotAddedTwice)
{
    tagAlarmTask task;
    // The first collection fills the task, and the same node then has nothing new to give, whether
    // asked as a whole device or through a single channel.
    task.channels = Collect(m_recorder, task);
    EXPECT_TRUE(Collect(m_recorder, task).empty());
    EXPECT_TRUE(Collect(m_recorder->channels.begin()->second, task).empty());
}

TEST_F(AlarmTaskSourcesTest, ADeviceWhoseIdsRunOutAddsNothingOfItself)
{
    // The recorder has three sources to give, channels 1 and 2 and input 1, but only two ids are
    // left. The result is empty, not the first two sources.
    m_lastId = 2;
    EXPECT_TRUE(Collect(m_recorder, tagAlarmTask{}).empty());
}

// A task arms what it holds: a device listed to others or one he watches
// without control adds nothing, from the department or of its own.
TEST_F(AlarmTaskSourcesTest, SourcesHeMayNotArmAreNotAdded)
{
    // Fresh rights leave the IPC unlisted, while the recorder stays listed and loses only
    // rightValue11. Either lack is enough to shut a device out.
    m_ipc->rights = CFLRights();
    m_recorder->rights.rightValue11 = 0;
    EXPECT_TRUE(Collect(&m_root, tagAlarmTask{}).empty());
    EXPECT_TRUE(Collect(m_ipc, tagAlarmTask{}).empty());
    EXPECT_TRUE(Collect(m_recorder->channels.begin()->second, tagAlarmTask{}).empty());
    m_recorder->rights.rightValue11 = 1;
    // With control back, taking the right of channel 2 removes that channel alone. The IPC still
    // has its fresh rights and adds nothing.
    m_recorder->rights.channelThirdRight[2] = 0;
    const std::vector<tagAlarmParam> found = Collect(&m_root, tagAlarmTask{});
    ASSERT_EQ(found.size(), 2u) << "channel 1 and input 1";
    EXPECT_EQ(found[0].chlindex, 1);
    EXPECT_EQ(found[0].devtype, 3);
    EXPECT_EQ(found[1].devtype, 4);
}

TEST_F(AlarmTaskSourcesTest, ServersGiveNothing)
{
    CFLServer server;
    EXPECT_TRUE(Collect(&server, tagAlarmTask{}).empty());
}

} // namespace

namespace {

TEST(AlarmPlanEditRules, EngineKeepsRunningStateOfPlansHandedBackFromAStaleCopy)
{
    CAlarmEngine engine;
    tagAlarmPlan running;
    running.id = 2;
    running.used = 1;
    engine.SetPlanList({{2, running}});
    // The copy says plan 2 is not in use while the engine runs it, so used must stay 1. Plan 3 is
    // new and keeps its own 0.
    tagAlarmPlan stale = running;
    stale.used = 0;
    tagAlarmPlan added;
    added.id = 3;
    engine.SetPlanList({{2, stale}, {3, added}});
    AlarmPlanMap now;
    engine.GetPlanList(now);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[2].used, 1);
    EXPECT_EQ(now[3].used, 0);
}

} // namespace
