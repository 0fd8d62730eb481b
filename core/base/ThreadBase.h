#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Base of the worker threads that run a polled step: a negative step ends the
// thread, 0 sleeps 5 ms, a positive step runs again at once.
// Stopping is cooperative: Stop and Kill ask the loop to end and wait for it
// with a bound; a thread is never terminated from outside. A derived class
// calls Stop in its own destructor, so that no step runs on a half-destroyed
// object.
class ThreadBase
{
public:
    ThreadBase();
    virtual ~ThreadBase();
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    virtual bool Start();
    virtual bool Stop();
    virtual bool Kill(int ignored);
    virtual int Step() = 0;

    bool IsRunning() const { return m_running.load(); }
    bool IsStopped() const { return m_stopped.load(); }
    unsigned GetThreadId() const { return m_threadId; }

    // How long Stop waits for the current step to end before it goes on.
    void SetStopTimeout(unsigned milliseconds) { m_stopTimeoutMs = milliseconds; }
    // Waits up to the given time for the thread to end by itself; true when no
    // thread runs any more.
    bool WaitForExit(unsigned milliseconds);

private:
    void Run();

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopped{true};
    unsigned m_threadId = 0;
    unsigned m_stopTimeoutMs = 5000;
    std::thread m_thread;
    std::mutex m_endMutex;
    std::condition_variable m_endSignal;
    bool m_ended = true;
};
