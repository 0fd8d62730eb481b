/*
 * Redirects the process's standard error into a memory file and reads it back by position. The
 * constructor swaps the descriptor and the destructor restores it; in between, m_from marks where
 * counting starts.
 */
#include "platform/testing/ErrorLines.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace kavo::test {

// Standard error goes to a file in memory only, so no line is lost between
// two looks and nothing is written to the disk.
CErrorLines::CErrorLines() : m_caught(::memfd_create("kavo-error-lines", MFD_CLOEXEC))
{
    // Flushed first, so text buffered earlier still goes to the old target.
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    if (m_caught >= 0)
        ::dup2(m_caught, STDERR_FILENO);
}

CErrorLines::~CErrorLines()
{
    std::fflush(stderr);
    if (m_saved >= 0) {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    if (m_caught >= 0)
        ::close(m_caught);
}

std::string CErrorLines::Text() const
{
    std::fflush(stderr);
    std::string text;
    char chunk[4096];
    for (off_t at = m_from;;) {
        // pread leaves the file position alone. The duplicated descriptors share it, so moving it
        // would make later lines overwrite earlier ones.
        const ssize_t got = ::pread(m_caught, chunk, sizeof chunk, at);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

std::vector<std::string> CErrorLines::Lines(const std::string& text) const
{
    std::istringstream written(Text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(written, line);)
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

int CErrorLines::LinesWith(const std::string& text) const
{
    return static_cast<int>(Lines(text).size());
}

int CErrorLines::Count() const
{
    return static_cast<int>(Lines().size());
}

void CErrorLines::Forget()
{
    std::fflush(stderr);
    struct stat status{};
    // Nothing is erased; reading just starts at the present end.
    if (::fstat(m_caught, &status) == 0)
        m_from = static_cast<long>(status.st_size);
}

} // namespace kavo::test
