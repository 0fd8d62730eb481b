#include "platform/sqlite/SqliteDatabase.h"

#include "platform/sqlite/StorageError.h"
#include "platform/win/RegularFile.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

class CStatement
{
public:
    CStatement(sqlite3* db, const std::string& sql)
    {
        m_rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_stmt, nullptr);
    }
    ~CStatement() { sqlite3_finalize(m_stmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool Ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* Get() const { return m_stmt; }
    int Step() { return sqlite3_step(m_stmt); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

void BindText(sqlite3_stmt* stmt, int index, std::span<const unsigned char> text)
{
    // Narrow texts are in the client's code page, which need not be UTF-8:
    // kept as their bytes.
    sqlite3_bind_blob(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// Binds every field of a record to the parameters first.. in layout order.
void BindRecord(sqlite3_stmt* stmt, int first, const tagRecordLayout& layout, const unsigned char* record)
{
    int index = first;
    for (const tagRecordField& field : layout.fields)
    {
        if (field.kind == FieldKind::Int32)
            sqlite3_bind_int(stmt, index, ReadInt32(record, field.offset));
        else
            BindText(stmt, index, ReadText(record, field.offset, field.width));
        ++index;
    }
}

// Rebuilds a record from the columns first.. of the current row; bytes that
// belong to no field stay zero.
void ReadRecord(sqlite3_stmt* stmt, int first, const tagRecordLayout& layout, unsigned char* record)
{
    std::memset(record, 0, layout.size);
    int column = first;
    for (const tagRecordField& field : layout.fields)
    {
        if (field.kind == FieldKind::Int32)
        {
            WriteInt32(record, field.offset, static_cast<int32_t>(sqlite3_column_int64(stmt, column)));
        }
        else
        {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
            const auto size = std::size_t(sqlite3_column_bytes(stmt, column));
            // A text that filled its field without a zero was stored that way
            // and comes back the same; a longer one (edited outside) is cut.
            if (size == field.width)
                std::memcpy(record + field.offset, bytes, size);
            else
                WriteText(record, field.offset, field.width, {bytes, size});
        }
        ++column;
    }
}

std::string ColumnList(const tagRecordLayout& layout)
{
    std::string list;
    for (const tagRecordField& field : layout.fields)
    {
        if (!list.empty())
            list += ", ";
        list += '"';
        list += field.column;
        list += '"';
    }
    return list;
}

std::string Placeholders(std::size_t count)
{
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += i ? ", ?" : "?";
    return list;
}

std::string CreateTableSql(const tagRecordLayout& layout, const char* key)
{
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + layout.table + " (" + key;
    for (const tagRecordField& field : layout.fields)
    {
        sql += ", \"";
        sql += field.column;
        sql += field.kind == FieldKind::Int32 ? "\" INTEGER NOT NULL" : "\" BLOB NOT NULL";
    }
    return sql + ")";
}

// Whether a file that exists and is not empty starts as a database does. Asked
// before the library opens it: beside a leftover write-ahead log (of another
// database, say) the library would read the first page from the log and
// later write that database over the damaged file.
bool HasForeignHeader(const std::string& path)
{
    static constexpr char kHeader[16] = "SQLite format 3";
    // A link is left to the open, which refuses it.
    std::error_code linkError;
    if (std::filesystem::is_symlink(path, linkError))
        return false;
    std::FILE* in = kavo::OpenRegularStream(path);
    if (!in)
        return false;
    std::array<char, sizeof kHeader> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), in);
    std::fclose(in);
    return got > 0 && (got < head.size() || std::memcmp(head.data(), kHeader, head.size()) != 0);
}

bool IsDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The filter of a log query: its bounds and the optional user and source.
struct CLogFilter
{
    explicit CLogFilter(const unsigned char* query)
        : begin(ReadText(query, kLogQueryBeginOffset, kLogQueryTimeWidth)),
          end(ReadText(query, kLogQueryEndOffset, kLogQueryTimeWidth)),
          user(ReadText(query, kLogUserOffset, kLogUserWidth)),
          source(ReadText(query, kLogSourceIdOffset, kLogSourceIdWidth)),
          sourceKind(ReadInt32(query, kLogSourceKindOffset))
    {
    }

    std::string Where() const
    {
        std::string where = " WHERE 1";
        if (!begin.empty())
            where += " AND time_text >= ?1";
        if (!end.empty())
            where += " AND time_text <= ?2";
        if (!user.empty())
            where += " AND user_name = ?3";
        if (!source.empty())
            where += " AND source_id = ?4 AND source_kind = ?5";
        return where;
    }

    void Bind(sqlite3_stmt* stmt) const
    {
        BindText(stmt, 1, begin);
        BindText(stmt, 2, end);
        BindText(stmt, 3, user);
        BindText(stmt, 4, source);
        sqlite3_bind_int(stmt, 5, sourceKind);
    }

    std::span<const unsigned char> begin, end, user, source;
    int32_t sourceKind;
};

} // namespace

CSqliteDatabase::CSqliteDatabase(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path))
{
}

CSqliteDatabase::~CSqliteDatabase()
{
    sqlite3_finalize(m_logInsert);
    sqlite3_close_v2(m_db);
}

int CSqliteDatabase::Open(const std::string& path, std::unique_ptr<CSqliteDatabase>& database, std::string& error)
{
    // A pipe there would hold the open for good, a folder is no database.
    std::error_code linkError;
    if (!std::filesystem::is_symlink(path, linkError) && kavo::IsOtherThanRegularFile(path))
    {
        error = path + ": cannot be opened: not a regular file, left unchanged";
        return KAVO_SQLITE_E_OPEN;
    }
    if (HasForeignHeader(path))
    {
        error = path + ": not a database or damaged, left unchanged: no database header";
        return KAVO_SQLITE_E_DAMAGED;
    }
    sqlite3* db = nullptr;
    // A link in place of the database is refused: the saved password would
    // be written wherever it points.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    std::unique_ptr<CSqliteDatabase> opened(new CSqliteDatabase(db, path));
    if (rc != SQLITE_OK)
    {
        error = path + ": cannot be opened: " + sqlite3_errstr(rc);
        return KAVO_SQLITE_E_OPEN;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    // Reading the header is the first access to the file: a file that is not
    // a database fails here, before anything has been written to it.
    int applicationId = 0;
    int tables = 0;
    {
        CStatement id(db, "PRAGMA application_id");
        rc = id.Ok() ? id.Step() : sqlite3_errcode(db);
        if (rc == SQLITE_ROW)
            applicationId = sqlite3_column_int(id.Get(), 0);
    }
    if (rc == SQLITE_ROW)
    {
        CStatement count(db, "SELECT count(*) FROM sqlite_master");
        rc = count.Ok() ? count.Step() : sqlite3_errcode(db);
        if (rc == SQLITE_ROW)
            tables = sqlite3_column_int(count.Get(), 0);
    }
    if (rc != SQLITE_ROW)
    {
        const bool damaged = IsDamage(rc);
        error = path + (damaged ? ": not a database or damaged, left unchanged: " : ": cannot be read: ") +
                sqlite3_errmsg(db);
        return damaged ? KAVO_SQLITE_E_DAMAGED : KAVO_SQLITE_E_OPEN;
    }
    if (applicationId != kStorageApplicationId && !(applicationId == 0 && tables == 0))
    {
        error = path + ": a database of another program, left unchanged";
        return KAVO_SQLITE_E_FOREIGN;
    }
    if (sqlite3_db_readonly(db, "main") == 1)
    {
        error = path + ": the file is read-only";
        return KAVO_SQLITE_E_OPEN;
    }
    // WAL keeps readers and the one writer apart; NORMAL syncing is safe in
    // that mode against a crash of the program.
    opened->Exec("PRAGMA journal_mode=WAL");
    opened->Exec("PRAGMA synchronous=NORMAL");
    // Deleted content is overwritten with zeros, so a replaced record leaves
    // no copy in the file's free space.
    opened->Exec("PRAGMA secure_delete=ON");
    database = std::move(opened);
    return KAVO_SQLITE_OK;
}

std::string CSqliteDatabase::LastError() const
{
    std::lock_guard lock(m_lock);
    return m_lastError;
}

int CSqliteDatabase::Fail(int code, const char* what)
{
    m_lastError = m_path + ": " + what + ": " + sqlite3_errmsg(m_db);
    if ((sqlite3_errcode(m_db) & 0xFF) == SQLITE_FULL)
        return KAVO_SQLITE_E_FULL;
    return IsDamage(sqlite3_errcode(m_db)) ? KAVO_SQLITE_E_DAMAGED : code;
}

int CSqliteDatabase::Exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? KAVO_SQLITE_OK
                                                                           : Fail(KAVO_SQLITE_E_SQL, sql);
}

int CSqliteDatabase::Checkpoint()
{
    std::lock_guard lock(m_lock);
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return rc == SQLITE_OK ? KAVO_SQLITE_OK : Fail(KAVO_SQLITE_E_SQL, "wal_checkpoint(TRUNCATE)");
}

int CSqliteDatabase::CreateTables()
{
    std::lock_guard lock(m_lock);
    const std::string sql = "BEGIN IMMEDIATE;" +
                            CreateTableSql(LogDataLayout(), "id INTEGER PRIMARY KEY AUTOINCREMENT") + ";" +
                            "CREATE INDEX IF NOT EXISTS log_rows_time ON log_rows (time_text);" +
                            CreateTableSql(LoginRecordLayout(), "id INTEGER PRIMARY KEY CHECK (id = 1)") + ";" +
                            CreateTableSql(LocalConfigLayout(), "id INTEGER PRIMARY KEY CHECK (id = 1)") + ";" +
                            "PRAGMA application_id = " + std::to_string(kStorageApplicationId) + ";COMMIT";
    const int rc = Exec(sql.c_str());
    if (rc != KAVO_SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

sqlite3_stmt* CSqliteDatabase::LogInsert()
{
    if (!m_logInsert) {
        const tagRecordLayout& layout = LogDataLayout();
        const std::string sql = std::string("INSERT INTO log_rows (") + ColumnList(layout) + ") VALUES (" +
                                Placeholders(layout.fields.size()) + ")";
        sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_logInsert, nullptr);
    }
    return m_logInsert;
}

// The statement is reset after the row whatever the outcome (the error stays
// readable), so the next row finds it ready.
bool CSqliteDatabase::InsertLog(sqlite3_stmt* insert, const unsigned char* row)
{
    BindRecord(insert, 1, LogDataLayout(), row);
    const bool done = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    return done;
}

// Some failures (a full disk, an interrupted write) end the transaction
// themselves; the others leave it open.
void CSqliteDatabase::RollBack()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int CSqliteDatabase::AddLog(const unsigned char* row)
{
    std::lock_guard lock(m_lock);
    sqlite3_stmt* insert = LogInsert();
    if (!insert || !InsertLog(insert, row))
        return Fail(KAVO_SQLITE_E_SQL, "add log row");
    return KAVO_SQLITE_OK;
}

int CSqliteDatabase::AddLogs(const unsigned char* rows, int count)
{
    std::lock_guard lock(m_lock);
    sqlite3_stmt* insert = LogInsert();
    if (!insert)
        return Fail(KAVO_SQLITE_E_SQL, "add log rows");
    // Taken for writing at once: a busy file fails here, before any row.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(KAVO_SQLITE_E_SQL, "add log rows");
    for (int i = 0; i < count; ++i) {
        if (!InsertLog(insert, rows + std::size_t(i) * kLogDataSize)) {
            const std::string row = "add log rows: row " + std::to_string(i + 1) + " of " + std::to_string(count);
            const int rc = Fail(KAVO_SQLITE_E_SQL, row.c_str());
            RollBack();
            return rc;
        }
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int rc = Fail(KAVO_SQLITE_E_SQL, "add log rows: commit");
        RollBack();
        return rc;
    }
    return count;
}

int CSqliteDatabase::CountLogs(const unsigned char* query)
{
    const CLogFilter filter(query);
    std::lock_guard lock(m_lock);
    CStatement count(m_db, "SELECT count(*) FROM log_rows" + filter.Where());
    if (!count.Ok())
        return Fail(KAVO_SQLITE_E_SQL, "count log rows");
    filter.Bind(count.Get());
    if (count.Step() != SQLITE_ROW)
        return Fail(KAVO_SQLITE_E_SQL, "count log rows");
    return static_cast<int>(sqlite3_column_int64(count.Get(), 0));
}

int CSqliteDatabase::SelectLogs(const unsigned char* query, int maxRows, unsigned char* rows)
{
    const tagRecordLayout& layout = LogDataLayout();
    const CLogFilter filter(query);
    std::lock_guard lock(m_lock);
    CStatement select(m_db, std::string("SELECT ") + ColumnList(layout) + " FROM log_rows" + filter.Where() +
                                " ORDER BY time_text DESC, id DESC LIMIT ?6");
    if (!select.Ok())
        return Fail(KAVO_SQLITE_E_SQL, "select log rows");
    filter.Bind(select.Get());
    sqlite3_bind_int(select.Get(), 6, maxRows);
    int count = 0;
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW)
        ReadRecord(select.Get(), 0, layout, rows + std::size_t(count++) * layout.size);
    return rc == SQLITE_DONE ? count : Fail(KAVO_SQLITE_E_SQL, "select log rows");
}

int CSqliteDatabase::DeleteLogRange(const unsigned char* query)
{
    const CLogFilter filter(query);
    if (filter.begin.empty() || filter.end.empty())
        return KAVO_SQLITE_E_PARAM;
    std::lock_guard lock(m_lock);
    CStatement remove(m_db, "DELETE FROM log_rows WHERE time_text >= ?1 AND time_text <= ?2");
    if (!remove.Ok())
        return Fail(KAVO_SQLITE_E_SQL, "delete log rows");
    BindText(remove.Get(), 1, filter.begin);
    BindText(remove.Get(), 2, filter.end);
    if (remove.Step() != SQLITE_DONE)
        return Fail(KAVO_SQLITE_E_SQL, "delete log rows");
    return sqlite3_changes(m_db);
}

int CSqliteDatabase::PutSingle(const tagRecordLayout& layout, const unsigned char* record)
{
    std::lock_guard lock(m_lock);
    CStatement put(m_db, std::string("INSERT OR REPLACE INTO ") + layout.table + " (id, " + ColumnList(layout) +
                             ") VALUES (1, " + Placeholders(layout.fields.size()) + ")");
    if (!put.Ok())
        return Fail(KAVO_SQLITE_E_SQL, layout.table);
    BindRecord(put.Get(), 1, layout, record);
    return put.Step() == SQLITE_DONE ? KAVO_SQLITE_OK : Fail(KAVO_SQLITE_E_SQL, layout.table);
}

int CSqliteDatabase::GetSingle(const tagRecordLayout& layout, unsigned char* record)
{
    std::lock_guard lock(m_lock);
    CStatement get(m_db, std::string("SELECT ") + ColumnList(layout) + " FROM " + layout.table + " WHERE id = 1");
    if (!get.Ok())
        return Fail(KAVO_SQLITE_E_SQL, layout.table);
    const int rc = get.Step();
    if (rc == SQLITE_DONE)
        return 0;
    if (rc != SQLITE_ROW)
        return Fail(KAVO_SQLITE_E_SQL, layout.table);
    ReadRecord(get.Get(), 0, layout, record);
    return 1;
}
