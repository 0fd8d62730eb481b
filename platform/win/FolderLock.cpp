#include "platform/win/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace kavo {
namespace {

std::mutex g_lock;
int g_fd = -1;

FolderLock Unusable(std::string* problem, const std::string& why)
{
    if (problem)
        *problem = why;
    return FolderLock::Unusable;
}

} // namespace

FolderLock LockProgramFolder(const std::filesystem::path& folder, std::string* problem)
{
    UnlockProgramFolder();
    const std::filesystem::path path = folder / kFolderLockName;
    // Never through a link, never waiting on a pipe; not handed to programs
    // this one starts, which would hold the folder after it ends.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        if (errno == ELOOP)
            return Unusable(problem, "it is a link");
        if (errno == EISDIR)
            return Unusable(problem, "it is a folder");
        // A folder that takes no new file takes none of a second copy either.
        if (errno == ENOENT || errno == EACCES || errno == EROFS || errno == EPERM)
            return FolderLock::Taken;
        return Unusable(problem, std::strerror(errno));
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Unusable(problem, "it is not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // A file system without locks cannot tell a second copy.
        return error == EWOULDBLOCK ? FolderLock::Held : FolderLock::Taken;
    }
    std::lock_guard lock(g_lock);
    g_fd = fd;
    return FolderLock::Taken;
}

void UnlockProgramFolder()
{
    std::lock_guard lock(g_lock);
    if (g_fd >= 0)
        ::close(g_fd);
    g_fd = -1;
}

} // namespace kavo
