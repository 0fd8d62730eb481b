#pragma once

#include <string>

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstddef>

// The rights of one user: one byte per function group, 1 = granted. The same
// 28 bytes in memory and in the user's rights file.
struct tagUserRights
{
    static constexpr std::size_t kSize = 28;
    BYTE bytes[kSize];
};

// Bytes of the groups the program tests by name.
enum UserRight : int
{
    RIGHT_MAIN_MONITOR = 0,
    RIGHT_SETTINGS = 21,
    RIGHT_RESERVED = 27,
};

// Bytes 0 and 21 set, the rest clear.
void SetDefaultRights(tagUserRights& rights);
// All 28 bytes set.
void GrantAllRights(tagUserRights& rights);

// "<program folder>Right/<server>_<user>.pw"; both names pass the file-name cleaner.
CString RightsFolder(const CString& programFolder);
CString RightsFilePath(const CString& programFolder, const CString& server, const CString& user);

// The rights after a login. Type 0 is granted everything (allRights 1) and no
// file is read. Otherwise the user's file is read when it holds at least 28
// bytes, each 0 or 1; a missing, short, unreadable or damaged file leaves the
// record as it was (a short or damaged one is kept aside as damaged).
// Returns true when the record came from the file.
bool LoadUserRights(tagUserRights& rights, int& allRights, int userType, const CString& programFolder,
                    const CString& server, const CString& user);
// Writes the 28 bytes (creating the folder); false when the file could not be
// written, error (when given) saying why.
bool SaveUserRights(const tagUserRights& rights, const CString& programFolder, const CString& server,
                    const CString& user, std::string* error = nullptr);
