/*
 * Provides Windows-style events, waits and critical sections on top of the standard library. A
 * handle leads through CHandleTable to a shared CWaitable, and a wait checks those objects under
 * one common lock. SetEvent changes the state under that lock and then wakes the waiters, which
 * look again at their own objects. Timeouts are measured with CClock, whereas Sleep uses real
 * time.
 */
#include "platform/win/Sync.h"

#include "platform/win/Clock.h"
#include "platform/win/WinError.h"
#include "platform/win/detail/Waitable.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace kavo::detail {
namespace {

// The wait objects live until the process ends and are never destroyed: a
// thread that overran its bounded join may still signal them while the
// program's statics are torn down.
std::condition_variable& WaitCondition()
{
    static auto* condition = new std::condition_variable;
    return *condition;
}

class CEventObject : public CWaitable
{
public:
    CEventObject(bool manualReset, bool signaled) : m_manualReset(manualReset), m_signaled(signaled) {}

    bool IsSignaled() const override { return m_signaled; }
    // Called with WaitLock held once a wait succeeds. An auto-reset event is cleared here, so one
    // SetEvent lets a single waiter through; a manual one stays signaled until ResetEvent.
    void Acquire() override
    {
        if (!m_manualReset)
            m_signaled = false;
    }
    void Set(bool signaled) { m_signaled = signaled; }

private:
    bool m_manualReset;
    bool m_signaled;
};

// Events are stored in the table as CWaitable, so they must be looked up as that type and only
// then cast.
std::shared_ptr<CEventObject> FindEvent(HANDLE handle)
{
    return std::dynamic_pointer_cast<CEventObject>(CHandleTable::FindAs<CWaitable>(handle.Value(), HandleKind::Event));
}

} // namespace

// One lock covers the state of the wait objects. Code that signals an object has to change it
// under this lock and then call NotifyWaiters.
std::mutex& WaitLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

void NotifyWaiters()
{
    // Waiters for different objects share one condition, so waking just one could pick a thread
    // whose object did not change.
    WaitCondition().notify_all();
}

std::shared_ptr<CWaitable> FindWaitable(HANDLE handle)
{
    if (auto event = CHandleTable::FindAs<CWaitable>(handle.Value(), HandleKind::Event))
        return event;
    return CHandleTable::FindAs<CWaitable>(handle.Value(), HandleKind::Thread);
}

} // namespace kavo::detail

using namespace kavo::detail;

// Nothing to do: the mutex is a member and is ready once the structure is constructed.
void InitializeCriticalSection(LPCRITICAL_SECTION)
{
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD)
{
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION)
{
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return section->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.unlock();
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    auto event = std::make_shared<CEventObject>(manualReset != FALSE, initialState != FALSE);
    // Converted to CWaitable before it is stored, to match the type that FindEvent and
    // FindWaitable ask for.
    return HANDLE::FromValue(kavo::CHandleTable::Add(kavo::HandleKind::Event, std::shared_ptr<CWaitable>(event)));
}

BOOL SetEvent(HANDLE handle)
{
    auto event = FindEvent(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        // The lock is released before the notification, so woken threads do not run straight into
        // it.
        std::lock_guard lock(WaitLock());
        event->Set(true);
    }
    NotifyWaiters();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    auto event = FindEvent(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // No notification follows, since clearing an event cannot complete a wait.
    std::lock_guard lock(WaitLock());
    event->Set(false);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    // Removes the handle from the table. A wait already under way holds its own shared pointer, so
    // the object lives until that wait ends.
    if (!handle || handle == INVALID_HANDLE_VALUE || !kavo::CHandleTable::Remove(handle.Value())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<CWaitable>> objects;
    // All handles are resolved before the wait begins, so one bad handle fails the call without
    // touching the others.
    for (DWORD i = 0; i < count; ++i) {
        objects.push_back(FindWaitable(handles[i]));
        if (!objects.back()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    // The 0 for INFINITE is a filler: the deadline is read only for bounded waits.
    const ULONGLONG deadline = milliseconds == INFINITE ? 0 : kavo::CClock::TickMs() + milliseconds;
    std::unique_lock lock(WaitLock());
    for (;;) {
        if (waitAll) {
            // Nothing is acquired until all objects are signaled at the same moment, so a wait
            // that times out does not use up an auto-reset event.
            if (std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o->IsSignaled(); })) {
                for (const auto& o : objects)
                    o->Acquire();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest index wins. If objects 1 and 2 are signaled, the result is WAIT_OBJECT_0
            // + 1 and object 2 keeps its signal.
            for (DWORD i = 0; i < count; ++i)
                if (objects[i]->IsSignaled()) {
                    objects[i]->Acquire();
                    return WAIT_OBJECT_0 + i;
                }
        }
        // A zero timeout still gets one check of the objects, which makes it a poll.
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        // The clock may be frozen, set or advanced while this waits, so the
        // bound is checked again after short slices.
        std::chrono::milliseconds slice(kavo::CClock::IsFrozen() ? 2 : 50);
        if (milliseconds != INFINITE) {
            const ULONGLONG now = kavo::CClock::TickMs();
            if (now >= deadline)
                return WAIT_TIMEOUT;
            // The last slice is cut to the time left: with 20 ms to go, 50 becomes 20.
            slice = std::min(slice, std::chrono::milliseconds(deadline - now));
        }
        // The lock is given up while waiting, so SetEvent can get in. An early or needless wake-up
        // only leads to another check.
        WaitCondition().wait_for(lock, slice);
    }
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The two flags change places on the way: this constructor takes the initial state first,
// CreateEventW takes manualReset first.
CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCWSTR name, LPSECURITY_ATTRIBUTES attributes)
    : m_event(CreateEventW(attributes, manualReset, initiallyOwn, name))
{
}

CEvent::~CEvent()
{
    CloseHandle(m_event);
}
