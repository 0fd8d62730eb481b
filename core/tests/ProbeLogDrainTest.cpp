// Blind probes: the log queue drain (ten lines a tick, only once logged in
// and the organisation first loaded), the error file, the stored log rows,
// the closing row at exit and the restart.

#include "core/context/AppQueues.h"
#include "core/context/ModulePath.h"
#include "core/context/OrgFlags.h"
#include "core/logs/LogData.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogEntry.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogStore.h"
#include "core/tests/LangTestFolder.h"
#include "core/tests/LogTestWorld.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/StringPrint.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinUser.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// These tests follow log lines from the queue through the drain and decoder into a real SQLite
// file, and check the rows, the error file and the behaviour at exit. A timer tick moves lines
// only when the user is logged in and the global firstOrgDone is set. Decoded entries are recorded
// on their way to the store, so a test can compare what was decoded with what was written. The
// last test stands apart and checks the byte layout of one packed row.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The storage layer calls this with the pointer given at registration, which must be the
// CLogStore. Only message -1 is passed on, as the news that the database has closed; other
// messages are ignored.
void OnStorageMessage(HANDLE, int message, void* user)
{
    if (message == -1)
        static_cast<CLogStore*>(user)->OnDatabaseClosed();
}

class ProbeLogDrain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // German wording under "English" shows which texts went through the language service. A
        // key without an entry, such as "Open video", is stored as it is.
        m_lang.WriteLanguage("English", "[String]\nClose CMS=CMS#beenden\nPar=Gut\nIP:=Adresse:\n"
                                        "Port:9000 and user:=Port 9000 Nutzer:\n");
        m_lang.Select(2);
        // This flag is global and outlives the test, so TearDown sets it back to false.
        firstOrgDone = true;
        m_dbPath = (m_folder.Path() / "probe.db").string();
        kavo_SQLite_Initialize();
        Connect();
        m_store.SetLogin(L"10.0.0.5", L"alice");
        m_store.SetCloseWaitLimit(2000);

        tagLogDecoderParts decoderParts;
        decoderParts.contextAlive = [] { return true; };
        decoderParts.directory = [this]() -> IOrgDirectoryService* { return m_world.Directory(); };
        // The entry is recorded before it goes to the store, so m_decoded grows even when the
        // store has no database.
        decoderParts.store = [this](const CLogEntry& entry) {
            m_decoded.push_back(entry);
            m_store.AddLogToDatabase(entry, false);
        };
        m_decoder = std::make_unique<CLogLineDecoder>(decoderParts);

        tagLogDrainParts parts;
        parts.queues = &m_queues;
        parts.decoder = m_decoder.get();
        parts.store = &m_store;
        parts.programFolder = m_folder.Folder() + L"/";
        parts.folderUser = [] { return CString(L"alice"); };
        // The drain asks through this function each time, so a test can set m_exiting after the
        // drain has been built.
        parts.exiting = [this] { return m_exiting; };
        m_drain = std::make_unique<CLogDrain>(parts);
    }
    void TearDown() override
    {
        // After an exit test the store has already given up its handle; the check keeps the
        // connection from being closed a second time.
        if (m_store.Database())
            kavo_SQLite_DisConnect(m_store.Database());
        firstOrgDone = false;
    }
    void Connect()
    {
        HANDLE database{};
        ASSERT_GE(kavo_SQLite_Connect(m_dbPath.c_str(), &database), 0);
        ASSERT_GE(kavo_SQLite_CreateTab(database), 0);
        // The callback is registered before the store receives the handle, so the store can't
        // start a close whose message would go unheard.
        kavo_SQLite_SetMsgCallback(database, &OnStorageMessage, &m_store);
        m_store.SetDatabase(database);
    }
    // The rows stored so far, oldest first (reads a connection of its own).
    std::vector<tagLogData> Rows()
    {
        // A separate connection lets the rows be read even after the store has closed its own.
        HANDLE reader{};
        EXPECT_GE(kavo_SQLite_Connect(m_dbPath.c_str(), &reader), 0);
        LogDataBytes query{};
        // The first call passes no buffer and only returns the row count; the second fills a
        // buffer of count times kLogDataSize bytes. A negative count, meaning failure, is treated
        // as no rows.
        const int count = kavo_SQLite_SelectLogData(reader, query.data(), 0, nullptr);
        std::vector<BYTE> bytes(static_cast<size_t>(std::max(count, 0)) * kLogDataSize);
        const int got = count > 0 ? kavo_SQLite_SelectLogData(reader, query.data(), count, bytes.data()) : 0;
        kavo_SQLite_DisConnect(reader);
        std::vector<tagLogData> rows;
        // The query delivers the newest row first, so walking backwards gives the oldest first.
        for (int i = got - 1; i >= 0; --i)
            rows.push_back(UnpackLogData(bytes.data() + static_cast<size_t>(i) * kLogDataSize));
        return rows;
    }
    // The "alice" in this path comes from folderUser, not from the login held by the store.
    std::filesystem::path ErrorFile() const { return m_folder.Path() / "log" / "alice" / "error.txt"; }
    void Queue(const std::string& line) { m_queues.AppendLogLine(CString(line.c_str())); }

    CLangTestFolder m_lang;
    CTestFolder m_folder{"probe_logdrain"};
    std::string m_dbPath;
    CLogTestWorld m_world;
    // The drain holds pointers to the queues, the store and the decoder. Members are destroyed in
    // reverse order, so the drain goes before everything it points to; keep it declared after
    // them.
    CAppQueues m_queues;
    CLogStore m_store;
    std::vector<CLogEntry> m_decoded;
    std::unique_ptr<CLogLineDecoder> m_decoder;
    std::unique_ptr<CLogDrain> m_drain;
    bool m_exiting = false;
    kavo::CRecordingResponder m_responder;
    kavo::CScopedUiResponder m_hook{m_responder};
};

TEST_F(ProbeLogDrain, TenLinesATickInOrder)
{
    // Twenty-five lines need three ticks: 10, 10 and the remaining 5. The number in each line
    // proves that the order survives.
    for (int i = 1; i <= 25; ++i)
        Queue("Op=RealPlay_Start\nRet=0\nNum=" + std::to_string(i));
    m_drain->OnTimer(true);
    EXPECT_EQ(m_decoded.size(), 10u);
    EXPECT_EQ(m_queues.LogLineCount(), 15u);
    m_drain->OnTimer(true);
    EXPECT_EQ(m_decoded.size(), 20u);
    m_drain->OnTimer(true);
    ASSERT_EQ(m_decoded.size(), 25u);
    EXPECT_EQ(m_queues.LogLineCount(), 0u);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(m_decoded[i].event, CString(L"Number\xFF1A") + CString(std::to_wstring(i + 1).c_str())) << i;
    EXPECT_EQ(Rows().size(), 25u);
}

TEST_F(ProbeLogDrain, AtMostTenLinesATickEvenWithALongBacklog)
{
    // Up to the catch-up backlog the drain keeps to ten a tick; beyond it,
    // batches of ten bring the queue down to the backlog so the bounded
    // queue never drops a line.
    for (int i = 1; i <= 150; ++i)
        Queue("Op=RealPlay_Start\nRet=0\nNum=" + std::to_string(i));
    // With 150 lines the first tick takes five batches of ten and stops at 100 left. At exactly
    // 100 the normal pace applies again, so the second tick takes ten and leaves 90.
    m_drain->OnTimer(true);
    EXPECT_EQ(m_decoded.size(), 50u);
    EXPECT_EQ(m_queues.LogLineCount(), 100u);
    m_drain->OnTimer(true);
    EXPECT_EQ(m_decoded.size(), 60u);
    EXPECT_EQ(m_queues.LogLineCount(), 90u);
}

TEST_F(ProbeLogDrain, NothingIsDrainedBeforeLoginOrBeforeTheFirstOrganisationLoad)
{
    // Each of the first two ticks lacks one condition: first the login, then the organisation
    // load. The lines must wait in the queue, not be lost, since the third tick still decodes all
    // three.
    for (int i = 0; i < 3; ++i)
        Queue("Op=RealPlay_Start\nRet=0");
    m_drain->OnTimer(false);
    firstOrgDone = false;
    m_drain->OnTimer(true);
    EXPECT_TRUE(m_decoded.empty());
    EXPECT_EQ(m_queues.LogLineCount(), 3u);
    firstOrgDone = true;
    m_drain->OnTimer(true);
    EXPECT_EQ(m_decoded.size(), 3u);
}

TEST_F(ProbeLogDrain, LineNamingAnUnknownDeviceIsStoredAndAppendedToTheErrorFile)
{
    std::filesystem::create_directories(ErrorFile().parent_path());
    std::ofstream(ErrorFile(), std::ios::binary) << "earlier\r\n";

    // The first line names an unknown device and the third an unknown server, so both belong in
    // the error file. The second names D1, which the test world knows, and must not appear there.
    const std::string first = "Time=20130703_101530\nOp=RealPlay_Start\nRet=0\nDevId=GHOST\nChl=1";
    const std::string second = "Op=RealPlay_Stop\nRet=0\nDevId=D1\nChl=1";
    const std::string third = "Op=RealPlay_Stop\nRet=0\nSevId=NOPE";
    Queue(first);
    Queue(second);
    Queue(third);
    m_drain->OnTimer(true);
    // Each entry is the raw line, a line break, then server and user joined without a separator.
    // The "earlier" text must survive because the file is appended to.
    EXPECT_EQ(ReadFile(ErrorFile()), "earlier\r\n" + first + "\r\n10.0.0.5alice\r\n" + third + "\r\n10.0.0.5alice\r\n");

    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    const tagLogData* ghost = nullptr;
    const tagLogData* known = nullptr;
    for (const tagLogData& row : rows) {
        // Rows are picked by content, not position. Only the first line carries a time, and
        // 20130703_101530 is stored as 2013-07-03 10:15:30.
        if (std::string(row.time) == "2013-07-03 10:15:30")
            ghost = &row;
        if (std::string(row.sourceId) == "D1")
            known = &row;
    }
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(known, nullptr);
    EXPECT_STREQ(ghost->operation, "Open video");
    // Ret=0 becomes the key "Par", which the language file turns into "Gut".
    EXPECT_STREQ(ghost->result, "Gut");
    EXPECT_STREQ(ghost->event, "Device\xEF\xBC\x9ANothing Channel\xEF\xBC\x9ANothing");
    EXPECT_EQ(ghost->logClass, 2);
    EXPECT_EQ(ghost->type, 12);
    EXPECT_STREQ(ghost->userName, "alice");
    EXPECT_EQ(ghost->language, 2);
    EXPECT_EQ(known->sourceKind, 2);
}

TEST_F(ProbeLogDrain, TheErrorFileFolderIsCreatedWhenMissing)
{
    ASSERT_FALSE(std::filesystem::exists(m_folder.Path() / "log"));
    Queue("Op=RealPlay_Start\nDevId=GHOST");
    m_drain->OnTimer(true);
    EXPECT_EQ(ReadFile(ErrorFile()), "Op=RealPlay_Start\nDevId=GHOST\r\n10.0.0.5alice\r\n");
}

TEST_F(ProbeLogDrain, DroppedLinesReachNeitherTheDatabaseNorTheErrorFile)
{
    // The unknown device would normally put a line in the error file, so its absence shows that
    // these four operations are dropped before that step.
    for (const char* op : {"Dorvan_Init", "Dorvan_Uninit", "DorvanObj_Init", "DorvanObj_Uninit"})
        Queue(std::string("DevId=GHOST\nOp=") + op);
    m_drain->OnTimer(true);
    EXPECT_TRUE(m_decoded.empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(std::filesystem::exists(ErrorFile()));
}

TEST_F(ProbeLogDrain, AtExitOneClosingRowIsStoredAndQueuedLinesStay)
{
    Queue("Op=RealPlay_Start\nRet=0");
    Queue("Op=RealPlay_Stop\nRet=0");
    // The exit flag must be set before the flush: it makes the flush write the closing row and
    // close the database instead of draining the two lines.
    m_exiting = true;
    m_drain->FlushLogQueue();
    EXPECT_TRUE(m_decoded.empty());
    EXPECT_EQ(m_queues.LogLineCount(), 2u) << "the queue is left untouched";
    EXPECT_EQ(m_store.Database(), HANDLE{}) << "the database is closed";
    EXPECT_TRUE(m_store.IsDatabaseClosed());
    EXPECT_TRUE(m_responder.ShellRequests().empty()) << "no restart unless asked";

    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    const tagLogData& row = rows[0];
    EXPECT_EQ(row.logClass, 1);
    EXPECT_EQ(row.type, 1);
    EXPECT_STREQ(row.operation, "CMS beenden");
    EXPECT_STREQ(row.result, "Gut");
    // The text is built from two translated pieces, each followed by its value: "Adresse:" with
    // the server, a blank, then "Port 9000 Nutzer:" with the user.
    EXPECT_STREQ(row.event, "Adresse:10.0.0.5 Port 9000 Nutzer:alice");
    EXPECT_STREQ(row.sourceId, "");
    EXPECT_EQ(row.sourceKind, 0);
    EXPECT_STREQ(row.userName, "alice");
    // The closing row takes the time of the run, so only its format can be checked.
    EXPECT_TRUE(std::regex_match(row.time, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << row.time;

    // Every later row stores nothing.
    CLogEntry later;
    later.operation = L"late";
    m_store.AddLogToDatabase(later, false);
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ProbeLogDrain, RestartAfterTheCloseWhenAsked)
{
    m_store.SetRestartOnExit(true);
    m_exiting = true;
    m_drain->FlushLogQueue();
    const auto shell = m_responder.ShellRequests();
    ASSERT_EQ(shell.size(), 1u);
    const ModulePathInfo program = GetModulePathInfo(HINSTANCE{});
    EXPECT_EQ(shell[0].file, program.fullPath);
    EXPECT_EQ(shell[0].parameters, CString(L""));
    // The folder may be passed with or without its final slash; both name the same directory.
    EXPECT_TRUE(shell[0].directory == program.folder || shell[0].directory + L"/" == program.folder)
        << CStringA(shell[0].directory).GetString();
    EXPECT_EQ(shell[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(shell[0].verb.IsEmpty() || shell[0].verb == CString(L"open"));
    EXPECT_FALSE(m_store.RestartOnExit()) << "the flag is cleared";
}

TEST_F(ProbeLogDrain, WithoutADatabaseNothingIsStoredClosedOrRestarted)
{
    // The handle is kept aside and put back, because TearDown disconnects whatever the store holds
    // and Rows needs the file created in SetUp.
    const HANDLE database = m_store.Database();
    m_store.SetDatabase(HANDLE{});
    m_store.SetRestartOnExit(true);
    CLogEntry entry;
    entry.operation = L"x";
    // Passing true asks for the close as well, yet without a database the restart flag stays set
    // and nothing is launched.
    m_store.AddLogToDatabase(entry, true);
    EXPECT_TRUE(m_responder.ShellRequests().empty());
    EXPECT_TRUE(m_store.RestartOnExit());
    m_store.SetDatabase(database);
    EXPECT_TRUE(Rows().empty());

    // The error file still works without a database.
    m_store.SetDatabase(HANDLE{});
    Queue("Op=RealPlay_Start\nDevId=GHOST");
    m_drain->OnTimer(true);
    EXPECT_TRUE(std::filesystem::exists(ErrorFile()));
    m_store.SetDatabase(database);
}

TEST_F(ProbeLogDrain, AnEmptyLoginIsTakenFromTheLoginDialog)
{
    // Only the server is empty, but both values are taken from the login source: "bob" is replaced
    // by "carol" too.
    m_store.SetLogin(L"", L"bob");
    m_store.SetLoginSource([](CString* server, CString* user) {
        *server = L"10.9.9.9";
        *user = L"carol";
    });
    CLogEntry entry;
    entry.operation = L"x";
    m_store.AddLogToDatabase(entry, false);
    const std::vector<tagLogData> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].userName, "carol");
    EXPECT_EQ(m_store.ServerIP(), CString(L"10.9.9.9"));
}

TEST_F(ProbeLogDrain, RowNumbersCountFromOne)
{
    EXPECT_EQ(m_drain->NextRowNumber(), 1u);
    EXPECT_EQ(m_drain->NextRowNumber(), 2u);
    EXPECT_EQ(m_drain->NextRowNumber(), 3u);
}

TEST(ProbeLogRecord, LogRowBytes)
{
    CLogEntry entry;
    entry.logClass = 3;
    entry.type = 17;
    entry.time = L"2013-07-03 10:15:30";
    // The event field runs from byte 32 to 287, 256 bytes in all, so 300 characters are cut to 255
    // and a closing zero.
    entry.event = CString(std::wstring(300, L'e').c_str());
    entry.operation = L"Alarm appear";
    entry.result = L"Par";
    entry.sourceId = L"H1";
    entry.sourceKind = 6;
    const tagLogData record = MakeLogData(entry, L"alice", 4);
    const LogDataBytes bytes = PackLogData(record);
    ASSERT_EQ(bytes.size(), 784u);
    auto text = [&](size_t offset) { return std::string(reinterpret_cast<const char*>(bytes.data() + offset)); };
    // Integers are stored low byte first, so 4 is 04 00 00 00. The top byte is made unsigned
    // before the shift by 24, since a value of 0x80 or more would otherwise reach the sign bit of
    // an int.
    auto integer = [&](size_t offset) {
        return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
                                    | static_cast<uint32_t>(bytes[offset + 3]) << 24);
    };
    EXPECT_EQ(text(0), "2013-07-03 10:15:30");
    EXPECT_EQ(text(32), std::string(255, 'e')) << "cut to its field with the zero";
    EXPECT_EQ(bytes[32 + 255], 0);
    EXPECT_EQ(text(288), "Alarm appear");
    EXPECT_EQ(text(320), "Par");
    EXPECT_EQ(integer(576), 3);
    EXPECT_EQ(integer(580), 17);
    EXPECT_EQ(text(584), "H1");
    EXPECT_EQ(integer(648), 6);
    EXPECT_EQ(text(652), "alice");
    EXPECT_EQ(integer(716), 4);
    // The last integer ends at byte 720; the remaining 64 bytes of the 784 must be zero.
    for (size_t i = 720; i < 784; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    const tagLogData back = UnpackLogData(bytes.data());
    EXPECT_STREQ(back.operation, "Alarm appear");
    EXPECT_EQ(back.sourceKind, 6);
}

} // namespace
