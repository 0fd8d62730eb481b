#include "core/base/SharedUtils.h"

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
    const int span = kSequenceWrap - kFirstSequenceId;
    const int steps = count < 1 ? 1 : count;
    int current = g_sequence.load();
    int first = 0;
    int last = 0;
    do {
        first = SequenceIdAfter(current);
        last = kFirstSequenceId + (first - kFirstSequenceId + (steps - 1) % span) % span;
    } while (!g_sequence.compare_exchange_weak(current, last));
    return first;
}

int DaysSince2000(__time64_t time)
{
    std::tm start{};
    start.tm_year = 100;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    const __time64_t base = _mktime64(&start);
    if (base == -1 || time <= base)
        return -1;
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
    const std::tm t = LocalTimeOf(time);
    return t.tm_hour * 60 + t.tm_min;
}

__time64_t OnDateOf(__time64_t date, __time64_t clock)
{
    std::tm d = LocalTimeOf(date);
    const std::tm c = LocalTimeOf(clock);
    d.tm_hour = c.tm_hour;
    d.tm_min = c.tm_min;
    d.tm_sec = c.tm_sec;
    d.tm_isdst = -1;
    return _mktime64(&d);
}
