#pragma once

// How GoogleTest shows the layer's strings in a failed assertion: the text,
// quoted, instead of the bytes of the object. Every test executable sees
// these declarations (the test library puts this header first in each file).

#include "platform/win/CString.h"

#include <ostream>

// Wide text as UTF-8: L"Gate 1".
void PrintTo(const CStringT<wchar_t>& text, std::ostream* os);
// Narrow text as it stands: "Gate 1".
void PrintTo(const CStringT<char>& text, std::ostream* os);
