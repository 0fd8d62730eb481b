/*
 * Checks typed preset input and orders preset rows on plain strings; the number check and the sort
 * read numbers through the same LeadingPresetNumber.
 */
#include "liveview/SetPresetRules.h"

#include "liveview/PtzFiles.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <numeric>

CString PresetNumberError(const CString& text)
{
    // The digit test comes first because LeadingPresetNumber alone would take 12a as 12 or +5 as
    // 5. A text of zeros passes it and fails the range.
    if (!text.IsEmpty() && text.SpanIncluding(L"0123456789") == text) {
        const int number = LeadingPresetNumber(text);
        if (number >= 1 && number <= kMaxPresetNumber)
            return CString();
    }
    return L"Please enter an integer between 1 and 128!";
}

CString PresetNameError(const CString& text)
{
    if (text.IsEmpty())
        return L"Please input preset Name!";
    if (text.GetLength() > kMaxPresetNameChars)
        return L"Please input the preset Name 1 to 15 charector!";
    return CString();
}

int LeadingPresetNumber(const CString& text)
{
    // A value beyond the int range (wcstol's clamp) reads as out of every range.
    const long value = std::wcstol(text.GetString(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Sorts indexes, not texts, so the caller can reorder several columns alike: 10, 2, 2 gives 1, 2,
// 0.
std::vector<int> PresetRowOrder(const std::vector<CString>& numbers)
{
    std::vector<int> order(numbers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return LeadingPresetNumber(numbers[a]) < LeadingPresetNumber(numbers[b]);
    });
    return order;
}
