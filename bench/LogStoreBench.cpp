// Log rows through the log store, as the log drain hands them over during an
// alarm storm: 1,000 and 10,000 decoded alarm entries stored into a fresh
// database file, in one batch (one transaction, the kept statement) and,
// for comparison, each on its own (one commit a row, as outside a batch).
// The anchor is a plain SQLite batch insert of the same rows, already packed,
// into the same table: one transaction, one statement prepared before the
// timer starts (as the store prepares its own before its timer).
//
// Everything runs under the program's own entry and so its allocator
// settings: a new store's batch grows its row buffer to 12 MB by doubling,
// and with the C library's default thresholds every doubling above them
// takes fresh pages from the system (three quarters of the batch's page
// faults), which the program, keeping its freed memory, does not pay.

#include "bench/Ratios.h"
#include "core/logs/LogData.h"
#include "core/logs/LogEntry.h"
#include "core/logs/LogStore.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/AppEntry.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kColumns = "time_text, event_text, operation_text, result_text, class, type, source_id, "
                             "source_kind, user_name, language";

// An alarm entry as the decoder makes one, the n-th of the storm.
CLogEntry AlarmEntry(int n)
{
    CLogEntry entry;
    entry.logClass = 3;
    entry.type = 13;
    entry.time.Format(L"2026-12-13 08:%02d:%02d", n / 60 % 60, n % 60);
    entry.operation = L"Alarm";
    entry.result = L"Par";
    entry.event.Format(L"Alarm(Motion Detect)! Device: Yard DVR %d, Channel: Gate %d", n % 250, n % 16 + 1);
    entry.sourceId.Format(L"D%04d", n % 250);
    entry.sourceKind = LOG_SOURCE_DEVICE;
    return entry;
}

// A fresh storage database in its own folder, removed afterwards.
class CBenchDatabase
{
public:
    CBenchDatabase()
    {
        static int serial = 0;
        m_dir = fs::temp_directory_path() / ("kavo_logbench_" + std::to_string(getpid()) + "_" +
                                             std::to_string(serial++));
        fs::create_directories(m_dir);
        m_file = (m_dir / "KSoft_Sqlite.db").string();
        kavo_SQLite_Connect(m_file.c_str(), &m_handle);
        kavo_SQLite_CreateTab(m_handle);
    }
    ~CBenchDatabase()
    {
        if (m_handle)
            kavo_SQLite_DisConnect(m_handle);
        fs::remove_all(m_dir);
    }
    CBenchDatabase(const CBenchDatabase&) = delete;
    CBenchDatabase& operator=(const CBenchDatabase&) = delete;

    HANDLE Handle() const { return m_handle; }
    const std::string& File() const { return m_file; }
    // Closes the module's connection, so a plain connection has the file alone.
    void Close()
    {
        kavo_SQLite_DisConnect(m_handle);
        m_handle = HANDLE();
    }

private:
    fs::path m_dir;
    std::string m_file;
    HANDLE m_handle{};
};

int StoredRows(HANDLE handle)
{
    BYTE query[kLogDataSize] = {};
    return kavo_SQLite_SelectLogData(handle, query, 0, nullptr);
}

void Finish(benchmark::State& state, int stored)
{
    if (stored != state.range(0))
        state.SkipWithError("not every row was stored");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StoreEntries(benchmark::State& state, bool batch)
{
    const int rows = static_cast<int>(state.range(0));
    std::vector<CLogEntry> entries;
    for (int n = 0; n < rows; ++n)
        entries.push_back(AlarmEntry(n));
    int stored = 0;
    for (auto _ : state) {
        CBenchDatabase database;
        CLogStore store;
        store.SetDatabase(database.Handle());
        store.SetLogin(L"10.0.0.1", L"admin");
        const auto start = Clock::now();
        if (batch)
            store.BeginBatch();
        for (const CLogEntry& entry : entries)
            store.AddLogToDatabase(entry, false);
        if (batch)
            store.EndBatch();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        stored = StoredRows(database.Handle());
    }
    Finish(state, stored);
}

void BM_LogStoreBatch(benchmark::State& state)
{
    StoreEntries(state, true);
}

void BM_LogStoreRowByRow(benchmark::State& state)
{
    StoreEntries(state, false);
}

void BM_PlainSqliteBatch(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    std::vector<LogDataBytes> packed;
    for (int n = 0; n < rows; ++n)
        packed.push_back(PackLogData(MakeLogData(AlarmEntry(n), L"admin", 1)));
    int stored = 0;
    for (auto _ : state) {
        CBenchDatabase database;
        database.Close();
        sqlite3* db = nullptr;
        sqlite3_open(database.File().c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // Prepared before the timer, as the store's own statement is, on a
        // connection that has written to the file once already, as the
        // store's has (its tables) when its batch comes: the first write of a
        // connection starts a new write-ahead log, whose header is synced to
        // disk, a cost of the connection, not of the batch.
        sqlite3_exec(db, "CREATE TABLE bench_warm (x); DROP TABLE bench_warm", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           (std::string("INSERT INTO log_rows (") + kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .c_str(),
                           -1, &insert, nullptr);
        const auto start = Clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const LogDataBytes& row : packed) {
            const tagLogData record = UnpackLogData(row.data());
            sqlite3_bind_blob(insert, 1, record.time, int(std::strlen(record.time)), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, record.event, int(std::strlen(record.event)), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, record.operation, int(std::strlen(record.operation)), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 4, record.result, int(std::strlen(record.result)), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, record.logClass);
            sqlite3_bind_int(insert, 6, record.type);
            sqlite3_bind_blob(insert, 7, record.sourceId, int(std::strlen(record.sourceId)), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 8, record.sourceKind);
            sqlite3_bind_blob(insert, 9, record.userName, int(std::strlen(record.userName)), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 10, record.language);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM log_rows", -1, &count, nullptr);
        stored = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        sqlite3_finalize(count);
        sqlite3_close(db);
    }
    Finish(state, stored);
}

BENCHMARK(BM_LogStoreBatch)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogStoreRowByRow)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteBatch)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        kavo_SQLite_Initialize();
        const int result = benchratios::RunWithRatios(
            count, args,
            {{"BM_LogStoreBatch", "BM_PlainSqliteBatch"}, {"BM_LogStoreRowByRow", "BM_PlainSqliteBatch"}});
        kavo_SQLite_UnInitialize();
        return result;
    });
}
