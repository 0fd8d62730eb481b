/*
 * Copies, checks and replaces SQLite databases as whole files. Copying and checking both test the
 * header bytes first, then open a read-only connection that closes itself on every return path.
 * Replacing works on file names alone and looks at no content, so a staged file has to be checked
 * before it is handed over. Failures of these three come back as false, with the reason in error.
 */
#include "platform/sqlite/DatabaseFile.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/win/RegularFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace kavo {
namespace {

// Fifteen characters and the closing zero make the 16 bytes compared at the start of a file, so
// sizeof, not strlen, is the right length.
constexpr char kHeader[] = "SQLite format 3";

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabasePtr = std::unique_ptr<sqlite3, CloseDatabase>;

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

DatabasePtr OpenReadOnly(const std::filesystem::path& path, std::string* error, const std::string& name)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Owned before rc is looked at, because SQLite usually hands out a handle even when the open
    // fails, and that handle must be closed too. db is null only when there was no memory for it,
    // hence sqlite3_errstr below.
    DatabasePtr owned(db);
    if (rc != SQLITE_OK) {
        Fail(error, name + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        return nullptr;
    }
    // A lock held by another connection is waited for up to two seconds before the call fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    return owned;
}

// The first column of the first row of sql, as text; false on an error.
bool QueryText(sqlite3* db, const char* sql, std::string& value)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    // A query that yields no row counts as a failure too, and value then keeps what it held.
    const bool row = sqlite3_step(stmt) == SQLITE_ROW;
    if (row) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // here. An SQL NULL becomes an empty string.
        value = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return row;
}

} // namespace

bool IsDatabaseFile(const std::filesystem::path& path)
{
    char head[sizeof kHeader] = {};
    std::FILE* in = OpenRegularStream(path);
    if (!in)
        return false;
    // A file shorter than 16 bytes, an empty one included, is no database.
    const bool read = std::fread(head, 1, sizeof head, in) == sizeof head;
    std::fclose(in);
    return read && std::memcmp(head, kHeader, sizeof head) == 0;
}

bool CopyDatabaseFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error)
{
    if (!IsDatabaseFile(from))
        return Fail(error, from.string() + ": not a database");
    DatabasePtr db = OpenReadOnly(from, error, from.string());
    if (!db)
        return false;
    // The copy holds what the database holds, saved passwords included: it
    // is made owner-only and empty first, and SQLite writes into it.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(error, to.string() + ": cannot be created: " + std::strerror(errno));
    ::close(fd);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK)
        return Fail(error, from.string() + ": " + sqlite3_errmsg(db.get()));
    const std::string target = to.string();
    // Bound as a parameter, so a quote in the path needs no escaping.
    sqlite3_bind_text(stmt, 1, target.c_str(), int(target.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        // Taken before anything else runs on the connection, since a later call could replace the
        // message.
        std::string why = sqlite3_errmsg(db.get());
        // The library may name the copy it was writing; the error names the
        // file being copied, which is the one the user knows.
        if (const std::size_t at = why.find(": " + target); at != std::string::npos)
            why.erase(at);
        // A failed removal is ignored so that the copy's own error is the one reported.
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        return Fail(error, from.string() + ": cannot be copied: " + why);
    }
    return true;
}

bool CheckDatabaseFile(const std::filesystem::path& path, bool ownStorage, std::string* error,
                       const std::filesystem::path& shownAs)
{
    const std::string name = (shownAs.empty() ? path : shownAs).string();
    if (!IsDatabaseFile(path))
        return Fail(error, name + ": not a database");
    DatabasePtr db = OpenReadOnly(path, error, name);
    if (!db)
        return false;
    std::string check;
    // An intact database gives the single row "ok"; otherwise the first row describes a problem
    // and is shown. An empty check means the query itself failed, so the connection's message is
    // used.
    if (!QueryText(db.get(), "PRAGMA quick_check", check) || check != "ok")
        return Fail(error, name + ": damaged (" + (check.empty() ? sqlite3_errmsg(db.get()) : check) + ")");
    if (!ownStorage)
        return true;
    std::string id;
    std::string tables;
    if (!QueryText(db.get(), "PRAGMA application_id", id) ||
        !QueryText(db.get(), "SELECT count(*) FROM sqlite_master", tables))
        return Fail(error, name + ": " + sqlite3_errmsg(db.get()));
    // Both values are compared as decimal text. An id of "0" passes only with "0" tables, which is
    // a database nobody has set up yet; "0" with three tables is refused.
    if (id != std::to_string(kStorageApplicationId) && !(id == "0" && tables == "0"))
        return Fail(error, name + ": a database of another program");
    return true;
}

bool ReplaceDatabaseFile(const std::filesystem::path& staged, const std::filesystem::path& target,
                         std::string* error)
{
    std::error_code code;
    // No connection may have target open here. A side file that does not exist sets no error, so a
    // target without a log passes.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = target;
        side += suffix;
        std::filesystem::remove(side, code);
        if (code)
            return Fail(error, side.string() + ": cannot be removed: " + code.message());
    }
    // The rename cannot cross file systems, so staged must lie on the same one as target. Only the
    // main file moves: rows still in a "-wal" beside staged would be left behind.
    std::filesystem::rename(staged, target, code);
    if (code)
        return Fail(error, target.string() + ": cannot be replaced: " + code.message());
    return true;
}

} // namespace kavo
