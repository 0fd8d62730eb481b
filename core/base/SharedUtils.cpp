/*
 * Hands out request sequence numbers from one atomic counter shared by the whole program, and does
 * calendar arithmetic on times in the local zone. The calendar functions convert through the
 * shared local-clock cache. Two of them fall back to the system calls for a time the cache cannot
 * convert.
 */
#include "core/base/SharedUtils.h"

#include "core/base/LocalHourCache.h"

#include <atomic>

namespace {

constexpr int kFirstSequenceId = 10;
constexpr int kSequenceWrap = 0xFFFF;
constexpr __time64_t kSecondsPerDay = 86400;

std::atomic<int> g_sequence{kFirstSequenceId};

} // namespace

int NextSequenceId()
{
    return NextSequenceIds(1);
}

int SequenceIdAfter(int id)
{
    return id + 1 >= kSequenceWrap || id < kFirstSequenceId ? kFirstSequenceId : id + 1;
}

int NextSequenceIds(int count)
{
    // The count of distinct numbers, 65525 for 10 to 65534.
    const int span = kSequenceWrap - kFirstSequenceId;
    const int steps = count < 1 ? 1 : count;
    int current = g_sequence.load();
    int first = 0;
    int last = 0;
    do {
        first = SequenceIdAfter(current);
        // Counts from 10 so that the remainder wraps within the range: with 65533 stored and three
        // asked for, first is 65534 and last is 10 + (65524 + 2) % 65525 = 11.
        last = kFirstSequenceId + (first - kFirstSequenceId + (steps - 1) % span) % span;
    } while (!g_sequence.compare_exchange_weak(current, last));
    return first;
}

int DaysSince2000(__time64_t time)
{
    const int64_t base = CLocalHourCache::Shared().ToTime(2000, 1, 1, 0, 0, 0);
    if (base == -1 || time <= base)
        return -1;
    // The part day is dropped: one second after the base gives 0, 86400 seconds give 1.
    return static_cast<int>((time - base) / kSecondsPerDay);
}

std::tm LocalTimeOf(__time64_t time)
{
    std::tm t{};
    _localtime64_s(&t, &time);
    return t;
}

int MinuteOfDay(__time64_t time)
{
    tagLocalClock t;
    if (!CLocalHourCache::Shared().ToLocal(time, t))
        return 0;
    return t.hour * 60 + t.minute;
}

__time64_t OnDateOf(__time64_t date, __time64_t clock)
{
    CLocalHourCache& cache = CLocalHourCache::Shared();
    tagLocalClock d;
    tagLocalClock c;
    if (cache.ToLocal(date, d) && cache.ToLocal(clock, c))
        return cache.ToTime(d.year, d.month, d.day, c.hour, c.minute, c.second);
    // A time the system has no local clock for: its fields as it leaves them.
    std::tm dt = LocalTimeOf(date);
    const std::tm ct = LocalTimeOf(clock);
    dt.tm_hour = ct.tm_hour;
    dt.tm_min = ct.tm_min;
    dt.tm_sec = ct.tm_sec;
    // The flag copied from the date may not hold at the new hour on a day the clocks change, so
    // the system decides.
    dt.tm_isdst = -1;
    return _mktime64(&dt);
}

__time64_t LocalMidnightOf(__time64_t time)
{
    CLocalHourCache& cache = CLocalHourCache::Shared();
    tagLocalClock d;
    if (cache.ToLocal(time, d))
        return cache.ToTime(d.year, d.month, d.day, 0, 0, 0);
    std::tm t = LocalTimeOf(time);
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 0;
    t.tm_isdst = -1;
    return _mktime64(&t);
}
