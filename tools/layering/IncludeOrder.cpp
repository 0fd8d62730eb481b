/*
 * Finds the includes of a source text and judges them one at a time against the folder order.
 * ReadIncludes collects the quoted paths; CheckInclude turns the file and an included path into
 * folders with FolderOf, compares their levels and answers with a reason or an empty string.
 */
#include "tools/layering/IncludeOrder.h"

namespace layering {

namespace {

bool Under(std::string_view path, std::string_view folder)
{
    // A slash must follow the name, so corelib/A.h is not under core. The length test comes first
    // to keep the index in range.
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

// Level of a system folder in the order, -1 for platform and other folders.
int LevelOf(std::string_view folder)
{
    const auto& order = FolderOrder();
    for (size_t level = 0; level < order.size(); ++level)
        for (std::string_view name : order[level])
            if (name == folder)
                return static_cast<int>(level);
    return -1;
}

}  // namespace

std::string FolderOf(std::string_view path)
{
    if (Under(path, "platform"))
        return "platform";
    for (const auto& level : FolderOrder())
        for (std::string_view folder : level)
            if (Under(path, folder))
                return std::string(folder);
    return {};
}

std::string CheckInclude(std::string_view file, std::string_view include)
{
    // The test helpers are built for the test executables only.
    if (Under(include, "testsupport") && !Under(file, "testsupport") && file.find("/tests/") == std::string_view::npos)
        return "only tests include testsupport/";
    const std::string from = FolderOf(file);
    const std::string to = FolderOf(include);
    // A path outside the known folders is not judged, on either side. Once platform is ruled out
    // too, both folders are in the order and LevelOf cannot give -1.
    if (from.empty() || to.empty() || to == "platform" || from == to)
        return {};
    if (from == "platform")
        return "platform/ includes the system folder " + to;
    const int fromLevel = LevelOf(from);
    const int toLevel = LevelOf(to);
    // From playback (level 5), shell (6) is refused here and emap (also 5) below, while core (0)
    // is allowed.
    if (toLevel > fromLevel)
        return from + " includes " + to + ", which lies above it";
    if (toLevel == fromLevel)
        return from + " includes its peer " + to + " (peers meet through the role interfaces of core/)";
    return {};
}

std::vector<Include> ReadIncludes(std::string_view text)
{
    std::vector<Include> found;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '#') {
            std::string_view rest = line.substr(first + 1);
            // After a lone # the search gives npos; the minimum limits the removal to what is
            // there, as removing more is undefined.
            rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
            if (rest.substr(0, 7) == "include") {
                const size_t open = rest.find('"');
                // An include in angle brackets has no quote and is passed over. npos is carried on
                // as it is, since npos + 1 would wrap to 0.
                const size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
                if (close != std::string_view::npos)
                    found.push_back({lineNumber, std::string(rest.substr(open + 1, close - open - 1))});
            }
        }
        start = end + 1;
    }
    return found;
}

}  // namespace layering
