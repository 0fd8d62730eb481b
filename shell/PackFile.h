#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavo {
class CMappedFile;
}

// The packed picture archive: the magic "sd.." then entries of a signed 32-bit
// name length N (with the name's zero), the name, a signed 32-bit data length
// D and the data, up to the end of the file. Reading maps the file and hands
// out names and data in place (a picture's bytes are read from the disk when
// it is first decoded); writing collects the archive and replaces the file in
// one step when it is closed.
class CPackFile
{
public:
    static constexpr std::uint32_t kMagic = 0x2E2E6473;
    enum { modeWrite = 0, modeRead = 1 };

    CPackFile() = default;
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // mode 1 reads (a file shorter than 4 bytes or without the magic fails),
    // mode 0 starts a new archive.
    bool Open(const CString& path, int mode);
    // Reads an archive held in memory (one that could not be written), as Open reads a file.
    bool OpenBytes(std::shared_ptr<const std::vector<BYTE>> bytes);
    bool Append(const char* name, int nameLength, const BYTE* data, int dataLength);
    // The next entry; false at the end of the entries or at the first entry
    // that does not fit in the file. The pointers stay valid until Close.
    bool Next(int& nameLength, int& dataLength, const char*& name, const BYTE*& data);
    // True when reading stopped exactly at the end of the file.
    bool AtEnd() const { return m_position == m_size; }
    std::size_t GetPosition() const { return m_position; }
    // Reading: what keeps the bytes the pointers handed out point into; the
    // archive is closed.
    std::shared_ptr<const void> TakeBytes();
    // Reading: forgets the file. Writing: writes the archive; false when it
    // could not be written, error (when given) saying why and unwritten
    // (when given) receiving the archive's bytes.
    bool Close(std::string* error = nullptr, std::vector<BYTE>* unwritten = nullptr);

private:
    CString m_path;
    std::vector<BYTE> m_bytes; // writing
    std::shared_ptr<const void> m_held; // reading: the mapped file or the bytes in memory
    const BYTE* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    int m_mode = -1;
};
