#pragma once

// The Microsoft C run-time helpers the system calls. Bounded copies always
// leave a terminated destination: where Windows would stop the program on a
// text that does not fit, the destination is emptied and an error returned;
// with _TRUNCATE the text is cut instead. The printf family formats with
// Windows semantics (see Format.h).

#include "platform/win/Format.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

using errno_t = int;
inline constexpr std::size_t _TRUNCATE = static_cast<std::size_t>(-1);
inline constexpr errno_t STRUNCATE = 80;

errno_t wcscpy_s(wchar_t* dst, std::size_t dstSize, const wchar_t* src);
errno_t wcsncpy_s(wchar_t* dst, std::size_t dstSize, const wchar_t* src, std::size_t count);
errno_t wcscat_s(wchar_t* dst, std::size_t dstSize, const wchar_t* src);
errno_t strcpy_s(char* dst, std::size_t dstSize, const char* src);
errno_t strncpy_s(char* dst, std::size_t dstSize, const char* src, std::size_t count);
errno_t strcat_s(char* dst, std::size_t dstSize, const char* src);
errno_t memcpy_s(void* dst, std::size_t dstSize, const void* src, std::size_t count);

template <std::size_t N>
errno_t wcscpy_s(wchar_t (&dst)[N], const wchar_t* src)
{
    return wcscpy_s(dst, N, src);
}
template <std::size_t N>
errno_t wcsncpy_s(wchar_t (&dst)[N], const wchar_t* src, std::size_t count)
{
    return wcsncpy_s(dst, N, src, count);
}
template <std::size_t N>
errno_t wcscat_s(wchar_t (&dst)[N], const wchar_t* src)
{
    return wcscat_s(dst, N, src);
}
template <std::size_t N>
errno_t strcpy_s(char (&dst)[N], const char* src)
{
    return strcpy_s(dst, N, src);
}
template <std::size_t N>
errno_t strncpy_s(char (&dst)[N], const char* src, std::size_t count)
{
    return strncpy_s(dst, N, src, count);
}
template <std::size_t N>
errno_t strcat_s(char (&dst)[N], const char* src)
{
    return strcat_s(dst, N, src);
}

// Number parsing as the Microsoft run-time: leading blanks, a sign, digits;
// stops at the first other character; 0 for no number; out-of-range values
// are clamped to the type's limits.
int _wtoi(const wchar_t* text);
long _wtol(const wchar_t* text);
long long _wtoi64(const wchar_t* text);
double _wtof(const wchar_t* text);

int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t count);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t count);

// The kernel's string helpers: lstrcpyn copies at most count-1 characters
// and always terminates; null arguments are treated as empty.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int count);
int lstrlenW(LPCWSTR text);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
#define lstrcpyn lstrcpynW
#define lstrlen lstrlenW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW

errno_t _itow_s(int value, wchar_t* dst, std::size_t dstSize, int radix);
errno_t _itoa_s(int value, char* dst, std::size_t dstSize, int radix);

// Splits "dir/sub/name.ext" (either separator) into drive (always empty
// here), directory with its trailing separator, name and extension with its
// dot. Any part may be null; parts that do not fit fail with ERANGE.
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                      wchar_t* name, std::size_t nameSize, wchar_t* ext, std::size_t extSize);

// Bounded formatting: returns the characters written, or -1 when the result
// was cut (the buffer then holds the cut, terminated text).
int FormatInto(wchar_t* dst, std::size_t dstSize, const std::wstring& text);
int FormatInto(char* dst, std::size_t dstSize, const std::string& text);

template <class... Args>
int swprintf_s(wchar_t* dst, std::size_t dstSize, const wchar_t* format, const Args&... args)
{
    return FormatInto(dst, dstSize, kavo::Format(format, args...));
}
template <std::size_t N, class... Args>
int swprintf_s(wchar_t (&dst)[N], const wchar_t* format, const Args&... args)
{
    return FormatInto(dst, N, kavo::Format(format, args...));
}
template <class... Args>
int _snwprintf_s(wchar_t* dst, std::size_t dstSize, std::size_t, const wchar_t* format, const Args&... args)
{
    return FormatInto(dst, dstSize, kavo::Format(format, args...));
}
template <class... Args>
int sprintf_s(char* dst, std::size_t dstSize, const char* format, const Args&... args)
{
    return FormatInto(dst, dstSize, kavo::Format(format, args...));
}
template <std::size_t N, class... Args>
int sprintf_s(char (&dst)[N], const char* format, const Args&... args)
{
    return FormatInto(dst, N, kavo::Format(format, args...));
}
template <class... Args>
int _snprintf_s(char* dst, std::size_t dstSize, std::size_t, const char* format, const Args&... args)
{
    return FormatInto(dst, dstSize, kavo::Format(format, args...));
}

inline void ZeroMemory(void* dst, std::size_t size)
{
    std::memset(dst, 0, size);
}
inline void CopyMemory(void* dst, const void* src, std::size_t size)
{
    std::memmove(dst, src, size);
}
inline void FillMemory(void* dst, std::size_t size, int value)
{
    std::memset(dst, value, size);
}

// The TCHAR names: TCHAR is wchar_t on this layer.
#define _tcscpy_s wcscpy_s
#define _tcsncpy_s wcsncpy_s
#define _tcscat_s wcscat_s
#define _tcslen wcslen
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _ttoi _wtoi
#define _ttol _wtol
#define _ttoi64 _wtoi64
#define _tstof _wtof
#define _tstoi _wtoi
#define _itot_s _itow_s
#define _stprintf_s swprintf_s
#define _sntprintf_s _snwprintf_s
#define _tsplitpath_s _wsplitpath_s
