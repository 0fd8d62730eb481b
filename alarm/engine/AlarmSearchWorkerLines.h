#pragma once

// The lines of an alarm record file and the byte searches over them, shared
// by the search worker's reading and parsing. Bytes are tested 16 at a time
// (one vector compare each) and the results kept as bits: a line is some 90
// bytes, and a library search per byte sought pays its call per line. The
// searches are inline: most lines of a day file are passed over after them.

#include "platform/win/ByteChunk.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string_view>

// Where the first "/t" of text starts; npos when none.
inline size_t FindFieldEnd(std::string_view text)
{
    const char* data = text.data();
    size_t at = 0;
    // Each byte is tested with the one after it, so the last chunk tested
    // ends one byte before the text does.
    for (; at + CByteChunk::kSize < text.size(); at += CByteChunk::kSize) {
        const uint32_t ends = CByteChunk(data + at).Marks('/') & CByteChunk(data + at + 1).Marks('t');
        if (ends != 0)
            return at + static_cast<size_t>(std::countr_zero(ends));
    }
    for (; at + 1 < text.size(); ++at)
        if (data[at] == '/' && data[at + 1] == 't')
            return at;
    return std::string_view::npos;
}

// The first field of a line: where "/t" ends it (npos for none), and its
// first "(" and ")" (npos for none).
struct tagFirstField
{
    size_t end = std::string_view::npos;
    size_t open = std::string_view::npos;
    size_t close = std::string_view::npos;
};

// Any first field, 16 bytes at a time and then byte by byte.
tagFirstField ScanLongFirstField(std::string_view line);

// A first field within the first 16 bytes (most are) from one test of them.
inline tagFirstField ScanFirstField(std::string_view line)
{
    if (line.size() <= CByteChunk::kSize)
        return ScanLongFirstField(line);
    const CByteChunk bytes(line.data());
    const uint32_t ends = bytes.Marks('/') & CByteChunk(line.data() + 1).Marks('t');
    if (ends == 0)
        return ScanLongFirstField(line);
    // A "(" or ")" past the field's end is another field's.
    const uint32_t before = (ends & (0u - ends)) - 1;
    const uint32_t opens = bytes.Marks('(') & before;
    const uint32_t closes = bytes.Marks(')') & before;
    tagFirstField field;
    field.end = static_cast<size_t>(std::countr_zero(ends));
    field.open = opens != 0 ? static_cast<size_t>(std::countr_zero(opens)) : std::string_view::npos;
    field.close = closes != 0 ? static_cast<size_t>(std::countr_zero(closes)) : std::string_view::npos;
    return field;
}

// Where the lines of a text end: at their first CR or LF. The CRs and LFs
// are marked 64 bytes at a time, each byte once, and kept as bits.
class CLineEnds
{
public:
    CLineEnds(const char* data, size_t size) : m_data(data), m_size(size) {}

    // The first CR or LF at or after from; the text's size when none is.
    size_t From(size_t from)
    {
        for (;;) {
            if (from - m_windowAt < kWindow) {
                const uint64_t ends = m_window >> (from - m_windowAt);
                if (ends != 0)
                    return from + static_cast<size_t>(std::countr_zero(ends));
                from = m_windowAt + kWindow;
            }
            if (from + kWindow > m_size)
                return NearTheEnd(from);
            Mark(from);
        }
    }

private:
    static constexpr size_t kWindow = 4 * CByteChunk::kSize;

    // Marks the CRs and LFs of the 64 bytes from at.
    void Mark(size_t at)
    {
        uint64_t marks = 0;
        for (size_t i = 0; i < 4; ++i)
            marks |= static_cast<uint64_t>(CByteChunk(m_data + at + i * CByteChunk::kSize).Marks('\r', '\n'))
                     << (i * CByteChunk::kSize);
        m_windowAt = at;
        m_window = marks;
    }

    // Byte by byte: fewer than 64 bytes are left.
    size_t NearTheEnd(size_t from) const;

    const char* m_data;
    size_t m_size;
    // The marks of the 64 bytes from m_windowAt (none marked yet while
    // m_windowAt is past every byte).
    size_t m_windowAt = SIZE_MAX - kWindow;
    uint64_t m_window = 0;
};

// Every non-empty line of a stream, without its end (its first CR or LF),
// with its number (1 and one more per LF before it). The stream is read
// block by block, not whole: a whole day file is larger than the cache, so
// its bytes would be fetched from memory once more to be scanned. A line cut
// by a block's end is moved to the front and completed by the next block.
class CAlarmLineReader
{
public:
    explicit CAlarmLineReader(std::istream& in);

    // Hands take(line, number) every line until take answers false (then
    // false) or the stream is read to its end (then true). The state of a
    // block is held in locals while its lines are taken.
    template <typename Take> bool ForEachLine(Take&& take)
    {
        for (;;) {
            const char* data = m_data.get();
            const size_t size = m_size;
            size_t at = m_at;
            int newlines = m_newlines;
            CLineEnds ends(data, size);
            for (;;) {
                // CR LF, the end the alarm centre writes, at once.
                if (at + 1 < size && data[at] == '\r' && data[at + 1] == '\n') {
                    at += 2;
                    ++newlines;
                }
                for (; at < size && (data[at] == '\r' || data[at] == '\n'); ++at)
                    newlines += data[at] == '\n' ? 1 : 0;
                const size_t end = ends.From(at);
                if (end == size && !m_last)
                    break;
                if (at == size)
                    return true;
                if (!take(std::string_view(data + at, end - at), newlines + 1))
                    return false;
                at = end;
            }
            m_at = at;
            m_newlines = newlines;
            Fill();
        }
    }

private:
    // Moves the unread bytes to the front and reads more behind them; the
    // room is doubled when they fill it (a line longer than a block).
    void Fill();

    std::istream& m_in;
    size_t m_room;
    std::unique_ptr<char[]> m_data;
    size_t m_at = 0;
    size_t m_size = 0;
    bool m_last = false;
    int m_newlines = 0;
};
