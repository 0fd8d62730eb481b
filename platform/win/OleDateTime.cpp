/*
 * Converts between calendar fields, text and an OLE day number held as a double. Both directions
 * pass through a count of days since 1970-01-01, shifted by the OLE epoch. SetDateTime is the gate
 * for incoming fields: the constructors and the parser hand it their values, and it alone checks
 * the ranges. Split is the way back, used by every getter and by Format, and it refuses a value
 * whose status is not valid.
 */
#include "platform/win/Time.h"

#include "platform/win/Clock.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    // Eras are blocks of 400 years, 146097 days each. Subtracting 399 first makes the division
    // round down for negative years, which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For 1 May the month term is 2, and (153 * 2 + 2) / 5 = 61, the 31 days
    // of March plus the 30 of April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 from 0000-03-01 to 1970-01-01; CivilFromDays adds it back.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The terms take out leap days before dividing by 365. On the last day of an era, doe 146096,
    // this is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year
    // too far.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp 0 is March, so 10 and 11 are January and February, for which the year below gets one
    // added back.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

const std::int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);
constexpr double kMinDate = -657434.0; // 0100-01-01
constexpr double kMaxDate = 2958465.99999999; // 9999-12-31 23:59:59

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// An OLE DATE counts whole days from the epoch and keeps the time of day as
// the magnitude of the fraction, also for dates before 1899-12-30.
double ToDate(std::int64_t days, double dayFraction)
{
    // Day -1 at 06:00 becomes -1.25, not -0.75.
    return days >= 0 ? static_cast<double>(days) + dayFraction : static_cast<double>(days) - dayFraction;
}

// "HH:MM" or "HH:MM:SS" and nothing after it.
bool ParseClock(const wchar_t* p, int& h, int& mi, int& s)
{
    int used = 0;
    s = 0;
    // %n is not counted in the result, so 2 means both numbers were read. Ranges are not checked
    // here: "25:00" passes and is refused by SetDateTime.
    if (std::swscanf(p, L"%d:%d%n", &h, &mi, &used) != 2)
        return false;
    if (p[used] == L':') {
        const wchar_t* rest = p + used + 1;
        int more = 0;
        if (std::swscanf(rest, L"%d%n", &s, &more) != 1)
            return false;
        used += 1 + more;
    }
    return p[used] == 0;
}

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

COleDateTime::COleDateTime(__time64_t time)
{
    std::tm t{};
    if (_localtime64_s(&t, &time) != 0) {
        m_status = invalid;
        return;
    }
    SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return COleDateTime(now);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before the day because DaysInMonth uses it as an array index.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
    // 06:00:00 is 21600 seconds, which gives the fraction 0.25.
    m_dt = ToDate(days, (hour * 3600 + minute * 60 + second) / 86400.0);
    m_status = valid;
    return 0;
}

bool COleDateTime::ParseDateTime(LPCTSTR text)
{
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    int used = 0;
    const wchar_t* p = text ? text : L"";
    while (*p == L' ')
        ++p;
    bool ok = false;
    wchar_t sep1 = 0, sep2 = 0;
    if (std::swscanf(p, L"%d%lc%d%lc%d%n", &y, &sep1, &mo, &sep2, &d, &used) == 5 && sep1 == sep2 &&
        (sep1 == L'-' || sep1 == L'/')) {
        p += used;
        while (*p == L' ' || *p == L'T')
            ++p;
        // A date with nothing after it keeps the zero hour, minute and second, so it means
        // midnight.
        ok = !*p || ParseClock(p, h, mi, s);
    } else {
        ok = ParseClock(p, h, mi, s);
    }
    if (!ok) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    return SetDateTime(y, mo, d, h, mi, s) == 0;
}

bool COleDateTime::Split(std::tm& out) const
{
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (m_status != valid || !(m_dt >= kMinDate && m_dt <= kMaxDate))
        return false;
    // Truncating towards zero suits the sign rule of ToDate: -1.25 splits into day -1 and a
    // quarter day, 06:00. Rounding down would give day -2.
    const double whole = std::trunc(m_dt);
    // Round to the second, as MFC does, carrying into the next day.
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(m_dt - whole) * 86400.0));
    auto days = static_cast<std::int64_t>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    int y = 0, mo = 0, d = 0;
    CivilFromDays(days + kOleEpoch, y, mo, d);
    out = std::tm{};
    out.tm_year = y - 1900;
    out.tm_mon = mo - 1;
    out.tm_mday = d;
    out.tm_hour = static_cast<int>(seconds / 3600);
    out.tm_min = static_cast<int>(seconds / 60 % 60);
    out.tm_sec = static_cast<int>(seconds % 60);
    const std::int64_t dayNumber = days + kOleEpoch;
    // Adding 7 keeps the remainder positive before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    out.tm_wday = static_cast<int>(((dayNumber % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    out.tm_yday = static_cast<int>(dayNumber - DaysFromCivil(y, 1, 1));
    // Negative means that it is not known whether daylight saving time applies.
    out.tm_isdst = -1;
    return true;
}

// This and the getters below split the whole value again on each call, and return -1 when Split
// refuses it.
int COleDateTime::GetYear() const
{
    std::tm t{};
    return Split(t) ? t.tm_year + 1900 : -1;
}

int COleDateTime::GetMonth() const
{
    std::tm t{};
    return Split(t) ? t.tm_mon + 1 : -1;
}

int COleDateTime::GetDay() const
{
    std::tm t{};
    return Split(t) ? t.tm_mday : -1;
}

int COleDateTime::GetHour() const
{
    std::tm t{};
    return Split(t) ? t.tm_hour : -1;
}

int COleDateTime::GetMinute() const
{
    std::tm t{};
    return Split(t) ? t.tm_min : -1;
}

int COleDateTime::GetSecond() const
{
    std::tm t{};
    return Split(t) ? t.tm_sec : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    std::tm t{};
    // std::tm counts Sunday as 0, while this result runs from 1 for Sunday to 7 for Saturday.
    return Split(t) ? t.tm_wday + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    std::tm t{};
    return Split(t) ? t.tm_yday + 1 : -1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    std::tm t{};
    if (!Split(t))
        return false;
    // Filled by position: the day of the week stands between month and day. Milliseconds are 0
    // because Split works in whole seconds. On failure the caller's structure is left untouched.
    time = SYSTEMTIME{static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1),
                      static_cast<WORD>(t.tm_wday),        static_cast<WORD>(t.tm_mday),
                      static_cast<WORD>(t.tm_hour),        static_cast<WORD>(t.tm_min),
                      static_cast<WORD>(t.tm_sec),         0};
    return true;
}

CString COleDateTime::Format(LPCTSTR format) const
{
    std::tm t{};
    if (!Split(t))
        return m_status == null ? CString() : CString(L"Invalid DateTime");
    return kavo::FormatTm(t, format);
}

LONGLONG COleDateTimeSpan::GetTotalSecondsRounded() const noexcept
{
    // Most whole seconds have no exact binary fraction of a day, so cutting off instead of
    // rounding could lose one.
    return static_cast<LONGLONG>(std::llround(m_span * 86400.0));
}
