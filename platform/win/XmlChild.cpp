/*
 * Looks up a child element's text through null-checked steps; numbers are parsed from that same
 * text.
 */
#include "platform/win/XmlChild.h"

#include <cstdlib>

namespace kavo {

std::string XmlChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

int XmlChildNumber(const TiXmlElement* parent, const char* name)
{
    // Parsing stops at the first non-digit: "12a" gives 12.
    return std::atoi(XmlChildText(parent, name).c_str());
}

} // namespace kavo
