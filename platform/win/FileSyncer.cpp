#include "platform/win/detail/FileSyncer.h"

#include "platform/win/WinError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kavo::win::detail {
namespace {

using Clock = std::chrono::steady_clock;

// The program's end waits this long at most for the writes still owed.
constexpr std::chrono::seconds kEndWait{10};
// A move or an in-place write of a file waits this long at most for the
// file's write on its way.
constexpr std::chrono::seconds kLandWait{10};
// A write the disk refused is tried again after these, doubling.
constexpr std::chrono::milliseconds kFirstRetry{1000};
constexpr std::chrono::milliseconds kLastRetry{60000};

std::mutex g_seamLock;
std::function<int(int)> g_flush;
std::function<int(const std::filesystem::path&, const std::filesystem::path&)> g_rename;

std::string KeyOf(const std::filesystem::path& file)
{
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(file, failed);
    return (failed ? file : absolute).lexically_normal().string();
}

// A new temporary file beside the write's file holding its bytes; 0 or an
// errno value.
int Refill(tagLaterWrite& write)
{
    std::string temp = write.file.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    ::fchmod(fd, write.mode);
    int code = WriteAll(fd, *write.bytes);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return code;
    }
    write.temp = temp;
    return 0;
}

int FlushFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int code = Flush(fd);
    ::close(fd);
    return code;
}

tagUnsavedFile UnsavedOf(const std::filesystem::path& file, int code, const std::string& what)
{
    tagUnsavedFile unsaved;
    unsaved.file = file;
    unsaved.why = what + ": " + std::strerror(code);
    unsaved.diskFull = code == ENOSPC || code == EDQUOT;
    unsaved.error = WinErrorFromErrno(code);
    return unsaved;
}

struct tagFailure
{
    std::filesystem::path file;
    std::uint64_t turn = 0;
    int code = 0;
    std::string what;
};

struct CEntry
{
    // The latest write handed over that the syncer has not taken yet.
    std::optional<tagLaterWrite> waiting;
    std::uint64_t waitingTurn = 0;
    // The one it flushes now.
    std::optional<tagLaterWrite> working;
    std::uint64_t workingTurn = 0;
    // The latest turn that acted at the name, and the latest write that
    // ended on the disk, its folder flushed.
    std::uint64_t acted = 0;
    std::uint64_t ended = 0;
    // Turns taken on other threads and not ended, owners awaiting writes.
    int turns = 0;
    int awaited = 0;
    tagFailure failure;
    // The user was told of the trouble: not again until a write lands.
    bool told = false;
    Clock::time_point retryAt{};
    Clock::duration backoff = kFirstRetry;
    bool lastTry = false;

    bool Idle() const { return !waiting && !working && turns == 0 && awaited == 0; }

    // Nothing of it is on its way but a write the disk refused (and that was told).
    bool Landed() const { return !working && (!waiting || failure.turn >= waitingTurn); }

    // The write whose bytes a read finds, when one is on its way.
    const tagLaterWrite* OnItsWay(std::uint64_t* turn) const
    {
        if (waiting && waitingTurn > acted) {
            *turn = waitingTurn;
            return &*waiting;
        }
        if (working && workingTurn > acted) {
            *turn = workingTurn;
            return &*working;
        }
        return nullptr;
    }
};

void RemoveTemp(tagLaterWrite& write)
{
    if (!write.temp.empty())
        ::unlink(write.temp.c_str());
    write.temp.clear();
}

class CFileSyncer
{
public:
    static CFileSyncer& Instance()
    {
        // Never destroyed: a write made while other objects go at the end
        // still finds it (and is made in place once it is closed).
        static CFileSyncer* syncer = new CFileSyncer;
        return *syncer;
    }

    static thread_local tagAwaitList* t_awaits;

    bool Add(tagLaterWrite write)
    {
        std::lock_guard hold(m_lock);
        if (m_closed)
            return false;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Run(); });
            std::atexit([] { Instance().Stop(); });
        }
        const std::string key = KeyOf(write.file);
        CEntry& entry = m_entries[key];
        const std::uint64_t turn = ++m_lastTurn;
        if (entry.waiting)
            RemoveTemp(*entry.waiting);
        ::clock_gettime(CLOCK_REALTIME, &write.written);
        entry.waiting = std::move(write);
        entry.waitingTurn = turn;
        entry.retryAt = Clock::now();
        if (t_awaits) {
            ++entry.awaited;
            t_awaits->writes.push_back(tagAwaitedWrite{key, turn});
        }
        m_changed.notify_all();
        return true;
    }

    std::uint64_t TakeTurn(const std::string& key)
    {
        std::lock_guard hold(m_lock);
        CEntry& entry = m_entries[key];
        ++entry.turns;
        if (entry.waiting) {
            RemoveTemp(*entry.waiting);
            entry.waiting.reset();
        }
        return ++m_lastTurn;
    }

    void EndTurn(const std::string& key)
    {
        std::lock_guard hold(m_lock);
        const auto it = m_entries.find(key);
        if (it == m_entries.end())
            return;
        --it->second.turns;
        Prune(it);
    }

    int Act(const std::string& key, std::uint64_t turn, const std::function<int()>& act, bool* late)
    {
        std::lock_guard hold(m_lock);
        return ActLocked(m_entries[key], turn, act, late);
    }

    int Open(const std::filesystem::path& file)
    {
        std::shared_ptr<const std::string> bytes;
        mode_t mode = 0;
        {
            std::lock_guard hold(m_lock);
            if (m_entries.empty())
                return -1;
            const auto it = m_entries.find(KeyOf(file));
            std::uint64_t turn = 0;
            const tagLaterWrite* write = it == m_entries.end() ? nullptr : it->second.OnItsWay(&turn);
            if (!write)
                return -1;
            if (!write->bytes)
                return ::open(write->temp.c_str(), O_RDONLY | O_CLOEXEC);
            bytes = write->bytes;
            mode = write->mode;
        }
        const int fd = ::memfd_create("kavo-on-its-way", MFD_CLOEXEC);
        if (fd < 0)
            return -1;
        // The file's own mode: a copy made from it is no wider than it.
        if (::fchmod(fd, mode) != 0 || WriteAll(fd, *bytes) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            ::close(fd);
            errno = EIO;
            return -1;
        }
        return fd;
    }

    bool Stat(const std::filesystem::path& file, struct stat& st)
    {
        std::lock_guard hold(m_lock);
        if (m_entries.empty())
            return false;
        const auto it = m_entries.find(KeyOf(file));
        std::uint64_t turn = 0;
        const tagLaterWrite* write = it == m_entries.end() ? nullptr : it->second.OnItsWay(&turn);
        if (!write)
            return false;
        struct stat temp{};
        if (!write->bytes && ::stat(write->temp.c_str(), &temp) != 0)
            return false;
        st = {};
        st.st_mode = S_IFREG | (write->mode & 07777);
        st.st_nlink = 1;
        st.st_size = write->bytes ? static_cast<off_t>(write->bytes->size()) : temp.st_size;
        st.st_ino = static_cast<ino_t>(turn);
        st.st_mtim = write->written;
        st.st_ctim = st.st_mtim;
        st.st_atim = st.st_mtim;
        return true;
    }

    std::vector<std::string> Names(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::lock_guard hold(m_lock);
        if (m_entries.empty())
            return names;
        std::filesystem::path wanted(KeyOf(folder));
        if (!wanted.has_filename())
            wanted = wanted.parent_path();
        for (const auto& [key, entry] : m_entries) {
            std::uint64_t turn = 0;
            const std::filesystem::path path(key);
            if (entry.OnItsWay(&turn) && path.parent_path() == wanted)
                names.push_back(path.filename().string());
        }
        return names;
    }

    bool IsTemp(const std::filesystem::path& path)
    {
        std::lock_guard hold(m_lock);
        if (m_entries.empty())
            return false;
        const std::filesystem::path wanted(KeyOf(path));
        for (const auto& [key, entry] : m_entries)
            for (const std::optional<tagLaterWrite>* write : {&entry.waiting, &entry.working})
                if (*write && !(*write)->temp.empty() && KeyOf((*write)->temp) == wanted)
                    return true;
        return false;
    }

    void WaitLanded(const std::filesystem::path& file)
    {
        const std::string key = KeyOf(file);
        std::unique_lock hold(m_lock);
        // A write the disk refused is waited for no longer: it was told.
        const bool landed = m_changed.wait_for(hold, kLandWait, [&] {
            const auto it = m_entries.find(key);
            return it == m_entries.end() || it->second.Landed();
        });
        if (!landed)
            std::fprintf(stderr, "%s: its last write has not reached the disk after %lld s; it is replaced\n",
                         file.c_str(), static_cast<long long>(kLandWait.count()));
    }

    void WaitAll()
    {
        std::unique_lock hold(m_lock);
        const bool landed = m_changed.wait_for(hold, kLandWait, [&] {
            return std::all_of(m_entries.begin(), m_entries.end(),
                               [](const auto& item) { return item.second.Landed(); });
        });
        if (!landed)
            std::fprintf(stderr, "files written have not reached the disk after %lld s\n",
                         static_cast<long long>(kLandWait.count()));
    }

    bool Settled(const tagAwaitList& list, std::vector<tagUnsavedFile>* failed)
    {
        std::lock_guard hold(m_lock);
        for (const tagAwaitedWrite& write : list.writes) {
            const auto it = m_entries.find(write.key);
            if (it != m_entries.end() && !Decided(it->second, write.turn))
                return false;
        }
        for (const tagAwaitedWrite& write : list.writes) {
            const auto it = m_entries.find(write.key);
            if (it == m_entries.end() || it->second.failure.turn < write.turn)
                continue;
            CEntry& entry = it->second;
            const tagFailure& failure = entry.failure;
            entry.told = true;
            // The caller answers for it as for a write that failed before it
            // returned: the file stays as it was, and the bytes are not
            // written again behind its back.
            if (entry.waiting && entry.waitingTurn == failure.turn) {
                RemoveTemp(*entry.waiting);
                entry.waiting.reset();
            }
            if (failed && std::none_of(failed->begin(), failed->end(),
                                       [&](const tagUnsavedFile& unsaved) { return unsaved.file == failure.file; }))
                failed->push_back(UnsavedOf(failure.file, failure.code, failure.what));
        }
        m_changed.notify_all();
        return true;
    }

    void LeaveAwait(const tagAwaitList& list)
    {
        std::vector<tagUnsavedFile> untold;
        {
            std::lock_guard hold(m_lock);
            for (const tagAwaitedWrite& write : list.writes) {
                const auto it = m_entries.find(write.key);
                if (it == m_entries.end())
                    continue;
                CEntry& entry = it->second;
                --entry.awaited;
                if (entry.awaited == 0 && entry.failure.turn != 0 && !entry.told)
                    untold.push_back(UnsavedOf(entry.failure.file, entry.failure.code, entry.failure.what));
                Prune(it);
            }
        }
        for (const tagUnsavedFile& unsaved : untold)
            Tell(unsaved);
    }

    void SetEnded(std::function<void()> ended)
    {
        std::lock_guard hold(m_lock);
        m_ended = std::move(ended);
    }

    std::vector<tagUnsavedFile> Finish(std::chrono::milliseconds bound)
    {
        std::unique_lock hold(m_lock);
        return LastTry(hold, bound, nullptr);
    }

    // The process's exit: no more writes are taken, those still owed are
    // tried once more and the thread ends.
    void Stop()
    {
        std::unique_lock hold(m_lock);
        m_closed = true;
        bool done = false;
        const std::vector<tagUnsavedFile> unsaved = LastTry(hold, kEndWait, &done);
        m_stopping = true;
        m_changed.notify_all();
        hold.unlock();
        if (m_thread.joinable()) {
            if (done)
                m_thread.join();
            else
                m_thread.detach();
        }
        TellOnStderr(unsaved);
    }

private:
    using Entries = std::map<std::string, CEntry>;

    // Each write still owed is tried once more, a refused one at once,
    // within bound; returns those that did not land, done saying whether
    // none is left.
    std::vector<tagUnsavedFile> LastTry(std::unique_lock<std::mutex>& hold, std::chrono::milliseconds bound,
                                        bool* done)
    {
        for (auto& [key, entry] : m_entries) {
            entry.lastTry = true;
            entry.retryAt = Clock::now();
        }
        m_changed.notify_all();
        const bool settled = m_changed.wait_for(hold, bound, [this] {
            return std::none_of(m_entries.begin(), m_entries.end(),
                                [](const auto& item) { return item.second.waiting || item.second.working; });
        });
        if (done)
            *done = settled;
        std::vector<tagUnsavedFile> unsaved;
        unsaved.swap(m_unsaved);
        for (auto& [key, entry] : m_entries)
            if (entry.waiting || entry.working)
                unsaved.push_back(UnsavedOf((entry.waiting ? *entry.waiting : *entry.working).file, ETIMEDOUT,
                                            "not on the disk by the program's end"));
        return unsaved;
    }

    static void TellOnStderr(const std::vector<tagUnsavedFile>& unsaved)
    {
        for (const tagUnsavedFile& file : unsaved)
            std::fprintf(stderr, "%s was not saved: %s\n", file.file.c_str(), file.why.c_str());
    }

    int ActLocked(CEntry& entry, std::uint64_t turn, const std::function<int()>& act, bool* late)
    {
        if (late)
            *late = entry.acted > turn;
        if (entry.acted > turn)
            return 0;
        const int code = act();
        if (code == 0) {
            entry.acted = turn;
            if (entry.failure.turn <= turn) {
                entry.failure = tagFailure{};
                entry.told = false;
                entry.backoff = kFirstRetry;
            }
        }
        return code;
    }

    // Whether the write of that turn has ended: on the disk (or a later one
    // at the name), or refused.
    static bool Decided(const CEntry& entry, std::uint64_t turn)
    {
        return entry.failure.turn >= turn || entry.ended >= turn || entry.acted > turn;
    }

    void Prune(Entries::iterator it)
    {
        if (it->second.Idle())
            m_entries.erase(it);
    }

    // The next write to flush: the oldest one whose time has come.
    Entries::iterator Next(Clock::time_point now, Clock::time_point* wake)
    {
        auto next = m_entries.end();
        *wake = Clock::time_point::max();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            const CEntry& entry = it->second;
            if (!entry.waiting || entry.working)
                continue;
            if (entry.retryAt > now) {
                *wake = std::min(*wake, entry.retryAt);
                continue;
            }
            if (next == m_entries.end() || entry.waitingTurn < next->second.waitingTurn)
                next = it;
        }
        return next;
    }

    void Run()
    {
        std::unique_lock hold(m_lock);
        for (;;) {
            Clock::time_point wake;
            auto it = Next(Clock::now(), &wake);
            if (it == m_entries.end()) {
                const bool busy = std::any_of(m_entries.begin(), m_entries.end(),
                                              [](const auto& item) { return item.second.waiting.has_value(); });
                if (m_stopping && !busy)
                    return;
                if (wake == Clock::time_point::max())
                    m_changed.wait(hold);
                else
                    m_changed.wait_until(hold, wake);
                continue;
            }
            const std::string key = it->first;
            CEntry& entry = it->second;
            entry.working = std::move(entry.waiting);
            entry.waiting.reset();
            entry.workingTurn = entry.waitingTurn;
            const std::uint64_t turn = entry.workingTurn;
            tagLaterWrite write = *entry.working;
            hold.unlock();
            std::string what;
            const int code = Land(key, turn, write, what);
            hold.lock();
            const std::optional<tagUnsavedFile> tell = Ended(m_entries.find(key), turn, write, code, what);
            std::function<void()> ended = m_ended;
            hold.unlock();
            if (tell && Tell(*tell)) {
                std::lock_guard told(m_lock);
                const auto again = m_entries.find(key);
                if (again != m_entries.end() && again->second.failure.turn == turn)
                    again->second.told = true;
            }
            if (ended)
                ended();
            hold.lock();
        }
    }

    // Flushes the write, renames it into place in its turn and flushes the
    // folder: 0, or an errno value with what said.
    int Land(const std::string& key, std::uint64_t turn, tagLaterWrite& write, std::string& what)
    {
        int fd = write.temp.empty() ? -1 : ::open(write.temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && write.bytes) {
            // Written again: the temporary file went with the refusal.
            write.temp.clear();
            if (const int code = Refill(write); code != 0) {
                what = "cannot write " + write.file.string();
                return code;
            }
            fd = ::open(write.temp.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            what = "cannot write " + write.file.string();
            return errno;
        }
        int code = Flush(fd);
        if (::close(fd) != 0 && code == 0)
            code = errno;
        if (code != 0) {
            RemoveTemp(write);
            what = "cannot flush " + write.file.string() + " to the disk";
            return code;
        }
        bool late = false;
        code = Act(key, turn, [&write] { return Rename(write.temp, write.file); }, &late);
        if (code != 0 || late) {
            // A later write stands at the name: nothing is owed.
            RemoveTemp(write);
            what = "cannot replace " + write.file.string();
            return code;
        }
        write.temp.clear();
        code = FlushFolderOf(write.file);
        if (code != 0)
            what = "cannot flush the folder of " + write.file.string() + " to the disk";
        return code;
    }

    // After a write: a refused one waits to be written again from its bytes
    // (unless a later one took its place), and is told unless its owner
    // awaits it; at the program's end it is tried no more.
    std::optional<tagUnsavedFile> Ended(Entries::iterator it, std::uint64_t turn, const tagLaterWrite& write,
                                        int code, const std::string& what)
    {
        CEntry& entry = it->second;
        entry.working.reset();
        std::optional<tagUnsavedFile> tell;
        if (code == 0) {
            entry.ended = std::max(entry.ended, turn);
        } else if (entry.acted <= turn) {
            entry.failure = tagFailure{write.file, turn, code, what};
            // A later write waiting takes its place: its own end is told.
            const bool replaced = entry.waiting.has_value();
            if (!replaced && entry.lastTry) {
                m_unsaved.push_back(UnsavedOf(write.file, code, what));
            } else if (!replaced) {
                if (write.bytes) {
                    entry.waiting = write;
                    entry.waitingTurn = turn;
                    entry.retryAt = Clock::now() + entry.backoff;
                    entry.backoff = std::min<Clock::duration>(entry.backoff * 2, kLastRetry);
                }
                if (!entry.told && entry.awaited == 0)
                    tell = UnsavedOf(write.file, code, what);
            }
        }
        Prune(it);
        m_changed.notify_all();
        return tell;
    }

    static bool Tell(const tagUnsavedFile& unsaved) { return TellFileNotSaved(unsaved); }

    std::mutex m_lock;
    std::condition_variable m_changed;
    Entries m_entries;
    std::uint64_t m_lastTurn = 0;
    std::vector<tagUnsavedFile> m_unsaved;
    std::function<void()> m_ended;
    std::thread m_thread;
    bool m_closed = false;
    bool m_stopping = false;
};

thread_local tagAwaitList* CFileSyncer::t_awaits = nullptr;

} // namespace

int WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool WritesLater()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && app->thread()->loopLevel() > 0;
}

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

int Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::function<int(const std::filesystem::path&, const std::filesystem::path&)> rename;
    {
        std::lock_guard hold(g_seamLock);
        rename = g_rename;
    }
    if (rename)
        return rename(from, to);
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SetRename(std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> rename)
{
    std::lock_guard hold(g_seamLock);
    g_rename = std::move(rename);
}

bool SyncLater(tagLaterWrite write)
{
    return CFileSyncer::Instance().Add(std::move(write));
}

CTurn::CTurn(const std::filesystem::path& file)
    : m_key(KeyOf(file)), m_turn(CFileSyncer::Instance().TakeTurn(m_key))
{
}

CTurn::~CTurn()
{
    CFileSyncer::Instance().EndTurn(m_key);
}

int CTurn::Act(const std::function<int()>& act, bool* late)
{
    return CFileSyncer::Instance().Act(m_key, m_turn, act, late);
}

int OpenOnItsWay(const std::filesystem::path& file)
{
    return CFileSyncer::Instance().Open(file);
}

bool StatOnItsWay(const std::filesystem::path& file, struct stat& st)
{
    return CFileSyncer::Instance().Stat(file, st);
}

std::vector<std::string> NamesOnTheirWay(const std::filesystem::path& folder)
{
    return CFileSyncer::Instance().Names(folder);
}

bool IsTempOnItsWay(const std::filesystem::path& path)
{
    return CFileSyncer::Instance().IsTemp(path);
}

void WaitLanded(const std::filesystem::path& file)
{
    CFileSyncer::Instance().WaitLanded(file);
}

void WaitAllLanded()
{
    CFileSyncer::Instance().WaitAll();
}

void EnterAwait(tagAwaitList& list)
{
    list.outer = CFileSyncer::t_awaits;
    CFileSyncer::t_awaits = &list;
}

tagAwaitList* SwapAwait(tagAwaitList* list)
{
    return std::exchange(CFileSyncer::t_awaits, list);
}

void LeaveAwait(tagAwaitList& list)
{
    CFileSyncer::t_awaits = list.outer;
    CFileSyncer::Instance().LeaveAwait(list);
}

bool Settled(const tagAwaitList& list, std::vector<tagUnsavedFile>* failed)
{
    return CFileSyncer::Instance().Settled(list, failed);
}

void SetWriteEnded(std::function<void()> ended)
{
    CFileSyncer::Instance().SetEnded(std::move(ended));
}

std::vector<tagUnsavedFile> Finish(std::chrono::milliseconds bound)
{
    return CFileSyncer::Instance().Finish(bound);
}

} // namespace kavo::win::detail
