#pragma once

#include <filesystem>
#include <functional>

namespace kavo {

// A file of the user's that exists but could not be read is kept aside before
// anything can write over it: copied to "<file>.bad" through the atomic
// writer, so a link planted at that name is replaced, never followed. The
// first time in a run for a file, the notice the program installed tells the
// user (a copy made before any notice is installed is told when one is);
// later calls for the same file keep the copy already made and tell nothing.
// Only a regular file is copied, read without following a link, and the copy
// is never wider in rights than the file. Returns the copy's path; empty when
// no copy could be made.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file);

// Called on the thread that found the damage, with the file and its copy.
// Installing null removes the notice and forgets what was not told.
using DamagedFileNotice = std::function<void(const std::filesystem::path& file, const std::filesystem::path& copy)>;
void SetDamagedFileNotice(DamagedFileNotice notice);

} // namespace kavo
