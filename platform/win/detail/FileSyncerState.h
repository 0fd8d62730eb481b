#pragma once

// Private to the syncer's files (FileSyncer*.cpp): the writes, removals and
// moves on their way, and the syncer that holds them. FileSyncer.cpp hands
// them over in turn, FileSyncerReads.cpp answers what a read finds meanwhile,
// FileSyncerLanding.cpp is the syncer's thread that lands them, and
// FileSyncerWaits.cpp those who wait for them, the program's end included.

#include "platform/win/WinTypes.h"
#include "platform/win/detail/FileSyncer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

using Clock = std::chrono::steady_clock;
using WritePtr = std::shared_ptr<tagWriteState>;

// The program's end waits this long at most, by the layer's clock, for the
// writes still owed.
inline constexpr ULONGLONG kEndWaitMs = 10000;
// A worker's act, a move or an in-place write waits this long at most for
// another act at the name, or for the file's write on its way.
inline constexpr std::chrono::seconds kLandWait{10};
// A write the disk refused is tried again after these, doubling.
inline constexpr std::chrono::milliseconds kFirstRetry{1000};
inline constexpr std::chrono::milliseconds kLastRetry{60000};

// Any turn: what a read finds is what was written or done last.
inline constexpr std::uint64_t kLatest = std::numeric_limits<std::uint64_t>::max();

// The name a file's writes and acts are known by.
std::string KeyOf(const std::filesystem::path& file);
// A write or an act the disk refused with the errno value code.
tagUnsavedFile UnsavedOf(const std::filesystem::path& file, int code, const std::string& what);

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

class CFileSyncer
{
public:
    static thread_local tagAwaitList* t_awaits;

    // Handing over, in turn (FileSyncer.cpp).
    static CFileSyncer& Instance();
    bool Add(tagLaterWrite write);
    std::uint64_t TakeTurn(const std::string& key);
    void EndTurn(const std::string& key);
    int Act(const std::string& key, std::uint64_t turn, const std::function<int()>& act, bool* late);
    int Move(const std::filesystem::path& from, const std::filesystem::path& to, const std::function<int()>& rename);
    int Remove(const std::filesystem::path& file, const std::function<int()>& remove);

    // What a read finds on its way (FileSyncerReads.cpp).
    int Open(const std::filesystem::path& file, bool& gone);
    OnItsWay Stat(const std::filesystem::path& file, struct stat& st);
    std::vector<std::string> Names(const std::filesystem::path& folder);
    bool IsTemp(const std::filesystem::path& path);

    // Those who wait, and the end (FileSyncerWaits.cpp).
    bool WaitLanded(const std::filesystem::path& file);
    void WaitAll();
    bool Settled(const tagAwaitList& list, std::vector<tagUnsavedFile>* failed);
    std::vector<tagUnsavedFile> StillOnTheirWay(const tagAwaitList& list);
    void LeaveAwait(const tagAwaitList& list);
    // The user knows of the file's trouble: not told again until a write lands.
    void Told(const std::filesystem::path& file);
    void SetEnded(std::function<void()> ended);
    std::vector<tagUnsavedFile> Finish();
    // The process's exit: no more writes are taken, those still owed are
    // tried once more within what is left of the end's bound, and the thread
    // ends.
    void Stop();

private:
    using Entries = std::map<std::string, CEntry>;

    // Waits, when it may and within a bound, until no act is under way at
    // the names and no removal or move of an earlier turn than the given one
    // waits for its turn at them; whether none does.
    bool Free(std::unique_lock<std::mutex>& hold, std::initializer_list<std::string> keys, bool mayWait,
              std::uint64_t turn);
    // The move once both names are free: the disk's file moves, and the
    // write of from on its way, if any, is carried to to.
    int MoveFree(std::unique_lock<std::mutex>& hold, const std::string& fromKey, const std::string& toKey,
                 const std::filesystem::path& to, std::uint64_t fromTurn, std::uint64_t toTurn,
                 std::uint64_t carriedTurn, const std::function<int()>& rename);
    // The newest removal or move waiting at the name of a turn before the
    // given one; null when none.
    const tagQueuedAct* QueuedBefore(const std::string& key, std::uint64_t before) const;
    bool QueuedAfter(const std::string& key, std::uint64_t after) const;
    // Whether a removal or a move over the name waits after the given turn.
    bool QueuedReplacing(const std::string& key, std::uint64_t after) const;
    // The turn of the last removal or move waiting at the name; 0 when none.
    std::uint64_t LastQueuedAt(const std::string& key) const;
    // After an act: those who wait for writes look again.
    int Woken(std::unique_lock<std::mutex>& hold, int code);
    void Prune(Entries::iterator it);
    // The temporary file of a write that will not land goes, outside the
    // lock, on the syncer's thread.
    void Doom(tagLaterWrite& write);
    // A write waiting that will never land: a later one took its place.
    void Overtake(tagWriteState& write);
    // A turn acted at the name: the writes of earlier turns waiting never land.
    void Acted(CEntry& entry, std::uint64_t turn);

    // What a read of the name finds as of the given turn: the last write or
    // waiting act before it; what a move brings is what its source held then.
    tagFound Resolve(const std::string& key, std::uint64_t before) const;

    // The syncer's thread (FileSyncerLanding.cpp).

    // The next removal or move to make: one whose time has come, with no
    // act under way, write of an earlier turn or earlier removal or move
    // left at its names.
    ActPtr NextAct(Clock::time_point now, Clock::time_point* wake);
    // Makes a removal or move handed over, the lock let go meanwhile. One the
    // disk refuses is told once and tried again, as a write is.
    void RunAct(std::unique_lock<std::mutex>& hold, const ActPtr& act);
    // The next write to land: the oldest one whose time has come, and that
    // no removal or move of an earlier turn waits before.
    Entries::iterator Next(Clock::time_point now, Clock::time_point* wake);
    void Run();
    // Flushes the write, renames it into place in its turn and flushes the
    // folder, the lock let go meanwhile: 0, or an errno value with what said.
    int Land(std::unique_lock<std::mutex>& hold, const WritePtr& write, std::string& what);
    void Sweep(std::unique_lock<std::mutex>& hold);
    // The rename of the syncer's write at the name it has now, in its turn.
    int Place(std::unique_lock<std::mutex>& hold, const WritePtr& write, bool* late, std::filesystem::path* placed);
    // After a write: a refused one waits to be written again from its bytes
    // (unless a later one took its place), and is told unless its owner
    // awaits it; at the program's end it is tried no more.
    std::optional<tagUnsavedFile> Ended(const WritePtr& write, int code, const std::string& what);
    // A refused write no owner answers for: written again from its bytes
    // unless a later write waits to take its place, or named at the end;
    // what to tell, when the user was not told yet.
    std::optional<tagUnsavedFile> Refused(const WritePtr& write);
    static bool Tell(const tagUnsavedFile& unsaved) { return TellFileNotSaved(unsaved); }

    // Each write, removal and move still owed is tried once more, a refused
    // one at once, within the end's bound; returns those that were not made,
    // done saying whether none is left.
    std::vector<tagUnsavedFile> LastTry(std::unique_lock<std::mutex>& hold, bool* done);
    static void TellOnStderr(const std::vector<tagUnsavedFile>& unsaved);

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

} // namespace kavo::win::detail
