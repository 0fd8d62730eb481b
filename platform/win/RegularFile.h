#pragma once

// Opening a stored file for reading. Only a regular file is opened: a named
// pipe at its name would hold the opener until someone writes into it (a
// worker thread for good, a crashing program in its handler), and a folder,
// a device or a socket is no file of the program's either. The name is
// looked at first and the file opened without waiting; what was opened is
// looked at again, so a pipe put there in between is refused as well. A link
// to a regular file is read like the file. A file the interface thread wrote
// is read as written even while it is on its way to the disk (AtomicFile.h).

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace kavo {

// What a read of path finds, as stat() tells it: a write of the file still
// on its way to the disk is a regular file of its size, with st_dev 0 and an
// st_ino that changes with every write. 0, or -1 with errno set.
int StatForReading(const std::filesystem::path& path, struct stat& st);

// Whether anything stands at path, a link or a folder included, or a write
// of a file there is on its way to the disk.
bool AnythingAt(const std::filesystem::path& path);

// The descriptor of the regular file at path, open for reading (blocking
// reads, as usual); -1 with errno set otherwise: ENOENT when nothing is
// there, EINVAL (with problem "... is not a regular file") when something
// else is. problem, when given, gets a one-line reason without the path.
int OpenRegularFile(const std::filesystem::path& path, std::string* problem = nullptr);

// The same as a stdio stream ("rb").
std::FILE* OpenRegularStream(const std::filesystem::path& path, std::string* problem = nullptr);

// The whole file, read in pieces; false (bytes left empty) when it cannot be
// opened as above, cannot be read, or holds more than maxBytes.
bool ReadRegularFile(const std::filesystem::path& path, std::string& bytes, std::uintmax_t maxBytes,
                     std::string* problem = nullptr);

// An input stream over the regular file at path, opened as above and read
// forward only; it starts failed when the file cannot be opened so.
class CRegularFileStream : public std::istream
{
public:
    explicit CRegularFileStream(const std::filesystem::path& path, std::string* problem = nullptr);
    ~CRegularFileStream() override;
    CRegularFileStream(const CRegularFileStream&) = delete;
    CRegularFileStream& operator=(const CRegularFileStream&) = delete;

private:
    class CBuffer;
    std::unique_ptr<CBuffer> m_buffer;
};

// Copies the regular file at from (opened as above) to to through the atomic
// writer, a piece at a time; the copy gets mode, or from's own rights when
// mode is negative.
bool CopyRegularFile(const std::filesystem::path& from, const std::filesystem::path& to, int mode = -1,
                     std::string* error = nullptr);

// True when something other than a regular file (or a link to one) stands
// at path: a folder, a pipe, a socket, a device, a dangling link.
bool IsOtherThanRegularFile(const std::filesystem::path& path);

} // namespace kavo
