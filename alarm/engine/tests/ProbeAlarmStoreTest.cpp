/*
 * Runs engine commands by number for one user key in a storage folder and checks three results:
 * the files written, the lists read back and the report codes. Most tests log in first, then set
 * lists, run a command and take its reports. That order matters, because loading without a stored
 * document empties the lists and would lose anything set earlier. Commands 200 and 201 work on the
 * .kalarm document, while commands such as 2 and 11 write separate .kavoa files.
 */
#include "alarm/engine/tests/AlarmEngineHarness.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ProbeAlarmStore : public AlarmEngineHarness
{
public:
    void SetUp() override
    {
        AlarmEngineHarness::SetUp();
        m_engine->SetStorageFolder(m_folder.Dir().c_str());
        m_engine->SetUserName(L"10.0.0.5-admin");
    }

    // The key itself contains dots, so the suffix is joined on as plain text; replace_extension
    // would cut the key at its last dot. The key here must match the one given in SetUp.
    std::filesystem::path File(const std::string& suffix) const { return m_folder.Path() / ("10.0.0.5-admin" + suffix); }

    // The user's document loaded first, as at login; its report dropped.
    void LoggedIn()
    {
        Run(201);
        TakeReports();
    }

    CAlarmTestFolder m_folder;
};

// Tasks are set before the load, so finding them gone proves that command 201 replaces the lists
// even when there is no document.
TEST_F(ProbeAlarmStore, FirstLoginWithoutDocumentGivesEmptyListsAndReports1525)
{
    m_engine->SetTaskList(MakeFixture().tasks);
    Run(201);
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    EXPECT_TRUE(tasks.empty());
    AlarmRelateList relations;
    m_engine->GetRelationList(relations);
    EXPECT_TRUE(relations.empty());
    const std::vector<std::string> codes = Codes(TakeReports());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "1525"), codes.end());
}

struct ProbeSavePartCase
{
    int part;
    std::vector<std::string> reports;
};

class ProbeAlarmSaveDocument : public ProbeAlarmStore, public ::testing::WithParamInterface<ProbeSavePartCase>
{
};

TEST_P(ProbeAlarmSaveDocument, SavesTheUsersDocumentAndReportsByPart)
{
    LoggedIn();
    m_engine->SetTaskList(MakeFixture().tasks);
    // Removes whatever the login may have left, so that the file found below can only come from
    // command 200. Removing a missing file is not an error.
    std::filesystem::remove(File(".kalarm"));
    Run(200, GetParam().part);
    EXPECT_TRUE(std::filesystem::exists(File(".kalarm")));
    EXPECT_EQ(Codes(TakeReports()), GetParam().reports);
}

// The part picks the report, not whether the file is written: part 2 gives 1541, while part 5
// reports nothing and the document must still appear.
INSTANTIATE_TEST_SUITE_P(ProbeAlarmEngine, ProbeAlarmSaveDocument,
                         ::testing::Values(ProbeSavePartCase{1, {"1526"}}, ProbeSavePartCase{2, {"1541"}},
                                           ProbeSavePartCase{3, {"1528"}}, ProbeSavePartCase{4, {"1531"}},
                                           ProbeSavePartCase{5, {}}));

TEST_F(ProbeAlarmStore, SavingTasksDropsADeletedTaskFromEveryPlanRenamesEntriesAndReportsPlansFirst)
{
    LoggedIn();
    tagAlarmFixture f = MakeFixture();
    tagAlarmTask renamed = f.tasks[2];
    SetName(renamed.name, L"Old name");
    f.plans[3].entries.push_back(renamed);
    // Task 7 has to be copied before the erase. Plan 3 then holds task 2 as "Old name" plus an
    // entry for the deleted 7, and after the save only task 2, now named "Day", may remain.
    f.plans[3].entries.push_back(f.tasks[7]);
    f.tasks.erase(7);
    m_engine->SetTaskList(f.tasks);
    m_engine->SetPlanList(f.plans);

    Run(2);
    std::vector<std::string> codes = Codes(TakeReports());
    // remove_if keeps the order of what stays, so the comparison checks the order and also fails
    // if either code comes twice. Other codes may come in between.
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [](const std::string& code) { return code != "1541" && code != "1526"; }),
                codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"1541", "1526"}));
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    ASSERT_EQ(plans[3].entries.size(), 1u);
    EXPECT_EQ(plans[3].entries[0].id, 2);
    EXPECT_EQ(std::wstring(plans[3].entries[0].name), L"Day");
    EXPECT_TRUE(std::filesystem::exists(File(".kavoa")));
    EXPECT_TRUE(std::filesystem::exists(File("-plan.kavoa")));
}

TEST_F(ProbeAlarmStore, QuietTaskSaveReportsPlansThenTasksWithTheQuietCodes)
{
    LoggedIn();
    m_engine->SetTaskList(MakeFixture().tasks);
    Run(7);
    std::vector<std::string> codes = Codes(TakeReports());
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [](const std::string& code) { return code != "1548" && code != "1547"; }),
                codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"1548", "1547"}));
}

// Unlike command 201, command 1 leaves the lists in memory alone when its file is missing: the
// three fixture tasks stay although the new file has zero bytes.
TEST_F(ProbeAlarmStore, LoadingAMissingTaskFileCreatesItEmptyAndKeepsTheTasks)
{
    LoggedIn();
    m_engine->SetTaskList(MakeFixture().tasks);
    Run(1);
    EXPECT_TRUE(std::filesystem::exists(File(".kavoa")));
    EXPECT_EQ(std::filesystem::file_size(File(".kavoa")), 0u);
    AlarmTaskMap tasks;
    m_engine->GetTaskList(tasks);
    EXPECT_EQ(tasks.size(), 3u);
    const std::vector<std::string> codes = Codes(TakeReports());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "1525"), codes.end());
}

// One case pairs a save command with its load: 11 writes the -global.kavoa file and reports 1528,
// then 10 loads and reports 1529.
struct ProbeBinaryCase
{
    int save;
    int load;
    const char* suffix;
    std::string saved;
    std::string loaded;
};

class ProbeAlarmBinaryPart : public ProbeAlarmStore, public ::testing::WithParamInterface<ProbeBinaryCase>
{
};

TEST_P(ProbeAlarmBinaryPart, SaveAndLoadUseTheirFileAndReport)
{
    LoggedIn();
    const tagAlarmFixture f = MakeFixture();
    m_engine->SetTaskList(f.tasks);
    m_engine->SetPlanList(f.plans);
    m_engine->SetGlobalAlarmList(f.globals);
    m_engine->SetRelationList(f.relations);
    Run(GetParam().save);
    EXPECT_TRUE(std::filesystem::exists(File(GetParam().suffix)));
    EXPECT_GT(std::filesystem::file_size(File(GetParam().suffix)), 0u);
    EXPECT_EQ(Codes(TakeReports()), std::vector<std::string>{GetParam().saved});
    Run(GetParam().load);
    const std::vector<std::string> codes = Codes(TakeReports());
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(ProbeAlarmEngine, ProbeAlarmBinaryPart,
                         ::testing::Values(ProbeBinaryCase{11, 10, "-global.kavoa", "1528", "1529"},
                                           ProbeBinaryCase{21, 20, "-Relation.kavoa", "1531", "1532"},
                                           ProbeBinaryCase{31, 30, "-plan.kavoa", "1541", "1540"}));

TEST_F(ProbeAlarmStore, EmptyUserKeyMakesDocumentCommandsSilent)
{
    m_engine->SetUserName(L"");
    Run(201);
    Run(200, 1);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ProbeAlarmStore, DelayedSavePartZeroAlignsPlanEntriesAndReportsNothing)
{
    LoggedIn();
    tagAlarmFixture f = MakeFixture();
    f.tasks.erase(7);
    m_engine->SetTaskList(f.tasks);
    m_engine->SetPlanList(f.plans);
    TakeReports();
    // Part 0 gives none of the four part reports, but it still writes the document and drops plan
    // entries whose task is gone.
    Run(200, 0);
    AlarmPlanMap plans;
    m_engine->GetPlanList(plans);
    EXPECT_TRUE(plans[3].entries.empty()) << "the entry of the deleted task 7 is removed";
    EXPECT_TRUE(std::filesystem::exists(File(".kalarm")));
    std::vector<std::string> codes = Codes(TakeReports());
    for (const char* code : {"1526", "1541", "1528", "1531"})
        EXPECT_EQ(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
}

}  // namespace
