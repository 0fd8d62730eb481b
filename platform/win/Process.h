#pragma once

// The running process: its id, its program file, its environment, the
// debug output, and ShellExecute (through the UI hook, so tests see every
// request and nothing is started).

#include "platform/win/CString.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinTypes.h"

#include <functional>

DWORD GetCurrentProcessId();

// The full path of the running executable ("/" separators). hModule is
// ignored: the program is one module here. Returns the characters copied;
// a path that does not fit is cut, terminated, and ERROR_INSUFFICIENT_BUFFER set.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
#define GetModuleFileName GetModuleFileNameW

// Windows semantics: the length without the zero when it fits, else the size
// needed including the zero; 0 when the variable is not set.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
#define GetEnvironmentVariable GetEnvironmentVariableW
#define SetEnvironmentVariable SetEnvironmentVariableW

// One line of diagnostics for a debugger, as on Windows: written to standard
// error only while a debugger traces the process (a debugger attached is
// seen within a second), or to the sink a test installed; otherwise
// dropped, so the terminal that started the program shows none of it. An
// operator's notice goes to standard error itself.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);
#define OutputDebugString OutputDebugStringW

// Values above 32 mean success, as on Windows.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show);
#define ShellExecute ShellExecuteW

namespace kavo {
using DebugSink = std::function<void(const CString& line)>;
// Installs a sink for debug lines (empty restores the debugger's stream); returns the previous one.
DebugSink SetDebugSink(DebugSink sink);
// Opens a file, folder or address with the desktop's handler; the real
// presenter of the UI hook calls this for "open".
bool OpenWithDesktop(const CShellRequest& request);
} // namespace kavo
