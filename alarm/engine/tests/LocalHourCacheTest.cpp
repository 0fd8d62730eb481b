/*
 * Compares CLocalHourCache::ToTime with the C runtime's _mktime64 for wall-clock times in three
 * time zones. Each row of the table gets its own zone and a new cache object, which is asked for
 * the row's time twice and then for noon of the same date. The expected values come from the
 * runtime, so the table needs no hand-computed timestamps.
 */
#include "alarm/engine/LocalHourCache.h"

#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct tagClockCase
{
    const char* zone;
    int year, month, day, hour, minute, second;
};

// Days with and without a change of the zone's offset (a whole hour at the
// hour, half an hour at the hour), and fields the system normalises.
const tagClockCase kCases[] = {
    {"Europe/Berlin", 2026, 6, 15, 10, 20, 30},
    {"Europe/Berlin", 2026, 3, 29, 1, 59, 59},
    {"Europe/Berlin", 2026, 3, 29, 3, 0, 0},
    {"Europe/Berlin", 2026, 3, 29, 3, 30, 15},
    {"Europe/Berlin", 2026, 3, 29, 23, 59, 59},
    {"Europe/Berlin", 2026, 10, 25, 1, 30, 0},
    {"Europe/Berlin", 2026, 10, 25, 3, 30, 0},
    {"Europe/Berlin", 2026, 2, 31, 10, 0, 0},
    {"Europe/Berlin", 2026, 1, 31, 25, 61, 61},
    {"Australia/Lord_Howe", 2026, 10, 4, 2, 45, 0},
    {"Australia/Lord_Howe", 2026, 10, 4, 3, 10, 0},
    {"Australia/Lord_Howe", 2026, 10, 4, 1, 10, 0},
    {"Australia/Lord_Howe", 2026, 4, 5, 2, 30, 0},
    {"Australia/Lord_Howe", 2026, 4, 5, 1, 10, 0},
    {"UTC", 2026, 12, 31, 23, 59, 59},
};

int64_t SystemTime(const tagClockCase& c)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so June 2026 is stored as 126 and 5.
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // A negative flag lets the runtime work out daylight time from the zone's rules. With 0,
    // Berlin's 15 June row would be read as standard time and come out an hour later.
    local.tm_isdst = -1;
    return _mktime64(&local);
}

TEST(LocalHourCache, GivesTheSystemsTimeAcrossOffsetChanges)
{
    for (const tagClockCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.year << "-" << c.month << "-" << c.day << " "
                                        << c.hour << ":" << c.minute << ":" << c.second);
        ScopedTimeZone zone(c.zone);
        CLocalHourCache clock;
        // Asked twice, so the second answer comes from what the first stored.
        EXPECT_EQ(clock.ToTime(c.year, c.month, c.day, c.hour, c.minute, c.second), SystemTime(c));
        EXPECT_EQ(clock.ToTime(c.year, c.month, c.day, c.hour, c.minute, c.second), SystemTime(c));
        // Noon goes to the same cache object, so an offset stored for an earlier hour must not
        // leak into it: on 29 March, 01:59:59 in Berlin is UTC+1 and noon is UTC+2.
        const tagClockCase noon{c.zone, c.year, c.month, c.day, 12, 0, 0};
        EXPECT_EQ(clock.ToTime(c.year, c.month, c.day, 12, 0, 0), SystemTime(noon));
    }
}

} // namespace
