/*
 * Converts a log entry to a fixed record, and that record to and from its 784-byte form.
 * MakeLogData fills the narrow text fields; PackLogData and UnpackLogData then mirror each other,
 * taking each position from LogDataOffset and each text length from the field's array size. A
 * changed field therefore needs its offset, the total size and both directions kept in step.
 */
#include "core/logs/LogData.h"

#include "platform/win/CodePage.h"

#include <cstring>

namespace {

// N comes from the field itself: time copies 32 bytes to positions 0 to 31, and byte 31 is then
// set to zero.
template <std::size_t N>
void PutText(LogDataBytes& bytes, std::size_t offset, const char (&field)[N])
{
    std::memcpy(bytes.data() + offset, field, N);
    // The last byte stays zero even for a field filled to its end.
    bytes[offset + N - 1] = 0;
}

void PutInt(LogDataBytes& bytes, std::size_t offset, int32_t value)
{
    // Unsigned shifts give the same bytes for negative values and on any host: 0x01020304 is
    // stored as 04 03 02 01, and -1 as four FF bytes.
    const auto raw = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>(raw >> (8 * i));
}

template <std::size_t N>
void GetText(const BYTE* bytes, std::size_t offset, char (&field)[N])
{
    std::memcpy(field, bytes + offset, N);
    // Stored bytes may lack a terminator, so one is forced before the field is used as a string.
    field[N - 1] = 0;
}

int32_t GetInt(const BYTE* bytes, std::size_t offset)
{
    uint32_t raw = 0;
    // Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more does not
    // shift into a sign bit.
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(raw);
}

template <std::size_t N>
void SetField(char (&field)[N], const CString& text)
{
    kavo::CopyToNarrowField(field, N, std::wstring_view(text.GetString(), text.GetLength()));
}

} // namespace

tagLogData MakeLogData(const CLogEntry& entry, const CString& userName, int language)
{
    // Zeroing the record also clears the reserved bytes, which nothing below sets.
    tagLogData record{};
    SetField(record.time, entry.time);
    SetField(record.event, entry.event);
    SetField(record.operation, entry.operation);
    SetField(record.result, entry.result);
    record.logClass = entry.logClass;
    record.type = entry.type;
    SetField(record.sourceId, entry.sourceId);
    record.sourceKind = entry.sourceKind;
    SetField(record.userName, userName);
    record.language = language;
    return record;
}

LogDataBytes PackLogData(const tagLogData& record)
{
    LogDataBytes bytes{};
    PutText(bytes, LogDataOffset::time, record.time);
    PutText(bytes, LogDataOffset::event, record.event);
    PutText(bytes, LogDataOffset::operation, record.operation);
    PutText(bytes, LogDataOffset::result, record.result);
    PutInt(bytes, LogDataOffset::logClass, record.logClass);
    PutInt(bytes, LogDataOffset::type, record.type);
    PutText(bytes, LogDataOffset::sourceId, record.sourceId);
    PutInt(bytes, LogDataOffset::sourceKind, record.sourceKind);
    PutText(bytes, LogDataOffset::userName, record.userName);
    PutInt(bytes, LogDataOffset::language, record.language);
    // Copied raw with no forced terminator, so all 64 bytes survive packing and unpacking. They
    // end the record: 720 + 64 = 784.
    std::memcpy(bytes.data() + LogDataOffset::reserved, record.reserved, sizeof(record.reserved));
    return bytes;
}

// The pointer carries no length; the caller must supply at least kLogDataSize readable bytes.
tagLogData UnpackLogData(const BYTE* bytes)
{
    tagLogData record{};
    GetText(bytes, LogDataOffset::time, record.time);
    GetText(bytes, LogDataOffset::event, record.event);
    GetText(bytes, LogDataOffset::operation, record.operation);
    GetText(bytes, LogDataOffset::result, record.result);
    record.logClass = GetInt(bytes, LogDataOffset::logClass);
    record.type = GetInt(bytes, LogDataOffset::type);
    GetText(bytes, LogDataOffset::sourceId, record.sourceId);
    record.sourceKind = GetInt(bytes, LogDataOffset::sourceKind);
    GetText(bytes, LogDataOffset::userName, record.userName);
    record.language = GetInt(bytes, LogDataOffset::language);
    std::memcpy(record.reserved, bytes + LogDataOffset::reserved, sizeof(record.reserved));
    return record;
}
