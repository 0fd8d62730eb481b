/*
 * Decides what text a closing cell editor may store. Each rule returns the text to write or
 * nullopt to refuse it; an empty string is a real result that empties the cell. Number and preset
 * texts share DigitsValue, while times are padded and then judged by CDateEdit::IsValidTime.
 */
#include "toolkit/ListCellRules.h"

#include "toolkit/DateEdit.h"

#include <climits>

namespace listcell {

namespace {

// Only pads; wrong characters or lengths are left for IsValidTime to refuse.
CString TimePart(const CString& part)
{
    if (part.IsEmpty())
        return L"00";
    if (part.GetLength() == 1)
        return L"0" + part;
    return part;
}

// The value of a text of digits only; nullopt for other characters, an
// empty text or a value past INT_MAX.
std::optional<long long> DigitsValue(const CString& text)
{
    if (text.IsEmpty())
        return std::nullopt;
    long long value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const wchar_t ch = text[i];
        if (ch < L'0' || ch > L'9')
            return std::nullopt;
        value = value * 10 + (ch - L'0');
        // Checked after each digit, so a very long text stops before value can overflow.
        if (value > INT_MAX)
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<CString> TimeText(const CString& text)
{
    if (text.IsEmpty())
        return text;
    const int colon = text.Find(L':');
    // "12" becomes "12:00", while "1:2:3" becomes "01:2:3" and is refused for its length.
    const CString time = colon < 0 ? TimePart(text) + L":00"
                                   : TimePart(text.Left(colon)) + L":" + TimePart(text.Mid(colon + 1));
    if (!CDateEdit::IsValidTime(time))
        return std::nullopt;
    return time;
}

std::optional<CString> NumberText(const CString& text, int min, int max)
{
    const std::optional<long long> value = DigitsValue(text);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return text;
}

std::optional<CString> PresetText(const CString& text, const CString& nothing)
{
    if (text.IsEmpty() || text == nothing)
        return nothing;
    const std::optional<long long> value = DigitsValue(text);
    // DigitsValue accepts no sign, so only the upper limit needs a test.
    if (!value || *value > 128)
        return std::nullopt;
    if (*value == 0)
        return nothing;
    return text;
}

}  // namespace listcell
