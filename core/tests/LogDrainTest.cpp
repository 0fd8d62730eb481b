/*
 * Runs the drain, the decoder and the store together over a SQLite file in a temporary folder, and
 * checks the rows, error files and shell requests that result. Lines put into the queue are taken
 * by the drain's timer or flush, decoded, and passed through the decoder's callback to the store,
 * which writes a tick's rows together at its end. Once the exit flag is set, a flush stores one
 * closing row and closes the database instead, so reading rows back then needs a new connection
 * given to the store. The fixture saves the global firstOrgDone and puts it back around each test.
 */
#include "core/context/AppQueues.h"
#include "core/context/OrgFlags.h"
#include "core/logs/ErrorFile.h"
#include "core/logs/LogData.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogStore.h"
#include "core/tests/LangTestFolder.h"
#include "core/tests/LogTestWorld.h"
#include "platform/testing/ErrorLines.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Process.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A program folder with a fresh database, the queues, a decoder over a
// small organisation, the store and the drain, wired as the log window
// wires them.
class LogDrainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A run that was broken off may have left a folder under the same process id; its rows
        // would spoil the counts.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        kavo_SQLite_Initialize();
        HANDLE database;
        ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &database), 0);
        ASSERT_EQ(kavo_SQLite_CreateTab(database), 0);
        // The store learns that its database has closed only through this callback, so it is set
        // before a test can close it.
        kavo_SQLite_SetMsgCallback(database, &LogDrainTest::OnDatabaseMessage, this);
        m_store.SetDatabase(database);
        m_store.SetLogin(L"10.0.0.1", L"admin");
        // The flag is global and holds back the drain while false. It is set here so that a test
        // needs to clear it only when the waiting itself is tested.
        m_firstOrgDone = firstOrgDone;
        firstOrgDone = true;
    }
    void TearDown() override
    {
        firstOrgDone = m_firstOrgDone;
        // Exit tests leave the store without a database unless they reopened one, so there may be
        // nothing to disconnect.
        if (m_store.Database())
            kavo_SQLite_DisConnect(m_store.Database());
        kavo_SQLite_UnInitialize();
        std::filesystem::remove_all(m_dir);
    }

    static void OnDatabaseMessage(HANDLE, int message, void* user)
    {
        // Message -1 is the report of the close; other messages are ignored.
        if (message == -1)
            static_cast<LogDrainTest*>(user)->m_store.OnDatabaseClosed();
    }

    int RowCount()
    {
        // A zeroed query sets no condition, and a limit of 0 with no buffer asks for the count
        // alone.
        BYTE query[kLogDataSize] = {};
        return kavo_SQLite_SelectLogData(m_store.Database(), query, 0, nullptr);
    }
    // Reads back up to 100 rows, newest first, so rows.back() is the oldest row read. The buffer
    // holds exactly the 100 packed records the limit allows; the two numbers must change together.
    std::vector<tagLogData> Rows()
    {
        BYTE query[kLogDataSize] = {};
        std::vector<BYTE> bytes(kLogDataSize * 100);
        const int count = kavo_SQLite_SelectLogData(m_store.Database(), query, 100, bytes.data());
        std::vector<tagLogData> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(UnpackLogData(&bytes[i * kLogDataSize]));
        return rows;
    }
    // Gives an empty string when the file does not exist. Binary mode keeps the CR LF pairs that
    // the tests compare.
    std::string ErrorFileText(const char* user)
    {
        std::ifstream in(m_dir / "log" / user / "error.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CString Folder() const { return CString((m_dir.string() + "/").c_str()); }

    // The process id keeps test processes running at the same time out of each other's folder.
    // This member must stay above m_drain, whose initialiser calls Folder() and so reads it.
    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("kavo_logdrain_" + std::to_string(getpid()));
    CLogTestWorld m_world;
    CAppQueues m_queues;
    CLogStore m_store;
    bool m_exiting = false;
    CString m_folderUser = L"admin";
    // The empty parts are the context check and the pane search, which the decoder can do without.
    CLogLineDecoder m_decoder{tagLogDecoderParts{
        {}, [this] { return m_world.Directory(); }, {},
        [this](const CLogEntry& entry) {
            // Counted before the entry is added, so each number shows what was already in the file
            // at that moment.
            m_rowsSeenWhileStoring.push_back(RowCount());
            m_store.AddLogToDatabase(entry, false);
        }}};
    // The folder user and the exit flag are passed as functions, so a test can change either after
    // the drain has been built.
    CLogDrain m_drain{tagLogDrainParts{&m_queues, &m_decoder, &m_store, Folder(), [this] { return m_folderUser; },
                                       [this] { return m_exiting; }}};
    bool m_firstOrgDone = false;
    // The rows in the database as each decoded entry was handed to the store.
    std::vector<int> m_rowsSeenWhileStoring;
};

// Makes the file refuse every new log row, as a full disk or a damaged page
// would, or take them again.
void RefuseRows(const std::filesystem::path& file, bool refuse)
{
    // A second connection is enough, because a trigger is kept in the database file and so also
    // stops inserts made through the store's own connection. Calls must alternate between true and
    // false: creating a trigger that exists, or dropping one that does not, is an SQL error and
    // fails the assertion.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           refuse ? "CREATE TRIGGER refuse BEFORE INSERT ON log_rows BEGIN SELECT RAISE(ABORT, "
                                    "'refused'); END"
                                  : "DROP TRIGGER refuse",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST_F(LogDrainTest, DrainsTenLinesATickInOrder)
{
    // The Num value makes each line different.
    for (int i = 0; i < 25; ++i)
        m_queues.AppendLogLine(CString(L"Op=CMS_Login\nNum=") + CString(std::to_wstring(i).c_str()));
    // 25 lines lose ten a tick: 15 are left, then 5, and the last tick takes the remaining 5.
    for (std::size_t left : {15U, 5U, 0U}) {
        m_drain.OnTimer(true);
        EXPECT_EQ(m_queues.LogLineCount(), left);
    }
    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 25U);
    // The last row is the first line queued, since rows are read newest first.
    EXPECT_STREQ(rows.back().operation, "Start up CMS");
    EXPECT_STREQ(rows[0].userName, "admin");
}

TEST_F(LogDrainTest, ABacklogIsCaughtUpInTheTickNotDropped)
{
    const kavo::CFrozenClock clock;
    // 25 lines over the backlog need three batches in one tick: they leave the backlog plus 15,
    // plus 5, and then minus 5, where the catching up stops.
    const std::size_t lines = CLogDrain::kCatchUpBacklog + 25;
    for (std::size_t i = 0; i < lines; ++i)
        m_queues.AppendLogLine(CString(L"Op=CMS_Login\nNum=") + CString(std::to_wstring(i).c_str()));
    m_drain.OnTimer(true);
    EXPECT_EQ(m_queues.LogLineCount(), CLogDrain::kCatchUpBacklog - 5) << "batches of ten down to the backlog";
    // The queue is now below the backlog, so this tick takes a single batch of ten.
    m_drain.OnTimer(true);
    EXPECT_EQ(m_queues.LogLineCount(), CLogDrain::kCatchUpBacklog - 15) << "then ten a tick again";
}

TEST_F(LogDrainTest, ATicksRowsReachTheDatabaseTogetherInOrder)
{
    // With the clock held still the rows get equal times, so their order when read back depends on
    // the order of storing alone.
    const kavo::CFrozenClock clock;
    const std::size_t lines = CLogDrain::kCatchUpBacklog + 25;
    for (std::size_t i = 0; i < lines; ++i)
        m_queues.AppendLogLine(CString(L"Op=CMS_Login\nNum=") + CString(std::to_wstring(i).c_str()));
    m_drain.OnTimer(true);
    // Worked out from what is left in the queue; by the batches of ten it is 30.
    const std::size_t stored = lines - m_queues.LogLineCount();
    // One zero for each decoded entry: even the last of them was handed over while the file was
    // still empty.
    EXPECT_EQ(m_rowsSeenWhileStoring, std::vector<int>(stored, 0)) << "nothing reaches the file before the tick's end";
    ASSERT_EQ(RowCount(), static_cast<int>(stored));
    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), stored);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string event = rows[i].event;
        // Takes the digits at the end of the event, which are the Num value. With 30 rows stored,
        // row 0 must end in 29 and the last row in 0.
        EXPECT_EQ(event.substr(event.find_last_not_of("0123456789") + 1), std::to_string(stored - 1 - i))
            << "equal times: the newest stored comes first";
    }
}

TEST_F(LogDrainTest, AnEmptyLoginIsTakenFromTheLoginDialog)
{
    // Either one empty takes both.
    const std::pair<const wchar_t*, const wchar_t*> logins[] = {{L"", L"bob"}, {L"10.0.0.1", L""}};
    for (const auto& [server, user] : logins) {
        m_store.SetLogin(server, user);
        m_store.SetLoginSource([](CString* fromServer, CString* fromUser) {
            *fromServer = L"10.9.9.9";
            *fromUser = L"carol";
        });
        CLogEntry entry;
        entry.operation = L"x";
        m_store.AddLogToDatabase(entry, false);
        // The rows of both rounds stay in the table; rows[0] is the one just stored.
        const std::vector<tagLogData> rows = Rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_STREQ(rows[0].userName, "carol");
        EXPECT_EQ(m_store.ServerIP(), CString(L"10.9.9.9"));
    }
}

// Each row carries the number of the language shown when it was stored.
TEST_F(LogDrainTest, ARowCarriesTheLanguageNumber)
{
    CLangTestFolder folder;
    // The language is changed between two rows of the same store, so a number read once and kept
    // would fail on the second row.
    for (int code : {3, 1}) {
        folder.WriteLanguage(kavo::ToNarrow(CInitLanguage::LanguageNameOf(code), CP_UTF8), "[String]\n");
        folder.Select(code);
        ASSERT_EQ(CInitLanguage::GetInstance()->GetLanguageIndex(), code);
        CLogEntry entry;
        // The event holds the code as text, so each row can be checked against itself whatever the
        // order of the rows.
        entry.event.Format(L"%d", code);
        m_store.AddLogToDatabase(entry, false);
    }
    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const tagLogData& row : rows)
        EXPECT_EQ(row.language, std::atoi(row.event)) << row.event;
}

TEST_F(LogDrainTest, RowNumbersCountFromOne)
{
    EXPECT_EQ(m_drain.NextRowNumber(), 1u);
    EXPECT_EQ(m_drain.NextRowNumber(), 2u);
    EXPECT_EQ(m_drain.NextRowNumber(), 3u);
}

// Either condition alone must hold the queue back: the first tick has the organisation but no
// login, the second the login but no organisation. The line stays queued through both and is
// stored once both are there.
TEST_F(LogDrainTest, WaitsForTheLoginAndTheFirstOrganisation)
{
    m_queues.AppendLogLine(L"Op=CMS_Login");
    m_drain.OnTimer(false);
    firstOrgDone = false;
    m_drain.OnTimer(true);
    EXPECT_EQ(m_queues.LogLineCount(), 1U);
    firstOrgDone = true;
    m_drain.OnTimer(true);
    EXPECT_EQ(m_queues.LogLineCount(), 0U);
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(LogDrainTest, UnknownIdsAreStoredAndAppendedRawToTheUsersErrorFile)
{
    // Four lines give three rows. X9 and S7 are unknown, so the first and last lines also go to
    // the error file; D1 with channel 0 is known and is only stored. The Dorvan_Init line is
    // dropped as a whole, so its unknown X9 leaves no trace in either place.
    m_queues.AppendLogLine(L"Time=20130703_101530\nOp=RealPlay_Start\nDevId=X9");
    m_queues.AppendLogLine(L"Op=RealPlay_Start\nDevId=D1\nChl=0");
    m_queues.AppendLogLine(L"Op=Dorvan_Init\nDevId=X9");
    m_queues.AppendLogLine(L"Op=CMS_Discon\nSevId=S7");
    m_drain.FlushLogQueue();
    EXPECT_EQ(RowCount(), 3);
    // Each record is the raw line, CR LF, the server address and user with nothing between them,
    // and CR LF again. The line feeds inside the raw line stay as they are.
    EXPECT_EQ(ErrorFileText("admin"), "Time=20130703_101530\nOp=RealPlay_Start\nDevId=X9\r\n10.0.0.1admin\r\n"
                                      "Op=CMS_Discon\nSevId=S7\r\n10.0.0.1admin\r\n");
}

TEST_F(LogDrainTest, ErrorFileFolderNameIsCleanedAndLongLinesKeepTheirEnding)
{
    // Used as it stands, this name would lead from the log folder up to "evil" beside it.
    m_folderUser = L"../evil";
    m_queues.AppendLogLine(CString(L"Op=RealPlay_Start\nDevId=X9\nText=") + CString(L'y', 2000));
    m_drain.FlushLogQueue();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "evil"));
    std::vector<std::filesystem::path> written;
    // The cleaned name is not fixed by the test. It only requires exactly one file, exactly one
    // folder below "log".
    for (const auto& item : std::filesystem::recursive_directory_iterator(m_dir / "log")) {
        if (item.is_regular_file())
            written.push_back(item.path());
    }
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].parent_path().parent_path(), m_dir / "log");
    std::ifstream in(written[0], std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The limit covers the whole record, so it is the line that gives way and not the ending.
    EXPECT_EQ(text.size(), static_cast<size_t>(ErrorFile::kMaxTextBytes));
    // The ending is 17 bytes long: 2 for CR LF, 8 for the address, 5 for "admin" and 2 for CR LF.
    // It names the user of the store's login, not the one the folder is named after.
    EXPECT_EQ(text.substr(text.size() - 17), "\r\n10.0.0.1admin\r\n");
}

TEST_F(LogDrainTest, ExitStoresTheClosingRowClosesTheDatabaseAndRestartsWhenAsked)
{
    kavo::CFrozenClock clock;
    kavo::CClock::SetNowMs(1373019330000LL);  // 2013-07-05 10:15:30 UTC
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scoped(responder);
    m_queues.AppendLogLine(L"Op=CMS_Login");
    m_store.SetRestartOnExit(true);
    // The flag turns the same flush into the exit path: the queued line is not decoded any more
    // and is still in the queue afterwards.
    m_exiting = true;
    m_drain.FlushLogQueue();

    EXPECT_FALSE(m_store.Database());
    // The connection being gone and the close being reported are two separate facts; this one
    // needs the callback set in SetUp.
    EXPECT_TRUE(m_store.IsDatabaseClosed());
    // The request is used up by the restart, so it cannot start the program twice.
    EXPECT_FALSE(m_store.RestartOnExit());
    EXPECT_EQ(m_queues.LogLineCount(), 1U);
    ASSERT_EQ(responder.ShellRequests().size(), 1U);
    EXPECT_EQ(responder.ShellRequests()[0].verb, L"open");
    EXPECT_EQ(responder.ShellRequests()[0].parameters, L"");

    // The row is there when the database is opened again.
    HANDLE again;
    ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &again), 0);
    // Rows() reads through the store, and TearDown disconnects whatever the store holds, so the
    // new connection is handed over to it.
    m_store.SetDatabase(again);
    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].logClass, 1);
    EXPECT_EQ(rows[0].type, 1);
    EXPECT_EQ(rows[0].sourceKind, 0);
    EXPECT_STREQ(rows[0].operation, "Close CMS");
    EXPECT_STREQ(rows[0].result, "Par");
    EXPECT_STREQ(rows[0].event, "IP:10.0.0.1 Port:9000 and user:admin");
    // Only the length of "yyyy-mm-dd hh:mm:ss" is checked, which keeps the test independent of the
    // time zone.
    EXPECT_EQ(std::string(rows[0].time).size(), 19U);
}

// Without the restart flag the exit starts nothing; without a connection it
// stores, closes and starts nothing even when a restart was asked for.
TEST_F(LogDrainTest, TheExitRestartsOnlyWhenAskedAndConnected)
{
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scoped(responder);
    m_exiting = true;
    m_store.SetRestartOnExit(false);
    // This flush uses up the connection, which sets the stage for the second half.
    m_drain.FlushLogQueue();
    EXPECT_FALSE(m_store.Database());
    EXPECT_TRUE(responder.ShellRequests().empty());

    m_store.SetRestartOnExit(true);
    m_drain.FlushLogQueue();
    EXPECT_TRUE(responder.ShellRequests().empty());
    // Nothing was started, so the request is still pending, unlike after a connected exit.
    EXPECT_TRUE(m_store.RestartOnExit());
    HANDLE again;
    ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &again), 0);
    m_store.SetDatabase(again);
    EXPECT_EQ(Rows().size(), 1u) << "the closing row of the connected exit only";
}

// The closing row's words are the language's.
TEST_F(LogDrainTest, TheClosingRowIsTranslated)
{
    CLangTestFolder folder;
    // The event is built from two translated pieces with the login between them: "IP:", the
    // address and a space, then "Port:9000 and user:" and the user. The port is part of the second
    // key, so a language file must repeat it exactly.
    folder.WriteLanguage("Chinese", "[String]\nClose CMS=Close-T\nPar=Par-T\nIP:=Ip-T\nPort:9000 and user:=PortUser-T\n");
    folder.Select(1);
    m_exiting = true;
    m_drain.FlushLogQueue();
    HANDLE again;
    ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &again), 0);
    m_store.SetDatabase(again);
    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].operation, "Close-T");
    EXPECT_STREQ(rows[0].result, "Par-T");
    EXPECT_STREQ(rows[0].event, "Ip-T10.0.0.1 PortUser-Tadmin");
}

TEST_F(LogDrainTest, AClosedStoreStoresNothingAndACloseThatIsNeverReportedEndsTheWait)
{
    // Without the callback the close is never reported. A limit of 0 then ends the wait at once;
    // otherwise the test would have to sit through the full wait.
    kavo_SQLite_SetMsgCallback(m_store.Database(), nullptr, nullptr);
    m_store.SetCloseWaitLimit(0);
    CLogEntry entry;
    m_store.AddLogToDatabase(entry, true);
    // The store gives up its handle even though the close was not confirmed, so the two checks
    // differ here.
    EXPECT_FALSE(m_store.Database());
    EXPECT_FALSE(m_store.IsDatabaseClosed());
    // A second closing call finds no database and must return without storing or waiting.
    m_store.AddLogToDatabase(entry, true);
    EXPECT_FALSE(m_store.Database());
}

TEST_F(LogDrainTest, AFailedBatchIsReportedAndKeptUntilTheFileTakesRowsAgain)
{
    // Rows kept or lost are the administrator's to know, without a debugger too.
    kavo::test::CErrorLines told;
    // Does by hand what a tick does: the rows are gathered between the two calls, and EndBatch
    // tries to write them.
    const auto batch = [this](std::initializer_list<const wchar_t*> events) {
        m_store.BeginBatch();
        for (const wchar_t* event : events) {
            CLogEntry entry;
            entry.event = event;
            m_store.AddLogToDatabase(entry, false);
        }
        m_store.EndBatch();
    };
    RefuseRows(m_dir / "log.db", true);
    batch({L"first", L"second"});
    // This batch fails as well and its row joins the two already kept, but no second report is
    // made.
    batch({L"third"});
    EXPECT_EQ(RowCount(), 0);
    RefuseRows(m_dir / "log.db", false);
    // The new row goes behind those kept: the order read back shows that the three older ones were
    // inserted first.
    batch({L"fourth"});

    const std::vector<tagLogData> rows = Rows();
    const char* const newestFirst[] = {"fourth", "third", "second", "first"};
    ASSERT_EQ(rows.size(), std::size(newestFirst));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_STREQ(rows[i].event, newestFirst[i]);
    // The first report counts the failed batch, 2 rows. The second counts all that was written on
    // recovery: the three kept rows and the new one, 4 in all.
    EXPECT_EQ(told.Lines("log: "), (std::vector<std::string>{
                                "log: 2 rows could not be stored (result -6), kept to be stored with the next rows",
                                "log: the database takes rows again, the 4 rows kept are stored"}));
}

TEST_F(LogDrainTest, RowsKeptPastTheBoundAreLostOldestFirstAndReported)
{
    // Rows kept or lost are the administrator's to know, without a debugger too.
    kavo::test::CErrorLines told;
    RefuseRows(m_dir / "log.db", true);
    m_store.BeginBatch();
    CLogEntry entry;
    // Five rows more than the store will keep. The events are numbered from 0, so 0 to 4 are the
    // ones to be lost and 5 is the oldest kept.
    for (int n = 0; n < CLogStore::kMaxWaitingRows + 5; ++n) {
        entry.event = std::to_wstring(n).c_str();
        m_store.AddLogToDatabase(entry, false);
    }
    m_store.EndBatch();
    RefuseRows(m_dir / "log.db", false);
    // An empty batch is enough to make the store try the kept rows again.
    m_store.BeginBatch();
    m_store.EndBatch();

    EXPECT_EQ(RowCount(), CLogStore::kMaxWaitingRows);
    const std::vector<tagLogData> rows = Rows();
    // Written to hold even when Rows() reaches its limit of 100. If all kept rows were read, the
    // last is number 5; if only 100 were, it is the hundredth newest.
    EXPECT_STREQ(rows.back().event, std::to_string(CLogStore::kMaxWaitingRows + 5 - rows.size()).c_str());
    // The three reports are the failed batch, the rows lost and the recovery, in that order.
    ASSERT_EQ(told.Lines("log: ").size(), 3U);
    EXPECT_EQ(told.Lines("log: ")[1], "log: the database still takes no rows, the 5 oldest rows kept are lost");
}

TEST_F(LogDrainTest, AtCloseRowsWaitingAreStoredBeforeTheClosingRowOrReportedLost)
{
    // The refused round must come first: it leaves the table empty, and the other round counts on
    // finding exactly its own three rows.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the file refuses rows" : "the file takes rows");
        // Made anew in each round, so the reports of the refused round are not seen in the next.
        kavo::test::CErrorLines told;
        m_store.SetCloseWaitLimit(0);
        m_store.BeginBatch();
        CLogEntry entry;
        for (const wchar_t* event : {L"first", L"second"}) {
            entry.event = event;
            m_store.AddLogToDatabase(entry, false);
        }
        // When rows are refused, the batch is ended and its two rows are kept as failed ones. In
        // the other round the batch is still open when the closing row arrives, and closing has to
        // write it out.
        if (refused) {
            RefuseRows(m_dir / "log.db", true);
            m_store.EndBatch();
        }
        entry.event = L"closing";
        m_store.AddLogToDatabase(entry, true);

        HANDLE again;
        ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &again), 0);
        // The next round closes this connection too, so it needs the callback that reports the
        // close.
        kavo_SQLite_SetMsgCallback(again, &LogDrainTest::OnDatabaseMessage, this);
        m_store.SetDatabase(again);
        const std::vector<tagLogData> rows = Rows();
        if (refused) {
            EXPECT_TRUE(rows.empty());
            ASSERT_FALSE(told.Lines("log: ").empty());
            // Only the two waiting rows are counted; the closing row, refused as well, is not
            // among them.
            EXPECT_EQ(told.Lines("log: ").back(), "log: 2 rows could not be stored (result -6) and are lost");
            // The trigger lives in the file and would otherwise still refuse rows in the second
            // round.
            RefuseRows(m_dir / "log.db", false);
        } else {
            ASSERT_EQ(rows.size(), 3U);
            EXPECT_STREQ(rows[0].event, "closing");
            EXPECT_STREQ(rows[2].event, "first");
            EXPECT_TRUE(told.Lines("log: ").empty());
        }
    }
}
