// The syncer's thread: it lands the writes handed over (flush, rename into
// place, flush of the folder) and makes the removals and moves that found
// their names busy, each in its turn; what the disk refuses is told and
// tried again.

#include "platform/win/detail/FileSyncerState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kavo::win::detail {

namespace {

// A new temporary file beside the write's file holding its bytes; 0 or an
// errno value.
int Refill(tagLaterWrite& write)
{
    // The temporary file lies in the same folder as the target, so the later rename stays within
    // one file system. mkstemp writes the name it chose into this string.
    std::string temp = write.file.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    ::fchmod(fd, write.mode);
    int code = WriteAll(fd, *write.bytes);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    // On failure the half-written file is removed and write.temp keeps its old value, so a caller
    // finds a new path there only after success.
    if (code != 0) {
        ::unlink(temp.c_str());
        return code;
    }
    write.temp = temp;
    return 0;
}

} // namespace

// Gives the first queued act that can run now, or null. An act is passed over when one of its
// names is busy or its retry time has not come; for the latter, wake is lowered to the earliest
// such time so that Run knows how long to sleep. The lock must be held.
ActPtr CFileSyncer::NextAct(Clock::time_point now, Clock::time_point* wake)
{
    for (std::size_t i = 0; i < m_queued.size(); ++i) {
        const ActPtr& act = m_queued[i];
        // A name is blocked by an earlier act in the queue that touches it, even one that is only
        // waiting for its retry, by work going on at the name, or by an older waiting write. An
        // act of turn 7 waits behind a write of turn 5, but not behind one of turn 9.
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

// Takes the lock held and returns it held, but lets go of it twice: for the act itself and for the
// callbacks. What was read from m_entries or m_queued before the call may have changed after it.
void CFileSyncer::RunAct(std::unique_lock<std::mutex>& hold, const ActPtr& act)
{
    std::vector<std::string> keys{act->fromKey};
    if (act->move)
        keys.push_back(act->toKey);
    // The marks keep other work off these names while the lock is released. Entries are created
    // here when missing, which is why Prune runs over the same keys below.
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
    // An owed act stays in m_queued and is tried again; on the last try a failure goes to
    // m_unsaved instead and the act leaves the queue.
    const bool owed = code != 0 && !m_lastTry;
    if (code == 0) {
        for (const std::string& key : keys)
            Acted(m_entries[key], act->turn);
    } else if (!owed) {
        m_unsaved.push_back(UnsavedOf(act->Named(), code, act->What()));
    } else {
        // Only the first refusal is told; later ones of the same act are silent. The flag also
        // lets WaitLanded and WaitAll stop waiting for it.
        if (!act->refused)
            tell = UnsavedOf(act->Named(), code, act->What());
        act->refused = true;
        // The pause doubles with each refusal: a first backoff of b gives b, 2b, 4b and so on, up
        // to kLastRetry.
        act->retryAt = Clock::now() + act->backoff;
        act->backoff = std::min<Clock::duration>(act->backoff * 2, kLastRetry);
    }
    // Searched for by value, as the queue may have changed while the lock was released.
    if (!owed)
        m_queued.erase(std::find(m_queued.begin(), m_queued.end(), act));
    for (const std::string& key : keys)
        Prune(m_entries.find(key));
    m_changed.notify_all();
    // Copied under the lock and called without it, so SetEnded can replace m_ended at the same
    // moment.
    std::function<void()> ended = m_ended;
    hold.unlock();
    if (tell)
        Tell(*tell);
    if (ended)
        ended();
    hold.lock();
}

// Picks the name whose oldest waiting write has the lowest turn: with fronts 8, 3 and 5 it is the
// one with 3. Only the front of each list counts, so the writes of one file land in their order.
// Gives end() when none is due, with wake lowered to the nearest retry.
CFileSyncer::Entries::iterator CFileSyncer::Next(Clock::time_point now, Clock::time_point* wake)
{
    auto next = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const CEntry& entry = it->second;
        // A write also stands back for a queued act of an earlier turn at its name, the
        // counterpart of the check in NextAct; comparing turns both ways keeps the two from
        // waiting for each other.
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

// Each round does one thing and then looks again from the top: remove doomed temporary files, else
// run an act, else land a write, else sleep. The lock is held whenever the shared state is read.
void CFileSyncer::Run()
{
    std::unique_lock hold(m_lock);
    for (;;) {
        if (!m_doomed.empty()) {
            Sweep(hold);
            continue;
        }
        Clock::time_point wake = Clock::time_point::max();
        // Held by its own pointer, since RunAct takes the act out of m_queued while still using
        // it.
        if (const ActPtr act = NextAct(Clock::now(), &wake)) {
            RunAct(hold, act);
            continue;
        }
        auto it = Next(Clock::now(), &wake);
        if (it == m_entries.end()) {
            // Work that is only waiting for a retry counts as busy, so a stopping thread leaves
            // only once the queue and the waiting lists are empty.
            const bool busy = !m_queued.empty() ||
                              std::any_of(m_entries.begin(), m_entries.end(),
                                          [](const auto& item) { return !item.second.waiting.empty(); });
            if (m_stopping && !busy)
                return;
            // An untouched wake means no retry is pending, and only a notification can bring new
            // work.
            if (wake == Clock::time_point::max())
                m_changed.wait(hold);
            else
                m_changed.wait_until(hold, wake);
            continue;
        }
        CEntry& entry = it->second;
        const WritePtr write = entry.waiting.front();
        // The write moves from waiting to working under one hold of the lock, so that reads still
        // find it while it lands.
        entry.waiting.pop_front();
        entry.working = write;
        m_working = write;
        std::string what;
        const int code = Land(hold, write, what);
        m_working.reset();
        std::optional<tagUnsavedFile> tell = Ended(write, code, what);
        std::function<void()> ended = m_ended;
        // Told takes m_lock itself, and the mutex is not recursive, so the lock must be released
        // before this.
        hold.unlock();
        if (tell && Tell(*tell))
            Told(tell->file);
        if (ended)
            ended();
        hold.lock();
    }
}

// Takes one write to the disk: open its temporary file or fill a new one, flush it, rename it into
// place, flush the folder. Returns 0 or an errno value, with the reason in what. The lock is held
// on entry and on return but released around the disk work.
int CFileSyncer::Land(std::unique_lock<std::mutex>& hold, const WritePtr& write, std::string& what)
{
    tagLaterWrite& own = write->write;
    // Filled again beside the file when a move carried it to another folder.
    if (own.bytes && !own.temp.empty() && own.temp.parent_path() != own.file.parent_path())
        Doom(own);
    // Copied under the lock, because own belongs to the shared state and must not be read while
    // the lock is released.
    const tagLaterWrite again{own.file, {}, own.bytes, own.mode, {}};
    std::filesystem::path temp = own.temp;
    hold.unlock();
    // Tells the two messages apart: it stays true while no file could be opened, giving "cannot
    // write", and turns false once there is one to flush.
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
        // The bytes must be on the disk before the rename; otherwise a crash could leave the name
        // pointing at an incomplete file.
        code = Flush(fd);
        if (::close(fd) != 0 && code == 0)
            code = errno;
    }
    if (code != 0 && !temp.empty())
        ::unlink(temp.c_str());
    hold.lock();
    // After a failure the path is emptied along with the file, so a further try goes through
    // Refill.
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
    // The rename itself survives a crash only once the folder is flushed. A failure here is
    // reported as a refusal although the file already stands at its name.
    code = FlushFolderOf(placed);
    hold.lock();
    if (code != 0)
        what = "cannot flush the folder of " + placed.string() + " to the disk";
    return code;
}

void CFileSyncer::Sweep(std::unique_lock<std::mutex>& hold)
{
    // The list is swapped out under the lock and worked through without it; paths doomed meanwhile
    // wait for the next sweep.
    std::vector<std::filesystem::path> doomed;
    doomed.swap(m_doomed);
    hold.unlock();
    for (const std::filesystem::path& temp : doomed)
        ::unlink(temp.c_str());
    hold.lock();
}

int CFileSyncer::Place(std::unique_lock<std::mutex>& hold, const WritePtr& write, bool* late,
                       std::filesystem::path* placed)
{
    // A worker's act at the name ends first; a move cannot carry the
    // write while the name is busy, so its name stays.
    if (!Free(hold, {write->key}, true, write->turn))
        return EBUSY;
    // If the name was last acted on by turn 6, a write of turn 4 is late: nothing is renamed and 0
    // is returned, as newer content must not be replaced by older.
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

// Settles the fate of a write that Land is done with. The entry for its key must still exist.
// Returns what should be told, for the caller to tell once the lock is released.
std::optional<tagUnsavedFile> CFileSyncer::Ended(const WritePtr& write, int code, const std::string& what)
{
    const auto it = m_entries.find(write->key);
    CEntry& entry = it->second;
    if (entry.working == write)
        entry.working.reset();
    std::optional<tagUnsavedFile> tell;
    if (code == 0) {
        // Land also returns 0 for a late write, so success alone does not mean that it landed.
        write->fate = entry.acted > write->turn ? WriteFate::Overtaken : WriteFate::Landed;
    } else if (entry.acted > write->turn || QueuedReplacing(write->key, write->turn)) {
        write->fate = WriteFate::Overtaken;
    } else {
        write->fate = WriteFate::Refused;
        write->code = code;
        write->what = what;
        // A refusal with an owner is left for Settled to hand over, or for LeaveAwait if the owner
        // goes without taking it.
        if (!write->owner)
            tell = Refused(write);
    }
    Prune(it);
    m_changed.notify_all();
    return tell;
}

// Decides what follows a refusal nobody answers for: nothing when a newer write waits at the name,
// an entry in m_unsaved on the last try, otherwise another try later. Returns a value only when
// the file has not been told of yet.
std::optional<tagUnsavedFile> CFileSyncer::Refused(const WritePtr& write)
{
    CEntry& entry = m_entries[write->key];
    std::optional<tagUnsavedFile> tell;
    const bool replaced = !entry.waiting.empty();
    if (!replaced && entry.lastTry) {
        m_unsaved.push_back(UnsavedOf(write->write.file, write->code, write->what));
    } else if (!replaced) {
        // Only a write that still holds its bytes can be tried again, as its temporary file is
        // gone by now.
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

} // namespace kavo::win::detail
