#include "core/base/LocalHourCache.h"

#include "core/base/SharedUtils.h"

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
    return SystemLocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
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
        const tagClockCase noon{c.zone, c.year, c.month, c.day, 12, 0, 0};
        EXPECT_EQ(clock.ToTime(c.year, c.month, c.day, 12, 0, 0), SystemTime(noon));
    }
}

bool SameClock(const tagLocalClock& local, const std::tm& system)
{
    return local.year == system.tm_year + 1900 && local.month == system.tm_mon + 1 && local.day == system.tm_mday &&
           local.hour == system.tm_hour && local.minute == system.tm_min && local.second == system.tm_sec;
}

// The first time whose local clock differs from the system's, or -1.
int64_t FirstWrongLocal(CLocalHourCache& clock, int64_t from, int64_t to, int64_t step)
{
    for (int64_t time = from; time < to; time += step) {
        tagLocalClock local;
        std::tm system{};
        const __time64_t value = time;
        if (!clock.ToLocal(time, local) || _localtime64_s(&system, &value) != 0 || !SameClock(local, system))
            return time;
    }
    return -1;
}

// Zones with offsets of whole hours, of half and three quarters of an hour,
// changes of an hour and of half an hour at times that are not a whole hour
// of UTC, and one counting leap seconds.
TEST(LocalHourCache, GivesTheSystemsLocalClockAcrossOffsetChanges)
{
    for (const char* name : {"Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns", "Asia/Kathmandu",
                             "right/Europe/Berlin", "UTC"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        CLocalHourCache clock;
        const int64_t yearStart = SystemTime({name, 2016, 1, 1, 0, 0, 0});
        const int64_t yearEnd = SystemTime({name, 2017, 1, 1, 0, 0, 0});
        EXPECT_EQ(FirstWrongLocal(clock, yearStart, yearEnd, 977), -1);
        // Every second of the hours around each whose local clock does not
        // advance by an hour (an offset change or a leap second).
        for (int64_t hour = yearStart - yearStart % 3600; hour < yearEnd + 3600; hour += 3600) {
            std::tm before{};
            std::tm after{};
            const __time64_t first = hour - 1;
            const __time64_t last = hour + 3599;
            ASSERT_EQ(_localtime64_s(&before, &first), 0);
            ASSERT_EQ(_localtime64_s(&after, &last), 0);
            if (timegm(&after) - timegm(&before) == 3600)
                continue;
            SCOPED_TRACE(hour);
            EXPECT_EQ(FirstWrongLocal(clock, hour - 3600, hour + 7200, 1), -1);
        }
    }
}

TEST(LocalHourCache, TimesBefore1970HaveNoLocalClock)
{
    ScopedTimeZone zone("Europe/Berlin");
    CLocalHourCache clock;
    tagLocalClock local;
    EXPECT_FALSE(clock.ToLocal(-1, local));
    EXPECT_FALSE(clock.ToLocal(-86400 * 3, local));
    ASSERT_TRUE(clock.ToLocal(0, local));
    EXPECT_EQ(local.year, 1970);
    EXPECT_EQ(local.hour, 1);
}

// The system's answers to what the record lists ask, by _mktime64 and
// _localtime64_s as those callers asked before the cache.
int SystemDaysSince2000(__time64_t time)
{
    std::tm start{};
    start.tm_year = 100;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    const __time64_t base = _mktime64(&start);
    return base == -1 || time <= base ? -1 : static_cast<int>((time - base) / 86400);
}

int SystemMinuteOfDay(__time64_t time)
{
    std::tm t{};
    _localtime64_s(&t, &time);
    return t.tm_hour * 60 + t.tm_min;
}

__time64_t SystemOnDateOf(__time64_t date, __time64_t clock, bool midnight)
{
    std::tm d{};
    std::tm c{};
    _localtime64_s(&d, &date);
    _localtime64_s(&c, &clock);
    d.tm_hour = midnight ? 0 : c.tm_hour;
    d.tm_min = midnight ? 0 : c.tm_min;
    d.tm_sec = midnight ? 0 : c.tm_sec;
    d.tm_isdst = -1;
    return _mktime64(&d);
}

// The first time at which a caller of the program's cache differs from the
// system, or -1. The clock placed on each date is taken from a time a few
// hours on, so it falls into gaps and repeated hours of the zone.
int64_t FirstWrongCaller(int64_t from, int64_t to, int64_t step)
{
    for (int64_t time = from; time < to; time += step) {
        const __time64_t clock = time + 5 * 3600 + 1234;
        if (DaysSince2000(time) != SystemDaysSince2000(time) || MinuteOfDay(time) != SystemMinuteOfDay(time) ||
            OnDateOf(time, clock) != SystemOnDateOf(time, clock, false) ||
            LocalMidnightOf(time) != SystemOnDateOf(time, clock, true))
            return time;
    }
    return -1;
}

// The record lists' conversions go through the program's one cache: the
// system's answers in every zone, the zone changed from one to the next
// without anything else being said, around every change of offset.
TEST(LocalHourCache, TheProgramsCallersGiveTheSystemsAnswers)
{
    for (const char* name : {"Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns", "Asia/Kathmandu", "UTC"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        const int64_t yearStart = SystemTime({name, 2026, 1, 1, 0, 0, 0});
        const int64_t yearEnd = SystemTime({name, 2027, 1, 1, 0, 0, 0});
        EXPECT_EQ(FirstWrongCaller(yearStart, yearEnd, 3607), -1);
        for (int64_t hour = yearStart - yearStart % 3600; hour < yearEnd; hour += 3600) {
            std::tm before{};
            std::tm after{};
            const __time64_t first = hour - 1;
            const __time64_t last = hour + 3599;
            ASSERT_EQ(_localtime64_s(&before, &first), 0);
            ASSERT_EQ(_localtime64_s(&after, &last), 0);
            if (timegm(&after) - timegm(&before) == 3600)
                continue;
            SCOPED_TRACE(hour);
            EXPECT_EQ(FirstWrongCaller(hour - 6 * 3600, hour + 6 * 3600, 59), -1);
        }
    }
    EXPECT_EQ(DaysSince2000(0), -1) << "before 2000";
}

} // namespace
