#include "alarm/engine/AlarmSearchWorkerLines.h"

#include <cstring>

namespace {

// Small enough to stay in the cache between the read and the scan.
constexpr size_t kBlockBytes = 64 * 1024;

} // namespace

tagFirstField ScanFirstFieldFrom(std::string_view line, size_t at, tagFirstField field)
{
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

size_t CAlarmLineReader::LineEndNearTheEnd(size_t from) const
{
    const char* data = m_data.get();
    for (; from < m_size; ++from)
        if (data[from] == '\r' || data[from] == '\n')
            return from;
    return m_size;
}

void CAlarmLineReader::Fill()
{
    m_size -= m_at;
    std::memmove(m_data.get(), m_data.get() + m_at, m_size);
    m_at = 0;
    m_windowAt = SIZE_MAX - kWindow;
    if (m_size == m_room) {
        std::unique_ptr<char[]> larger(new char[m_room * 2]);
        std::memcpy(larger.get(), m_data.get(), m_size);
        m_data = std::move(larger);
        m_room *= 2;
    }
    m_in.read(m_data.get() + m_size, static_cast<std::streamsize>(m_room - m_size));
    m_size += static_cast<size_t>(m_in.gcount());
    m_last = !m_in;
}
