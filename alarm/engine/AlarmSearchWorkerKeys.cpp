#include "alarm/engine/AlarmSearchWorker.h"

#include "core/base/LocalHourCache.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

// A number in decimal, zero-padded to width digits (as "%0*d" writes it),
// put at out; answers the end of what it wrote (at most 11 characters for
// widths up to 4).
wchar_t* PutNumber(wchar_t* out, int value, int width = 1)
{
    wchar_t digits[16];
    wchar_t* const end = std::end(digits);
    wchar_t* at = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (const int digitsWanted = width - (value < 0 ? 1 : 0); end - at < digitsWanted;)
        *--at = L'0';
    if (value < 0)
        *--at = L'-';
    return std::copy(at, end, out);
}

// A field of the date or clock (at most 60: a leap second reads 60) in two
// digits, after a separator.
wchar_t* PutTwo(wchar_t* out, wchar_t separator, int value)
{
    out[0] = separator;
    out[1] = static_cast<wchar_t>(L'0' + value / 10);
    out[2] = static_cast<wchar_t>(L'0' + value % 10);
    return out + 3;
}

// The local appear time (the system's conversion when no cache is given).
bool LocalClock(int64_t time, CLocalHourCache* clock, tagLocalClock& local)
{
    return clock ? clock->ToLocal(time, local) : SystemLocalClock(time, local);
}

// Every part of a record's key but its counter: the appear time as
// "%Y-%m-%d %H:%M:%S" in local time (nothing when it has none), device id
// (ANSI widened: ASCII byte by byte, other text through the code page),
// channel and kind, each followed by "_". The parts are put together first
// and appended at once.
void AppendKeyStem(std::wstring& key, const AlarmRecordEntry& record, CLocalHourCache* clock)
{
    // The date (up to 26 characters), the id (31 bytes) and the numbers
    // (up to 25 characters with their separators).
    wchar_t text[96];
    wchar_t* at = text;
    tagLocalClock local;
    if (LocalClock(record.start, clock, local)) {
        at = PutNumber(at, local.year, 4);
        at = PutTwo(at, L'-', local.month);
        at = PutTwo(at, L'-', local.day);
        at = PutTwo(at, L' ', local.hour);
        at = PutTwo(at, L':', local.minute);
        at = PutTwo(at, L':', local.second);
    }
    *at++ = L'_';
    const std::string_view id(record.deviceId, strnlen(record.deviceId, sizeof(record.deviceId)));
    if (std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        at = std::copy(id.begin(), id.end(), at);
    } else {
        key.append(text, at);
        key += kavo::ToWide(id);
        at = text;
    }
    *at++ = L'_';
    at = PutNumber(at, record.channel);
    *at++ = L'_';
    at = PutNumber(at, record.alarmType);
    *at++ = L'_';
    key.append(text, at);
}

// A number as PutNumber puts it, onto text.
void AppendNumber(std::wstring& text, int value)
{
    wchar_t digits[16];
    text.append(digits, PutNumber(digits, value));
}

} // namespace

std::wstring CAlarmSearchWorker::MakeResultKey(const AlarmRecordEntry& record, int counter)
{
    std::wstring key;
    key.reserve(64);
    AppendKeyStem(key, record, nullptr);
    AppendNumber(key, counter);
    return key;
}

AlarmSearchResults::iterator CAlarmSearchWorker::Store(AlarmSearchResults& results, AlarmRecordEntry&& record,
                                                       CLocalHourCache* clock)
{
    // The first free counter, from one walk over the keys sharing the rest
    // of the key (they lie together in key order) rather than a lookup per
    // counter tried.
    std::wstring key;
    key.reserve(64);
    AppendKeyStem(key, record, clock);
    const size_t counterAt = key.size();
    // A day file is written in time order: a key past the last one held
    // needs no search.
    const bool last = results.empty() || std::prev(results.end())->first < key;
    auto it = last ? results.end() : results.lower_bound(key);
    // Counters below 64 by bit; the others only matter once all of those
    // are taken.
    uint64_t below = 0;
    std::vector<size_t> above;
    for (; it != results.end() && it->first.compare(0, counterAt, key) == 0; ++it) {
        const std::wstring_view counter = std::wstring_view(it->first).substr(counterAt);
        if (counter.empty() || counter.size() > 9 || (counter.size() > 1 && counter[0] == L'0') ||
            !std::all_of(counter.begin(), counter.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; }))
            continue;
        size_t value = 0;
        for (const wchar_t ch : counter)
            value = value * 10 + static_cast<size_t>(ch - L'0');
        if (value < 64)
            below |= uint64_t{1} << value;
        else
            above.push_back(value);
    }
    size_t free = static_cast<size_t>(std::countr_one(below));
    if (free == 64) {
        std::sort(above.begin(), above.end());
        for (const size_t value : above)
            if (value == free)
                ++free;
    }
    AppendNumber(key, static_cast<int>(free));
    // The new key sorts after the others of its stem unless its counter has
    // more digits than some of theirs: the end of the stem's keys is the
    // usual place.
    return results.emplace_hint(it, std::move(key), std::move(record));
}

std::wstring CAlarmSearchWorker::StoreResult(AlarmSearchResults& results, AlarmRecordEntry record)
{
    return Store(results, std::move(record), nullptr)->first;
}
