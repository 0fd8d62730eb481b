#pragma once

// Private: the files the interface thread writes, on their way to the disk.
// While it runs the message loop, the interface thread fills a temporary
// file beside the file and hands it over; a thread of the layer flushes it,
// renames it over the file and flushes the folder, so the name holds a whole
// file, old or new, whenever the power goes, and no message waits for the
// disk. Until the rename the layer's reads find what was written last
// (OpenOnItsWay, StatOnItsWay), and a later write of the file takes the
// place of the one still waiting, unless another owner awaits that one: it
// then lands first, on its own. A slow disk holds one write a file and
// owner, not one a call.
//
// Every write, delete or move of a file, on whatever thread, takes a turn
// (CTurn): what it does to the name happens only when no later turn has done
// so already, so an older write never lands over a newer one. Acts at one
// name happen one at a time, outside the syncer's lock: a rename the disk
// stalls holds that name alone. The interface thread in its loop never
// waits for another's act: it finds the name busy instead, and a removal or
// a move that finds it busy is handed to the syncer, which makes it in its
// turn once the acts before it at its names have ended (the stalled rename
// has landed what it renames, which then goes or moves with the file).
// Meanwhile the layer's reads find the file gone, or moved.
//
// A write the disk refused after the call returned is told by the notice of
// DamagedFile.h (or to the one who awaits it) and written again from its
// bytes until it lands or the program ends (Finish).

#include "platform/win/DamagedFile.h"

#include <sys/stat.h>

#include <ctime>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::win::detail {

// Writes all of bytes at the file's current end; 0 or an errno value.
int WriteAll(int fd, std::string_view bytes);

// True on the interface thread while it runs the message loop: its durable
// writes are flushed by the syncer, and it waits on no other thread's act.
// Before the loop (the start) and after it (the end) no message can wait
// for the disk, and a write is on it when it returns, as on any other thread.
bool WritesLater();

// The disk's flush (fsync) and the rename that puts a write in place: 0 or
// an errno value.
int Flush(int fd);
int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// The disk below Flush and Rename: the system's calls, or those of a test
// program that makes faults with them (platform/testing/TestDisk.h). Set
// once at the start of the process, before anything is written, and kept.
struct tagDisk
{
    int (*flush)(int fd);
    int (*rename)(const char* from, const char* to);
};
void SetDisk(const tagDisk& disk);
// Flushes the folder that holds file.
int FlushFolderOf(const std::filesystem::path& file);

struct tagLaterWrite
{
    std::filesystem::path file;
    // Filled, beside file; empty once it was removed after a refusal.
    std::filesystem::path temp;
    // What the file is to hold, written again from here when the disk
    // refused it; null for a copy of another file, whose source stays.
    std::shared_ptr<const std::string> bytes;
    unsigned mode = 0600;
    // When it was handed over: the time a read of the file finds.
    timespec written{};
};

// Hands a write over and takes its turn; false when the syncer takes no
// more (the program is ending): the caller flushes it on its own thread.
bool SyncLater(tagLaterWrite write);

// A turn of the file's writes, taken on the calling thread.
class CTurn
{
public:
    explicit CTurn(const std::filesystem::path& file);
    ~CTurn();
    CTurn(const CTurn&) = delete;
    CTurn& operator=(const CTurn&) = delete;

    // Runs act (a rename or an opening at the name) unless a later turn has
    // acted on the name already; act's result, or 0 with late set when it
    // was not run (the later one stands). Once act succeeded, the writes of
    // earlier turns still on their way never land. EBUSY, without running
    // act, when another thread's act at the name is under way, or an earlier
    // turn's removal or move of it waits in the syncer, and the caller may
    // not wait for it (WritesLater) or it outlasted the bound.
    int Act(const std::function<int()>& act, bool* late = nullptr);

private:
    std::string m_key;
    std::uint64_t m_turn;
};

// Removes file in turn: remove runs the removal of what the disk holds
// (ENOENT when nothing), and the writes of the file still on their way never
// land. When an act at the name is under way and the caller may not wait
// for it (or it outlasted the bound), remove is handed to the syncer and run
// once the acts before it have ended, ENOENT then counting as done: the
// removal is certain, and reads find no file meanwhile. 0 (done or handed
// over) or remove's errno value.
int RemoveInTurn(const std::filesystem::path& file, const std::function<int()>& remove);

// Moves the file from to to in turn: rename runs the move of what the disk
// holds at from (ENOENT when nothing: a file only on its way). A write of
// from still on its way goes with it and lands at to, never at from. When an
// act at either name is under way and the caller may not wait for it (or it
// outlasted the bound), rename is handed to the syncer as a removal is, and
// moves what the act before it landed; reads find the file at to meanwhile.
// 0 or an errno value: EBUSY as CTurn::Act when the names lie on two file
// systems; EXDEV when a write on its way would have to cross file systems.
int MoveInTurn(const std::filesystem::path& from, const std::filesystem::path& to,
               const std::function<int()>& rename);

// A descriptor open for reading on what was written to file last while it
// is on its way to the disk, or on what a move onto it on its way moves; -1
// when nothing is (errno untouched), or with gone set (errno ENOENT) when
// the file's removal, or its move away, is on its way.
int OpenOnItsWay(const std::filesystem::path& file, bool& gone);
// What the layer's reads find of a file on its way.
enum class OnItsWay
{
    Nothing,   // nothing is: the disk holds the file
    There,     // st holds a regular file of its size
    Gone,      // its removal or its move away is on its way
};
// A file written on its way has st_dev 0 and an st_ino that changes with
// every write; one moved onto file the stat of what moves.
OnItsWay StatOnItsWay(const std::filesystem::path& file, struct stat& st);
// The names of files in folder on their way to the disk.
std::vector<std::string> NamesOnTheirWay(const std::filesystem::path& folder);
// Whether path is the temporary file of a write on its way.
bool IsTempOnItsWay(const std::filesystem::path& path);
// Whether nothing is on its way to file (a write, a removal, a move from or
// to it), or what is was refused by the disk (and told): before it is
// written in place. Waits for it within a bound, except on the interface
// thread in its loop, which only looks.
bool WaitLanded(const std::filesystem::path& file);
// Waits, within a bound, until the same holds for every file: before
// another program is given the program's files, and between tests.
void WaitAllLanded();

// The writes an owner awaits (AwaitedWrites.h): those handed over on the
// thread while the list is the innermost one. Each is the owner's own: no
// other writer's refusal is told to it, and no other owner's write takes
// its place before it landed.
struct tagWriteState;
struct tagAwaitList
{
    std::vector<std::shared_ptr<tagWriteState>> writes;
    tagAwaitList* outer = nullptr;
};
void EnterAwait(tagAwaitList& list);
// Sets the thread's innermost list (null: none) and returns the one before:
// while its owner waits, the writes of other handlers are not its own.
tagAwaitList* SwapAwait(tagAwaitList* list);
// Leaves the list; a refusal of its writes not taken by Settled is told by
// the notice and written again, as any write's.
void LeaveAwait(tagAwaitList& list);
// Whether every write of the list has landed (or a later write stands at
// its name) or was refused; the refused ones (taken: the caller tells them,
// the file stays as it was) in failed.
bool Settled(const tagAwaitList& list, std::vector<tagUnsavedFile>* failed);
// The writes of the list still on their way, as not saved yet: the program
// ends before its owner may wait for them. They stay owed: the end lands
// them or names them.
std::vector<tagUnsavedFile> StillOnTheirWay(const tagAwaitList& list);
// Called on the thread that ended a write or an act; null to stop.
void SetWriteEnded(std::function<void()> ended);

// The program's end, once its message loop is over (the interface thread
// hands no more writes over): each write still owed is tried once more, a
// refused one at once, within the end's bound (by the layer's clock);
// returns those that did not land. At the process's exit the syncer waits
// what is left of that bound (the whole bound when Finish was not called),
// tells on stderr what did not land, and takes no more writes.
std::vector<tagUnsavedFile> Finish();

} // namespace kavo::win::detail
