/*
 * Checks the threading calls of the layer: critical sections, interlocked arithmetic, events,
 * threads and joins, and then the tables that hand out handle and block values. Tests with a time
 * limit freeze the clock and advance it from the main thread while a second thread waits, so no
 * real seconds pass. Threads started with WaitOnEvent stay blocked until their event is set, which
 * lets a test look at a running thread without a race. The handle and block tables are reached
 * through static calls, so the tests remove what they add.
 */
#include "platform/testing/ErrorLines.h"
#include "platform/win/Clock.h"
#include "platform/win/HandleTable.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using kavo::CClock;
using kavo::CFrozenClock;

namespace {

// The parameter points to the creator's HANDLE variable, not to a copy, so that variable must
// outlive the thread's read of it. The result 7 is what the exit code checks look for.
DWORD WaitOnEvent(LPVOID param)
{
    WaitForSingleObject(*static_cast<HANDLE*>(param), INFINITE);
    return 7;
}

} // namespace

TEST(CriticalSection, ReenteredByOneThreadAndExclusiveBetweenTwo)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    bool otherGotIt = true;
    // The try has to come from another thread, because the owning thread may enter again and would
    // succeed.
    std::thread other([&] { otherGotIt = TryEnterCriticalSection(&cs) != FALSE; });
    other.join();
    EXPECT_FALSE(otherGotIt);
    // Two leaves match the two enters; with one missing, the workers below would block for good.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);

    long counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                // Read and write are kept as two steps so that a broken lock would lose updates.
                // With exclusion, 4 workers of 10000 rounds give exactly 40000.
                const long seen = counter;
                counter = seen + 1;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(40000, counter);
    DeleteCriticalSection(&cs);

    volatile LONG shared = 0;
    std::thread a([&] { for (int i = 0; i < 10000; ++i) InterlockedIncrement(&shared); });
    std::thread b([&] { for (int i = 0; i < 10000; ++i) InterlockedDecrement(&shared); });
    a.join();
    b.join();
    EXPECT_EQ(0, shared);
    // The call returns the value found, not the value stored. It finds 0, which matches, and
    // stores 5; the next call finds 5, which differs from 0, and leaves it there.
    EXPECT_EQ(0, InterlockedCompareExchange(&shared, 5, 0));
    EXPECT_EQ(5, InterlockedCompareExchange(&shared, 9, 0));
}

TEST(Event, AutomaticAndManualReset)
{
    // The second argument selects manual reset and the third the initial state: this event starts
    // unset, the next one set.
    HANDLE autoEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(autoEvent);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(autoEvent, 0));
    SetEvent(autoEvent);
    // A successful wait takes the signal of an automatic event, so the same wait right after it
    // times out. The manual event stays set through both of its waits.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(autoEvent, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(autoEvent, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));

    const HANDLE both[] = {autoEvent, manual};
    // The automatic event is unset here, so the wait for either one ends on index 1, the manual
    // event.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, both, FALSE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, TRUE, 0));
    SetEvent(autoEvent);
    // Both are set now, so the wait for all succeeds. It leaves the manual event set, which is why
    // ResetEvent is still needed below.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, both, TRUE, 0));
    ResetEvent(manual);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(manual, 0));

    EXPECT_TRUE(CloseHandle(autoEvent));
    // A closed handle is refused by a second close, by a wait and by SetEvent.
    EXPECT_FALSE(CloseHandle(autoEvent));
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(autoEvent, 0));
    EXPECT_FALSE(SetEvent(autoEvent));
    CloseHandle(manual);
}

TEST(Event, TimedWaitEndsWhenTheTestClockPassesItsBound)
{
    CFrozenClock frozen;
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // A marker that differs from the expected wait result, so the loop can tell that the waiter
    // has not finished.
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForSingleObject(event, 3000); });
    // The waiter may begin its wait after some steps have already passed, so one jump of 3000
    // could come too early. Stepping goes on until the result arrives.
    while (result == 0xDEAD) {
        CClock::Advance(500);
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_EQ(WAIT_TIMEOUT, result.load());
    CloseHandle(event);
}

TEST(Thread, RunsWithParameterAndReportsExitCode)
{
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 256 * 1024, WaitOnEvent, &go, 0, &id);
    ASSERT_TRUE(thread);
    EXPECT_NE(0u, id);
    EXPECT_NE(GetCurrentThreadId(), id);
    EXPECT_EQ(id, GetThreadId(thread));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    // Nobody has set the event yet, so the thread can't have ended, however fast it started.
    EXPECT_EQ(STILL_ACTIVE, code);
    SetEvent(go);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(7u, code);
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(Thread, BoundedJoinTimesOutLogsOneLineAndGoesOn)
{
    // A thread left running is the operator's to know, in a run without a debugger too.
    kavo::test::CErrorLines told;
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, WaitOnEvent, &go, 0, nullptr);
    {
        // The frozen clock is confined to this block; the joiner must end inside it, as only these
        // steps bring its 2000 ms to an end.
        CFrozenClock frozen;
        std::atomic<int> joined{-1};
        std::thread joiner([&] { joined = kavo::JoinThread(thread, 2000, L"recorder"); });
        while (joined == -1) {
            CClock::Advance(250);
            std::this_thread::yield();
        }
        joiner.join();
        EXPECT_EQ(FALSE, joined.load());
    }
    ASSERT_EQ(1, told.Count());
    EXPECT_EQ(1, told.LinesWith("thread recorder"));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(STILL_ACTIVE, code);
    // The thread must be let go and joined before the test returns, because it reads the local
    // variable that holds the event.
    SetEvent(go);
    EXPECT_TRUE(kavo::JoinThread(thread, INFINITE, L"recorder"));
    // The count is still 1: a join that succeeds adds no line.
    EXPECT_EQ(1, told.Count());
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(HandleTable, HandsOutFreshValuesAndChecksKinds)
{
    int window = 0;
    // AddRaw stores a bare pointer to a local variable, so the entry has to be removed before the
    // test ends; Add takes a shared pointer.
    const std::uint32_t a = kavo::CHandleTable::AddRaw(kavo::HandleKind::Window, &window);
    const std::uint32_t b = kavo::CHandleTable::Add(kavo::HandleKind::Brush, std::make_shared<int>(5));
    EXPECT_NE(0u, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(&window, kavo::CHandleTable::FindRaw(a, kavo::HandleKind::Window));
    // A live value asked for under the wrong kind gives null, just as a removed one does.
    EXPECT_EQ(nullptr, kavo::CHandleTable::FindRaw(a, kavo::HandleKind::Brush));
    EXPECT_EQ(5, *kavo::CHandleTable::FindAs<int>(b, kavo::HandleKind::Brush));
    EXPECT_TRUE(kavo::CHandleTable::Remove(a));
    EXPECT_FALSE(kavo::CHandleTable::Remove(a));
    EXPECT_EQ(nullptr, kavo::CHandleTable::FindRaw(a, kavo::HandleKind::Window));
    const std::uint32_t c = kavo::CHandleTable::AddRaw(kavo::HandleKind::Window, &window);
    // The freed value is not handed out again at once, so an old handle does not name the new
    // entry for the same object.
    EXPECT_NE(a, c);
    kavo::CHandleTable::Remove(b);
    kavo::CHandleTable::Remove(c);
}

TEST(HandleTable, BlocksAreZeroedAndDeletedOnce)
{
    const std::uint32_t block = kavo::CBlockTable::New(1840);
    ASSERT_NE(0u, block);
    EXPECT_EQ(1840u, kavo::CBlockTable::Size(block));
    auto* bytes = static_cast<unsigned char*>(kavo::CBlockTable::Get(block));
    ASSERT_NE(nullptr, bytes);
    // The OR is 0 only if both the first and the last of the 1840 bytes are 0.
    EXPECT_EQ(0, bytes[0] | bytes[1839]);
    EXPECT_TRUE(kavo::CBlockTable::Delete(block));
    EXPECT_FALSE(kavo::CBlockTable::Delete(block));
    EXPECT_EQ(nullptr, kavo::CBlockTable::Get(block));
    EXPECT_FALSE(kavo::CBlockTable::Delete(0));
}
