/*
 * Supplies time as whole seconds, as a 32-bit tick count that wraps around, and as broken-down
 * local time.
 */
#include "platform/dorvan/detail/SimClock.h"

#include "platform/win/Clock.h"

int64_t SimNowSeconds()
{
    return kavo::CClock::NowMs() / 1000;
}

uint32_t SimTickCount()
{
    return static_cast<uint32_t>(GetTickCount());
}

std::tm SimLocalTime(int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}
