/*
 * Puts two plain functions below the atomic writer, each of which calls a replacement if a test
 * has set one and the system otherwise. CTestDisk sets both replacements to lambdas that share its
 * state: writer threads wait or fail in them while the test steers and watches through the
 * methods. One lock guards the replacements, another the state of each disk, and neither is held
 * during the real flush or rename.
 */
#include "platform/testing/TestDisk.h"

#include "platform/testing/Pump.h"
#include "platform/win/detail/FileSyncer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>

namespace kavo::test {

// Shared with the seams, which a thread of the writer may still be in when
// the object goes.
struct CTestDisk::tagState
{
    mutable std::mutex lock;
    std::condition_variable changed;
    std::string heldPrefix;
    std::string refused;
    std::string stalled;
    // Never goes back to false, so holds and stalls asked for after LetGo do not wait either.
    bool letGo = false;
    int holding = 0;
    int stalling = 0;
    int refusals = 0;

    // Waits until let go, the hang guard at most.
    void Hold(std::unique_lock<std::mutex>& hold, int& count)
    {
        ++count;
        changed.notify_all();
        // The wait releases the lock, which lets the test call Holding, Stalled or LetGo
        // meanwhile. The condition is checked again on each wake, so a notification for a changed
        // count does not end the hold.
        changed.wait_for(hold, std::chrono::milliseconds(kHangGuardMs), [this] { return letGo; });
        --count;
        changed.notify_all();
    }
};

namespace {

// The flush and rename a test set: looked up under the lock only while one is.
std::atomic<bool> g_replaced{false};
std::mutex g_replacedLock;
std::function<int(int)> g_flush;
std::function<int(const std::filesystem::path&, const std::filesystem::path&)> g_rename;

int TestFlush(int fd)
{
    if (g_replaced.load(std::memory_order_acquire)) {
        std::function<int(int)> flush;
        {
            std::lock_guard hold(g_replacedLock);
            // Copied under the lock and called outside it: a flush that blocks does not keep
            // SetFlush waiting, and the copy keeps its captured state alive even if the
            // replacement is removed meanwhile.
            flush = g_flush;
        }
        if (flush)
            return flush(fd);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

int TestRename(const char* from, const char* to)
{
    if (g_replaced.load(std::memory_order_acquire)) {
        std::function<int(const std::filesystem::path&, const std::filesystem::path&)> rename;
        {
            std::lock_guard hold(g_replacedLock);
            rename = g_rename;
        }
        if (rename)
            return rename(from, to);
    }
    return std::rename(from, to) == 0 ? 0 : errno;
}

std::string PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    // readlink adds no null character, so the string is built from the length it returns. A
    // failure gives an empty path, which matches no held prefix.
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

std::string BytesOf(int fd)
{
    std::string bytes;
    char piece[4096];
    for (off_t at = 0;;) {
        // Reads at an explicit position and leaves the descriptor's offset alone, so the writer is
        // not disturbed. A file of 5000 bytes comes as 4096, then 904, then 0, which ends the
        // loop; an error also ends it, with the bytes read so far.
        const ssize_t n = ::pread(fd, piece, sizeof piece, at);
        if (n <= 0)
            return bytes;
        bytes.append(piece, static_cast<std::size_t>(n));
        at += n;
    }
}

void InstallTestDisk()
{
    win::detail::SetDisk({&TestFlush, &TestRename});
}

void SetFlush(std::function<int(int fd)> flush)
{
    std::lock_guard hold(g_replacedLock);
    g_flush = std::move(flush);
    // The flag stays set while the other replacement remains. It is stored after the function, so
    // a thread that sees it set finds the function in place.
    g_replaced.store(g_flush || g_rename, std::memory_order_release);
}

void SetRename(std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> rename)
{
    std::lock_guard hold(g_replacedLock);
    g_rename = std::move(rename);
    g_replaced.store(g_flush || g_rename, std::memory_order_release);
}

CTestDisk::CTestDisk() : m_state(std::make_shared<tagState>())
{
    SetFlush([state = m_state](int fd) {
        struct stat st{};
        // Only regular files can be held or refused; a flush of a directory goes straight to the
        // system.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            std::unique_lock hold(state->lock);
            if (!state->heldPrefix.empty() && !state->letGo && PathOf(fd).rfind(state->heldPrefix, 0) == 0)
                state->Hold(hold, state->holding);
            // Checked after the hold, so a marker set while the flush was waiting still refuses
            // it.
            if (!state->refused.empty() && BytesOf(fd).find(state->refused) != std::string::npos) {
                ++state->refusals;
                return EIO;
            }
        }
        return ::fsync(fd) == 0 ? 0 : errno;
    });
    SetRename([state = m_state](const std::filesystem::path& from, const std::filesystem::path& to) {
        {
            std::unique_lock hold(state->lock);
            if (!state->stalled.empty() && !state->letGo &&
                std::filesystem::absolute(to).lexically_normal().string() == state->stalled)
                state->Hold(hold, state->stalling);
        }
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    });
}

CTestDisk::~CTestDisk()
{
    // Wakes waiting threads first; they finish on the shared state, which their copies of the
    // lambdas keep alive.
    LetGo();
    SetFlush(nullptr);
    SetRename(nullptr);
}

void CTestDisk::HoldFlushOf(const std::filesystem::path& file)
{
    std::lock_guard hold(m_state->lock);
    // A prefix, as the temporary name may go on after it: for /data/a.xml, both /data/a.xml.tmp
    // and /data/a.xml.tmp12 are held.
    m_state->heldPrefix = std::filesystem::absolute(file).lexically_normal().string() + ".tmp";
}

void CTestDisk::RefuseBytesWith(const std::string& marker)
{
    std::lock_guard hold(m_state->lock);
    m_state->refused = marker;
}

void CTestDisk::StallRenameTo(const std::filesystem::path& file)
{
    std::lock_guard hold(m_state->lock);
    // Made absolute and normal here as in the rename, so /data/x/../a.xml and /data/a.xml compare
    // equal.
    m_state->stalled = std::filesystem::absolute(file).lexically_normal().string();
}

void CTestDisk::LetGo()
{
    std::lock_guard hold(m_state->lock);
    m_state->letGo = true;
    m_state->changed.notify_all();
}

bool CTestDisk::Holding() const
{
    std::lock_guard hold(m_state->lock);
    return m_state->holding > 0;
}

bool CTestDisk::Stalled() const
{
    std::lock_guard hold(m_state->lock);
    return m_state->stalling > 0;
}

int CTestDisk::Refusals() const
{
    std::lock_guard hold(m_state->lock);
    return m_state->refusals;
}

} // namespace kavo::test
