// Those who wait for the writes on their way: a reader of a file, an owner
// who answers for its own writes, and the program's end.

#include "platform/win/detail/FileSyncerState.h"

#include "platform/win/Clock.h"
#include "platform/win/WinError.h"

#include <cstdio>

namespace kavo::win::detail {

namespace {

// A write still on its way when time ran out.
tagUnsavedFile NotYetOf(const std::filesystem::path& file, const std::string& why)
{
    tagUnsavedFile unsaved;
    unsaved.file = file;
    unsaved.why = why;
    unsaved.error = ERROR_TIMEOUT;
    return unsaved;
}

} // namespace

// Returns whether nothing of this file is on its way any more. When WritesLater() is true it does
// not wait but reports the present state; otherwise it waits up to kLandWait.
bool CFileSyncer::WaitLanded(const std::filesystem::path& file)
{
    const std::string key = KeyOf(file);
    const bool mayWait = !WritesLater();
    std::unique_lock hold(m_lock);
    // A write or act the disk refused is waited for no longer: it was told.
    const auto landed = [&] {
        const auto it = m_entries.find(key);
        // No entry at all counts as landed. Queued acts are checked as well, since a removal or
        // move can be pending at a name that has no writes.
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

// The same wait as WaitLanded, over all names at once; running out of time is only reported on
// stderr, and the caller learns nothing of it.
void CFileSyncer::WaitAll()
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

// Returns false, with nothing taken, while even one write of the list is on its way; only then are
// the refusals handed over. Each is marked taken, also when failed is null, so a second call does
// not report it again.
bool CFileSyncer::Settled(const tagAwaitList& list, std::vector<tagUnsavedFile>* failed)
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
        // The caller now knows of the failure, so Refused will not have the same file told a
        // second time.
        if (it != m_entries.end())
            it->second.told = true;
        // One report for each file: two refused writes of the same file give a single item, with
        // the reason of the first.
        if (failed && std::none_of(failed->begin(), failed->end(), [&](const tagUnsavedFile& unsaved) {
                return unsaved.file == write->write.file;
            }))
            failed->push_back(UnsavedOf(write->write.file, write->code, write->what));
    }
    return true;
}

std::vector<tagUnsavedFile> CFileSyncer::StillOnTheirWay(const tagAwaitList& list)
{
    std::vector<tagUnsavedFile> unsaved;
    std::lock_guard hold(m_lock);
    for (const WritePtr& write : list.writes)
        if (write->fate == WriteFate::OnItsWay)
            unsaved.push_back(NotYetOf(write->write.file, "not on the disk yet as the program ends"));
    return unsaved;
}

// Ends the ownership of the listed writes. Refusals not taken are handled now as for a write
// without an owner; a write still on its way gets the same treatment from Ended later, because its
// owner is already cleared.
void CFileSyncer::LeaveAwait(const tagAwaitList& list)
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
            // After Refused, which may have put the write back among the waiting ones or created
            // the entry.
            Prune(m_entries.find(write->key));
        }
        m_changed.notify_all();
    }
    // Told outside the lock, since Told locks m_lock itself.
    for (const tagUnsavedFile& unsaved : untold)
        if (Tell(unsaved))
            Told(unsaved.file);
}

void CFileSyncer::Told(const std::filesystem::path& file)
{
    std::lock_guard hold(m_lock);
    // The entry may have been pruned since the lock was released; then there is nothing to mark.
    const auto it = m_entries.find(KeyOf(file));
    if (it != m_entries.end())
        it->second.told = true;
}

void CFileSyncer::SetEnded(std::function<void()> ended)
{
    std::lock_guard hold(m_lock);
    // The syncer's thread calls a copy, so the former function may still run once after this
    // returns.
    m_ended = std::move(ended);
}

// Gives pending work until kEndWaitMs from now and returns what did not make it. The thread keeps
// running; Stop ends it.
std::vector<tagUnsavedFile> CFileSyncer::Finish()
{
    std::unique_lock hold(m_lock);
    m_endBy = CClock::TickMs() + kEndWaitMs;
    return LastTry(hold, nullptr);
}

void CFileSyncer::Stop()
{
    std::unique_lock hold(m_lock);
    m_closed = true;
    // A deadline set by Finish is kept, so that Finish followed by Stop shares one waiting time
    // instead of having two.
    if (m_endBy == 0)
        m_endBy = CClock::TickMs() + kEndWaitMs;
    bool done = false;
    const std::vector<tagUnsavedFile> unsaved = LastTry(hold, &done);
    m_stopping = true;
    m_changed.notify_all();
    hold.unlock();
    if (m_thread.joinable()) {
        // Joined only when all work is settled. Otherwise the thread may be stuck in a disk call,
        // and joining could hold up the program's end without limit.
        if (done)
            m_thread.join();
        else
            m_thread.detach();
    }
    TellOnStderr(unsaved);
    hold.lock();
    // Removes the temporary files doomed since the thread's last sweep.
    Sweep(hold);
}

// Makes all pending work due at once and waits for it until m_endBy. The list returned joins the
// refusals recorded in m_unsaved with what is still pending; done, when given, receives whether
// everything was settled.
std::vector<tagUnsavedFile> CFileSyncer::LastTry(std::unique_lock<std::mutex>& hold, bool* done)
{
    for (auto& [key, entry] : m_entries) {
        // From here a refusal is recorded instead of being scheduled again, and pauses already
        // running are cut short.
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
    // Emptying m_unsaved keeps a second call, such as Stop after Finish, from returning the same
    // refusals again.
    unsaved.swap(m_unsaved);
    // At most one item for each name: the write being landed, or else the newest of those waiting.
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

void CFileSyncer::TellOnStderr(const std::vector<tagUnsavedFile>& unsaved)
{
    for (const tagUnsavedFile& file : unsaved)
        std::fprintf(stderr, "%s was not saved: %s\n", file.file.c_str(), file.why.c_str());
}

} // namespace kavo::win::detail
