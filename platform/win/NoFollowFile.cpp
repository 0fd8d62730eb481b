#include "platform/win/NoFollowFile.h"

#include "platform/win/ProgramFolder.h"
#include "platform/win/detail/FileSyncer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kavo {

std::FILE* OpenNoFollow(const std::filesystem::path& path, const char* mode)
{
    const bool update = std::strchr(mode, '+') != nullptr;
    const bool reading = mode[0] == 'r' && !update;
    if (!reading && !MayWriteAt(path))
        return nullptr;
    if (reading) {
        // What was written last, also while it is on its way to the disk.
        bool gone = false;
        if (const int written = win::detail::OpenOnItsWay(path, gone); written >= 0) {
            std::FILE* file = ::fdopen(written, mode);
            if (!file)
                ::close(written);
            return file;
        }
        if (gone)
            return nullptr;
    }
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
    int fd = -1;
    const auto open = [&] {
        fd = ::open(path.c_str(), flags, 0666);
        return fd < 0 ? errno : 0;
    };
    if (reading) {
        open();
    } else {
        // Written in place: only once what was written whole has landed (a
        // write the disk refused is dropped, as this one is later), and no
        // older write lands over it.
        // The interface thread in its loop does not wait for it: the file
        // is in use.
        if (!win::detail::WaitLanded(path) && win::detail::WritesLater()) {
            errno = EBUSY;
            return nullptr;
        }
        win::detail::CTurn turn(path);
        bool late = false;
        const int code = turn.Act(open, &late);
        if (late)
            open();
        else
            errno = code;
    }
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
    // A write of the file on its way is dropped: this one is later.
    win::detail::CTurn turn(path);
    int fd = -1;
    bool late = false;
    const int code = turn.Act([&] {
        struct stat old{};
        if (::lstat(path.c_str(), &old) == 0 && !S_ISDIR(old.st_mode))
            ::unlink(path.c_str());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    }, &late);
    if (late)
        errno = EEXIST;
    else if (code != 0)
        errno = code;
    return fd;
}

} // namespace kavo
