/*
 * Reads and writes the language code kept in the configuration file for the next start.
 */
#include "core/language/LanguageChoice.h"

#include "core/language/InitLanguage.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/Profile.h"
#include "platform/win/WinCrt.h"

int ReadLanguageChoice(const CString& configIni, int running)
{
    wchar_t solution[256] = {};
    GetPrivateProfileStringW(L"Interface", L"Solution", L"", solution, 256, configIni);
    // Text with no leading number gives 0, which names no language, so the running code is
    // returned.
    const int code = _wtoi(solution);
    return CInitLanguage::LanguageNameOf(code) ? code : running;
}

std::optional<tagStoreFailure> WriteLanguageChoice(const CString& configIni, int language)
{
    CString text;
    text.Format(L"%d", language);
    // Stored once it is on the disk.
    kavo::CAwaitedWrites awaited;
    if (WritePrivateProfileString(L"Interface", L"Solution", text, configIni) && awaited.Succeeded())
        return std::nullopt;
    // The cause comes from the thread's last error, so no other call may come before this one.
    return WriteFailureOf(configIni);
}
