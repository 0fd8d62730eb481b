#include "core/context/TourFileWriter.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SignalStack.h"
#include "platform/win/Sync.h"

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
    // The end went on without the thread: the write under way is given up.
    bool left = false;
    bool running = false;
    // Set by the thread as its last step.
    CEvent ended{FALSE, TRUE};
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
        const bool written = kavo::CAtomicFile::WriteWhileWanted(
            write.path, write.text,
            [&state] {
                std::lock_guard still(state->lock);
                return !state->left;
            },
            &error);
        hold.lock();
        // Nobody takes it after the end.
        if (state->end)
            break;
        state->written.push_back(tagWritten{std::move(write), written, std::move(error)});
        const HWND window = state->window;
        const UINT message = state->message;
        hold.unlock();
        if (window)
            ::PostMessage(window, message, 0, 0);
        hold.lock();
    }
    state->running = false;
    hold.unlock();
    state->ended.SetEvent();
}

CTourFileWriter::CTourFileWriter() : m_state(std::make_shared<tagState>()) {}

// The write under way is waited for within the bound, on the layer's clock;
// one the disk holds past it is given up: it leaves the file as it was and
// no temporary file, whenever the disk lets it go.
CTourFileWriter::~CTourFileWriter()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard hold(m_state->lock);
        m_state->end = true;
        m_state->wake.notify_all();
    }
    bool left = false;
    if (!m_state->ended.Lock(kEndBoundMs)) {
        std::lock_guard hold(m_state->lock);
        left = m_state->left = m_state->running;
    }
    if (!left) {
        m_thread.join();
        return;
    }
    std::fprintf(stderr, "tour file writer: a write did not end within %u s; it is given up\n", kEndBoundMs / 1000);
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
