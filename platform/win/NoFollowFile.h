#pragma once

#include <cstdio>
#include <filesystem>

namespace kavo {

// std::fopen for the files the program writes in place (appended logs, a
// download's partial file): a link planted at the path is never followed, so
// the program writes only what it named. Modes as fopen's ("rb", "wb", "ab",
// "r+b", ...); null with errno ELOOP on a link and EINVAL on anything else
// that is no regular file (a pipe is never waited on).
std::FILE* OpenNoFollow(const std::filesystem::path& path, const char* mode);

} // namespace kavo
