#include "core/language/StoreFailure.h"

#include "core/language/InitLanguage.h"
#include "platform/win/WinError.h"

tagStoreFailure StoreFailureOf(const CString& file, const CString& why)
{
    return tagStoreFailure{file, why, GetLastError() == ERROR_DISK_FULL};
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
