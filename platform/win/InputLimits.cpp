#include "platform/win/InputLimits.h"

namespace kavo {
namespace {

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

bool CheckXmlShape(std::string_view xml, std::string* problem, std::size_t maxBytes, XmlTextEncoding encoding)
{
    if (xml.size() > maxBytes) {
        if (problem)
            *problem = "the document has " + std::to_string(xml.size()) + " bytes, more than the " +
                       std::to_string(maxBytes) + " allowed";
        return false;
    }
    if (LooksUtf16(xml)) {
        if (problem)
            *problem = "the document is encoded in UTF-16, which the reader does not take (UTF-8 or the ANSI code "
                       "page)";
        return false;
    }
    const int depth = XmlNestingDepth(xml, kMaxXmlDepth, encoding);
    if (depth < 0) {
        if (problem)
            *problem = "the document ends inside a character";
        return false;
    }
    if (depth > kMaxXmlDepth) {
        if (problem)
            *problem = "elements are nested more than " + std::to_string(kMaxXmlDepth) + " levels deep";
        return false;
    }
    return true;
}

} // namespace kavo
