/*
 * Both printers pass the text with its length, so narrow text with a null character inside is
 * printed whole.
 */
#include "platform/testing/StringPrint.h"

#include "platform/win/CodePage.h"

void PrintTo(const CStringT<wchar_t>& text, std::ostream* os)
{
    *os << "L\"" << kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8) << '"';
}

void PrintTo(const CStringT<char>& text, std::ostream* os)
{
    *os << '"' << std::string_view(text.GetString(), text.GetLength()) << '"';
}
