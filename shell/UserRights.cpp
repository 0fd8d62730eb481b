#include "shell/UserRights.h"

#include "core/base/SafeFileName.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/FileApi.h"

#include <filesystem>
#include <fstream>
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
    std::ifstream file(kavo::NativePath(RightsFilePath(programFolder, server, user)), std::ios::binary);
    if (!file)
        return false;
    char bytes[tagUserRights::kSize] = {};
    // A short file is refused whole rather than half-read into the record.
    if (!file.read(bytes, sizeof bytes))
        return false;
    for (std::size_t i = 0; i < tagUserRights::kSize; ++i)
        rights.bytes[i] = static_cast<BYTE>(bytes[i]);
    return true;
}

bool SaveUserRights(const tagUserRights& rights, const CString& programFolder, const CString& server,
                    const CString& user)
{
    const CString folder = RightsFolder(programFolder);
    if (!PathIsDirectoryW(folder))
        CreateDirectoryW(folder, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(rights.bytes), tagUserRights::kSize);
    return kavo::CAtomicFile::Write(kavo::NativePath(RightsFilePath(programFolder, server, user)), bytes);
}
