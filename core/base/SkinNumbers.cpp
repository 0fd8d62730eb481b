/*
 * Reads numbers out of skin text. One function reads a single leading number, the template cuts a
 * value at its commas and passes each piece to it, and the three callers pack two, four or three
 * parts into a size, a rectangle or a colour. Malformed text is not reported: it yields zeros or
 * the quirks of the split.
 */
#include "core/base/SkinNumbers.h"

int SkinLeadingNumber(const CString& text)
{
    int i = 0;
    const int length = text.GetLength();
    while (i < length && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == L'-' || text[i] == L'+'))
    {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    // Digits past the limit are still consumed but no longer added, so value stays well inside a
    // long long.
    for (; i < length && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        // Stop growing past the int range instead of overflowing.
        if (value <= 0x7FFFFFFF)
            value = value * 10 + (text[i] - L'0');
    }
    // Clamped before the sign is applied, so the lowest result is -2147483647.
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return static_cast<int>(negative ? -value : value);
}

template <std::size_t N>
std::array<int, N> ParseSkinParts(const CString& value)
{
    std::array<int, N> parts{};
    CString text = value;
    text.Trim();
    if (text.IsEmpty())
        return parts;
    int start = 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
    {
        const int comma = text.Find(L',', start);
        if (comma < 0)
        {
            parts[i] = 0;
            start = 0;
            continue;
        }
        parts[i] = SkinLeadingNumber(text.Mid(start, comma - start));
        start = comma + 1;
    }
    // Takes whatever follows the last comma found, or the whole text after a miss: "1,2,3" read as
    // four parts gives 1, 2, 0, 1.
    parts[N - 1] = SkinLeadingNumber(text.Mid(start));
    return parts;
}

// The template's body is visible only here, so another part count needs its own line here.
template std::array<int, 2> ParseSkinParts<2>(const CString&);
template std::array<int, 3> ParseSkinParts<3>(const CString&);
template std::array<int, 4> ParseSkinParts<4>(const CString&);

SIZE ParseSkinPair(const CString& value)
{
    const auto parts = ParseSkinParts<2>(value);
    return SIZE{parts[0], parts[1]};
}

RECT ParseSkinRect(const CString& value)
{
    const auto parts = ParseSkinParts<4>(value);
    return RECT{parts[0], parts[1], parts[2], parts[3]};
}

COLORREF ParseSkinColor(const CString& value)
{
    const auto parts = ParseSkinParts<3>(value);
    return RGB(static_cast<BYTE>(parts[0] & 0xFF), static_cast<BYTE>(parts[1] & 0xFF),
               static_cast<BYTE>(parts[2] & 0xFF));
}
