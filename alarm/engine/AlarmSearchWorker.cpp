#include "alarm/engine/AlarmSearchWorker.h"

#include "alarm/engine/LocalHourCache.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

// Where the lines of a text end: at their first CR or LF. Each of the two
// bytes is searched for over the text once, not per line (a search of each
// line for each byte would read it twice and pay a call per byte and line).
class CLineEnds
{
public:
    explicit CLineEnds(std::string_view text) : m_text(text), m_cr(Find('\r', 0)), m_lf(Find('\n', 0)) {}

    // The end of the line starting at `at`: the text's size when it has none.
    size_t From(size_t at)
    {
        if (m_cr < at)
            m_cr = Find('\r', at);
        if (m_lf < at)
            m_lf = Find('\n', at);
        return std::min(m_cr, m_lf);
    }

private:
    size_t Find(char byte, size_t at) const
    {
        const void* found = at < m_text.size() ? std::memchr(m_text.data() + at, byte, m_text.size() - at) : nullptr;
        return found ? static_cast<size_t>(static_cast<const char*>(found) - m_text.data()) : m_text.size();
    }

    std::string_view m_text;
    size_t m_cr;
    size_t m_lf;
};

// Room for the block of a file being cut into lines; grown only for a line
// longer than it.
class CBlockBuffer
{
public:
    char* Data() { return m_data.get(); }
    size_t Size() const { return m_size; }
    // Twice the room, with the first held bytes kept.
    void Grow(size_t held)
    {
        std::unique_ptr<char[]> larger(new char[m_size * 2]);
        std::memcpy(larger.get(), m_data.get(), held);
        m_data = std::move(larger);
        m_size *= 2;
    }

private:
    // Small enough to stay in the cache between the read and the scan.
    static constexpr size_t kBlockBytes = 64 * 1024;
    size_t m_size = kBlockBytes;
    std::unique_ptr<char[]> m_data{new char[kBlockBytes]};
};

// Every non-empty line of a file, without its end, with its number (1 and
// one more per LF before it). The file is read block by block, not whole:
// a whole day file is larger than the cache, so its bytes would be fetched
// from memory once more to be scanned. A line cut by a block's end is moved
// to the front and completed by the next block. False when stop ended it.
template <typename Take>
bool ForEachLine(std::istream& in, CBlockBuffer& buffer, const std::atomic<bool>& stop, Take take)
{
    int newlines = 0;
    size_t held = 0;
    for (bool last = false; !last;) {
        if (held == buffer.Size())
            buffer.Grow(held);
        in.read(buffer.Data() + held, static_cast<std::streamsize>(buffer.Size() - held));
        last = !in;
        const std::string_view all(buffer.Data(), held + static_cast<size_t>(in.gcount()));
        CLineEnds ends(all);
        size_t at = 0;
        while (at < all.size()) {
            if (stop)
                return false;
            const size_t end = ends.From(at);
            if (end == all.size() && !last)
                break;
            if (end > at)
                take(all.substr(at, end - at), newlines + 1);
            for (at = end; at < all.size() && (all[at] == '\r' || all[at] == '\n'); ++at)
                newlines += all[at] == '\n' ? 1 : 0;
        }
        held = all.size() - at;
        std::memmove(buffer.Data(), buffer.Data() + at, held);
    }
    return true;
}

// Eight bytes at a time: a word read from text, and the bytes of it that
// equal a given byte marked by their high bit (exact for every byte, so
// the marks can be walked in order). The first field of a line is short:
// one pass for all the bytes it is searched for costs less than a library
// search (a call) per byte sought.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kLows = 0x7f7f7f7f7f7f7f7full;
static_assert(std::endian::native == std::endian::little, "byte marks are read from the low end of a word");

uint64_t Word(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

uint64_t Equal(uint64_t word, char byte)
{
    const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return ~(((x & kLows) + kLows) | x | kLows);
}

size_t MarkedByte(uint64_t marks)
{
    return static_cast<size_t>(std::countr_zero(marks)) / 8;
}

// The first field of a line: where "/t" ends it (npos for none)
// and its first "(" and ")".
struct tagFirstField
{
    size_t end = std::string_view::npos;
    size_t open = std::string_view::npos;
    size_t close = std::string_view::npos;
};

tagFirstField ScanFirstField(std::string_view line)
{
    tagFirstField field;
    const char* data = line.data();
    const size_t size = line.size();
    // True once the byte at i starts the field's end.
    auto visit = [&](size_t i) {
        switch (data[i]) {
        case '/':
            if (i + 1 < size && data[i + 1] == 't') {
                field.end = i;
                return true;
            }
            break;
        case '(':
            field.open = std::min(field.open, i);
            break;
        case ')':
            field.close = std::min(field.close, i);
            break;
        default:
            break;
        }
        return false;
    };
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
        const uint64_t word = Word(data + at);
        for (uint64_t marks = Equal(word, '/') | Equal(word, '(') | Equal(word, ')'); marks != 0; marks &= marks - 1)
            if (visit(at + MarkedByte(marks)))
                return field;
    }
    for (; at < size; ++at)
        if (visit(at))
            return field;
    return field;
}

// ASCII text widened byte by byte onto text; other text through the code
// page.
void AppendWide(std::wstring& text, std::string_view narrow)
{
    if (std::any_of(narrow.begin(), narrow.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        text += kavo::ToWide(narrow);
    else
        text.append(narrow.begin(), narrow.end());
}

// A number in decimal, zero-padded to width digits (as "%0*d" writes it).
void AppendNumber(std::wstring& text, int value, int width = 1)
{
    wchar_t digits[16];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text += L'-';
    for (int pad = count + (value < 0 ? 1 : 0); pad < width; ++pad)
        text += L'0';
    while (count > 0)
        text += digits[--count];
}

// The id a record keeps of an id text: cut to its field, up to a zero byte.
std::string_view IdText(std::string_view inner)
{
    const std::string_view kept = inner.substr(0, std::min(inner.size(), sizeof(AlarmRecordEntry::deviceId) - 1));
    return kept.substr(0, static_cast<size_t>(std::find(kept.begin(), kept.end(), '\0') - kept.begin()));
}

// "name(id)" with its first "(" at open and first ")" at close: the name
// before the "(" and the text up to the ")".
Split SplitAt(std::string_view field, size_t open, size_t close, std::string_view& name, std::string_view& inner)
{
    if (open == std::string_view::npos || close == std::string_view::npos)
        return Split::Absent;
    if (close < open)
        return Split::Damaged;
    name = field.substr(0, open);
    inner = field.substr(open + 1, close - open - 1);
    return name.empty() && inner.empty() ? Split::Absent : Split::Good;
}

Split SplitNamed(std::string_view field, std::string_view& name, std::string_view& inner)
{
    return SplitAt(field, field.find('('), field.find(')'), name, inner);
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
int64_t ParseTime(std::string_view field, CLocalHourCache& clock)
{
    const size_t space = field.find(' ');
    if (space == std::string_view::npos || space == 0 || space + 1 >= field.size())
        return 0;
    int date[3];
    int hms[3];
    ThreeNumbers(field.substr(0, space), '-', date);
    ThreeNumbers(field.substr(space + 1), ':', hms);
    if (date[0] <= 0 || date[1] <= 0 || date[2] <= 0)
        return 0;
    const int64_t value = clock.ToTime(date[0], date[1], date[2], hms[0], hms[1], hms[2]);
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
    std::wstring key;
    key.reserve(64);
    std::tm local{};
    const __time64_t value = record.start;
    if (_localtime64_s(&local, &value) == 0) {
        AppendNumber(key, local.tm_year + 1900, 4);
        key += L'-';
        AppendNumber(key, local.tm_mon + 1, 2);
        key += L'-';
        AppendNumber(key, local.tm_mday, 2);
        key += L' ';
        AppendNumber(key, local.tm_hour, 2);
        key += L':';
        AppendNumber(key, local.tm_min, 2);
        key += L':';
        AppendNumber(key, local.tm_sec, 2);
    }
    key += L'_';
    AppendWide(key, std::string_view(record.deviceId, strnlen(record.deviceId, sizeof(record.deviceId))));
    key += L'_';
    AppendNumber(key, record.channel);
    key += L'_';
    AppendNumber(key, record.alarmType);
    key += L'_';
    AppendNumber(key, counter);
    return key;
}

AlarmSearchResults::iterator CAlarmSearchWorker::Store(AlarmSearchResults& results, AlarmRecordEntry&& record)
{
    // The first free counter, from one walk over the keys sharing the rest
    // of the key (they lie together in key order) rather than a lookup per
    // counter tried.
    std::wstring key = MakeResultKey(record, 0);
    key.pop_back();
    const size_t counterAt = key.size();
    // A day file is written in time order: a key past the last one held
    // needs no search.
    const bool last = results.empty() || std::prev(results.end())->first < key;
    auto it = last ? results.end() : results.lower_bound(key);
    const auto hint = it;
    std::vector<size_t> taken;
    for (; it != results.end() && it->first.compare(0, counterAt, key) == 0; ++it) {
        const std::wstring_view counter = std::wstring_view(it->first).substr(counterAt);
        if (counter.empty() || counter.size() > 9 || (counter.size() > 1 && counter[0] == L'0') ||
            !std::all_of(counter.begin(), counter.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; }))
            continue;
        size_t value = 0;
        for (const wchar_t ch : counter)
            value = value * 10 + static_cast<size_t>(ch - L'0');
        taken.push_back(value);
    }
    std::sort(taken.begin(), taken.end());
    size_t free = 0;
    for (const size_t value : taken)
        if (value == free)
            ++free;
    AppendNumber(key, static_cast<int>(free));
    return results.emplace_hint(hint, std::move(key), std::move(record));
}

std::wstring CAlarmSearchWorker::StoreResult(AlarmSearchResults& results, AlarmRecordEntry record)
{
    return Store(results, std::move(record))->first;
}

bool CAlarmSearchWorker::WantsSource(std::string_view id) const
{
    const tagAlarmSearchConditions& c = m_conditions;
    if (c.scope == 0)
        return WantsDepartmentSource(id);
    // Compared here byte by byte: ids are a few bytes, shorter than a
    // library compare's call.
    if (id.size() != c.sourceId.size())
        return false;
    for (size_t i = 0; i < id.size(); ++i)
        if (id[i] != c.sourceId[i])
            return false;
    return true;
}

bool CAlarmSearchWorker::WantsDepartmentSource(std::string_view id) const
{
    const std::string text(id);
    return m_conditions.deptDevices.count(text) != 0 || m_conditions.deptHosts.count(text) != 0;
}

int CAlarmSearchWorker::ParseRecordLine(std::string_view line, AlarmSearchResults& results, std::string* reason) const
{
    CLocalHourCache clock;
    return ParseLine(line, results, clock, reason);
}

int CAlarmSearchWorker::ParseLine(std::string_view line, AlarmSearchResults& results, CLocalHourCache& clock,
                                  std::string* reason) const
{
    auto damaged = [reason](const char* why) {
        if (reason)
            *reason = why;
        return kAlarmLineDamaged;
    };
    if (line.size() > kMaxLineBytes)
        return damaged("line longer than 1023 bytes");
    const tagFirstField first = ScanFirstField(line);
    if (first.end == std::string_view::npos || first.end == 0)
        return kAlarmLineRead;

    const tagAlarmSearchConditions& c = m_conditions;
    // Most lines of a day file are of other sources: they are passed over
    // before a record is built.
    std::string_view name;
    std::string_view inner;
    const Split source = SplitAt(line.substr(0, first.end), first.open, first.close, name, inner);
    if (source == Split::Good && !WantsSource(IdText(inner)))
        return kAlarmLineRejected;
    if (source == Split::Damaged)
        return damaged("device field with \")\" before \"(\"");
    AlarmRecordEntry record;
    if (source == Split::Good) {
        CopyText(record.deviceName, name);
        CopyText(record.deviceId, inner);
    }
    std::string_view rest = line.substr(first.end + kFieldEnd.size());
    for (int position = 1;; ++position) {
        const size_t end = rest.find(kFieldEnd);
        if (end == std::string_view::npos)
            break;
        const std::string_view field = rest.substr(0, end);
        rest.remove_prefix(end + kFieldEnd.size());
        switch (position) {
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
            const int64_t time = ParseTime(field, clock);
            if (time != 0 && (time < c.begin || time > c.end))
                return kAlarmLineRejected;
            record.start = time;
            break;
        }
        case 5:
            record.end = ParseTime(field, clock);
            break;
        case 6: {
            const int64_t time = ParseTime(field, clock);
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
        Store(results, std::move(record));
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
    CLocalHourCache clock;
    CBlockBuffer buffer;
    std::string reason;
    for (const fs::path& path : files) {
        if (stop)
            return;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        const bool read = ForEachLine(in, buffer, stop, [&](std::string_view line, int number) {
            if (ParseLine(line, results, clock, &reason) == kAlarmLineDamaged)
                errors.push_back({path.string(), number, reason});
        });
        if (!read)
            return;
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
