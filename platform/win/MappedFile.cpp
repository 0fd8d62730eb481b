/*
 * Maps a regular file's bytes and holds the mapping until the next open or destruction, after
 * which pointers from Data() are invalid.
 */
#include "platform/win/MappedFile.h"

#include "platform/win/RegularFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavo {

CMappedFile::~CMappedFile()
{
    Close();
}

bool CMappedFile::Open(const std::filesystem::path& path)
{
    Close();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    // mmap refuses a zero length, so an empty file succeeds with null data and size 0.
    if (ok && info.st_size > 0) {
        // The mapping outlives the descriptor closed below.
        void* bytes = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = bytes != MAP_FAILED;
        if (ok) {
            m_data = static_cast<const unsigned char*>(bytes);
            m_size = static_cast<std::size_t>(info.st_size);
        }
    }
    ::close(fd);
    return ok;
}

void CMappedFile::Close()
{
    if (m_data)
        ::munmap(const_cast<unsigned char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

} // namespace kavo
