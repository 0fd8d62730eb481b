#pragma once

// The disk below the atomic writer in a test program: the shared test main
// sets it once at the start (InstallTestDisk), and it is the system's until
// a test replaces the flush or the rename that put a write in place to make
// a fault (null: the system's again).
//
// CTestDisk is such a disk as a test makes it: the flush of a chosen file
// held until the test lets it go, a flush of bytes holding a marker refused,
// a rename onto a chosen file stalled until let go. A hold or a stall also
// ends by itself after the hang guard (Pump.h), so a test of code that waits
// for it fails instead of hanging. Removed with the object.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kavo::test {

void InstallTestDisk();
// 0 or an errno value, as the system's calls give them.
void SetFlush(std::function<int(int fd)> flush);
void SetRename(std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> rename);

class CTestDisk
{
public:
    CTestDisk();
    ~CTestDisk();
    CTestDisk(const CTestDisk&) = delete;
    CTestDisk& operator=(const CTestDisk&) = delete;

    // Holds each flush of a write of file (its temporary file beside it).
    void HoldFlushOf(const std::filesystem::path& file);
    // Refuses (EIO) each flush of a file whose bytes hold marker; empty: none.
    void RefuseBytesWith(const std::string& marker);
    // Stalls each rename onto file.
    void StallRenameTo(const std::filesystem::path& file);
    // Lets every hold and stall go, now and later.
    void LetGo();

    // Whether a held flush or a stalled rename is waiting now.
    bool Holding() const;
    bool Stalled() const;
    // How many flushes were refused.
    int Refusals() const;

    struct tagState;

private:
    std::shared_ptr<tagState> m_state;
};

// The bytes of an open file from its start, whatever its offset.
std::string BytesOf(int fd);

} // namespace kavo::test
