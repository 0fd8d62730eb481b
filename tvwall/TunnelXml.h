#pragma once

#include <cstddef>
#include <string>

class TiXmlElement;

// How Tunnel texts write and read their values.
namespace tunnel {

// A fixed-width text member up to its terminator or its width.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length])
        ++length;
    return std::string(field, length);
}

// Appends <name>value</name> to the parent (an empty value gives <name />).
TiXmlElement* AddText(TiXmlElement* parent, const char* name, const std::string& value);
TiXmlElement* AddNumber(TiXmlElement* parent, const char* name, int value);

// The value of the first child element of that name: the value of its first
// child node; "" when there is none.
std::string Value(TiXmlElement* parent, const char* name);
// The value as an unsigned decimal number kept in 32 bits ("-1" is -1).
int Number(TiXmlElement* parent, const char* name);
int UnsignedNumber(const char* text);
// Copies the value into a field, cut to the field's width minus one byte.
void CopyValue(TiXmlElement* parent, const char* name, char* field, std::size_t fieldBytes);

} // namespace tunnel
