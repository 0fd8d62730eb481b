#include "platform/win/detail/FileSyncer.h"

#include "platform/win/Clock.h"
#include "platform/win/WinError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kavo::win::detail {

enum class WriteFate { OnItsWay, Landed, Overtaken, Refused };

// One write handed over, shared by its file's entry, the syncer landing it
// and the list of the owner who awaits it.
struct tagWriteState
{
    // write.file is where it lands: a move of the file carries it along.
    tagLaterWrite write;
    std::string key;
    std::uint64_t turn = 0;
    WriteFate fate = WriteFate::OnItsWay;
    // Why it was refused.
    int code = 0;
    std::string what;
    // The wait that answers for it while it waits; null: the notice tells.
    const tagAwaitList* owner = nullptr;
    // Its owner took the refusal: it is not written again.
    bool taken = false;
};

namespace {

using Clock = std::chrono::steady_clock;
using WritePtr = std::shared_ptr<tagWriteState>;

// The program's end waits this long at most, by the layer's clock, for the
// writes still owed.
constexpr ULONGLONG kEndWaitMs = 10000;
// A worker's act, a move or an in-place write waits this long at most for
// another act at the name, or for the file's write on its way.
constexpr std::chrono::seconds kLandWait{10};
// A write the disk refused is tried again after these, doubling.
constexpr std::chrono::milliseconds kFirstRetry{1000};
constexpr std::chrono::milliseconds kLastRetry{60000};

int SystemFlush(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

int SystemRename(const char* from, const char* to)
{
    return std::rename(from, to) == 0 ? 0 : errno;
}

// Set once, before the first write.
tagDisk g_disk{&SystemFlush, &SystemRename};

// Any turn: what a read finds is what was written or done last.
constexpr std::uint64_t kLatest = std::numeric_limits<std::uint64_t>::max();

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

tagUnsavedFile UnsavedOf(const std::filesystem::path& file, int code, const std::string& what)
{
    tagUnsavedFile unsaved;
    unsaved.file = file;
    unsaved.why = what + ": " + std::strerror(code);
    unsaved.diskFull = code == ENOSPC || code == EDQUOT;
    unsaved.error = WinErrorFromErrno(code);
    return unsaved;
}

// A write still on its way when time ran out.
tagUnsavedFile NotYetOf(const std::filesystem::path& file, const std::string& why)
{
    tagUnsavedFile unsaved;
    unsaved.file = file;
    unsaved.why = why;
    unsaved.error = ERROR_TIMEOUT;
    return unsaved;
}

struct CEntry
{
    // The writes handed over that the syncer has not taken yet, oldest
    // first; only the last may give its place to a later one.
    std::deque<WritePtr> waiting;
    // The one it lands now.
    WritePtr working;
    // The latest turn that acted at the name.
    std::uint64_t acted = 0;
    // An act at the name is under way, outside the lock.
    bool acting = false;
    // Turns taken and not ended.
    int turns = 0;
    // The user was told of the trouble: not again until a write lands.
    bool told = false;
    Clock::duration backoff = kFirstRetry;
    Clock::time_point retryAt{};
    bool lastTry = false;

    bool Idle() const { return waiting.empty() && !working && !acting && turns == 0; }

    // Nothing of it is on its way but a write the disk refused (and that was told).
    bool Landed() const
    {
        return !working && std::all_of(waiting.begin(), waiting.end(),
                                       [](const WritePtr& write) { return write->fate == WriteFate::Refused; });
    }

    // The write whose bytes a read finds, when one is on its way.
    const tagWriteState* OnItsWay() const { return NewestBefore(kLatest); }

    // The last write of a turn before the given one still on its way.
    const tagWriteState* NewestBefore(std::uint64_t before) const
    {
        const tagWriteState* newest = nullptr;
        const auto consider = [&](const WritePtr& write) {
            if (write && write->turn > acted && write->turn < before && (!newest || write->turn > newest->turn))
                newest = write.get();
        };
        consider(working);
        for (const WritePtr& write : waiting)
            consider(write);
        return newest;
    }
};

// A removal or a move that found a name busy, handed to the syncer: made in
// its turn, once what came before it at its names has ended.
struct tagQueuedAct
{
    // A move of from to to; else a removal of from.
    bool move = false;
    std::filesystem::path from;
    std::filesystem::path to;
    std::string fromKey;
    std::string toKey;
    std::uint64_t turn = 0;
    std::function<int()> act;
    Clock::time_point retryAt{};
    Clock::duration backoff = kFirstRetry;
    // The disk refused it and that was told: tried again, not told again.
    bool refused = false;

    bool Touches(const std::string& key) const { return fromKey == key || (move && toKey == key); }
    // After it the name holds no earlier file: it was removed, or another moved over it.
    bool Replaces(const std::string& key) const { return move ? toKey == key : fromKey == key; }
    const std::filesystem::path& Named() const { return move ? to : from; }
    std::string What() const
    {
        return move ? "cannot move " + from.string() + " to " + to.string() : "cannot remove " + from.string();
    }
};
using ActPtr = std::shared_ptr<tagQueuedAct>;

// What a read of a name finds among the writes and acts on their way.
struct tagFound
{
    enum Kind { Nothing, Gone, Written, Disk } kind = Nothing;
    const tagWriteState* write = nullptr;
    // Disk: the file on the disk that a move on its way brings to the name.
    std::filesystem::path disk;
};

// A descriptor open for reading on a regular file of the disk, without
// following a link or waiting on a pipe; -1 when there is none.
int OpenOnDisk(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool OneFileSystem(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const auto folder = [](const std::filesystem::path& file) {
        return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    };
    struct stat first{}, second{};
    return ::stat(folder(a).c_str(), &first) == 0 && ::stat(folder(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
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
        auto added = std::make_shared<tagWriteState>();
        added->key = KeyOf(write.file);
        added->turn = ++m_lastTurn;
        added->owner = t_awaits;
        added->write = std::move(write);
        ::clock_gettime(CLOCK_REALTIME, &added->write.written);
        CEntry& entry = m_entries[added->key];
        // The last one waiting gives its place, unless another owner awaits
        // it or a removal or move handed over after it is to find it.
        if (!entry.waiting.empty() && (!entry.waiting.back()->owner || entry.waiting.back()->owner == added->owner) &&
            !QueuedAfter(added->key, entry.waiting.back()->turn)) {
            Overtake(*entry.waiting.back());
            entry.waiting.pop_back();
        }
        entry.retryAt = Clock::now();
        entry.waiting.push_back(added);
        if (t_awaits)
            t_awaits->writes.push_back(added);
        m_changed.notify_all();
        return true;
    }

    std::uint64_t TakeTurn(const std::string& key)
    {
        std::lock_guard hold(m_lock);
        ++m_entries[key].turns;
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
        const bool mayWait = !WritesLater();
        std::unique_lock hold(m_lock);
        if (!Free(hold, {key}, mayWait, turn))
            return EBUSY;
        CEntry& entry = m_entries[key];
        if (late)
            *late = entry.acted > turn;
        if (entry.acted > turn)
            return 0;
        entry.acting = true;
        hold.unlock();
        const int code = act();
        hold.lock();
        entry.acting = false;
        if (code == 0)
            Acted(entry, turn);
        m_changed.notify_all();
        return Woken(hold, code);
    }

    int Move(const std::filesystem::path& from, const std::filesystem::path& to, const std::function<int()>& rename)
    {
        const std::string fromKey = KeyOf(from);
        const std::string toKey = KeyOf(to);
        if (fromKey == toKey)
            return rename();
        const bool mayWait = !WritesLater();
        std::unique_lock hold(m_lock);
        // The turns of the two names and, after them, of the write carried.
        ++m_entries[fromKey].turns;
        ++m_entries[toKey].turns;
        const std::uint64_t fromTurn = ++m_lastTurn;
        const std::uint64_t toTurn = ++m_lastTurn;
        const std::uint64_t carriedTurn = ++m_lastTurn;
        int code = EBUSY;
        if (Free(hold, {fromKey, toKey}, mayWait, fromTurn)) {
            code = MoveFree(hold, fromKey, toKey, to, fromTurn, toTurn, carriedTurn, rename);
        } else if (OneFileSystem(from, to)) {
            // Made by the syncer once the acts before it have ended.
            auto queued = std::make_shared<tagQueuedAct>();
            queued->move = true;
            queued->from = from;
            queued->to = to;
            queued->fromKey = fromKey;
            queued->toKey = toKey;
            queued->turn = fromTurn;
            queued->act = rename;
            m_queued.push_back(std::move(queued));
            code = 0;
        }
        for (const std::string* key : {&fromKey, &toKey}) {
            const auto it = m_entries.find(*key);
            --it->second.turns;
            Prune(it);
        }
        m_changed.notify_all();
        return Woken(hold, code);
    }

    int Remove(const std::filesystem::path& file, const std::function<int()>& remove)
    {
        const std::string key = KeyOf(file);
        const bool mayWait = !WritesLater();
        std::unique_lock hold(m_lock);
        ++m_entries[key].turns;
        const std::uint64_t turn = ++m_lastTurn;
        int code = 0;
        if (Free(hold, {key}, mayWait, turn)) {
            CEntry& entry = m_entries[key];
            entry.acting = true;
            hold.unlock();
            code = remove();
            hold.lock();
            entry.acting = false;
            if (code == 0)
                Acted(entry, turn);
        } else {
            // The writes waiting at the name go with it; the one the busy
            // act lands goes once it has landed.
            CEntry& entry = m_entries[key];
            const std::uint64_t after = LastQueuedAt(key);
            for (auto it = entry.waiting.begin(); it != entry.waiting.end();) {
                if ((*it)->turn > after) {
                    Overtake(**it);
                    it = entry.waiting.erase(it);
                } else {
                    ++it;
                }
            }
            auto queued = std::make_shared<tagQueuedAct>();
            queued->from = file;
            queued->fromKey = key;
            queued->turn = turn;
            queued->act = remove;
            m_queued.push_back(std::move(queued));
        }
        const auto it = m_entries.find(key);
        --it->second.turns;
        Prune(it);
        m_changed.notify_all();
        return Woken(hold, code);
    }

    int Open(const std::filesystem::path& file, bool& gone)
    {
        gone = false;
        std::shared_ptr<const std::string> bytes;
        mode_t mode = 0;
        std::filesystem::path disk;
        {
            std::lock_guard hold(m_lock);
            if (m_entries.empty() && m_queued.empty())
                return -1;
            const std::string key = KeyOf(file);
            const tagFound found = Resolve(key, kLatest);
            if (found.kind == tagFound::Nothing)
                return -1;
            if (found.kind == tagFound::Gone) {
                gone = true;
                errno = ENOENT;
                return -1;
            }
            const tagWriteState* write = found.write;
            if (found.kind == tagFound::Disk) {
                disk = found.disk;
            } else if (!write->write.bytes) {
                const int copy = ::open(write->write.temp.c_str(), O_RDONLY | O_CLOEXEC);
                // Renamed into place a moment ago, where a move on its way finds it.
                return copy >= 0 || write->key == key ? copy : OpenOnDisk(write->write.file);
            } else {
                bytes = write->write.bytes;
                mode = write->write.mode;
            }
        }
        // Moved a moment ago, when it is not there: the name's own file is read.
        if (!disk.empty())
            return OpenOnDisk(disk);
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

    OnItsWay Stat(const std::filesystem::path& file, struct stat& st)
    {
        // Looked at outside the lock: a copy's temporary file, or what a move
        // on its way brings.
        std::filesystem::path other;
        std::filesystem::path landed;
        bool moved = false;
        {
            std::lock_guard hold(m_lock);
            if (m_entries.empty() && m_queued.empty())
                return OnItsWay::Nothing;
            const tagFound found = Resolve(KeyOf(file), kLatest);
            if (found.kind == tagFound::Nothing)
                return OnItsWay::Nothing;
            if (found.kind == tagFound::Gone)
                return OnItsWay::Gone;
            if (found.kind == tagFound::Disk) {
                other = found.disk;
                moved = true;
            } else {
                const tagWriteState* write = found.write;
                st = {};
                st.st_mode = S_IFREG | (write->write.mode & 07777);
                st.st_nlink = 1;
                st.st_ino = static_cast<ino_t>(write->turn);
                st.st_mtim = write->write.written;
                st.st_ctim = st.st_mtim;
                st.st_atim = st.st_mtim;
                if (write->write.bytes) {
                    st.st_size = static_cast<off_t>(write->write.bytes->size());
                    return OnItsWay::There;
                }
                other = write->write.temp;
                if (write->key != KeyOf(file))
                    landed = write->write.file;
            }
        }
        struct stat found{};
        if (::stat(other.c_str(), &found) == 0 && S_ISREG(found.st_mode)) {
            if (moved)
                st = found;
            else
                st.st_size = found.st_size;
            return OnItsWay::There;
        }
        // Renamed into place (or moved) a moment ago: there, or, when that
        // is the name itself, its own file tells.
        if (landed.empty() || ::stat(landed.c_str(), &found) != 0 || !S_ISREG(found.st_mode))
            return OnItsWay::Nothing;
        st = found;
        return OnItsWay::There;
    }

    std::vector<std::string> Names(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::lock_guard hold(m_lock);
        if (m_entries.empty() && m_queued.empty())
            return names;
        std::filesystem::path wanted(KeyOf(folder));
        if (!wanted.has_filename())
            wanted = wanted.parent_path();
        // Written, or moved there, on its way; a name removed or moved away
        // is on the disk still, and its stat finds it gone.
        const auto add = [&](const std::string& key) {
            const std::filesystem::path path(key);
            const tagFound found = Resolve(key, kLatest);
            const bool there = found.kind == tagFound::Written || found.kind == tagFound::Disk;
            std::string name = path.filename().string();
            if (there && path.parent_path() == wanted && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        };
        for (const auto& item : m_entries)
            add(item.first);
        for (const ActPtr& act : m_queued)
            if (act->move)
                add(act->toKey);
        return names;
    }

    bool IsTemp(const std::filesystem::path& path)
    {
        std::lock_guard hold(m_lock);
        if (m_entries.empty())
            return false;
        const std::string wanted = KeyOf(path);
        for (const auto& [key, entry] : m_entries) {
            if (entry.working && !entry.working->write.temp.empty() && KeyOf(entry.working->write.temp) == wanted)
                return true;
            for (const WritePtr& write : entry.waiting)
                if (!write->write.temp.empty() && KeyOf(write->write.temp) == wanted)
                    return true;
        }
        return false;
    }

    bool WaitLanded(const std::filesystem::path& file)
    {
        const std::string key = KeyOf(file);
        const bool mayWait = !WritesLater();
        std::unique_lock hold(m_lock);
        // A write or act the disk refused is waited for no longer: it was told.
        const auto landed = [&] {
            const auto it = m_entries.find(key);
            return (it == m_entries.end() || it->second.Landed()) &&
                   std::none_of(m_queued.begin(), m_queued.end(),
                                [&](const ActPtr& act) { return act->Touches(key) && !act->refused; });
        };
        if (!mayWait)
            return landed();
        if (m_changed.wait_for(hold, kLandWait, landed))
            return true;
        std::fprintf(stderr, "%s: its last write has not reached the disk after %lld s\n", file.c_str(),
                     static_cast<long long>(kLandWait.count()));
        return false;
    }

    void WaitAll()
    {
        std::unique_lock hold(m_lock);
        const bool landed = m_changed.wait_for(hold, kLandWait, [&] {
            return std::all_of(m_entries.begin(), m_entries.end(),
                               [](const auto& item) { return item.second.Landed(); }) &&
                   std::all_of(m_queued.begin(), m_queued.end(), [](const ActPtr& act) { return act->refused; });
        });
        if (!landed)
            std::fprintf(stderr, "files written have not reached the disk after %lld s\n",
                         static_cast<long long>(kLandWait.count()));
    }

    bool Settled(const tagAwaitList& list, std::vector<tagUnsavedFile>* failed)
    {
        std::lock_guard hold(m_lock);
        for (const WritePtr& write : list.writes)
            if (write->fate == WriteFate::OnItsWay)
                return false;
        for (const WritePtr& write : list.writes) {
            if (write->fate != WriteFate::Refused || write->taken)
                continue;
            // The caller answers for it as for a write that failed before it
            // returned: the file stays as it was, and the bytes are not
            // written again behind its back.
            write->taken = true;
            const auto it = m_entries.find(write->key);
            if (it != m_entries.end())
                it->second.told = true;
            if (failed && std::none_of(failed->begin(), failed->end(), [&](const tagUnsavedFile& unsaved) {
                    return unsaved.file == write->write.file;
                }))
                failed->push_back(UnsavedOf(write->write.file, write->code, write->what));
        }
        return true;
    }

    std::vector<tagUnsavedFile> StillOnTheirWay(const tagAwaitList& list)
    {
        std::vector<tagUnsavedFile> unsaved;
        std::lock_guard hold(m_lock);
        for (const WritePtr& write : list.writes)
            if (write->fate == WriteFate::OnItsWay)
                unsaved.push_back(NotYetOf(write->write.file, "not on the disk yet as the program ends"));
        return unsaved;
    }

    void LeaveAwait(const tagAwaitList& list)
    {
        std::vector<tagUnsavedFile> untold;
        {
            std::lock_guard hold(m_lock);
            for (const WritePtr& write : list.writes) {
                write->owner = nullptr;
                // A refusal its owner did not take is any write's.
                if (write->fate != WriteFate::Refused || write->taken)
                    continue;
                if (const auto tell = Refused(write))
                    untold.push_back(*tell);
                Prune(m_entries.find(write->key));
            }
            m_changed.notify_all();
        }
        for (const tagUnsavedFile& unsaved : untold)
            if (Tell(unsaved))
                Told(unsaved.file);
    }

    // The user knows of the file's trouble: not told again until a write lands.
    void Told(const std::filesystem::path& file)
    {
        std::lock_guard hold(m_lock);
        const auto it = m_entries.find(KeyOf(file));
        if (it != m_entries.end())
            it->second.told = true;
    }

    void SetEnded(std::function<void()> ended)
    {
        std::lock_guard hold(m_lock);
        m_ended = std::move(ended);
    }

    std::vector<tagUnsavedFile> Finish()
    {
        std::unique_lock hold(m_lock);
        m_endBy = CClock::TickMs() + kEndWaitMs;
        return LastTry(hold, nullptr);
    }

    // The process's exit: no more writes are taken, those still owed are
    // tried once more within what is left of the end's bound, and the thread
    // ends.
    void Stop()
    {
        std::unique_lock hold(m_lock);
        m_closed = true;
        if (m_endBy == 0)
            m_endBy = CClock::TickMs() + kEndWaitMs;
        bool done = false;
        const std::vector<tagUnsavedFile> unsaved = LastTry(hold, &done);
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
        hold.lock();
        Sweep(hold);
    }

private:
    using Entries = std::map<std::string, CEntry>;

    // Waits, when it may and within a bound, until no act is under way at
    // the names and no removal or move of an earlier turn than the given one
    // waits for its turn at them; whether none does.
    bool Free(std::unique_lock<std::mutex>& hold, std::initializer_list<std::string> keys, bool mayWait,
              std::uint64_t turn)
    {
        const auto free = [&] {
            return std::none_of(keys.begin(), keys.end(), [&](const std::string& key) {
                const auto it = m_entries.find(key);
                return (it != m_entries.end() && it->second.acting) || QueuedBefore(key, turn);
            });
        };
        if (free())
            return true;
        return mayWait && m_changed.wait_for(hold, kLandWait, free);
    }

    // The move once both names are free: the disk's file moves, and the
    // write of from on its way, if any, is carried to to.
    int MoveFree(std::unique_lock<std::mutex>& hold, const std::string& fromKey, const std::string& toKey,
                 const std::filesystem::path& to, std::uint64_t fromTurn, std::uint64_t toTurn,
                 std::uint64_t carriedTurn, const std::function<int()>& rename)
    {
        CEntry& from = m_entries[fromKey];
        CEntry& target = m_entries[toKey];
        if (target.acted > toTurn)
            return 0;
        const tagWriteState* onItsWay = from.OnItsWay();
        const WritePtr carried =
            !onItsWay ? nullptr : (from.working.get() == onItsWay ? from.working : from.waiting.back());
        if (carried && !carried->write.bytes && !carried->write.temp.empty() &&
            KeyOf(carried->write.temp.parent_path()) != KeyOf(to.parent_path())) {
            // A copy's temporary file can only be renamed where it is.
            struct stat here{}, there{};
            if (::stat(carried->write.temp.parent_path().c_str(), &here) != 0 ||
                ::stat(to.parent_path().c_str(), &there) != 0 || here.st_dev != there.st_dev)
                return EXDEV;
        }
        from.acting = true;
        target.acting = true;
        hold.unlock();
        int code = rename();
        hold.lock();
        from.acting = false;
        target.acting = false;
        if (code == ENOENT && carried)
            code = 0;
        if (code != 0)
            return code;
        // Still on its way after the rename (a refusal its owner answers for
        // meanwhile is not carried).
        bool carry = false;
        if (carried && from.working == carried) {
            from.working.reset();
            carry = true;
        } else if (const auto at = std::find(from.waiting.begin(), from.waiting.end(), carried);
                   carried && at != from.waiting.end()) {
            from.waiting.erase(at);
            carry = true;
        }
        Acted(from, fromTurn);
        Acted(target, toTurn);
        if (carry) {
            carried->write.file = to;
            carried->key = toKey;
            carried->turn = carriedTurn;
            if (m_working == carried)
                target.working = carried;
            else
                target.waiting.push_back(carried);
            target.retryAt = Clock::now();
        }
        return 0;
    }

    // The newest removal or move waiting at the name of a turn before the
    // given one; null when none.
    const tagQueuedAct* QueuedBefore(const std::string& key, std::uint64_t before) const
    {
        const tagQueuedAct* newest = nullptr;
        for (const ActPtr& act : m_queued)
            if (act->turn < before && act->Touches(key))
                newest = act.get();
        return newest;
    }

    bool QueuedAfter(const std::string& key, std::uint64_t after) const
    {
        return std::any_of(m_queued.begin(), m_queued.end(),
                           [&](const ActPtr& act) { return act->turn > after && act->Touches(key); });
    }

    // Whether a removal or a move over the name waits after the given turn.
    bool QueuedReplacing(const std::string& key, std::uint64_t after) const
    {
        return std::any_of(m_queued.begin(), m_queued.end(),
                           [&](const ActPtr& act) { return act->turn > after && act->Replaces(key); });
    }

    // The turn of the last removal or move waiting at the name; 0 when none.
    std::uint64_t LastQueuedAt(const std::string& key) const
    {
        const tagQueuedAct* last = QueuedBefore(key, kLatest);
        return last ? last->turn : 0;
    }

    // What a read of the name finds as of the given turn: the last write or
    // waiting act before it; what a move brings is what its source held then.
    tagFound Resolve(const std::string& key, std::uint64_t before) const
    {
        const auto it = m_entries.find(key);
        const tagWriteState* write = it == m_entries.end() ? nullptr : it->second.NewestBefore(before);
        const tagQueuedAct* act = QueuedBefore(key, before);
        if (act && (!write || act->turn > write->turn)) {
            if (!act->move || act->fromKey == key)
                return {tagFound::Gone, nullptr, {}};
            tagFound moved = Resolve(act->fromKey, act->turn);
            if (moved.kind == tagFound::Nothing)
                moved = {tagFound::Disk, nullptr, act->from};
            return moved;
        }
        if (write)
            return {tagFound::Written, write, {}};
        return {};
    }

    // The next removal or move to make: one whose time has come, with no
    // act under way, write of an earlier turn or earlier removal or move
    // left at its names.
    ActPtr NextAct(Clock::time_point now, Clock::time_point* wake)
    {
        for (std::size_t i = 0; i < m_queued.size(); ++i) {
            const ActPtr& act = m_queued[i];
            const auto blocked = [&](const std::string& key) {
                for (std::size_t j = 0; j < i; ++j)
                    if (m_queued[j]->Touches(key))
                        return true;
                const auto it = m_entries.find(key);
                if (it == m_entries.end())
                    return false;
                const CEntry& entry = it->second;
                return entry.working || entry.acting ||
                       std::any_of(entry.waiting.begin(), entry.waiting.end(),
                                   [&](const WritePtr& write) { return write->turn < act->turn; });
            };
            if (blocked(act->fromKey) || (act->move && blocked(act->toKey)))
                continue;
            if (act->retryAt > now) {
                *wake = std::min(*wake, act->retryAt);
                continue;
            }
            return act;
        }
        return nullptr;
    }

    // Makes a removal or move handed over, the lock let go meanwhile. One the
    // disk refuses is told once and tried again, as a write is.
    void RunAct(std::unique_lock<std::mutex>& hold, const ActPtr& act)
    {
        std::vector<std::string> keys{act->fromKey};
        if (act->move)
            keys.push_back(act->toKey);
        for (const std::string& key : keys)
            m_entries[key].acting = true;
        hold.unlock();
        int code = act->act();
        hold.lock();
        for (const std::string& key : keys)
            m_entries[key].acting = false;
        // Nothing left to remove: what is there to find is gone.
        if (!act->move && code == ENOENT)
            code = 0;
        std::optional<tagUnsavedFile> tell;
        const bool owed = code != 0 && !m_lastTry;
        if (code == 0) {
            for (const std::string& key : keys)
                Acted(m_entries[key], act->turn);
        } else if (!owed) {
            m_unsaved.push_back(UnsavedOf(act->Named(), code, act->What()));
        } else {
            if (!act->refused)
                tell = UnsavedOf(act->Named(), code, act->What());
            act->refused = true;
            act->retryAt = Clock::now() + act->backoff;
            act->backoff = std::min<Clock::duration>(act->backoff * 2, kLastRetry);
        }
        if (!owed)
            m_queued.erase(std::find(m_queued.begin(), m_queued.end(), act));
        for (const std::string& key : keys)
            Prune(m_entries.find(key));
        m_changed.notify_all();
        std::function<void()> ended = m_ended;
        hold.unlock();
        if (tell)
            Tell(*tell);
        if (ended)
            ended();
        hold.lock();
    }

    // After an act: those who wait for writes look again.
    int Woken(std::unique_lock<std::mutex>& hold, int code)
    {
        std::function<void()> ended = m_ended;
        hold.unlock();
        if (ended)
            ended();
        return code;
    }

    // Each write, removal and move still owed is tried once more, a refused
    // one at once, within the end's bound; returns those that were not made,
    // done saying whether none is left.
    std::vector<tagUnsavedFile> LastTry(std::unique_lock<std::mutex>& hold, bool* done)
    {
        for (auto& [key, entry] : m_entries) {
            entry.lastTry = true;
            entry.retryAt = Clock::now();
        }
        m_lastTry = true;
        for (const ActPtr& act : m_queued)
            act->retryAt = Clock::now();
        m_changed.notify_all();
        const auto settled = [this] {
            return m_queued.empty() &&
                   std::none_of(m_entries.begin(), m_entries.end(),
                                [](const auto& item) { return !item.second.waiting.empty() || item.second.working; });
        };
        // By the layer's clock, looked at often: a test may set it.
        while (!settled() && CClock::TickMs() < m_endBy)
            m_changed.wait_for(hold, std::chrono::milliseconds(CClock::IsFrozen() ? 2 : 50));
        if (done)
            *done = settled();
        std::vector<tagUnsavedFile> unsaved;
        unsaved.swap(m_unsaved);
        for (auto& [key, entry] : m_entries) {
            if (entry.working)
                unsaved.push_back(NotYetOf(entry.working->write.file, "not on the disk by the program's end"));
            else if (!entry.waiting.empty())
                unsaved.push_back(NotYetOf(entry.waiting.back()->write.file, "not on the disk by the program's end"));
        }
        for (const ActPtr& act : m_queued)
            unsaved.push_back(NotYetOf(act->Named(), act->What() + ": not done by the program's end"));
        return unsaved;
    }

    static void TellOnStderr(const std::vector<tagUnsavedFile>& unsaved)
    {
        for (const tagUnsavedFile& file : unsaved)
            std::fprintf(stderr, "%s was not saved: %s\n", file.file.c_str(), file.why.c_str());
    }

    void Prune(Entries::iterator it)
    {
        if (it->second.Idle())
            m_entries.erase(it);
    }

    // The next write to land: the oldest one whose time has come, and that
    // no removal or move of an earlier turn waits before.
    Entries::iterator Next(Clock::time_point now, Clock::time_point* wake)
    {
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            const CEntry& entry = it->second;
            if (entry.waiting.empty() || entry.working || QueuedBefore(it->first, entry.waiting.front()->turn))
                continue;
            if (entry.retryAt > now) {
                *wake = std::min(*wake, entry.retryAt);
                continue;
            }
            if (next == m_entries.end() || entry.waiting.front()->turn < next->second.waiting.front()->turn)
                next = it;
        }
        return next;
    }

    void Run()
    {
        std::unique_lock hold(m_lock);
        for (;;) {
            if (!m_doomed.empty()) {
                Sweep(hold);
                continue;
            }
            Clock::time_point wake = Clock::time_point::max();
            if (const ActPtr act = NextAct(Clock::now(), &wake)) {
                RunAct(hold, act);
                continue;
            }
            auto it = Next(Clock::now(), &wake);
            if (it == m_entries.end()) {
                const bool busy = !m_queued.empty() ||
                                  std::any_of(m_entries.begin(), m_entries.end(),
                                              [](const auto& item) { return !item.second.waiting.empty(); });
                if (m_stopping && !busy)
                    return;
                if (wake == Clock::time_point::max())
                    m_changed.wait(hold);
                else
                    m_changed.wait_until(hold, wake);
                continue;
            }
            CEntry& entry = it->second;
            const WritePtr write = entry.waiting.front();
            entry.waiting.pop_front();
            entry.working = write;
            m_working = write;
            std::string what;
            const int code = Land(hold, write, what);
            m_working.reset();
            std::optional<tagUnsavedFile> tell = Ended(write, code, what);
            std::function<void()> ended = m_ended;
            hold.unlock();
            if (tell && Tell(*tell))
                Told(tell->file);
            if (ended)
                ended();
            hold.lock();
        }
    }

    // Flushes the write, renames it into place in its turn and flushes the
    // folder, the lock let go meanwhile: 0, or an errno value with what said.
    int Land(std::unique_lock<std::mutex>& hold, const WritePtr& write, std::string& what)
    {
        tagLaterWrite& own = write->write;
        // Filled again beside the file when a move carried it to another folder.
        if (own.bytes && !own.temp.empty() && own.temp.parent_path() != own.file.parent_path())
            Doom(own);
        const tagLaterWrite again{own.file, {}, own.bytes, own.mode, {}};
        std::filesystem::path temp = own.temp;
        hold.unlock();
        bool filled = true;
        int fd = temp.empty() ? -1 : ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        int code = fd < 0 ? errno : 0;
        if (fd < 0 && again.bytes) {
            // Written again: the temporary file went with the refusal.
            tagLaterWrite refill = again;
            code = Refill(refill);
            temp = refill.temp;
            if (code == 0 && (fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC)) < 0)
                code = errno;
        }
        if (fd >= 0) {
            filled = false;
            code = Flush(fd);
            if (::close(fd) != 0 && code == 0)
                code = errno;
        }
        if (code != 0 && !temp.empty())
            ::unlink(temp.c_str());
        hold.lock();
        own.temp = code == 0 ? temp : std::filesystem::path();
        if (code != 0) {
            what = (filled ? "cannot write " : "cannot flush ") + own.file.string() + (filled ? "" : " to the disk");
            return code;
        }
        bool late = false;
        std::filesystem::path placed;
        code = Place(hold, write, &late, &placed);
        if (code != 0 || late) {
            // A later write stands at the name: nothing is owed.
            Doom(own);
            what = "cannot replace " + own.file.string();
            return code;
        }
        own.temp.clear();
        hold.unlock();
        code = FlushFolderOf(placed);
        hold.lock();
        if (code != 0)
            what = "cannot flush the folder of " + placed.string() + " to the disk";
        return code;
    }

    // The temporary file of a write that will not land goes, outside the
    // lock, on the syncer's thread.
    void Doom(tagLaterWrite& write)
    {
        if (!write.temp.empty())
            m_doomed.push_back(write.temp);
        write.temp.clear();
    }

    // A write waiting that will never land: a later one took its place.
    void Overtake(tagWriteState& write)
    {
        write.fate = WriteFate::Overtaken;
        Doom(write.write);
    }

    // A turn acted at the name: the writes of earlier turns waiting never land.
    void Acted(CEntry& entry, std::uint64_t turn)
    {
        entry.acted = std::max(entry.acted, turn);
        while (!entry.waiting.empty() && entry.waiting.front()->turn < turn) {
            Overtake(*entry.waiting.front());
            entry.waiting.pop_front();
        }
        entry.told = false;
        entry.backoff = kFirstRetry;
    }

    void Sweep(std::unique_lock<std::mutex>& hold)
    {
        std::vector<std::filesystem::path> doomed;
        doomed.swap(m_doomed);
        hold.unlock();
        for (const std::filesystem::path& temp : doomed)
            ::unlink(temp.c_str());
        hold.lock();
    }

    // The rename of the syncer's write at the name it has now, in its turn.
    int Place(std::unique_lock<std::mutex>& hold, const WritePtr& write, bool* late, std::filesystem::path* placed)
    {
        // A worker's act at the name ends first; a move cannot carry the
        // write while the name is busy, so its name stays.
        if (!Free(hold, {write->key}, true, write->turn))
            return EBUSY;
        CEntry& entry = m_entries[write->key];
        *late = entry.acted > write->turn;
        if (*late)
            return 0;
        const std::filesystem::path temp = write->write.temp;
        *placed = write->write.file;
        entry.acting = true;
        hold.unlock();
        const int code = Rename(temp, *placed);
        hold.lock();
        entry.acting = false;
        if (code == 0)
            Acted(entry, write->turn);
        m_changed.notify_all();
        return code;
    }

    // After a write: a refused one waits to be written again from its bytes
    // (unless a later one took its place), and is told unless its owner
    // awaits it; at the program's end it is tried no more.
    std::optional<tagUnsavedFile> Ended(const WritePtr& write, int code, const std::string& what)
    {
        const auto it = m_entries.find(write->key);
        CEntry& entry = it->second;
        if (entry.working == write)
            entry.working.reset();
        std::optional<tagUnsavedFile> tell;
        if (code == 0) {
            write->fate = entry.acted > write->turn ? WriteFate::Overtaken : WriteFate::Landed;
        } else if (entry.acted > write->turn || QueuedReplacing(write->key, write->turn)) {
            write->fate = WriteFate::Overtaken;
        } else {
            write->fate = WriteFate::Refused;
            write->code = code;
            write->what = what;
            if (!write->owner)
                tell = Refused(write);
        }
        Prune(it);
        m_changed.notify_all();
        return tell;
    }

    // A refused write no owner answers for: written again from its bytes
    // unless a later write waits to take its place, or named at the end;
    // what to tell, when the user was not told yet.
    std::optional<tagUnsavedFile> Refused(const WritePtr& write)
    {
        CEntry& entry = m_entries[write->key];
        std::optional<tagUnsavedFile> tell;
        const bool replaced = !entry.waiting.empty();
        if (!replaced && entry.lastTry) {
            m_unsaved.push_back(UnsavedOf(write->write.file, write->code, write->what));
        } else if (!replaced) {
            if (write->write.bytes) {
                entry.waiting.push_back(write);
                entry.retryAt = Clock::now() + entry.backoff;
                entry.backoff = std::min<Clock::duration>(entry.backoff * 2, kLastRetry);
            }
            if (!entry.told)
                tell = UnsavedOf(write->write.file, write->code, write->what);
        }
        return tell;
    }

    static bool Tell(const tagUnsavedFile& unsaved) { return TellFileNotSaved(unsaved); }

    std::mutex m_lock;
    std::condition_variable m_changed;
    Entries m_entries;
    std::uint64_t m_lastTurn = 0;
    // The write the syncer lands now, wherever a move carried it.
    WritePtr m_working;
    std::vector<tagUnsavedFile> m_unsaved;
    // Removals and moves handed over, in turn order.
    std::vector<ActPtr> m_queued;
    // The end's last try: what the disk refuses now is not tried again.
    bool m_lastTry = false;
    // Temporary files of writes that will not land, to be removed.
    std::vector<std::filesystem::path> m_doomed;
    std::function<void()> m_ended;
    std::thread m_thread;
    // The end's bound, by the layer's clock; 0 before the end.
    ULONGLONG m_endBy = 0;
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
    return g_disk.flush(fd);
}

int Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return g_disk.rename(from.c_str(), to.c_str());
}

void SetDisk(const tagDisk& disk)
{
    g_disk = disk;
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

int RemoveInTurn(const std::filesystem::path& file, const std::function<int()>& remove)
{
    return CFileSyncer::Instance().Remove(file, remove);
}

int MoveInTurn(const std::filesystem::path& from, const std::filesystem::path& to,
               const std::function<int()>& rename)
{
    return CFileSyncer::Instance().Move(from, to, rename);
}

int OpenOnItsWay(const std::filesystem::path& file, bool& gone)
{
    return CFileSyncer::Instance().Open(file, gone);
}

OnItsWay StatOnItsWay(const std::filesystem::path& file, struct stat& st)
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

bool WaitLanded(const std::filesystem::path& file)
{
    return CFileSyncer::Instance().WaitLanded(file);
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

std::vector<tagUnsavedFile> StillOnTheirWay(const tagAwaitList& list)
{
    return CFileSyncer::Instance().StillOnTheirWay(list);
}

void SetWriteEnded(std::function<void()> ended)
{
    CFileSyncer::Instance().SetEnded(std::move(ended));
}

std::vector<tagUnsavedFile> Finish()
{
    return CFileSyncer::Instance().Finish();
}

} // namespace kavo::win::detail
