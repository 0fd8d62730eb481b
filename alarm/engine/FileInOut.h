#pragma once

#include "alarm/engine/AlarmFileLayout.h"
#include "platform/win/Sync.h"

#include <cstdint>
#include <string>

// A file of the alarm configuration, read and written as a stream of bytes.
// Reading takes the whole file into memory at Open, so the readers can check
// every offset and count against the size before they use it. Writing
// collects the bytes and stores them on Close through the atomic writer: the
// file on disk is either the old one or the new one, never half of it.
class CFileInOut
{
public:
    CFileInOut();
    virtual ~CFileInOut();
    CFileInOut(const CFileInOut&) = delete;
    CFileInOut& operator=(const CFileInOut&) = delete;

    // Modes as the C runtime's: "r..." reads an existing file, "w..." writes a
    // new one. False when a file is already open or the file cannot be read.
    virtual bool Open(const wchar_t* path, const wchar_t* mode);
    // A written file is stored here; CommitFailed tells whether that failed.
    virtual void Close();
    // Bytes written or read, or -1 without an open file.
    virtual int32_t Write(const void* buffer, int32_t size);
    virtual int32_t Read(void* buffer, int32_t size);
    // 0 on success as fseek; -1 without an open file or outside 0..size.
    virtual int32_t Seek(int32_t offset, int origin);
    virtual int32_t Tell();

    bool IsOpen() const { return m_open; }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
    bool CommitFailed() const { return m_commitFailed; }
    const std::string& CommitError() const { return m_commitError; }

private:
    CRITICAL_SECTION m_lock;
    std::wstring m_path;
    std::string m_bytes;
    std::size_t m_position = 0;
    bool m_open = false;
    bool m_writing = false;
    bool m_commitFailed = false;
    std::string m_commitError;
};

// Mode of the four configuration file objects.
enum AlarmFileMode : int32_t
{
    kFileModeIdle = -1,
    kFileModeRead = 1,
    kFileModeWrite = 2,
};

// What the four subclasses share: the mode, and the reason the last Load
// refused the file (empty when it was not damaged).
class CAlarmFileBase : public CFileInOut
{
public:
    void Close() override;

    int32_t m_nMode = kFileModeIdle;
    const std::string& LoadError() const { return m_loadError; }

protected:
    // Reads exactly size bytes at offset, refusing a range outside the file.
    bool ReadAt(int64_t offset, void* buffer, int32_t size, const char* what);
    bool Refuse(const std::string& why);
    void ClearLoadError() { m_loadError.clear(); }
    // The start every slot-file load shares: clears the last error, then reads
    // and checks the 256-slot header. False when open for another mode, when
    // the file is empty (a first load creates it: nothing, not damaged) or when
    // the header is damaged (LoadError says why).
    bool ReadSlotHeader(tagSlotHeader& header);

private:
    std::string m_loadError;
};
