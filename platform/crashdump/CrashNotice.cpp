/*
 * Reads back and removes the short text notice left by a crash. ReadCrashNotice checks what stands
 * at the name, reads it into a bounded string and passes it to ParseNotice, which accepts only the
 * exact two- or three-line form and gets the signal from SignalOf. The caller's notice is written
 * only after the whole text has passed, so a damaged one leaves it unchanged.
 */
#include "platform/crashdump/CrashNotice.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The head, a signal line and a dump line with a path of at most 4095 bytes.
constexpr std::size_t kMaxNoticeSize = 4300;

// The signal of a "signal N" line: N from 1 to 64, else 0.
int SignalOf(const std::string& line)
{
    constexpr char kPrefix[] = "signal ";
    if (line.rfind(kPrefix, 0) != 0)
        return 0;
    // sizeof counts the terminating zero, so 8 - 1 = 7 characters are skipped: "signal 11" leaves
    // "11".
    const std::string digits = line.substr(sizeof(kPrefix) - 1);
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int value = std::atoi(digits.c_str());
    return value >= 1 && value <= 64 ? value : 0;
}

bool ParseNotice(const std::string& text, tagCrashNotice* notice)
{
    // A notice cut short lacks its last line feed and is refused here; the line feed also
    // guarantees that each find below succeeds.
    if (text.empty() || text.back() != '\n' || text.find('\0') != std::string::npos)
        return false;
    std::string lines[3];
    std::size_t count = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (count == 3)
            return false;
        lines[count++] = text.substr(start, end - start);
        start = end + 1;
    }
    if (count < 2 || lines[0] != kCrashNoticeHead)
        return false;
    const int signal = SignalOf(lines[1]);
    if (signal == 0)
        return false;
    std::string dumpPath;
    if (count == 3) {
        constexpr char kPrefix[] = "dump ";
        if (lines[2].rfind(kPrefix, 0) != 0 || lines[2].size() == sizeof(kPrefix) - 1)
            return false;
        dumpPath = lines[2].substr(sizeof(kPrefix) - 1);
    }
    notice->signal = signal;
    notice->dumpPath = dumpPath;
    return true;
}

} // namespace

CrashNoticeState ReadCrashNotice(const std::string& path, tagCrashNotice* notice)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? CrashNoticeState::None : CrashNoticeState::Damaged;
    if (!S_ISREG(info.st_mode) || info.st_size <= 0 || static_cast<std::size_t>(info.st_size) > kMaxNoticeSize)
        return CrashNoticeState::Damaged;
    // The name may have changed since lstat: a link now fails to open, and a pipe does not block.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return CrashNoticeState::Damaged;
    std::string text;
    char chunk[512];
    ssize_t n = 0;
    // Counts the bytes really read, as the file may have grown since lstat; it stops at most one
    // chunk past the limit.
    while (text.size() <= kMaxNoticeSize && (n = read(fd, chunk, sizeof(chunk))) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    tagCrashNotice read;
    if (n < 0 || text.size() > kMaxNoticeSize || !ParseNotice(text, &read))
        return CrashNoticeState::Damaged;
    if (notice)
        *notice = read;
    return CrashNoticeState::Found;
}

bool RemoveCrashNotice(const std::string& path)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return unlink(path.c_str()) == 0;
}
