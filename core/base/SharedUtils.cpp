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
    int current = g_sequence.load();
    int next = 0;
    do {
        next = current + 1 == kSequenceWrap ? kFirstSequenceId : current + 1;
    } while (!g_sequence.compare_exchange_weak(current, next));
    return next;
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
