#pragma once

// Results of the storage module. Success is 0 or a count; every failure is
// negative and names its cause, so a caller can tell a damaged file from a
// missing one.
constexpr int KAVO_SQLITE_OK = 0;
constexpr int KAVO_SQLITE_E_PARAM = -1;        // null record, unknown handle, bad count
constexpr int KAVO_SQLITE_E_NOT_INIT = -2;     // kavo_SQLite_Initialize was not called
constexpr int KAVO_SQLITE_E_OPEN = -3;         // the file cannot be opened for writing
constexpr int KAVO_SQLITE_E_DAMAGED = -4;      // the file is not a database or is damaged
constexpr int KAVO_SQLITE_E_FOREIGN = -5;      // a database of another program
constexpr int KAVO_SQLITE_E_SQL = -6;          // a statement failed (busy, missing table, refused)
constexpr int KAVO_SQLITE_E_FULL = -7;         // the disk (or the file's quota) is full
