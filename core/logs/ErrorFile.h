#pragma once

#include "platform/win/CString.h"

// "error.txt" in "log/<user>" of the program folder: the raw log lines that
// named ids the organisation does not hold. Each adds the line, CR LF, the
// server address and user name run together, CR LF, in the ANSI code page,
// at most 1023 bytes; the file is only ever appended to.
namespace ErrorFile {

inline constexpr int kMaxTextBytes = 1023;

// The file for a user (the name passes the file-name cleaner).
CString PathFor(const CString& programFolder, const CString& folderUser);
// Creates the folders when missing; false when the file cannot be written.
bool Append(const CString& programFolder, const CString& folderUser, const CString& line,
            const CString& serverIp, const CString& userName);

} // namespace ErrorFile
