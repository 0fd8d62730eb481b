#include "platform/win/NoFollowFile.h"

#include "platform/win/ProgramFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kavo {

std::FILE* OpenNoFollow(const std::filesystem::path& path, const char* mode)
{
    const bool update = std::strchr(mode, '+') != nullptr;
    if ((mode[0] != 'r' || update) && !MayWriteAt(path))
        return nullptr;
    // Without waiting: a pipe planted at the name would hold the opener.
    int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    switch (mode[0]) {
    case 'r':
        flags |= update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, mode);
    if (!file)
        ::close(fd);
    return file;
}

int CreateFreshFile(const std::filesystem::path& path)
{
    if (!MayWriteAt(path))
        return -1;
    struct stat old{};
    if (::lstat(path.c_str(), &old) == 0 && !S_ISDIR(old.st_mode))
        ::unlink(path.c_str());
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

} // namespace kavo
