#pragma once

// Numbers of the skin ini files: sizes "w,h", rectangles "l,t,r,b" and colours
// "r,g,b". The parsing keeps the quirks the shipped skins were written against:
// a missing comma leaves its part 0 and restarts the search at the beginning,
// so "640" alone is a size of 0 by 640 and "10,20" a colour of (10, 0, 10).

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <array>

// Splits a value into count parts by the rules above and converts each one as
// a decimal number (leading blanks, digits up to the first other character).
template <std::size_t N>
std::array<int, N> ParseSkinParts(const CString& value);

extern template std::array<int, 2> ParseSkinParts<2>(const CString&);
extern template std::array<int, 3> ParseSkinParts<3>(const CString&);
extern template std::array<int, 4> ParseSkinParts<4>(const CString&);

SIZE ParseSkinPair(const CString& value);
RECT ParseSkinRect(const CString& value);
// Each part taken modulo 256; red in the low byte.
COLORREF ParseSkinColor(const CString& value);

// The leading decimal number of a text: blanks skipped, digits up to the
// first other character, 0 without digits.
int SkinLeadingNumber(const CString& text);
