/*
 * Builds the file paths of one login from a shared stem and deletes files by walking that same
 * list, so a suffix added to the list is deleted too.
 */
#include "alarm/centre/AlarmConfigFiles.h"

#include "core/base/SafeFileName.h"
#include "platform/win/FileApi.h"

#include <filesystem>
#include <system_error>

std::vector<std::wstring> AlarmConfigFilePaths(const CString& alarmFolder, const CString& server, const CString& user)
{
    const std::wstring stem = std::wstring(alarmFolder.GetString()) + SafeFileName(server + L"-" + user).GetString();
    std::vector<std::wstring> paths;
    for (const wchar_t* suffix : {L".kavoa", L"-plan.kavoa", L"-global.kavoa", L"-Relation.kavoa"})
        paths.push_back(stem + suffix);
    return paths;
}

void DeleteAlarmConfigFiles(const CString& alarmFolder, const CString& server, const CString& user)
{
    // Two empty parts name no login, so nothing is removed; one empty part still goes on.
    if (server.IsEmpty() && user.IsEmpty())
        return;
    for (const std::wstring& path : AlarmConfigFilePaths(alarmFolder, server, user)) {
        std::error_code ignored;
        // The overload with an error code does not throw for a missing or locked file, so the loop
        // reaches the remaining paths.
        std::filesystem::remove(kavo::NativePath(path.c_str()), ignored);
    }
}
