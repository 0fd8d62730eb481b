#include "shell/ConfigTransfer.h"

#include "shell/AboutDlg.h"
#include "shell/tests/TempFolder.h"

#include "platform/sqlite/RecordLayout.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/detail/FileSyncer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A storage database with rows log rows; the connection stays open, so they
// sit in the write-ahead log, as in a running program.
std::unique_ptr<CSqliteDatabase> OpenStorage(const fs::path& path, int rows)
{
    std::unique_ptr<CSqliteDatabase> database;
    std::string error;
    EXPECT_EQ(CSqliteDatabase::Open(path.string(), database, error), 0) << error;
    EXPECT_EQ(database->CreateTables(), 0);
    const std::vector<unsigned char> row(kLogDataSize, 0);
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(database->AddLog(row.data()), 0);
    return database;
}

// Log rows of the database as its next opener sees them; -1 when it does not open as ours.
int StoredRows(const fs::path& path)
{
    std::unique_ptr<CSqliteDatabase> database;
    std::string error;
    if (CSqliteDatabase::Open(path.string(), database, error) != 0)
        return -1;
    database.reset();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM ") + LogDataLayout().table;
    int rows = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program folder with its configuration.
class ConfigTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = m_program.Path();
        target = m_target.Path();
        Write(program / "KSoft_Config.ini", "[Interface]\r\nSolution=2\r\n");
        Write(program / "VLX480.db", std::string("db\0\x01\xff", 5));
        OpenStorage(program / "KSoft_Sqlite.db", 1);
        Write(program / "admin" / "xml" / "system.xml", "<system/>");
        Write(program / "admin" / "xml" / "deep" / "inner.xml", "<inner/>");
        Write(program / "admin" / "Pic" / "map.jpg", "jpeg");
    }

    CTempFolder m_program;
    CTempFolder m_target;
    fs::path program;
    fs::path target;
};

} // namespace

TEST_F(ConfigTransferTest, ExportThenImportIsByteEqual)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    EXPECT_TRUE(fs::exists(target / kConfigMarkerName));
    EXPECT_EQ(Read(target / "VLX480.db"), Read(program / "VLX480.db"));
    EXPECT_EQ(Read(target / "xml" / "system.xml"), "<system/>");
    EXPECT_EQ(Read(target / "Pic" / "map.jpg"), "jpeg");
    EXPECT_FALSE(fs::exists(target / "xml" / "deep")) << "sub-folders are not copied";
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done) << "a second export overwrites";

    const std::string config = Read(program / "KSoft_Config.ini");
    const std::string database = Read(program / "VLX480.db");
    Write(program / "KSoft_Config.ini", "changed");
    Write(program / "VLX480.db", "changed");
    fs::remove(program / "admin" / "xml" / "system.xml");

    ASSERT_EQ(ImportConfig(program, target).result, ConfigTransferResult::Done);
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), config);
    EXPECT_EQ(Read(program / "VLX480.db"), database);
    EXPECT_EQ(Read(program / "admin" / "xml" / "system.xml"), "<system/>");
    for (const auto& entry : fs::recursive_directory_iterator(program))
        EXPECT_NE(entry.path().extension(), ".import") << "a staged copy was left";
}

TEST_F(ConfigTransferTest, FolderWithoutMarkerIsRefusedAndNothingCopied)
{
    Write(target / "KSoft_Config.ini", "foreign");
    EXPECT_EQ(ImportConfig(program, target).result, ConfigTransferResult::NoMarker);
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n");
}

TEST_F(ConfigTransferTest, ReadOnlyMarkerIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user writes any file";
    Write(target / kConfigMarkerName, "");
    Write(target / "KSoft_Config.ini", "foreign");
    fs::permissions(target / kConfigMarkerName, fs::perms::owner_read);
    EXPECT_EQ(ImportConfig(program, target).result, ConfigTransferResult::NoMarker);
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n");
}

TEST_F(ConfigTransferTest, FailedCopyInTheMiddleLeavesTheCurrentFiles)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    Write(target / "KSoft_Config.ini", "new config");
    // A folder where the picture folder should be: its copy cannot be made.
    fs::remove_all(program / "admin" / "Pic");
    Write(program / "admin" / "Pic", "a file, not a folder");

    const tagConfigTransferReport report = ImportConfig(program, target);
    EXPECT_EQ(report.result, ConfigTransferResult::CopyFailed);
    EXPECT_FALSE(report.failedItem.empty());
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n") << "nothing replaced";
    EXPECT_FALSE(fs::exists(program / "KSoft_Config.ini.import"));
}

TEST_F(ConfigTransferTest, ExportIntoAnUnwritableFolderFailsAtTheMarker)
{
    EXPECT_EQ(ExportConfig(program, target / "missing" / "deeper").result, ConfigTransferResult::NoMarker);
}

TEST_F(ConfigTransferTest, ExportHoldsTheRowsStillInTheWriteAheadLog)
{
    fs::remove(program / "KSoft_Sqlite.db");
    const auto live = OpenStorage(program / "KSoft_Sqlite.db", 10);
    ASSERT_TRUE(fs::exists(program / "KSoft_Sqlite.db-wal"));

    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    EXPECT_FALSE(fs::exists(target / "KSoft_Sqlite.db-wal"));
    EXPECT_EQ(StoredRows(target / "KSoft_Sqlite.db"), 10);
}

// The running program's database has newer rows in its log when an export is
// imported: its own (an earlier export) or another station's.
TEST_F(ConfigTransferTest, ImportedDatabaseOpensWithTheImportedRows)
{
    CTempFolder otherStation;
    OpenStorage(otherStation.Path() / "KSoft_Sqlite.db", 7);
    Write(otherStation.Path() / "KSoft_Config.ini", "[Interface]\r\n");
    CTempFolder otherExport;
    ASSERT_EQ(ExportConfig(otherStation.Path(), otherExport.Path()).result, ConfigTransferResult::Done);

    fs::remove(program / "KSoft_Sqlite.db");
    const auto live = OpenStorage(program / "KSoft_Sqlite.db", 3);
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    const std::vector<unsigned char> row(kLogDataSize, 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(live->AddLog(row.data()), 0);

    const struct
    {
        fs::path source;
        int rows;
    } cases[] = {{target, 3}, {otherExport.Path(), 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string());
        ASSERT_EQ(ImportConfig(program, c.source).result, ConfigTransferResult::Done);
        EXPECT_FALSE(fs::exists(program / "KSoft_Sqlite.db-wal")) << "the old log would be replayed onto it";
        EXPECT_EQ(StoredRows(program / "KSoft_Sqlite.db"), c.rows);
    }
}

TEST_F(ConfigTransferTest, DatabaseThatWouldNotOpenIsRefusedAndNothingChanges)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    Write(target / "KSoft_Config.ini", "new config");
    const std::string live = Read(program / "KSoft_Sqlite.db");

    sqlite3* foreign = nullptr;
    ASSERT_EQ(sqlite3_open((target / "foreign.db").c_str(), &foreign), SQLITE_OK);
    sqlite3_exec(foreign, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(foreign);
    const std::string damaged = Read(target / "KSoft_Sqlite.db").substr(0, 1000) + std::string(3096, 'x');
    for (const std::string& bytes : {std::string("not a database"), Read(target / "foreign.db"), damaged}) {
        Write(target / "KSoft_Sqlite.db", bytes);
        const tagConfigTransferReport report = ImportConfig(program, target);
        EXPECT_EQ(report.result, ConfigTransferResult::CopyFailed);
        // The user is told of the file chosen, never of the copy staged beside the program's.
        EXPECT_EQ(report.failedItem, target / "KSoft_Sqlite.db");
        EXPECT_EQ(report.error.rfind((target / "KSoft_Sqlite.db").string() + ": ", 0), 0u) << report.error;
        EXPECT_EQ(report.error.find(".import"), std::string::npos) << report.error;
        EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n");
        EXPECT_EQ(Read(program / "KSoft_Sqlite.db"), live);
        EXPECT_FALSE(fs::exists(program / "KSoft_Sqlite.db.import"));
    }
}

// The program's own database, damaged behind its intact header, stops the
// export with its name and is kept aside as ".bad" (the user told), the
// database itself left as it was.
TEST_F(ConfigTransferTest, ADamagedDatabaseOfTheExportIsToldAndKeptAside)
{
    fs::remove(program / "VLX480.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((program / "VLX480.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                     "INSERT INTO t SELECT randomblob(200) FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = Read(program / "VLX480.db");
    ASSERT_GT(bytes.size(), 3 * 4096u);
    bytes.replace(2 * 4096, 4096, std::string(4096, '\xA5'));
    Write(program / "VLX480.db", bytes);

    std::vector<std::pair<fs::path, fs::path>> told;
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path& file, const fs::path& copy) { told.emplace_back(file, copy); });
    const tagConfigTransferReport report = ExportConfig(program, target);
    kavo::SetDamagedFileNotice(nullptr);
    EXPECT_EQ(report.result, ConfigTransferResult::CopyFailed);
    EXPECT_EQ(report.failedItem, program / "VLX480.db");
    EXPECT_EQ(report.error.rfind((program / "VLX480.db").string() + ": ", 0), 0u) << report.error;
    const fs::path copy = program / "VLX480.db.bad";
    EXPECT_EQ(told, (std::vector<std::pair<fs::path, fs::path>>{{program / "VLX480.db", copy}}));
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(Read(program / "VLX480.db"), bytes);
    EXPECT_FALSE(fs::exists(target / "VLX480.db"));
}

// The databases and the ini can hold saved passwords: their copies, both
// ways, are readable by their owner only, whatever the umask and the source.
TEST_F(ConfigTransferTest, CopiesThatCanHoldASecretAreOwnerOnly)
{
    const mode_t umaskBefore = ::umask(022);
    for (const char* name : {"KSoft_Config.ini", "VLX480.db", "KSoft_Sqlite.db"})
        fs::permissions(program / name, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    fs::remove(program / "KSoft_Sqlite.db");
    ASSERT_EQ(ImportConfig(program, target).result, ConfigTransferResult::Done);
    ::umask(umaskBefore);
    for (const fs::path& folder : {target, program}) {
        for (const char* name : {"KSoft_Config.ini", "VLX480.db", "KSoft_Sqlite.db"}) {
            SCOPED_TRACE((folder / name).string());
            EXPECT_EQ(fs::status(folder / name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

namespace {

// A modal dialog that runs work in a handler of its loop, as the
// configuration dialog runs the import and the export: the files written
// there reach the disk later.
class CLoopDialog : public CAboutDlg
{
public:
    explicit CLoopDialog(std::function<void()> work) : m_work(std::move(work)) {}

protected:
    BOOL OnInitDialog() override
    {
        const BOOL shown = CAboutDlg::OnInitDialog();
        PostMessage(kRunMessage);
        return shown;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kRunMessage)
            return CAboutDlg::WindowProc(message, wParam, lParam);
        m_work();
        EndDialog(IDOK);
        return 0;
    }

private:
    static constexpr UINT kRunMessage = WM_APP + 31;
    std::function<void()> m_work;
};

void InALoop(std::function<void()> work)
{
    CLoopDialog dialog(std::move(work));
    dialog.DoModal();
}

} // namespace

// A file the program wrote a moment ago, still on its way to the disk: the
// export takes it as written, without waiting for the disk.
TEST_F(ConfigTransferTest, ExportTakesAFileStillOnItsWay)
{
    const fs::path fresh = program / "admin" / "xml" / "fresh.xml";
    kavo::test::CTestDisk disk;
    disk.HoldFlushOf(fresh);
    tagConfigTransferReport report;
    bool stillHeld = false;
    InALoop([&] {
        ASSERT_TRUE(kavo::CAtomicFile::Write(fresh, "<fresh/>"));
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Holding(); }));
        report = ExportConfig(program, target);
        stillHeld = disk.Holding();
    });
    EXPECT_EQ(report.result, ConfigTransferResult::Done) << report.error;
    EXPECT_TRUE(stillHeld);
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(target / "xml" / "fresh.xml"), "<fresh/>");
    EXPECT_EQ(Read(fresh), "<fresh/>");
}

// The disk takes longer to flush the staged copies than the import waits:
// each is moved into place at once all the same, and lands at its file,
// not at the staged name.
TEST_F(ConfigTransferTest, AnImportWhoseCopiesAreStillFlushingCarriesThemIntoPlace)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    const std::string config = Read(program / "KSoft_Config.ini");
    Write(program / "KSoft_Config.ini", "changed");
    Write(program / "admin" / "Pic" / "map.jpg", "changed");
    kavo::test::CTestDisk disk;
    disk.HoldFlushOf(program / "KSoft_Config.ini.import");
    tagConfigTransferReport report;
    bool stillHeld = false;
    InALoop([&] {
        report = ImportConfig(program, target);
        stillHeld = disk.Holding();
    });
    EXPECT_EQ(report.result, ConfigTransferResult::Done) << report.error;
    EXPECT_TRUE(stillHeld);
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), config);
    EXPECT_EQ(Read(program / "admin" / "Pic" / "map.jpg"), "jpeg");
    for (const auto& entry : fs::recursive_directory_iterator(program))
        EXPECT_NE(entry.path().extension(), ".import") << "a staged copy was left";
}

// The disk stalls the rename of a staged copy longer than the import waits:
// the copy is moved into place all the same, once it has landed, and no
// staged copy is left.
TEST_F(ConfigTransferTest, AnImportWhoseCopyIsStillBeingRenamedMovesItIntoPlace)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    const std::string config = Read(program / "KSoft_Config.ini");
    Write(program / "KSoft_Config.ini", "changed");
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(program / "KSoft_Config.ini.import");
    tagConfigTransferReport report;
    bool stillStalled = false;
    InALoop([&] {
        report = ImportConfig(program, target);
        stillStalled = disk.Stalled();
    });
    EXPECT_EQ(report.result, ConfigTransferResult::Done) << report.error;
    EXPECT_TRUE(stillStalled);
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), config);
    for (const auto& entry : fs::recursive_directory_iterator(program))
        EXPECT_NE(entry.path().extension(), ".import") << "a staged copy was left";
}

// The program is asked to end while the import waits for its staged copies,
// one stalled in its rename: the import is refused, the program's files stay
// as they were, and the staged copy goes once it has landed.
TEST_F(ConfigTransferTest, AnImportCutShortByTheEndLeavesNoStagedCopy)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    Write(program / "KSoft_Config.ini", "changed");
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(program / "KSoft_Config.ini.import");
    tagConfigTransferReport report;
    InALoop([&] {
        kavo::test::RunLater([&] {
            kavo::test::PumpUntil([&] { return disk.Stalled(); });
            PostQuitMessage(0);
        });
        report = ImportConfig(program, target);
    });
    EXPECT_EQ(report.result, ConfigTransferResult::CopyFailed);
    EXPECT_EQ(report.error.find("could not be removed"), std::string::npos) << report.error;
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "changed");
    for (const auto& entry : fs::recursive_directory_iterator(program))
        EXPECT_NE(entry.path().extension(), ".import") << "a staged copy was left";
}
