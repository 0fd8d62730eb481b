#include "alarm/engine/FileInOut.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/FileApi.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>

CFileInOut::CFileInOut()
{
    InitializeCriticalSection(&m_lock);
}

CFileInOut::~CFileInOut()
{
    CFileInOut::Close();
    DeleteCriticalSection(&m_lock);
}

bool CFileInOut::Open(const wchar_t* path, const wchar_t* mode)
{
    if (m_open || path == nullptr || mode == nullptr)
        return false;
    m_bytes.clear();
    m_position = 0;
    m_commitFailed = false;
    m_commitError.clear();
    m_writing = mode[0] == L'w';
    if (!m_writing) {
        std::ifstream in(kavo::NativePath(path), std::ios::binary);
        if (!in)
            return false;
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return false;
    }
    m_path = path;
    m_open = true;
    return true;
}

void CFileInOut::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_writing) {
        m_commitError.clear();
        m_commitFailed = !kavo::CAtomicFile::Write(kavo::NativePath(m_path.c_str()), m_bytes, &m_commitError);
    }
    m_bytes.clear();
    m_position = 0;
}

int32_t CFileInOut::Write(const void* buffer, int32_t size)
{
    if (!m_open || size < 0)
        return -1;
    const std::size_t count = static_cast<std::size_t>(size);
    if (m_bytes.size() < m_position + count)
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    return size;
}

int32_t CFileInOut::Read(void* buffer, int32_t size)
{
    if (!m_open || size < 0)
        return -1;
    const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const std::size_t count = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<int32_t>(count);
}

int32_t CFileInOut::Seek(int32_t offset, int origin)
{
    if (!m_open)
        return -1;
    int64_t base = 0;
    if (origin == SEEK_CUR)
        base = static_cast<int64_t>(m_position);
    else if (origin == SEEK_END)
        base = Size();
    const int64_t target = base + offset;
    // A reader never follows an offset outside the file; a writer may go
    // past its end, the gap is zero-filled by the next write.
    if (target < 0 || (!m_writing && target > Size()))
        return -1;
    m_position = static_cast<std::size_t>(target);
    return 0;
}

int32_t CFileInOut::Tell()
{
    return m_open ? static_cast<int32_t>(m_position) : -1;
}

void CAlarmFileBase::Close()
{
    m_nMode = kFileModeIdle;
    CFileInOut::Close();
}

bool CAlarmFileBase::ReadAt(int64_t offset, void* buffer, int32_t size, const char* what)
{
    if (offset < 0 || offset + size > Size())
        return Refuse(std::string(what) + " at " + std::to_string(offset) + " lies past the end of the file (" +
                      std::to_string(Size()) + " bytes)");
    if (Seek(static_cast<int32_t>(offset), SEEK_SET) != 0 || Read(buffer, size) != size)
        return Refuse(std::string("short read of ") + what);
    return true;
}

bool CAlarmFileBase::Refuse(const std::string& why)
{
    m_loadError = why;
    return false;
}

bool CAlarmFileBase::ReadSlotHeader(tagSlotHeader& header)
{
    ClearLoadError();
    if (m_nMode != kFileModeRead || Size() == 0)
        return false;
    uint8_t headerBytes[kSlotHeaderSize];
    if (!ReadAt(0, headerBytes, kSlotHeaderSize, "header"))
        return false;
    header = DecodeSlotHeader(headerBytes);
    if (header.count < 0 || header.count > kSlotCount)
        return Refuse("record count " + std::to_string(header.count) + " is outside 0..256");
    return true;
}
