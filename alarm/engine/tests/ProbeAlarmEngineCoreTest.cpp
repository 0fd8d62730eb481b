/*
 * Checks the engine's command queue, its delayed saving and the way lists are copied in and out.
 * PostCommand only queues; RunCycle takes at most one command, and none before the organisation
 * data is loaded. A change marks the data dirty, and a later cycle writes the user's document once
 * five seconds have passed without another change, while Stop and the save command write at once.
 * LogIn has to come first in the saving tests, because folder and user name together decide the
 * document's path.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ProbeAlarmEngineCore : public AlarmEngineHarness
{
protected:
    // The engine given a folder and a user, with the user's (missing)
    // document loaded, as after a login.
    void LogIn()
    {
        // Folder and user name must be set before the load command runs, as the path is made from
        // both. The reports of the load are dropped so that a test sees only its own.
        m_engine->SetStorageFolder(m_folder.Dir().c_str());
        m_engine->SetUserName(CString(L"10.0.0.5-admin"));
        Run(kCmdLoadDocument);
        TakeReports();
    }
    std::filesystem::path Document() const { return m_folder.Path() / "10.0.0.5-admin.kalarm"; }
    // Existence alone is not enough: the file must also contain the start of an Alarm element, so
    // an empty file does not count as saved.
    bool Saved() const
    {
        return std::filesystem::exists(Document()) &&
               ReadBytes(Document()).find("<Alarm") != std::string::npos;
    }
    // Reads the current list before writing it back, so that the tasks added by earlier calls are
    // still in the list that is handed over.
    void AddTask(int id)
    {
        AlarmTaskMap tasks;
        m_engine->GetTaskList(tasks);
        tagAlarmTask task;
        task.id = id;
        SetName(task.name, L"Probe");
        tasks[id] = task;
        m_engine->SetTaskList(tasks);
    }

    CAlarmTestFolder m_folder;
};

TEST_F(ProbeAlarmEngineCore, CommandsWaitForTheFirstOrganisationLoadAndRunInOrder)
{
    AddTask(3);
    AddTask(4);
    orgLoaded = false;
    m_engine->PostCommand(kCmdShowTask, 4, 1);
    m_engine->PostCommand(kCmdShowTask, 3, 2);
    m_engine->PostCommand(kCmdShowTask, 4, 3);
    // Without the organisation data RunCycle returns false and leaves the queue as it is, however
    // often it is called: all three commands are still pending afterwards.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(m_engine->RunCycle());
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(m_engine->PendingCommands(), 3u);

    orgLoaded = true;
    RunAll();
    std::vector<std::string> shown;
    for (const tagReport& report : TakeReports())
        shown.push_back(Join({std::to_string(report.code), std::to_string(report.alarm.param1),
                              std::to_string(report.target)}));
    // The two commands for task 4 are neither merged nor moved together; the three run exactly as
    // they were posted.
    EXPECT_EQ(shown, (std::vector<std::string>{"1549/4/1", "1549/3/2", "1549/4/3"}));
}

TEST_F(ProbeAlarmEngineCore, OneCommandPerCycle)
{
    AddTask(3);
    m_engine->PostCommand(kCmdShowTask, 3, 1);
    m_engine->PostCommand(kCmdShowTask, 3, 2);
    // RunCycle returns true when it took a command from the queue. Two commands therefore need two
    // cycles, and the third finds nothing and returns false.
    EXPECT_TRUE(m_engine->RunCycle());
    EXPECT_EQ(TakeReports().size(), 1u);
    EXPECT_EQ(m_engine->PendingCommands(), 1u);
    EXPECT_TRUE(m_engine->RunCycle());
    EXPECT_FALSE(m_engine->RunCycle());
}

// A code without an effect must still leave the queue, or it would block the commands behind it.
// RunCycle counts it as work done and returns true.
TEST_F(ProbeAlarmEngineCore, UnknownAndIgnoredCodesAreConsumedWithoutEffect)
{
    for (int code : {102, 9, 99, 203, 9999}) {
        SCOPED_TRACE(code);
        m_engine->PostCommand(code, 1, 1);
        EXPECT_TRUE(m_engine->RunCycle());
        EXPECT_EQ(m_engine->PendingCommands(), 0u);
        EXPECT_TRUE(TakeReports().empty());
        EXPECT_TRUE(m_module.armings.empty());
        EXPECT_FALSE(m_engine->IsDirty());
    }
}

TEST_F(ProbeAlarmEngineCore, ReportOnlyAndImportEndCommands)
{
    Run(kCmdReportTreeTask, 0, 1);
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1530", "1538"}));
    m_engine->PostCommand(kCmdReportTreeTask, 0, 0);
    m_engine->RunCycle();
    const std::vector<tagReport> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    // The posted first value is 0, but the report names task 1000, the tree task. Only the second
    // value, the state, is taken over from the command.
    EXPECT_EQ(reports[0].alarm.param1, 1000);
    EXPECT_EQ(reports[0].target, 0);
    Run(kCmdImportDone);
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1550"}));
}

TEST_F(ProbeAlarmEngineCore, SaveFollowsFiveSecondsAfterTheLastChange)
{
    LogIn();
    AddTask(3);
    Run(kCmdShowTask, 3, 1);
    EXPECT_TRUE(m_engine->IsDirty());
    // Each pass waits 4000 ms, less than the delay, and then makes a new change. After 12 seconds
    // there is still no file, which shows that the delay starts again with each change and does
    // not run from the first one.
    for (int i = 0; i < 3; ++i) {
        Advance(4000);
        EXPECT_TRUE(m_engine->IsDirty()) << i;
        EXPECT_FALSE(Saved()) << i;
        Run(kCmdShowTask, 3, i);
    }
    // The limit is exact: 4999 ms after the last change nothing is written, and one more
    // millisecond brings the save.
    Advance(4999);
    EXPECT_TRUE(m_engine->IsDirty());
    EXPECT_FALSE(Saved());
    // Drops the reports of the show commands, so that the empty list at the end speaks of the save
    // alone.
    TakeReports();
    Advance(1);
    EXPECT_FALSE(m_engine->IsDirty());
    EXPECT_TRUE(Saved());
    // The delayed save sends no report.
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ProbeAlarmEngineCore, StoppingSavesAtOnceAndReportsTasksSaved)
{
    LogIn();
    AddTask(3);
    Run(kCmdShowTask, 3, 1);
    TakeReports();
    // No time passes between the change and the stop, so the write comes from Stop itself and not
    // from the delay. It is reported with 1526, the same code as a save command for part 1.
    m_engine->Stop();
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Codes(TakeReports()), (std::vector<std::string>{"1526"}));
}

TEST_F(ProbeAlarmEngineCore, SaveCommandReportsByPart)
{
    LogIn();
    // The part picks only the report code. Parts 0 and 5 have no code, so they report nothing, and
    // the document is still expected to be there.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {1, {"1526"}}, {2, {"1541"}}, {3, {"1528"}}, {4, {"1531"}}, {0, {}}, {5, {}},
    };
    for (const auto& [part, codes] : cases) {
        SCOPED_TRACE(part);
        Run(kCmdSaveDocument, part);
        EXPECT_EQ(Codes(TakeReports()), codes);
        EXPECT_TRUE(Saved());
    }
}

TEST_F(ProbeAlarmEngineCore, CopyOperationsHandOutIndependentCopies)
{
    AlarmGlobalList globals(2);
    globals[0].alarmtype = 3;
    globals[1].alarmtype = -1;
    globals[1].screens.resize(2);
    EXPECT_EQ(m_engine->SetGlobalAlarmList(globals), 1);
    // Changing the caller's list after handing it over must not reach the engine, so the two
    // screens have to come back below.
    globals[1].screens.clear();
    // The target list starts with five entries and ends with two: the result replaces what was
    // there instead of being added to it. The stray plan 9 further down checks the same for the
    // map.
    AlarmGlobalList out(5);
    EXPECT_EQ(m_engine->GetGlobalAlarmList(out), 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].alarmtype, 3);
    EXPECT_EQ(out[1].screens.size(), 2u);

    AlarmPlanMap plans;
    plans[2].id = 2;
    plans[2].used = 1;
    plans[2].entries.resize(3);
    EXPECT_EQ(m_engine->SetPlanList(plans), 1);
    AlarmPlanMap outPlans;
    outPlans[9].id = 9;
    EXPECT_EQ(m_engine->GetPlanList(outPlans), 1);
    ASSERT_EQ(outPlans.size(), 1u);
    EXPECT_EQ(outPlans.at(2).entries.size(), 3u);
}

}  // namespace
