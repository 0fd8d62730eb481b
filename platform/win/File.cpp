/*
 * Gives binary and line-wise file access in the manner of MFC over one C stdio stream. Open turns
 * the flag bits into a stdio mode and leaves the stream in m_file, which reading, writing and
 * positioning share until Close gives it back. With no stream open, those calls return 0 or FALSE
 * or do nothing. The text methods convert between wide strings and bytes; the static ones go
 * straight to the file functions and need no object.
 */
#include "platform/win/File.h"
#include "platform/win/NoFollowFile.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(LPCTSTR path, UINT flags)
{
    Close();
    const std::filesystem::path native = kavo::NativePath(path);
    const bool create = flags & modeCreate;
    const bool keep = flags & modeNoTruncate;
    const UINT access = flags & 0x3;
    const char* mode = "rb";
    if (access == modeRead) {
        mode = "rb";
    } else if (create && !keep) {
        mode = access == modeWrite ? "wb" : "w+b";
    } else {
        // Open an existing file for writing, creating it first when allowed.
        struct stat st{};
        // With modeCreate and modeNoTruncate a missing file is made empty first, because r+b keeps
        // the content but fails when there is no file.
        if (create && stat(native.c_str(), &st) != 0) {
            if (std::FILE* made = kavo::OpenNoFollow(native, "wb"))
                std::fclose(made);
        }
        mode = "r+b";
    }
    m_file = kavo::OpenNoFollow(native, mode);
    if (!m_file) {
        SetLastError(WinErrorFromErrno(errno));
        return FALSE;
    }
    m_path = path;
    return TRUE;
}

void CFile::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!m_file || !buffer || count == 0)
        return 0;
    return static_cast<UINT>(std::fread(buffer, 1, count, m_file));
}

BOOL CFile::Write(const void* buffer, UINT count)
{
    if (!m_file || (!buffer && count))
        return FALSE;
    if (count == 0)
        return TRUE;
    if (std::fwrite(buffer, 1, count, m_file) != count) {
        SetLastError(WinErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

void CFile::Flush()
{
    if (m_file)
        std::fflush(m_file);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (!m_file)
        return 0;
    const int whence = from == end ? SEEK_END : (from == current ? SEEK_CUR : SEEK_SET);
    if (fseeko(m_file, static_cast<off_t>(offset), whence) != 0)
        SetLastError(ERROR_INVALID_PARAMETER);
    return GetPosition();
}

ULONGLONG CFile::GetPosition() const
{
    if (!m_file)
        return 0;
    const off_t at = ftello(m_file);
    return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const
{
    if (!m_file)
        return 0;
    // Bytes still in the stdio buffer are missing from the size fstat gives, so they are flushed
    // first.
    std::fflush(m_file);
    struct stat st{};
    return fstat(fileno(m_file), &st) == 0 ? static_cast<ULONGLONG>(st.st_size) : 0;
}

BOOL CFile::SetLength(ULONGLONG length)
{
    if (!m_file)
        return FALSE;
    std::fflush(m_file);
    return ftruncate(fileno(m_file), static_cast<off_t>(length)) == 0 ? TRUE : FALSE;
}

CString CFile::GetFileName() const
{
    // The later of the two separators counts: for "a/b\c.txt" they are at 1 and 3, and Mid(4)
    // gives "c.txt". Without any, ReverseFind gives -1 and the whole path is the name.
    const int slash = std::max(m_path.ReverseFind(L'/'), m_path.ReverseFind(L'\\'));
    return m_path.Mid(slash + 1);
}

BOOL CFile::Remove(LPCTSTR path)
{
    return DeleteFileW(path);
}

BOOL CFile::Rename(LPCTSTR from, LPCTSTR to)
{
    return MoveFileExW(from, to, 0);
}

BOOL CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_file)
        return FALSE;
    std::string bytes;
    int c = 0;
    // Tells an empty line from the end of the file: a lone LF leaves bytes empty but returns TRUE,
    // while EOF at the first read returns FALSE. A last line without a line end is still returned.
    bool any = false;
    while ((c = std::fgetc(m_file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        bytes += static_cast<char>(c);
    }
    if (!any)
        return FALSE;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = CString(kavo::ToWide(bytes));
    return TRUE;
}

BOOL CStdioFile::WriteString(LPCTSTR text)
{
    const std::string bytes = kavo::ToNarrow(text ? text : L"");
    return Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
