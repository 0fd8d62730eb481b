#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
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

// The suffix mkstemp puts after ".tmp": six letters or digits.
constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kTempLetters = 6;

// The process's file-creation mask, read without changing it: umask() can
// only be read by setting it, which races with every thread creating files.
mode_t ProcessUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

bool IsTempName(const std::string& name)
{
    if (name.size() <= kTempMark.size() + kTempLetters)
        return false;
    const std::size_t mark = name.size() - kTempMark.size() - kTempLetters;
    if (name.compare(mark, kTempMark.size(), kTempMark) != 0)
        return false;
    for (std::size_t i = mark + kTempMark.size(); i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c))
            return false;
    }
    return true;
}

// A temporary file no writer holds any more; removed when its lock can be taken.
bool RemoveIfStale(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

void SyncFolder(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool Fail(std::string* error, const std::string& what, int code)
{
    if (error)
        *error = what + ": " + std::strerror(code);
    return false;
}

// mode < 0: the mode of the file being replaced, or the usual one.
bool WriteThenRename(const std::filesystem::path& path, std::string_view bytes, bool durable, std::string* error,
                     int mode = -1)
{
    if (path.empty() || !path.has_filename())
        return Fail(error, "no file name", EINVAL);
    std::string temp = path.string() + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, "cannot create a temporary file beside " + path.string(), errno);

    // Held until the rename, so that a start-up clearing stale temporary
    // files leaves this one alone.
    ::flock(fd, LOCK_EX);
    // Keep the mode of the file being replaced; a new file gets the usual one.
    struct stat old{};
    if (mode >= 0)
        fchmod(fd, static_cast<mode_t>(mode) & 0777);
    else if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    else
        fchmod(fd, 0666 & ~ProcessUmask());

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
    if (durable && ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot write " + path.string(), code);
    }
    const int code = DoRename(temp, path);
    if (code != 0)
        ::unlink(temp.c_str());
    ::close(fd);
    if (code != 0)
        return Fail(error, "cannot replace " + path.string(), code);
    if (durable)
        SyncFolder(path);
    return true;
}

} // namespace

bool CAtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    return WriteThenRename(path, bytes, true, error);
}

bool CAtomicFile::WriteRebuilt(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    return WriteThenRename(path, bytes, false, error);
}

bool CAtomicFile::WriteWithMode(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                                std::string* error)
{
    return WriteThenRename(path, bytes, true, error, static_cast<int>(mode & 0777));
}

int CAtomicFile::RemoveStale(const std::filesystem::path& folder, int depth)
{
    std::error_code failed;
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code kind;
        if (entry.is_symlink(kind))
            continue;
        if (entry.is_directory(kind)) {
            if (depth > 0)
                removed += RemoveStale(entry.path(), depth - 1);
        } else if (entry.is_regular_file(kind) && IsTempName(entry.path().filename().string()) &&
                   RemoveIfStale(entry.path())) {
            ++removed;
        }
    }
    return removed;
}

void CAtomicFile::SetRenameForTest(RenameFunction rename)
{
    std::lock_guard lock(g_renameMutex);
    g_rename = std::move(rename);
}

} // namespace kavo
