#pragma once

#include <filesystem>
#include <functional>

namespace kavo {

// A file of the user's that exists but could not be read is kept aside before
// anything can write over it: copied to "<file>.bad" through the atomic
// writer, so a link planted at that name is replaced, never followed. The
// first time in a run for a file, the notice the program installed tells the
// user; later calls for the same file keep the copy already made and tell
// nothing. Returns the copy's path; empty when no copy could be made.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file);

// Called on the thread that found the damage, with the file and its copy.
using DamagedFileNotice = std::function<void(const std::filesystem::path& file, const std::filesystem::path& copy)>;
void SetDamagedFileNotice(DamagedFileNotice notice);

} // namespace kavo
