#include "platform/win/AtomicFile.h"

#include "platform/win/ProgramFolder.h"
#include "platform/win/WinError.h"
#include "platform/win/detail/FileSyncer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {
namespace {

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
    if (win::detail::IsTempOnItsWay(path))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// The thread's last error says why as well (ERROR_DISK_FULL for a full disk).
bool Fail(std::string* error, const std::string& what, int code)
{
    SetLastError(WinErrorFromErrno(code));
    if (error)
        *error = what + ": " + std::strerror(code);
    return false;
}

// Copies the file open at from into to, a piece at a time; holes of a sparse
// file stay holes. 0 or an errno value.
int CopyPieces(int from, int to)
{
    struct stat info{};
    if (::fstat(from, &info) != 0)
        return errno;
    const off_t size = info.st_size;
    char piece[65536];
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0)
            break;   // only a hole remains
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0)
            hole = size;
        for (off_t offset = data; offset < hole;) {
            const std::size_t want = static_cast<std::size_t>(std::min<off_t>(hole - offset, sizeof piece));
            const ssize_t n = ::pread(from, piece, want, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                return EIO;
            const char* p = piece;
            std::size_t left = static_cast<std::size_t>(n);
            off_t out = offset;
            while (left > 0) {
                const ssize_t w = ::pwrite(to, p, left, out);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return w < 0 ? errno : EIO;
                p += w;
                out += w;
                left -= static_cast<std::size_t>(w);
            }
            offset += n;
        }
        at = hole;
    }
    return ::ftruncate(to, size) == 0 ? 0 : errno;
}

// Fills the temporary file; 0 or an errno value.
using Filler = std::function<int(int fd)>;

// Whether the write is still wanted; a write nobody may give up always is.
using Wanted = std::function<bool()>;

bool StillWanted(const Wanted& wanted)
{
    return !wanted || wanted();
}

// Renames the filled temporary file into place in its turn, while it is
// still wanted, then flushes the folder when durable; the temporary file is
// gone either way.
bool RenameInTurn(win::detail::CTurn& turn, const std::filesystem::path& path, const std::string& temp, bool durable,
                  const Wanted& wanted, std::string* error)
{
    bool late = false;
    int code = turn.Act([&] { return StillWanted(wanted) ? win::detail::Rename(temp, path) : ECANCELED; }, &late);
    if (code != 0 || late)
        ::unlink(temp.c_str());
    if (code == ECANCELED)
        return Fail(error, "gave up writing " + path.string(), code);
    if (code != 0)
        return Fail(error, "cannot replace " + path.string(), code);
    if (durable && !late && (code = win::detail::FlushFolderOf(path)) != 0)
        return Fail(error, "cannot flush the folder of " + path.string() + " to the disk", code);
    return true;
}

// mode < 0: the mode of the regular file being replaced, or the usual one.
// bytes: what fill writes, kept to be written again should the disk refuse
// it after the call returned; null for a copy.
bool WriteThenRename(const std::filesystem::path& path, const Filler& fill, const std::string_view* bytes,
                     bool durable, std::string* error, int mode = -1, const Wanted& wanted = nullptr)
{
    if (path.empty() || !path.has_filename())
        return Fail(error, "no file name", EINVAL);
    if (!MayWriteAt(path)) {
        if (error)
            *error = "cannot write " + path.string() + ": a folder on its way leads outside the program folder";
        return false;
    }
    // The interface thread in its message loop hands the flush and the
    // rename on: no message waits for the disk, and the name changes only
    // once the bytes are on it. A write made here takes its turn first.
    const bool later = durable && win::detail::WritesLater();
    std::optional<win::detail::CTurn> turn;
    if (!later)
        turn.emplace(path);
    std::string temp = path.string() + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, "cannot create a temporary file beside " + path.string(), errno);

    // Held while it is filled, so that a start-up clearing stale temporary
    // files leaves it alone; once handed on, the syncer's knowing it does.
    ::flock(fd, LOCK_EX);
    // Keep the mode of the regular file being replaced; a new file gets the
    // usual one. What a link planted there points at lends it nothing: its
    // rights are another file's (a world-readable one would expose a secret
    // written here).
    struct stat old{};
    mode_t applied = 0;
    if (mode >= 0)
        applied = static_cast<mode_t>(mode) & 0777;
    else if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        applied = old.st_mode & 07777;
    else
        applied = 0666 & ~ProcessUmask();
    fchmod(fd, applied);

    int code = fill(fd);
    if (code == 0 && durable && !later)
        code = win::detail::Flush(fd);
    if (code != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot write " + path.string(), code);
    }
    if (later && !StillWanted(wanted)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "gave up writing " + path.string(), ECANCELED);
    }
    if (later) {
        win::detail::tagLaterWrite write;
        write.file = path;
        write.temp = temp;
        if (bytes)
            write.bytes = std::make_shared<const std::string>(*bytes);
        write.mode = applied;
        if (win::detail::SyncLater(std::move(write))) {
            ::close(fd);
            return true;
        }
        // The syncer takes no more (the program is ending): flushed here.
        turn.emplace(path);
        if ((code = win::detail::Flush(fd)) != 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, "cannot write " + path.string(), code);
        }
    }
    const bool placed = RenameInTurn(*turn, path, temp, durable, wanted, error);
    ::close(fd);
    return placed;
}

Filler BytesFiller(std::string_view bytes)
{
    return [bytes](int fd) { return win::detail::WriteAll(fd, bytes); };
}

} // namespace

bool CAtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    return WriteThenRename(path, BytesFiller(bytes), &bytes, true, error);
}

bool CAtomicFile::WriteWhileWanted(const std::filesystem::path& path, std::string_view bytes,
                                   const std::function<bool()>& wanted, std::string* error)
{
    return WriteThenRename(path, BytesFiller(bytes), &bytes, true, error, -1, wanted);
}

bool CAtomicFile::WriteRebuilt(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    return WriteThenRename(path, BytesFiller(bytes), &bytes, false, error);
}

bool CAtomicFile::WriteWithMode(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                                std::string* error)
{
    return WriteThenRename(path, BytesFiller(bytes), &bytes, true, error, static_cast<int>(mode & 0777));
}

bool CAtomicFile::CopyWithMode(const std::filesystem::path& path, int from, unsigned mode, std::string* error)
{
    return WriteThenRename(
        path, [from](int fd) { return CopyPieces(from, fd); }, nullptr, true, error, static_cast<int>(mode & 0777));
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

std::vector<tagUnsavedFile> CAtomicFile::Finish()
{
    return win::detail::Finish();
}

} // namespace kavo
