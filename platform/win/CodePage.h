#pragma once

// Narrow text and its code pages. CP_ACP is the "system ANSI code page": a
// setting of this layer (UTF-8 unless set to an iconv name such as "GBK" or
// "CP1252" for files brought from another installation). Stored records keep
// wide text as UTF-16LE, converted here.

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF16LE = 1200;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

// The ANSI code page setting. An unknown name is refused (FALSE) and the
// setting is left as it was.
BOOL SetAnsiCodePage(const char* iconvName);
std::string GetAnsiCodePageName();
// The number Windows would give the ANSI code page (65001, 936, 1252, ...).
UINT GetACP();

// Windows semantics: a source length of -1 includes the terminating zero; a
// destination size of 0 asks for the size needed. Invalid input becomes
// U+FFFD (wide) or '?' (narrow) unless MB_ERR_INVALID_CHARS is given. Output
// that does not fit fails with 0 (ERROR_INSUFFICIENT_BUFFER).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefault);

namespace kavo {

std::wstring ToWide(std::string_view text, UINT codePage = CP_ACP);
std::string ToNarrow(std::wstring_view text, UINT codePage = CP_ACP);

// Length in bytes of the longest prefix of text that fits in maxBytes and ends
// on a character boundary of the code page.
std::size_t CutLength(std::string_view text, std::size_t maxBytes, UINT codePage = CP_ACP);

// Converts text into a narrow field of fieldBytes bytes: cut at a character
// boundary, always terminated, the rest zero-filled. Returns the bytes used
// without the terminator. A field of 0 bytes is left untouched.
std::size_t CopyToNarrowField(char* field, std::size_t fieldBytes, std::wstring_view text, UINT codePage = CP_ACP);
// Copies narrow text (in the given code page) into a field the same way.
std::size_t CopyNarrowToField(char* field, std::size_t fieldBytes, std::string_view text, UINT codePage = CP_ACP);

// UTF-16LE fields of stored records: fieldUnits two-byte units, terminated,
// cut before a surrogate pair that would not fit, the rest zero-filled.
void WriteUtf16Field(BYTE* field, std::size_t fieldUnits, std::wstring_view text);
// Reads up to the first zero unit or fieldUnits units; unpaired surrogates
// become U+FFFD.
std::wstring ReadUtf16Field(const BYTE* field, std::size_t fieldUnits);

std::string WideToUtf16Le(std::wstring_view text);
std::wstring Utf16LeToWide(std::string_view bytes);

} // namespace kavo

// ATL's conversion helpers: an object owning the converted text.
class CW2A
{
public:
    explicit CW2A(LPCWSTR text, UINT codePage = CP_ACP) : m_text(kavo::ToNarrow(text ? text : L"", codePage)) {}
    operator LPSTR() { return m_text.data(); }
    operator LPCSTR() const { return m_text.c_str(); }

private:
    std::string m_text;
};

class CA2W
{
public:
    explicit CA2W(LPCSTR text, UINT codePage = CP_ACP) : m_text(kavo::ToWide(text ? text : "", codePage)) {}
    operator LPWSTR() { return m_text.data(); }
    operator LPCWSTR() const { return m_text.c_str(); }

private:
    std::wstring m_text;
};

using CT2A = CW2A;
using CT2CA = CW2A;
using CW2CA = CW2A;
using CA2T = CA2W;
using CA2CT = CA2W;
using CA2CW = CA2W;
