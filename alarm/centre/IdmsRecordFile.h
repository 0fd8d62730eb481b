#pragma once

// The iDms alarm records of the alarm centre without its window: the record
// made from a unit's alarm information, its 3288-byte stored form, the table
// of records kept for the run, the count index the tiles, the map and the
// information window read, and the user's ".idms" file.

#include "platform/win/CString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr size_t kIdmsRecordSize = 3288;
constexpr int kIdmsMaxOperations = 5;
constexpr int kIdmsChannelBlocks = 5;
// The information block: header, then five channel blocks of five operation blocks.
constexpr size_t kIdmsInfoHeaderSize = 288;
constexpr size_t kIdmsChannelBlockSize = 10396;
constexpr size_t kIdmsOperationBlockSize = 2076;
constexpr size_t kIdmsInfoBlockSize = kIdmsInfoHeaderSize + kIdmsChannelBlocks * kIdmsChannelBlockSize;
// Records older than this many whole days are dropped at reading.
constexpr int64_t kIdmsKeepDays = 7;

struct tagIdmsOperation
{
    int32_t number = 0;
    float value = 0;
    uint8_t code = 0;
    char textA[31] = {};
    char textB[32] = {};
    char textC[64] = {};
    char textD[256] = {};
};

// One non-empty channel block: its four ints as the record keeps them.
struct tagIdmsChannelEntry
{
    int32_t y = 0;
    int32_t w = 0;
    int32_t z = 0;
    int32_t x = 0;
};

struct tagIdmsRecord
{
    int32_t firstInfo = 0;
    std::vector<tagIdmsOperation> operations;       // at most kIdmsMaxOperations
    int64_t handledTime = 0;
    char timeText[64] = {};
    int32_t alarmType = 0;
    int32_t indexFlag = 0;
    std::vector<tagIdmsChannelEntry> channels;      // at most kIdmsChannelBlocks
    int32_t secondInfo = 0;
    char unitId[32] = {};
    int32_t channel = 0;
    int32_t recordNumber = 0;
    int32_t rowKey = 0;
};

// "%s|%d|%d" of unit id, channel and record number.
CString MakeIdmsRecordKey(const char* unitId, int channel, int recordNumber);
// Local time "%04d-%02d-%02d %02d:%02d:%02d".
std::string IdmsTimeText(int64_t time);

// The record of one alarm information block of size bytes. A block too
// small to hold the layout gives a record without channel and operation
// entries. Operations beyond the record's five are dropped.
tagIdmsRecord MakeIdmsRecord(const void* block, size_t size, const char* unitId, int channel, int alarmType,
                             int64_t time);

std::array<uint8_t, kIdmsRecordSize> EncodeIdmsRecord(const tagIdmsRecord& record);
// Counts beyond five are read as five.
tagIdmsRecord DecodeIdmsRecord(const uint8_t* bytes);

// The operation list of request 1041: the numbers joined with ",".
std::string IdmsOperationList(const tagIdmsRecord& record);

// The record table and the count index of one run.
class CIdmsRecordBook
{
public:
    // Numbers the record by the table's size, stores and indexes it; answers its key.
    CString Add(tagIdmsRecord record);
    tagIdmsRecord* Find(const CString& key);
    size_t Count() const { return m_records.size(); }

    // index[unit][channel][type][time text] = record number.
    void IndexRecord(const char* unitId, int channel, int alarmType, int recordNumber, const char* timeText);
    // Channel -1 and type -1: every time entry of the unit; otherwise those
    // of the unit, channel and type; 0 when a level is missing.
    int GetAlarmCount(const char* unitId, int channel, int alarmType) const;
    // Time text and record number of each entry, oldest first.
    std::vector<std::pair<std::string, int>> TimeEntries(const char* unitId, int channel, int alarmType) const;

    // Reads the file once: records of the last kIdmsKeepDays days at now are
    // added behind those of the run. A missing file reads as an empty one
    // and is not created; false with error when it cannot be read, the table
    // left as it was.
    bool Load(const std::string& path, int64_t now, std::string* error = nullptr);
    bool IsLoaded() const { return m_loaded; }
    // Rewrites the file (atomically) with the count and every record in key
    // order; refused after a reading that failed.
    bool Save(const std::string& path, std::string* error = nullptr) const;

private:
    std::map<std::wstring, tagIdmsRecord> m_records;
    std::map<std::wstring, std::map<int, std::map<int, std::map<std::string, int>>>> m_index;
    bool m_loaded = false;
    bool m_loadFailed = false;
};
