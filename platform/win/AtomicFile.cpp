#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kavo {
namespace {

std::mutex g_renameMutex;
CAtomicFile::RenameFunction g_rename;

int DoRename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    CAtomicFile::RenameFunction rename;
    {
        std::lock_guard lock(g_renameMutex);
        rename = g_rename;
    }
    if (rename)
        return rename(from, to);
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool Fail(std::string* error, const std::string& what, int code)
{
    if (error)
        *error = what + ": " + std::strerror(code);
    return false;
}

} // namespace

bool CAtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    if (path.empty() || !path.has_filename())
        return Fail(error, "no file name", EINVAL);
    std::string temp = path.string() + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, "cannot create a temporary file beside " + path.string(), errno);

    // Keep the mode of the file being replaced; a new file gets the usual one.
    struct stat old{};
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, "cannot write " + path.string(), code);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const int syncCode = ::fsync(fd) == 0 ? 0 : errno;
    const int closeCode = ::close(fd) == 0 ? 0 : errno;
    if (syncCode || closeCode) {
        const int code = syncCode ? syncCode : closeCode;
        ::unlink(temp.c_str());
        return Fail(error, "cannot write " + path.string(), code);
    }
    if (const int code = DoRename(temp, path); code != 0) {
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + path.string(), code);
    }
    return true;
}

void CAtomicFile::SetRenameForTest(RenameFunction rename)
{
    std::lock_guard lock(g_renameMutex);
    g_rename = std::move(rename);
}

} // namespace kavo
