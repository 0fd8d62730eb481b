#pragma once

// Private-profile (ini) files with Windows semantics: sections and keys
// compared case-blind, blanks around names and values trimmed, one pair of
// surrounding quotes removed from a value, the first match wins, lines that
// start with ";" are comments, CRLF or LF. A file keeps its encoding: a
// UTF-16LE file with a byte-order mark is read and written as such, any other
// in the ANSI code page. Parsed files are cached by path and checked against
// the file's modification time, size and inode on every call, so a file
// changed by another writer is read again. Calls are thread-safe, and a read
// sees the latest write. Writes replace the file atomically.

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// With a null section: every section name; with a null key: every key of the
// section; each name zero-terminated and the list ended by a second zero. A
// value that does not fit is cut and size-1 returned (size-2 for lists).
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// The value as a number (leading blanks, a sign, 0x for hex); the default
// when the key is missing or empty, 0 when the value is not a number.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// The "key=value" lines of a section, each zero-terminated, then a second zero.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName);
// Creates the file, section and key as needed; a null value deletes the key,
// a null key deletes the section. A section, key or value that would break
// the file's lines (a line break, a key with "=" or a section with "]") is
// refused with ERROR_INVALID_PARAMETER and the file left as it was.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// Replaces a section's lines with the "key=value" list given like the one read.
BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR fileName);

#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define GetPrivateProfileSection GetPrivateProfileSectionW
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesW
#define WritePrivateProfileString WritePrivateProfileStringW
#define WritePrivateProfileSection WritePrivateProfileSectionW

namespace kavo {
// Drops every cached file (for tests that change files behind the cache's back
// within one clock tick of the file system).
void FlushProfileCache();
// The lines of a file as the functions above decode them, without their line
// ends: read afresh, neither cached nor kept aside when damaged, so a caller
// can judge a file before anything else reads it. False, with problem saying
// why, when nothing at the name reads as a regular file within the size a
// settings file may have.
bool ReadProfileLines(LPCWSTR fileName, std::vector<std::wstring>& lines, std::string* problem = nullptr);
} // namespace kavo
