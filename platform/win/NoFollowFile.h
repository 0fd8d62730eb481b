#pragma once

#include <cstdio>
#include <filesystem>

namespace kavo {

// std::fopen for the files the program writes in place (appended logs, a
// download's partial file): a link planted at the path is never followed, so
// the program writes only what it named. Modes as fopen's ("rb", "wb", "ab",
// "r+b", ...); null with errno ELOOP on a link, EINVAL on anything else that
// is no regular file (a pipe is never waited on), and EACCES when a folder
// of the program on the way leads outside it (ProgramFolder.h).
std::FILE* OpenNoFollow(const std::filesystem::path& path, const char* mode);

// A new, empty file at path for writing: whatever stood under its name (a
// stale file, a link) is removed first and the file created exclusively, so
// nothing is written through a link. The descriptor, or -1 with errno set.
int CreateFreshFile(const std::filesystem::path& path);

} // namespace kavo
