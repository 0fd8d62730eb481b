/*
 * Collects the start, end and confirmation of alarms and writes finished records as text lines to
 * daily files. A record waits in CAlarmRecordBook under its key until End or Confirm completes it
 * and hands it out; FormatAlarmRecordLine makes the line, and CAlarmRecordFile queues it by path
 * and writes the queue file by file. The two classes don't call each other, so the caller carries
 * the record across and has to flush after Queue. Until then, records and lines exist only in
 * memory.
 */
#include "alarm/centre/AlarmRecordFile.h"

#include "core/base/SafeFileName.h"
#include "platform/win/CodePage.h"
#include "platform/win/AppendFile.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinError.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

constexpr int kLinkSlots = 4;
constexpr const wchar_t* kSeparator = L"/t";

// strnlen stops at the array's end, so text that fills all 32 bytes without a terminator is still
// read within bounds.
CString Field(const char (&text)[32])
{
    return CString(kavo::ToWide(std::string_view(text, strnlen(text, sizeof(text)))).c_str());
}

CString Field(const char (&text)[64])
{
    return CString(kavo::ToWide(std::string_view(text, strnlen(text, sizeof(text)))).c_str());
}

CString TimeField(int64_t time)
{
    CString text;
    // 0 means the time is not set yet; like a time that cannot be converted, it gives an empty
    // field.
    if (time == 0)
        return text;
    std::tm local{};
    const __time64_t value = time;
    if (_localtime64_s(&local, &value) != 0)
        return text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string DateText(int64_t time)
{
    std::tm local{};
    const __time64_t value = time;
    // The fixed text still gives a usable file name when the time cannot be converted. Unlike in
    // TimeField, 0 is formatted as an ordinary time.
    if (_localtime64_s(&local, &value) != 0)
        return "0000-00-00";
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string Native(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8);
}

} // namespace

// Device D7, channel 3 and type 2 give D7&3&2, and a null id gives &3&2. Start, End and Confirm
// need the same key to meet the same record.
CString MakeAlarmRecordKey(const char* deviceId, int channel, int alarmType)
{
    CString key;
    key.Format(L"%s&%d&%d", kavo::ToWide(deviceId ? deviceId : "").c_str(), channel, alarmType);
    return key;
}

CString FormatAlarmRecordLine(const AlarmRecordEntry& record, const RecordTranslateFn& translate)
{
    CString line;
    auto add = [&line](const CString& field) {
        line += field;
        line += kSeparator;
    };
    CString number;
    add(Field(record.deviceName) + L"(" + Field(record.deviceId) + L")");
    number.Format(L"%d", record.channel);
    add(Field(record.channelName) + L"(" + number + L")");
    add(Field(record.department));
    // The key's first character is read, so it must not be null; an empty key leaves the field
    // empty without calling translate.
    const wchar_t* kindKey = AlarmRecordKindKey(record.alarmType);
    add(*kindKey ? translate(kindKey) : CString());
    add(TimeField(record.start));
    add(TimeField(record.end));
    add(TimeField(record.confirm));
    // Every slot adds its field, filled or not, which keeps the count at 11. A link counts only in
    // its own place: a single link with window 2 fills nothing, because slot 1 finds the wrong
    // window and slot 2 finds no link.
    for (int slot = 1; slot <= kLinkSlots; ++slot) {
        const size_t index = static_cast<size_t>(slot - 1);
        if (index < record.links.size() && record.links[index].window == slot) {
            const tagAlarmRecordLink& link = record.links[index];
            number.Format(L"%d", link.channel);
            add(Field(link.deviceTitle) + L"(" + Field(link.deviceId) + L")&" + Field(link.channelName) + L"(" +
                number + L")&" + Field(link.department) + L"&" + Field(link.maker));
        } else {
            add(CString());
        }
    }
    line += L"\r\n";
    return line;
}

void CAlarmRecordBook::Start(const CString& key, const AlarmRecordEntry& record)
{
    m_records[key.GetString()].push_back(record);
}

bool CAlarmRecordBook::Complete(std::vector<AlarmRecordEntry>& records, std::vector<AlarmRecordEntry>::iterator entry,
                                AlarmRecordEntry& completed)
{
    if (!entry->Complete())
        return false;
    // The record is moved out before the erase, which invalidates entry, so End and Confirm return
    // straight after this call. A list emptied here stays in the map and adds 0 to PendingCount.
    completed = std::move(*entry);
    records.erase(entry);
    return true;
}

// An end of 0 marks a record as still running. The answer false covers two cases: no record was
// waiting for an end, or one received it but is not complete yet.
bool CAlarmRecordBook::End(const CString& key, int64_t time, AlarmRecordEntry& completed)
{
    const auto found = m_records.find(key.GetString());
    if (found == m_records.end())
        return false;
    auto& records = found->second;
    for (auto entry = records.begin(); entry != records.end(); ++entry)
        if (entry->end == 0) {
            entry->end = time;
            return Complete(records, entry, completed);
        }
    return false;
}

// Matches by start time, so the records of one key can be confirmed in any order; the first with
// that start is taken. False is as ambiguous here as in End.
bool CAlarmRecordBook::Confirm(const CString& key, int64_t start, int64_t time, AlarmRecordEntry& completed)
{
    const auto found = m_records.find(key.GetString());
    if (found == m_records.end())
        return false;
    auto& records = found->second;
    for (auto entry = records.begin(); entry != records.end(); ++entry)
        if (entry->start == start) {
            entry->confirm = time;
            return Complete(records, entry, completed);
        }
    return false;
}

void CAlarmRecordBook::Find(const CString& key, std::vector<AlarmRecordEntry>& out) const
{
    const auto found = m_records.find(key.GetString());
    if (found != m_records.end())
        out.insert(out.end(), found->second.begin(), found->second.end());
}

// The records come out grouped by key, each group in the order it was started, so they are not in
// time order across sources.
std::vector<AlarmRecordEntry> CAlarmRecordBook::TakeAll()
{
    std::vector<AlarmRecordEntry> all;
    for (auto& [key, records] : m_records)
        for (AlarmRecordEntry& record : records)
            all.push_back(std::move(record));
    m_records.clear();
    return all;
}

size_t CAlarmRecordBook::PendingCount() const
{
    size_t count = 0;
    for (const auto& [key, records] : m_records)
        count += records.size();
    return count;
}

CAlarmRecordFile::CAlarmRecordFile(std::string folder, const CString& server, const CString& user)
    : m_folder(std::move(folder)), m_server(SafeFileName(server)), m_user(SafeFileName(user))
{
}

// The date is the local date of the start, so a record completed after midnight still goes to the
// file of the day it began.
std::string CAlarmRecordFile::PathFor(int64_t start) const
{
    const std::filesystem::path folder = std::filesystem::path(m_folder) / Native(m_user);
    return (folder / (Native(m_server) + "_" + Native(m_user) + "_" + DateText(start) + ".txt")).string();
}

std::string CAlarmRecordFile::IdmsPath() const
{
    const std::filesystem::path folder = std::filesystem::path(m_folder) / Native(m_user);
    return (folder / (Native(m_server) + "_" + Native(m_user) + ".idms")).string();
}

bool CAlarmRecordFile::WriteFile(const std::string& path, const std::string& bytes, std::string& why,
                                 bool& diskFull)
{
    // The result is not checked: an existing folder also answers an error code, and a folder that
    // cannot be made shows up as a failed append.
    SHCreateDirectoryExW(HWND(), kavo::WidePath(std::filesystem::path(path).parent_path()), nullptr);
    if (kavo::AppendWhole(path, bytes, &why))
        return true;
    // Read at once, before another call can replace the thread's last error.
    diskFull = GetLastError() == ERROR_DISK_FULL;
    return false;
}

void CAlarmRecordFile::Queue(int64_t start, const CString& text)
{
    m_kept.push_back({PathFor(start), kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()))});
}

bool CAlarmRecordFile::Flush()
{
    if (m_kept.empty())
        return true;
    // The files in the order their first line was queued, each with its lines.
    std::vector<std::pair<std::string, std::string>> files;
    for (const tagKeptLine& line : m_kept) {
        auto file = std::find_if(files.begin(), files.end(), [&line](const auto& f) { return f.first == line.path; });
        if (file == files.end())
            files.emplace_back(line.path, line.bytes);
        else
            file->second += line.bytes;
    }
    std::vector<tagKeptLine> failed;
    std::string why;
    bool diskFull = false;
    for (const auto& [path, bytes] : files) {
        std::string fileWhy;
        bool fileFull = false;
        if (WriteFile(path, bytes, fileWhy, fileFull))
            continue;
        // Only the first failing file's cause is kept. Its lines also enter failed first, so
        // m_kept.front() later names the file that why describes.
        if (failed.empty()) {
            why = fileWhy;
            diskFull = fileFull;
        }
        // The single lines are kept, not the merged text, so KeptCount still counts lines. With
        // A1, B1, A2 queued and only file A failing, A1 and A2 remain.
        for (const tagKeptLine& line : m_kept)
            if (line.path == path)
                failed.push_back(line);
    }
    m_kept = std::move(failed);
    // A run of failures ends only when nothing is left queued; one file written while another
    // fails keeps m_failing set.
    if (m_kept.empty()) {
        m_failing = false;
        return true;
    }
    // Told once for a run of failures (again only after a write succeeded):
    // the lines wait in memory and are lost if the program ends first.
    if (!std::exchange(m_failing, true)) {
        kavo::TellFileNotSaved({m_kept.front().path, why, diskFull, true});
        if (m_report)
            m_report(m_kept.front().path, why, diskFull);
    }
    return false;
}

bool CAlarmRecordFile::Append(int64_t start, const CString& text)
{
    Queue(start, text);
    return Flush();
}
