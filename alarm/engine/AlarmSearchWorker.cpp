#include "alarm/engine/AlarmSearchWorker.h"

#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr std::string_view kFieldEnd = "/t";
constexpr int kKinds[] = {1, 4, 3, 2, 8, 7};
constexpr int kLinkFirstField = 7;
constexpr int kLinkLastField = 10;

template <size_t N> void CopyText(char (&out)[N], std::string_view text)
{
    const size_t count = std::min(text.size(), N - 1);
    std::memcpy(out, text.data(), count);
    out[count] = 0;
}

enum class Split { Absent, Good, Damaged };

// Where the line ends: its first CR or LF, npos for none. Two searches for
// one byte each (find_first_of would ask memchr once per character).
size_t LineEnd(std::string_view text)
{
    const size_t feed = text.find('\n');
    const size_t ret = text.substr(0, feed).find('\r');
    return ret != std::string_view::npos ? ret : feed;
}

// ASCII text widened byte by byte; other text through the code page.
std::wstring Widen(std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return kavo::ToWide(text);
    return std::wstring(text.begin(), text.end());
}

// The id a record keeps of an id text: cut to its field, up to a zero byte.
std::string_view IdText(std::string_view inner)
{
    const std::string_view kept = inner.substr(0, std::min(inner.size(), sizeof(AlarmRecordEntry::deviceId) - 1));
    return kept.substr(0, std::min(kept.size(), kept.find('\0')));
}

// "name(id)": the name before the first "(" and the text up to the first ")".
Split SplitNamed(std::string_view field, std::string_view& name, std::string_view& inner)
{
    const size_t open = field.find('(');
    const size_t close = field.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos)
        return Split::Absent;
    if (close < open)
        return Split::Damaged;
    name = field.substr(0, open);
    inner = field.substr(open + 1, close - open - 1);
    return name.empty() && inner.empty() ? Split::Absent : Split::Good;
}

int LeadingNumber(std::string_view text)
{
    int value = 0;
    for (size_t i = 0; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Up to three numbers separated by sep; missing ones 0.
void ThreeNumbers(std::string_view text, char sep, int (&out)[3])
{
    out[0] = out[1] = out[2] = 0;
    for (int& value : out) {
        const size_t at = text.find(sep);
        value = LeadingNumber(text.substr(0, at));
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
}

// 0 when the field holds no readable time.
int64_t ParseTime(std::string_view field)
{
    const size_t space = field.find(' ');
    if (space == std::string_view::npos || space == 0 || space + 1 >= field.size())
        return 0;
    int date[3];
    int clock[3];
    ThreeNumbers(field.substr(0, space), '-', date);
    ThreeNumbers(field.substr(space + 1), ':', clock);
    if (date[0] <= 0 || date[1] <= 0 || date[2] <= 0)
        return 0;
    std::tm local{};
    local.tm_year = date[0] - 1900;
    local.tm_mon = date[1] - 1;
    local.tm_mday = date[2];
    local.tm_hour = clock[0];
    local.tm_min = clock[1];
    local.tm_sec = clock[2];
    local.tm_isdst = -1;
    const __time64_t value = _mktime64(&local);
    return value < 0 ? 0 : value;
}

std::string Narrow(const std::wstring& text)
{
    return kavo::ToNarrow(text, CP_ACP);
}

} // namespace

CAlarmSearchWorker::CAlarmSearchWorker(tagAlarmSearchConditions conditions,
                                       std::vector<std::pair<std::string, int>> kindTexts)
    : m_conditions(std::move(conditions)), m_kindTexts(std::move(kindTexts))
{
}

std::vector<std::pair<std::string, int>>
CAlarmSearchWorker::KindTexts(const std::vector<std::function<std::wstring(const wchar_t*)>>& translations)
{
    std::vector<std::pair<std::string, int>> texts;
    for (const int kind : kKinds)
        texts.emplace_back(Narrow(AlarmRecordKindKey(kind)), kind);
    for (const auto& translate : translations)
        for (const int kind : kKinds) {
            std::string text = Narrow(translate(AlarmRecordKindKey(kind)));
            if (!text.empty())
                texts.emplace_back(std::move(text), kind);
        }
    return texts;
}

std::wstring CAlarmSearchWorker::MakeResultKey(const AlarmRecordEntry& record, int counter)
{
    std::tm local{};
    const __time64_t value = record.start;
    char time[32] = {};
    if (_localtime64_s(&local, &value) == 0)
        std::strftime(time, sizeof(time), "%Y-%m-%d %H:%M:%S", &local);
    const std::string id(record.deviceId, strnlen(record.deviceId, sizeof(record.deviceId)));
    char tail[64] = {};
    std::snprintf(tail, sizeof(tail), "_%d_%d_%d", record.channel, record.alarmType, counter);
    return Widen(time) + L"_" + Widen(id) + Widen(tail);
}

std::wstring CAlarmSearchWorker::StoreResult(AlarmSearchResults& results, const AlarmRecordEntry& record)
{
    // The key is made once; records that share it try the next counters on
    // its text alone.
    std::wstring key = MakeResultKey(record, 0);
    const size_t counterAt = key.rfind(L'_') + 1;
    for (int counter = 0;; ++counter) {
        if (counter > 0) {
            key.resize(counterAt);
            key += std::to_wstring(counter);
        }
        if (results.emplace(key, record).second)
            return key;
    }
}

bool CAlarmSearchWorker::WantsSource(std::string_view id) const
{
    const tagAlarmSearchConditions& c = m_conditions;
    if (c.scope != 0)
        return id == c.sourceId;
    const std::string text(id);
    return c.deptDevices.count(text) != 0 || c.deptHosts.count(text) != 0;
}

int CAlarmSearchWorker::ParseRecordLine(std::string_view line, AlarmSearchResults& results, std::string* reason) const
{
    auto damaged = [reason](const char* why) {
        if (reason)
            *reason = why;
        return kAlarmLineDamaged;
    };
    if (line.size() > kMaxLineBytes)
        return damaged("line longer than 1023 bytes");
    const size_t firstEnd = line.find(kFieldEnd);
    if (firstEnd == std::string_view::npos || firstEnd == 0)
        return kAlarmLineRead;

    const tagAlarmSearchConditions& c = m_conditions;
    // Most lines of a day file are of other sources: they are passed over
    // before a record is built.
    std::string_view firstName;
    std::string_view firstInner;
    if (SplitNamed(line.substr(0, firstEnd), firstName, firstInner) == Split::Good &&
        !WantsSource(IdText(firstInner)))
        return kAlarmLineRejected;
    AlarmRecordEntry record;
    std::string_view rest = line;
    for (int position = 0;; ++position) {
        const size_t end = rest.find(kFieldEnd);
        if (end == std::string_view::npos)
            break;
        const std::string_view field = rest.substr(0, end);
        rest.remove_prefix(end + kFieldEnd.size());
        std::string_view name;
        std::string_view inner;
        switch (position) {
        case 0: {
            const Split split = SplitNamed(field, name, inner);
            if (split == Split::Damaged)
                return damaged("device field with \")\" before \"(\"");
            if (split == Split::Absent)
                break;
            CopyText(record.deviceName, name);
            CopyText(record.deviceId, inner);
            break;
        }
        case 1: {
            const Split split = SplitNamed(field, name, inner);
            if (split == Split::Damaged)
                return damaged("channel field with \")\" before \"(\"");
            if (split == Split::Absent)
                break;
            CopyText(record.channelName, name);
            record.channel = LeadingNumber(inner);
            if ((c.scope == 3 || c.scope == 5 || c.scope == 6) && record.channel != c.sourceNo)
                return kAlarmLineRejected;
            break;
        }
        case 3: {
            for (const auto& [text, kind] : m_kindTexts)
                if (field == text) {
                    record.alarmType = kind;
                    break;
                }
            if (c.kindFilter != 0 && c.kindFilter != record.alarmType)
                return kAlarmLineRejected;
            break;
        }
        case 4: {
            const int64_t time = ParseTime(field);
            if (time != 0 && (time < c.begin || time > c.end))
                return kAlarmLineRejected;
            record.start = time;
            break;
        }
        case 5:
            record.end = ParseTime(field);
            break;
        case 6: {
            const int64_t time = ParseTime(field);
            record.confirm = time != 0 ? time : 1;
            if ((time != 0 && c.statusFilter == kAlarmSearchNotConfirmed) ||
                (time == 0 && c.statusFilter == kAlarmSearchConfirmed))
                return kAlarmLineRejected;
            break;
        }
        default: {
            if (position < kLinkFirstField || position > kLinkLastField)
                break;
            tagAlarmRecordLink link;
            std::string_view parts = field;
            int part = 0;
            for (size_t amp; (amp = parts.find('&')) != std::string_view::npos; ++part) {
                const std::string_view text = parts.substr(0, amp);
                parts.remove_prefix(amp + 1);
                if (part > 1)
                    continue;
                const Split split = SplitNamed(text, name, inner);
                if (split == Split::Damaged)
                    return damaged("linked resource with \")\" before \"(\"");
                if (split == Split::Absent)
                    continue;
                if (part == 0) {
                    CopyText(link.deviceTitle, name);
                    CopyText(link.deviceId, inner);
                } else {
                    CopyText(link.channelName, name);
                    link.channel = LeadingNumber(inner);
                }
            }
            if (part > 0) {
                link.window = position - (kLinkFirstField - 1);
                record.links.push_back(link);
            }
            break;
        }
        }
    }
    if (record.start >= c.begin && record.start <= c.end && record.start != 0)
        StoreResult(results, record);
    return kAlarmLineRead;
}

std::string CAlarmSearchWorker::DayText() const
{
    std::tm local{};
    const __time64_t value = m_conditions.begin;
    if (_localtime64_s(&local, &value) != 0)
        return "0000-00-00";
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

bool CAlarmSearchWorker::MatchesFileName(const std::string& name) const
{
    if (name.find(m_conditions.filePrefix) == std::string::npos)
        return false;
    const size_t under = name.rfind('_');
    const size_t dot = name.rfind('.');
    if (under == std::string::npos || dot == std::string::npos || dot < under)
        return false;
    return name.compare(under + 1, dot - under - 1, DayText()) == 0;
}

void CAlarmSearchWorker::SearchRecordFiles(const std::atomic<bool>& stop, AlarmSearchResults& results,
                                           std::vector<tagAlarmSearchError>& errors,
                                           const std::function<void(const std::string&)>& fileDone) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(m_conditions.folder);
    fs::create_directories(folder, error);
    std::vector<fs::path> files;
    for (fs::directory_iterator entry(folder, error), last; !error && entry != last; entry.increment(error)) {
        if (entry->is_directory(error))
            continue;
        if (MatchesFileName(entry->path().filename().string()))
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        if (stop)
            return;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        // Read whole at its size, not grown a character at a time.
        std::string text;
        const std::uintmax_t size = fs::file_size(path, error);
        if (!error) {
            text.resize(static_cast<size_t>(size));
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<size_t>(in.gcount()));
        }
        error.clear();
        std::string_view rest = text;
        int newlines = 0;
        while (!rest.empty()) {
            if (stop)
                return;
            const size_t end = LineEnd(rest);
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
            if (!line.empty()) {
                std::string reason;
                if (ParseRecordLine(line, results, &reason) == kAlarmLineDamaged)
                    errors.push_back({path.string(), newlines + 1, reason});
            }
            while (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n')) {
                if (rest.front() == '\n')
                    ++newlines;
                rest.remove_prefix(1);
            }
        }
        if (fileDone)
            fileDone(path.string());
    }
}

int CAlarmSearchWorker::CollectKeptRecords(const std::vector<AlarmRecordEntry>& kept, const std::atomic<bool>& stop,
                                           AlarmSearchResults& results) const
{
    for (const AlarmRecordEntry& record : kept) {
        if (stop)
            return -1;
        if (record.confirm == 0 && m_conditions.statusFilter == kAlarmSearchConfirmed)
            continue;
        if (record.confirm > 0 && m_conditions.statusFilter == kAlarmSearchNotConfirmed)
            continue;
        if (record.start < m_conditions.begin || record.start > m_conditions.end)
            continue;
        StoreResult(results, record);
    }
    return 0;
}

std::vector<tagKeptLookup> BuildKeptLookups(const tagAlarmSearchConditions& c, const SearchSourceFn& source)
{
    std::vector<tagKeptLookup> lookups;
    auto each = [&lookups](const std::string& id, int kind, int count) {
        for (int number = 0; number < count; ++number)
            lookups.push_back({id, number, kind});
    };
    auto device = [&](const std::string& id, bool withHostKind) {
        const tagSearchSourceCounts counts = source(id, false);
        if (!counts.found)
            return;
        if (c.kindFilter == 0) {
            each(id, 0, counts.channels);
            each(id, 1, counts.channels);
            each(id, 2, counts.inputs);
            each(id, 3, counts.channels);
            each(id, 4, counts.channels);
            lookups.push_back({id, -1, 7});
            if (withHostKind)
                each(id, 8, counts.channels);
        } else if (c.kindFilter == 7) {
            lookups.push_back({id, -1, 7});
        } else {
            each(id, c.kindFilter, c.kindFilter == 2 ? counts.inputs : counts.channels);
        }
    };
    auto host = [&](const std::string& id) {
        const tagSearchSourceCounts counts = source(id, true);
        if (!counts.found)
            return;
        if (c.kindFilter == 0 || c.kindFilter == 7)
            lookups.push_back({id, -1, 7});
        if (c.kindFilter == 0 || c.kindFilter == 8)
            each(id, 8, counts.zones);
    };
    switch (c.scope) {
    case 0:
        for (const std::string& id : c.deptDevices)
            device(id, true);
        for (const std::string& id : c.deptHosts)
            host(id);
        break;
    case 1:
        device(c.sourceId, false);
        break;
    case 2:
        if (c.kindFilter == 0) {
            for (const int kind : {0, 1, 2, 3, 4})
                lookups.push_back({c.sourceId, 0, kind});
            lookups.push_back({c.sourceId, -1, 7});
            lookups.push_back({c.sourceId, 0, 8});
        } else {
            lookups.push_back({c.sourceId, c.kindFilter == 7 ? -1 : 0, c.kindFilter});
        }
        break;
    case 3:
        if (c.kindFilter == 0) {
            for (const int kind : {0, 1, 2, 3, 4, 8})
                lookups.push_back({c.sourceId, c.sourceNo, kind});
        } else {
            lookups.push_back({c.sourceId, c.sourceNo, c.kindFilter});
        }
        break;
    case 4:
        host(c.sourceId);
        break;
    case 5:
        lookups.push_back({c.sourceId, c.sourceNo, 8});
        break;
    case 6:
        lookups.push_back({c.sourceId, c.sourceNo, 2});
        break;
    default:
        break;
    }
    return lookups;
}
