#pragma once

#include <cstddef>

// Formats text with nothing but async-signal-safe calls: into a file
// descriptor through a small buffer, or into a fixed character array.
class CSignalSafeWriter
{
public:
    explicit CSignalSafeWriter(int fd);
    CSignalSafeWriter(char* target, std::size_t size);
    ~CSignalSafeWriter();
    CSignalSafeWriter(const CSignalSafeWriter&) = delete;
    CSignalSafeWriter& operator=(const CSignalSafeWriter&) = delete;

    CSignalSafeWriter& Text(const char* text);
    CSignalSafeWriter& Number(long value);
    CSignalSafeWriter& Address(const void* address);
    // Copies a whole file (a /proc entry) to the output.
    CSignalSafeWriter& CopyFile(const char* path);
    // Writes what is buffered (descriptor mode).
    void Flush();
    // Ends the text with a zero (array mode); the last byte is kept for it.
    void Terminate();
    int Fd() const { return m_fd; }

private:
    void Put(char c);

    int m_fd = -1;
    char* m_target;
    std::size_t m_size;
    std::size_t m_used = 0;
    char m_buffer[512];
};

// The decimal number at the start of text, or -1 when it holds none or holds
// anything else.
int ParseDecimal(const char* text);
