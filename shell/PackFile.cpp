/*
 * Reads and writes the picture archive as a run of length-prefixed entries behind a four-byte
 * magic. Writing gathers the whole archive in memory through Append and reaches the disk only in
 * Close. Reading moves a position over bytes that a shared holder keeps alive, whether they come
 * from a mapped file or from a vector handed in. Append works only after opening for writing, Next
 * only after opening for reading, and Close ends either mode.
 */
#include "shell/PackFile.h"

#include <utility>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/MappedFile.h"

#include <cstring>
#include <iterator>

namespace {

// Puts the value together byte by byte, lowest first, so it works at unaligned offsets, which
// names of any length produce. The bytes 73 64 2E 2E give 0x2E2E6473. The caller must have checked
// that four bytes are there.
std::int32_t ReadInt(const BYTE* bytes, std::size_t at)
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

// An archive still open for writing is dropped here without reaching the disk: only an explicit
// Close writes it, where a failure can be reported.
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
    // Mapped, not read: the archive of the skin's pictures is tens of
    // megabytes, of which start-up needs a few pictures.
    auto mapped = std::make_shared<kavo::CMappedFile>();
    if (!mapped->Open(kavo::NativePath(path)) || mapped->Size() < 4 ||
        static_cast<std::uint32_t>(ReadInt(mapped->Data(), 0)) != kMagic)
        return false;
    m_data = mapped->Data();
    m_size = mapped->Size();
    m_held = std::move(mapped);
    m_position = 4;
    m_mode = modeRead;
    return true;
}

bool CPackFile::OpenBytes(std::shared_ptr<const std::vector<BYTE>> bytes)
{
    m_bytes.clear();
    m_position = 0;
    if (!bytes || bytes->size() < 4 || static_cast<std::uint32_t>(ReadInt(bytes->data(), 0)) != kMagic)
        return false;
    // The pointer and size are taken before the holder is moved from; moving it leaves the
    // vector's bytes where they are.
    m_data = bytes->data();
    m_size = bytes->size();
    m_held = std::move(bytes);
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
    const std::size_t size = m_size;
    std::size_t at = m_position;
    // Two length fields are the least an entry takes. This check also keeps the subtraction of 4
    // below from wrapping around.
    if (size - at < 8)
        return false;
    const std::int32_t n = ReadInt(m_data, at);
    at += 4;
    if (n < 0 || static_cast<std::size_t>(n) > size - at - 4)
        return false;
    const std::size_t nameAt = at;
    at += static_cast<std::size_t>(n);
    const std::int32_t d = ReadInt(m_data, at);
    at += 4;
    if (d < 0 || static_cast<std::size_t>(d) > size - at)
        return false;
    // Results and position change only once the whole entry fits, so a refused entry leaves the
    // position at its start and AtEnd can tell damage from a proper end. With N = 6 at position 4,
    // the name is at 8, D at 14 and the data at 18; D = 10 moves the position to 28.
    nameLength = n;
    dataLength = d;
    name = reinterpret_cast<const char*>(m_data + nameAt);
    data = m_data + at;
    m_position = at + static_cast<std::size_t>(d);
    return true;
}

std::shared_ptr<const void> CPackFile::TakeBytes()
{
    // Taken out before Close, which would otherwise release the holder and with it the bytes that
    // entries already handed out point into.
    std::shared_ptr<const void> bytes = std::move(m_held);
    Close();
    return bytes;
}

bool CPackFile::Close(std::string* error, std::vector<BYTE>* unwritten)
{
    bool ok = true;
    if (m_mode == modeWrite) {
        const std::string_view bytes(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
        // The picture archives are packed afresh at every start.
        ok = kavo::CAtomicFile::WriteRebuilt(kavo::NativePath(m_path), bytes, error);
        if (!ok && unwritten)
            *unwritten = std::move(m_bytes);
    }
    m_bytes.clear();
    m_held.reset();
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
    m_mode = -1;
    return ok;
}
