/* The sanitizer builds' wide-character copies. AddressSanitizer checks the
 * byte copies (memcpy, memmove, memset) but not their wide forms, so a wide
 * copy past a buffer went unseen. In a build with AddressSanitizer the wide
 * forms are defined here over the byte copies, which the sanitizer checks;
 * every caller in the program and its libraries takes these. Other builds
 * compile nothing of this file. */

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVO_CHECK_WIDE_COPIES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KAVO_CHECK_WIDE_COPIES 1
#endif

#ifdef KAVO_CHECK_WIDE_COPIES

#include <string.h>
#include <wchar.h>

wchar_t* wmemcpy(wchar_t* restrict to, const wchar_t* restrict from, size_t count)
{
    return (wchar_t*)memcpy(to, from, count * sizeof(wchar_t));
}

wchar_t* wmemmove(wchar_t* to, const wchar_t* from, size_t count)
{
    return (wchar_t*)memmove(to, from, count * sizeof(wchar_t));
}

wchar_t* wmemset(wchar_t* to, wchar_t value, size_t count)
{
    volatile wchar_t* at = to;
    for (size_t i = 0; i < count; ++i)
        at[i] = value;
    return to;
}

wchar_t* wcscpy(wchar_t* restrict to, const wchar_t* restrict from)
{
    return wmemcpy(to, from, wcslen(from) + 1);
}

wchar_t* wcsncpy(wchar_t* restrict to, const wchar_t* restrict from, size_t count)
{
    const size_t length = wcsnlen(from, count);
    wmemcpy(to, from, length);
    wmemset(to + length, L'\0', count - length);
    return to;
}

wchar_t* wcscat(wchar_t* restrict to, const wchar_t* restrict from)
{
    wcscpy(to + wcslen(to), from);
    return to;
}

wchar_t* wcsncat(wchar_t* restrict to, const wchar_t* restrict from, size_t count)
{
    const size_t length = wcsnlen(from, count);
    wchar_t* end = to + wcslen(to);
    wmemcpy(end, from, length);
    end[length] = L'\0';
    return to;
}

#endif
