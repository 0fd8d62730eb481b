/*
 * Turns log entries into CSV text and writes it to a file; the lines are gathered in memory first,
 * so the writer receives complete contents.
 */
#include "shell/LogCsv.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"

CString CsvField(const CString& text)
{
    if (text.FindOneOf(L",\"\r\n") < 0)
        return text;
    CString quoted = text;
    // The inner quotes are doubled before the outer ones go on, or those would be doubled too: a
    // "b" becomes "a ""b""".
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\"";
}

namespace {

void AppendLine(std::string& out, const CString& line)
{
    out += kavo::ToNarrow(std::wstring_view(line.GetString(), line.GetLength()));
    out += "\r\n";
}

} // namespace

std::string MakeLogCsv(const tagLogCsvHeader& header, const std::vector<CLogEntry>& rows)
{
    std::string out;
    AppendLine(out, CsvField(header.time) + L"," + CsvField(header.opType) + L"," + CsvField(header.errorInfo) + L"," +
                        CsvField(header.event));
    // The brackets are added before CsvField, so they stay inside the quotes if the field needs
    // any.
    for (const CLogEntry& row : rows)
        AppendLine(out, CsvField(L"[" + row.time + L"]") + L"," + CsvField(row.operation) + L"," +
                            CsvField(row.result) + L"," + CsvField(row.event));
    return out;
}

bool WriteLogCsv(const CString& path, const tagLogCsvHeader& header, const std::vector<CLogEntry>& rows)
{
    const std::string file = kavo::ToNarrow(path.GetString(), CP_UTF8);
    return kavo::CAtomicFile::Write(std::filesystem::path(file), MakeLogCsv(header, rows));
}
