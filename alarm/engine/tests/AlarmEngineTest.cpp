/*
 * Checks how the alarm engine queues commands, reports on them, and loads, saves, imports and
 * exports a user's configuration. Most tests hand the engine a fixed configuration, post a
 * command, run cycles on the test's own thread, and compare the collected report codes, the lists
 * handed back and the files in a temporary folder. Time stands still unless a test advances the
 * frozen clock, so the delayed save can be checked to the millisecond. The organisation flag, the
 * report list and the rename hook are shared by the whole process, so SetUp and TearDown reset
 * them around each test.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmFileLayout.h"
#include "core/context/OrgFlags.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/Clock.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Process.h"
#include "platform/win/detail/FileSyncer.h"
#include "platform/testing/ErrorLines.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <ostream>

namespace {

// The list needs a lock because a started engine runs a worker thread, which may report while the
// test thread reads.
std::mutex g_reportMutex;
std::vector<int> g_reports;

void RecordReport(int code, const void*, int)
{
    std::lock_guard lock(g_reportMutex);
    g_reports.push_back(code);
}

std::vector<int> TakeReports()
{
    std::lock_guard lock(g_reportMutex);
    // Taking also empties the list, so each check sees only the reports since the one before it.
    return std::exchange(g_reports, {});
}

class AlarmEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Noon: inside the fixture plan's window, whatever the real time of day.
        kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, 12, 0, 0)) * 1000);
        // The flag is process-wide; its old value is kept here and put back in TearDown. It is set
        // because the engine runs no command before the organisation has loaded.
        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        TakeReports();
        m_engine = std::make_unique<CAlarmEngine>();
        m_engine->SetNotify(&RecordReport);
        m_engine->SetStorageFolder(m_folder.Dir().c_str());
        // The user name is the stem of every file the engine keeps: the document adds .kalarm, the
        // binaries .kavoa, -plan.kavoa, -global.kavoa and -Relation.kavoa.
        m_engine->SetUserName(L"10.0.0.5-admin");
    }

    void TearDown() override
    {
        // The engine is destroyed before the rename hook and the organisation flag are restored,
        // so it never sees them change under it.
        m_engine.reset();
        kavo::test::SetRename(nullptr);
        orgLoaded = m_wasLoaded;
        g_alarmSourceIds.Clear();
        g_relationIds.Clear();
        g_relateChannelIds.Clear();
    }

    void RunAll()
    {
        // RunCycle returns true as long as it found something to do, so this also runs commands
        // the engine posts to itself. While the organisation is not loaded it returns false at
        // once, and the queue stays as it is.
        while (m_engine->RunCycle()) {
        }
    }

    // Runs the command and whatever it posts.
    void Run(int type, int param1 = 0)
    {
        m_engine->PostCommand(type, param1, 0);
        RunAll();
    }

    std::filesystem::path Document() const { return m_folder.Path() / "10.0.0.5-admin.kalarm"; }

    // The configuration has three tasks, one plan (id 3) whose single entry refers to task 7, two
    // global settings and two relations. The counts checked below rest on these numbers.
    void GiveFixture()
    {
        const tagAlarmFixture f = MakeFixture();
        m_engine->SetTaskList(f.tasks);
        m_engine->SetPlanList(f.plans);
        m_engine->SetGlobalAlarmList(f.globals);
        m_engine->SetRelationList(f.relations);
    }

    // A failed save, a file left aside: the operator's notices, told
    // without a debugger too.
    int LogLinesWith(const std::string& text) { return m_told.LinesWith(text); }

    kavo::CFrozenClock m_clock;
    CAlarmTestFolder m_folder;
    std::unique_ptr<CAlarmEngine> m_engine;
    bool m_wasLoaded = false;
    kavo::test::CErrorLines m_told;
};

TEST_F(AlarmEngineTest, CommandsWaitForTheFirstOrganisationLoadThenRunInPostingOrder)
{
    orgLoaded = false;
    m_engine->PostCommand(kCmdImportDone, 0, 0);
    m_engine->PostCommand(kCmdSaveGlobals, 0, 0);
    m_engine->PostCommand(kCmdSaveDocument, kSaveRelations, 0);
    // Several cycles show that waiting neither drops a command nor runs it late by a count of
    // cycles: all three are still queued afterwards.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(m_engine->RunCycle());
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(m_engine->PendingCommands(), 3u);

    orgLoaded = true;
    EXPECT_TRUE(m_engine->RunCycle());
    EXPECT_EQ(TakeReports(), std::vector<int>{DORVAN_DELETE_CONFIG_FILES}) << "one command per cycle";
    RunAll();
    EXPECT_EQ(TakeReports(), (std::vector<int>{DORVAN_GLOBAL_ALARM_SAVED, DORVAN_RELATE_ALARM_SAVED}));
}

TEST_F(AlarmEngineTest, ACommandAndAnEventOfOneCycleRunCommandFirst)
{
    m_engine->PostCommand(kCmdImportDone, 0, 0);
    tagAlarmCommand event{};
    event.type = kCmdLoadPlans;
    m_engine->PushAlarmEvent(event);
    // Each queue gives up one entry per cycle, the command's first, so a single cycle yields both
    // reports in that order although the event could have run on its own.
    EXPECT_TRUE(m_engine->RunCycle());
    EXPECT_EQ(TakeReports(), (std::vector<int>{DORVAN_DELETE_CONFIG_FILES, DORVAN_PLAN_TASKS_CHANGED}));
    EXPECT_EQ(m_engine->PendingAlarmEvents(), 0u);
}

TEST_F(AlarmEngineTest, ABurstBeyondTheBoundIsRefusedAndTheWaitingEntriesKept)
{
    orgLoaded = false;
    tagAlarmCommand event{};
    event.type = kCmdLoadPlans;
    // The <= makes one round more than the bound, so exactly one command and one event are
    // refused, which gives the 2 in the log line.
    for (std::size_t i = 0; i <= CAlarmEngine::kMaxQueued; ++i) {
        m_engine->PostCommand(kCmdImportDone, 0, 0);
        m_engine->PushAlarmEvent(event);
    }
    EXPECT_EQ(m_engine->PendingCommands(), CAlarmEngine::kMaxQueued);
    EXPECT_EQ(m_engine->PendingAlarmEvents(), CAlarmEngine::kMaxQueued);
    orgLoaded = true;
    EXPECT_TRUE(m_engine->RunCycle());
    // The cycle took one waiting command; the refused one was not kept anywhere to fill the gap.
    EXPECT_EQ(m_engine->PendingCommands(), CAlarmEngine::kMaxQueued - 1);
    // Alarms lost are the operator's to know, told once with their count.
    EXPECT_EQ(LogLinesWith("alarm engine: 2 commands and alarm events refused"), 1);
}

TEST_F(AlarmEngineTest, Code102AndUnknownCodesAreConsumedWithoutEffect)
{
    // Codes the engine does nothing with must still leave the queue, or they would block the
    // commands behind them.
    for (int code : {int(kCmdVideoClosed), 9, 999, -1})
        m_engine->PostCommand(code, 0, 0);
    RunAll();
    EXPECT_EQ(m_engine->PendingCommands(), 0u);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_FALSE(std::filesystem::exists(Document()));
}

struct ReportCase
{
    const char* name;
    int command;
    int param;
    std::vector<int> reports;
};

// GoogleTest finds this by its name and uses it to show the parameter; without it a failure would
// print the struct's raw bytes.
void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.name << " (command " << c.command << ", " << c.param << ")";
}

class ReportOrder : public AlarmEngineTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(ReportOrder, FollowsTheCommand)
{
    GiveFixture();
    // Run also drains the follow-up commands, so a case that loads lists the reports of the
    // command and of whatever it set off.
    Run(GetParam().command, GetParam().param);
    EXPECT_EQ(TakeReports(), GetParam().reports);
}

// For kCmdSaveDocument the parameter picks the report: 1 to 4 name tasks, plans, globals and
// relations, while 0 and 5 report nothing. Saving tasks reports the plans first, because the plans
// are written along with them.
INSTANTIATE_TEST_SUITE_P(
    AlarmEngine, ReportOrder,
    ::testing::Values(ReportCase{"SaveTasks", kCmdSaveTasks, 0, {DORVAN_PLANS_SAVED, DORVAN_TASKS_SAVED}},
                      ReportCase{"SaveTasksQuiet", kCmdSaveTasksQuiet, 0, {DORVAN_PLANS_SAVED_QUIET, DORVAN_TASKS_SAVED_QUIET}},
                      ReportCase{"DocumentPart0", kCmdSaveDocument, 0, {}},
                      ReportCase{"DocumentPart1", kCmdSaveDocument, 1, {DORVAN_TASKS_SAVED}},
                      ReportCase{"DocumentPart2", kCmdSaveDocument, 2, {DORVAN_PLANS_SAVED}},
                      ReportCase{"DocumentPart3", kCmdSaveDocument, 3, {DORVAN_GLOBAL_ALARM_SAVED}},
                      ReportCase{"DocumentPart4", kCmdSaveDocument, 4, {DORVAN_RELATE_ALARM_SAVED}},
                      ReportCase{"DocumentPart5", kCmdSaveDocument, 5, {}},
                      ReportCase{"SaveGlobals", kCmdSaveGlobals, 0, {DORVAN_GLOBAL_ALARM_SAVED}},
                      ReportCase{"SaveRelations", kCmdSaveRelations, 0, {DORVAN_RELATE_ALARM_SAVED}},
                      ReportCase{"SavePlans", kCmdSavePlans, 0, {DORVAN_PLANS_SAVED}},
                      ReportCase{"SavePlansQuiet", kCmdSavePlansQuiet, 0, {DORVAN_PLANS_SAVED_QUIET}},
                      ReportCase{"LoadTasks", kCmdLoadTasks, 0, {DORVAN_TASKS_REARMED}},
                      ReportCase{"LoadGlobals", kCmdLoadGlobals, 0, {DORVAN_GLOBAL_ALARM_LOADED}},
                      ReportCase{"LoadRelations", kCmdLoadRelations, 0, {DORVAN_RELATE_ALARM_LOADED}},
                      ReportCase{"LoadPlans", kCmdLoadPlans, 0, {DORVAN_PLAN_TASKS_CHANGED}},
                      ReportCase{"LoadDocument", kCmdLoadDocument, 0,
                                 {DORVAN_TASKS_REARMED, DORVAN_TASK_STATES_CHANGED, DORVAN_ALARM_STATES_CHANGED}},
                      ReportCase{"ImportDone", kCmdImportDone, 0, {DORVAN_DELETE_CONFIG_FILES}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmEngineTest, DocumentPartsSaveTheWholeConfiguration)
{
    GiveFixture();
    // Asking for the globals part only chooses which report is sent. The document is written
    // whole, so tasks, plans and relations must be in it too.
    Run(kCmdSaveDocument, kSaveGlobals);
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Document().string().c_str()), kAlarmXmlOk);
    EXPECT_EQ(reader.m_mapTask.size(), 3u);
    EXPECT_EQ(reader.m_mapPlan.size(), 1u);
    EXPECT_EQ(reader.m_vecGlobal.size(), 2u);
    EXPECT_EQ(reader.m_vecRelate.size(), 2u);
}

TEST_F(AlarmEngineTest, SavingTasksAfterADeletionRemovesTheTaskFromEveryPlan)
{
    GiveFixture();
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    // Task 7 is the plan's only entry, so its deletion must leave plan 3 in place but empty.
    tasks.erase(7);
    tasks.at(2).name[0] = L'W';
    m_engine->SetTaskList(tasks);
    // Handing back the list is not the whole job: the plan is checked after the save, which has to
    // write the cleaned plans together with the tasks.
    Run(kCmdSaveTasks);
    EXPECT_EQ(TakeReports(), (std::vector<int>{DORVAN_PLANS_SAVED, DORVAN_TASKS_SAVED}));
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    EXPECT_TRUE(plans.at(3).entries.empty());

    const std::string planFile = ReadBytes(m_folder.Path() / "10.0.0.5-admin-plan.kavoa");
    // The header ends after the count at offset 2080, so it takes 2080 + 4 = 2084 bytes. The other
    // 44 belong to the one plan, which keeps its place in the file though it has no entries left.
    ASSERT_EQ(planFile.size(), 2084u + 44);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "10.0.0.5-admin.kavoa"));
}

TEST_F(AlarmEngineTest, TheDelayedSaveAlsoRemovesADeletedTaskFromEveryPlanAndReportsNothing)
{
    GiveFixture();
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    tasks.erase(7);
    m_engine->SetTaskList(tasks);
    // Drops anything reported so far, so the empty list at the end speaks for the save alone.
    TakeReports();
    // Part 0 writes the document without a report, which is how the silent save can be asked for
    // directly, with no wait on the clock.
    Run(kCmdSaveDocument, 0);
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    EXPECT_TRUE(plans.at(3).entries.empty());
    EXPECT_TRUE(std::filesystem::exists(Document()));
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(AlarmEngineTest, BinaryPartsLoadBackAndLoadingTasksRearms)
{
    GiveFixture();
    // Three commands are enough for four files, since saving the tasks writes the plans as well.
    for (int save : {kCmdSaveTasks, kCmdSaveGlobals, kCmdSaveRelations})
        Run(save);
    // The lists are emptied in memory, so whatever comes back below can only have been read from
    // the files.
    m_engine->SetTaskList({});
    m_engine->SetPlanList({});
    m_engine->SetGlobalAlarmList({});
    m_engine->SetRelationList({});
    m_engine->PostCommand(kCmdLoadTasks, 0, 0);
    // A single cycle, not Run, which would also take the follow-up command and hide it from the
    // check on the queue.
    m_engine->RunCycle();
    EXPECT_EQ(m_engine->PendingCommands(), 1u) << "command 3 follows the task load";
    for (int load : {kCmdLoadPlans, kCmdLoadGlobals, kCmdLoadRelations})
        Run(load);
    AlarmTaskMap tasks;
    AlarmPlanMap plans;
    AlarmGlobalList globals;
    AlarmRelateList relations;
    m_engine->GetTaskList(tasks);
    m_engine->GetPlanList(plans);
    m_engine->GetGlobalAlarmList(globals);
    m_engine->GetRelationList(relations);
    EXPECT_EQ(tasks.size(), 3u);
    EXPECT_EQ(plans.size(), 1u);
    EXPECT_EQ(globals.size(), 2u);
    EXPECT_EQ(relations.size(), 2u);
}

// A slot file copied in from a station that counts otherwise: the slots are
// read whatever the header's count and id array say.
TEST_F(AlarmEngineTest, BinaryPartsReadTheirSlotsWhateverTheHeaderCountAndIdsSay)
{
    GiveFixture();
    for (int save : {kCmdSaveTasks, kCmdSaveRelations})
        Run(save);
    // The file has room for 256 ids, so 257 is one too many, -1 is negative and 100000 would point
    // far past the end of the file if it were used as a slot count.
    for (const int32_t count : {257, -1, 100000}) {
        SCOPED_TRACE(count);
        for (const char* suffix : {".kavoa", "-plan.kavoa", "-Relation.kavoa"}) {
            const auto path = m_folder.Path() / (std::string("10.0.0.5-admin") + suffix);
            std::string bytes = ReadBytes(path);
            ASSERT_GE(bytes.size(), 2084u) << suffix;
            auto* raw = reinterpret_cast<uint8_t*>(bytes.data());
            PutInt32(raw, 2080, count);
            // Clears the id array, 256 values of 4 bytes from offset 32 up to 1056, so a reader
            // that relied on the ids would find no entry.
            for (int slot = 0; slot < 256; ++slot)
                PutInt32(raw, 32 + slot * 4, 0);
            WriteBytes(path, bytes);
        }
        // Without emptying the lists first, a load that read nothing would still seem to pass with
        // the entries already in memory.
        m_engine->SetTaskList({});
        m_engine->SetPlanList({});
        m_engine->SetRelationList({});
        for (int load : {kCmdLoadTasks, kCmdLoadPlans, kCmdLoadRelations})
            Run(load);
        AlarmTaskMap tasks;
        AlarmPlanMap plans;
        AlarmRelateList relations;
        m_engine->GetTaskList(tasks);
        m_engine->GetPlanList(plans);
        m_engine->GetRelationList(relations);
        EXPECT_EQ(tasks.size(), 3u);
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(plans.begin()->second.entries.size(), 1u);
        EXPECT_EQ(relations.size(), 2u);
        // An odd count is accepted in silence; it must not be logged as damage.
        EXPECT_EQ(LogLinesWith("damaged file"), 0);
    }
}

TEST_F(AlarmEngineTest, AMissingBinaryFileIsCreatedEmptyAndADamagedOneIsNotUsed)
{
    GiveFixture();
    // Nothing was saved before, so the load meets no file and creates one of 0 bytes.
    Run(kCmdLoadGlobals);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "10.0.0.5-admin-global.kavoa"));
    EXPECT_EQ(std::filesystem::file_size(m_folder.Path() / "10.0.0.5-admin-global.kavoa"), 0u);

    const auto tasks = m_folder.Path() / "10.0.0.5-admin.kavoa";
    // 3000 bytes is longer than the 2084-byte header, so the file is refused for its content and
    // not merely for being too short.
    WriteBytes(tasks, std::string(3000, '\x7f'));
    m_engine->PostCommand(kCmdLoadTasks, 0, 0);
    m_engine->RunCycle();
    AlarmTaskMap kept;
    m_engine->GetTaskList(kept);
    // A refused file leaves the lists in memory alone: the three tasks from GiveFixture are still
    // there.
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(ReadBytes(tasks), std::string(3000, '\x7f')) << "the damaged file is left as it was";
    EXPECT_EQ(LogLinesWith("damaged file"), 1);
    EXPECT_EQ(m_engine->PendingCommands(), 0u) << "nothing is re-armed";
}

// After an import the user's four binary files go; the document stays, and
// a file already missing is no failure.
TEST_F(AlarmEngineTest, DeletingTheConfigFilesRemovesTheFourBinariesOnly)
{
    // The relation file is deliberately not written, so the deletion also meets a name that does
    // not exist.
    for (const char* suffix : {".kavoa", "-plan.kavoa", "-global.kavoa"})
        WriteBytes(m_folder.Path() / (std::string("10.0.0.5-admin") + suffix), "slots");
    WriteBytes(Document(), "<doc/>");

    m_engine->DeleteConfigFiles();

    for (const char* suffix : {".kavoa", "-plan.kavoa", "-global.kavoa", "-Relation.kavoa"})
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / (std::string("10.0.0.5-admin") + suffix))) << suffix;
    EXPECT_EQ(ReadBytes(Document()), "<doc/>");
}

// The binaries go after an import also while the write of one is still on
// its way to the disk (the disk stalls its rename, the alarm centre deletes
// them on the engine's report): it goes once it has landed. One that cannot
// be removed (a folder at its name) is named in the log; the others go.
TEST_F(AlarmEngineTest, TheImportedBinariesGoAlsoWhileOneIsStillOnItsWay)
{
    const auto binary = [this](const char* suffix) { return m_folder.Path() / (std::string("10.0.0.5-admin") + suffix); };
    for (const char* suffix : {"-plan.kavoa", "-global.kavoa", "-Relation.kavoa"})
        WriteBytes(binary(suffix), "slots");
    WriteBytes(Document(), "<doc/>");
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(binary(".kavoa"));
    kavo::test::InTheLoop([&] {
        // The write returns before its rename is done. The loop is then pumped until that rename
        // hangs on the disk, so the deletion comes exactly while the file is on its way.
        ASSERT_TRUE(kavo::CAtomicFile::Write(binary(".kavoa"), "imported tasks"));
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));
        m_engine->DeleteConfigFiles();
    });
    disk.LetGo();
    // Only after the stalled rename has landed does the file's absence prove anything; before that
    // it would be absent anyway.
    kavo::win::detail::WaitAllLanded();
    for (const char* suffix : {".kavoa", "-plan.kavoa", "-global.kavoa", "-Relation.kavoa"})
        EXPECT_FALSE(std::filesystem::exists(binary(suffix))) << suffix;
    EXPECT_EQ(ReadBytes(Document()), "<doc/>");
    // A file still on its way counts as delayed, not as a failure, so nothing is logged for it.
    EXPECT_EQ(LogLinesWith("could not be removed"), 0);

    for (const char* suffix : {".kavoa", "-global.kavoa"})
        WriteBytes(binary(suffix), "slots");
    // A folder stands at the plan file's name. The files named before and after it must still go,
    // so one failure may not end the loop over the four.
    std::filesystem::create_directories(binary("-plan.kavoa"));
    m_engine->DeleteConfigFiles();
    EXPECT_FALSE(std::filesystem::exists(binary(".kavoa")));
    EXPECT_FALSE(std::filesystem::exists(binary("-global.kavoa")));
    EXPECT_EQ(LogLinesWith("10.0.0.5-admin-plan.kavoa could not be removed"), 1);
}

TEST_F(AlarmEngineTest, DelayedSaveFollowsFiveSecondsAfterTheLastChangeAcrossTheTickWrap)
{
    // The starts lie far from the 32-bit tick limit, 6000 ms before it and 2000 ms before it. From
    // 6000 the second change comes 2000 ms before the limit, so its wait crosses the wrap; from
    // 2000 the first wait does.
    for (const ULONGLONG start : {ULONGLONG{1000}, ULONGLONG{0xFFFFFFFFull - 6000}, ULONGLONG{0xFFFFFFFFull - 2000}}) {
        SCOPED_TRACE(start);
        // The document of the previous pass is removed, so its existence shows a save made in this
        // pass.
        std::filesystem::remove(Document());
        kavo::CClock::SetTickMs(start);
        m_engine->MarkDirty();
        kavo::CClock::Advance(4000);
        m_engine->RunCycle();
        // This change restarts the wait at start + 4000. At start + 8000 only 4000 ms have passed
        // since, at start + 8999 it is 4999, and the save comes at start + 9000, exactly 5000 ms
        // after it.
        m_engine->MarkDirty();
        kavo::CClock::Advance(4000);
        m_engine->RunCycle();
        EXPECT_FALSE(std::filesystem::exists(Document())) << "a change every 4 s never saves";
        kavo::CClock::Advance(999);
        m_engine->RunCycle();
        EXPECT_FALSE(std::filesystem::exists(Document()));
        kavo::CClock::Advance(1);
        m_engine->RunCycle();
        EXPECT_TRUE(std::filesystem::exists(Document()));
        EXPECT_FALSE(m_engine->IsDirty());
        EXPECT_TRUE(TakeReports().empty()) << "the delayed save sends no report";
    }
}

// The user is told once that the changes live on in memory only.
TEST_F(AlarmEngineTest, AFailedSaveStaysDirtyIsTriedAgainAndLoggedAndToldOnce)
{
    GiveFixture();
    std::vector<std::filesystem::path> told;
    kavo::SetUnsavedFileNotice([&](const kavo::tagUnsavedFile& unsaved) { told.push_back(unsaved.file); });
    // Every rename fails as on a full disk, so the new content never takes the document's name.
    kavo::test::SetRename([](const std::filesystem::path&, const std::filesystem::path&) {
        return ENOSPC;
    });
    Run(kCmdSaveDocument, kSaveTasks);
    // The report tells the editors that the command was carried out, not that the disk took it;
    // the failure shows in the dirty flag, the log and the notice.
    EXPECT_EQ(TakeReports(), std::vector<int>{DORVAN_TASKS_SAVED}) << "the report code stays";
    EXPECT_TRUE(m_engine->IsDirty());
    kavo::CClock::Advance(5000);
    // Both cycles come after the delay has run out and try the save again, yet the log and the
    // user's notice stay at one entry each.
    m_engine->RunCycle();
    m_engine->RunCycle();
    EXPECT_TRUE(m_engine->IsDirty());
    EXPECT_EQ(LogLinesWith("could not be saved"), 1);
    // The notice captures the local vector, so it is taken off before that goes out of scope.
    kavo::SetUnsavedFileNotice(nullptr);
    EXPECT_EQ(told, std::vector<std::filesystem::path>{Document()});

    kavo::test::SetRename(nullptr);
    // No new change is marked and the clock is not moved: the pending retry alone must bring the
    // save about once the disk accepts it.
    m_engine->RunCycle();
    EXPECT_FALSE(m_engine->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(Document()));
}

TEST_F(AlarmEngineTest, StopSavesOnceWithTheTaskReport)
{
    GiveFixture();
    m_engine->Stop();
    // The second call must do nothing, or the task report would appear twice. Stop saves here
    // although no worker was ever started.
    m_engine->Stop();
    EXPECT_EQ(TakeReports(), std::vector<int>{DORVAN_TASKS_SAVED});
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Document().string().c_str()), kAlarmXmlOk);
    EXPECT_EQ(reader.m_mapTask.size(), 3u);
}

TEST_F(AlarmEngineTest, TheWorkerSavesOnItsWayOut)
{
    GiveFixture();
    m_engine->Start(m_folder.Dir().c_str());
    // A repeated Start must not add a second worker, whose own save on leaving would show as a
    // second report.
    m_engine->Start(m_folder.Dir().c_str());
    m_engine->Stop();
    EXPECT_TRUE(std::filesystem::exists(Document()));
    EXPECT_EQ(TakeReports(), std::vector<int>{DORVAN_TASKS_SAVED});
}

// The rules of a source are found by a lookup over the rule list: every way
// the list is replaced (the editors' hand-back, the binary file, the
// document) is seen by the next alarm, in the list's order, though the
// lookup was already made over the list before.
TEST_F(AlarmEngineTest, TheRulesOfASourceFollowEveryReplacementOfTheRules)
{
    // Builds a relation with a single linked channel; the linked device's name, L0 to L4, later
    // tells which rule was found.
    const auto rule = [](int id, const char* device, int channel, int kind, const char* linkedDevice) {
        tagAlarmRelate relation;
        relation.id = id;
        SetText(relation.devid, device);
        relation.chlindex = channel;
        relation.devtype = 3;
        relation.alarmtype = kind;
        tagRelateChannel linked;
        linked.id = 1;
        SetText(linked.devid, linkedDevice);
        relation.channels.push_back(linked);
        return relation;
    };
    const AlarmRelateList before = {rule(1, "D9", 1, 3, "L0")};
    // D1 has a cover rule, another source's rule, then its motion rules of channels 1 and 2.
    const AlarmRelateList after = {rule(2, "D1", 1, 4, "L1"), rule(3, "D2", 1, 3, "L2"), rule(4, "D1", 1, 3, "L3"),
                                   rule(5, "D1", 2, 3, "L4")};
    // The lambdas run only at replace() below, after the files have been written and the old rules
    // put back in memory.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"hand-back", [&] { m_engine->SetRelationList(after); }},
        {"binary file", [&] { Run(kCmdLoadRelations); }},
        {"document", [&] { Run(kCmdLoadDocument); }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        // The new rules are stored in both the binary file and the document, so each of the three
        // ways has them at hand whichever one this pass uses.
        m_engine->SetRelationList(after);
        Run(kCmdSaveRelations);
        CAlarmXmlFile writer;
        writer.SetLists({}, {}, {}, after);
        ASSERT_EQ(writer.SaveFile(Document().string().c_str()), kAlarmXmlOk);
        m_engine->SetRelationList(before);
        tagAlarmRelate found;
        std::vector<tagCentreRelation> centre;
        // This query and the next are made over the old rules on purpose: they bring any lookup
        // into being, which the replacement must then make invalid.
        ASSERT_EQ(m_engine->FindRelation("D9", 1, 3, 1, found), 1);
        m_engine->GetCentreRelationsOf("D9", centre);
        ASSERT_EQ(centre.size(), 1u);

        replace();
        EXPECT_EQ(m_engine->FindRelation("D9", 1, 3, 1, found), -1);
        // Rule 2 is passed over for its kind 4, rule 3 belongs to D2 and rule 5 to channel 2, so
        // rule 4 with L3 is the match.
        ASSERT_EQ(m_engine->FindRelation("D1", 1, 3, 1, found), 1);
        EXPECT_STREQ(found.channels.at(0).devid, "L3") << "the first motion rule of channel 1";
        // The vector still holds the old entry from before the replacement, so finding it empty
        // also shows that the call overwrites its output and does not append.
        m_engine->GetCentreRelationsOf("D9", centre);
        EXPECT_TRUE(centre.empty());
        m_engine->GetCentreRelationsOf("D1", centre);
        std::vector<std::string> linked;
        for (const tagCentreRelation& relation : centre)
            linked.push_back(std::string(relation.deviceId) + ":" + relation.channels.at(0).deviceId);
        // This query goes by the device alone, so D1's rules of other kinds and channels are
        // included; L2 is left out because its rule belongs to D2.
        EXPECT_EQ(linked, (std::vector<std::string>{"D1:L1", "D1:L3", "D1:L4"})) << "the source's rules in order";
    }
}

TEST_F(AlarmEngineTest, TreeTaskIsNeverHandedOutRemovedOrReplaced)
{
    AlarmTaskMap stored = MakeFixture().tasks;
    // The tree task is put into the document directly, because SetTaskList does not take one from
    // a caller.
    stored[kTreeTaskId] = MakeTask(kTreeTaskId, L"ALARMTREETASK", 1);
    CAlarmXmlFile writer;
    writer.SetLists(stored, {}, {}, {});
    ASSERT_EQ(writer.SaveFile(Document().string().c_str()), kAlarmXmlOk);
    Run(kCmdLoadDocument);

    AlarmTaskMap tasks;
    // The document holds four tasks, and three are handed out: the tree task is filtered from the
    // copy.
    m_engine->GetTaskList(tasks);
    EXPECT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks.count(kTreeTaskId), 0u);

    AlarmTaskMap replacement;
    replacement[4] = MakeTask(4, L"New", 0);
    // A caller tries to replace the tree task under its own id, with another name and no channels,
    // so either difference would show in the saved file.
    replacement[kTreeTaskId] = MakeTask(kTreeTaskId, L"intruder", 0);
    m_engine->SetTaskList(replacement);
    Run(kCmdSaveDocument, kSaveTasks);
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Document().string().c_str()), kAlarmXmlOk);
    // The two are task 4 and the stored tree task. The three earlier tasks are gone because the
    // list is replaced, not merged.
    ASSERT_EQ(reader.m_mapTask.size(), 2u);
    EXPECT_STREQ(reader.m_mapTask.at(kTreeTaskId).name, L"ALARMTREETASK");
    EXPECT_EQ(reader.m_mapTask.at(kTreeTaskId).channels.size(), 1u);
    EXPECT_EQ(reader.m_mapTask.count(4), 1u);
}

TEST_F(AlarmEngineTest, CopiesAreIndependentOfTheEnginesLists)
{
    GiveFixture();
    AlarmRelateList relations;
    m_engine->GetRelationList(relations);
    // Clearing the nested channels, not just the outer list, shows that the copy goes all the way
    // down.
    relations[0].channels.clear();
    AlarmRelateList again;
    m_engine->GetRelationList(again);
    EXPECT_EQ(again[0].channels.size(), 2u);
}

TEST_F(AlarmEngineTest, FirstLoginWithoutADocumentStartsEmpty)
{
    m_engine->PostCommand(kCmdLoadDocument, 0, 0);
    m_engine->RunCycle();
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    EXPECT_TRUE(tasks.empty());
    // A first login has no document, which is normal and must not be treated like one that cannot
    // be read and is set aside.
    EXPECT_FALSE(std::filesystem::exists(Document().string() + ".bad"));
    EXPECT_EQ(m_engine->PendingCommands(), 1u) << "command 3 follows";
}

TEST_F(AlarmEngineTest, ABrokenDocumentStartsEmptyIsKeptAsideAndNothingOfTheLastUserLeaks)
{
    GiveFixture();
    Run(kCmdSaveDocument, kSaveTasks);
    Run(kCmdLoadDocument);
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    ASSERT_EQ(tasks.size(), 3u) << "user A's configuration";

    m_engine->SetUserName(L"10.0.0.5-bob");
    const auto bobs = m_folder.Path() / "10.0.0.5-bob.kalarm";
    const std::string broken = "<Alarm><Task id=\"1\" name=\"half\" change=\"1\"";
    WriteBytes(bobs, broken);
    // The file breaks off inside a tag. At this point the engine still holds the first user's
    // lists, so a failed load has to clear them instead of returning early.
    Run(kCmdLoadDocument);
    m_engine->GetTaskList(tasks);
    EXPECT_TRUE(tasks.empty());
    AlarmGlobalList globals;
    m_engine->GetGlobalAlarmList(globals);
    EXPECT_TRUE(globals.empty());
    // The bytes are kept unchanged under the added .bad ending, so the next save of an empty
    // configuration does not destroy them.
    EXPECT_EQ(ReadBytes(bobs.string() + ".bad"), broken);
    EXPECT_EQ(LogLinesWith("could not be read"), 1);

    // Stop saves, which turns the second user's file into a readable document with no tasks.
    m_engine->Stop();
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(bobs.string().c_str()), kAlarmXmlOk);
    EXPECT_TRUE(reader.m_mapTask.empty()) << "user A's tasks are never written into user B's file";
}

TEST_F(AlarmEngineTest, AUsersFileIsNotWrittenOverBeforeItWasLoaded)
{
    const std::string stored = "<Alarm><Task id=\"1\" name=\"kept\" change=\"1\" used=\"0\" show=\"0\" "
                               "start=\"1\" end=\"2\" /></Alarm>";
    WriteBytes(Document(), stored);
    // The load is queued but cannot run, so the engine's empty lists do not yet stand for what is
    // in the file.
    orgLoaded = false;
    m_engine->PostCommand(kCmdLoadDocument, 0, 0);
    // Stop would normally save. Here that would replace the stored task with nothing, so it must
    // write nothing, send no report and leave a line in the log.
    m_engine->Stop();
    EXPECT_EQ(ReadBytes(Document()), stored) << "quitting before the organisation loaded keeps the file";
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(LogLinesWith("not saved over"), 1);
}

TEST_F(AlarmEngineTest, UserKeyIsCleanedAndAnOverlongPathIsRefused)
{
    m_engine->SetUserName(L"../10.0.0.5-ad/min");
    Run(kCmdSaveDocument, kSaveTasks);
    // Slashes become underscores and so does a leading dot, so "../" turns into "_._" and the name
    // cannot lead out of the storage folder; later dots stay.
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "_._10.0.0.5-ad_min.kalarm"));
    EXPECT_EQ(TakeReports(), std::vector<int>{DORVAN_TASKS_SAVED});

    // 250 letters and the 7 characters of .kalarm make 257, past the limit of 255 even before the
    // folder is added.
    m_engine->SetUserName(CString(std::wstring(250, L'u').c_str()));
    Run(kCmdSaveDocument, kSaveTasks);
    EXPECT_TRUE(TakeReports().empty()) << "a path that cannot be built ends the command without a report";
    EXPECT_EQ(LogLinesWith("longer than 255 bytes"), 1);

    // An empty user key would give a file name shared by everyone, so both commands end with no
    // report at all.
    m_engine->SetUserName(L"");
    Run(kCmdLoadDocument);
    Run(kCmdSaveDocument, kSaveTasks);
    EXPECT_TRUE(TakeReports().empty()) << "without a user key the document is neither loaded nor saved";
}

// What may run on the worker between an import's document write and the
// load (201) the alarm centre posts after it.
enum class BetweenImportAndLoad
{
    kDelayedSave,
    kQueuedEditorSave,
    kStop,
};

std::string BetweenName(const ::testing::TestParamInfo<BetweenImportAndLoad>& info)
{
    static const char* const kNames[] = {"DelayedSave", "QueuedEditorSave", "Stop"};
    // The enum's value is the index, so the names must stay in the order of the enumerators.
    return kNames[static_cast<int>(info.param)];
}

class ImportedDocumentTest : public AlarmEngineTest, public ::testing::WithParamInterface<BetweenImportAndLoad>
{
};

TEST_P(ImportedDocumentTest, IsNotWrittenOverBeforeItsLoad)
{
    GiveFixture();
    Run(kCmdSaveDocument, kSaveTasks);
    Run(kCmdLoadDocument);
    // The engine now holds three tasks and a pending save, while the imported document has only
    // task 7. The number of tasks in the file therefore tells whether the import was written over.
    m_engine->MarkDirty();
    const auto chosen = m_folder.Path() / "chosen.kalarm";
    CAlarmXmlFile writer;
    writer.SetLists({{7, MakeTask(7, L"Imported", 0)}}, {}, {}, {});
    ASSERT_EQ(writer.SaveFile(chosen.string().c_str()), kAlarmXmlOk);
    // The editor's save is queued before the import, so it would write the lists from before it.
    if (GetParam() == BetweenImportAndLoad::kQueuedEditorSave)
        m_engine->PostCommand(kCmdSaveDocument, kSaveTasks, 0);
    TakeReports();

    ASSERT_EQ(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportDocument);
    switch (GetParam()) {
    case BetweenImportAndLoad::kDelayedSave:
        // The wait runs out for the change marked before the import, so a delayed save is due in
        // this very cycle.
        kavo::CClock::Advance(CAlarmEngine::kSaveDelayMs);
        m_engine->RunCycle();
        break;
    case BetweenImportAndLoad::kQueuedEditorSave:
        m_engine->RunCycle();
        // The editor waits for this report, so it is sent even though the write is held back to
        // protect the imported document.
        EXPECT_EQ(TakeReports(), std::vector<int>{DORVAN_TASKS_SAVED}) << "the editor's save is answered";
        break;
    case BetweenImportAndLoad::kStop:
        m_engine->Stop();
        break;
    }
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Document().string().c_str()), kAlarmXmlOk);
    // One task means the import is intact; three would mean the old lists were written over it.
    ASSERT_EQ(reader.m_mapTask.size(), 1u);
    EXPECT_EQ(reader.m_mapTask.count(7), 1u);
    // After Stop the engine is not run again, so loading and later saves concern only the other
    // two cases.
    if (GetParam() == BetweenImportAndLoad::kStop)
        return;

    Run(kCmdLoadDocument);
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.count(7), 1u);
    // The load must lift the hold on saving. If it stayed, the engine would remain dirty after the
    // delay and later changes would never reach the disk.
    kavo::CClock::Advance(CAlarmEngine::kSaveDelayMs);
    m_engine->RunCycle();
    EXPECT_FALSE(m_engine->IsDirty()) << "saves go on after the load";
    ASSERT_EQ(reader.LoadFile(Document().string().c_str()), kAlarmXmlOk);
    EXPECT_EQ(reader.m_mapTask.count(7), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportedDocumentTest,
                         ::testing::Values(BetweenImportAndLoad::kDelayedSave, BetweenImportAndLoad::kQueuedEditorSave,
                                           BetweenImportAndLoad::kStop),
                         BetweenName);

// The export copies the user's document as it is on disk, whatever the
// engine holds in memory, and without a document fails leaving the chosen
// file empty.
TEST_F(AlarmEngineTest, ExportCopiesTheDocumentOnDiskOrFailsWithoutOne)
{
    GiveFixture();
    const auto chosen = m_folder.Path() / "out.kalarm";
    WriteBytes(chosen, "old content");
    EXPECT_FALSE(m_engine->ExportConfigFile(chosen.wstring().c_str())) << "no document on disk";
    // The target is opened and emptied before the source is found to be absent, so the old content
    // is gone even though the export failed.
    EXPECT_EQ(ReadBytes(chosen), "") << "the target is left empty";

    // The text is no alarm configuration, so an export that parsed the document or wrote out the
    // engine's lists could not reproduce it.
    const std::string onDisk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kavo>as it is</Kavo>\n";
    WriteBytes(Document(), onDisk);
    EXPECT_TRUE(m_engine->ExportConfigFile(chosen.wstring().c_str()));
    EXPECT_EQ(ReadBytes(chosen), onDisk) << "the bytes on disk, not the engine's lists";
}

// A packed import whose targets cannot all be written changes none of the
// user's binaries: a target that is no file is found before anything is
// written, and a write that fails later puts back the ones before it (a
// binary that was not there is removed again). The user is told it failed.
TEST_F(AlarmEngineTest, APackedImportWritesEveryBinaryOrLeavesThemAsTheyWere)
{
    const auto binary = [this](const char* suffix) { return m_folder.Path() / (std::string("10.0.0.5-admin") + suffix); };
    std::string packed(48, '\0');
    packed.replace(0, 4, "Kavo");
    // Each value is the end offset of one part, stored in the low byte of a 4-byte field at 32,
    // 36, 40 and 44. The data starts at 48, so tasks take 48 to 50 ("aa"), plans 50 to 53 ("bbb"),
    // globals 53 to 54 ("c") and relations 54 to 58 ("dddd").
    const char ends[] = {50, 53, 54, 58};
    for (std::size_t i = 0; i < 4; ++i)
        packed[32 + 4 * i] = ends[i];
    packed += "aabbbcdddd";
    const auto chosen = m_folder.Path() / "chosen.kalarm";
    WriteBytes(chosen, packed);
    WriteBytes(binary(".kavoa"), "tasks before");
    WriteBytes(binary("-Relation.kavoa"), "relations before");
    // The plan file does not exist beforehand, so unchanged means still absent for it, and not
    // present but empty.
    const auto expectUnchanged = [&](const char* what) {
        EXPECT_EQ(ReadBytes(binary(".kavoa")), "tasks before") << what;
        EXPECT_FALSE(std::filesystem::exists(binary("-plan.kavoa"))) << what;
        EXPECT_EQ(ReadBytes(binary("-Relation.kavoa")), "relations before") << what;
    };

    // The global settings are third in the order of writing, so the tasks file staying as it was
    // shows that all targets are checked before the first write.
    std::filesystem::create_directories(binary("-global.kavoa"));
    EXPECT_EQ(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportFailed);
    expectUnchanged("a folder where the global settings go");
    EXPECT_EQ(LogLinesWith("cannot be replaced"), 1);
    std::filesystem::remove(binary("-global.kavoa"));

    int renames = 0;
    kavo::test::SetRename([&renames](const std::filesystem::path& from, const std::filesystem::path& to) {
        // The first two renames put the new tasks and plans in place and the third, for the
        // globals, fails. Later ones succeed again, so the old tasks can be put back by the same
        // way of writing.
        if (++renames == 3)
            return ENOSPC;
        std::error_code error;
        std::filesystem::rename(from, to, error);
        return error.value();
    });
    EXPECT_EQ(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportFailed);
    expectUnchanged("the third write failing");
    EXPECT_FALSE(std::filesystem::exists(binary("-global.kavoa")));

    // With nothing in the way the same file goes in, which shows that the two failures came from
    // the targets and not from the packed data.
    kavo::test::SetRename(nullptr);
    EXPECT_EQ(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportPacked);
    EXPECT_EQ(ReadBytes(binary(".kavoa")), "aa");
    EXPECT_EQ(ReadBytes(binary("-plan.kavoa")), "bbb");
    EXPECT_EQ(ReadBytes(binary("-global.kavoa")), "c");
    EXPECT_EQ(ReadBytes(binary("-Relation.kavoa")), "dddd");
}

// The program is asked to end while a packed import waits for its first
// binary, whose rename the disk stalls: the import is refused, and that
// binary, new, goes again once it has landed, so the four still change
// together or not at all.
TEST_F(AlarmEngineTest, AnImportCutShortByTheEndTakesBackTheBinaryStillOnItsWay)
{
    const auto binary = [this](const char* suffix) { return m_folder.Path() / (std::string("10.0.0.5-admin") + suffix); };
    std::string packed(48, '\0');
    packed.replace(0, 4, "Kavo");
    const char ends[] = {50, 53, 54, 58};
    for (std::size_t i = 0; i < 4; ++i)
        packed[32 + 4 * i] = ends[i];
    packed += "aabbbcdddd";
    const auto chosen = m_folder.Path() / "chosen.kalarm";
    WriteBytes(chosen, packed);
    // Only the relations exist beforehand, so they must keep their content, while the other three
    // must be absent in the end.
    WriteBytes(binary("-Relation.kavoa"), "relations before");
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(binary(".kavoa"));
    int result = 0;
    kavo::test::InTheLoop([&] {
        // Queued before the import starts, this runs inside the import's own message loop. It
        // waits until the tasks file hangs in its rename, then posts the quit that ends the
        // import's wait.
        kavo::test::RunLater([&] {
            kavo::test::PumpUntil([&] { return disk.Stalled(); });
            PostQuitMessage(0);
        });
        result = m_engine->ImportConfigFile(chosen.wstring().c_str());
    });
    EXPECT_EQ(result, IAlarmConfigTransfer::kImportFailed);
    // The binary cannot be taken back yet, since its rename has not finished. That is deferred,
    // not failed, so no complaint is logged.
    EXPECT_EQ(LogLinesWith("not put back"), 0);

    // Now the rename goes through and the tasks file appears for a moment. The removal due after
    // it must have run by the time WaitAllLanded returns.
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_FALSE(std::filesystem::exists(binary(".kavoa"))) << "the import's tasks landed after it was refused";
    for (const char* suffix : {"-plan.kavoa", "-global.kavoa"})
        EXPECT_FALSE(std::filesystem::exists(binary(suffix))) << suffix;
    EXPECT_EQ(ReadBytes(binary("-Relation.kavoa")), "relations before");
}

} // namespace
