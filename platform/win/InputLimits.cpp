#include "platform/win/InputLimits.h"

namespace kavo {
namespace {

// Position after the first occurrence of end at or after from; npos when the
// text ends first.
std::size_t SkipPast(std::string_view xml, std::size_t from, std::string_view end)
{
    const std::size_t at = xml.find(end, from);
    return at == std::string_view::npos ? at : at + end.size();
}

// Position after the '>' closing a start tag, quoted values skipped, and
// whether the tag closes itself.
std::size_t SkipTag(std::string_view xml, std::size_t from, bool* empty)
{
    char quote = 0;
    for (std::size_t i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            *empty = i > from && xml[i - 1] == '/';
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// UTF-16 shows as a byte order mark or as zero bytes beside the first '<';
// read byte by byte it looks like one unclosed tag per character pair.
bool LooksUtf16(std::string_view xml)
{
    if (xml.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(xml[0]);
    const auto second = static_cast<unsigned char>(xml[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) ||
           (first == '<' && second == 0) || (first == 0 && second == '<');
}

} // namespace

int XmlNestingDepth(std::string_view xml, int limit)
{
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    while (i < xml.size()) {
        i = xml.find('<', i);
        if (i == std::string_view::npos)
            break;
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i = SkipPast(xml, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = SkipPast(xml, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = SkipPast(xml, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = SkipPast(xml, i + 2, ">");
        } else if (rest.starts_with("</")) {
            if (depth > 0)
                --depth;
            i = SkipPast(xml, i + 2, ">");
        } else {
            bool empty = false;
            i = SkipTag(xml, i + 1, &empty);
            if (!empty && ++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return limit + 1;
            }
        }
    }
    return deepest;
}

bool CheckXmlShape(std::string_view xml, std::string* problem)
{
    if (xml.size() > kMaxXmlBytes) {
        if (problem)
            *problem = "the document has " + std::to_string(xml.size()) + " bytes, more than the " +
                       std::to_string(kMaxXmlBytes) + " allowed";
        return false;
    }
    if (LooksUtf16(xml)) {
        if (problem)
            *problem = "the document is encoded in UTF-16, which the reader does not take (UTF-8 or the ANSI code "
                       "page)";
        return false;
    }
    if (XmlNestingDepth(xml, kMaxXmlDepth) > kMaxXmlDepth) {
        if (problem)
            *problem = "elements are nested more than " + std::to_string(kMaxXmlDepth) + " levels deep";
        return false;
    }
    return true;
}

} // namespace kavo
