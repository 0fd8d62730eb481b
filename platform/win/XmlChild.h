#pragma once

// The text of a named child element, as the device service's XML messages
// carry their fields.

#include <tinyxml.h>

#include <string>

namespace kavo {

// The text of parent's first child element of that name; "" when there is no
// parent, no such child or no text.
std::string XmlChildText(const TiXmlElement* parent, const char* name);
// That text read as a number; 0 when it is none.
int XmlChildNumber(const TiXmlElement* parent, const char* name);

} // namespace kavo
