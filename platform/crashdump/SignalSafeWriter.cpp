/*
 * Formats text one character at a time through Put, with m_fd choosing the mode. With a
 * descriptor, Put fills the object's own buffer and Flush empties it when full and at destruction.
 * With an array, surplus characters are dropped, and the text has no end until Terminate is
 * called. ParseDecimal stands apart and uses no writer.
 */
#include "platform/crashdump/SignalSafeWriter.h"

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

CSignalSafeWriter::CSignalSafeWriter(int fd) : m_fd(fd), m_target(m_buffer), m_size(sizeof(m_buffer))
{
}

CSignalSafeWriter::CSignalSafeWriter(char* target, std::size_t size) : m_target(target), m_size(size)
{
}

CSignalSafeWriter::~CSignalSafeWriter()
{
    Flush();
}

void CSignalSafeWriter::Put(char c)
{
    if (m_fd >= 0 && m_used == m_size)
        Flush();
    // In array mode the last byte stays free for the terminating zero.
    if (m_used + (m_fd >= 0 ? 0 : 1) < m_size)
        m_target[m_used++] = c;
}

CSignalSafeWriter& CSignalSafeWriter::Text(const char* text)
{
    while (text && *text)
        Put(*text++);
    return *this;
}

CSignalSafeWriter& CSignalSafeWriter::Number(long value)
{
    char digits[24];
    int n = 0;
    // Negating as unsigned keeps the smallest long well defined, where -value would overflow.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Runs at least once, so 0 gives "0". Digits come out last first (42 gives '2', '4') and are
    // therefore put in reverse.
    do
    {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        Put('-');
    while (n)
        Put(digits[--n]);
    return *this;
}

CSignalSafeWriter& CSignalSafeWriter::Address(const void* address)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    Text("0x");
    for (int shift = int(sizeof(value) * 8) - 4; shift >= 0; shift -= 4)
        Put("0123456789abcdef"[(value >> shift) & 0xF]);
    return *this;
}

CSignalSafeWriter& CSignalSafeWriter::CopyFile(const char* path)
{
    const int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Text("(cannot read ").Text(path).Text(")\n");
    char chunk[1024];
    ssize_t n;
    while ((n = read(in, chunk, sizeof(chunk))) > 0)
        for (ssize_t i = 0; i < n; ++i)
            Put(chunk[i]);
    close(in);
    return *this;
}

void CSignalSafeWriter::Flush()
{
    if (m_fd < 0)
        return;
    std::size_t done = 0;
    while (done < m_used)
    {
        // A short write goes on from done. On a failure the rest is dropped, because m_used is
        // reset either way and Put needs the room.
        const ssize_t n = write(m_fd, m_buffer + done, m_used - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    m_used = 0;
}

void CSignalSafeWriter::Terminate()
{
    if (m_fd < 0 && m_size)
        m_target[m_used] = 0;
}

int ParseDecimal(const char* text)
{
    if (!text || !*text)
        return -1;
    long value = 0;
    for (; *text; ++text)
    {
        // Checked before the multiplication: from 100000000 the largest result is 1000000009,
        // which still fits an int.
        if (*text < '0' || *text > '9' || value > 100000000)
            return -1;
        value = value * 10 + (*text - '0');
    }
    return static_cast<int>(value);
}
