// The syncer's door: writes handed over and the removals and moves of the
// layer's files, each in its turn, and the functions the layer calls them by.

#include "platform/win/detail/FileSyncerState.h"

#include "platform/win/WinError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace kavo::win::detail {

namespace {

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

// Compares the folders and not the files, as the target of a move need not exist yet. Move asks
// this before it queues a rename: the caller is told 0 at once, so an EXDEV found later could not
// be returned to it. A folder that cannot be read counts as different.
bool OneFileSystem(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const auto folder = [](const std::filesystem::path& file) {
        return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    };
    struct stat first{}, second{};
    return ::stat(folder(a).c_str(), &first) == 0 && ::stat(folder(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

} // namespace

// Makes one key of the different spellings of a name, so that they share an entry:
// "/a/./b/../c.txt" gives "/a/c.txt". The work is on the text alone, so the file need not exist
// and symbolic links are not followed. A relative name depends on the current folder at the time
// of the call.
std::string KeyOf(const std::filesystem::path& file)
{
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(file, failed);
    return (failed ? file : absolute).lexically_normal().string();
}

tagUnsavedFile UnsavedOf(const std::filesystem::path& file, int code, const std::string& what)
{
    tagUnsavedFile unsaved;
    unsaved.file = file;
    unsaved.why = what + ": " + std::strerror(code);
    // A used-up quota counts as a full disk too.
    unsaved.diskFull = code == ENOSPC || code == EDQUOT;
    unsaved.error = WinErrorFromErrno(code);
    return unsaved;
}

// The innermost await list of the current thread, or null. Writes handed over by other threads do
// not join it.
thread_local tagAwaitList* CFileSyncer::t_awaits = nullptr;

CFileSyncer& CFileSyncer::Instance()
{
    // Never destroyed: a write made while other objects go at the end
    // still finds it (and is made in place once it is closed).
    static CFileSyncer* syncer = new CFileSyncer;
    return *syncer;
}

// Puts the write at the end of its name's queue under a new turn; the thread is started with the
// first write. False means that the syncer is closed and nothing was queued. The key is taken
// before the write is moved from, as it needs write.file.
bool CFileSyncer::Add(tagLaterWrite write)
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
        // If turn 5 waits and turn 7 arrives from the same owner, only 7 needs to reach the disk.
        // With a move queued at turn 6, 5 stays, because the move has to carry that content and
        // not the newer one.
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

std::uint64_t CFileSyncer::TakeTurn(const std::string& key)
{
    std::lock_guard hold(m_lock);
    ++m_entries[key].turns;
    return ++m_lastTurn;
}

void CFileSyncer::EndTurn(const std::string& key)
{
    std::lock_guard hold(m_lock);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    --it->second.turns;
    Prune(it);
}

// Runs act for a turn taken earlier. If a later turn has already acted on the name, act is not
// run: with entry.acted at 6, turn 4 returns 0 and sets late. The lock is let go while act runs,
// since the disk may stall, and the acting flag keeps other acts off the name meanwhile. EBUSY
// means that the name did not become free.
int CFileSyncer::Act(const std::string& key, std::uint64_t turn, const std::function<int()>& act, bool* late)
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

// Renames at once when both names are free. Otherwise the rename is queued and 0 returned before
// it is made, or, across file systems, EBUSY is returned and nothing is done. The rename function
// may thus run after the caller has returned and must own what it uses.
int CFileSyncer::Move(const std::filesystem::path& from, const std::filesystem::path& to,
                      const std::function<int()>& rename)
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
    // The order of the three matters. With turns 11, 12 and 13, the act on the target at 12
    // overtakes writes older than itself, while the carried write at 13 counts as newer and is
    // kept.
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

// Does not answer EBUSY: when the name stays busy the removal is queued and 0 returned, so its own
// error no longer reaches the caller.
int CFileSyncer::Remove(const std::filesystem::path& file, const std::function<int()>& remove)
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
        // Read before this removal is queued, or its own turn would be the last and no write would
        // be dropped. With an act queued at 8 and writes waiting at 6 and 9, 9 is dropped and 6
        // stays for the act at 8 to find.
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

// A name is free when no act runs on it and no act queued with an earlier turn touches it. The
// wait lets go of the lock, so entries may have changed on return, and callers look them up
// afterwards. It lasts kLandWait at most; without mayWait the answer is immediate.
bool CFileSyncer::Free(std::unique_lock<std::mutex>& hold, std::initializer_list<std::string> keys, bool mayWait,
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

int CFileSyncer::MoveFree(std::unique_lock<std::mutex>& hold, const std::string& fromKey, const std::string& toKey,
                          const std::filesystem::path& to, std::uint64_t fromTurn, std::uint64_t toTurn,
                          std::uint64_t carriedTurn, const std::function<int()>& rename)
{
    CEntry& from = m_entries[fromKey];
    CEntry& target = m_entries[toKey];
    if (target.acted > toTurn)
        return 0;
    const tagWriteState* onItsWay = from.OnItsWay();
    // Held as a shared pointer, because the lock is let go during the rename and the entry may
    // drop the write meanwhile.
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
    // The source was not on the disk, but its content is on its way, so moving the pending write
    // is the whole move.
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
    // The carried write has to be out of from.waiting by now: its old turn is below fromTurn, and
    // Acted would overtake it. It joins the target only after the target's older writes are gone.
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

const tagQueuedAct* CFileSyncer::QueuedBefore(const std::string& key, std::uint64_t before) const
{
    const tagQueuedAct* newest = nullptr;
    for (const ActPtr& act : m_queued)
        if (act->turn < before && act->Touches(key))
            newest = act.get();
    return newest;
}

bool CFileSyncer::QueuedAfter(const std::string& key, std::uint64_t after) const
{
    return std::any_of(m_queued.begin(), m_queued.end(),
                       [&](const ActPtr& act) { return act->turn > after && act->Touches(key); });
}

bool CFileSyncer::QueuedReplacing(const std::string& key, std::uint64_t after) const
{
    return std::any_of(m_queued.begin(), m_queued.end(),
                       [&](const ActPtr& act) { return act->turn > after && act->Replaces(key); });
}

std::uint64_t CFileSyncer::LastQueuedAt(const std::string& key) const
{
    const tagQueuedAct* last = QueuedBefore(key, kLatest);
    return last ? last->turn : 0;
}

// Every caller ends with this, as the lock is released here. The callback is copied under the
// lock, because it can be replaced at any time, and called without it, so that it may call the
// syncer again; std::mutex cannot be locked twice by one thread.
int CFileSyncer::Woken(std::unique_lock<std::mutex>& hold, int code)
{
    std::function<void()> ended = m_ended;
    hold.unlock();
    if (ended)
        ended();
    return code;
}

void CFileSyncer::Prune(Entries::iterator it)
{
    if (it->second.Idle())
        m_entries.erase(it);
}

// Only notes the temporary file for removal, so no disk call is made under the lock. Clearing the
// path keeps it from being listed twice.
void CFileSyncer::Doom(tagLaterWrite& write)
{
    if (!write.temp.empty())
        m_doomed.push_back(write.temp);
    write.temp.clear();
}

void CFileSyncer::Overtake(tagWriteState& write)
{
    write.fate = WriteFate::Overtaken;
    Doom(write.write);
}

// Relies on waiting being in order of turns, as it stops at the first that is not older. With 3, 5
// and 9 waiting, an act at 6 overtakes 3 and 5 and leaves 9. The maximum keeps acted from going
// back.
void CFileSyncer::Acted(CEntry& entry, std::uint64_t turn)
{
    entry.acted = std::max(entry.acted, turn);
    while (!entry.waiting.empty() && entry.waiting.front()->turn < turn) {
        Overtake(*entry.waiting.front());
        entry.waiting.pop_front();
    }
    entry.told = false;
    entry.backoff = kFirstRetry;
}

// write may take only part: of 10 bytes it may accept 4, and the loop goes on with the other 6. A
// result of 0 becomes EIO, as trying again could loop forever.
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

// True only on the application's own thread while its event loop runs. Act, Move and Remove then
// do not wait for a busy name, which would freeze the interface; other threads may wait.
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

// g_disk has no lock, so a change while the syncer's thread is at work would be a data race.
void SetDisk(const tagDisk& disk)
{
    g_disk = disk;
}

// A rename is lasting only once the folder that holds the name is flushed; flushing the file alone
// does not cover its entry.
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

// The turn is fixed on construction, not when Act is called, so work begun earlier counts as older
// even if it ends later. m_turn is made from m_key, so m_key has to be declared first.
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

// Lists nest as a stack through outer, so each has to live until its LeaveAwait, made on the same
// thread and in reverse order.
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

// Woken calls the function on whichever thread made the act, so it must not assume the interface
// thread.
void SetWriteEnded(std::function<void()> ended)
{
    CFileSyncer::Instance().SetEnded(std::move(ended));
}

std::vector<tagUnsavedFile> Finish()
{
    return CFileSyncer::Instance().Finish();
}

} // namespace kavo::win::detail
