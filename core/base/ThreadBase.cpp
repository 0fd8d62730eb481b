#include "core/base/ThreadBase.h"

#include "platform/win/SignalStack.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace {

std::atomic<unsigned> g_nextThreadId{1};

} // namespace

ThreadBase::ThreadBase() = default;

ThreadBase::~ThreadBase()
{
    Stop();
    // A thread that did not stop in time, or one that deletes its own object,
    // cannot be joined here: it is let go.
    if (m_thread.joinable())
        m_thread.detach();
}

bool ThreadBase::Start()
{
    if (!m_stopped.load() || m_running.load())
        return true;
    if (m_thread.joinable())
        m_thread.join();  // the previous run has ended; only its exit remains

    {
        std::lock_guard<std::mutex> guard(m_endMutex);
        m_ended = false;
    }
    m_threadId = g_nextThreadId.fetch_add(1);
    m_stopped = false;
    m_running = true;
    try {
        m_thread = std::thread(&ThreadBase::Run, this);
    } catch (const std::system_error&) {
        m_stopped = true;
        m_running = false;
        std::lock_guard<std::mutex> guard(m_endMutex);
        m_ended = true;
        return false;
    }
    return true;
}

bool ThreadBase::Stop()
{
    m_stopped = true;
    if (!m_thread.joinable())
        return true;
    // A step that stops its own thread only asks: the loop ends after it.
    if (m_thread.get_id() == std::this_thread::get_id())
        return true;
    if (!WaitForExit(m_stopTimeoutMs))
        std::fprintf(stderr, "thread=%u did not stop within %u ms, going on\n", m_threadId, m_stopTimeoutMs);
    return true;
}

bool ThreadBase::Kill(int)
{
    return Stop();
}

bool ThreadBase::WaitForExit(unsigned milliseconds)
{
    if (!m_thread.joinable())
        return true;
    if (m_thread.get_id() == std::this_thread::get_id())
        return false;
    std::unique_lock<std::mutex> lock(m_endMutex);
    if (!m_endSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_ended; }))
        return false;
    lock.unlock();
    m_thread.join();
    return true;
}

void ThreadBase::Run()
{
    kavo::CThreadSignalStack signalStack;
    while (!m_stopped.load()) {
        const int result = Step();
        if (result < 0) {
            std::printf("thread=%u exit because of return value!\n", m_threadId);
            break;
        }
        if (result == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_stopped = true;
    m_running = false;
    std::printf("thread exit: %u\n", m_threadId);
    std::lock_guard<std::mutex> guard(m_endMutex);
    m_ended = true;
    m_endSignal.notify_all();
}
