/*
 * Holds the slower paths behind the inline byte searches, and the refill behind the line loop. The
 * field scan takes over when a line is too short for the one-chunk test or its first chunk has no
 * "/t". The refill runs once the loop has taken every complete line in the buffer, and keeps any
 * partial one.
 */
#include "alarm/engine/AlarmSearchWorkerLines.h"

#include <cstring>

namespace {

// Small enough to stay in the cache between the read and the scan.
constexpr size_t kBlockBytes = 64 * 1024;

} // namespace

tagFirstField ScanLongFirstField(std::string_view line)
{
    tagFirstField field;
    const char* data = line.data();
    size_t at = 0;
    for (; at + CByteChunk::kSize < line.size(); at += CByteChunk::kSize) {
        const CByteChunk bytes(data + at);
        const uint32_t ends = bytes.Marks('/') & CByteChunk(data + at + 1).Marks('t');
        // Keeps the bits below the lowest mark: ends 0b101000 gives before 0b000111, so a bracket
        // after the "/t" is not counted.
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
    for (; at < line.size(); ++at) {
        const char byte = line[at];
        if (byte == '/' && at + 1 < line.size() && line[at + 1] == 't') {
            field.end = at;
            break;
        }
        if (byte == '(' && field.open == std::string_view::npos)
            field.open = at;
        else if (byte == ')' && field.close == std::string_view::npos)
            field.close = at;
    }
    return field;
}

CAlarmLineReader::CAlarmLineReader(std::istream& in) : m_in(in), m_room(kBlockBytes), m_data(new char[m_room]) {}

size_t CLineEnds::NearTheEnd(size_t from) const
{
    for (; from < m_size; ++from)
        if (m_data[from] == '\r' || m_data[from] == '\n')
            return from;
    return m_size;
}

void CAlarmLineReader::Fill()
{
    m_size -= m_at;
    std::memmove(m_data.get(), m_data.get() + m_at, m_size);
    m_at = 0;
    // Only a line filling the whole buffer gets here; without more room the read would ask for 0
    // bytes and the loop would never advance.
    if (m_size == m_room) {
        std::unique_ptr<char[]> larger(new char[m_room * 2]);
        std::memcpy(larger.get(), m_data.get(), m_size);
        m_data = std::move(larger);
        m_room *= 2;
    }
    m_in.read(m_data.get() + m_size, static_cast<std::streamsize>(m_room - m_size));
    m_size += static_cast<size_t>(m_in.gcount());
    // A read that exactly fills the room leaves this false; the next comes up short and sets it,
    // which releases an unterminated last line.
    m_last = !m_in;
}
