/*
 * Converts between local clock readings and seconds since 1970, asking the system about the ends
 * of a day and doing the rest by arithmetic. A day whose ends agree is kept as one start or
 * offset; otherwise its hours are tried the same way, and an uneven hour goes to the system on
 * each call. The two directions have their own maps, one keyed by local date, the other by days
 * since 1970. The public conversions take m_lock and call Revalidate before the Locked methods,
 * which rely on both.
 */
#include "core/base/LocalHourCache.h"

#include "platform/win/Time.h"

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// Rounds down, also below zero, for a positive divisor: -1 by 86400 gives -1, where plain division
// gives 0 and would put the last second of 1969 into 1970.
int64_t FloorDiv(int64_t value, int64_t by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// Days since 1970-01-01 of a date of the Gregorian calendar, and back
// (counted in eras of 400 years, which all have the same days), for any
// int year.
int64_t DaysFromDate(int64_t year, int month, int day)
{
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969:
    // era 4, year 369 of it, day 306, day 135080 of the era; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0 for March, 31
    // for April, 61 for May.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void DateFromDays(int64_t days, tagLocalClock& local)
{
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out the leap days before dividing by 365. Day 1460 is the leap day
    // ending year 3: (1460 - 1) / 365 gives 3, where 1460 / 365 would give 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months from March again: day 306 gives 10, which is January, and day 1 of it. January and
    // February belong to the next calendar year, hence the 1 added below.
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    local.day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    local.month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    local.year = static_cast<int>(yearOfEra + era * 400 + (local.month <= 2 ? 1 : 0));
}

// Seconds since 1970 that the local clock reads, counted as if it were UTC
// (a leap second read as 60 counts as the next minute's 0).
int64_t ClockSeconds(const tagLocalClock& local)
{
    return DaysFromDate(local.year, local.month, local.day) * 86400 + local.hour * 3600 + local.minute * 60 +
           local.second;
}

// The clock of seconds counted as ClockSeconds counts them.
tagLocalClock FromClockSeconds(int64_t seconds)
{
    tagLocalClock local;
    const int64_t days = FloorDiv(seconds, 86400);
    DateFromDays(days, local);
    // The days were rounded down, so this is 0 to 86399 even before 1970: -1 second reads
    // 23:59:59.
    const int clock = static_cast<int>(seconds - days * 86400);
    local.hour = clock / 3600;
    local.minute = clock / 60 % 60;
    local.second = clock % 60;
    return local;
}

} // namespace

int64_t SystemLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 leaves it to the system to decide whether summer time applies at that date.
    local.tm_isdst = -1;
    return _mktime64(&local);
}

bool SystemLocalClock(int64_t time, tagLocalClock& local)
{
    std::tm fields{};
    const __time64_t value = time;
    // On failure local is left as it was.
    if (_localtime64_s(&fields, &value) != 0)
        return false;
    local = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
    return true;
}

CLocalHourCache& CLocalHourCache::Shared()
{
    static CLocalHourCache cache;
    return cache;
}

void CLocalHourCache::Revalidate()
{
    // A zone set through the layer is seen at once; TZ or the system's zone
    // file changed otherwise, within a second and a few hundred conversions
    // (a look at the environment and the clock costs more than a conversion).
    const unsigned zoneChanges = kavo::TimeZoneChanges();
    // The count rises only while no zone change is reported, so a change made through the layer
    // skips the wait.
    if (zoneChanges == m_zoneChanges && ++m_sinceCheck < kCheckEvery)
        return;
    m_sinceCheck = 0;
    const char* zone = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    const bool sameZone = zoneChanges == m_zoneChanges && (zone != nullptr) == m_zoneSet && (!zone || m_zone == zone);
    // Even with the same zone name the kept values are dropped after a second, because an edited
    // zone file does not show in TZ.
    if (sameZone && now - m_keptSince < std::chrono::seconds(1))
        return;
    m_zoneChanges = zoneChanges;
    m_zoneSet = zone != nullptr;
    m_zone = zone ? zone : "";
    m_keptSince = now;
    m_dayStarts.clear();
    m_hourStarts.clear();
    // The last-day shortcuts go with the maps, or the day used last would keep its old zone. -1
    // matches no real day.
    m_lastDayKey = -1;
    m_lastDayStart = kUneven;
    m_dayOffsets.clear();
    m_hourOffsets.clear();
    m_lastDay = -1;
    m_lastDayOffset = kUneven;
}

int64_t CLocalHourCache::ToTime(int year, int month, int day, int hour, int minute, int second)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Revalidate();
    return ToTimeLocked(year, month, day, hour, minute, second);
}

bool CLocalHourCache::ToLocal(int64_t time, tagLocalClock& local)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Revalidate();
    return ToLocalLocked(time, local);
}

int64_t CLocalHourCache::ToTimeLocked(int year, int month, int day, int hour, int minute, int second)
{
    // Out-of-range fields are normalised by the system, one at a time.
    const bool plain = month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
                       minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && year >= 1 && year <= 99999;
    if (!plain)
        return SystemLocalTime(year, month, day, hour, minute, second);
    // Months stay below 13 and days below 32, so each date has its own key. 31 February passes the
    // test above too; it gets a key of its own, with the start of the March day the system makes
    // of it.
    const int64_t dayKey = (static_cast<int64_t>(year) * 13 + month) * 32 + day;
    if (dayKey != m_lastDayKey) {
        auto dayStart = m_dayStarts.find(dayKey);
        if (dayStart == m_dayStarts.end()) {
            const int64_t start = SystemLocalTime(year, month, day, 0, 0, 0);
            const int64_t last = SystemLocalTime(year, month, day, 23, 59, 59);
            // A day of 23 or 25 hours gives 82799 or 89999 here and is marked uneven. -1 is the
            // system's failure value, so a day starting there is not kept as even either.
            const bool even = start != -1 && last - start == 86399;
            dayStart = m_dayStarts.emplace(dayKey, even ? start : kUneven).first;
        }
        m_lastDayKey = dayKey;
        m_lastDayStart = dayStart->second;
    }
    const int64_t clock = minute * 60 + second;
    if (m_lastDayStart != kUneven)
        return m_lastDayStart + hour * 3600 + clock;
    const int64_t hourKey = dayKey * 24 + hour;
    auto hourStart = m_hourStarts.find(hourKey);
    if (hourStart == m_hourStarts.end()) {
        const int64_t start = SystemLocalTime(year, month, day, hour, 0, 0);
        const int64_t last = SystemLocalTime(year, month, day, hour, 59, 59);
        // The same test for one hour; an hour that fails it is remembered as uneven, so its ends
        // are not asked for again.
        const bool even = start != -1 && last - start == 3599;
        hourStart = m_hourStarts.emplace(hourKey, even ? start : kUneven).first;
    }
    if (hourStart->second == kUneven)
        return SystemLocalTime(year, month, day, hour, minute, second);
    return hourStart->second + clock;
}

bool CLocalHourCache::ToLocalLocked(int64_t time, tagLocalClock& local)
{
    // Before 1970 the system converts nothing; near the end of the range a
    // day's last second is past it.
    if (time < 0 || time > INT64_MAX - 86400)
        return SystemLocalClock(time, local);
    // This is a day of UTC, not of the local calendar, so a local midnight may fall inside it.
    const int64_t day = time / 86400;
    if (day != m_lastDay) {
        auto offset = m_dayOffsets.find(day);
        if (offset == m_dayOffsets.end())
            offset = m_dayOffsets.emplace(day, SpanOffset(day * 86400, 86400)).first;
        m_lastDay = day;
        m_lastDayOffset = offset->second;
    }
    int64_t offset = m_lastDayOffset;
    // The offset changes within this day, so look for an hour with a single one.
    if (offset == kUneven) {
        const int64_t hour = time / 3600;
        auto hourOffset = m_hourOffsets.find(hour);
        if (hourOffset == m_hourOffsets.end())
            hourOffset = m_hourOffsets.emplace(hour, SpanOffset(hour * 3600, 3600)).first;
        offset = hourOffset->second;
    }
    if (offset == kUneven)
        return SystemLocalClock(time, local);
    // One hour east of UTC the offset is 3600: time 82800 becomes 86400, which reads 1970-01-02
    // 00:00:00.
    local = FromClockSeconds(time + offset);
    return true;
}

// Gives local reading minus UTC when both ends of the span have the same difference. A day with a
// change from 3600 to 7200 gives kUneven, as does a failed conversion.
int64_t CLocalHourCache::SpanOffset(int64_t start, int64_t length)
{
    tagLocalClock first;
    tagLocalClock last;
    if (!SystemLocalClock(start, first) || !SystemLocalClock(start + length - 1, last))
        return kUneven;
    const int64_t offset = ClockSeconds(first) - start;
    return ClockSeconds(last) - (start + length - 1) == offset ? offset : kUneven;
}
