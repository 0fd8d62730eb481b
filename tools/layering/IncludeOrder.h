#pragma once

// The order the system's folders depend in: a folder includes only folders
// below it, peers of one level reach each other through the role interfaces
// of core/, and platform/ includes no system folder. Written here once; the
// layering test walks the sources with it.

#include <string>
#include <string_view>
#include <vector>

namespace layering {

// Lowest first; the folders of one entry are peers.
inline const std::vector<std::vector<std::string_view>>& FolderOrder()
{
    static const std::vector<std::vector<std::string_view>> order = {
        {"core"},
        {"toolkit"},
        {"organisation"},
        {"schemes"},
        {"tvwall"},
        {"liveview", "alarm/engine", "alarm/centre", "playback", "emap"},
        {"shell"},
        {"app"},
    };
    return order;
}

// The system folder a repository path lies in ("alarm/centre/X.h" ->
// "alarm/centre"), "platform" for the platform layer, empty for anything else.
std::string FolderOf(std::string_view path);

// Why the file may not include that path, empty when it may. Besides the
// order: only tests include the test helpers of testsupport/.
std::string CheckInclude(std::string_view file, std::string_view include);

// One quoted #include of a source file.
struct Include
{
    int line = 0;
    std::string path;
};

// The quoted #include lines of a file's text.
std::vector<Include> ReadIncludes(std::string_view text);

}  // namespace layering
