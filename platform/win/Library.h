#pragma once

// Run-time look-up of system operations by module and name, for code that
// asks whether an operation exists before calling it. The modules are the
// layer's stand-ins of the system libraries: always loaded, so FreeLibrary
// never unloads them. Names of modules are case-insensitive with or without
// a folder and ".dll"; names of operations are case-sensitive, as on Windows.
// Any thread.

#include "platform/win/WinTypes.h"

// An operation found by name; the caller casts it to the operation's type.
using FARPROC = void (*)();

// The module, or null with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryW(LPCTSTR lpLibFileName);
// The module when it is loaded (the layer's modules always are), or null.
HMODULE GetModuleHandleW(LPCTSTR lpModuleName);
// FALSE with ERROR_INVALID_HANDLE for a handle that names no module.
BOOL FreeLibrary(HMODULE hLibModule);
// The operation, or null with ERROR_PROC_NOT_FOUND (look-ups by ordinal find nothing).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

inline HMODULE LoadLibrary(LPCTSTR lpLibFileName) { return LoadLibraryW(lpLibFileName); }
inline HMODULE GetModuleHandle(LPCTSTR lpModuleName) { return GetModuleHandleW(lpModuleName); }
