#pragma once

// The layer's one clock. GetTickCount, GetTickCount64, GetLocalTime,
// GetSystemTime, CTime::GetCurrentTime and the waits with a time-out all read
// it. By default it follows the real clocks; a test freezes it and then sets
// and advances it, so timed behaviour is tested without sleeping. Tick
// arithmetic stays 32-bit unsigned with wrap-around, as on Windows.

#include "platform/win/WinTypes.h"

#include <cstdint>

// Milliseconds since the clock started; wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace kavo {

class CClock
{
public:
    // Milliseconds since 1970-01-01 UTC, and the tick count as 64 bits.
    static std::int64_t NowMs();
    static ULONGLONG TickMs();

    // Stops following the real clocks; both keep their current values.
    static void Freeze();
    // Follows the real clocks again, continuing from the frozen values.
    static void Unfreeze();
    static bool IsFrozen();
    // Set while frozen (freeze first if needed).
    static void SetNowMs(std::int64_t msSince1970);
    static void SetTickMs(ULONGLONG tick);
    // Moves both the wall clock and the tick count forward.
    static void Advance(ULONGLONG ms);
    // Increases every time the frozen clock is set or advanced, so waiting
    // code can tell that time moved.
    static std::uint64_t Generation();
};

// Freezes the clock for a scope (a test) and lets it follow the real clocks
// again afterwards.
class CFrozenClock
{
public:
    CFrozenClock() { CClock::Freeze(); }
    ~CFrozenClock() { CClock::Unfreeze(); }
    CFrozenClock(const CFrozenClock&) = delete;
    CFrozenClock& operator=(const CFrozenClock&) = delete;
};

} // namespace kavo
