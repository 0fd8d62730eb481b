#include "shell/PackFile.h"

#include <utility>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileApi.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::int32_t ReadInt(const std::vector<BYTE>& bytes, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void PutInt(std::vector<BYTE>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

} // namespace

CPackFile::~CPackFile()
{
    if (m_mode == modeRead)
        Close();
}

bool CPackFile::Open(const CString& path, int mode)
{
    m_bytes.clear();
    m_position = 0;
    m_path = path;
    if (mode == modeWrite) {
        PutInt(m_bytes, kMagic);
        m_mode = modeWrite;
        return true;
    }
    std::ifstream file(kavo::NativePath(path), std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    // Read in one go: the archive of the skin's pictures is megabytes long.
    const std::streamoff size = file.tellg();
    file.seekg(0);
    m_bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!file.read(reinterpret_cast<char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size())))
        m_bytes.clear();
    if (m_bytes.size() < 4 || static_cast<std::uint32_t>(ReadInt(m_bytes, 0)) != kMagic) {
        m_bytes.clear();
        return false;
    }
    m_position = 4;
    m_mode = modeRead;
    return true;
}

bool CPackFile::Append(const char* name, int nameLength, const BYTE* data, int dataLength)
{
    if (m_mode != modeWrite || nameLength < 0 || dataLength < 0)
        return false;
    PutInt(m_bytes, static_cast<std::uint32_t>(nameLength));
    m_bytes.insert(m_bytes.end(), name, name + nameLength);
    PutInt(m_bytes, static_cast<std::uint32_t>(dataLength));
    m_bytes.insert(m_bytes.end(), data, data + dataLength);
    return true;
}

bool CPackFile::Next(int& nameLength, int& dataLength, const char*& name, const BYTE*& data)
{
    if (m_mode != modeRead)
        return false;
    const std::size_t size = m_bytes.size();
    std::size_t at = m_position;
    if (size - at < 8)
        return false;
    const std::int32_t n = ReadInt(m_bytes, at);
    at += 4;
    if (n < 0 || static_cast<std::size_t>(n) > size - at - 4)
        return false;
    const std::size_t nameAt = at;
    at += static_cast<std::size_t>(n);
    const std::int32_t d = ReadInt(m_bytes, at);
    at += 4;
    if (d < 0 || static_cast<std::size_t>(d) > size - at)
        return false;
    nameLength = n;
    dataLength = d;
    name = reinterpret_cast<const char*>(m_bytes.data() + nameAt);
    data = m_bytes.data() + at;
    m_position = at + static_cast<std::size_t>(d);
    return true;
}

std::vector<BYTE> CPackFile::TakeBytes()
{
    std::vector<BYTE> bytes = std::move(m_bytes);
    Close();
    return bytes;
}

bool CPackFile::Close()
{
    bool ok = true;
    if (m_mode == modeWrite) {
        const std::string_view bytes(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
        // The picture archives are packed afresh at every start.
        ok = kavo::CAtomicFile::WriteRebuilt(kavo::NativePath(m_path), bytes);
    }
    m_bytes.clear();
    m_position = 0;
    m_mode = -1;
    return ok;
}
