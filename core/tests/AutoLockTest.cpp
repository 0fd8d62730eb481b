/*
 * Checks that CAutoLock holds a CSimpleLock for its scope, can give it up early and take it again,
 * and that one thread may nest holders.
 */
#include "core/base/AutoLock.h"
#include "core/base/SimpleLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Whether another thread can take the lock right now.
bool FreeForOthers(CSimpleLock& lock)
{
    std::atomic<bool> got{false};
    // A second thread is needed because the lock lets its own thread in again.
    std::thread other([&] {
        CAutoLock holder(lock);
        got = true;
    });
    other.join();
    return got;
}

TEST(AutoLock, HoldsForItsScopeAndCanUnlockEarlyAndRelock)
{
    CSimpleLock lock;
    {
        CAutoLock holder(lock);
        EXPECT_TRUE(holder.IsHeld());
        holder.Lock();  // a second Lock through the same holder does not re-enter
        // One Unlock answers two Lock calls, which shows that the holder locked just once.
        EXPECT_EQ(holder.Unlock(), 0);
        EXPECT_FALSE(holder.IsHeld());
        EXPECT_TRUE(FreeForOthers(lock));
        holder.Lock();
        EXPECT_TRUE(holder.IsHeld());
    }
    // The holder had locked again, so its destructor did this release.
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(AutoLock, NestedHoldersOnOneThreadReenter)
{
    CSimpleLock lock;
    CAutoLock outer(lock);
    {
        CAutoLock inner(lock);
        EXPECT_TRUE(inner.IsHeld());
    }
    EXPECT_TRUE(outer.IsHeld());
}

TEST(SimpleLock, DestroyTwiceIsHarmless)
{
    CSimpleLock lock;
    EXPECT_FALSE(lock.IsDestroyed());
    lock.Destroy();
    lock.Destroy();
    EXPECT_TRUE(lock.IsDestroyed());
}

} // namespace
