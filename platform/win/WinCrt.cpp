/*
 * Provides bounded string copying, number conversion, comparison and path splitting under the
 * names of the Windows C runtime. The public functions mostly forward to templates shared by
 * narrow and wide text, so both widths follow the same rules. Sizes count characters including the
 * terminator, except in memcpy_s, where they count bytes. When text does not fit, the copying
 * functions empty the destination and return an error, whereas _TRUNCATE, lstrcpynW and FormatInto
 * keep the part that fits.
 */
#include "platform/win/WinCrt.h"

#include "platform/win/CString.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwctype>
#include <string>

namespace {

// Stops at max before reading text[max], so a buffer without a terminator is not read past its
// end.
template <class CharT>
std::size_t BoundedLength(const CharT* text, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && text[n])
        ++n;
    return n;
}

// Copies at most count characters and terminates the result. With a buffer of 4 and the source
// "abcdef", _TRUNCATE stores "abc" and returns STRUNCATE, while a count of 6 stores an empty
// string and returns ERANGE. A count of 3 fits exactly, with the terminator in the fourth place.
template <class CharT>
errno_t CopyBounded(CharT* dst, std::size_t dstSize, const CharT* src, std::size_t count)
{
    if (!dst || dstSize == 0)
        return EINVAL;
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    if (count == _TRUNCATE) {
        const std::size_t n = BoundedLength(src, dstSize - 1);
        std::copy(src, src + n, dst);
        dst[n] = 0;
        return src[n] ? STRUNCATE : 0;
    }
    const std::size_t n = BoundedLength(src, count);
    if (n >= dstSize) {
        dst[0] = 0;
        return ERANGE;
    }
    std::copy(src, src + n, dst);
    dst[n] = 0;
    return 0;
}

template <class CharT>
errno_t AppendBounded(CharT* dst, std::size_t dstSize, const CharT* src)
{
    if (!dst || dstSize == 0)
        return EINVAL;
    const std::size_t used = BoundedLength(dst, dstSize);
    // No terminator was found within the buffer, so there is no end to append to.
    if (used == dstSize) {
        dst[0] = 0;
        return EINVAL;
    }
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    const std::size_t n = std::char_traits<CharT>::length(src);
    // Equality fails too, because the terminator needs a place: "ab" and "cd" fit in 5 but not in
    // 4. On failure the text already in the buffer is lost as well.
    if (used + n >= dstSize) {
        dst[0] = 0;
        return ERANGE;
    }
    std::copy(src, src + n + 1, dst + used);
    return 0;
}

long long ParseInteger(const wchar_t* text, long long min, long long max)
{
    if (!text)
        return 0;
    errno = 0;
    // Conversion stops at the first character that is no digit, so "12ab" gives 12 and text
    // without a leading number gives 0.
    const long long v = std::wcstoll(text, nullptr, 10);
    // Out-of-range numbers stick at the limit instead of wrapping: "3000000000" read as an int
    // becomes 2147483647.
    return std::clamp(v, min, max);
}

// Compares copies cut to count characters, with null treated as empty text. With a count of 3,
// "abcx" and "ABCY" are equal.
template <class CharT>
int CompareNoCase(const CharT* a, const CharT* b, std::size_t count)
{
    CStringT<CharT> left(a ? a : std::basic_string_view<CharT>().data(),
                         static_cast<int>(a ? BoundedLength(a, count) : 0));
    CStringT<CharT> right(b ? b : std::basic_string_view<CharT>().data(),
                          static_cast<int>(b ? BoundedLength(b, count) : 0));
    return left.CompareNoCase(right.GetString());
}

template <class CharT>
errno_t IntegerToText(int value, CharT* dst, std::size_t dstSize, int radix)
{
    if (!dst || dstSize == 0 || radix < 2 || radix > 36)
        return EINVAL;
    // Decimal is signed; other radixes show the 32-bit pattern.
    const bool negative = radix == 10 && value < 0;
    // Widening before the negation matters for INT_MIN, whose positive value does not fit in an
    // int. In radix 16, -1 goes through unsigned int and becomes "ffffffff".
    unsigned long long v = negative ? static_cast<unsigned long long>(-static_cast<long long>(value))
                                    : static_cast<unsigned int>(value);
    std::basic_string<CharT> digits;
    // The lowest digit comes first, so -42 is collected as "24-" and reversed below. Testing at
    // the end lets 0 yield one digit.
    do {
        const int d = static_cast<int>(v % static_cast<unsigned>(radix));
        digits += static_cast<CharT>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= static_cast<unsigned>(radix);
    } while (v);
    if (negative)
        digits += CharT('-');
    std::reverse(digits.begin(), digits.end());
    if (digits.size() >= dstSize) {
        dst[0] = 0;
        return ERANGE;
    }
    std::copy(digits.begin(), digits.end(), dst);
    dst[digits.size()] = 0;
    return 0;
}

// Returns the length written, or -1 when the text was cut. "hello" in a buffer of 4 leaves "hel"
// and returns -1.
template <class CharT>
int WriteBounded(CharT* dst, std::size_t dstSize, const std::basic_string<CharT>& text)
{
    if (!dst || dstSize == 0)
        return -1;
    const std::size_t n = std::min(text.size(), dstSize - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), dst);
    dst[n] = 0;
    return n == text.size() ? static_cast<int>(n) : -1;
}

errno_t PutPart(wchar_t* dst, std::size_t dstSize, const std::wstring& part)
{
    // A null buffer means the caller does not want this part, which is no error.
    if (!dst)
        return 0;
    if (part.size() >= dstSize) {
        if (dstSize)
            dst[0] = 0;
        return ERANGE;
    }
    std::copy(part.begin(), part.end(), dst);
    dst[part.size()] = 0;
    return 0;
}

} // namespace

errno_t wcscpy_s(wchar_t* dst, std::size_t dstSize, const wchar_t* src)
{
    // Passing the full length as count makes an overlong source fail with ERANGE rather than be
    // cut.
    return CopyBounded(dst, dstSize, src, src ? std::wcslen(src) : 0);
}

errno_t wcsncpy_s(wchar_t* dst, std::size_t dstSize, const wchar_t* src, std::size_t count)
{
    return CopyBounded(dst, dstSize, src, count);
}

errno_t wcscat_s(wchar_t* dst, std::size_t dstSize, const wchar_t* src)
{
    return AppendBounded(dst, dstSize, src);
}

errno_t strcpy_s(char* dst, std::size_t dstSize, const char* src)
{
    return CopyBounded(dst, dstSize, src, src ? std::strlen(src) : 0);
}

errno_t strncpy_s(char* dst, std::size_t dstSize, const char* src, std::size_t count)
{
    return CopyBounded(dst, dstSize, src, count);
}

errno_t strcat_s(char* dst, std::size_t dstSize, const char* src)
{
    return AppendBounded(dst, dstSize, src);
}

errno_t memcpy_s(void* dst, std::size_t dstSize, const void* src, std::size_t count)
{
    // Checked before the pointers, so copying nothing succeeds even with null arguments.
    if (count == 0)
        return 0;
    if (!dst || !src)
        return EINVAL;
    if (count > dstSize) {
        // The whole destination is cleared, so no stale bytes pass for a result.
        std::memset(dst, 0, dstSize);
        return ERANGE;
    }
    std::memmove(dst, src, count);
    return 0;
}

int _wtoi(const wchar_t* text)
{
    return static_cast<int>(ParseInteger(text, INT_MIN, INT_MAX));
}

long _wtol(const wchar_t* text)
{
    // long is 32 bits on Windows.
    return static_cast<long>(ParseInteger(text, INT_MIN, INT_MAX));
}

long long _wtoi64(const wchar_t* text)
{
    return ParseInteger(text, LLONG_MIN, LLONG_MAX);
}

double _wtof(const wchar_t* text)
{
    return text ? std::wcstod(text, nullptr) : 0.0;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    // The largest size_t acts as no limit, so the texts are read up to their terminators.
    return CompareNoCase(a, b, static_cast<std::size_t>(-1));
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t count)
{
    return CompareNoCase(a, b, count);
}

int _stricmp(const char* a, const char* b)
{
    return CompareNoCase(a, b, static_cast<std::size_t>(-1));
}

int _strnicmp(const char* a, const char* b, std::size_t count)
{
    return CompareNoCase(a, b, count);
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int count)
{
    // The count includes the terminator: 4 takes up to three characters. With a count of 0 or less
    // the buffer stays untouched.
    if (!dst || count <= 0)
        return dst;
    const std::size_t n = src ? BoundedLength(src, static_cast<std::size_t>(count - 1)) : 0;
    std::copy(src, src + n, dst);
    dst[n] = 0;
    return dst;
}

int lstrlenW(LPCWSTR text)
{
    return text ? static_cast<int>(std::wcslen(text)) : 0;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b)
{
    const int c = std::wcscmp(a ? a : L"", b ? b : L"");
    // The sign is normalised, so callers can compare the result with -1 and 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b)
{
    return _wcsicmp(a ? a : L"", b ? b : L"");
}

errno_t _itow_s(int value, wchar_t* dst, std::size_t dstSize, int radix)
{
    return IntegerToText(value, dst, dstSize, radix);
}

errno_t _itoa_s(int value, char* dst, std::size_t dstSize, int radix)
{
    return IntegerToText(value, dst, dstSize, radix);
}

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                      wchar_t* name, std::size_t nameSize, wchar_t* ext, std::size_t extSize)
{
    if (!path)
        return EINVAL;
    std::wstring p(path);
    std::wstring driveText;
    if (p.size() >= 2 && p[1] == L':' && std::iswalpha(static_cast<wint_t>(p[0]))) {
        driveText = p.substr(0, 2);
        p.erase(0, 2);
    }
    // Either slash separates, and the last one stays with the directory. "C:/dir/a.b.txt" splits
    // into "C:", "/dir/", "a.b" and ".txt".
    const std::size_t slash = p.find_last_of(L"/\\");
    const std::wstring dirText = slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1);
    std::wstring file = slash == std::wstring::npos ? p : p.substr(slash + 1);
    // Searching only behind the last slash keeps a dot in a directory name from starting an
    // extension.
    const std::size_t dot = file.rfind(L'.');
    const std::wstring extText = dot == std::wstring::npos ? std::wstring() : file.substr(dot);
    if (dot != std::wstring::npos)
        file.erase(dot);
    // The first part that does not fit ends the work: its buffer is emptied, earlier ones keep
    // their text and later ones are not written.
    errno_t rc = PutPart(drive, driveSize, driveText);
    if (!rc)
        rc = PutPart(dir, dirSize, dirText);
    if (!rc)
        rc = PutPart(name, nameSize, file);
    if (!rc)
        rc = PutPart(ext, extSize, extText);
    return rc;
}

int FormatInto(wchar_t* dst, std::size_t dstSize, const std::wstring& text)
{
    return WriteBounded(dst, dstSize, text);
}

int FormatInto(char* dst, std::size_t dstSize, const std::string& text)
{
    return WriteBounded(dst, dstSize, text);
}
