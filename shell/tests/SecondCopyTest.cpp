// A second copy of the program started in a folder where the program already
// runs is told so at start-up and ends, before it has written anything, and
// the first copy's files stay as they are. The lock that keeps it out goes
// with the first copy however that ends (a kill included), a copy in another
// folder runs, and the program's own restart hands its folder to its next
// copy. The first copy is a real process holding its folder as the program
// does at start-up.

#include "shell/StartupChecks.h"
#include "shell/tests/ChildProgram.h"
#include "shell/tests/TempFolder.h"

#include "core/language/InitLanguage.h"
#include "core/logs/LogStore.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/FolderLock.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

enum class FirstCopy
{
    Runs,
    Ended,
    Killed,
    RunsElsewhere,
    None,
};

struct tagSecondCopyCase
{
    const char* name;
    FirstCopy first;
    bool linkAtLock;           // a link planted where the lock's file goes
    bool secondRuns;
    const wchar_t* told;       // the start of the box's text when it ends
};

TEST(SecondCopy, EndsWithItsReasonOnlyWhileTheFolderIsAnothersOrItsLockUnusable)
{
    const tagSecondCopyCase cases[] = {
        {"a copy runs in the folder", FirstCopy::Runs, false, false,
         L"The program already runs in this folder; this copy ends:"},
        {"the copy there ended", FirstCopy::Ended, false, true, nullptr},
        {"the copy there was killed", FirstCopy::Killed, false, true, nullptr},
        {"a copy runs in another folder", FirstCopy::RunsElsewhere, false, true, nullptr},
        {"a link stands at the lock's name", FirstCopy::None, true, false,
         L"The lock file of the program folder cannot be used; the program ends:"},
    };
    for (const tagSecondCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        CTempFolder elsewhere;
        // What the first copy keeps beside itself: an alarm task it saved.
        std::ofstream(folder.Path() / "10.0.0.1_admin.kavoa", std::ios::binary) << "the first copy's task";
        if (c.linkAtLock)
            fs::create_symlink(elsewhere.Path() / "victim", folder.Path() / kavo::kFolderLockName);
        std::unique_ptr<CChildProgram> first;
        if (c.first != FirstCopy::None) {
            const fs::path its = c.first == FirstCopy::RunsElsewhere ? elsewhere.Path() : folder.Path();
            first = std::make_unique<CChildProgram>(std::vector<std::string>{KAVO_FOLDER_HOLDER, its.string()});
            ASSERT_TRUE(first->Started());
            ASSERT_EQ(first->ReadLine(), "taken");
        }
        if (c.first == FirstCopy::Ended) {
            EXPECT_EQ(first->End(), 0);
        }
        if (c.first == FirstCopy::Killed)
            first->Kill();
        const std::map<std::string, std::string> before = Contents(folder.Path());

        kavo::CRecordingResponder responder;
        kavo::CScopedUiResponder scoped(responder);
        EXPECT_EQ(ClaimProgramFolder(folder.Folder()), c.secondRuns);
        kavo::UnlockProgramFolder();

        if (c.secondRuns) {
            EXPECT_TRUE(responder.MessageBoxes().empty());
            continue;
        }
        ASSERT_EQ(responder.MessageBoxes().size(), 1u);
        const CString text = responder.MessageBoxes()[0].text;
        EXPECT_EQ(text.Find(c.told), 0) << kavo::ToNarrow(text.GetString(), CP_UTF8);
        EXPECT_GT(text.Find(CString(kavo::ToWide(folder.Path().string(), CP_UTF8).c_str())), 0);
        EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
        EXPECT_EQ(Contents(folder.Path()), before) << "the ending copy writes nothing";
        EXPECT_FALSE(fs::exists(elsewhere.Path() / "victim")) << "nothing is made through the link";
    }
}

// A second copy reads the folder's language before it tells why it ends: a
// language file whose texts section starts with a two-character line and
// has another after it (which the check of the file once wrote past its
// buffer) leaves the reason in English, and the file as it was (the copy
// that runs owns the folder; this one writes nothing there).
TEST(SecondCopy, ADamagedLanguageFileLeavesTheReasonInEnglish)
{
    CTempFolder folder;
    fs::create_directories(folder.Path() / "Language");
    std::ofstream(folder.Path() / "Language" / "Italian.ini", std::ios::binary)
        << "[String]\r\nab\r\n" + std::string(200, 'x') + "\r\n";
    std::ofstream(folder.Path() / "KSoft_Config.ini", std::ios::binary) << "[Interface]\r\nSolution=3\r\n";
    CChildProgram first(std::vector<std::string>{KAVO_FOLDER_HOLDER, folder.Path().string()});
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.ReadLine(), "taken");

    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scoped(responder);
    EXPECT_FALSE(ClaimProgramFolder(folder.Folder()));
    kavo::UnlockProgramFolder();

    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text.Find(L"The program already runs in this folder; this copy ends:"), 0);
    EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(CInitLanguage::GetInstance()->GetLanguageIndex(), 2);
    EXPECT_TRUE(fs::exists(folder.Path() / "Language" / "Italian.ini"));
    EXPECT_FALSE(fs::exists(folder.Path() / "Language" / "Italian.ini.bad"));
    CInitLanguage::DeleteInstance();
}

// The restart starts the next copy through the shell while this one still
// ends: the next copy must find the folder free.
class CNextCopyStarter : public kavo::CRecordingResponder
{
public:
    explicit CNextCopyStarter(fs::path folder) : m_folder(std::move(folder)) {}

    bool OpenShell(const kavo::CShellRequest& request) override
    {
        kavo::CRecordingResponder::OpenShell(request);
        next = std::make_unique<CChildProgram>(std::vector<std::string>{KAVO_FOLDER_HOLDER, m_folder.string()});
        return next->Started();
    }

    std::unique_ptr<CChildProgram> next;

private:
    fs::path m_folder;
};

TEST(SecondCopy, TheProgramsRestartHandsItsFolderToTheNextCopy)
{
    CTempFolder folder;
    ASSERT_TRUE(ClaimProgramFolder(folder.Folder()));
    kavo_SQLite_Initialize();
    HANDLE database{};
    ASSERT_EQ(kavo_SQLite_Connect((folder.Path() / "KSoft_Sqlite.db").c_str(), &database), 0);
    ASSERT_EQ(kavo_SQLite_CreateTab(database), 0);
    CLogStore store;
    kavo_SQLite_SetMsgCallback(
        database, [](HANDLE, int message, void* user) {
            if (message == -1)
                static_cast<CLogStore*>(user)->OnDatabaseClosed();
        },
        &store);
    store.SetDatabase(database);
    store.SetLogin(L"10.0.0.1", L"admin");
    store.SetRestartOnExit(true);

    CNextCopyStarter responder(folder.Path());
    kavo::CScopedUiResponder scoped(responder);
    store.AddLogToDatabase(CLogEntry(), true);
    ASSERT_TRUE(responder.next);
    EXPECT_EQ(responder.next->ReadLine(), "taken");
    kavo::UnlockProgramFolder();
    kavo_SQLite_UnInitialize();
}

} // namespace
