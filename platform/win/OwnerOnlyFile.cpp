#include "platform/win/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kavo {

bool MakeOwnerOnly(const std::filesystem::path& path, bool createMissing)
{
    if (createMissing) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return !createMissing && errno == ENOENT;
    // A link is replaced, not followed, by the writer that comes next.
    if (S_ISLNK(st.st_mode))
        return true;
    if ((st.st_mode & 077) == 0)
        return true;
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

} // namespace kavo
