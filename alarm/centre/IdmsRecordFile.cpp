/*
 * Keeps the records of handled iDms alarms in memory and in a file of fixed-size records behind a
 * four-byte count. MakeIdmsRecord builds a record from the device's information block, whose
 * layout differs from the stored one, and CIdmsRecordBook::Add numbers it, indexes it and puts it
 * in the table. Load decodes the file and passes the records that are recent enough through the
 * same Add, so the index is rebuilt and never stored. Save encodes the whole table again, and
 * refuses after a Load that could not open an existing file.
 */
#include "alarm/centre/IdmsRecordFile.h"

#include "core/base/ByteFields.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/RegularFile.h"
#include "platform/win/Time.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Stored record.
constexpr int kFirstInfo = 0;
constexpr int kOperationCount = 4;
constexpr int kOperations = 8;
// Five entries fill the room exactly: 8 + 5 * 424 = 2128, where the handling time begins. A change
// of size or number would move every offset after them and make existing files unreadable.
constexpr int kOperationSize = 424;
constexpr int kHandledTime = 2128;
constexpr int kTimeText = 2136;
constexpr int kAlarmType = 2200;
constexpr int kIndexFlag = 2204;
constexpr int kChannelCount = 2208;
constexpr int kChannels = 2212;
// The room from 2212 to 3236 holds 64 entries of 16 bytes, so the number of channels written must
// not exceed 64.
constexpr int kChannelSize = 16;
constexpr int kSecondInfo = 3236;
constexpr int kUnitId = 3240;
constexpr int kChannel = 3272;
constexpr int kRecordNumber = 3276;
constexpr int kRowKey = 3280;

// Stored operation entry.
constexpr int kOpNumber = 0;
constexpr int kOpValue = 4;
constexpr int kOpCode = 8;
constexpr int kOpTextA = 9;
constexpr int kOpTextB = 40;
// The second text is stored twice; DecodeOperation reads only the copy at kOpTextB.
constexpr int kOpTextBAgain = 72;
constexpr int kOpTextC = 104;
constexpr int kOpTextD = 168;

// Information block and its channel and operation blocks.
constexpr size_t kInfoSecond = 4;
constexpr size_t kInfoFirst = 12;
constexpr size_t kBlockOperations = 16;
constexpr size_t kBlockNumber = 0;
constexpr size_t kBlockValue = 4;
constexpr size_t kBlockTextA = 8;
constexpr size_t kBlockCode = 44;
constexpr size_t kBlockTextB = 81;
constexpr size_t kBlockTextD = 114;
constexpr size_t kBlockTextC = 370;
// Characters taken of each text of an operation block.
constexpr size_t kTakeA = 30;
// Each length ends before the next item of the block: 8 + 30 = 38 before the code at 44, 81 + 31 =
// 112 before 114, and 114 + 254 = 368 before 370.
constexpr size_t kTakeB = 31;
constexpr size_t kTakeD = 254;
constexpr size_t kTakeC = 63;

constexpr int64_t kSecondsPerDay = 86400;

// Whether a record handled then is at most kIdmsKeepDays whole days old at
// now (a record of the future is). The handling time is the file's: any
// value, so the difference is taken without overflow.
bool IsWithinKeptDays(int64_t now, int64_t handled)
{
    int64_t elapsed = 0;
    // When the difference does not fit, the order of the two times alone decides: far in the
    // future is kept, far in the past is not.
    if (__builtin_sub_overflow(now, handled, &elapsed))
        return handled > now;
    // The division drops the part of a day, so a record passes until kIdmsKeepDays + 1 full days
    // have gone by. A future time gives zero or a negative number and passes.
    return elapsed / kSecondsPerDay <= kIdmsKeepDays;
}

int32_t ReadInt(const uint8_t* bytes, size_t offset)
{
    return GetInt32(bytes, static_cast<int>(offset));
}

// Up to take bytes of the text at offset, cut at a character and terminated in field.
template <size_t N>
void TakeText(char (&field)[N], const uint8_t* bytes, size_t offset, size_t take)
{
    // A text that fills its place may have no terminating zero, so the search for its end stops
    // after take bytes.
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    kavo::CopyNarrowToField(field, N, std::string_view(text, strnlen(text, take)));
}

template <size_t N>
void PutField(uint8_t* bytes, int offset, const char (&field)[N])
{
    // Writes no terminating zero: it relies on the target bytes being zero already, as
    // EncodeIdmsRecord provides. Stopping at N - 1 leaves the field's last byte zero.
    std::memcpy(bytes + offset, field, strnlen(field, N - 1));
}

template <size_t N>
void GetField(char (&field)[N], const uint8_t* bytes, int offset)
{
    // The last byte is left out, so a stored text without its zero does not run on into the next
    // field.
    TakeText(field, bytes, static_cast<size_t>(offset), N - 1);
}

tagIdmsOperation ReadOperationBlock(const uint8_t* block)
{
    tagIdmsOperation operation;
    operation.number = ReadInt(block, kBlockNumber);
    // The device's block holds a whole number here, which is converted; the file holds the bits of
    // the float instead. A 3 in the block becomes 3.0, stored as 0x40400000.
    operation.value = static_cast<float>(ReadInt(block, kBlockValue));
    operation.code = block[kBlockCode];
    TakeText(operation.textA, block, kBlockTextA, kTakeA);
    TakeText(operation.textB, block, kBlockTextB, kTakeB);
    TakeText(operation.textD, block, kBlockTextD, kTakeD);
    TakeText(operation.textC, block, kBlockTextC, kTakeC);
    return operation;
}

void EncodeOperation(const tagIdmsOperation& operation, uint8_t* bytes)
{
    PutInt32(bytes, kOpNumber, operation.number);
    uint32_t bits = 0;
    std::memcpy(&bits, &operation.value, sizeof(bits));
    PutInt32(bytes, kOpValue, static_cast<int32_t>(bits));
    bytes[kOpCode] = operation.code;
    PutField(bytes, kOpTextA, operation.textA);
    PutField(bytes, kOpTextB, operation.textB);
    PutField(bytes, kOpTextBAgain, operation.textB);
    PutField(bytes, kOpTextC, operation.textC);
    PutField(bytes, kOpTextD, operation.textD);
}

tagIdmsOperation DecodeOperation(const uint8_t* bytes)
{
    tagIdmsOperation operation;
    operation.number = GetInt32(bytes, kOpNumber);
    // Takes the bits back unchanged, the reverse of EncodeOperation; a numeric conversion here
    // would give a different value.
    const auto bits = static_cast<uint32_t>(GetInt32(bytes, kOpValue));
    std::memcpy(&operation.value, &bits, sizeof(bits));
    operation.code = bytes[kOpCode];
    GetField(operation.textA, bytes, kOpTextA);
    GetField(operation.textB, bytes, kOpTextB);
    GetField(operation.textC, bytes, kOpTextC);
    GetField(operation.textD, bytes, kOpTextD);
    return operation;
}

// Counts read from a file can be anything and are used as loop limits over fixed room: with room
// for five, -1 becomes 0 and 9 becomes 5.
int ClampCount(int32_t count, int most)
{
    return count < 0 ? 0 : (count > most ? most : count);
}

std::wstring Wide(const char* text)
{
    return kavo::ToWide(text ? text : "");
}

} // namespace

// Unit "A1", channel 2 and number 7 give "A1|2|7". A null unit id leaves the first part empty.
CString MakeIdmsRecordKey(const char* unitId, int channel, int recordNumber)
{
    CString key;
    key.Format(L"%s|%d|%d", Wide(unitId).c_str(), channel, recordNumber);
    return key;
}

// Written in local time. The text is stored with the record and also serves as the last key of the
// index, so it is not worked out again on loading.
std::string IdmsTimeText(int64_t time)
{
    std::tm local{};
    const __time64_t value = time;
    if (_localtime64_s(&local, &value) != 0)
        return "0000-00-00 00:00:00";
    char text[64] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

tagIdmsRecord MakeIdmsRecord(const void* block, size_t size, const char* unitId, int channel, int alarmType,
                             int64_t time)
{
    tagIdmsRecord record;
    kavo::CopyNarrowToField(record.unitId, sizeof(record.unitId), unitId ? unitId : "");
    record.channel = channel;
    record.alarmType = alarmType;
    record.handledTime = time;
    kavo::CopyNarrowToField(record.timeText, sizeof(record.timeText), IdmsTimeText(time));
    // Without a complete block the record still carries its unit, channel, type and time, just no
    // channels or operations. The loops below read up to fixed offsets and need the full size.
    if (block == nullptr || size < kIdmsInfoBlockSize)
        return record;
    const auto* bytes = static_cast<const uint8_t*>(block);
    record.firstInfo = ReadInt(bytes, kInfoFirst);
    record.secondInfo = ReadInt(bytes, kInfoSecond);
    for (int c = 0; c < kIdmsChannelBlocks; ++c) {
        const uint8_t* channelBlock = bytes + kIdmsInfoHeaderSize + static_cast<size_t>(c) * kIdmsChannelBlockSize;
        tagIdmsChannelEntry entry;
        entry.w = ReadInt(channelBlock, 0);
        entry.x = ReadInt(channelBlock, 4);
        entry.y = ReadInt(channelBlock, 8);
        entry.z = ReadInt(channelBlock, 12);
        // A channel block whose four numbers are all zero is taken as unused, and its operations
        // are skipped with it.
        if (entry.w == 0 && entry.x == 0 && entry.y == 0 && entry.z == 0)
            continue;
        record.channels.push_back(entry);
        // The operations of all channels go into one list, in channel order. If the first used
        // channel has three and the next four, the list takes three and two. A number of 0 marks
        // an empty place but does not end the search.
        for (int o = 0; o < kIdmsMaxOperations; ++o) {
            const uint8_t* operation =
                channelBlock + kBlockOperations + static_cast<size_t>(o) * kIdmsOperationBlockSize;
            // The record holds five operations; later ones are dropped.
            if (ReadInt(operation, kBlockNumber) != 0 &&
                record.operations.size() < static_cast<size_t>(kIdmsMaxOperations))
                record.operations.push_back(ReadOperationBlock(operation));
        }
    }
    return record;
}

std::array<uint8_t, kIdmsRecordSize> EncodeIdmsRecord(const tagIdmsRecord& record)
{
    // Starts zeroed, which terminates the texts and gives unused entries and gaps a fixed content.
    std::array<uint8_t, kIdmsRecordSize> bytes{};
    uint8_t* out = bytes.data();
    // The counts written are the clamped ones, so they match the entries that follow.
    const int operations = ClampCount(static_cast<int32_t>(record.operations.size()), kIdmsMaxOperations);
    const int channels = ClampCount(static_cast<int32_t>(record.channels.size()), kIdmsChannelBlocks);
    PutInt32(out, kFirstInfo, record.firstInfo);
    PutInt32(out, kOperationCount, operations);
    for (int i = 0; i < operations; ++i)
        EncodeOperation(record.operations[static_cast<size_t>(i)], out + kOperations + i * kOperationSize);
    PutInt64(out, kHandledTime, record.handledTime);
    PutField(out, kTimeText, record.timeText);
    PutInt32(out, kAlarmType, record.alarmType);
    PutInt32(out, kIndexFlag, record.indexFlag);
    PutInt32(out, kChannelCount, channels);
    for (int i = 0; i < channels; ++i) {
        const tagIdmsChannelEntry& entry = record.channels[static_cast<size_t>(i)];
        uint8_t* at = out + kChannels + i * kChannelSize;
        PutInt32(at, 0, entry.y);
        PutInt32(at, 4, entry.w);
        PutInt32(at, 8, entry.z);
        PutInt32(at, 12, entry.x);
    }
    PutInt32(out, kSecondInfo, record.secondInfo);
    PutField(out, kUnitId, record.unitId);
    PutInt32(out, kChannel, record.channel);
    PutInt32(out, kRecordNumber, record.recordNumber);
    PutInt32(out, kRowKey, record.rowKey);
    return bytes;
}

// The caller must supply kIdmsRecordSize bytes. Nothing in them is trusted as a length: counts are
// clamped and texts end inside their fields.
tagIdmsRecord DecodeIdmsRecord(const uint8_t* bytes)
{
    tagIdmsRecord record;
    record.firstInfo = GetInt32(bytes, kFirstInfo);
    const int operations = ClampCount(GetInt32(bytes, kOperationCount), kIdmsMaxOperations);
    for (int i = 0; i < operations; ++i)
        record.operations.push_back(DecodeOperation(bytes + kOperations + i * kOperationSize));
    record.handledTime = GetInt64(bytes, kHandledTime);
    GetField(record.timeText, bytes, kTimeText);
    record.alarmType = GetInt32(bytes, kAlarmType);
    record.indexFlag = GetInt32(bytes, kIndexFlag);
    const int channels = ClampCount(GetInt32(bytes, kChannelCount), kIdmsChannelBlocks);
    for (int i = 0; i < channels; ++i) {
        const uint8_t* at = bytes + kChannels + i * kChannelSize;
        record.channels.push_back({GetInt32(at, 0), GetInt32(at, 4), GetInt32(at, 8), GetInt32(at, 12)});
    }
    record.secondInfo = GetInt32(bytes, kSecondInfo);
    GetField(record.unitId, bytes, kUnitId);
    record.channel = GetInt32(bytes, kChannel);
    record.recordNumber = GetInt32(bytes, kRecordNumber);
    record.rowKey = GetInt32(bytes, kRowKey);
    return record;
}

// Operations numbered 3 and 5 give "3,5"; a record without operations gives an empty text.
std::string IdmsOperationList(const tagIdmsRecord& record)
{
    std::string list;
    for (const tagIdmsOperation& operation : record.operations) {
        if (!list.empty())
            list += ",";
        list += std::to_string(operation.number);
    }
    return list;
}

// The number a record brings along is replaced by its place in this table. When Load skips three
// old records, the first one kept in an empty book becomes number 0, and its key follows from
// that.
CString CIdmsRecordBook::Add(tagIdmsRecord record)
{
    // Numbers are never reused: nothing leaves the table.
    record.recordNumber = static_cast<int32_t>(m_records.size());
    const CString key = MakeIdmsRecordKey(record.unitId, record.channel, record.recordNumber);
    // A record with a non-zero flag is stored and can be found by key, but does not show up in the
    // counts or time entries.
    if (record.indexFlag == 0)
        IndexRecord(record.unitId, record.channel, record.alarmType, record.recordNumber, record.timeText);
    m_records[key.GetString()] = std::move(record);
    return key;
}

tagIdmsRecord* CIdmsRecordBook::Find(const CString& key)
{
    const auto found = m_records.find(key.GetString());
    return found == m_records.end() ? nullptr : &found->second;
}

// The time text is the innermost key, so records of the same unit, channel and type with equal
// texts share one entry, which holds the latest number.
void CIdmsRecordBook::IndexRecord(const char* unitId, int channel, int alarmType, int recordNumber,
                                  const char* timeText)
{
    m_index[Wide(unitId)][channel][alarmType][timeText ? timeText : ""] = recordNumber;
}

int CIdmsRecordBook::GetAlarmCount(const char* unitId, int channel, int alarmType) const
{
    const auto unit = m_index.find(Wide(unitId));
    if (unit == m_index.end())
        return 0;
    // Only both values at -1 ask for the whole unit; a single -1 is looked up like an ordinary
    // number. Channel 1 with two and three times under its types and channel 2 with one give 6.
    if (channel == -1 && alarmType == -1) {
        int count = 0;
        for (const auto& [number, types] : unit->second)
            for (const auto& [type, times] : types)
                count += static_cast<int>(times.size());
        return count;
    }
    const auto found = unit->second.find(channel);
    if (found == unit->second.end())
        return 0;
    const auto type = found->second.find(alarmType);
    return type == found->second.end() ? 0 : static_cast<int>(type->second.size());
}

// Pairs of time text and record number; with the unit id and channel, the number rebuilds the key
// that Find takes. An unknown unit, channel or type gives an empty list, and the lookup adds
// nothing to the index.
std::vector<std::pair<std::string, int>> CIdmsRecordBook::TimeEntries(const char* unitId, int channel,
                                                                     int alarmType) const
{
    std::vector<std::pair<std::string, int>> entries;
    const auto unit = m_index.find(Wide(unitId));
    if (unit == m_index.end())
        return entries;
    const auto found = unit->second.find(channel);
    if (found == unit->second.end())
        return entries;
    const auto type = found->second.find(alarmType);
    if (type != found->second.end())
        entries.assign(type->second.begin(), type->second.end());
    return entries;
}

bool CIdmsRecordBook::Load(const std::string& path, int64_t now, std::string* error)
{
    // Set before anything can fail, so it tells that loading was tried, not that it succeeded.
    m_loaded = true;
    // A missing file holds no record, as an empty one does: nothing to
    // write until the run has records (the window's end writes them).
    if (!kavo::AnythingAt(path))
        return true;
    kavo::CRegularFileStream file(path);
    if (!file) {
        m_loadFailed = true;
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    struct stat st{};
    const bool sized = kavo::StatForReading(path, st) == 0;
    const auto size = static_cast<uint64_t>(st.st_size);
    uint8_t head[4] = {};
    // A file too short for its count loads as empty and is no failure. The subtraction below
    // depends on those four bytes being there.
    if (!sized || !file.read(reinterpret_cast<char*>(head), sizeof(head)))
        return true;
    // A count larger than the file holds reads only the records present.
    const uint64_t present = (size - sizeof(head)) / kIdmsRecordSize;
    const int32_t stored = GetInt32(head, 0);
    // A count of 10 in front of three and a half records reads three; a negative count reads none.
    const uint64_t count = stored < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(stored), present);
    std::array<uint8_t, kIdmsRecordSize> bytes{};
    for (uint64_t i = 0; i < count; ++i) {
        if (!file.read(reinterpret_cast<char*>(bytes.data()), bytes.size()))
            break;
        tagIdmsRecord record = DecodeIdmsRecord(bytes.data());
        // Records past the limit are left out of the table, so the next Save removes them from the
        // file as well.
        if (IsWithinKeptDays(now, record.handledTime))
            Add(std::move(record));
    }
    return true;
}

bool CIdmsRecordBook::Save(const std::string& path, std::string* error) const
{
    // The older records it holds were never read: rewriting would lose them.
    if (m_loadFailed) {
        if (error)
            *error = "not written, the file could not be read: " + path;
        return false;
    }
    // The count comes first and the records follow without gaps, as Load expects.
    std::string bytes(4, '\0');
    PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), 0, static_cast<int32_t>(m_records.size()));
    bytes.reserve(4 + m_records.size() * kIdmsRecordSize);
    for (const auto& [key, record] : m_records) {
        const auto encoded = EncodeIdmsRecord(record);
        bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    }
    return kavo::CAtomicFile::Write(path, bytes, error);
}
