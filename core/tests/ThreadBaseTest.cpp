/*
 * Checks the life of a worker thread that calls a virtual step in a loop until it is stopped or a
 * step returns a negative number. One test class counts its steps and notes the threads they ran
 * on; the other blocks inside its step. The tests wait on promises set from within the step, so
 * they do not depend on how soon the thread gets going.
 */
#include "core/base/ThreadBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// A step that reports the threads it ran on and returns a chosen result.
class CountingThread : public ThreadBase
{
public:
    explicit CountingThread(int result) : m_result(result) {}
    // Stopping has to happen here: by the time the base destructor runs, the members that the step
    // uses are already destroyed.
    ~CountingThread() override { Stop(); }

    int Step() override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_threads.insert(std::this_thread::get_id());
        }
        // The old count is 0 for the first step alone. Setting the promise a second time would
        // throw, and as the count carries on across restarts, a second run does not set it either.
        if (m_steps.fetch_add(1) == 0)
            m_firstStep.set_value();
        return m_result;
    }

    void WaitFirstStep() { m_firstStepDone.wait(); }
    int StepCount() const { return m_steps.load(); }
    size_t ThreadCount()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_threads.size();
    }

private:
    int m_result;
    std::atomic<int> m_steps{0};
    std::promise<void> m_firstStep;
    // Members are initialised in the order they are declared, so the promise must stay above this
    // line.
    std::shared_future<void> m_firstStepDone{m_firstStep.get_future().share()};
    std::mutex m_mutex;
    std::set<std::thread::id> m_threads;
};

TEST(ThreadBase, StopWithoutStartReturnsAtOnce)
{
    CountingThread thread(0);
    EXPECT_TRUE(thread.IsStopped());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.Stop());
}

TEST(ThreadBase, StartTwiceRunsOneThreadUntilStop)
{
    CountingThread thread(1);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Start());
    // Without this wait the stop could come before any step, and the thread count would be 0
    // instead of 1.
    thread.WaitFirstStep();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.ThreadCount(), 1u);
}

TEST(ThreadBase, NegativeStepEndsTheThreadAndSaysSo)
{
    // Capturing begins before the start, because the thread itself may print its lines at any
    // moment after it.
    testing::internal::CaptureStdout();
    CountingThread thread(-1);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForExit(10000));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsStopped());
    EXPECT_TRUE(thread.Stop());
    const std::string id = std::to_string(thread.GetThreadId());
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t because = out.find("thread=" + id + " exit because of return value!\n");
    EXPECT_NE(because, std::string::npos) << out;
    // The search starts at the reason's position, so the exit line has to come after it.
    EXPECT_NE(out.find("thread exit: " + id + "\n", because), std::string::npos) << out;
}

TEST(ThreadBase, StartsAgainAfterAFinishedRun)
{
    CountingThread thread(-1);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForExit(10000));
    const unsigned firstRun = thread.GetThreadId();
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForExit(10000));
    EXPECT_NE(thread.GetThreadId(), firstRun);
    // A result of -1 ends each run after one step, so two runs make exactly two.
    EXPECT_EQ(thread.StepCount(), 2);
}

TEST(ThreadBase, KillAsksTheLoopToEndInsteadOfTerminating)
{
    CountingThread thread(0);
    ASSERT_TRUE(thread.Start());
    thread.WaitFirstStep();
    EXPECT_TRUE(thread.Kill(0));
    EXPECT_FALSE(thread.IsRunning());
}

// A step blocked on something that never comes must not hold Stop forever.
class BlockedThread : public ThreadBase
{
public:
    ~BlockedThread() override { Stop(); }
    int Step() override
    {
        m_entered.set_value();
        // The step returns 1 once released, which would keep the loop going; the stop request made
        // earlier is what ends it. A second step would throw at the promise that is already set.
        m_release.get_future().wait();
        return 1;
    }
    std::promise<void> m_entered;
    std::promise<void> m_release;
};

TEST(ThreadBase, StopGivesUpAfterItsBoundAndTheThreadEndsLater)
{
    BlockedThread thread;
    thread.SetStopTimeout(1);
    auto entered = thread.m_entered.get_future();
    ASSERT_TRUE(thread.Start());
    entered.wait();
    // Stop returns true although the thread is still inside its step, so its result does not prove
    // that the thread has ended.
    EXPECT_TRUE(thread.Stop());
    EXPECT_TRUE(thread.IsRunning());
    // The release must come before the object goes out of scope, or the destructor's Stop would
    // give up as well and the step would be left using destroyed members.
    thread.m_release.set_value();
    EXPECT_TRUE(thread.WaitForExit(10000));
    EXPECT_FALSE(thread.IsRunning());
}

} // namespace
