/*
 * Turns local times into seconds through two maps, one of day starts and one of hour starts. A day
 * or hour of regular length is answered by adding to its cached start; one marked kUneven falls
 * through to the next finer step, and at last to a full conversion.
 */
#include "alarm/engine/LocalHourCache.h"

#include "platform/win/Time.h"

#include <ctime>

namespace {

int64_t Convert(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return _mktime64(&local);
}

} // namespace

int64_t CLocalHourCache::ToTime(int year, int month, int day, int hour, int minute, int second)
{
    // Out-of-range fields are normalised by the system, one at a time.
    const bool plain = month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
                       minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && year >= 1 && year <= 99999;
    if (!plain)
        return Convert(year, month, day, hour, minute, second);
    // Month stays below 13 and day below 32, so no two dates share a key: 5 March 2024 gives (2024
    // * 13 + 3) * 32 + 5 = 842085.
    const int64_t dayKey = (static_cast<int64_t>(year) * 13 + month) * 32 + day;
    auto dayStart = m_dayStarts.find(dayKey);
    if (dayStart == m_dayStarts.end()) {
        const int64_t start = Convert(year, month, day, 0, 0, 0);
        const int64_t last = Convert(year, month, day, 23, 59, 59);
        // A day that loses or gains an hour spans 82799 or 89999 seconds instead. A failed
        // conversion is marked uneven too, so -1 never serves as a start.
        const bool even = start != -1 && last - start == 86399;
        dayStart = m_dayStarts.emplace(dayKey, even ? start : kUneven).first;
    }
    const int64_t clock = minute * 60 + second;
    if (dayStart->second != kUneven)
        return dayStart->second + hour * 3600 + clock;
    const int64_t hourKey = dayKey * 24 + hour;
    auto hourStart = m_hourStarts.find(hourKey);
    if (hourStart == m_hourStarts.end()) {
        const int64_t start = Convert(year, month, day, hour, 0, 0);
        const int64_t last = Convert(year, month, day, hour, 59, 59);
        const bool even = start != -1 && last - start == 3599;
        hourStart = m_hourStarts.emplace(hourKey, even ? start : kUneven).first;
    }
    if (hourStart->second == kUneven)
        return Convert(year, month, day, hour, minute, second);
    return hourStart->second + clock;
}
