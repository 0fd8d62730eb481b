#pragma once

#include "platform/win/CString.h"
#include "platform/win/Time.h"
#include "platform/win/WinTypes.h"

#include <optional>

// How long the log is kept: "admin/xml/system.xml" under the program folder,
// the first child element named "Log" of the root, its first attribute's
// value in months. One month counts as 30 days.
inline constexpr long long kSecondsPerLogMonth = 2592000;

CString LogSettingPath(const CString& programFolder);

// The months to keep; none when the file is missing, damaged, has no root or
// no "Log" element (one log line says why).
std::optional<int> ReadLogSetting(const CString& path);

// The range deleted for months kept at now: from 1971-01-01 00:00:00 up to
// now minus the months; none below one month.
struct tagLogRange
{
    CString begin;
    CString end;
};
std::optional<tagLogRange> OldLogRange(int months, const CTime& now);

// Deletes the rows older than the kept months; nothing without a database or
// a range. True when the storage module was asked.
bool DeleteOldLogs(HANDLE database, int months, const CTime& now);
