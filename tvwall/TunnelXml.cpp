/*
 * Writes values into TinyXML elements and reads them back as text, numbers or fixed-width fields.
 * AddNumber goes through AddText, while Number and CopyValue go through Value, so a missing parent
 * or element reads as empty text and as the number 0.
 */
#include "tvwall/TunnelXml.h"

#include "platform/win/CodePage.h"

#include <tinyxml.h>

#include <cstdint>

namespace tunnel {

TiXmlElement* AddText(TiXmlElement* parent, const char* name, const std::string& value)
{
    auto* element = new TiXmlElement(name);
    if (!value.empty())
        element->LinkEndChild(new TiXmlText(value.c_str()));
    // The parent owns the element from here on; the returned pointer must not be deleted by the
    // caller.
    parent->LinkEndChild(element);
    return element;
}

TiXmlElement* AddNumber(TiXmlElement* parent, const char* name, int value)
{
    return AddText(parent, name, std::to_string(value));
}

std::string Value(TiXmlElement* parent, const char* name)
{
    TiXmlElement* element = parent ? parent->FirstChildElement(name) : nullptr;
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    return first && first->Value() ? std::string(first->Value()) : std::string();
}

int UnsignedNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        // Past 32 bits the conversion gives its largest value.
        if (value > UINT32_MAX) {
            // The sign is dropped too, or "-4294967296" would end as 1 instead of -1. Stopping
            // here also keeps the 64-bit product from overflowing.
            value = UINT32_MAX;
            negative = false;
            break;
        }
    }
    auto result = static_cast<uint32_t>(value);
    // Wraps modulo 2^32: "-1" gives 0 - 1 = 4294967295, which the int return turns back into -1.
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

int Number(TiXmlElement* parent, const char* name)
{
    return UnsignedNumber(Value(parent, name).c_str());
}

void CopyValue(TiXmlElement* parent, const char* name, char* field, std::size_t fieldBytes)
{
    kavo::CopyNarrowToField(field, fieldBytes, Value(parent, name));
}

} // namespace tunnel
