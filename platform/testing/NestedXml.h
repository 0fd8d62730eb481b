#pragma once

#include <string>

namespace kavo::test {

// An element nested levels deep, closed again: the shape that exhausts a
// recursive parser.
inline std::string NestedXml(int levels)
{
    std::string xml;
    xml.reserve(static_cast<std::size_t>(levels) * 7);
    for (int i = 0; i < levels; ++i)
        xml += "<a>";
    for (int i = 0; i < levels; ++i)
        xml += "</a>";
    return xml;
}

} // namespace kavo::test
