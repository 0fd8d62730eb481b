/*
 * Builds the folder and file names for saved media and creates the folders. Names go through
 * SafeFileName before they are joined, so the separators in a path come from the root or from this
 * code.
 */
#include "playback/SaveNames.h"

#include "core/base/SafeFileName.h"
#include "platform/win/FileApi.h"

namespace save_names {

namespace {

CString Part(const CString& name, int number)
{
    CString text;
    text.Format(L"%s(%d)", static_cast<LPCTSTR>(SafeFileName(name)), number);
    return text;
}

CString NumberedId(const CString& name, const CString& id)
{
    return SafeFileName(name) + L"(" + SafeFileName(id) + L")";
}

// An existing path counts only if it is a folder; a plain file of that name gives false.
// CreateDirectoryW makes a single level, so the parent must exist first.
bool EnsureFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return CreateDirectoryW(path, nullptr) != FALSE;
}

CString Trimmed(CString root)
{
    // The length test keeps a root that is just one separator; "D:/rec//" becomes "D:/rec".
    while (root.GetLength() > 1 && (root.Right(1) == L"/" || root.Right(1) == L"\\"))
        root = root.Left(root.GetLength() - 1);
    return root;
}

} // namespace

CString FileName(const tagSaveNameParts& parts, const CTime& time, LPCTSTR extension)
{
    const CString channel = parts.deviceType == L"IPC" ? Part(parts.deviceName, 0)
                                                        : Part(parts.channelName, parts.channelNumber);
    return Part(parts.departmentName, parts.departmentNumber) + L"_" + NumberedId(parts.deviceName, parts.deviceId) +
           L"_" + channel + L"_" + time.Format(L"%H%M%S") + extension;
}

CString DayFolder(const CString& root, const CString& user, const CTime& time)
{
    return Trimmed(root) + L"/" + SafeFileName(user) + L"/" + time.Format(L"%Y%m%d");
}

bool EnsureDayFolder(const CString& root, const CString& user, const CTime& time)
{
    // With an empty root the paths would begin with a separator and land at the top of the current
    // drive.
    if (root.IsEmpty())
        return false;
    const CString base = Trimmed(root);
    const CString userFolder = base + L"/" + SafeFileName(user);
    // The chain stops at the first failure, so no folder is attempted under a missing parent.
    return EnsureFolder(base) && EnsureFolder(userFolder) && EnsureFolder(DayFolder(root, user, time));
}

} // namespace save_names
