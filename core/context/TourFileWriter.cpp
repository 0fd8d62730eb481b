#include "core/context/TourFileWriter.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SignalStack.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

struct CTourFileWriter::tagState
{
    std::mutex lock;
    std::condition_variable wake;
    std::deque<tagWrite> asked;
    std::vector<tagWritten> written;
    HWND window;
    UINT message = 0;
    bool end = false;
    bool running = false;
};

void CTourFileWriter::Run(const std::shared_ptr<tagState>& state)
{
    kavo::CThreadSignalStack signalStack;
    std::unique_lock hold(state->lock);
    for (;;) {
        state->wake.wait(hold, [&] { return state->end || !state->asked.empty(); });
        if (state->end)
            break;
        tagWrite write = std::move(state->asked.front());
        state->asked.pop_front();
        hold.unlock();
        // A worker's write is on the disk when it returns.
        std::string error;
        const bool written = kavo::CAtomicFile::Write(write.path, write.text, &error);
        hold.lock();
        state->written.push_back(tagWritten{std::move(write), written, std::move(error)});
        const HWND window = state->window;
        const UINT message = state->message;
        hold.unlock();
        if (window)
            ::PostMessage(window, message, 0, 0);
        hold.lock();
    }
    state->running = false;
    state->wake.notify_all();
}

CTourFileWriter::CTourFileWriter() : m_state(std::make_shared<tagState>()) {}

CTourFileWriter::~CTourFileWriter()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock hold(m_state->lock);
    m_state->end = true;
    m_state->wake.notify_all();
    const bool ended = m_state->wake.wait_for(hold, std::chrono::milliseconds(kEndBoundMs),
                                              [&] { return !m_state->running; });
    hold.unlock();
    if (ended) {
        m_thread.join();
        return;
    }
    std::fprintf(stderr, "tour file writer: a write did not end in time; left to end by itself\n");
    m_thread.detach();
}

void CTourFileWriter::SetWake(HWND window, UINT message)
{
    std::lock_guard hold(m_state->lock);
    m_state->window = window;
    m_state->message = message;
}

void CTourFileWriter::Write(tagWrite write)
{
    std::lock_guard hold(m_state->lock);
    m_state->asked.push_back(std::move(write));
    if (!m_thread.joinable()) {
        m_state->running = true;
        m_thread = std::thread([state = m_state] { Run(state); });
    }
    m_state->wake.notify_all();
}

std::vector<CTourFileWriter::tagWritten> CTourFileWriter::TakeWritten()
{
    std::lock_guard hold(m_state->lock);
    return std::exchange(m_state->written, {});
}
