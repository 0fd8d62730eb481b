#include "platform/win/DamagedFile.h"

#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace kavo {
namespace {

std::mutex g_lock;
DamagedFileNotice g_notice;
std::set<std::filesystem::path> g_kept;
// Kept before any notice was installed (the login reads the settings and the
// language before the main window exists): told when one is.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> g_untold;
UnsavedFileNotice g_unsavedNotice;

// The regular file at file, open for reading, not through a link (a link
// planted there may point at another user's file) and without waiting on a
// pipe; -1 for anything else, a folder included.
int OpenRegular(const std::filesystem::path& file, unsigned& mode)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    mode = st.st_mode & 0777;
    return fd;
}

} // namespace

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file)
{
    std::filesystem::path copy = file;
    copy += ".bad";
    struct stat st{};
    if (::lstat(file.c_str(), &st) != 0)
        return {};
    DamagedFileNotice notice;
    {
        std::lock_guard lock(g_lock);
        if (g_kept.count(file))
            return S_ISREG(st.st_mode) ? copy : std::filesystem::path();
        unsigned mode = 0;
        const int fd = OpenRegular(file, mode);
        // Something else at the name (a folder, a pipe, a link) is no file to
        // copy: it is left as it stands, and the user is told of it all the same.
        const bool copied = fd >= 0 && CAtomicFile::CopyWithMode(copy, fd, mode);
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 && !copied)
            return {};
        if (!copied)
            copy.clear();
        g_kept.insert(file);
        notice = g_notice;
        if (!notice)
            g_untold.emplace_back(file, copy);
    }
    if (notice)
        notice(file, copy);
    return copy;
}

void SetDamagedFileNotice(DamagedFileNotice notice)
{
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> untold;
    {
        std::lock_guard lock(g_lock);
        g_notice = notice;
        untold.swap(g_untold);
        if (!notice)
            untold.clear();
    }
    for (const auto& [file, copy] : untold)
        notice(file, copy);
}

void SetUnsavedFileNotice(UnsavedFileNotice notice)
{
    std::lock_guard lock(g_lock);
    g_unsavedNotice = std::move(notice);
}

bool TellFileNotSaved(const tagUnsavedFile& unsaved)
{
    UnsavedFileNotice notice;
    {
        std::lock_guard lock(g_lock);
        notice = g_unsavedNotice;
    }
    if (notice)
        notice(unsaved);
    return static_cast<bool>(notice);
}

} // namespace kavo
