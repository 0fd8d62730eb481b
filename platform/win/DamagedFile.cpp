#include "platform/win/DamagedFile.h"

#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string>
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

// The bytes and rights of a regular file, read without following a link
// (a link planted there may point at another user's file) and without
// waiting on a pipe. False for anything else, a folder included.
bool ReadRegularFile(const std::filesystem::path& file, std::string& bytes, unsigned& mode)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    mode = st.st_mode & 0777;
    char buffer[65536];
    while (read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            read = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return read;
}

} // namespace

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file)
{
    std::filesystem::path copy = file;
    copy += ".bad";
    DamagedFileNotice notice;
    {
        std::lock_guard lock(g_lock);
        if (g_kept.count(file))
            return copy;
        std::string bytes;
        unsigned mode = 0;
        if (!ReadRegularFile(file, bytes, mode) || !CAtomicFile::WriteWithMode(copy, bytes, mode))
            return {};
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

} // namespace kavo
