/*
 * Names and stores snapshots of a played file, and deletes recordings together with their
 * companion tracks. Deletion passes through LocalPathInside first, which resolves both the path
 * and the roots before comparing them, so nothing outside the given roots is removed. The
 * functions share no state; failure comes back as an empty string or false.
 */
#include "playback/LocalFileOps.h"

#include "core/base/SafeFileName.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinError.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool LocalSnapshotAllowed(int fileKind)
{
    switch (fileKind)
    {
    case 1: case 2: case 8: case 9: case 11: case 12:
        return true;
    default:
        return false;
    }
}

CString LocalSnapshotName(const CString& playedFile, const CTime& now)
{
    const int slash = std::max(playedFile.ReverseFind(L'/'), playedFile.ReverseFind(L'\\'));
    if (slash <= 0)
        return CString();
    const CString name = playedFile.Mid(slash + 1);
    // A name without fields before an "_" (a file the operator opened by
    // hand) gives a snapshot named by its time alone.
    const int underscore = name.ReverseFind(L'_');
    // "D:/rec/a_b_1.dat" at 14:05:09 gives "a_b" and so "a_b_140509.bmp"; "_x.dat" has its "_" at
    // 0 and gives "_140509.bmp".
    const CString fields = underscore > 0 ? name.Left(underscore) : CString();
    return fields + L"_" + now.Format(L"%H%M%S") + L".bmp";
}

CString LocalSnapshotFolder(const CString& pictureRoot, const CString& user, const CTime& now)
{
    const CString folder = pictureRoot + L"/" + SafeFileName(user) + L"/" + now.Format(L"%Y%m%d");
    const int made = SHCreateDirectoryExW(HWND(), folder, nullptr);
    // A folder that already exists comes back as an error code but counts as success.
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS)
        return CString();
    return folder;
}

bool LocalPathInside(const CString& path, const std::vector<CString>& roots)
{
    std::error_code error;
    const fs::path file = fs::weakly_canonical(kavo::NativePath(path), error);
    if (error)
        return false;
    for (const CString& root : roots)
    {
        if (root.IsEmpty())
            continue;
        const fs::path base = fs::weakly_canonical(kavo::NativePath(root), error);
        if (error)
            continue;
        // Compared by path component, not by text. Under the root "D:/rec", "D:/rec/a/x.dat" gives
        // "a/x.dat" and passes; "D:/rec2/x.dat" gives "../rec2/x.dat" and fails; the root itself
        // gives "."; another drive gives an empty path.
        const fs::path relative = file.lexically_relative(base);
        if (!relative.empty() && *relative.begin() != ".." && relative != ".")
            return true;
    }
    return false;
}

namespace {
// A companion that is not there is not a failure: the row's own file is gone.
bool DeleteCompanion(const CString& path)
{
    return DeleteFileW(path) || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
}
} // namespace

bool DeleteLocalFile(const CString& path, const std::vector<CString>& roots)
{
    if (!LocalPathInside(path, roots))
        return false;
    if (path.GetLength() < 4)
        return DeleteFileW(path) != FALSE;
    const CString extension = path.Right(4);
    const CString base = path.Left(path.GetLength() - 4);
    if (extension == L".dat")
    {
        if (!DeleteFileW(path))
            return false;
        // The tracks go only after the ".dat" is gone, and one that stays behind does not make the
        // call fail.
        DeleteFileW(base + L".src");
        DeleteFileW(base + L".des");
        return true;
    }
    if (extension == L".src")
        return DeleteFileW(path) && DeleteCompanion(base + L".des");
    if (extension == L".des")
        return DeleteFileW(path) && DeleteCompanion(base + L".src");
    return DeleteFileW(path) != FALSE;
}
