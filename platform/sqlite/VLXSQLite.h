#pragma once

#include "platform/sqlite/StorageError.h"
#include "platform/win/WinTypes.h"

// The storage module: the client's log rows, its last-login record (328
// bytes) and its local-configuration record (2788 bytes) in one SQLite
// database file. Records are passed as their raw bytes; results are 0 or a
// count on success and a negative KAVO_SQLITE_E_* code on failure.

// Called with nMessage -1 when a connection has been closed. It runs on the
// thread that closes the connection, before kavo_SQLite_DisConnect returns.
using KAVO_SQLITE_MSGCALLBACK = void (*)(HANDLE hDatabase, int nMessage, void* pUser);

int kavo_SQLite_Initialize();
// Closes every connection still open (each reported as closed).
int kavo_SQLite_UnInitialize();

// Opens or creates the database file (narrow path, relative to the current
// folder). A damaged file or another program's database is reported on stderr
// and by the result, and left untouched.
int kavo_SQLite_Connect(const char* lpszDbName, HANDLE* phDatabase);
int kavo_SQLite_DisConnect(HANDLE hDatabase);
// Creates the tables that are missing.
int kavo_SQLite_CreateTab(HANDLE hDatabase);
int kavo_SQLite_SetMsgCallback(HANDLE hDatabase, KAVO_SQLITE_MSGCALLBACK pfnCallback, void* pUser);

// Stores one 784-byte log row.
int kavo_SQLite_AddLogData(HANDLE hDatabase, const void* pLogData);
// Stores nRows 784-byte log rows laid end to end, in their order, in one
// transaction with one compiled statement: all of them, or none when one
// fails (the cause is written to stderr and the file is as before the call).
// Returns nRows.
int kavo_SQLite_AddLogDataBatch(HANDLE hDatabase, const void* pLogRows, int nRows);
// The query is a 784-byte log record: begin time text at 720, end at 752
// (32 bytes each, "%04d-%02d-%02d %02d:%02d:%02d", an empty one leaves that
// side open), user name at 652 and source id at 584 with its kind at 648 when
// not empty. With nMaxRows 0 and no buffer: the number of matching rows.
// Otherwise fills up to nMaxRows 784-byte rows, newest first, and returns how
// many.
int kavo_SQLite_SelectLogData(HANDLE hDatabase, const void* pQuery, int nMaxRows, void* pRows);
// Deletes the rows whose time lies between the record's begin and end
// (inclusive, both required); returns how many.
int kavo_SQLite_DelLogRangeData(HANDLE hDatabase, const void* pQuery);

// The single last-login and local-configuration records: Add replaces the
// stored one; Select fills the record and returns 1, or returns 0 when none
// was stored (the record is left as it was).
int kavo_SQLite_AddLoginData(HANDLE hDatabase, const void* pRecord);
int kavo_SQLite_SelectLoginData(HANDLE hDatabase, void* pRecord);
int kavo_SQLite_AddLocalConfigData(HANDLE hDatabase, const void* pRecord);
int kavo_SQLite_SelectLocalConfigData(HANDLE hDatabase, void* pRecord);
// The cause of the connection's newest failure in words (the file, what was
// done, SQLite's message), cut to fit and zero-terminated; returns its length.
int kavo_SQLite_GetLastError(HANDLE hDatabase, char* pBuffer, int nSize);
// Empties the write-ahead log into the file, so that a record just replaced
// (a password cleared) is left in neither.
int kavo_SQLite_Checkpoint(HANDLE hDatabase);
