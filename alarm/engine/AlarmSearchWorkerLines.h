#pragma once

// The lines of an alarm record file and the byte searches over them, shared
// by the search worker's reading and parsing. Bytes are tested 16 at a time
// (one vector compare each) and the results kept as bits: a line is some 90
// bytes, and a library search per byte sought pays its call per line. The
// searches are inline: most lines of a day file are passed over after them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes of a text, to be asked which of them equal given bytes.
class CByteChunk
{
public:
    static constexpr size_t kSize = 16;

#if defined(__SSE2__)
    explicit CByteChunk(const char* at) : m_bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}

    // Bit i set when byte i equals one of the bytes given.
    uint32_t Marks(char byte) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(byte))));
    }
    uint32_t Marks(char one, char other) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(one)), _mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(other)))));
    }
    // Bit i set when byte i equals byte i of other.
    uint32_t Same(const CByteChunk& other) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m_bytes, other.m_bytes)));
    }

private:
    __m128i m_bytes;
#else
    explicit CByteChunk(const char* at) : m_at(at) {}

    uint32_t Marks(char byte) const { return Marks(byte, byte); }
    uint32_t Marks(char one, char other) const
    {
        uint32_t marks = 0;
        for (size_t i = 0; i < kSize; ++i)
            marks |= static_cast<uint32_t>(m_at[i] == one || m_at[i] == other) << i;
        return marks;
    }
    uint32_t Same(const CByteChunk& other) const
    {
        uint32_t marks = 0;
        for (size_t i = 0; i < kSize; ++i)
            marks |= static_cast<uint32_t>(m_at[i] == other.m_at[i]) << i;
        return marks;
    }

private:
    const char* m_at;
#endif
};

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

// Byte by byte from at, with what the chunks before it found.
tagFirstField ScanFirstFieldFrom(std::string_view line, size_t at, tagFirstField field);

inline tagFirstField ScanFirstField(std::string_view line)
{
    tagFirstField field;
    const char* data = line.data();
    size_t at = 0;
    for (; at + CByteChunk::kSize < line.size(); at += CByteChunk::kSize) {
        const CByteChunk bytes(data + at);
        const uint32_t ends = bytes.Marks('/') & CByteChunk(data + at + 1).Marks('t');
        // A "(" or ")" past the field's end is another field's.
        const uint32_t before = ends != 0 ? (ends & (0u - ends)) - 1 : ~0u;
        const uint32_t opens = bytes.Marks('(') & before;
        const uint32_t closes = bytes.Marks(')') & before;
        if (field.open == std::string_view::npos && opens != 0)
            field.open = at + static_cast<size_t>(std::countr_zero(opens));
        if (field.close == std::string_view::npos && closes != 0)
            field.close = at + static_cast<size_t>(std::countr_zero(closes));
        if (ends != 0) {
            field.end = at + static_cast<size_t>(std::countr_zero(ends));
            return field;
        }
    }
    return ScanFirstFieldFrom(line, at, field);
}

// Every non-empty line of a stream, without its end (its first CR or LF),
// with its number (1 and one more per LF before it). The stream is read
// block by block, not whole: a whole day file is larger than the cache, so
// its bytes would be fetched from memory once more to be scanned. A line cut
// by a block's end is moved to the front and completed by the next block.
// The CRs and LFs of a block are marked 64 bytes at a time, each byte once.
class CAlarmLineReader
{
public:
    explicit CAlarmLineReader(std::istream& in);

    // False once the stream is read to its end. The line stays valid until
    // the next call.
    bool Next(std::string_view& line, int& number)
    {
        for (;;) {
            const char* data = m_data.get();
            // CR LF, the end the alarm centre writes, at once.
            if (m_at + 1 < m_size && data[m_at] == '\r' && data[m_at + 1] == '\n') {
                m_at += 2;
                ++m_newlines;
            }
            for (; m_at < m_size && (data[m_at] == '\r' || data[m_at] == '\n'); ++m_at)
                m_newlines += data[m_at] == '\n' ? 1 : 0;
            const size_t end = LineEnd(m_at);
            if (end == m_size && !m_last) {
                Fill();
                continue;
            }
            if (m_at == m_size)
                return false;
            line = std::string_view(data + m_at, end - m_at);
            number = m_newlines + 1;
            m_at = end;
            return true;
        }
    }

private:
    static constexpr size_t kWindow = 4 * CByteChunk::kSize;

    // The first CR or LF at or after from; m_size when none is held.
    size_t LineEnd(size_t from)
    {
        for (;;) {
            if (from - m_windowAt < kWindow) {
                const uint64_t ends = m_window >> (from - m_windowAt);
                if (ends != 0)
                    return from + static_cast<size_t>(std::countr_zero(ends));
                from = m_windowAt + kWindow;
            }
            if (from + kWindow > m_size)
                return LineEndNearTheEnd(from);
            MarkWindow(from);
        }
    }

    // Marks the CRs and LFs of the 64 bytes from at.
    void MarkWindow(size_t at)
    {
        const char* data = m_data.get() + at;
        uint64_t marks = 0;
        for (size_t i = 0; i < 4; ++i)
            marks |= static_cast<uint64_t>(CByteChunk(data + i * CByteChunk::kSize).Marks('\r', '\n'))
                     << (i * CByteChunk::kSize);
        m_windowAt = at;
        m_window = marks;
    }

    // Byte by byte: fewer than 64 bytes are left.
    size_t LineEndNearTheEnd(size_t from) const;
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
    // The marks of the 64 bytes from m_windowAt (none marked yet when
    // m_windowAt is past every byte).
    size_t m_windowAt = SIZE_MAX - kWindow;
    uint64_t m_window = 0;
};
