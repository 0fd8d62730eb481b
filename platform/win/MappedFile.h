#pragma once

// A file read in place: its bytes are mapped read-only into memory, so that
// a large file costs only the pages that are read, with no copy. Files the
// client reads this way are replaced by renaming (CAtomicFile), never
// rewritten in place, so a mapping keeps seeing the file it opened.

#include <cstddef>
#include <filesystem>

namespace kavo {

class CMappedFile
{
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // False when the file cannot be opened or mapped; an empty file maps to
    // no bytes.
    bool Open(const std::filesystem::path& path);
    const unsigned char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    void Close();

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace kavo
