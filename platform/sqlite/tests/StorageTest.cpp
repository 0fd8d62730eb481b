/*
 * Exercises the kavo_SQLite calls through real database files, checking both what the calls return
 * and what lands on disk. Records are flat byte buffers: helpers put text and integers at fixed
 * offsets, and tests compare the bytes after a read. The fixture makes a new directory and
 * initialises the library before a test body runs. A test then opens a handle, creates the tables,
 * writes and reads, and often disconnects and reopens so that the result has to come from the
 * file. Some tests use sqlite3 directly, to see the stored columns or to plant a file in a given
 * state.
 */
#include "platform/sqlite/RecordLayout.h"
#include "platform/sqlite/StorageTest.h"
#include "platform/sqlite/VLXSQLite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

using LogRow = std::array<unsigned char, kLogDataSize>;

std::string ReadFile(const fs::path& path)
{
    // Binary mode matters because callers compare whole files before and after a call. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void PutText(unsigned char* record, std::size_t offset, std::size_t width, const std::string& text)
{
    WriteText(record, offset, width, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

std::string GetText(const unsigned char* record, std::size_t offset, std::size_t width)
{
    const auto text = ReadText(record, offset, width);
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// The offsets are literal here, while MakeQuery uses the named constants, so a log test also ties
// those constants to the record's real positions. The time is repeated inside the event text,
// which makes rows with different times differ in two fields.
LogRow MakeRow(const std::string& time, const std::string& user, const std::string& source = {}, int kind = 0)
{
    LogRow row{};
    PutText(row.data(), 0, 32, time);
    PutText(row.data(), 32, 256, "event at " + time);
    PutText(row.data(), 288, 32, "Login");
    PutText(row.data(), 320, 256, "Success");
    WriteInt32(row.data(), 576, 2);
    WriteInt32(row.data(), 580, 12);
    PutText(row.data(), 584, 64, source);
    WriteInt32(row.data(), 648, kind);
    PutText(row.data(), 652, 64, user);
    WriteInt32(row.data(), 716, 2);
    return row;
}

// An empty bound, user or source and a kind of 0 leave that condition out: with both bounds empty
// too, the query matches the whole table.
LogRow MakeQuery(const std::string& begin, const std::string& end, const std::string& user = {},
                 const std::string& source = {}, int kind = 0)
{
    LogRow query{};
    PutText(query.data(), kLogQueryBeginOffset, 32, begin);
    PutText(query.data(), kLogQueryEndOffset, 32, end);
    PutText(query.data(), kLogUserOffset, 64, user);
    PutText(query.data(), kLogSourceIdOffset, 64, source);
    WriteInt32(query.data(), kLogSourceKindOffset, kind);
    return query;
}

// Fills every field of a record with a value of its own, so that a field
// stored in the wrong column or at the wrong offset shows.
std::vector<unsigned char> DistinctRecord(const tagRecordLayout& layout)
{
    std::vector<unsigned char> record(layout.size, 0);
    int n = 1;
    for (const tagRecordField& field : layout.fields)
    {
        // The factor spreads the value over several bytes and the sign alternates: field 1 gets
        // 1000003, field 2 gets -2000006. A lost byte, sign or swapped field therefore changes the
        // record.
        if (field.kind == FieldKind::Int32)
            WriteInt32(record.data(), field.offset, n * 1000003 * (n % 2 ? 1 : -1));
        else
            PutText(record.data(), field.offset, field.width, std::string(field.column) + "-" + std::to_string(n));
        ++n;
    }
    return record;
}

class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kavo-sqlite-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_file = m_dir / "KSoft_Sqlite.db";
        // Must come before any Connect, which answers KAVO_SQLITE_E_NOT_INIT otherwise.
        ASSERT_EQ(kavo_SQLite_Initialize(), KAVO_SQLITE_OK);
    }

    void TearDown() override
    {
        // The library is shut down first, while the directory still exists, because several tests
        // end with their handle open.
        kavo_SQLite_UnInitialize();
        fs::remove_all(m_dir);
    }

    // Returns a value, so it has to use the EXPECT macros: the ASSERT ones need a function
    // returning void. A failed connect is therefore recorded, but the test goes on.
    HANDLE Open()
    {
        HANDLE h;
        EXPECT_EQ(kavo_SQLite_Connect(m_file.c_str(), &h), KAVO_SQLITE_OK);
        EXPECT_TRUE(h);
        EXPECT_EQ(kavo_SQLite_CreateTab(h), KAVO_SQLITE_OK);
        return h;
    }

    // A failed ASSERT here leaves Add, not the test that called it.
    void Add(HANDLE h, const LogRow& row) { ASSERT_EQ(kavo_SQLite_AddLogData(h, row.data()), KAVO_SQLITE_OK); }

    std::vector<LogRow> Select(HANDLE h, const LogRow& query, int max = 100)
    {
        std::vector<LogRow> rows(max);
        const int n = kavo_SQLite_SelectLogData(h, query.data(), max, rows.data());
        EXPECT_GE(n, 0);
        // On success n is the number of rows filled in, so the unused tail is cut off. A negative
        // error code becomes an empty vector instead of a huge size.
        rows.resize(std::max(n, 0));
        return rows;
    }

    fs::path m_dir;
    fs::path m_file;
};

TEST_F(StorageTest, SingleRecordsRoundTripByteForByteThroughTheFile)
{
    for (const tagRecordLayout* layout : {&LoginRecordLayout(), &LocalConfigLayout()})
    {
        // Comparing addresses works because the layout function returns a reference to the same
        // object each time.
        const bool login = layout == &LoginRecordLayout();
        auto add = login ? kavo_SQLite_AddLoginData : kavo_SQLite_AddLocalConfigData;
        auto select = login ? kavo_SQLite_SelectLoginData : kavo_SQLite_SelectLocalConfigData;

        HANDLE h = Open();
        // A fill pattern that is not zero shows whether a select that finds nothing still writes
        // to the buffer. In the second pass the file already holds a login record, so the answer 0
        // also shows that the two kinds are kept apart.
        std::vector<unsigned char> untouched(layout->size, 0x5A);
        EXPECT_EQ(select(h, untouched.data()), 0) << layout->table;
        EXPECT_EQ(untouched, std::vector<unsigned char>(layout->size, 0x5A)) << "no record: buffer left alone";

        const auto first = DistinctRecord(*layout);
        ASSERT_EQ(add(h, first.data()), KAVO_SQLITE_OK);
        auto second = first;
        // One changed integer is enough to tell which of the two stores the later read returns.
        WriteInt32(second.data(), layout->fields[1].offset, 7);
        ASSERT_EQ(add(h, second.data()), KAVO_SQLITE_OK) << "a second store replaces the first";
        ASSERT_EQ(kavo_SQLite_DisConnect(h), KAVO_SQLITE_OK);

        // Reading through a new connection shows that the record reached the file and was not
        // merely held by the old handle.
        h = Open();
        // The expected record is zero after the end of its texts, so any byte the select fails to
        // write stays 0xEE and breaks the comparison.
        std::vector<unsigned char> read(layout->size, 0xEE);
        EXPECT_EQ(select(h, read.data()), 1);
        EXPECT_EQ(read, second) << layout->table;
        kavo_SQLite_DisConnect(h);
    }
}

// A round trip alone would pass if writing and reading mixed up the same two columns. This test
// writes at literal offsets and reads by column name through sqlite3, which pins down the pairing.
TEST_F(StorageTest, FieldsAreStoredInTheirOwnColumns)
{
    HANDLE h = Open();
    std::vector<unsigned char> config(kLocalConfigSize, 0);
    PutText(config.data(), 132, 512, "/home/op/Record");
    WriteInt32(config.data(), 2784, 2);
    WriteInt32(config.data(), 2200, 3000);
    ASSERT_EQ(kavo_SQLite_AddLocalConfigData(h, config.data()), KAVO_SQLITE_OK);
    kavo_SQLite_DisConnect(h);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT record_path, board_stop_bits, log_query_max FROM local_config", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // A blob has no terminating zero, so its length must come from sqlite3_column_bytes.
    EXPECT_EQ(std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0)),
              "/home/op/Record");
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 2);
    EXPECT_EQ(sqlite3_column_int(stmt, 2), 3000);
    // The statement is finalized before the variable is used again; sqlite3_close would refuse to
    // close with one still open.
    sqlite3_finalize(stmt);
    // Write-ahead logging is recorded in the database file, so a separate connection that did not
    // ask for it still sees the mode.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StorageTest, TextThatFillsItsFieldComesBackWhole)
{
    HANDLE h = Open();
    std::vector<unsigned char> login(kLoginRecordSize, 0);
    // All 64 bytes are taken, which leaves no room for a terminating zero: reading has to stop at
    // the field's width.
    std::memset(login.data() + 8, 'u', 64);
    ASSERT_EQ(kavo_SQLite_AddLoginData(h, login.data()), KAVO_SQLITE_OK);
    std::vector<unsigned char> read(kLoginRecordSize, 0);
    ASSERT_EQ(kavo_SQLite_SelectLoginData(h, read.data()), 1);
    EXPECT_EQ(read, login);
}

TEST_F(StorageTest, LogQueryFiltersByTimeUserAndSourceNewestFirst)
{
    HANDLE h = Open();
    // The rows are stored out of time order on purpose. Simply reversing the order of storing
    // would put 11:00 first for 3 July, while sorting by time puts 12:00 first.
    Add(h, MakeRow("2013-07-03 10:00:00", "admin", "dev-1", 2));
    Add(h, MakeRow("2013-07-03 12:00:00", "admin", "dev-2", 2));
    Add(h, MakeRow("2013-07-03 11:00:00", "guest", "dev-1", 2));
    Add(h, MakeRow("2013-07-04 09:00:00", "admin", "dev-1", 6));
    Add(h, MakeRow("2013-07-02 23:59:59", "admin"));

    const LogRow day = MakeQuery("2013-07-03 00:00:00", "2013-07-03 23:59:59");
    // With a maximum of 0 and no buffer the call counts the matches. Of the five rows, one is from
    // the day before and one from the day after, which leaves 3.
    EXPECT_EQ(kavo_SQLite_SelectLogData(h, day.data(), 0, nullptr), 3);
    const auto rows = Select(h, day);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(GetText(rows[0].data(), 0, 32), "2013-07-03 12:00:00");
    EXPECT_EQ(GetText(rows[2].data(), 0, 32), "2013-07-03 10:00:00");
    EXPECT_EQ(rows[0], MakeRow("2013-07-03 12:00:00", "admin", "dev-2", 2)) << "a row comes back as it was stored";

    // Both bounds are inclusive: with begin and end at 10:00:00 the row of that second is found.
    // Source and kind work together: dev-1 with kind 2 gives the 10:00 and 11:00 rows, while kind
    // 6 gives the one of 4 July.
    struct
    {
        LogRow query;
        int expected;
    } const cases[] = {
        {MakeQuery("2013-07-03 00:00:00", "2013-07-03 23:59:59", "admin"), 2},
        {MakeQuery("2013-07-03 00:00:00", "2013-07-04 23:59:59", {}, "dev-1", 2), 2},
        {MakeQuery("2013-07-03 00:00:00", "2013-07-04 23:59:59", {}, "dev-1", 6), 1},
        {MakeQuery("2013-07-03 10:00:00", "2013-07-03 10:00:00"), 1},
        {MakeQuery({}, "2013-07-03 10:00:00"), 2},
        {MakeQuery({}, {}), 5},
        {MakeQuery("2013-07-05 00:00:00", "2013-07-06 00:00:00"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kavo_SQLite_SelectLogData(h, c.query.data(), 0, nullptr), c.expected);

    EXPECT_EQ(Select(h, MakeQuery({}, {}), 2).size(), 2u) << "at most the asked number of rows";
}

// Every column of every log row in the order stored, as an outside reader of
// the file sees them.
std::vector<std::string> TableDump(const fs::path& file)
{
    std::vector<std::string> dump;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM log_rows ORDER BY id", -1, &stmt, nullptr), SQLITE_OK);
    // Each value is prefixed with its SQLite type code, so the integer 2 becomes "1:2" and a blob
    // holding the character 2 becomes "4:2". An empty blob comes back as a null pointer, which is
    // replaced by an empty text.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int column = 0; column < sqlite3_column_count(stmt); ++column)
            dump.push_back(std::to_string(sqlite3_column_type(stmt, column)) + ":" +
                           std::string(static_cast<const char*>(sqlite3_column_blob(stmt, column)) ?: "",
                                       sqlite3_column_bytes(stmt, column)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return dump;
}

TEST_F(StorageTest, ABatchLandsWholeInOrderAndAsRowsStoredOneByOne)
{
    std::vector<LogRow> rows;
    // All rows share one time, so the time cannot settle their order and the order of storing
    // must. The user name tells them apart.
    for (int n = 0; n < 300; ++n)
        rows.push_back(MakeRow("2013-07-03 10:00:00", "user" + std::to_string(n), "dev-" + std::to_string(n % 7), 2));

    // The reference copy goes to a file of its own, so that ids start afresh in both files and can
    // be compared too.
    const fs::path single = m_dir / "single.db";
    HANDLE h;
    ASSERT_EQ(kavo_SQLite_Connect(single.c_str(), &h), KAVO_SQLITE_OK);
    ASSERT_EQ(kavo_SQLite_CreateTab(h), KAVO_SQLITE_OK);
    for (const LogRow& row : rows)
        Add(h, row);
    kavo_SQLite_DisConnect(h);

    h = Open();
    ASSERT_EQ(kavo_SQLite_AddLogDataBatch(h, rows.data(), 100), 100);
    // The records lie back to back in the vector, so the second batch can start at row 100 and
    // cover rows 100 to 299.
    ASSERT_EQ(kavo_SQLite_AddLogDataBatch(h, rows[100].data(), 200), 200);
    kavo_SQLite_DisConnect(h);
    EXPECT_EQ(TableDump(m_file), TableDump(single)) << "same columns, values and order as rows stored one by one";

    h = Open();
    // The limit lies above the 300 rows stored, so it cannot hide a surplus row.
    const auto read = Select(h, MakeQuery({}, {}), 400);
    ASSERT_EQ(read.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(read[i], rows[rows.size() - 1 - i]) << "equal times: the newest stored comes first";
}

TEST_F(StorageTest, AFailingRowLeavesNoneOfItsBatchAndTheNextBatchStores)
{
    // The three words end the insert differently in SQLite: ABORT undoes the statement and keeps
    // the transaction, FAIL keeps the transaction and earlier changes, and ROLLBACK ends the
    // transaction itself. The batch has to come out the same in all cases.
    for (const char* raise : {"ABORT", "ROLLBACK", "FAIL"}) {
        // Each pass needs a file without the previous trigger. In the first pass there is nothing
        // to remove, which is no error.
        fs::remove(m_file);
        HANDLE h = Open();
        Add(h, MakeRow("2013-07-03 09:00:00", "admin"));
        {
            // The file refuses one row, as a full disk or a broken page would refuse a write.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
            // The cast is needed because SQLite does not treat a text and a blob as equal, and the
            // user name is stored as a blob.
            const std::string trigger = std::string("CREATE TRIGGER refuse BEFORE INSERT ON log_rows WHEN "
                                                    "NEW.user_name = CAST('refused' AS BLOB) BEGIN SELECT RAISE(") +
                                        raise + ", 'refused'); END";
            ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        std::vector<LogRow> batch;
        // The refused row is third, so two rows have already been inserted when the batch fails.
        for (const char* user : {"a", "b", "refused", "c"})
            batch.push_back(MakeRow("2013-07-03 10:00:00", user));
        EXPECT_EQ(kavo_SQLite_AddLogDataBatch(h, batch.data(), 4), KAVO_SQLITE_E_SQL) << raise;
        // The one row left is the one stored before the batch.
        EXPECT_EQ(kavo_SQLite_SelectLogData(h, MakeQuery({}, {}).data(), 0, nullptr), 1) << raise;

        // Beginning a transaction inside another fails in SQLite, so a leftover one would show
        // here.
        EXPECT_EQ(kavo_SQLite_AddLogDataBatch(h, batch.data(), 2), 2) << raise << ": no transaction left open";
        Add(h, batch[3]);
        kavo_SQLite_DisConnect(h);
        h = Open();
        const auto rows = Select(h, MakeQuery({}, {}));
        ASSERT_EQ(rows.size(), 4u) << raise;
        // Newest first, the order is c, b, a and then the 09:00 row, so batch[3] is at index 0 and
        // batch[0] at index 2.
        EXPECT_EQ(rows[0], batch[3]);
        EXPECT_EQ(rows[2], batch[0]);
        kavo_SQLite_DisConnect(h);
    }
}

TEST_F(StorageTest, OutsideTextIsStoredAsDataNeverAsSql)
{
    HANDLE h = Open();
    const std::string hostile = "x' OR '1'='1'; DROP TABLE log_rows;--";
    Add(h, MakeRow("2013-07-03 10:00:00", hostile, hostile, 2));
    Add(h, MakeRow("2013-07-03 10:00:01", "admin"));
    // The same text now serves as a filter. Pasted into the statement, its OR part could match the
    // admin row as well; bound as a value it matches one row.
    const auto rows = Select(h, MakeQuery({}, {}, hostile));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(GetText(rows[0].data(), 584, 64), hostile);
    EXPECT_EQ(kavo_SQLite_SelectLogData(h, MakeQuery({}, {}).data(), 0, nullptr), 2);
}

TEST_F(StorageTest, RetentionDeletesOnlyTheRangeAndNeedsBothBounds)
{
    HANDLE h = Open();
    Add(h, MakeRow("2013-01-01 00:00:00", "admin"));
    Add(h, MakeRow("2013-05-31 23:59:59", "admin"));
    Add(h, MakeRow("2013-06-01 00:00:00", "admin"));

    // A missing lower bound is refused, though the same query is valid for a select. The count of
    // 2 below shows that this call deleted nothing.
    EXPECT_EQ(kavo_SQLite_DelLogRangeData(h, MakeQuery({}, "2013-06-01 00:00:00").data()), KAVO_SQLITE_E_PARAM);
    // The return value is the number of rows deleted. The end bound is inclusive, so the row at
    // 23:59:59 goes and the one a second later stays.
    EXPECT_EQ(kavo_SQLite_DelLogRangeData(h, MakeQuery("1971-01-01 00:00:00", "2013-05-31 23:59:59").data()), 2);
    const auto rows = Select(h, MakeQuery({}, {}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(GetText(rows[0].data(), 0, 32), "2013-06-01 00:00:00");
}

TEST_F(StorageTest, DisconnectReportsTheCloseBeforeItReturns)
{
    HANDLE h = Open();
    struct tagReport
    {
        HANDLE handle;
        int message = 0;
    } report;
    // The lambda captures nothing, so that it can be passed as a plain function pointer; the
    // report reaches it through pUser.
    auto callback = [](HANDLE hDatabase, int nMessage, void* pUser) {
        auto* r = static_cast<tagReport*>(pUser);
        r->handle = hDatabase;
        r->message = nMessage;
    };
    ASSERT_EQ(kavo_SQLite_SetMsgCallback(h, callback, &report), KAVO_SQLITE_OK);
    ASSERT_EQ(kavo_SQLite_DisConnect(h), KAVO_SQLITE_OK);
    // Checked without any waiting: the callback must have run by the time DisConnect returned.
    EXPECT_EQ(report.message, -1);
    EXPECT_EQ(report.handle, h);

    LogRow row = MakeRow("2013-07-03 10:00:00", "admin");
    EXPECT_EQ(kavo_SQLite_AddLogData(h, row.data()), KAVO_SQLITE_E_PARAM) << "a closed handle stores nothing";
    EXPECT_EQ(kavo_SQLite_DisConnect(h), KAVO_SQLITE_E_PARAM);
}

TEST_F(StorageTest, BadCallsAreRefused)
{
    HANDLE h = Open();
    LogRow query{};
    EXPECT_EQ(kavo_SQLite_AddLogData(h, nullptr), KAVO_SQLITE_E_PARAM);
    EXPECT_EQ(kavo_SQLite_AddLogDataBatch(h, nullptr, 2), KAVO_SQLITE_E_PARAM);
    EXPECT_EQ(kavo_SQLite_AddLogDataBatch(h, query.data(), -1), KAVO_SQLITE_E_PARAM);
    EXPECT_EQ(kavo_SQLite_AddLogDataBatch(h, nullptr, 0), 0) << "an empty batch is no failure";
    // A missing buffer is accepted with a maximum of 0, which only counts, but not when rows are
    // asked for.
    EXPECT_EQ(kavo_SQLite_SelectLogData(h, query.data(), 5, nullptr), KAVO_SQLITE_E_PARAM);
    EXPECT_EQ(kavo_SQLite_SelectLogData(h, query.data(), -1, nullptr), KAVO_SQLITE_E_PARAM);
    EXPECT_EQ(kavo_SQLite_SelectLoginData(HANDLE(), query.data()), KAVO_SQLITE_E_PARAM);

    kavo_SQLite_UnInitialize();
    HANDLE other;
    EXPECT_EQ(kavo_SQLite_Connect(m_file.c_str(), &other), KAVO_SQLITE_E_NOT_INIT);
    // The variable was not initialised, so this holds because a failing Connect clears the handle.
    EXPECT_FALSE(other);
}

TEST_F(StorageTest, DamagedOrForeignFilesAreReportedAndLeftAlone)
{
    {
        // The inner block closes the stream, so the text is on disk before the file is read back.
        std::ofstream out(m_file, std::ios::binary);
        for (int i = 0; i < 400; ++i)
            out << "not a database, line " << i << "\n";
    }
    const std::string garbage = ReadFile(m_file);
    HANDLE h;
    EXPECT_EQ(kavo_SQLite_Connect(m_file.c_str(), &h), KAVO_SQLITE_E_DAMAGED);
    EXPECT_FALSE(h);
    EXPECT_EQ(ReadFile(m_file), garbage);

    fs::remove(m_file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
    // This is a sound SQLite file with somebody else's table, so the answer must differ from the
    // one for damage.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE accounts (name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string foreign = ReadFile(m_file);
    EXPECT_EQ(kavo_SQLite_Connect(m_file.c_str(), &h), KAVO_SQLITE_E_FOREIGN);
    EXPECT_EQ(ReadFile(m_file), foreign);
    // Switching the file to write-ahead logging before deciding whose it is would change its
    // header and could leave this log behind.
    EXPECT_FALSE(fs::exists(m_dir / "KSoft_Sqlite.db-wal"));
}

TEST_F(StorageTest, DamagedFileBesideAnotherDatabasesLeftoverLogIsRefusedAndLeftAlone)
{
    // Another database of the client, still open: its write-ahead log holds
    // its newest pages, the first one (the header) among them.
    const fs::path other = m_dir / "other.db";
    HANDLE h;
    ASSERT_EQ(kavo_SQLite_Connect(other.c_str(), &h), KAVO_SQLITE_OK);
    ASSERT_EQ(kavo_SQLite_CreateTab(h), KAVO_SQLITE_OK);
    ASSERT_EQ(kavo_SQLite_AddLoginData(h, DistinctRecord(LoginRecordLayout()).data()), KAVO_SQLITE_OK);
    // Copied while the other database is open, since closing the last connection normally folds
    // the log into the database and deletes it.
    for (const char* suffix : {"-wal", "-shm"})
        fs::copy_file(other.string() + suffix, m_file.string() + suffix);
    ASSERT_EQ(kavo_SQLite_DisConnect(h), KAVO_SQLITE_OK);
    {
        std::ofstream out(m_file, std::ios::binary);
        for (int i = 0; i < 400; ++i)
            out << "not a database, line " << i << "\n";
    }
    const std::string garbage = ReadFile(m_file);
    // The log is compared as well, because opening through SQLite may recover, rewrite or remove a
    // leftover log.
    const std::string log = ReadFile(m_file.string() + "-wal");

    EXPECT_EQ(kavo_SQLite_Connect(m_file.c_str(), &h), KAVO_SQLITE_E_DAMAGED);
    EXPECT_FALSE(h);
    EXPECT_EQ(ReadFile(m_file), garbage);
    EXPECT_EQ(ReadFile(m_file.string() + "-wal"), log);
}

} // namespace

TEST_F(StorageTest, CheckpointLeavesNoCopyOfAReplacedPassword)
{
    const tagRecordLayout& layout = LoginRecordLayout();
    const tagRecordField* password = nullptr;
    // Looked up by column name, so the test does not depend on the field's offset or place in the
    // layout.
    for (const tagRecordField& field : layout.fields)
        if (std::string(field.column) == "password_hex")
            password = &field;
    ASSERT_NE(password, nullptr);
    const std::string secret = "5365637265745061737357307264";
    HANDLE h = Open();
    auto saved = DistinctRecord(layout);
    PutText(saved.data(), password->offset, password->width, secret);
    ASSERT_EQ(kavo_SQLite_AddLoginData(h, saved.data()), KAVO_SQLITE_OK);
    // The second record differs in the password alone; storing it replaces the first, whose bytes
    // could otherwise linger in free space or in the log.
    auto cleared = saved;
    PutText(cleared.data(), password->offset, password->width, "");
    ASSERT_EQ(kavo_SQLite_AddLoginData(h, cleared.data()), KAVO_SQLITE_OK);
    EXPECT_EQ(kavo_SQLite_Checkpoint(h), KAVO_SQLITE_OK);

    // Both files are searched while the handle is still open, so the result is owed to the
    // checkpoint and not to closing.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(m_file.string() + suffix, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(secret), std::string::npos) << "KSoft_Sqlite.db" << suffix;
    }
    kavo_SQLite_DisConnect(h);
}

namespace
{

// A full disk met by each writing call: the call answers that the disk is
// full and says so in words, the file keeps what it held, and once the disk
// takes writes again the same call stores.
TEST_F(StorageTest, AFullDiskIsAnsweredAsSuchAndLosesNothingStored)
{
    SetStorageDiskFullForTest(false);
    HANDLE h = Open();
    Add(h, MakeRow("2013-07-03 09:00:00", "admin"));
    std::array<unsigned char, 2788> config{};
    PutText(config.data(), 0, 36, "16");
    ASSERT_EQ(kavo_SQLite_AddLocalConfigData(h, config.data()), KAVO_SQLITE_OK);
    const LogRow row = MakeRow("2013-07-03 10:00:00", "admin");
    std::array<unsigned char, 2788> changed{};
    PutText(changed.data(), 0, 36, "4");
    // The closures hold references to row and changed, which outlive the table. Each write can
    // thus be run twice, with the disk full and then with room.
    const struct
    {
        const char* call;
        std::function<int()> write;
    } writes[] = {
        {"log row", [&] { return kavo_SQLite_AddLogData(h, row.data()); }},
        {"log rows", [&] { return kavo_SQLite_AddLogDataBatch(h, row.data(), 1); }},
        {"local configuration", [&] { return kavo_SQLite_AddLocalConfigData(h, changed.data()); }},
    };
    for (const auto& w : writes) {
        SetStorageDiskFullForTest(true);
        EXPECT_EQ(w.write(), KAVO_SQLITE_E_FULL) << w.call;
        // The switch is reset before the message is asked for, so the text must have been kept
        // from the failed call.
        SetStorageDiskFullForTest(false);
        char why[256] = {};
        EXPECT_GT(kavo_SQLite_GetLastError(h, why, sizeof why), 0);
        EXPECT_NE(std::string(why).find("full"), std::string::npos) << w.call << ": " << why;
    }
    std::array<unsigned char, 2788> stored{};
    ASSERT_EQ(kavo_SQLite_SelectLocalConfigData(h, stored.data()), 1);
    // The value is still "16" and not the "4" of the refused call, and the one log row is the
    // first one.
    EXPECT_EQ(GetText(stored.data(), 0, 36), "16");
    EXPECT_EQ(kavo_SQLite_SelectLogData(h, MakeQuery({}, {}).data(), 0, nullptr), 1);

    // The batch returns the number of rows stored, here 1, and the others a status, so the check
    // is for no error rather than for one value.
    for (const auto& w : writes)
        EXPECT_GE(w.write(), 0) << w.call << " once the disk takes writes";
    kavo_SQLite_DisConnect(h);
}

} // namespace
