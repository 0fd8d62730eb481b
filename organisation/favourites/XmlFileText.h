#pragma once

#include "platform/win/InputLimits.h"

#include <filesystem>
#include <string>

class TiXmlDocument;

// What the client's XML files share: their bytes read and printed the way
// TinyXML reads and prints files, and numbers read as the C library's decimal
// conversion reads them.
namespace kavo {

// A narrow (ANSI code page) path as a file-system path.
std::filesystem::path XmlFilePath(const char* path);

// The file's bytes with line ends made "\n", as TinyXML's own file loading
// does; false when it cannot be read or is larger than maxBytes.
bool ReadXmlFileText(const char* path, std::string& text, std::size_t maxBytes = kMaxXmlBytes);

// TinyXML's printing of a document to a file (four spaces per level), into
// memory.
bool PrintXmlDocument(const TiXmlDocument& document, std::string& bytes);

// Leading decimal digits (after blanks and a sign), 0 when there are none,
// saturated at the limits of int.
int XmlLeadingInt(const char* text);

} // namespace kavo
