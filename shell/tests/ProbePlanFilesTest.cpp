// Blind probes of the per-user scheme files the application object loads and
// saves: their names from the login's server and user, the empty document
// written in place of a missing file, and the plan scheme's loaded flag.

#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/win/UiHook.h"
#include "schemes/MonitorSchemeFile.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scheme that records what it is asked and answers as told.
class CRecordingScheme : public IMonitorSchemeFile
{
public:
    int LoadFile(const char* path) override
    {
        loads.emplace_back(path);
        return loadResult;
    }
    int SaveFile(const char* path) override
    {
        saves.emplace_back(path);
        return saveResult;
    }
    void ClearPlans() override { ++clearedPlans; }
    void ClearTasks() override { ++clearedTasks; }
    void ClearConfigs() override { ++clearedConfigs; }

    // Loading fails unless a test sets 0, which is what sends the application down the path of
    // writing the empty document.
    int loadResult = -102;
    int saveResult = 0;
    std::vector<std::string> loads;
    std::vector<std::string> saves;
    int clearedPlans = 0;
    int clearedTasks = 0;
    int clearedConfigs = 0;
};

// The lines are parted by CR LF and the last has no line end. The files are read in binary mode,
// so these bytes must match exactly.
const std::string kEmptyDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>";

// Puts a login with a known server and user in place, from which the file names are formed. The
// application object is global, so the members changed here are saved in SetUp and put back in
// TearDown.
class ProbePlanFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = m_folder.Folder() + L"/";
        m_login.m_strServerIP = L"10.0.0.1";
        m_login.m_strUserName = L"op";
        m_context->SetWindow(SLOT_LOGIN, &m_login);
        // Kept before it is overwritten: the application object outlives the fixture, and a
        // pointer to m_login would dangle after the test.
        m_previousLogin = theApp.m_pLoginDlg;
        theApp.m_pLoginDlg = &m_login;
        m_previousLoaded = theApp.m_bPlanLoaded;
    }
    void TearDown() override
    {
        theApp.m_pLoginDlg = m_previousLogin;
        theApp.m_bPlanLoaded = m_previousLoaded;
        // A file written anywhere but the test's folder is not left behind.
        for (const std::string& path : m_written)
            if (fs::exists(path) && !Inside(path))
                fs::remove(path);
        // Deleting the context makes the next test start with a fresh one, without this folder and
        // login window.
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }

    // Normalises first, so that a path leading out through ".." does not count as inside, then
    // accepts the folder's path only at position 0.
    bool Inside(const std::string& path) const
    {
        const std::string normal = fs::path(path).lexically_normal().string();
        return normal.rfind(m_folder.Path().string(), 0) == 0;
    }
    // The recorded paths may hold doubled separators or dot parts, so they are compared in normal
    // form, by place and not by spelling.
    fs::path Normal(const std::string& path) const { return fs::path(path).lexically_normal(); }
    // A file that does not exist gives an empty string, so a comparison fails with a message
    // instead of throwing.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Called ahead of the checks on the recorded paths, because a failed ASSERT leaves the test at
    // once and TearDown still needs the list to clean up.
    void Remember(const std::vector<std::string>& paths)
    {
        m_written.insert(m_written.end(), paths.begin(), paths.end());
    }

    // Declared first and therefore destroyed last, after the members that may still refer to the
    // folder.
    CTestFolder m_folder{"probe_plans"};
    CCommonData* m_context = nullptr;
    CLoginDlg m_login;
    CLoginDlg* m_previousLogin = nullptr;
    int m_previousLoaded = 0;
    std::vector<std::string> m_written;
    kavo::CRecordingResponder m_ui;
    // Must stay below m_ui: it is built on that responder and has to end before it.
    kavo::CScopedUiResponder m_uiScope{m_ui};
};

} // namespace

TEST_F(ProbePlanFiles, AMissingPlanFileIsReplacedByTheEmptyDocumentAndTheSchemeEmptied)
{
    CRecordingScheme scheme;
    // Starts from 0, so that the 1 checked at the end must come from the load.
    theApp.m_bPlanLoaded = 0;
    theApp.LoadPlanFile(scheme);
    Remember(scheme.loads);
    // One call only: after writing the empty document the application does not load the file a
    // second time.
    ASSERT_EQ(scheme.loads.size(), 1u);
    EXPECT_EQ(Normal(scheme.loads[0]), m_folder.Path() / "10.0.0.1_op.kplan");
    EXPECT_EQ(Read(Normal(scheme.loads[0])), kEmptyDocument);
    EXPECT_EQ(scheme.clearedPlans, 1);
    EXPECT_EQ(scheme.clearedTasks, 1);
    // The flag is set although LoadFile answered with a failure; the emptied scheme counts as
    // loaded.
    EXPECT_EQ(theApp.m_bPlanLoaded, 1);
}

TEST_F(ProbePlanFiles, AnExistingPlanFileIsLoadedAndLeftAsItWas)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(m_folder.Path() / "10.0.0.1_op.kplan") << "<MonitorScheme/>";
    CRecordingScheme scheme;
    scheme.loadResult = 0;
    theApp.LoadPlanFile(scheme);
    Remember(scheme.loads);
    EXPECT_EQ(Read(m_folder.Path() / "10.0.0.1_op.kplan"), "<MonitorScheme/>");
    EXPECT_EQ(scheme.clearedPlans, 0);
    EXPECT_EQ(theApp.m_bPlanLoaded, 1);
}

TEST_F(ProbePlanFiles, ASuccessfulSaveMarksThePlanSchemeForReloadingAndAFailedOneSaysSo)
{
    CRecordingScheme scheme;
    theApp.m_bPlanLoaded = 1;
    theApp.SavePlanFile(scheme);
    Remember(scheme.saves);
    ASSERT_EQ(scheme.saves.size(), 1u);
    EXPECT_EQ(Normal(scheme.saves[0]), m_folder.Path() / "10.0.0.1_op.kplan");
    // Dropping the flag to 0 makes the plan scheme due for loading again after its file has
    // changed.
    EXPECT_EQ(theApp.m_bPlanLoaded, 0);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());

    scheme.saveResult = -102;
    theApp.m_bPlanLoaded = 1;
    theApp.SavePlanFile(scheme);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    // The expected text goes through the same lookup as the message, so the check holds in
    // whatever language is set.
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, LangText(L"failed to save xml!"));
    // A failed save leaves the flag alone, so the scheme in memory stays in use.
    EXPECT_EQ(theApp.m_bPlanLoaded, 1);
}

TEST_F(ProbePlanFiles, MonitorStateFilesOfTheUserAndOfTheServer)
{
    CRecordingScheme scheme;
    // For loading, 1 stands for the file of server and user, 2 for the file of the server alone.
    theApp.LoadMonitorState(scheme, 1);
    theApp.LoadMonitorState(scheme, 2);
    Remember(scheme.loads);
    ASSERT_EQ(scheme.loads.size(), 2u);
    const fs::path folder = m_folder.Path() / "MonitorState";
    // The test never creates this folder, so loading has to do it before it can write the empty
    // document.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Normal(scheme.loads[0]), folder / "10.0.0.1_op.kavoMonitor");
    EXPECT_EQ(Normal(scheme.loads[1]), folder / "10.0.0.1.kavoMonitor");
    EXPECT_EQ(Read(folder / "10.0.0.1_op.kavoMonitor"), kEmptyDocument);
    // Both loads failed, so the configurations were cleared once for each.
    EXPECT_EQ(scheme.clearedConfigs, 2);

    CRecordingScheme saving;
    saving.saveResult = -7;
    // Saving counts from 0: here 0 is the user's file and 1 the server's, while loading uses 1 and
    // 2. A number carried over from one to the other picks the wrong file. The scheme's result is
    // handed through unchanged.
    EXPECT_EQ(theApp.SaveMonitorState(saving, 0), -7);
    theApp.SaveMonitorState(saving, 1);
    Remember(saving.saves);
    ASSERT_EQ(saving.saves.size(), 2u);
    EXPECT_EQ(Normal(saving.saves[0]), folder / "10.0.0.1_op.kavoMonitor");
    EXPECT_EQ(Normal(saving.saves[1]), folder / "10.0.0.1.kavoMonitor");
}
