#pragma once

// One writer for the files of a program folder: the process that runs the
// program there holds an exclusive lock (flock) on a lock file in the
// folder. The system lets the lock go when the process ends, however it ends
// (a kill included), so a lock left behind never keeps the program out; a
// copy started in another folder takes that folder's own lock.

#include <filesystem>
#include <string>

namespace kavo {

inline constexpr char kFolderLockName[] = "KavoVideoMonitor.lock";

enum class FolderLock
{
    Taken,      // this process is the folder's writer (also when the folder takes no new file at all)
    Held,       // another process runs the program in the folder
    Unusable,   // something other than a regular file stands at the lock's name
};

// Takes the lock of folder for the rest of the process (a lock this process
// already holds is let go first). problem, when given, gets a one-line
// reason for Unusable.
FolderLock LockProgramFolder(const std::filesystem::path& folder, std::string* problem = nullptr);

// Lets the lock go: before the program starts its own next copy, which takes
// the folder over. Nothing when no lock is held.
void UnlockProgramFolder();

} // namespace kavo
