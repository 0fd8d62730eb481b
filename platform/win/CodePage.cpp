/*
 * Converts text between narrow code pages and wide characters, and between wide characters and
 * UTF-16LE bytes, for Win32-style calls and for fixed-size fields. Decode and Encode do the narrow
 * work: UTF-8 is handled by code here, other code pages go through iconv with converters kept per
 * thread. The public functions add argument checks and error codes, or cutting and zero filling,
 * around them. The ANSI code page is shared by all threads as a name under g_settingMutex and an
 * atomic UTF-8 flag, both changed by SetAnsiCodePage.
 */
#include "platform/win/CodePage.h"

#include "platform/win/WinError.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::mutex g_settingMutex;
std::string g_ansiName = "UTF-8";
// Mirrors whether g_ansiName means UTF-8, so IsUtf8 can answer without taking the mutex on each
// conversion.
std::atomic<bool> g_ansiIsUtf8{true};

bool IsUtf8Name(const std::string& name)
{
    return strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0;
}

// The iconv name of a Windows code page number.
std::string IconvName(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP: {
        // The returned copy is made while the lock is still held, so a concurrent SetAnsiCodePage
        // cannot change the name halfway.
        std::lock_guard lock(g_settingMutex);
        return g_ansiName;
    }
    case CP_UTF8:
        return "UTF-8";
    case CP_UTF16LE:
        return "UTF-16LE";
    case 936:
        return "GBK";
    case 54936:
        return "GB18030";
    case 950:
        return "BIG5";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        // Other numbers follow the CP naming, for example 1252 becomes "CP1252". iconv_open
        // decides later whether the name exists.
        return "CP" + std::to_string(codePage);
    }
}

bool IsUtf8(UINT codePage)
{
    if (codePage == CP_UTF8)
        return true;
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP)
        return g_ansiIsUtf8.load();
    return false;
}

// One converter per direction and code page per thread: iconv_t holds state
// and must not be shared between threads.
class CConverterCache
{
public:
    ~CConverterCache()
    {
        // Runs when the owning thread ends. Failed opens are cached as -1 as well and must not be
        // passed to iconv_close.
        for (auto& [key, cd] : m_converters)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }

    iconv_t Get(const std::string& to, const std::string& from)
    {
        // The separator keeps the two names apart, and their order makes each direction a
        // converter of its own.
        const std::string key = to + '\n' + from;
        auto it = m_converters.find(key);
        if (it == m_converters.end())
            it = m_converters.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
        // Returns the converter to its initial state, since an earlier conversion may have stopped
        // in the middle of a sequence.
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::map<std::string, iconv_t> m_converters;
};

thread_local CConverterCache t_converters;

bool Valid(iconv_t cd)
{
    return cd != reinterpret_cast<iconv_t>(-1);
}

// Decodes one UTF-8 sequence; returns its length (at least 1) and the code
// point, or kReplacement with ok=false for an invalid or cut sequence.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, char32_t& out, bool& ok)
{
    ok = true;
    const unsigned char b = p[0];
    if (b < 0x80) {
        out = b;
        return 1;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to
    // 0, which is below 0x80, and is refused.
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte of F8 and above, is consumed alone so that
        // decoding resumes at the next byte.
        ok = false;
        out = kReplacement;
        return 1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (i >= n || (p[i] & 0xC0) != 0x80) {
            ok = false;
            out = kReplacement;
            // The byte that broke the sequence is not consumed: for E4 41 the result is 1, and the
            // next call decodes 41 as "A".
            return i;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms, values beyond the Unicode range and surrogates, which are not
    // characters by themselves. The whole sequence is skipped.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ok = false;
        out = kReplacement;
        return len;
    }
    out = cp;
    return len;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates and out-of-range values have no valid UTF-8 form, so U+FFFD is written in their
    // place.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Narrow to wide; invalid tells whether anything had to be replaced.
std::wstring Decode(std::string_view text, UINT codePage, bool& invalid)
{
    invalid = false;
    std::wstring out;
    if (IsUtf8(codePage)) {
        // Never more characters than bytes: one allocation, and plain stores
        // for the ASCII that names of the organisation mostly are.
        out.resize(text.size());
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        std::size_t i = 0;
        std::size_t written = 0;
        while (i < text.size()) {
            if (p[i] < 0x80) {
                out[written++] = static_cast<wchar_t>(p[i++]);
                continue;
            }
            char32_t cp = 0;
            bool ok = true;
            // The decoder consumes at least one byte for each character written, so the loop ends
            // and written cannot pass the size set above.
            i += DecodeUtf8(p + i, text.size() - i, cp, ok);
            invalid |= !ok;
            out[written++] = static_cast<wchar_t>(cp);
        }
        out.resize(written);
        return out;
    }
    out.reserve(text.size());
    iconv_t cd = t_converters.Get("WCHAR_T", IconvName(codePage));
    if (!Valid(cd)) {
        invalid = true;
        // Without a converter only ASCII can be read; each other byte becomes one U+FFFD.
        for (char c : text)
            out += static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : static_cast<wchar_t>(kReplacement);
        return out;
    }
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    wchar_t buffer[256];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof(buffer);
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // iconv may have produced output before it stopped with an error, so this is kept before
        // the result is examined.
        out.append(buffer, (sizeof(buffer) - outLeft) / sizeof(wchar_t));
        if (rc != static_cast<std::size_t>(-1))
            continue;
        // The buffer is full but the input is good: the next round goes on from in with an empty
        // buffer.
        if (errno == E2BIG)
            continue;
        invalid = true;
        out += static_cast<wchar_t>(kReplacement);
        // EINVAL means the text ends inside a character. The single replacement above stands for
        // all the bytes left.
        if (errno == EINVAL)
            break;
        // For an invalid sequence one byte is skipped and the state reset, so that later valid
        // text is still converted.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Wide to narrow; unrepresentable characters become defaultChar.
std::string Encode(std::wstring_view text, UINT codePage, const char* defaultChar, bool& usedDefault)
{
    usedDefault = false;
    std::string out;
    out.reserve(text.size());
    if (IsUtf8(codePage)) {
        // UTF-8 can hold any character, so defaultChar is not used and usedDefault stays false.
        for (wchar_t c : text)
            AppendUtf8(out, static_cast<char32_t>(c));
        return out;
    }
    // A null or empty defaultChar means "?".
    const std::string fallback = defaultChar && *defaultChar ? defaultChar : "?";
    iconv_t cd = t_converters.Get(IconvName(codePage), "WCHAR_T");
    if (!Valid(cd)) {
        for (wchar_t c : text) {
            if (static_cast<unsigned>(c) < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += fallback;
                usedDefault = true;
            }
        }
        return out;
    }
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(wchar_t);
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // The character at in could not be converted: the fallback takes its place, and the input
        // moves on by one whole wchar_t below.
        usedDefault = true;
        out += fallback;
        if (errno == EINVAL)
            break;
        in += sizeof(wchar_t);
        // The minimum keeps the unsigned count from wrapping below zero, which would keep the loop
        // running past the text.
        inLeft -= std::min(inLeft, sizeof(wchar_t));
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush a stateful encoding's shift sequence.
    char* outPtr = buffer;
    std::size_t outLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof(buffer) - outLeft);
    return out;
}

} // namespace

BOOL SetAnsiCodePage(const char* iconvName)
{
    if (!iconvName || !*iconvName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Opening a converter tests whether iconv knows the name. An unknown name fails here and
    // leaves the current setting as it was.
    iconv_t probe = iconv_open("WCHAR_T", iconvName);
    if (!Valid(probe)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    iconv_close(probe);
    // One lock covers both assignments, so two concurrent calls cannot leave the name of one with
    // the flag of the other.
    std::lock_guard lock(g_settingMutex);
    g_ansiName = iconvName;
    g_ansiIsUtf8 = IsUtf8Name(g_ansiName);
    return TRUE;
}

std::string GetAnsiCodePageName()
{
    std::lock_guard lock(g_settingMutex);
    return g_ansiName;
}

UINT GetACP()
{
    const std::string name = GetAnsiCodePageName();
    if (IsUtf8Name(name))
        return CP_UTF8;
    if (strcasecmp(name.c_str(), "GBK") == 0 || strcasecmp(name.c_str(), "CP936") == 0)
        return 936;
    if (strcasecmp(name.c_str(), "GB18030") == 0)
        return 54936;
    if (strcasecmp(name.c_str(), "BIG5") == 0)
        return 950;
    // The number is taken from the name itself: "CP1252" gives 1252.
    if (strncasecmp(name.c_str(), "CP", 2) == 0)
        return static_cast<UINT>(std::strtoul(name.c_str() + 2, nullptr, 10));
    return CP_UTF8;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars)
{
    if (!src || srcBytes == 0 || srcBytes < -1 || dstChars < 0 || (dstChars > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating zero is converted and counted too, so "ab" gives 3. With an explicit
    // length the result has a zero only if the source bytes include one.
    const std::size_t length = srcBytes == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcBytes);
    bool invalid = false;
    const std::wstring wide = Decode(std::string_view(src, length), codePage, invalid);
    // Checked before the size query, so a caller that asks for strict conversion learns of bad
    // input even when it only wants the length.
    if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // A destination size of 0 asks for the room needed, in wide characters; dst is not touched.
    if (dstChars == 0)
        return static_cast<int>(wide.size());
    // Nothing is copied unless the whole result fits.
    if (wide.size() > static_cast<std::size_t>(dstChars)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, wide.data(), wide.size() * sizeof(wchar_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefault)
{
    if (!src || srcChars == 0 || srcChars < -1 || dstBytes < 0 || (dstBytes > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length = srcChars == -1 ? std::wcslen(src) + 1 : static_cast<std::size_t>(srcChars);
    bool replaced = false;
    const std::string narrow = Encode(std::wstring_view(src, length), codePage, defaultChar, replaced);
    // Set before the size checks, so it is also valid after a size query or when the buffer proves
    // too small.
    if (usedDefault)
        *usedDefault = replaced ? TRUE : FALSE;
    if (dstBytes == 0)
        return static_cast<int>(narrow.size());
    if (narrow.size() > static_cast<std::size_t>(dstBytes)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}

namespace kavo {

std::wstring ToWide(std::string_view text, UINT codePage)
{
    bool invalid = false;
    // Bad bytes become U+FFFD and the caller is not told; MultiByteToWideChar with
    // MB_ERR_INVALID_CHARS is the way to detect them.
    return Decode(text, codePage, invalid);
}

std::string ToNarrow(std::wstring_view text, UINT codePage)
{
    bool usedDefault = false;
    return Encode(text, codePage, nullptr, usedDefault);
}

std::size_t CutLength(std::string_view text, std::size_t maxBytes, UINT codePage)
{
    if (text.size() <= maxBytes)
        return text.size();
    if (IsUtf8(codePage)) {
        std::size_t pos = maxBytes;
        // Steps back to the start of the character that crosses the limit. For "a" followed by E4
        // B8 AD and a limit of 3, pos goes from 3 to 1, leaving only "a". Reading text[maxBytes]
        // is in range because the text is longer than that.
        while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            --pos;
        return pos;
    }
    iconv_t cd = t_converters.Get("WCHAR_T", IconvName(codePage));
    if (!Valid(cd))
        return maxBytes;
    // Walk one character at a time: an output room of one wide character
    // makes iconv stop after each.
    std::size_t boundary = 0;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        wchar_t one;
        char* outPtr = reinterpret_cast<char*>(&one);
        std::size_t outLeft = sizeof(one);
        const std::size_t before = inLeft;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // E2BIG is the normal outcome here, as one character filled the output and more input
        // follows. Other errors count the offending byte as a character of its own.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (inLeft == before) {
            break;
        }
        const std::size_t consumed = text.size() - inLeft;
        // The character just read ends past the limit, so the boundary before it is the answer. In
        // GBK, "a" plus a two-byte character with a limit of 2 gives 1.
        if (consumed > maxBytes)
            break;
        boundary = consumed;
    }
    return boundary;
}

std::size_t CopyNarrowToField(char* field, std::size_t fieldBytes, std::string_view text, UINT codePage)
{
    if (!field || fieldBytes == 0)
        return 0;
    // One byte is held back for the terminating zero, so the field is a valid C string even when
    // the text is cut.
    const std::size_t used = CutLength(text, fieldBytes - 1, codePage);
    std::memcpy(field, text.data(), used);
    // Clears the whole rest of the field, so no bytes of an earlier value remain behind the text.
    std::memset(field + used, 0, fieldBytes - used);
    return used;
}

std::size_t CopyToNarrowField(char* field, std::size_t fieldBytes, std::wstring_view text, UINT codePage)
{
    // The text is cut after conversion, because the limit counts bytes of the target code page and
    // not wide characters. The temporary string lives until the call returns.
    return CopyNarrowToField(field, fieldBytes, ToNarrow(text, codePage), codePage);
}

std::string WideToUtf16Le(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto unit = [&out](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t c : text) {
        auto cp = static_cast<char32_t>(c);
        if (cp > 0x10FFFF)
            cp = kReplacement;
        if (cp >= 0x10000) {
            // Characters above 0xFFFF are split into a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::wstring Utf16LeToWide(std::string_view bytes)
{
    std::wstring out;
    // An odd byte at the end is ignored.
    const std::size_t units = bytes.size() / 2;
    out.reserve(units);
    auto at = [&bytes](std::size_t i) {
        // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into
        // the upper bits.
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = at(i);
        // A high surrogate is joined only with a low one right behind it, and the bound is tested
        // before that unit is read. Any other surrogate becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (at(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += static_cast<wchar_t>(kReplacement);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

void WriteUtf16Field(BYTE* field, std::size_t fieldUnits, std::wstring_view text)
{
    if (!field || fieldUnits == 0)
        return;
    std::string encoded = WideToUtf16Le(text);
    // The last unit of the field is kept for the terminating zero.
    std::size_t units = std::min(encoded.size() / 2, fieldUnits - 1);
    // Never keep half a surrogate pair.
    if (units > 0) {
        const unsigned last = static_cast<unsigned char>(encoded[2 * units - 2]) |
                              (static_cast<unsigned char>(encoded[2 * units - 1]) << 8);
        // With a field of 3 units and "a" plus a surrogate pair, 2 units would fit; the second is
        // a high surrogate, so only "a" is stored.
        if (last >= 0xD800 && last <= 0xDBFF)
            --units;
    }
    std::memcpy(field, encoded.data(), units * 2);
    std::memset(field + units * 2, 0, (fieldUnits - units) * 2);
}

std::wstring ReadUtf16Field(const BYTE* field, std::size_t fieldUnits)
{
    if (!field)
        return {};
    std::size_t units = 0;
    // A unit ends the text only when both its bytes are zero, since "A" is stored as 41 00. A full
    // field without a terminator is read to its end.
    while (units < fieldUnits && (field[2 * units] != 0 || field[2 * units + 1] != 0))
        ++units;
    return Utf16LeToWide(std::string_view(reinterpret_cast<const char*>(field), units * 2));
}

} // namespace kavo
