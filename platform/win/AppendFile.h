#pragma once

// Lines appended to a file the program keeps growing (the daily alarm
// records): all of the bytes reach the file or none do. A write cut short
// part way (a full disk) is undone by cutting the file back to the length it
// had, so a later try never follows half a line. The file is created when
// missing and never reached through a link planted at its name.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kavo {

// True when every byte was appended. On failure the file is as it was,
// error (when given) says what failed and the thread's last error why
// (GetLastError: ERROR_DISK_FULL for a full disk).
bool AppendWhole(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// For tests: replaces the write of the bytes at the end of the open file
// (returns 0 or an errno value; it may write part of them first).
using AppendWriteFunction = std::function<int(int fd, std::string_view bytes)>;
void SetAppendWriteForTest(AppendWriteFunction write);

} // namespace kavo
