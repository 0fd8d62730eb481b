#pragma once

// What the preset editor decides without a window: whether a typed number
// and name are accepted (else the message to show), and the order of its rows.

#include "platform/win/CString.h"

#include <vector>

inline constexpr int kMaxPresetNameChars = 15;

// Digits only, reading 1 to 128: empty; else the message to show.
CString PresetNumberError(const CString& text);
// 1 to 15 characters: empty; else the message to show.
CString PresetNameError(const CString& text);
// The leading-number rule: leading blanks and a sign taken, reading stops at
// the first non-digit, a text without leading digits reads 0.
int LeadingPresetNumber(const CString& text);
// Row indexes in ascending order of their leading numbers; equal numbers
// keep their order.
std::vector<int> PresetRowOrder(const std::vector<CString>& numbers);
