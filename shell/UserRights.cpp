#include "shell/UserRights.h"

#include "core/base/SafeFileName.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

void SetDefaultRights(tagUserRights& rights)
{
    for (BYTE& b : rights.bytes)
        b = 0;
    rights.bytes[RIGHT_MAIN_MONITOR] = 1;
    rights.bytes[RIGHT_SETTINGS] = 1;
}

void GrantAllRights(tagUserRights& rights)
{
    for (BYTE& b : rights.bytes)
        b = 1;
}

CString RightsFolder(const CString& programFolder)
{
    return programFolder + L"Right";
}

CString RightsFilePath(const CString& programFolder, const CString& server, const CString& user)
{
    return RightsFolder(programFolder) + L"/" + SafeFileName(server) + L"_" + SafeFileName(user) + L".pw";
}

bool LoadUserRights(tagUserRights& rights, int& allRights, int userType, const CString& programFolder,
                    const CString& server, const CString& user)
{
    if (userType == 0) {
        allRights = 1;
        GrantAllRights(rights);
        return false;
    }
    const std::filesystem::path path = kavo::NativePath(RightsFilePath(programFolder, server, user));
    kavo::CRegularFileStream file(path);
    if (!file) {
        // A folder or a pipe in place of the file: told, and left as it stands.
        if (kavo::IsOtherThanRegularFile(path))
            kavo::KeepDamagedCopy(path);
        return false;
    }
    char bytes[tagUserRights::kSize] = {};
    // A short file is refused whole rather than half-read into the record,
    // and so is one holding anything but granted (1) and denied (0): both
    // are kept aside and the user told.
    const bool whole = static_cast<bool>(file.read(bytes, sizeof bytes));
    if (!whole || std::any_of(std::begin(bytes), std::end(bytes), [](char b) { return b != 0 && b != 1; })) {
        kavo::KeepDamagedCopy(path);
        return false;
    }
    for (std::size_t i = 0; i < tagUserRights::kSize; ++i)
        rights.bytes[i] = static_cast<BYTE>(bytes[i]);
    return true;
}

bool SaveUserRights(const tagUserRights& rights, const CString& programFolder, const CString& server,
                    const CString& user, std::string* error)
{
    const CString folder = RightsFolder(programFolder);
    if (!PathIsDirectoryW(folder))
        CreateDirectoryW(folder, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(rights.bytes), tagUserRights::kSize);
    // Saved once it is on the disk.
    kavo::CAwaitedWrites awaited;
    return kavo::CAtomicFile::Write(kavo::NativePath(RightsFilePath(programFolder, server, user)), bytes, error) &&
           awaited.Succeeded(error);
}
