/*
 * Replaces pthread_create for the executable so that one chosen thread start can be delayed. The
 * constructor arms a shared hold for the calling thread; that thread's next pthread_create uses up
 * the arming and starts RunWhenReleased, which waits before running the real start routine.
 * Constructor, wrapper, waiting thread and Release meet only in the one tagHold, under its lock.
 */
#include "organisation/tests/HeldThreadStart.h"

#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

constexpr std::chrono::seconds kBound{30};

struct tagHold
{
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false;
    pthread_t starter{};
    bool held = false;
    bool released = false;
};

tagHold& Hold()
{
    // Never deleted, so threads started or still waiting during static destruction find a live
    // mutex.
    static tagHold* hold = new tagHold;
    return *hold;
}

struct tagHeldStart
{
    void* (*start)(void*);
    void* argument;
};

void* RunWhenReleased(void* argument)
{
    const std::unique_ptr<tagHeldStart> start(static_cast<tagHeldStart*>(argument));
    {
        tagHold& hold = Hold();
        std::unique_lock<std::mutex> guard(hold.lock);
        // The predicate covers a Release that comes before this thread gets here: it then doesn't
        // wait at all.
        hold.changed.wait_for(guard, kBound, [&hold] { return hold.released; });
        hold.held = false;
    }
    // Called with the lock dropped; otherwise any thread start made by the routine would block on
    // it.
    return start->start(start->argument);
}

} // namespace

// Every thread of the test executable is started through here, the library's
// own start behind it (std::thread's included).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    tagHold& hold = Hold();
    bool holds = false;
    {
        std::lock_guard<std::mutex> guard(hold.lock);
        holds = hold.armed && pthread_equal(hold.starter, pthread_self());
        if (holds) {
            // Disarmed under the same lock as the test, so only one start is held.
            hold.armed = false;
            hold.held = true;
        }
    }
    if (!holds)
        return create(thread, attributes, start, argument);
    // The new thread owns this once create succeeds; on failure it is deleted here.
    auto* held = new tagHeldStart{start, argument};
    const int result = create(thread, attributes, &RunWhenReleased, held);
    if (result != 0) {
        delete held;
        std::lock_guard<std::mutex> guard(hold.lock);
        hold.held = false;
    }
    return result;
}

CHeldThreadStart::CHeldThreadStart()
{
    tagHold& hold = Hold();
    std::lock_guard<std::mutex> guard(hold.lock);
    hold.armed = true;
    hold.starter = pthread_self();
    hold.held = false;
    hold.released = false;
}

CHeldThreadStart::~CHeldThreadStart()
{
    Release();
    std::lock_guard<std::mutex> guard(Hold().lock);
    Hold().armed = false;
}

bool CHeldThreadStart::Holds() const
{
    tagHold& hold = Hold();
    std::lock_guard<std::mutex> guard(hold.lock);
    // held stays true until the thread wakes, so released is tested too.
    return hold.held && !hold.released;
}

void CHeldThreadStart::Release()
{
    tagHold& hold = Hold();
    {
        std::lock_guard<std::mutex> guard(hold.lock);
        hold.released = true;
    }
    hold.changed.notify_all();
}
