#include "core/language/StoreFailure.h"

#include "core/language/InitLanguage.h"
#include "platform/win/WinError.h"

tagStoreFailure StoreFailureOf(const CString& file, const CString& why)
{
    return tagStoreFailure{file, why, GetLastError() == ERROR_DISK_FULL};
}

tagStoreFailure WriteFailureOf(const CString& file)
{
    const DWORD error = GetLastError();
    CString why;
    switch (error) {
    case ERROR_DISK_FULL:
        why = L"the disk is full";
        break;
    case ERROR_ACCESS_DENIED:
        why = L"access denied: the file or its folder is read-only";
        break;
    case ERROR_FILE_TOO_LARGE:
        why = L"the file is larger than a settings file may be and is left as it is";
        break;
    default:
        why.Format(L"error %u", static_cast<unsigned>(error));
        break;
    }
    return StoreFailureOf(file, why);
}

CString StoreFailureText(const tagStoreFailure& failure)
{
    CString text = LangText(L"Failed to save the file!") + L"\n" + failure.file;
    if (failure.diskFull)
        return text + L"\n" + DiskFullText();
    if (!failure.why.IsEmpty())
        text += L"\n" + failure.why;
    return text;
}

CString DiskFullText()
{
    return LangText(L"The disk is full!");
}
