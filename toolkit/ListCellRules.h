#pragma once

// What the in-place cell editors write back into a cell when they close:
// the time editor's repair of "H", "H:M" texts, the number editor's range
// check and the preset editor's 1..128 with the "Nothing" text. An empty
// result (std::nullopt) means the cell keeps its old text.

#include "platform/win/CString.h"

#include <optional>

namespace listcell {

// "7" -> "07:00", "7:5" -> "07:05", ":" -> "00:00"; empty stays empty. A
// text that makes no time of 00:00 to 23:59 so ("99:00", " 5:30") is refused.
std::optional<CString> TimeText(const CString& text);
// Digits only, no ".", a value within min..max; written as typed. Values
// too large for a whole number are refused.
std::optional<CString> NumberText(const CString& text, int min, int max);
// Empty or 0 -> nothing; "Nothing" stays; 1..128 written as typed.
std::optional<CString> PresetText(const CString& text, const CString& nothing);

}  // namespace listcell
