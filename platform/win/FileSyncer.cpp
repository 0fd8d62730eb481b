#include "platform/win/detail/FileSyncer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kavo::win::detail {
namespace {

// The program's end waits this long at most for the flushes still owed.
constexpr std::chrono::seconds kEndWait{10};

void SyncFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Flush(fd);
    ::close(fd);
}

std::mutex g_seamLock;
std::function<int(int)> g_flush;

class CFileSyncer
{
public:
    bool Add(int fd, const std::filesystem::path& file)
    {
        std::lock_guard hold(m_lock);
        if (m_closed)
            return false;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Run(); });
            std::atexit([] { Instance().Finish(); });
        }
        m_work.emplace_back(fd, file);
        m_changed.notify_all();
        return true;
    }

    static CFileSyncer& Instance()
    {
        // Never destroyed: a write made while other objects go at the end
        // still finds it (and flushes itself once it is closed).
        static CFileSyncer* syncer = new CFileSyncer;
        return *syncer;
    }

private:
    void Run()
    {
        std::unique_lock hold(m_lock);
        for (;;) {
            m_changed.wait(hold, [this] { return m_stopping || !m_work.empty(); });
            if (m_work.empty())
                return;
            auto [fd, file] = std::move(m_work.front());
            m_work.pop_front();
            ++m_running;
            hold.unlock();
            Flush(fd);
            ::close(fd);
            SyncFolderOf(file);
            hold.lock();
            --m_running;
            m_changed.notify_all();
        }
    }

    // At the program's end: every flush owed is done before it goes, within a bound.
    void Finish()
    {
        std::unique_lock hold(m_lock);
        m_closed = true;
        const bool done = m_changed.wait_for(hold, kEndWait, [this] { return m_work.empty() && m_running == 0; });
        m_stopping = true;
        m_changed.notify_all();
        hold.unlock();
        if (done) {
            m_thread.join();
            return;
        }
        std::fprintf(stderr, "files written last may not have reached the disk: its flush took over %lld s\n",
                     static_cast<long long>(kEndWait.count()));
        m_thread.detach();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::pair<int, std::filesystem::path>> m_work;
    std::thread m_thread;
    int m_running = 0;
    bool m_closed = false;
    bool m_stopping = false;
};

} // namespace

int Flush(int fd)
{
    std::function<int(int)> flush;
    {
        std::lock_guard hold(g_seamLock);
        flush = g_flush;
    }
    if (flush)
        return flush(fd);
    return ::fsync(fd) == 0 ? 0 : errno;
}

void SetFlush(std::function<int(int fd)> flush)
{
    std::lock_guard hold(g_seamLock);
    g_flush = std::move(flush);
}

bool SyncLater(int fd, const std::filesystem::path& file)
{
    return CFileSyncer::Instance().Add(fd, file);
}

} // namespace kavo::win::detail
