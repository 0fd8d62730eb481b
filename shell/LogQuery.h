#pragma once

#include "core/logs/LogData.h"
#include "core/logs/LogEntry.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

// The log window's query: a time range, a user and a device of the
// organisation, handed to the storage module in the log record's layout.
struct tagLogQuery
{
    CString begin;        // "%04d-%02d-%02d %02d:%02d:%02d"
    CString end;
    int language = 2;
    CString userName;     // empty: any user
    CString deviceId;     // empty: any device
    int deviceKind = 0;   // 2 device, 5 server, 6 alarm host, 8 iDms unit
};

namespace LogQueryOffset {
inline constexpr std::size_t begin = 720;
inline constexpr std::size_t end = 752;
inline constexpr std::size_t timeWidth = 32;
} // namespace LogQueryOffset

// The rows a query reads at most when no local setting says otherwise.
inline constexpr int kDefaultLogQueryMax = 3000;

// The zeroed record with the query's fields.
LogDataBytes MakeLogQueryRecord(const tagLogQuery& query);

// Counts the matching rows, then reads at most maxRows of them in one block;
// the result holds them from the last returned to the first. A failed or
// empty query, or no database, gives an empty result.
std::vector<CLogEntry> RunLogQuery(HANDLE database, const tagLogQuery& query, int maxRows);

// The entries a category shows: every entry for 0, otherwise those whose
// class or type equals it, in the result's order.
std::vector<const CLogEntry*> EntriesOfCategory(const std::vector<CLogEntry>& result, int category);

// The category tree of the log window: text key, value, parent index (-1 root).
struct tagLogCategory
{
    LPCTSTR text;
    int value;
    int parent;
};
inline constexpr tagLogCategory kLogCategories[] = {
    {L"AllInfo", 0, -1},        {L"EventInfo", 1, 0},      {L"ServerType", 11, 1},   {L"EmpType", 13, 1},
    {L"OptionInfo", 2, 0},      {L"RealPlayType", 12, 4},  {L"PlaybackType", 15, 4}, {L"TalkType", 16, 4},
    {L"LocalRecordType", 14, 4}, {L"AlarmInfo", 3, 0},
};
