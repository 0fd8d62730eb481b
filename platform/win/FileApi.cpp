/*
 * Carries out Windows file calls on a POSIX file system and answers with Windows results and error
 * codes. Calls that make, remove, move or copy ask MayWriteAt before they change anything.
 * Attribute queries, searches, deletes, moves and copies look at files through StatForReading, and
 * deletes and moves take their turn in the syncer, so that writes not yet on the disk are taken
 * into account. A search is a list of names built by FindFirstFileW, kept behind a handle, walked
 * by FindNextFileW and ended by FindClose.
 */
#include "platform/win/FileApi.h"

#include "platform/win/CodePage.h"
#include "platform/win/HandleTable.h"
#include "platform/win/ProgramFolder.h"
#include "platform/win/RegularFile.h"
#include "platform/win/Time.h"
#include "platform/win/WinCrt.h"
#include "platform/win/WinError.h"
#include "platform/win/detail/FileSyncer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace fs = std::filesystem;

namespace {

DWORD ErrorOf(const std::error_code& error)
{
    return WinErrorFromErrno(error.value());
}

BOOL Failed(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// A path without its trailing separators (except the root), so that
// "a/b/" names the folder b.
fs::path Trimmed(LPCWSTR path)
{
    std::string s = kavo::NativePath(path).string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return fs::path(s);
}

FILETIME ToFileTime(const timespec& t)
{
    FILETIME f = kavo::SecondsToFileTime(t.tv_sec);
    // The halves are joined before the nanoseconds are added, so that a carry reaches the high
    // one. A tick is 100 ns: tv_nsec 250 adds 2 ticks, and a low half of 0xFFFFFFFF becomes 1 with
    // the high half one greater.
    const std::uint64_t ticks =
        ((static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime) + t.tv_nsec / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesOf(const fs::path& path, const struct stat& st)
{
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Only a refused permission marks a file read-only. For a name that is not on the disk yet,
    // access fails with ENOENT, and the file keeps its plain attributes.
    if (access(path.c_str(), W_OK) != 0 && errno == EACCES)
        attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string name = path.filename().string();
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

// Wipes the record first, so that fields not set here, such as the alternate name, are zero and
// not left from an earlier entry. A folder reports size 0; a file of 5 GiB (0x140000000 bytes)
// gives nFileSizeHigh 1 and nFileSizeLow 0x40000000.
void FillFindData(const fs::path& path, const std::string& name, const struct stat& st, WIN32_FIND_DATAW& data)
{
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = AttributesOf(path, st);
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    const auto size = S_ISDIR(st.st_mode) ? 0ULL : static_cast<unsigned long long>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    wcsncpy_s(data.cFileName, kavo::ToWide(name, CP_UTF8).c_str(), _TRUNCATE);
}

struct CFindState
{
    fs::path folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Gives the next name that can still be looked at. The list may be older than the disk, so a name
// whose stat fails, as after a deletion, is passed over; next moves on before the look, so the
// same entry is not tried again.
bool NextMatch(CFindState& state, WIN32_FIND_DATAW& data)
{
    while (state.next < state.names.size()) {
        const std::string& name = state.names[state.next++];
        const fs::path full = state.folder / name;
        struct stat st{};
        if (kavo::StatForReading(full, st) != 0)
            continue;
        FillFindData(full, name, st, data);
        return true;
    }
    return false;
}

} // namespace

namespace kavo {

fs::path NativePath(LPCWSTR path)
{
    std::wstring p = path ? path : L"";
    for (wchar_t& c : p)
        if (c == L'\\')
            c = L'/';
    return fs::path(ToNarrow(p, CP_UTF8));
}

CString WidePath(const fs::path& path)
{
    return CString(ToWide(path.string(), CP_UTF8));
}

bool MatchWildcard(LPCWSTR pattern, LPCWSTR name)
{
    if (!pattern || !name)
        return false;
    if (std::wcscmp(pattern, L"*.*") == 0 || std::wcscmp(pattern, L"*") == 0)
        return true;
    const CString p = CString(pattern).MakeLower();
    const CString n = CString(name).MakeLower();
    // Iterative match with back-tracking to the last star.
    int pi = 0, ni = 0, star = -1, mark = 0;
    // For "a*c" against "abcc", the star is noted at pattern index 1 with mark 1. "b" is not "c",
    // so the star takes it and mark becomes 2. The first "c" then matches but uses up the pattern
    // with one character left, so the star takes that "c" too (mark 3), and the last "c" completes
    // the match.
    while (ni < n.GetLength()) {
        if (pi < p.GetLength() && (p[pi] == L'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.GetLength() && p[pi] == L'*') {
            star = pi++;
            mark = ni;
        } else if (star >= 0) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    // What is left of the pattern may still match nothing: stars, or a dot followed by a star. So
    // "readme*.*" matches "readme", while "readme*.txt" does not, as its ".txt" is left over.
    while (pi < p.GetLength() && (p[pi] == L'*' || (p[pi] == L'.' && pi + 1 < p.GetLength() && p[pi + 1] == L'*')))
        pi += p[pi] == L'.' ? 2 : 1;
    return pi == p.GetLength();
}

} // namespace kavo

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path)
        return Failed(ERROR_PATH_NOT_FOUND);
    const fs::path p = Trimmed(path);
    if (!kavo::MayWriteAt(p))
        return Failed(ERROR_ACCESS_DENIED);
    if (::mkdir(p.c_str(), 0777) == 0)
        return TRUE;
    if (errno == EEXIST)
        return Failed(ERROR_ALREADY_EXISTS);
    return Failed(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
}

// Returns the error code itself, not a BOOL. An existing folder and an existing file get different
// codes, and both are answered before the write check, since nothing would be made.
int SHCreateDirectoryExW(HWND, LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path)
        return static_cast<int>(ERROR_PATH_NOT_FOUND);
    const fs::path p = Trimmed(path);
    std::error_code error;
    if (fs::exists(p, error))
        return static_cast<int>(fs::is_directory(p, error) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
    if (!kavo::MayWriteAt(p)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return static_cast<int>(ERROR_ACCESS_DENIED);
    }
    fs::create_directories(p, error);
    if (error) {
        SetLastError(ErrorOf(error));
        return static_cast<int>(error.value() == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorOf(error));
    }
    return static_cast<int>(ERROR_SUCCESS);
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    const fs::path p = Trimmed(path);
    if (!kavo::MayWriteAt(p))
        return Failed(ERROR_ACCESS_DENIED);
    if (::rmdir(p.c_str()) == 0)
        return TRUE;
    return Failed(ErrorOf(std::error_code(errno, std::generic_category())));
}

// TRUE can also mean that the removal is queued and not yet made, because RemoveInTurn returns 0
// for that as well.
BOOL DeleteFileW(LPCWSTR path)
{
    const fs::path p = kavo::NativePath(path);
    struct stat st{};
    if (kavo::StatForReading(p, st) != 0)
        return Failed(ERROR_FILE_NOT_FOUND);
    if (S_ISDIR(st.st_mode) || !kavo::MayWriteAt(p))
        return Failed(ERROR_ACCESS_DENIED);
    // A write of the file on its way to the disk is dropped and never lands
    // after the removal; a file that was only on its way is gone with it.
    // Another act at the name under way (a rename the disk stalls): the
    // removal is made once it has ended, and reads find no file meanwhile.
    const bool onlyOnItsWay = st.st_dev == 0;
    // Captures by value, since a queued removal runs after this function has returned. ENOENT is
    // success for a file only on its way: there was nothing on the disk to unlink.
    const int code = kavo::win::detail::RemoveInTurn(p, [p, onlyOnItsWay] {
        if (::unlink(p.c_str()) == 0 || (errno == ENOENT && onlyOnItsWay))
            return 0;
        return errno;
    });
    if (code != 0)
        return Failed(ErrorOf(std::error_code(code, std::generic_category())));
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    const fs::path src = Trimmed(from);
    const fs::path dst = Trimmed(to);
    if (!kavo::MayWriteAt(src) || !kavo::MayWriteAt(dst))
        return Failed(ERROR_ACCESS_DENIED);
    struct stat source{};
    if (kavo::StatForReading(src, source) != 0)
        return Failed(ERROR_FILE_NOT_FOUND);
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    struct stat target{};
    if (kavo::StatForReading(dst, target) == 0) {
        if (!replace || S_ISDIR(target.st_mode))
            return Failed(ERROR_ALREADY_EXISTS);
    }
    // What moves is what was written last: a write of the file still on its
    // way goes with it and lands at the new name, never at the old one, and
    // while another act at either name is under way (a rename the disk
    // stalls), the move is made once it has ended. Without leave to replace,
    // a file that appears at the target meanwhile is never replaced either;
    // a file system without that rename has the look above alone. A write of
    // the target on its way is replaced too.
    const int moved = kavo::win::detail::MoveInTurn(src, dst, [src, dst, replace] {
        // Plain rename replaces a target silently, while RENAME_NOREPLACE has the kernel check and
        // rename in one step and answer EEXIST. EINVAL or ENOSYS is how a file system or kernel
        // without that flag answers.
        int result = replace ? std::rename(src.c_str(), dst.c_str())
                             : ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
        if (result != 0 && !replace && (errno == EINVAL || errno == ENOSYS))
            result = std::rename(src.c_str(), dst.c_str());
        return result == 0 ? 0 : errno;
    });
    if (moved == 0)
        return TRUE;
    if (moved == EEXIST)
        return Failed(ERROR_ALREADY_EXISTS);
    // Another act at either name is under way, and the names lie on two
    // file systems: the file is in use, and the interface thread does not wait.
    if (moved == EBUSY)
        return Failed(ERROR_SHARING_VIOLATION);
    if (moved == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(source.st_mode)) {
        // Copied as written last, then removed in its turn.
        SetLastError(ERROR_SUCCESS);
        if (kavo::CopyRegularFile(src, dst) && DeleteFileW(from))
            return TRUE;
        // The last error was cleared before the copy, so a value found here was set by the copy or
        // the delete. If neither set one, access denied is reported.
        return Failed(GetLastError() == ERROR_SUCCESS ? ERROR_ACCESS_DENIED : GetLastError());
    }
    return Failed(moved == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorOf(std::error_code(moved, std::generic_category())));
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to)
{
    return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    const fs::path src = kavo::NativePath(from);
    const fs::path dst = kavo::NativePath(to);
    if (!kavo::MayWriteAt(dst))
        return Failed(ERROR_ACCESS_DENIED);
    struct stat st{};
    if (kavo::StatForReading(src, st) != 0 || !S_ISREG(st.st_mode))
        return Failed(ERROR_FILE_NOT_FOUND);
    if (failIfExists && kavo::StatForReading(dst, st) == 0)
        return Failed(ERROR_FILE_EXISTS);
    // Through the atomic writer, from what was written to the source last.
    SetLastError(ERROR_SUCCESS);
    if (!kavo::CopyRegularFile(src, dst)) {
        const DWORD error = GetLastError();
        return Failed(error == ERROR_SUCCESS ? ErrorOf(std::error_code(errno, std::generic_category())) : error);
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    const fs::path p = Trimmed(path);
    struct stat st{};
    if (!path || !*path || kavo::StatForReading(p, st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(p, st);
}

// The level is not looked at; info has to point to a WIN32_FILE_ATTRIBUTE_DATA. Going through
// FillFindData keeps the values the same as those a search reports.
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS, LPVOID info)
{
    const fs::path p = Trimmed(path);
    struct stat st{};
    if (!info || !path || kavo::StatForReading(p, st) != 0)
        return Failed(ERROR_FILE_NOT_FOUND);
    WIN32_FIND_DATAW data;
    FillFindData(p, p.filename().string(), st, data);
    auto* out = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    *out = WIN32_FILE_ATTRIBUTE_DATA{data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime,
                                     data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow};
    return TRUE;
}

BOOL PathFileExistsW(LPCWSTR path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL PathIsDirectoryW(LPCWSTR path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit 0x10 among them, so without the
    // first test a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const fs::path full = kavo::NativePath(pattern);
    auto state = std::make_shared<CFindState>();
    state->folder = full.has_parent_path() ? full.parent_path() : fs::path(".");
    const CString wanted = kavo::WidePath(full.filename());
    std::error_code error;
    fs::directory_iterator it(state->folder, error);
    if (error) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // directory_iterator leaves out "." and "..", so they are matched by hand and come first.
    for (const char* dots : {".", ".."})
        if (kavo::MatchWildcard(wanted, CString(dots)))
            state->names.emplace_back(dots);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (kavo::MatchWildcard(wanted, kavo::WidePath(name)))
            state->names.push_back(name);
    }
    // Files written but still on their way to the disk are there too.
    for (const std::string& name : kavo::win::detail::NamesOnTheirWay(state->folder))
        if (kavo::MatchWildcard(wanted, kavo::WidePath(name)) &&
            std::find(state->names.begin(), state->names.end(), name) == state->names.end())
            state->names.push_back(name);
    if (!NextMatch(*state, *data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return HANDLE::FromValue(kavo::CHandleTable::Add(kavo::HandleKind::Find, state));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    auto state = kavo::CHandleTable::FindAs<CFindState>(find.Value(), kavo::HandleKind::Find);
    if (!state || !data)
        return Failed(ERROR_INVALID_HANDLE);
    if (!NextMatch(*state, *data))
        return Failed(ERROR_NO_MORE_FILES);
    return TRUE;
}

// The kind is checked first, so that a handle of another kind is refused and not removed from the
// table.
BOOL FindClose(HANDLE find)
{
    if (!kavo::CHandleTable::Contains(find.Value(), kavo::HandleKind::Find))
        return Failed(ERROR_INVALID_HANDLE);
    kavo::CHandleTable::Remove(find.Value());
    return TRUE;
}

// freeToCaller gets what an unprivileged process may use, which can be less than totalFree where
// the file system holds blocks back. Each output may be null.
BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree)
{
    std::error_code error;
    const fs::space_info space = fs::space(path && *path ? kavo::NativePath(path) : fs::path("."), error);
    if (error)
        return Failed(ERROR_PATH_NOT_FOUND);
    if (freeToCaller)
        freeToCaller->QuadPart = space.available;
    if (total)
        total->QuadPart = space.capacity;
    if (totalFree)
        totalFree->QuadPart = space.free;
    return TRUE;
}

BOOL GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters)
{
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(root, &available, &total, &totalFree))
        return FALSE;
    const ULONGLONG sector = 512;
    ULONGLONG perCluster = 8;
    // Starts at 8 sectors, 4096 bytes, and doubles until the total fits a DWORD. A disk of 20 TiB
    // would have 5368709120 such clusters, more than 4294967295, so perCluster becomes 16 and the
    // count 2684354560. Both counts use the same cluster size.
    while (total.QuadPart / (sector * perCluster) > 0xFFFFFFFFULL)
        perCluster *= 2;
    if (sectorsPerCluster)
        *sectorsPerCluster = static_cast<DWORD>(perCluster);
    if (bytesPerSector)
        *bytesPerSector = static_cast<DWORD>(sector);
    if (freeClusters)
        *freeClusters = static_cast<DWORD>(available.QuadPart / (sector * perCluster));
    if (totalClusters)
        *totalClusters = static_cast<DWORD>(total.QuadPart / (sector * perCluster));
    return TRUE;
}

namespace {

// Follows the Windows convention for the result: the length without the null when the text was
// copied, or the size needed with it when it was not. For "/tmp/" a buffer of 5 is left untouched
// and 6 is returned; a buffer of 6 is filled and 5 is returned.
DWORD CopyOut(const CString& text, DWORD size, LPWSTR buffer)
{
    const auto length = static_cast<DWORD>(text.GetLength());
    if (!buffer || length + 1 > size)
        return length + 1;
    std::wmemcpy(buffer, text.GetString(), length + 1);
    return length;
}

} // namespace

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error)
        return 0;
    return CopyOut(kavo::WidePath(current), size, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    std::error_code error;
    fs::current_path(kavo::NativePath(path), error);
    return error ? Failed(ERROR_PATH_NOT_FOUND) : TRUE;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    std::error_code error;
    CString temp = kavo::WidePath(fs::temp_directory_path(error));
    // temp_directory_path reports an error when, for example, TMPDIR names something that is not a
    // folder.
    if (error)
        temp = L"/tmp";
    if (temp.Right(1) != L"/")
        temp += L'/';
    return CopyOut(temp, size, buffer);
}
