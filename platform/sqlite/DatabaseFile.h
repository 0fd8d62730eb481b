#pragma once

#include <filesystem>
#include <string>

// A storage database taken as a whole file, for the configuration's export
// and import. A database in write-ahead-log mode is not its main file alone:
// recent rows sit in "-wal" beside it, and a "-wal" left beside another
// database is replayed onto it at the next open. So a database is copied
// through SQLite, never byte by byte, and a replaced one takes its log along.

namespace kavo {

// True when the file begins with SQLite's header.
bool IsDatabaseFile(const std::filesystem::path& path);

// Writes a consistent copy of the database from, rows still in its log
// included, to the new file to (which must not exist), readable by its owner
// only. from may be open elsewhere. False with error when it is no database
// or the copy failed.
bool CopyDatabaseFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

// Checks a database file (read only): intact and, with ownStorage, empty or
// one of the storage module's. False with error otherwise, which names the
// file as shownAs when given (a staged copy by the file the user chose).
bool CheckDatabaseFile(const std::filesystem::path& path, bool ownStorage, std::string* error,
                       const std::filesystem::path& shownAs = {});

// Puts the database staged in place of target: target's "-wal" and "-shm"
// are removed first (a crash in between leaves target as of its last
// checkpoint, never a mix), then staged is renamed over it.
bool ReplaceDatabaseFile(const std::filesystem::path& staged, const std::filesystem::path& target,
                         std::string* error);

} // namespace kavo
