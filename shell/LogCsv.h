#pragma once

#include "core/logs/LogEntry.h"
#include "platform/win/CString.h"

#include <string>
#include <vector>

// The log export: a header line, then one line per entry, "[time]", op type,
// error and event separated by commas and ended by CR LF, in the ANSI code
// page. Fields are quoted as RFC 4180 asks, so a comma, quote or line break
// inside a text stays in its column; lines are written whole.

// A field as written: unchanged unless it holds a comma, a double quote, CR
// or LF; then enclosed in double quotes with each quote doubled.
CString CsvField(const CString& text);

struct tagLogCsvHeader
{
    CString time;
    CString opType;
    CString errorInfo;
    CString event;
};

// The whole file's bytes.
std::string MakeLogCsv(const tagLogCsvHeader& header, const std::vector<CLogEntry>& rows);

// Writes the file in one piece (a temporary file renamed over it); false
// when it cannot be written, and then a file already there stays as it was.
bool WriteLogCsv(const CString& path, const tagLogCsvHeader& header, const std::vector<CLogEntry>& rows);
