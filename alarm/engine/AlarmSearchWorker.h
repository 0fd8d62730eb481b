#pragma once

// The alarm record search without its window or thread: reads the daily
// alarm record files of one user for one day, tests each "/t" line against
// the search conditions and gathers the matching records, with the kept
// records of the alarm centre (copied by the caller beforehand) under the
// same tests. The page runs it on a thread and receives its results by
// posted messages.

#include "core/base/AlarmRecordEntry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CLocalHourCache;
struct tagFirstField;

// Status filter values of the page's state combo.
enum AlarmSearchStatus
{
    kAlarmSearchNotConfirmed = 0,
    kAlarmSearchConfirmed = 1,
    kAlarmSearchAnyStatus = 2,
};

struct tagAlarmSearchConditions
{
    // 0 department, 1 device, 2 IPC device, 3 channel, 4 alarm host,
    // 5 alarm-host zone, 6 alarm input.
    int scope = 0;
    std::string sourceId;
    int sourceNo = 0;
    std::set<std::string> deptDevices;
    std::set<std::string> deptHosts;
    int kindFilter = 0;
    int statusFilter = kAlarmSearchAnyStatus;
    int64_t begin = 0;
    int64_t end = 0;
    // The user's record folder (native path) and the name part every file
    // of the searched login holds: server, "_", user.
    std::string folder;
    std::string filePrefix;
};

// Records by result key: appear time, device id, channel, kind, counter.
using AlarmSearchResults = std::map<std::wstring, AlarmRecordEntry>;

// Why a line was skipped as damaged, with where it was; line 0 when the
// whole file was passed over (no regular file at its name).
struct tagAlarmSearchError
{
    std::string file;
    int line = 0;
    std::string reason;
};

enum AlarmLineResult
{
    kAlarmLineRead = 0,
    kAlarmLineRejected = -1,
    kAlarmLineDamaged = -2,
};

class CAlarmSearchWorker
{
public:
    // The longest line read, in bytes; longer ones are damaged.
    static constexpr size_t kMaxLineBytes = 1023;

    // kindTexts: every text (ANSI code page) that names a kind in field 3,
    // tried in order; the first equal one gives the kind.
    CAlarmSearchWorker(tagAlarmSearchConditions conditions, std::vector<std::pair<std::string, int>> kindTexts);

    // The untranslated kind keys, then each translation given.
    static std::vector<std::pair<std::string, int>>
    KindTexts(const std::vector<std::function<std::wstring(const wchar_t*)>>& translations);

    static std::wstring MakeResultKey(const AlarmRecordEntry& record, int counter);
    // Stores the record under the first free counter; answers its key.
    static std::wstring StoreResult(AlarmSearchResults& results, AlarmRecordEntry record);

    // One line without its end; a damaged line sets reason.
    int ParseRecordLine(std::string_view line, AlarmSearchResults& results, std::string* reason = nullptr) const;

    // The day files of the searched day in name order, stored into results;
    // fileDone is told each file's path once its lines are read. Stops
    // before the next file and line once stop is set. A missing folder is
    // created.
    void SearchRecordFiles(const std::atomic<bool>& stop, AlarmSearchResults& results,
                           std::vector<tagAlarmSearchError>& errors,
                           const std::function<void(const std::string&)>& fileDone = {}) const;

    // Kept records of one lookup under the confirmation and time tests; -1
    // when the stop ended the loop.
    int CollectKeptRecords(const std::vector<AlarmRecordEntry>& kept, const std::atomic<bool>& stop,
                           AlarmSearchResults& results) const;

    // The date text of the search day, "%04d-%02d-%02d" of the begin.
    std::string DayText() const;
    // True when a file name belongs to the login and the searched day.
    bool MatchesFileName(const std::string& name) const;

    const tagAlarmSearchConditions& Conditions() const { return m_conditions; }

private:
    bool MatchesFileName(std::string_view name, std::string_view day) const;
    // StoreResult without the copy of its key; the appear time is converted
    // through clock when one is given.
    static AlarmSearchResults::iterator Store(AlarmSearchResults& results, AlarmRecordEntry&& record,
                                              CLocalHourCache* clock);
    // What the first field of a line says: kAlarmLineRead (it has none),
    // kAlarmLineRejected (a source not wanted), kAlarmLineDamaged (or the line
    // is) or kWanted; name and inner are its split.
    static constexpr int kWanted = 1;
    int ReadFirstField(std::string_view line, tagFirstField& first, std::string_view& name,
                       std::string_view& inner) const;
    int ParseLine(std::string_view line, AlarmSearchResults& results, CLocalHourCache& clock,
                  std::string* reason) const;
    // The fields after the first of a line of a wanted source (or of none).
    int ParseFields(std::string_view deviceName, std::string_view deviceId, std::string_view rest,
                    AlarmSearchResults& results, CLocalHourCache& clock, std::string* reason) const;
    // Whether the conditions want alarms of the source with that id text,
    // of which readable bytes can be read.
    bool WantsSource(std::string_view inner, size_t readable) const;
    bool WantsDepartmentSource(std::string_view id) const;
    tagAlarmSearchConditions m_conditions;
    std::vector<std::pair<std::string, int>> m_kindTexts;
    // The first 16 bytes of the source id, padded with zeros.
    std::array<char, 16> m_sourceId16{};
};

// One kept-record lookup: source id, channel or input or zone number, kind.
struct tagKeptLookup
{
    std::string sourceId;
    int number = 0;
    int kind = 0;
    bool operator==(const tagKeptLookup&) const = default;
};

// What the organisation knows of a source: found, and its counts.
struct tagSearchSourceCounts
{
    bool found = false;
    int channels = 0;
    int inputs = 0;
    int zones = 0;
};
using SearchSourceFn = std::function<tagSearchSourceCounts(const std::string& id, bool host)>;

// The lookups of kept records for the conditions' scope and kind filter.
std::vector<tagKeptLookup> BuildKeptLookups(const tagAlarmSearchConditions& conditions, const SearchSourceFn& source);
