/*
 * Reads how many months of log to keep, turns that into a time range ending that far back and asks
 * the storage module to delete it. ReadLogSetting gives the months, or nothing after reporting
 * why; DeleteOldLogs takes them, gets the range from OldLogRange and sends it in the record layout
 * the log query uses.
 */
#include "shell/LogRetention.h"

#include "shell/LogQuery.h"

#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr LPCTSTR kTimeFormat = L"%Y-%m-%d %H:%M:%S";

void Report(LPCTSTR why, const CString& path)
{
    // The log grows unchecked: the administrator's to know.
    std::fprintf(stderr, "log retention: %s (%s); no rows are deleted\n", kavo::ToNarrow(why, CP_UTF8).c_str(),
                 kavo::ToNarrow(path.GetString(), CP_UTF8).c_str());
}

} // namespace

CString LogSettingPath(const CString& programFolder)
{
    // The folder must end with its separator, as none is added here.
    return programFolder + L"admin/xml/system.xml";
}

std::optional<int> ReadLogSetting(const CString& path)
{
    TiXmlDocument document;
    const std::string file = kavo::ToNarrow(path.GetString(), CP_UTF8);
    std::string problem;
    if (!kavo::LoadXmlFile(document, file, TIXML_DEFAULT_ENCODING, &problem)) {
        const CString why(kavo::ToWide("the setting file is missing or not read: " + problem, CP_UTF8).c_str());
        Report(why, path);
        return std::nullopt;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root) {
        Report(L"the setting file has no root element", path);
        return std::nullopt;
    }
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() != "Log")
            continue;
        const TiXmlAttribute* attribute = child->FirstAttribute();
        if (!attribute) {
            Report(L"the \"Log\" element has no value", path);
            return std::nullopt;
        }
        // strtol sets errno on overflow but never clears it, so an older error would reject a good
        // value.
        errno = 0;
        char* end = nullptr;
        const long months = std::strtol(attribute->Value(), &end, 10);
        // end stays at the start when no digits are found. Zero and negative months pass here and
        // are turned away by OldLogRange.
        if (end == attribute->Value() || errno != 0 || months > 100000 || months < -100000) {
            Report(L"the \"Log\" value is not a number", path);
            return std::nullopt;
        }
        return static_cast<int>(months);
    }
    Report(L"the setting file has no \"Log\" element", path);
    return std::nullopt;
}

std::optional<tagLogRange> OldLogRange(int months, const CTime& now)
{
    if (months < 1)
        return std::nullopt;
    const CTime first(1971, 1, 1, 0, 0, 0);
    // Six months take off 15,552,000 seconds, which is 180 days whatever the calendar says.
    const CTime last(now.GetTime() - static_cast<long long>(months) * kSecondsPerLogMonth);
    // A very large count, such as 100000 months, reaches back before 1971 and leaves no range.
    if (last.GetTime() <= first.GetTime())
        return std::nullopt;
    return tagLogRange{first.Format(kTimeFormat), last.Format(kTimeFormat)};
}

bool DeleteOldLogs(HANDLE database, int months, const CTime& now)
{
    const std::optional<tagLogRange> range = OldLogRange(months, now);
    if (!database || !range)
        return false;
    // User and device stay empty, so the range covers any user and any device.
    tagLogQuery query;
    query.begin = range->begin;
    query.end = range->end;
    const LogDataBytes record = MakeLogQueryRecord(query);
    kavo_SQLite_DelLogRangeData(database, record.data());
    return true;
}
