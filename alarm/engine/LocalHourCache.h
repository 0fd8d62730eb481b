#pragma once

#include <cstdint>
#include <unordered_map>

// Local date and clock to time, as _mktime64 with the daylight-saving state
// left to the system, for many times of few days: each day is converted once
// and its seconds added, so a day file of alarm records does not ask the
// system's zone (a file check each time) per line. A day the zone's offset
// changes in is converted hour by hour, and an hour it changes in time by
// time. Holds for one search: a zone changed meanwhile is seen by the next.
class CLocalHourCache
{
public:
    // -1 when the system cannot convert it.
    int64_t ToTime(int year, int month, int day, int hour, int minute, int second);

private:
    static constexpr int64_t kUneven = INT64_MIN;
    std::unordered_map<int64_t, int64_t> m_dayStarts;
    std::unordered_map<int64_t, int64_t> m_hourStarts;
};
