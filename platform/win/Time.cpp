/*
 * Converts between clock milliseconds, seconds since 1970, 100-nanosecond ticks since 1601 and
 * broken-down calendar fields, and turns the results into text. The current-time calls take
 * kavo::CClock::NowMs and split it into seconds and a remainder, while FILETIME arithmetic goes
 * through the signed tick counts of FileTicks and FromTicks. CTime keeps only seconds and works
 * out its fields on each request through _localtime64_s and _gmtime64_s, which refuse negative
 * times. Local results depend on the process-wide TZ setting, which SetTimeZone changes and
 * counts.
 */
#include "platform/win/Time.h"

#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int64_t kFileTimeEpochSeconds = 11644473600LL; // 1601-01-01 to 1970-01-01
constexpr std::int64_t kTicksPerSecond = 10000000LL;

// Rounds towards minus infinity, where plain division rounds towards zero. For a = -1 and b =
// 1000, a / b is 0 with remainder -1, the signs differ, and the result is -1. Callers that
// subtract seconds * 1000 thus get a remainder of 0 to 999, here 999.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

SYSTEMTIME FromTm(const std::tm& t, int milliseconds)
{
    SYSTEMTIME s{};
    s.wYear = static_cast<WORD>(t.tm_year + 1900);
    s.wMonth = static_cast<WORD>(t.tm_mon + 1);
    s.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    s.wDay = static_cast<WORD>(t.tm_mday);
    s.wHour = static_cast<WORD>(t.tm_hour);
    s.wMinute = static_cast<WORD>(t.tm_min);
    s.wSecond = static_cast<WORD>(t.tm_sec);
    s.wMilliseconds = static_cast<WORD>(milliseconds);
    return s;
}

std::tm ToTm(const SYSTEMTIME& s)
{
    std::tm t{};
    t.tm_year = s.wYear - 1900;
    t.tm_mon = s.wMonth - 1;
    t.tm_mday = s.wDay;
    t.tm_hour = s.wHour;
    t.tm_min = s.wMinute;
    t.tm_sec = s.wSecond;
    // Leaves the daylight saving question to the C library; timegm works in UTC and has no use for
    // it.
    t.tm_isdst = -1;
    return t;
}

bool ValidSystemTime(const SYSTEMTIME& s)
{
    // The day is checked against 31 whatever the month, so 31 April passes here and is caught
    // later in SystemTimeToFileTime.
    return s.wYear >= 1601 && s.wYear <= 30827 && s.wMonth >= 1 && s.wMonth <= 12 && s.wDay >= 1 &&
           s.wDay <= 31 && s.wHour < 24 && s.wMinute < 60 && s.wSecond < 60 && s.wMilliseconds < 1000;
}

std::int64_t FileTicks(const FILETIME& f)
{
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. A
    // FILETIME with its top bit set comes out negative, which FileTimeToSystemTime uses to reject
    // it.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
}

FILETIME FromTicks(std::int64_t ticks)
{
    const auto u = static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFF), static_cast<DWORD>(u >> 32)};
}

// Local-time offset from UTC, in seconds, at the given UTC time.
std::int64_t LocalOffset(__time64_t utc)
{
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    // Seconds east of UTC, daylight saving included: 7200 for a zone two hours ahead.
    return local.tm_gmtoff;
}

} // namespace

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    const std::int64_t ms = kavo::CClock::NowMs();
    const __time64_t seconds = FloorDiv(ms, 1000);
    std::tm t{};
    _localtime64_s(&t, &seconds);
    *time = FromTm(t, static_cast<int>(ms - seconds * 1000));
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    const std::int64_t ms = kavo::CClock::NowMs();
    const __time64_t seconds = FloorDiv(ms, 1000);
    std::tm t{};
    _gmtime64_s(&t, &seconds);
    *time = FromTm(t, static_cast<int>(ms - seconds * 1000));
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (!time)
        return;
    // Truncating division is enough here, because quotient and remainder are added together again:
    // -1 ms gives 0 seconds and -10000 ticks. One millisecond is 10000 ticks.
    const std::int64_t ms = kavo::CClock::NowMs();
    *time = FromTicks((ms / 1000 + kFileTimeEpochSeconds) * kTicksPerSecond + (ms % 1000) * 10000);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file)
{
    if (!system || !file || !ValidSystemTime(*system))
        return FALSE;
    std::tm t = ToTm(*system);
    const __time64_t seconds = timegm(&t);
    // timegm normalises t in place, so a day the month lacks moves on: 31 April becomes 1 May,
    // tm_mday is 1 instead of 31, and the date is refused.
    if (t.tm_mday != system->wDay)
        return FALSE;
    *file = kavo::SecondsToFileTime(seconds, system->wMilliseconds);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system)
{
    if (!file || !system || FileTicks(*file) < 0)
        return FALSE;
    const std::int64_t ticks = FileTicks(*file);
    const __time64_t seconds = ticks / kTicksPerSecond - kFileTimeEpochSeconds;
    std::tm t{};
    if (_gmtime64_s(&t, &seconds) != 0)
        return FALSE;
    *system = FromTm(t, static_cast<int>(ticks % kTicksPerSecond / 10000));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local)
{
    if (!utc || !local)
        return FALSE;
    const __time64_t seconds = kavo::FileTimeToSeconds(*utc);
    *local = FromTicks(FileTicks(*utc) + LocalOffset(seconds) * kTicksPerSecond);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc)
{
    if (!local || !utc)
        return FALSE;
    // The offset depends on the UTC time, which is not known yet. The inner call reads the local
    // seconds as if they were UTC to get an estimate, and the outer call looks up the offset at
    // that estimate. At 12:00 local, two hours ahead, the estimate is 10:00 UTC.
    const __time64_t seconds = kavo::FileTimeToSeconds(*local);
    *utc = FromTicks(FileTicks(*local) - LocalOffset(seconds - LocalOffset(seconds)) * kTicksPerSecond);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    // Compares as unsigned, so a value with its top bit set sorts last, unlike the signed result
    // of FileTicks.
    const std::uint64_t x = (static_cast<std::uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    const std::uint64_t y = (static_cast<std::uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : (x > y ? 1 : 0);
}

__time64_t _time64(__time64_t* out)
{
    const __time64_t now = FloorDiv(kavo::CClock::NowMs(), 1000);
    if (out)
        *out = now;
    return now;
}

int _localtime64_s(std::tm* out, const __time64_t* time)
{
    if (!out || !time || *time < 0)
        return EINVAL;
    const std::time_t t = static_cast<std::time_t>(*time);
    return localtime_r(&t, out) ? 0 : EINVAL;
}

int _gmtime64_s(std::tm* out, const __time64_t* time)
{
    if (!out || !time || *time < 0)
        return EINVAL;
    const std::time_t t = static_cast<std::time_t>(*time);
    return gmtime_r(&t, out) ? 0 : EINVAL;
}

// The C library also writes the normalised fields back to the argument. A result of -1 is
// ambiguous: it is also the valid time one second before 1970.
__time64_t _mktime64(std::tm* time)
{
    if (!time)
        return -1;
    return static_cast<__time64_t>(std::mktime(time));
}

namespace kavo {

namespace {
std::atomic<unsigned> g_zoneChanges{0};
} // namespace

void SetTimeZone(const char* zone)
{
    if (zone)
        setenv("TZ", zone, 1);
    else
        unsetenv("TZ");
    // localtime_r need not look at TZ again by itself, so the new zone is applied here, before the
    // count tells caches to refresh.
    tzset();
    g_zoneChanges.fetch_add(1);
}

unsigned TimeZoneChanges()
{
    return g_zoneChanges.load(std::memory_order_relaxed);
}

FILETIME SecondsToFileTime(__time64_t seconds, int milliseconds)
{
    return FromTicks((seconds + kFileTimeEpochSeconds) * kTicksPerSecond +
                     static_cast<std::int64_t>(milliseconds) * 10000);
}

__time64_t FileTimeToSeconds(const FILETIME& time)
{
    // Whole seconds only: the fraction is dropped. 116444736000000000 ticks give 11644473600 -
    // 11644473600 = 0, the start of 1970.
    return FileTicks(time) / kTicksPerSecond - kFileTimeEpochSeconds;
}

CString FormatTm(const std::tm& time, LPCTSTR format)
{
    if (!format || !*format)
        return CString();
    std::string narrow = ToNarrow(format, CP_UTF8);
    // "%#d" is Microsoft's "no leading zero"; glibc spells it "%-d".
    for (std::size_t i = 0; i + 1 < narrow.size(); ++i)
        if (narrow[i] == '%') {
            if (narrow[i + 1] == '#')
                narrow[i + 1] = '-';
            // Steps over the character after the percent sign, so in "%%#d" the second sign does
            // not start a new specifier and the "#" stays.
            ++i;
        }
    // A marker keeps an empty result apart from a failure of strftime.
    narrow += '\x01';
    std::string out(narrow.size() * 4 + 64, '\0');
    for (;;) {
        const std::size_t n = std::strftime(out.data(), out.size(), narrow.c_str(), &time);
        if (n > 0) {
            // The count leaves out the terminating null but includes the marker, hence one less.
            out.resize(n - 1);
            break;
        }
        // A zero count means the buffer was too small, as the marker rules out an empty result.
        // Doubling ends past 65536 bytes with an empty string.
        if (out.size() > 65536)
            return CString();
        out.resize(out.size() * 2);
    }
    return CString(ToWide(out, CP_UTF8));
}

} // namespace kavo

// A null format gives an empty string, and a lone percent sign at the end is copied. An unknown
// letter is kept without its percent sign, which also turns "%%" into "%". A span of 93784 seconds
// with "%D %H:%M:%S" gives "1 02:03:04".
CString CTimeSpan::Format(LPCTSTR format) const
{
    CString out;
    for (const wchar_t* p = format; p && *p; ++p) {
        if (*p != L'%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case L'D':
            out.AppendFormat(L"%I64d", GetDays());
            break;
        case L'H':
            out.AppendFormat(L"%02d", GetHours());
            break;
        case L'M':
            out.AppendFormat(L"%02d", GetMinutes());
            break;
        case L'S':
            out.AppendFormat(L"%02d", GetSeconds());
            break;
        default:
            out += *p;
            break;
        }
    }
    return out;
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    // Out-of-range fields roll over: month 13 of 2024 is stored as tm_mon 12 and becomes January
    // 2025. If the conversion fails, m_time is -1.
    m_time = _mktime64(&t);
}

CTime::CTime(const SYSTEMTIME& local, int dst)
    : CTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, dst)
{
}

// The source is already UTC, so the daylight saving argument has no effect.
CTime::CTime(const FILETIME& utc, int) : m_time(kavo::FileTimeToSeconds(utc))
{
}

CTime CTime::GetCurrentTime()
{
    return CTime(_time64(nullptr));
}

// A time that cannot be converted leaves the fields zero, so GetYear then gives 1900.
// GetAsSystemTime reports the same case as false.
std::tm CTime::Local() const
{
    std::tm t{};
    _localtime64_s(&t, &m_time);
    return t;
}

std::tm CTime::GetGmtTm() const
{
    std::tm t{};
    _gmtime64_s(&t, &m_time);
    return t;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    std::tm t{};
    if (_localtime64_s(&t, &m_time) != 0)
        return false;
    time = FromTm(t, 0);
    return true;
}

CString CTime::Format(LPCTSTR format) const
{
    return kavo::FormatTm(Local(), format);
}

CString CTime::FormatGmt(LPCTSTR format) const
{
    return kavo::FormatTm(GetGmtTm(), format);
}
