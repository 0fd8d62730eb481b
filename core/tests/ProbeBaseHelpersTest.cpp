// Blind probes: the program's path description, the lock holder, the
// worker-thread base and the re-entrant tokenizer.

#include "core/base/AutoLock.h"
#include "core/base/SimpleLock.h"
#include "core/base/StrTokR.h"
#include "core/base/ThreadBase.h"
#include "core/context/ModulePath.h"
#include "platform/testing/StringPrint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// ---- Module path ----

TEST(ProbeBaseHelpers, ProgramPathSplitsIntoItsSixParts)
{
    // On this platform paths use "/" and there is no drive.
    const ModulePathInfo info = SplitModulePath(L"/a/b/prog.exe");
    EXPECT_EQ(info.fullPath, CString(L"/a/b/prog.exe"));
    EXPECT_EQ(info.folder, CString(L"/a/b/"));
    EXPECT_EQ(info.drive, CString(L""));
    EXPECT_EQ(info.directory, CString(L"/a/b/"));
    EXPECT_EQ(info.fileName, CString(L"prog"));
    EXPECT_EQ(info.extension, CString(L".exe"));
}

TEST(ProbeBaseHelpers, TheRunningProgramsPathIsComputedOnceAndEndsWithItsSeparator)
{
    const ModulePathInfo& first = GetModulePathInfo(HINSTANCE{});
    // A copy taken before the second call. If that call changed the shared object, the comparison
    // of the folders below would show it.
    const ModulePathInfo copy = first;
    const ModulePathInfo& second = GetModulePathInfo(HINSTANCE{});
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.folder, copy.folder);
    ASSERT_FALSE(copy.folder.IsEmpty());
    EXPECT_EQ(copy.folder.Right(1), CString(L"/"));
    EXPECT_EQ(copy.folder + copy.fileName + copy.extension, copy.fullPath);
}

// ---- Locks ----

TEST(ProbeBaseHelpers, AutoLockHoldsUntilUnlockedOrDestroyedAndMayRelock)
{
    CSimpleLock lock;
    std::atomic<int> entered{0};
    // The attempt runs on another thread, because a lock that lets its owner in again would tell
    // nothing from this one. The join makes it a blocking check: the helper returns once the other
    // thread has entered and left.
    auto tryFromOtherThread = [&] {
        std::thread other([&] {
            lock.Lock();
            entered++;
            lock.Unlock();
        });
        other.join();
    };

    {
        CAutoLock holder(lock);
        EXPECT_TRUE(holder.IsHeld());
        EXPECT_EQ(holder.Unlock(), 0);
        EXPECT_FALSE(holder.IsHeld());
        tryFromOtherThread(); // would never return while the lock were held
        EXPECT_EQ(entered.load(), 1);
        // The holder remembers that it has let go, so a repeated Unlock returns 0 and leaves the
        // lock alone.
        EXPECT_EQ(holder.Unlock(), 0) << "a second unlock leaves nothing";
        holder.Lock();
        EXPECT_TRUE(holder.IsHeld());
        // The destructor leaves the lock once. If this call entered it a second time, the attempt
        // after the block could wait for ever.
        holder.Lock(); // not entered twice through the same holder
        EXPECT_TRUE(holder.IsHeld());
    }
    // The destructor left the lock (entered once): another thread gets it.
    tryFromOtherThread();
    EXPECT_EQ(entered.load(), 2);
}

// Destroy may be called again on a destroyed lock, and the state stays destroyed.
TEST(ProbeBaseHelpers, SimpleLockIsDestroyedOnce)
{
    CSimpleLock lock;
    EXPECT_FALSE(lock.IsDestroyed());
    lock.Destroy();
    EXPECT_TRUE(lock.IsDestroyed());
    lock.Destroy();
    EXPECT_TRUE(lock.IsDestroyed());
}

// ---- Worker-thread base ----

class CountingThread : public ThreadBase
{
public:
    // With the default of -1 the thread runs until Stop; a positive value makes that step the last
    // one.
    explicit CountingThread(int stopAfter = -1) : m_stopAfter(stopAfter) {}
    // Stop has to run here and not just in the base class: Step uses the members of this class,
    // which are gone by the time the base destructor runs.
    ~CountingThread() override { Stop(); }
    // Runs on the worker thread. Zero asks for another step and a negative value ends the thread.
    // The counter is atomic and the id set is locked, because the test reads both while steps are
    // running.
    int Step() override
    {
        const int n = ++steps;
        {
            std::lock_guard<std::mutex> hold(m_idsLock);
            ids.insert(std::this_thread::get_id());
        }
        // With stopAfter 2, step 1 returns 0 and step 2 returns -1, so the counter ends at 2.
        if (m_stopAfter > 0 && n >= m_stopAfter)
            return -1;
        return 0;
    }
    // Returns a copy made under the lock, so the caller can look at it while the worker goes on
    // inserting.
    std::set<std::thread::id> Ids()
    {
        std::lock_guard<std::mutex> hold(m_idsLock);
        return ids;
    }
    std::atomic<int> steps{0};

private:
    int m_stopAfter;
    std::mutex m_idsLock;
    std::set<std::thread::id> ids;
};

// Polls up to 5000 times with a sleep of at least 1 ms between, so it gives up after about five
// seconds or more. A condition that is met early returns early, and one last check follows the
// final sleep.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Follows one object through its life: stopped at first, running after Start, stopped after Stop,
// and startable again. Start and Stop return true even when there is nothing left to do.
TEST(ProbeBaseHelpers, ThreadBaseStartsStopsAndEndsOnANegativeStep)
{
    CountingThread never;
    EXPECT_TRUE(never.IsStopped());
    EXPECT_FALSE(never.IsRunning());
    EXPECT_TRUE(never.Stop()) << "Stop on a thread never started returns at once";

    CountingThread worker;
    EXPECT_TRUE(worker.Start());
    EXPECT_TRUE(worker.Start()) << "a second Start does nothing";
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return worker.steps.load() >= 3; }));
    // A second Start that made another thread would add a second id here.
    EXPECT_EQ(worker.Ids().size(), 1u) << "one thread runs the steps";
    EXPECT_TRUE(worker.Stop());
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_FALSE(worker.IsRunning());
    // Read after Stop has returned, so a worker still running would raise the counter during the
    // 20 ms pause.
    const int after = worker.steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(worker.steps.load(), after) << "no step after Stop returned";

    // Start after a finished run starts a new thread.
    EXPECT_TRUE(worker.Start());
    // The counter carries on across runs, so progress of the new thread is measured against the
    // old value.
    ASSERT_TRUE(WaitFor([&] { return worker.steps.load() > after; }));
    EXPECT_TRUE(worker.Stop());
}

TEST(ProbeBaseHelpers, ANegativeStepEndsTheThreadAndSaysSo)
{
    // The capture starts before the worker does, because the worker writes its messages to
    // standard output.
    testing::internal::CaptureStdout();
    CountingThread worker(2);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitFor([&] { return !worker.IsRunning(); }));
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(worker.steps.load(), 2);
    // Stop also returns true for a thread that ended by itself. The output is collected after it,
    // when both lines must have been written.
    EXPECT_TRUE(worker.Stop());
    const unsigned id = worker.GetThreadId();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("thread=" + std::to_string(id) + " exit because of return value!\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("thread exit: " + std::to_string(id) + "\n"), std::string::npos) << out;
    // The reason for the exit has to be printed before the general exit line.
    EXPECT_LT(out.find("exit because"), out.find("thread exit:"));
}

// ---- Tokenizer ----

TEST(ProbeBaseHelpers, StrTokRSkipsRunsOfDelimiters)
{
    // An array and not a pointer to a literal, because the tokenizer writes into the text.
    char text[] = "a,,b";
    char* position = nullptr;
    char* token = StrTokR(text, ",", &position);
    ASSERT_NE(token, nullptr);
    EXPECT_STREQ(token, "a");
    token = StrTokR(nullptr, ",", &position);
    ASSERT_NE(token, nullptr);
    EXPECT_STREQ(token, "b");
    // A null position marks the end, and a further call with a null text then returns null.
    EXPECT_EQ(position, nullptr) << "the last token ended at the end of the text";
    EXPECT_EQ(StrTokR(nullptr, ",", &position), nullptr);
}

TEST(ProbeBaseHelpers, StrTokREmptyOrOnlyDelimiters)
{
    char empty[] = "";
    // A non-null start value that is not a usable address. It shows that the call itself resets
    // the position when there is no token.
    char* position = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(StrTokR(empty, ",", &position), nullptr);
    EXPECT_EQ(position, nullptr);

    char only[] = ",;,,";
    position = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(StrTokR(only, ",;", &position), nullptr);
    EXPECT_EQ(position, nullptr);
}

// The walk state lives in the caller's pointer, so two texts can be read in turns. In " x y" the
// leading space is skipped, the token is at index 1, the space at index 2 becomes a zero and the
// walk goes on at index 3.
TEST(ProbeBaseHelpers, StrTokROverwritesTheDelimiterAndTwoWalksStayApart)
{
    char first[] = " x y";
    char second[] = "1;2";
    char* p1 = nullptr;
    char* p2 = nullptr;
    char* a = StrTokR(first, " ", &p1);
    char* b = StrTokR(second, ";", &p2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a, "x");
    EXPECT_EQ(first[2], '\0');
    EXPECT_EQ(p1, first + 3);
    EXPECT_STREQ(b, "1");
    EXPECT_STREQ(StrTokR(nullptr, " ", &p1), "y");
    EXPECT_STREQ(StrTokR(nullptr, ";", &p2), "2");
}

} // namespace
