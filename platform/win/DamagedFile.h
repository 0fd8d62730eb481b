#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kavo {

// A file of the user's that exists but could not be read is kept aside before
// anything can write over it: copied to "<file>.bad" through the atomic
// writer, so a link planted at that name is replaced, never followed. The
// first time in a run for a file, the notice the program installed tells the
// user (a copy made before any notice is installed is told when one is);
// later calls for the same file keep the copy already made and tell nothing.
// Only a regular file is copied, read a piece at a time without following a
// link, and the copy is never wider in rights than the file. Something else
// at the name (a folder, a pipe, a link) is told with an empty copy and left
// as it stands. Returns the copy's path; empty when no copy could be made.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file);

// Called on the thread that found the damage, with the file and its copy
// (empty when what stands at the file's name is no regular file).
// Installing null removes the notice and forgets what was not told.
using DamagedFileNotice = std::function<void(const std::filesystem::path& file, const std::filesystem::path& copy)>;
void SetDamagedFileNotice(DamagedFileNotice notice);

// A file of the user's that could not be saved (too large to be read back,
// a full disk): the changes live on only in memory, and the notice the
// program installed tells the user, with why in words. Records appended to
// a file (log rows, alarm records) that could not be stored are told the
// same way: they wait in memory and are lost if the program ends first.
// Called on the thread that tried; the caller tells once until a save
// succeeds again.
struct tagUnsavedFile
{
    std::filesystem::path file;
    std::string why;
    // The cause is a full disk (or quota).
    bool diskFull = false;
    // Records waiting to be appended, rather than a file's changes.
    bool records = false;
    // The cause as a Windows error code (WinError.h), 0 when none is known.
    unsigned error = 0;
};
using UnsavedFileNotice = std::function<void(const tagUnsavedFile& unsaved)>;
void SetUnsavedFileNotice(UnsavedFileNotice notice);
// Whether a notice was installed to tell it.
bool TellFileNotSaved(const tagUnsavedFile& unsaved);

} // namespace kavo
