/*
 * Appends one size-limited entry to a user's error file, creating the folders on the way.
 */
#include "core/logs/ErrorFile.h"

#include "core/base/SafeFileName.h"
#include "platform/win/CodePage.h"
#include "platform/win/File.h"
#include "platform/win/FileApi.h"

#include <string>

CString ErrorFile::PathFor(const CString& programFolder, const CString& folderUser)
{
    return programFolder + L"log/" + SafeFileName(folderUser) + L"/error.txt";
}

bool ErrorFile::Append(const CString& programFolder, const CString& folderUser, const CString& line,
                       const CString& serverIp, const CString& userName)
{
    const CString logFolder = programFolder + L"log";
    const CString userFolder = logFolder + L"/" + SafeFileName(folderUser);
    // The outer folder comes first because CreateDirectoryW makes one level only. A failure here
    // is not reported by itself; it shows when the file cannot be opened.
    for (const CString& folder : {logFolder, userFolder}) {
        if (!PathIsDirectoryW(folder))
            CreateDirectoryW(folder, nullptr);
    }
    CFile file;
    // modeNoTruncate keeps the contents of an existing file, where modeCreate alone would empty
    // it.
    if (!file.Open(PathFor(programFolder, folderUser), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite))
        return false;
    file.SeekToEnd();
    // A long line is cut so that the line ends and the login stay.
    const CString tail = L"\r\n" + serverIp + userName + L"\r\n";
    std::string suffix = kavo::ToNarrow(std::wstring_view(tail.GetString(), tail.GetLength()));
    // The suffix is limited first so that the unsigned subtraction for the line cannot wrap below
    // zero. With a suffix of 40 bytes, the line may take 983.
    suffix.resize(kavo::CutLength(suffix, kMaxTextBytes));
    std::string bytes = kavo::ToNarrow(std::wstring_view(line.GetString(), line.GetLength()));
    bytes.resize(kavo::CutLength(bytes, kMaxTextBytes - suffix.size()));
    bytes += suffix;
    const BOOL written = file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    return written != FALSE;
}
