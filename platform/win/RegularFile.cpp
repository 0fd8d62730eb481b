/*
 * Opens, reads, copies and examines files by name, taking writes still on their way into account.
 * Each lookup asks win::detail first and turns to the file system only when that has nothing for
 * the path. OpenRegularFile is the common gate: the stdio, whole-file, stream and copy functions
 * get their descriptor from it, and each then closes it or hands it to an owner.
 */
#include "platform/win/RegularFile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/detail/FileSyncer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kavo {
namespace {

int Refuse(std::string* problem, int code, const char* why)
{
    if (problem)
        *problem = why;
    // Set last, because building the message may change errno.
    errno = code;
    return -1;
}

int CannotOpen(std::string* problem)
{
    // Saved first, since strerror and the string's allocation may overwrite errno.
    const int code = errno;
    if (problem)
        *problem = std::string("the file cannot be opened (") + std::strerror(code) + ")";
    errno = code;
    return -1;
}

} // namespace

int StatForReading(const std::filesystem::path& path, struct stat& st)
{
    switch (win::detail::StatOnItsWay(path, st)) {
    case win::detail::OnItsWay::There:
        return 0;
    case win::detail::OnItsWay::Gone:
        // Gone is answered as a missing file without asking the disk.
        errno = ENOENT;
        return -1;
    case win::detail::OnItsWay::Nothing:
        break;
    }
    return ::stat(path.c_str(), &st);
}

bool AnythingAt(const std::filesystem::path& path)
{
    struct stat st{};
    switch (win::detail::StatOnItsWay(path, st)) {
    case win::detail::OnItsWay::There:
        return true;
    case win::detail::OnItsWay::Gone:
        return false;
    case win::detail::OnItsWay::Nothing:
        break;
    }
    // lstat does not follow links, so a dangling link still counts as something there.
    return ::lstat(path.c_str(), &st) == 0;
}

int OpenRegularFile(const std::filesystem::path& path, std::string* problem)
{
    bool gone = false;
    if (const int written = win::detail::OpenOnItsWay(path, gone); written >= 0)
        return written;
    if (gone)
        return CannotOpen(problem);
    struct stat before{};
    if (::stat(path.c_str(), &before) != 0)
        return CannotOpen(problem);
    if (!S_ISREG(before.st_mode))
        return Refuse(problem, EINVAL, "the file is not a regular file");
    // O_NONBLOCK lets the open return even if a pipe without a writer has taken the name since
    // stat. The flag is cleared again once fstat has confirmed a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return CannotOpen(problem);
    struct stat opened{};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Refuse(problem, EINVAL, "the file is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularStream(const std::filesystem::path& path, std::string* problem)
{
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds. On failure it is closed here, with
    // errno kept across close().
    if (!stream) {
        const int code = errno;
        ::close(fd);
        errno = code;
    }
    return stream;
}

bool ReadRegularFile(const std::filesystem::path& path, std::string& bytes, std::uintmax_t maxBytes,
                     std::string* problem)
{
    bytes.clear();
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0)
        return false;
    struct stat info{};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok && problem)
        *problem = "the file's size cannot be read";
    // Checked before reserve(), so a file over the limit costs no memory.
    if (ok && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ok = false;
        if (problem)
            *problem = "the file has " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " allowed";
    }
    if (ok)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char piece[65536];
    while (ok) {
        // Reading goes on until read() gives 0, whatever size fstat told. An interrupted call is
        // repeated, and a negative n is caught before it is cast to an unsigned size.
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        // A file that grew past the limit while it was read is refused too.
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ok = false;
            if (problem)
                *problem = n < 0 ? "the file cannot be read" : "the file grew past the limit";
            break;
        }
        bytes.append(piece, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Pieces read before a failure are dropped, so the caller never gets part of a file.
    if (!ok)
        bytes.clear();
    return ok;
}

// Feeds the stream from a descriptor it owns, up to 64 KiB at a time. Reading is supplied by
// underflow alone; seeking and writing keep the streambuf defaults, which fail.
class CRegularFileStream::CBuffer : public std::streambuf
{
public:
    explicit CBuffer(int fd) : m_fd(fd) {}
    ~CBuffer() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        ssize_t n = -1;
        do
            n = ::read(m_fd, m_piece, sizeof m_piece);
        while (n < 0 && errno == EINTR);
        // A read error ends the stream just as the end of the file does, so a reader cannot tell
        // the two apart.
        if (n <= 0)
            return traits_type::eof();
        setg(m_piece, m_piece, m_piece + n);
        // to_int_type keeps a byte of 0xFF distinct from eof().
        return traits_type::to_int_type(*gptr());
    }

private:
    int m_fd;
    char m_piece[65536];
};

CRegularFileStream::CRegularFileStream(const std::filesystem::path& path, std::string* problem)
    : std::istream(nullptr)
{
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return;
    }
    m_buffer = std::make_unique<CBuffer>(fd);
    // The base was built with a null buffer, which sets badbit, because m_buffer does not exist
    // yet at that point. rdbuf() attaches the buffer and clears that state.
    rdbuf(m_buffer.get());
}

// Defined here because unique_ptr needs the complete CBuffer to delete it.
CRegularFileStream::~CRegularFileStream() = default;

bool CopyRegularFile(const std::filesystem::path& from, const std::filesystem::path& to, int mode,
                     std::string* error)
{
    const int fd = OpenRegularFile(from, error);
    if (fd < 0)
        return false;
    struct stat info{};
    // A negative mode takes the source's permission bits without the file type: 0100644 & 0777 is
    // 0644.
    const bool copied = ::fstat(fd, &info) == 0 &&
                        CAtomicFile::CopyWithMode(to, fd, mode < 0 ? info.st_mode & 0777 : unsigned(mode), error);
    ::close(fd);
    return copied;
}

bool IsOtherThanRegularFile(const std::filesystem::path& path)
{
    struct stat written{};
    if (win::detail::StatOnItsWay(path, written) != win::detail::OnItsWay::Nothing)
        return false;
    struct stat link{};
    if (::lstat(path.c_str(), &link) != 0)
        return false;
    struct stat target{};
    // lstat has found something, so a failing stat means a link whose target cannot be reached.
    return ::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode);
}

} // namespace kavo
