/*
 * Searches the record files of one day, and records kept in memory, for alarms that meet the
 * conditions fixed at construction. SearchRecordFiles picks files by name and drops lines of other
 * sources after their first field; ParseLine and ParseFields read the remaining ones field by
 * field and store what fits. For the kept records, BuildKeptLookups lists which id, number and
 * kind to fetch, and CollectKeptRecords filters what was fetched by status and time into the same
 * results. The search methods are const, so the conditions do not change during a search.
 */
#include "alarm/engine/AlarmSearchWorker.h"

#include "alarm/engine/AlarmSearchWorkerLines.h"
#include "core/base/LocalHourCache.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// The separator is the two characters slash and t, not a tab.
constexpr std::string_view kFieldEnd = "/t";
// The order counts: KindTexts keeps it and ParseFields takes the first text that fits, so of two
// kinds with the same translation the earlier one here wins.
constexpr int kKinds[] = {1, 4, 3, 2, 8, 7};
constexpr int kLinkFirstField = 7;
constexpr int kLinkLastField = 10;

template <size_t N> void CopyText(char (&out)[N], std::string_view text)
{
    const size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.data(), count, out);
    out[count] = 0;
}

enum class Split { Absent, Good, Damaged };

// The id a record keeps of an id text: cut to its field, up to a zero byte.
std::string_view IdText(std::string_view inner)
{
    const std::string_view kept = inner.substr(0, std::min(inner.size(), sizeof(AlarmRecordEntry::deviceId) - 1));
    return kept.substr(0, static_cast<size_t>(std::find(kept.begin(), kept.end(), '\0') - kept.begin()));
}

// Whether inner starts with wanted, none of those bytes zero, byte by byte
// (for an id longer than 16 bytes, or one near the end of its text).
bool StartsWithId(std::string_view inner, std::string_view wanted)
{
    unsigned char differ = 0;
    bool zero = false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        differ |= static_cast<unsigned char>(inner[i] ^ wanted[i]);
        zero |= inner[i] == '\0';
    }
    return differ == 0 && !zero;
}

// IdText(inner) == wanted, without looking for the end of the id first:
// inner starts with the wanted bytes (none of them zero) and the id ends
// there (inner does, or is cut there, or holds a zero byte there). Every
// byte is compared, without a stop at the first that differs: the ids of a
// file differ at varying bytes, and a stop there is mispredicted. An id of
// up to 16 bytes is compared in one vector compare with wanted16 (wanted
// padded with zeros) when 16 bytes can be read from inner.
bool IsId(std::string_view inner, size_t readable, std::string_view wanted, const char* wanted16)
{
    const size_t size = wanted.size();
    constexpr size_t kIdBytes = sizeof(AlarmRecordEntry::deviceId) - 1;
    if (inner.size() < size || size > kIdBytes)
        return false;
    bool same = false;
    if (size <= CByteChunk::kSize && readable >= CByteChunk::kSize) {
        const CByteChunk bytes(inner.data());
        // One bit per byte of the wanted id: size 3 gives binary 111, so what follows the id in
        // the loaded 16 bytes has no say. A differing byte or a zero byte under the mask makes the
        // result false.
        const uint32_t compared = (1u << size) - 1;
        same = ((~bytes.Same(CByteChunk(wanted16)) | bytes.Marks('\0')) & compared) == 0;
    } else {
        same = StartsWithId(inner, wanted);
    }
    // Equal bytes are not enough, the id must end there too: wanted "ABC" fits "ABC" but not
    // "ABCD", whose byte at index 3 is neither missing nor zero.
    return same && (inner.size() == size || size == kIdBytes || inner[size] == '\0');
}

// "name(id)" with its first "(" at open and first ")" at close: the name
// before the "(" and the text up to the ")".
Split SplitAt(std::string_view field, size_t open, size_t close, std::string_view& name, std::string_view& inner)
{
    if (open == std::string_view::npos || close == std::string_view::npos)
        return Split::Absent;
    // Only the first of each counts: in "a)b(c)" they are at close 1 and open 3, and the unsigned
    // length close - open - 1 would wrap round.
    if (close < open)
        return Split::Damaged;
    // Both lie in the field: no bounds to test.
    name = std::string_view(field.data(), open);
    // "Cam(12)" has open 3 and close 6, which gives the name "Cam" and the 2 characters "12".
    inner = std::string_view(field.data() + open + 1, close - open - 1);
    return name.empty() && inner.empty() ? Split::Absent : Split::Good;
}

// Where byte first is in text (npos for nowhere), searched byte by byte:
// the fields searched are a few bytes, shorter than a library search's call.
size_t FindByte(std::string_view text, char byte)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == byte)
            return i;
    return std::string_view::npos;
}

Split SplitNamed(std::string_view field, std::string_view& name, std::string_view& inner)
{
    return SplitAt(field, FindByte(field, '('), FindByte(field, ')'), name, inner);
}

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

int LeadingNumber(std::string_view text)
{
    int value = 0;
    // Nine digits at most keep the value below 1,000,000,000, which fits an int. "12a" gives 12,
    // and text without a leading digit gives 0.
    for (size_t i = 0; i < text.size() && i < 9 && IsDigit(text[i]); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Up to three numbers separated by sep, each the leading number (up to 9
// digits) of its piece; missing ones 0. The separator is no digit, so it
// lies past the digits read.
void ThreeNumbers(std::string_view text, char sep, int (&out)[3])
{
    out[0] = out[1] = out[2] = 0;
    size_t piece = 0;
    for (int& value : out) {
        size_t at = piece;
        for (; at < text.size() && at - piece < 9 && IsDigit(text[at]); ++at)
            value = value * 10 + (text[at] - '0');
        while (at < text.size() && text[at] != sep)
            ++at;
        // With ":" as separator, "8:15" ends here in its second piece, which leaves 8, 15 and 0.
        if (at == text.size())
            break;
        piece = at + 1;
    }
}

// 0 when the field holds no readable time.
int64_t ParseTime(std::string_view field, CLocalHourCache& clock)
{
    const size_t space = FindByte(field, ' ');
    if (space == std::string_view::npos || space == 0 || space + 1 >= field.size())
        return 0;
    int date[3];
    int hms[3];
    ThreeNumbers(field.substr(0, space), '-', date);
    ThreeNumbers(field.substr(space + 1), ':', hms);
    // A zero or missing part of the date means no time at all, while missing hours, minutes or
    // seconds count as 0.
    if (date[0] <= 0 || date[1] <= 0 || date[2] <= 0)
        return 0;
    const int64_t value = clock.ToTime(date[0], date[1], date[2], hms[0], hms[1], hms[2]);
    return value < 0 ? 0 : value;
}

int Damaged(std::string* reason, const char* why)
{
    if (reason)
        *reason = why;
    return kAlarmLineDamaged;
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
    // IsId may load 16 bytes from this copy, so a shorter id needs the padding. Of a longer id
    // only the start fits, and IsId then compares the full text instead.
    std::copy_n(m_conditions.sourceId.begin(), std::min(m_conditions.sourceId.size(), m_sourceId16.size()),
                m_sourceId16.begin());
}

std::vector<std::pair<std::string, int>>
CAlarmSearchWorker::KindTexts(const std::vector<std::function<std::wstring(const wchar_t*)>>& translations)
{
    // The untranslated keys come first and the given languages follow, so a file is understood
    // whichever of these languages it was written in.
    std::vector<std::pair<std::string, int>> texts;
    for (const int kind : kKinds)
        texts.emplace_back(Narrow(AlarmRecordKindKey(kind)), kind);
    for (const auto& translate : translations)
        for (const int kind : kKinds) {
            std::string text = Narrow(translate(AlarmRecordKindKey(kind)));
            // An empty text would match an empty kind field and give it this kind.
            if (!text.empty())
                texts.emplace_back(std::move(text), kind);
        }
    return texts;
}

inline bool CAlarmSearchWorker::WantsSource(std::string_view inner, size_t readable) const
{
    // With scope 0 the source may be one of many, so the id is cut out and looked up in the sets;
    // other scopes have a single id to compare.
    if (m_conditions.scope == 0)
        return WantsDepartmentSource(IdText(inner));
    return IsId(inner, readable, m_conditions.sourceId, m_sourceId16.data());
}

bool CAlarmSearchWorker::WantsDepartmentSource(std::string_view id) const
{
    const std::string text(id);
    return m_conditions.deptDevices.count(text) != 0 || m_conditions.deptHosts.count(text) != 0;
}

int CAlarmSearchWorker::ParseRecordLine(std::string_view line, AlarmSearchResults& results, std::string* reason) const
{
    CLocalHourCache& clock = CLocalHourCache::Shared();
    return ParseLine(line, results, clock, reason);
}

inline int CAlarmSearchWorker::ReadFirstField(std::string_view line, tagFirstField& first, std::string_view& name,
                                              std::string_view& inner) const
{
    if (line.size() > kMaxLineBytes)
        return kAlarmLineDamaged;
    first = ScanFirstField(line);
    // A line without a separator, or one that begins with it, holds no record; it counts as read,
    // not as damaged.
    if (first.end == std::string_view::npos || first.end == 0)
        return kAlarmLineRead;
    const Split source = SplitAt(std::string_view(line.data(), first.end), first.open, first.close, name, inner);
    if (source == Split::Damaged)
        return kAlarmLineDamaged;
    // The readable bytes run to the end of the line, not to the ")", which lets IsId load 16 bytes
    // even for a short id. A field without the name(id) form is not tested and goes on with empty
    // texts.
    if (source == Split::Good && !WantsSource(inner, static_cast<size_t>(line.data() + line.size() - inner.data())))
        return kAlarmLineRejected;
    return kWanted;
}

int CAlarmSearchWorker::ParseLine(std::string_view line, AlarmSearchResults& results, CLocalHourCache& clock,
                                  std::string* reason) const
{
    tagFirstField first;
    std::string_view name;
    std::string_view inner;
    const int head = ReadFirstField(line, first, name, inner);
    // ReadFirstField reports two sorts of damage with one value, so the length is tested again to
    // name the right one.
    if (head == kAlarmLineDamaged)
        return Damaged(reason, line.size() > kMaxLineBytes ? "line longer than 1023 bytes"
                                                           : "device field with \")\" before \"(\"");
    if (head != kWanted)
        return head;
    return ParseFields(name, inner, line.substr(first.end + kFieldEnd.size()), results, clock, reason);
}

int CAlarmSearchWorker::ParseFields(std::string_view deviceName, std::string_view deviceId, std::string_view rest,
                                    AlarmSearchResults& results, CLocalHourCache& clock, std::string* reason) const
{
    const tagAlarmSearchConditions& c = m_conditions;
    AlarmRecordEntry record;
    CopyText(record.deviceName, deviceName);
    CopyText(record.deviceId, deviceId);
    std::string_view name;
    std::string_view inner;
    // The device field was number 0, so this counts from 1. A field is taken only when its
    // separator follows: text after the last "/t" is left unread, and a line that breaks off early
    // keeps the values it has so far.
    for (int position = 1;; ++position) {
        const size_t end = FindFieldEnd(rest);
        if (end == std::string_view::npos)
            break;
        const std::string_view field = rest.substr(0, end);
        rest.remove_prefix(end + kFieldEnd.size());
        switch (position) {
        case 1: {
            const Split split = SplitNamed(field, name, inner);
            if (split == Split::Damaged)
                return Damaged(reason, "channel field with \")\" before \"(\"");
            if (split == Split::Absent)
                break;
            CopyText(record.channelName, name);
            record.channel = LeadingNumber(inner);
            // These scopes name one channel, zone or input. The device id was tested with the
            // first field, so the number alone decides here.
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
            // An unreadable time is not rejected here; it leaves start at 0, and the test after
            // the loop keeps the record out of the results.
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
            // 1 marks a confirmation field without a readable time; AlarmStateText shows that
            // value as "NoConfirm(Exit)".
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
            // "Dev(d1)&Cam(3)&" gives device d1 from part 0 and channel 3 from part 1. A piece
            // counts only when "&" follows it. Pieces past the second are cut off before they are
            // skipped, or the loop would not end.
            for (size_t amp; (amp = FindByte(parts, '&')) != std::string_view::npos; ++part) {
                const std::string_view text = parts.substr(0, amp);
                parts.remove_prefix(amp + 1);
                if (part > 1)
                    continue;
                const Split split = SplitNamed(text, name, inner);
                if (split == Split::Damaged)
                    return Damaged(reason, "linked resource with \")\" before \"(\"");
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
                // Fields 7 to 10 become windows 1 to 4.
                link.window = position - (kLinkFirstField - 1);
                record.links.push_back(link);
            }
            break;
        }
        }
    }
    // A line may end before field 4, so the range is tested once more here. A start of 0 means no
    // time, even when begin is 0 or less.
    if (record.start >= c.begin && record.start <= c.end && record.start != 0)
        Store(results, std::move(record), &clock);
    return kAlarmLineRead;
}

std::string CAlarmSearchWorker::DayText() const
{
    std::tm local{};
    // begin alone decides the day, read as local time. Should the conversion fail, the text is
    // that of no calendar day.
    const __time64_t value = m_conditions.begin;
    if (_localtime64_s(&local, &value) != 0)
        return "0000-00-00";
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

bool CAlarmSearchWorker::MatchesFileName(const std::string& name) const
{
    return MatchesFileName(name, DayText());
}

bool CAlarmSearchWorker::MatchesFileName(std::string_view name, std::string_view day) const
{
    if (name.find(m_conditions.filePrefix) == std::string_view::npos)
        return false;
    // The last "_" and the last "." bound the day: of "a_b.c.txt" the part "b.c" is compared. The
    // prefix may stand anywhere in the name.
    const size_t under = name.rfind('_');
    const size_t dot = name.rfind('.');
    if (under == std::string_view::npos || dot == std::string_view::npos || dot < under)
        return false;
    return name.substr(under + 1, dot - under - 1) == day;
}

void CAlarmSearchWorker::SearchRecordFiles(const std::atomic<bool>& stop, AlarmSearchResults& results,
                                           std::vector<tagAlarmSearchError>& errors,
                                           const std::function<void(const std::string&)>& fileDone) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(m_conditions.folder);
    // Creates the folder when it is absent. The result is not needed, as a folder that cannot be
    // listed gives an empty file list below.
    SHCreateDirectoryExW(HWND(), kavo::WidePath(folder), nullptr);
    std::vector<fs::path> files;
    // The day's text once, not per file of the folder (a year of them).
    const std::string day = DayText();
    for (fs::directory_iterator entry(folder, error), last; !error && entry != last; entry.increment(error)) {
        if (entry->is_directory(error))
            continue;
        if (MatchesFileName(entry->path().filename().string(), day))
            files.push_back(entry->path());
    }
    // Directory order is unspecified; sorting gives the files, and so the calls of fileDone, a
    // fixed order.
    std::sort(files.begin(), files.end());
    CLocalHourCache& clock = CLocalHourCache::Shared();
    std::string reason;
    for (const fs::path& path : files) {
        if (stop)
            return;
        // A pipe or a folder among the day files is no file of alarms: it is
        // named among the search's errors and passed over, never waited on.
        std::string problem;
        kavo::CRegularFileStream in(path, &problem);
        if (!in) {
            errors.push_back({path.string(), 0, problem});
            continue;
        }
        CAlarmLineReader lines(in);
        const bool read = lines.ForEachLine([&](std::string_view line, int number) {
            if (stop)
                return false;
            // Most lines of a day file are of other sources: they are passed
            // over here, in the loop, before a call to read them.
            tagFirstField first;
            std::string_view name;
            std::string_view inner;
            const int head = ReadFirstField(line, first, name, inner);
            // A damaged head goes to ParseLine as well, which finds the same damage again and puts
            // its cause in reason. Rejected lines and lines without a record stop here.
            if ((head == kWanted || head == kAlarmLineDamaged) &&
                ParseLine(line, results, clock, &reason) == kAlarmLineDamaged)
                errors.push_back({path.string(), number, reason});
            return true;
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
    CLocalHourCache& clock = CLocalHourCache::Shared();
    // Neither source nor kind is tested here: these records were fetched by lookups that already
    // fix both. Only status and time remain to be checked.
    for (const AlarmRecordEntry& record : kept) {
        // The -1 makes CAlarmSearchRun::Body pass over the remaining lists; what was stored until
        // then stays in results.
        if (stop)
            return -1;
        if (record.confirm == 0 && m_conditions.statusFilter == kAlarmSearchConfirmed)
            continue;
        if (record.confirm > 0 && m_conditions.statusFilter == kAlarmSearchNotConfirmed)
            continue;
        if (record.start < m_conditions.begin || record.start > m_conditions.end)
            continue;
        Store(results, AlarmRecordEntry(record), &clock);
    }
    return 0;
}

// Names the kept records to fetch as triples of id, number and kind. It draws on the same scope
// and kind filter that ParseFields applies to file lines, so both halves of a search cover the
// same sources.
std::vector<tagKeptLookup> BuildKeptLookups(const tagAlarmSearchConditions& c, const SearchSourceFn& source)
{
    std::vector<tagKeptLookup> lookups;
    // Numbers run from 0, so 4 channels give 0 to 3, and a count of 0 adds nothing.
    auto each = [&lookups](const std::string& id, int kind, int count) {
        for (int number = 0; number < count; ++number)
            lookups.push_back({id, number, kind});
    };
    auto device = [&](const std::string& id, bool withHostKind) {
        const tagSearchSourceCounts counts = source(id, false);
        // A source that is not found adds no lookups and is no error, so the other devices of a
        // department are still searched.
        if (!counts.found)
            return;
        // With 4 channels and 2 inputs this makes 4 lookups for each of the kinds 0, 1, 3 and 4, 2
        // for kind 2 and one for kind 7: 19 in all, or 23 with kind 8.
        if (c.kindFilter == 0) {
            each(id, 0, counts.channels);
            each(id, 1, counts.channels);
            each(id, 2, counts.inputs);
            each(id, 3, counts.channels);
            each(id, 4, counts.channels);
            // Kind 7 concerns the whole device, so it is asked for once, with -1 in place of a
            // channel number.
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
        // With 3 zones and no kind filter a host gets 4 lookups: one of kind 7, and zones 0 to 2
        // of kind 8.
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
        // A device of this scope is looked up under number 0, or -1 for kind 7, so the source
        // function is not asked for counts.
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
        // The scope itself fixes the kind here, 8 for a zone and 2 for an input below, and
        // kindFilter plays no part.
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
