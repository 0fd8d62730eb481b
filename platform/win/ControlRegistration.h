#pragma once

#include "platform/win/WinTypes.h"

// The two controls' library files ("ocx/Marlet.ocx" video windows,
// "ocx/Quindo.ocx" map) are marker files on this platform, laid beside the
// program by the build. A marker is a text file:
//     KavoControl
//     Name=Marlet
//     ClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}
//     Entry=DllRegisterServer
// Loading succeeds for a readable file whose first line is "KavoControl";
// registration succeeds when the marker has the registration entry and names
// the control the file is for (its file name) with that control's class id.

// Loads the library at the path ("/" or "\" separators): 0 when the file is
// missing, unreadable or not a control library.
HMODULE LoadControlLibrary(LPCTSTR lpszPath);
// Runs the library's registration entry: S_OK when registered, a failure
// (negative) result when the entry is missing or the marker names another or
// an unknown control.
HRESULT ControlDllRegisterServer(HMODULE hLibrary);
// Releases a library loaded above.
BOOL FreeControlLibrary(HMODULE hLibrary);
