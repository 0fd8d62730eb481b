#include "platform/win/ProgramFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace kavo {
namespace {

std::mutex g_lock;
fs::path g_folder;
// The program folder as named (normal) and where it really lies, found once.
fs::path g_named;
fs::path g_real;
OutsideFolderNotice g_notice;
std::set<fs::path> g_told;
std::vector<std::pair<fs::path, fs::path>> g_untold;

const fs::path& ExecutableFolder()
{
    static const fs::path folder = [] {
        std::error_code error;
        return fs::read_symlink("/proc/self/exe", error).parent_path();
    }();
    return folder;
}

// Absolute, without "." and "..", and without a trailing separator.
fs::path Normal(const fs::path& path)
{
    std::error_code error;
    fs::path normal = fs::absolute(path, error).lexically_normal();
    if (error)
        normal = path.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

// True when inner is folder itself or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& folder)
{
    auto i = inner.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++i) {
        if (i == inner.end() || *i != *f)
            return false;
    }
    return true;
}

bool Refuse(const fs::path& folder, const fs::path& leadsTo)
{
    OutsideFolderNotice notice;
    {
        std::lock_guard lock(g_lock);
        if (g_told.insert(folder).second) {
            notice = g_notice;
            if (!notice)
                g_untold.emplace_back(folder, leadsTo);
        }
    }
    if (notice)
        notice(folder, leadsTo);
    errno = EACCES;
    return false;
}

} // namespace

void SetProgramFolder(const fs::path& folder)
{
    std::lock_guard lock(g_lock);
    g_folder = folder;
    g_named.clear();
    g_real.clear();
}

fs::path ProgramFolder()
{
    std::lock_guard lock(g_lock);
    return g_folder.empty() ? ExecutableFolder() : g_folder;
}

bool MayWriteAt(const fs::path& path)
{
    fs::path folder;
    fs::path real;
    {
        std::lock_guard lock(g_lock);
        if (g_named.empty()) {
            g_named = Normal(g_folder.empty() ? ExecutableFolder() : g_folder);
            std::error_code error;
            g_real = fs::weakly_canonical(g_named, error);
        }
        folder = g_named;
        real = g_real;
    }
    const fs::path target = Normal(path);
    if (target == folder || !IsWithin(target, folder) || real.empty())
        return true;
    std::error_code error;
    // The folders from the program folder down to the file's own, each
    // looked at without following it; a link among them must lead inside.
    fs::path at = folder;
    auto step = target.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f)
        ++step;
    for (auto last = std::prev(target.end()); step != last; ++step) {
        at /= *step;
        struct stat info{};
        if (::lstat(at.c_str(), &info) != 0)
            return true;   // nothing below exists yet: what is made there is made here
        if (!S_ISLNK(info.st_mode))
            continue;
        const fs::path leadsTo = fs::canonical(at, error);
        if (error)
            return Refuse(at, fs::read_symlink(at, error));
        if (!IsWithin(leadsTo, real))
            return Refuse(at, leadsTo);
    }
    return true;
}

void SetOutsideFolderNotice(OutsideFolderNotice notice)
{
    std::vector<std::pair<fs::path, fs::path>> untold;
    {
        std::lock_guard lock(g_lock);
        g_notice = notice;
        untold.swap(g_untold);
        if (!notice)
            untold.clear();
    }
    for (const auto& [folder, leadsTo] : untold)
        notice(folder, leadsTo);
}

} // namespace kavo
