#pragma once

// MFC's CFile (binary) and CStdioFile (text lines in the ANSI code page).
// Errors are reported by return values, never by exceptions.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstdio>

class CFile
{
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(LPCTSTR path, UINT flags) { Open(path, flags); }
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate without modeNoTruncate empties an existing file. Sets the
    // thread's last error on failure.
    virtual BOOL Open(LPCTSTR path, UINT flags);
    virtual void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // The number of bytes read; 0 at the end or on error.
    UINT Read(void* buffer, UINT count);
    // FALSE when not every byte could be written (a full disk).
    BOOL Write(const void* buffer, UINT count);
    void Flush();
    ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetPosition() const;
    ULONGLONG GetLength() const;
    BOOL SetLength(ULONGLONG length);
    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;

    static BOOL Remove(LPCTSTR path);
    static BOOL Rename(LPCTSTR from, LPCTSTR to);

protected:
    std::FILE* m_file = nullptr;
    CString m_path;
};

class CStdioFile : public CFile
{
public:
    using CFile::CFile;

    // One line without its line end (LF or CRLF); FALSE at the end of the file.
    BOOL ReadString(CString& line);
    // Written as is, in the ANSI code page.
    BOOL WriteString(LPCTSTR text);
};
