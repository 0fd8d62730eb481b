/*
 * Packs a query into the storage module's fixed byte layout, reads the matching rows in two calls
 * and turns them into entries of wide text. MakeLogQueryRecord builds the record that RunLogQuery
 * passes to both calls; EntriesOfCategory then narrows the result without touching the database.
 */
#include "shell/LogQuery.h"

#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

void PutText(LogDataBytes& bytes, std::size_t offset, std::size_t width, const CString& text)
{
    kavo::CopyToNarrowField(reinterpret_cast<char*>(bytes.data() + offset), width,
                            std::wstring_view(text.GetString(), text.GetLength()));
}

void PutInt(LogDataBytes& bytes, std::size_t offset, int32_t value)
{
    // Lowest byte first whatever the machine's order: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

template <std::size_t N>
CString TextOf(const char (&field)[N])
{
    // A field filled to its last byte has no terminator, so the length stops at N.
    const std::size_t length = strnlen(field, N);
    return CString(kavo::ToWide(std::string_view(field, length)).c_str());
}

CLogEntry EntryOf(const tagLogData& row)
{
    CLogEntry entry;
    entry.time = TextOf(row.time);
    entry.event = TextOf(row.event);
    entry.operation = TextOf(row.operation);
    entry.result = TextOf(row.result);
    entry.logClass = row.logClass;
    entry.type = row.type;
    return entry;
}

} // namespace

LogDataBytes MakeLogQueryRecord(const tagLogQuery& query)
{
    LogDataBytes bytes{};
    PutText(bytes, LogQueryOffset::begin, LogQueryOffset::timeWidth, query.begin);
    PutText(bytes, LogQueryOffset::end, LogQueryOffset::timeWidth, query.end);
    PutInt(bytes, LogDataOffset::language, query.language);
    if (!query.userName.IsEmpty())
        PutText(bytes, LogDataOffset::userName, 64, query.userName);
    // The kind is written only along with an id; without one both fields stay zero.
    if (!query.deviceId.IsEmpty()) {
        PutText(bytes, LogDataOffset::sourceId, 64, query.deviceId);
        PutInt(bytes, LogDataOffset::sourceKind, query.deviceKind);
    }
    return bytes;
}

std::vector<CLogEntry> RunLogQuery(HANDLE database, const tagLogQuery& query, int maxRows)
{
    std::vector<CLogEntry> result;
    if (!database || maxRows <= 0)
        return result;
    const LogDataBytes record = MakeLogQueryRecord(query);
    const int count = kavo_SQLite_SelectLogData(database, record.data(), 0, nullptr);
    if (count <= 0)
        return result;
    const int rows = std::min(count, maxRows);
    std::vector<BYTE> block(static_cast<std::size_t>(rows) * kLogDataSize);
    // The number of matching rows can change between the two calls, so this call's own answer,
    // capped at the block's size, decides how many rows are unpacked.
    const int read = kavo_SQLite_SelectLogData(database, record.data(), rows, block.data());
    if (read < 0)
        return result;
    // The module answers with the number of rows it filled.
    const int taken = std::min(read, rows);
    result.reserve(static_cast<std::size_t>(taken));
    for (int i = taken - 1; i >= 0; --i)
        result.push_back(EntryOf(UnpackLogData(block.data() + static_cast<std::size_t>(i) * kLogDataSize)));
    return result;
}

// The pointers lead into result and hold only until that vector changes or goes. An entry with
// class 1 and type 11 is shown for 0, 1 and 11, but not for 2.
std::vector<const CLogEntry*> EntriesOfCategory(const std::vector<CLogEntry>& result, int category)
{
    std::vector<const CLogEntry*> shown;
    for (const CLogEntry& entry : result)
        if (category == 0 || entry.logClass == category || entry.type == category)
            shown.push_back(&entry);
    return shown;
}
