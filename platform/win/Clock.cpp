/*
 * Keeps one process-wide wall clock and tick count, which either follow the real clocks through
 * offsets or stand still at stored values. Code that reads or changes the times takes the mutex in
 * State() and calls the Locked helpers, which expect it held; the frozen flag and the generation
 * are atomic and can be read without it. Setting or advancing the time freezes the clock first,
 * and it stays frozen until Unfreeze.
 */
#include "platform/win/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

struct CClockState
{
    std::mutex mutex;
    std::atomic<bool> frozen{false};
    std::atomic<std::uint64_t> generation{0};
    // Following: value = real clock + offset. Frozen: the stored values.
    std::int64_t wallOffset = 0;
    std::int64_t tickOffset = 0;
    std::int64_t frozenNow = 0;
    ULONGLONG frozenTick = 0;
};

CClockState& State()
{
    static CClockState state;
    return state;
}

std::int64_t RealWallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t RealTickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t NowLocked(const CClockState& s)
{
    return s.frozen ? s.frozenNow : RealWallMs() + s.wallOffset;
}

ULONGLONG TickLocked(const CClockState& s)
{
    return s.frozen ? s.frozenTick : static_cast<ULONGLONG>(RealTickMs() + s.tickOffset);
}

void FreezeLocked(CClockState& s)
{
    if (s.frozen)
        return;
    // Both values are taken while frozen is still false; after that the helpers would return the
    // old stored values.
    s.frozenNow = NowLocked(s);
    s.frozenTick = TickLocked(s);
    s.frozen = true;
}

} // namespace

DWORD GetTickCount()
{
    // The cast keeps the low 32 bits, so a count of 4294967296 reads as 0.
    return static_cast<DWORD>(kavo::CClock::TickMs());
}

ULONGLONG GetTickCount64()
{
    return kavo::CClock::TickMs();
}

namespace kavo {

std::int64_t CClock::NowMs()
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    return NowLocked(s);
}

ULONGLONG CClock::TickMs()
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    return TickLocked(s);
}

void CClock::Freeze()
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    FreezeLocked(s);
}

void CClock::Unfreeze()
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.frozen)
        return;
    // The offset makes time go on from the frozen value: frozen at 5000 with the real clock at
    // 8000 gives -3000, and 8000 - 3000 is 5000 again.
    s.wallOffset = s.frozenNow - RealWallMs();
    s.tickOffset = static_cast<std::int64_t>(s.frozenTick) - RealTickMs();
    s.frozen = false;
    ++s.generation;
}

bool CClock::IsFrozen()
{
    return State().frozen;
}

void CClock::SetNowMs(std::int64_t msSince1970)
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    // If the clock was running, this also stores the current tick count, which then stands still
    // beside the new wall time.
    FreezeLocked(s);
    s.frozenNow = msSince1970;
    ++s.generation;
}

void CClock::SetTickMs(ULONGLONG tick)
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    FreezeLocked(s);
    s.frozenTick = tick;
    ++s.generation;
}

void CClock::Advance(ULONGLONG ms)
{
    CClockState& s = State();
    std::lock_guard lock(s.mutex);
    FreezeLocked(s);
    s.frozenNow += static_cast<std::int64_t>(ms);
    s.frozenTick += ms;
    ++s.generation;
}

std::uint64_t CClock::Generation()
{
    return State().generation;
}

} // namespace kavo
