#pragma once

#include <string>

// The notice a crash leaves beside the program for its next start, which
// tells the user: three lines at most, the head below, "signal N" and, when
// the dump went to its file, "dump PATH".
inline constexpr char kCrashNoticeHead[] = "crash notice";

// What a notice says.
struct tagCrashNotice
{
    int signal = 0;
    // The dump's path; empty when the dump could not go to its file.
    std::string dumpPath;
};

enum class CrashNoticeState
{
    None,    // nothing at the notice's name: the last run did not crash
    Found,
    Damaged, // a notice that does not read as one, or something other than a file
};

// Reads the notice at path without following a link, without waiting on a
// pipe, and without reading more than a notice can hold.
CrashNoticeState ReadCrashNotice(const std::string& path, tagCrashNotice* notice);

// Removes the notice once it was told, or a damaged one; something other
// than a regular file at its name is left as it stands. False when nothing
// was removed.
bool RemoveCrashNotice(const std::string& path);
