/*
 * Runs start routines on detached pthreads and presents each as a waitable handle. Start registers
 * a thread object in the handle table, launches Run and returns once the new thread has stored its
 * id. Run calls the body, then records the exit code and wakes the waiters. The finished flag and
 * exit code change under WaitLock, which is what ties a thread's end to the waits and to
 * GetExitCodeThread.
 */
#include "platform/win/Thread.h"

#include "platform/win/CodePage.h"
#include "platform/win/SignalStack.h"
#include "platform/win/WinError.h"
#include "platform/win/detail/Waitable.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace kavo::detail;

// The waitable behind a thread handle. Once m_finished is set nothing here clears it, so later
// waits succeed too; until then exitCode reads STILL_ACTIVE.
class CThreadObject : public CWaitable
{
public:
    bool IsSignaled() const override { return m_finished; }

    std::function<DWORD()> body;
    DWORD id = 0;
    DWORD exitCode = STILL_ACTIVE;
    bool m_finished = false;
};

// Carries a shared reference through pthread_create's void pointer, so the object outlives a
// handle that is closed while the thread runs.
struct CStart
{
    std::shared_ptr<CThreadObject> thread;
};

void* Run(void* arg)
{
    std::unique_ptr<CStart> start(static_cast<CStart*>(arg));
    const std::shared_ptr<CThreadObject> self = start->thread;
    DWORD code = 0;
    {
        // The inner scope ends the signal stack's life before the thread is reported as finished.
        kavo::CThreadSignalStack signalStack;
        code = self->body();
    }
    {
        // Code and flag change together under the lock, so whoever sees the thread finished also
        // reads its final exit code.
        std::lock_guard lock(WaitLock());
        self->exitCode = code;
        self->m_finished = true;
    }
    NotifyWaiters();
    return nullptr;
}

std::shared_ptr<CThreadObject> FindThread(HANDLE handle)
{
    return std::dynamic_pointer_cast<CThreadObject>(
        kavo::CHandleTable::FindAs<CWaitable>(handle.Value(), kavo::HandleKind::Thread));
}

HANDLE Start(SIZE_T stackSize, std::function<DWORD()> body, DWORD flags, DWORD* threadId)
{
    // This refuses CREATE_SUSPENDED too: threads start running at once.
    if (flags != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return HANDLE();
    }
    auto thread = std::make_shared<CThreadObject>();
    thread->body = std::move(body);
    const HANDLE handle = HANDLE::FromValue(
        kavo::CHandleTable::Add(kavo::HandleKind::Thread, std::shared_ptr<CWaitable>(thread)));

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody calls pthread_join; the end is seen through the handle, and the system frees the
    // native thread by itself.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Small requests are raised to 64 KiB, so 4096 becomes 65536; 0 keeps the platform's default.
    if (stackSize > 0)
        pthread_attr_setstacksize(&attr, std::max<SIZE_T>(stackSize, 64 * 1024));
    // The id is known before the thread runs, so a caller that stores it
    // sees it at once; the new thread reports its own id below.
    std::mutex started;
    std::condition_variable startedSignal;
    bool haveId = false;
    auto* start = new CStart{thread};
    // The wrapper may refer to Start's locals because Start waits below until haveId is set. It
    // holds the thread by raw pointer, since a shared one stored in the object's own body would
    // keep the object alive for ever.
    thread->body = [inner = std::move(thread->body), &started, &startedSignal, &haveId, raw = thread.get()] {
        {
            std::lock_guard lock(started);
            raw->id = GetCurrentThreadId();
            haveId = true;
            // Notified under the lock: the creator's locals end once it wakes.
            startedSignal.notify_all();
        }
        return inner();
    };
    pthread_t native;
    const int rc = pthread_create(&native, &attr, Run, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // Run never started, so it did not take over the start block; that and the table entry are
        // undone here.
        delete start;
        kavo::CHandleTable::Remove(handle.Value());
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HANDLE();
    }
    std::unique_lock lock(started);
    // The predicate covers a thread that reported before this wait began, as well as spurious
    // wake-ups.
    startedSignal.wait(lock, [&haveId] { return haveId; });
    if (threadId)
        *threadId = thread->id;
    return handle;
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HANDLE();
    }
    return Start(stackSize, [start, parameter] { return start(parameter); }, flags, threadId);
}

UINT_PTR _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* parameter, unsigned flags,
                        unsigned* threadId)
{
    if (!start)
        return 0;
    DWORD id = 0;
    const HANDLE h = Start(stackSize, [start, parameter] { return static_cast<DWORD>(start(parameter)); }, flags, &id);
    if (threadId)
        *threadId = id;
    return h.Value();
}

DWORD GetCurrentThreadId()
{
    // Asked from the kernel once per thread and then cached.
    static thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

DWORD GetThreadId(HANDLE thread)
{
    auto object = FindThread(thread);
    return object ? object->id : 0;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto object = FindThread(thread);
    if (!object || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Pairs with the lock in Run. A thread still running succeeds with STILL_ACTIVE (259), so a
    // routine that itself returns 259 looks the same.
    std::lock_guard lock(WaitLock());
    *exitCode = object->exitCode;
    return TRUE;
}

namespace kavo {

BOOL JoinThread(HANDLE thread, DWORD milliseconds, LPCWSTR what)
{
    // Anything but WAIT_OBJECT_0 returns FALSE after the notice; the thread and its handle are
    // left as they were.
    const DWORD rc = WaitForSingleObject(thread, milliseconds);
    if (rc == WAIT_OBJECT_0)
        return TRUE;
    // An operator's notice, not a debugger's trace: a thread left running.
    std::fprintf(stderr, "thread %s (id %u) did not end within %u ms; going on without it\n",
                 ToNarrow(what ? what : L"?", CP_UTF8).c_str(), static_cast<unsigned>(GetThreadId(thread)),
                 static_cast<unsigned>(milliseconds));
    return FALSE;
}

} // namespace kavo
