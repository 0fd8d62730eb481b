/*
 * Appends a block of bytes to a file and cuts the file back to its earlier length when the write
 * fails. Errors travel as errno values until Fail turns them into the last error and a message.
 */
#include "platform/win/AppendFile.h"

#include "platform/win/NoFollowFile.h"
#include "platform/win/WinError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kavo {
namespace {

std::mutex g_writeMutex;
AppendWriteFunction g_write;

// Returns 0 or an errno value. After a short write, say 4 of 10 bytes, the loop goes on with the
// other 6; a write of 0 becomes EIO, so it cannot spin.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int Write(int fd, std::string_view bytes)
{
    // Copied under the lock and called outside it, so a slow write does not block
    // SetAppendWriteForTest.
    AppendWriteFunction write;
    {
        std::lock_guard lock(g_writeMutex);
        write = g_write;
    }
    return write ? write(fd, bytes) : WriteAll(fd, bytes);
}

bool Fail(std::string* error, const std::string& what, int code)
{
    SetLastError(WinErrorFromErrno(code));
    if (error)
        *error = what + ": " + std::strerror(code);
    return false;
}

} // namespace

bool AppendWhole(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    std::FILE* file = OpenNoFollow(path, "ab");
    if (!file)
        return Fail(error, "cannot open " + path.string(), errno);
    const int fd = ::fileno(file);
    struct stat before{};
    if (::fstat(fd, &before) != 0) {
        // Saved first, since fclose may change errno.
        const int code = errno;
        std::fclose(file);
        return Fail(error, "cannot open " + path.string(), code);
    }
    int code = Write(fd, bytes);
    if (code != 0) {
        // What did reach the file is taken back: the bytes go whole or not at all.
        ::ftruncate(fd, before.st_size);
    }
    // An earlier write error is kept over one from closing.
    if (std::fclose(file) != 0 && code == 0)
        code = errno;
    return code == 0 || Fail(error, "cannot append to " + path.string(), code);
}

void SetAppendWriteForTest(AppendWriteFunction write)
{
    std::lock_guard lock(g_writeMutex);
    g_write = std::move(write);
}

} // namespace kavo
