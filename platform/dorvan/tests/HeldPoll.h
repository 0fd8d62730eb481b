#pragma once

// A poll of every device held by a test while its first batch is made (the
// batch's devices taken from the world, their reports not yet queued), so
// that the test shows what goes on meanwhile without waiting for the poll.
// Should what the test does meanwhile wait for the poll after all, the hold
// ends by itself after a bound far beyond any sound wait and IsHeld says so:
// the test then fails instead of hanging. Test code only.

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanTest.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CHeldPoll
{
public:
    explicit CHeldPoll(IDorvan* module) : m_module(module)
    {
        DorvanWhilePollBatchIsMade(module, [this] { Hold(); });
    }
    ~CHeldPoll()
    {
        Release();
        if (m_stepper.joinable())
            m_stepper.join();
        DorvanWhilePollBatchIsMade(m_module, nullptr);
    }
    CHeldPoll(const CHeldPoll&) = delete;
    CHeldPoll& operator=(const CHeldPoll&) = delete;

    // Asks the module (stepped by hand) for a poll of every device and steps
    // its worker into it on a thread of its own; false when the module
    // refused the poll.
    bool Start()
    {
        if (!m_module->RequestDeviceState(nullptr))
            return false;
        m_stepper = std::thread([module = m_module] { DorvanRunPending(module); });
        return true;
    }
    // Waits until the worker holds the poll; false when it did not come to
    // it within the bound.
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, kBound, [this] { return m_held; });
    }
    // Whether the poll is held still: released neither by the test nor by the bound.
    bool IsHeld()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_held && !m_released;
    }
    // Lets the poll go on; the caller steps its reports out (DorvanRunPending).
    void Release()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_stepper.joinable())
            m_stepper.join();
    }

private:
    static constexpr std::chrono::seconds kBound{30};

    // On the worker, while each batch is made: the first one waits.
    void Hold()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_held)
            return;
        m_held = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(hold, kBound, [this] { return m_released; }))
            m_released = true;
    }

    IDorvan* m_module;
    std::thread m_stepper;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};
