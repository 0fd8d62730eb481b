/*
 * Turns the inputs of a record search into a time span, packs a query or its outcome into
 * messages, and writes the codes, times and numbers of the result as text. ComputeQueryStretch
 * picks the span; its 64-bit ends are narrowed to 32 bits in tagRecordQuery before
 * BuildRecordQueryRequest packs them. The text functions share one table indexed by code, and the
 * clock text goes through a shared local-time cache. The functions keep no state of their own
 * between calls, so they can be used in whatever order suits.
 */
#include "playback/RecordSearch.h"

#include "core/base/LocalHourCache.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int kLocatedSpanSeconds = 120;
constexpr int kGoToPlaybackDefault = 10;
constexpr int kGoToPlaybackMin = 1;
constexpr int kGoToPlaybackMax = 60;
constexpr int kDayFirstSecond = 30;              // 00:00:30
constexpr int kDayLastSecond = 23 * 3600 + 59 * 60 + 59;

std::tm Local(__time64_t time)
{
    std::tm t{};
    _localtime64_s(&t, &time);
    return t;
}

// Keeps the local date of day and replaces its clock fields, so the result follows the local
// calendar and not a multiple of 86400. Second 86399 splits into 23, 59 and 59.
__time64_t AtSecondOfDay(__time64_t day, int second)
{
    std::tm t = Local(day);
    t.tm_hour = second / 3600;
    t.tm_min = second / 60 % 60;
    t.tm_sec = second % 60;
    // The flag copied from day may be wrong at the new hour on a day when the clocks change; -1
    // makes _mktime64 work it out again.
    t.tm_isdst = -1;
    return _mktime64(&t);
}

struct tagCodeTexts
{
    const wchar_t* source;
    const wchar_t* type;
    const wchar_t* log;
};

// Index = code 1..8.
constexpr tagCodeTexts kCodeTexts[] = {
    {L"All", L"All", L"All record source"},
    {L"Device", L"External", L"Alarm Record"},
    {L"Center", L"Motion", L"Dynamic Detect record"},
    {nullptr, L"Manual", L"hand"},
    {nullptr, L"Card", L"Card Record"},
    {nullptr, L"normal", L"TimeRecord"},
    {nullptr, L"Lose", L"VideoLose record"},
    {nullptr, L"Cover", L"Video Cover record"},
};

// Codes start at 1 and the table at 0, so the range is checked before the index is formed; callers
// must handle the null for other codes.
const tagCodeTexts* TextsOf(int code)
{
    if (code < 1 || code > static_cast<int>(std::size(kCodeTexts)))
        return nullptr;
    return &kCodeTexts[code - 1];
}

} // namespace

uint16_t MakeRoutingWord(int day, int requester)
{
    // Day 20000 with requester 2 gives 80002, which is cut to 14466. RoutingRequester still reads
    // 2, but RoutingDay reads 3616, which is 20000 less 16384.
    return static_cast<uint16_t>((static_cast<uint32_t>(day) << 2) | (static_cast<uint32_t>(requester) & 3u));
}

int RoutingRequester(uint16_t word)
{
    return word & 3;
}

int RoutingDay(uint16_t word)
{
    return word >> 2;
}

tagQueryStretch ComputeQueryStretch(int secondDate, bool located, __time64_t time, __time64_t d1,
                                    __time64_t d2, __time64_t now, int goToPlaybackBefore)
{
    tagQueryStretch s;
    // The order of the tests is the priority: a second date wins even when located is set, and the
    // result then keeps located false.
    if (secondDate != 0) {
        s.begin = d1 < d2 ? d1 : d2;
        s.end = d1 < d2 ? d2 : d1;
    } else if (located && time != 0) {
        s.begin = time - kLocatedSpanSeconds;
        s.end = time;
        s.located = true;
    } else if (located) {
        int minutes = goToPlaybackBefore;
        // Zero has to be replaced before the clamp, which would otherwise turn it into 1 minute
        // instead of 10. A setting of 90 becomes 60 and -5 becomes 1.
        if (minutes == 0)
            minutes = kGoToPlaybackDefault;
        minutes = minutes < kGoToPlaybackMin ? kGoToPlaybackMin
                  : minutes > kGoToPlaybackMax ? kGoToPlaybackMax
                                               : minutes;
        s.begin = now - static_cast<__time64_t>(minutes) * 60;
        s.end = now;
        s.located = true;
    } else {
        s.begin = AtSecondOfDay(d1, kDayFirstSecond);
        s.end = AtSecondOfDay(d1, kDayLastSecond);
    }
    return s;
}

tagLogicMsg BuildRecordQueryRequest(const tagRecordQuery& query)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    msg.SetInt16(RecordSearchField::kSequence, static_cast<int16_t>(query.sequence));
    msg.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>(query.routing));
    msg.SetInt16(RecordSearchField::kSource, static_cast<int16_t>(query.source));
    msg.SetInt16(RecordSearchField::kType, static_cast<int16_t>(query.type));
    msg.SetInt(RecordSearchField::kChannel, query.channel);
    // The message field is signed, so the cast keeps the 32 bits of the unsigned time as they are.
    msg.SetInt(RecordSearchField::kBegin, static_cast<int32_t>(query.begin));
    msg.SetInt(RecordSearchField::kEnd, static_cast<int32_t>(query.end));
    msg.SetDeviceId(query.deviceId ? query.deviceId : "");
    return msg;
}

tagLogicMsg BuildRecordQueryLog(const tagRecordQueryLog& line, const CString& text)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_LOG_RECORD_QUERY);
    msg.SetInt(RecordQueryLogField::kFailed, line.failed ? 1 : 0);
    msg.SetInt16(RecordQueryLogField::kType, static_cast<int16_t>(line.type));
    msg.SetInt(RecordQueryLogField::kCount, line.count);
    msg.SetInt64(RecordQueryLogField::kChannel, line.channel);
    msg.SetInt(RecordQueryLogField::kBegin, static_cast<int32_t>(line.begin));
    msg.SetInt(RecordQueryLogField::kEnd, static_cast<int32_t>(line.end));
    msg.SetDeviceId(line.deviceId ? line.deviceId : "");
    // The view is given the length explicitly, so the text is taken by its count and not up to a
    // terminator.
    msg.SetLongText(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
    return msg;
}

int RecordSourceText(int code, CString& text)
{
    const tagCodeTexts* texts = TextsOf(code);
    // Codes 4 to 8 are in the table for their type only and have no source text. On -1 the
    // caller's text is left untouched, unlike in RecordTypeText, which writes a fallback.
    if (!texts || !texts->source)
        return -1;
    text = LangText(texts->source);
    return 0;
}

int RecordTypeText(int code, CString& text)
{
    const tagCodeTexts* texts = TextsOf(code);
    if (!texts) {
        text = LangText(L"normal");
        return -1;
    }
    text = LangText(texts->type);
    return 0;
}

CString RecordTypeLogText(int code)
{
    const tagCodeTexts* texts = TextsOf(code);
    return texts ? LangText(texts->log) : CString();
}

CString FormatLogTime(__time64_t time)
{
    const std::tm t = Local(time);
    CString text;
    text.Format(L"%04d-%02d-%02d-%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
    return text;
}

// Written without the formatter, as DecimalText: a record list of 20,000
// rows writes two clocks and two numbers a row.
const wchar_t* FormatClockTime(__time64_t time, ClockText& text)
{
    // Through the program's local-clock cache: a list's times share few days.
    tagLocalClock local;
    // When the cache can't convert the time, the runtime's conversion fills the same three fields,
    // so the code below needs no second path.
    if (!CLocalHourCache::Shared().ToLocal(time, local)) {
        const std::tm t = Local(time);
        local.hour = t.tm_hour;
        local.minute = t.tm_min;
        local.second = t.tm_sec;
    }
    // The remainder by 10 keeps the tens to one character, so the fixed positions below always
    // hold: 7 is written as 07.
    const auto two = [](int value, wchar_t* at) {
        at[0] = static_cast<wchar_t>(L'0' + value / 10 % 10);
        at[1] = static_cast<wchar_t>(L'0' + value % 10);
    };
    two(local.hour, text.data());
    text[2] = L':';
    two(local.minute, text.data() + 3);
    text[5] = L':';
    two(local.second, text.data() + 6);
    text[8] = L'\0';
    return text.data();
}

CString FormatClockTime(__time64_t time)
{
    ClockText text;
    return CString(FormatClockTime(time, text));
}

// Writes the digits from the end of the buffer backwards, so the result usually points past the
// buffer's start; use the returned pointer, not text.data(). The longest value takes 19 digits, a
// sign and the terminator, 21 of the 24 places.
const wchar_t* DecimalText(long long value, DecimalDigits& text)
{
    wchar_t* at = text.data() + text.size() - 1;
    *at = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive
    // counterpart doesn't fit the signed type.
    unsigned long long rest =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // The body runs once before the test, so 0 is written as one digit and not as an empty text.
    do {
        *--at = static_cast<wchar_t>(L'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *--at = L'-';
    return at;
}

CString DecimalText(long long value)
{
    DecimalDigits text;
    // The CString takes its own copy here, before the local buffer the pointer refers to goes
    // away.
    return CString(DecimalText(value, text));
}

void SetQueryCursor(BOOL finished)
{
    ::SetCursor(::LoadCursor(nullptr, finished ? IDC_ARROW : IDC_WAIT));
}
