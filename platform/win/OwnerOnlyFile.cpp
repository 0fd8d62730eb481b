#include "platform/win/OwnerOnlyFile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/InputLimits.h"
#include "platform/win/ProgramFolder.h"
#include "platform/win/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kavo {

bool MakeOwnerOnly(const std::filesystem::path& path, bool createMissing)
{
    if (!MayWriteAt(path))
        return false;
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
    if (S_ISDIR(st.st_mode) || (!S_ISREG(st.st_mode) && !createMissing))
        return false;
    if (!S_ISREG(st.st_mode)) {
        // A link (or a pipe) is replaced now by an owner-only file with what
        // was read through it: the writer that comes next keeps the mode of
        // the file it replaces, and would give a secret the usual mode.
        std::string bytes;
        if (!IsOtherThanRegularFile(path) && !ReadRegularFile(path, bytes, kMaxTextFileBytes))
            return false;
        return CAtomicFile::WriteWithMode(path, bytes, 0600);
    }
    if ((st.st_mode & 077) == 0)
        return true;
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

} // namespace kavo
