#pragma once

#include "platform/sqlite/RecordLayout.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Marks a database file as this module's ("KAVO").
inline constexpr int kStorageApplicationId = 0x4B41564F;

// One open storage database: the log rows and the two single records. Every
// value reaches SQLite as a bound parameter. Safe to use from several threads.
class CSqliteDatabase
{
public:
    // Opens the file (creating it when missing) and checks that it is empty or
    // one of ours. A damaged or foreign file is left exactly as it was: the
    // result is negative and error names the file and the cause.
    static int Open(const std::string& path, std::unique_ptr<CSqliteDatabase>& database, std::string& error);
    ~CSqliteDatabase();
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;

    // Creates the tables that are missing and marks the file as ours.
    int CreateTables();

    int AddLog(const unsigned char* row);
    // Stores count rows laid end to end, in their order, in one transaction:
    // all of them, or none when one fails (the file is then as before).
    // Returns count.
    int AddLogs(const unsigned char* rows, int count);
    // Rows whose time lies between the query's begin and end (an empty bound
    // leaves that side open), of the query's user and source when given,
    // newest first.
    int CountLogs(const unsigned char* query);
    int SelectLogs(const unsigned char* query, int maxRows, unsigned char* rows);
    // Deletes the rows between begin and end; both bounds are required.
    int DeleteLogRange(const unsigned char* query);

    // The one record of a single-record table (login, local configuration):
    // Put replaces it; Get returns 1 and fills the record, or 0 when none is
    // stored.
    int PutSingle(const tagRecordLayout& layout, const unsigned char* record);
    int GetSingle(const tagRecordLayout& layout, unsigned char* record);

    // Copies the write-ahead log into the file and empties it, so values
    // replaced meanwhile (a password no longer saved) linger in neither.
    int Checkpoint();

    // The cause of the newest failure.
    std::string LastError() const;

private:
    explicit CSqliteDatabase(sqlite3* db, std::string path);
    int Fail(int code, const char* what);
    int Exec(const char* sql);
    // The insert of a log row, compiled once for the connection's life (null
    // while the table is missing).
    sqlite3_stmt* LogInsert();
    bool InsertLog(sqlite3_stmt* insert, const unsigned char* row);
    void RollBack();

    sqlite3* m_db;
    sqlite3_stmt* m_logInsert = nullptr;
    std::string m_path;
    std::string m_lastError;
    mutable std::mutex m_lock;
};
