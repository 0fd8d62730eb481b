#pragma once

// The alarm records of the alarm centre without its window: one pending
// record per alarm, completed from its start, end and confirmation, and the
// daily record file it is appended to as one line once complete. The alarm
// search reads these files back, so the line format is fixed.

#include "core/base/AlarmRecordEntry.h"
#include "platform/win/CString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// device id + "&" + channel + "&" + alarm type.
CString MakeAlarmRecordKey(const char* deviceId, int channel, int alarmType);

using RecordTranslateFn = std::function<CString(const wchar_t*)>;

// The record's line: 11 fields, each ended by the two characters "/t", the
// line by "\r\n". Times in local time, empty when 0; link slot i is filled
// only by the i-th link when its window number is i.
CString FormatAlarmRecordLine(const AlarmRecordEntry& record, const RecordTranslateFn& translate);

// The pending records by key, each key's in start order.
class CAlarmRecordBook
{
public:
    void Start(const CString& key, const AlarmRecordEntry& record);
    // The oldest record of the key without an end gets it; answers true and
    // the record, taken from the book, when that completed it.
    bool End(const CString& key, int64_t time, AlarmRecordEntry& completed);
    // The record of the key that started at start gets the confirmation.
    bool Confirm(const CString& key, int64_t start, int64_t time, AlarmRecordEntry& completed);
    // Appends copies of the key's pending records; unknown keys add nothing.
    void Find(const CString& key, std::vector<AlarmRecordEntry>& out) const;
    // Every pending record, the book emptied.
    std::vector<AlarmRecordEntry> TakeAll();
    size_t PendingCount() const;

private:
    bool Complete(std::vector<AlarmRecordEntry>& records, std::vector<AlarmRecordEntry>::iterator entry,
                  AlarmRecordEntry& completed);

    std::map<std::wstring, std::vector<AlarmRecordEntry>> m_records;
};

// The daily record files of one login: <folder>/<user>/<server>_<user>_<date>.txt,
// server and user through the file-name cleaner. Lines are queued and
// written by a flush, the lines of one file with one write, so a run of
// completed records (a confirmation of every alarm) opens each file once and
// a crash never leaves half a line; a line that cannot be written is kept
// and tried again, before the newer ones, at the next flush, and the user is
// told once (through the layer's unsaved-file notice) that lines wait.
class CAlarmRecordFile
{
public:
    // The file, the cause in words and whether the disk is full.
    using OpenFailureFn = std::function<void(const std::string& path, const std::string& why, bool diskFull)>;

    // folder: the "Alarm" folder (native path).
    CAlarmRecordFile(std::string folder, const CString& server, const CString& user);

    bool HasLogin() const { return !m_server.IsEmpty() && !m_user.IsEmpty(); }
    // The file of a record that started at start.
    std::string PathFor(int64_t start) const;
    // The login's iDms record file: <folder>/<user>/<server>_<user>.idms.
    std::string IdmsPath() const;
    // Queues the line (ANSI code page) for the file of start.
    void Queue(int64_t start, const CString& line);
    // Writes every queued line, each file's in the order queued; answers
    // false when a file could not be written (its lines stay queued).
    bool Flush();
    // Queue and Flush.
    bool Append(int64_t start, const CString& line);
    // Lines not written yet.
    size_t KeptCount() const { return m_kept.size(); }
    // Called once for each failure that begins a run of failures.
    void SetFailureReport(OpenFailureFn report) { m_report = std::move(report); }

private:
    struct tagKeptLine
    {
        std::string path;
        std::string bytes;
    };
    // The bytes go whole or not at all (a half line is never left).
    static bool WriteFile(const std::string& path, const std::string& bytes, std::string& why, bool& diskFull);

    std::string m_folder;
    CString m_server;
    CString m_user;
    std::vector<tagKeptLine> m_kept;
    bool m_failing = false;
    OpenFailureFn m_report;
};
