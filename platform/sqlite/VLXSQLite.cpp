/*
 * Offers SQLite storage as plain functions working on handles. A handle is looked up in one map
 * shared by the module, and the database object found there does the work and has its own lock.
 * The map's lock is held just for look-ups and changes, not while a database works or a callback
 * runs. Initialisation must come before connecting; disconnecting or uninitialising takes
 * connections out of the map, closes them and then reports it.
 */
#include "platform/sqlite/VLXSQLite.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/win/CodePage.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

struct tagConnection
{
    // Shared, so a call still running on another thread keeps the database alive after its handle
    // has been removed.
    std::shared_ptr<CSqliteDatabase> database;
    KAVO_SQLITE_MSGCALLBACK callback = nullptr;
    void* user = nullptr;
};

// The module's state: connections by handle value.
struct CStorageModule
{
    std::mutex lock;
    bool initialised = false;
    // Counts up with each successful connect, so a closed handle's value isn't given to the next
    // connection: the first gets 0x5100, the second 0x5101.
    std::uint32_t nextHandle = 0x5100;
    std::map<std::uint32_t, tagConnection> connections;
};

CStorageModule& Module()
{
    static CStorageModule module;
    return module;
}

// Returns its own reference to the database, or null for an unknown handle. The lock ends with the
// look-up, so a long query on one connection doesn't hold up the others. If a disconnect comes
// meanwhile, the file closes when the last such reference goes.
std::shared_ptr<CSqliteDatabase> Find(HANDLE hDatabase)
{
    CStorageModule& module = Module();
    std::lock_guard lock(module.lock);
    const auto it = module.connections.find(hDatabase.Value());
    return it == module.connections.end() ? nullptr : it->second.database;
}

const unsigned char* Bytes(const void* p)
{
    return static_cast<const unsigned char*>(p);
}

unsigned char* Bytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

// Both callers have released the module lock by now. The callback may therefore call back into the
// module; with the lock held, that would deadlock on the non-recursive mutex.
void ReportClosed(HANDLE hDatabase, const tagConnection& connection)
{
    if (connection.callback)
        connection.callback(hDatabase, -1, connection.user);
}

} // namespace

int kavo_SQLite_Initialize()
{
    if (sqlite3_initialize() != SQLITE_OK)
        return KAVO_SQLITE_E_NOT_INIT;
    CStorageModule& module = Module();
    std::lock_guard lock(module.lock);
    module.initialised = true;
    return KAVO_SQLITE_OK;
}

int kavo_SQLite_UnInitialize()
{
    CStorageModule& module = Module();
    std::map<std::uint32_t, tagConnection> closing;
    {
        std::lock_guard lock(module.lock);
        // Emptying the map in one step makes every old handle unknown at once, and the closing
        // below can run without the lock.
        closing.swap(module.connections);
        module.initialised = false;
    }
    for (auto& [value, connection] : closing)
    {
        connection.database.reset();
        ReportClosed(HANDLE::FromValue(value), connection);
    }
    return KAVO_SQLITE_OK;
}

int kavo_SQLite_Connect(const char* lpszDbName, HANDLE* phDatabase)
{
    if (!lpszDbName || !*lpszDbName || !phDatabase)
        return KAVO_SQLITE_E_PARAM;
    *phDatabase = HANDLE();
    // The caller's handle has been cleared by now, so any failure from here on leaves it empty
    // rather than stale.
    CStorageModule& module = Module();
    {
        // Held for the check alone; opening the file may take time, and other connections go on
        // working meanwhile.
        std::lock_guard lock(module.lock);
        if (!module.initialised)
            return KAVO_SQLITE_E_NOT_INIT;
    }
    std::unique_ptr<CSqliteDatabase> database;
    std::string error;
    // The name comes in the client's code page; file names here are UTF-8.
    const std::string path = kavo::ToNarrow(kavo::ToWide(lpszDbName, CP_ACP), CP_UTF8);
    const int rc = CSqliteDatabase::Open(path, database, error);
    if (rc != KAVO_SQLITE_OK)
    {
        // No handle exists for a failed open, so kavo_SQLite_GetLastError can't deliver the cause
        // and it is written out here.
        std::fprintf(stderr, "VLXSQLite: %s\n", error.c_str());
        return rc;
    }
    std::lock_guard lock(module.lock);
    const std::uint32_t value = module.nextHandle++;
    module.connections[value].database = std::move(database);
    *phDatabase = HANDLE::FromValue(value);
    return KAVO_SQLITE_OK;
}

int kavo_SQLite_DisConnect(HANDLE hDatabase)
{
    CStorageModule& module = Module();
    tagConnection connection;
    {
        std::lock_guard lock(module.lock);
        const auto it = module.connections.find(hDatabase.Value());
        if (it == module.connections.end())
            return KAVO_SQLITE_E_PARAM;
        // Moved out and erased under one lock: if two threads disconnect the same handle, one
        // closes and reports it and the other gets KAVO_SQLITE_E_PARAM.
        connection = std::move(it->second);
        module.connections.erase(it);
    }
    // Closed before the report, so the caller that waits for it finds the
    // file released.
    connection.database.reset();
    ReportClosed(hDatabase, connection);
    return KAVO_SQLITE_OK;
}

int kavo_SQLite_CreateTab(HANDLE hDatabase)
{
    const auto database = Find(hDatabase);
    return database ? database->CreateTables() : KAVO_SQLITE_E_PARAM;
}

int kavo_SQLite_SetMsgCallback(HANDLE hDatabase, KAVO_SQLITE_MSGCALLBACK pfnCallback, void* pUser)
{
    CStorageModule& module = Module();
    std::lock_guard lock(module.lock);
    const auto it = module.connections.find(hDatabase.Value());
    if (it == module.connections.end())
        return KAVO_SQLITE_E_PARAM;
    // Function and user pointer change together under the lock, so a closing thread can't take one
    // without the other. A null function turns the report off.
    it->second.callback = pfnCallback;
    it->second.user = pUser;
    return KAVO_SQLITE_OK;
}

int kavo_SQLite_AddLogData(HANDLE hDatabase, const void* pLogData)
{
    const auto database = Find(hDatabase);
    if (!database || !pLogData)
        return KAVO_SQLITE_E_PARAM;
    return database->AddLog(Bytes(pLogData));
}

int kavo_SQLite_AddLogDataBatch(HANDLE hDatabase, const void* pLogRows, int nRows)
{
    const auto database = Find(hDatabase);
    // A null pointer is accepted when the count is 0, as there is nothing to read.
    if (!database || nRows < 0 || (nRows > 0 && !pLogRows))
        return KAVO_SQLITE_E_PARAM;
    if (nRows == 0)
        return 0;
    const int rc = database->AddLogs(Bytes(pLogRows), nRows);
    if (rc < 0)
        std::fprintf(stderr, "VLXSQLite: %s, none of the %d rows stored\n", database->LastError().c_str(), nRows);
    return rc;
}

int kavo_SQLite_SelectLogData(HANDLE hDatabase, const void* pQuery, int nMaxRows, void* pRows)
{
    const auto database = Find(hDatabase);
    // Count and buffer must agree: 0 with null counts the matches and 50 with a buffer selects,
    // while 50 with null or 0 with a buffer is refused.
    if (!database || !pQuery || nMaxRows < 0 || (nMaxRows > 0) != (pRows != nullptr))
        return KAVO_SQLITE_E_PARAM;
    if (nMaxRows == 0)
        return database->CountLogs(Bytes(pQuery));
    return database->SelectLogs(Bytes(pQuery), nMaxRows, Bytes(pRows));
}

int kavo_SQLite_DelLogRangeData(HANDLE hDatabase, const void* pQuery)
{
    const auto database = Find(hDatabase);
    if (!database || !pQuery)
        return KAVO_SQLITE_E_PARAM;
    return database->DeleteLogRange(Bytes(pQuery));
}

int kavo_SQLite_AddLoginData(HANDLE hDatabase, const void* pRecord)
{
    const auto database = Find(hDatabase);
    if (!database || !pRecord)
        return KAVO_SQLITE_E_PARAM;
    // The layout passed picks the table and its fields; login and local configuration otherwise
    // share the same path.
    return database->PutSingle(LoginRecordLayout(), Bytes(pRecord));
}

int kavo_SQLite_GetLastError(HANDLE hDatabase, char* pBuffer, int nSize)
{
    const auto database = Find(hDatabase);
    if (!database || !pBuffer || nSize < 1)
        return KAVO_SQLITE_E_PARAM;
    const std::string error = database->LastError();
    // One byte is held back for the closing zero: a 16-byte buffer gives a limit of 15 bytes of
    // text, and a 1-byte buffer a limit of 0.
    const std::size_t length = kavo::CutLength(error, std::size_t(nSize - 1), CP_UTF8);
    error.copy(pBuffer, length);
    pBuffer[length] = '\0';
    return static_cast<int>(length);
}

int kavo_SQLite_Checkpoint(HANDLE hDatabase)
{
    const auto database = Find(hDatabase);
    if (!database)
        return KAVO_SQLITE_E_PARAM;
    return database->Checkpoint();
}

int kavo_SQLite_SelectLoginData(HANDLE hDatabase, void* pRecord)
{
    const auto database = Find(hDatabase);
    if (!database || !pRecord)
        return KAVO_SQLITE_E_PARAM;
    return database->GetSingle(LoginRecordLayout(), Bytes(pRecord));
}

int kavo_SQLite_AddLocalConfigData(HANDLE hDatabase, const void* pRecord)
{
    const auto database = Find(hDatabase);
    if (!database || !pRecord)
        return KAVO_SQLITE_E_PARAM;
    return database->PutSingle(LocalConfigLayout(), Bytes(pRecord));
}

int kavo_SQLite_SelectLocalConfigData(HANDLE hDatabase, void* pRecord)
{
    const auto database = Find(hDatabase);
    if (!database || !pRecord)
        return KAVO_SQLITE_E_PARAM;
    // A result of 0 means nothing is stored yet, which callers must tell apart from the negative
    // failures.
    return database->GetSingle(LocalConfigLayout(), Bytes(pRecord));
}
