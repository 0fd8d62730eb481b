/*
 * Gathers the file, the cause and the disk-full flag of a failed save, and later turns them into
 * the message for the user. Causes with a known wording replace the given one; a full disk is
 * carried by the flag alone and has its own line.
 */
#include "core/language/StoreFailure.h"

#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinError.h"

CString KnownCauseText(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return LangText(L"access denied: the file or its folder is read-only");
    case ERROR_FILE_TOO_LARGE:
        return LangText(L"the file is larger than a settings file may be and is left as it is");
    case ERROR_WRITE_FAULT:
        return LangText(L"the disk could not store the data (input/output error)");
    default:
        return CString();
    }
}

tagStoreFailure StoreFailureOf(const CString& file, const CString& why)
{
    // Read before anything else, because the lookups and translations that follow may change the
    // thread's last error.
    const DWORD error = GetLastError();
    const CString known = KnownCauseText(error);
    return tagStoreFailure{file, known.IsEmpty() ? why : known, error == ERROR_DISK_FULL};
}

tagStoreFailure WriteFailureOf(const CString& file)
{
    const DWORD error = GetLastError();
    CString why = KnownCauseText(error);
    // The translation is used as the format, so it must keep exactly one %u for the number.
    if (why.IsEmpty())
        why.Format(LangText(L"error %u"), static_cast<unsigned>(error));
    return tagStoreFailure{file, why, error == ERROR_DISK_FULL};
}

tagStoreFailure StoreFailureOf(const kavo::tagUnsavedFile& unsaved)
{
    // The error was stored with the unsaved file; the thread's last error no longer belongs to
    // that write.
    const CString known = KnownCauseText(unsaved.error);
    return tagStoreFailure{kavo::WidePath(unsaved.file),
                           known.IsEmpty() ? CString(kavo::ToWide(unsaved.why, CP_UTF8).c_str()) : known,
                           unsaved.diskFull};
}

CString StoreFailureText(const tagStoreFailure& failure)
{
    CString text = LangText(L"Failed to save the file!") + L"\n" + failure.file;
    // A full disk takes precedence over the cause, so the number WriteFailureOf puts there for it
    // is not shown.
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
