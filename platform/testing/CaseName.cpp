/*
 * Turns printed test cases into names made of letters, digits and underscores, and wide text into
 * UTF-8 for printing.
 */
#include "platform/testing/CaseName.h"

#include "platform/win/CodePage.h"

namespace kavo::test {

std::string CaseName(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::string chunk;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            chunk = static_cast<char>(c);
        else if (c == '-' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
            chunk = "m";
        else if (c >= 0x80)
            chunk = {kHex[c >> 4], kHex[c & 15]};
        // An empty chunk marks a separator, and the underscore waits for the next chunk, so none
        // leads or trails: " -5, x " becomes "m5_x".
        if (chunk.empty()) {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += chunk;
    }
    return name.empty() ? std::string("Empty") : name;
}

std::string Utf8(const wchar_t* text)
{
    return text ? kavo::ToNarrow(text, CP_UTF8) : std::string("null");
}

} // namespace kavo::test
