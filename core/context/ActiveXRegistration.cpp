/*
 * Loads a control library and has it register itself, telling the user in a message box when
 * either step fails.
 */
#include "core/context/ActiveXRegistration.h"

#include "core/language/InitLanguage.h"
#include "platform/win/ControlRegistration.h"
#include "platform/win/MessageBox.h"

namespace {

void TellFailure(LPCTSTR path, LPCTSTR reason)
{
    const CString text = CString(path ? path : L"") + reason;
    ::MessageBox(HWND(), text, LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

} // namespace

int RegisterActiveX(LPCTSTR path)
{
    const HMODULE library = LoadControlLibrary(path);
    if (!library) {
        TellFailure(path, L" can't   be   import! ");
        return 0;
    }
    // A negative result is a failure code; the library is then released, since nothing will use
    // it.
    if (ControlDllRegisterServer(library) < 0) {
        TellFailure(path, L"DllRegisterServer   Failed\xFF01");
        FreeControlLibrary(library);
        return 0;
    }
    // The library stays loaded for the life of the process.
    return 1;
}
