#pragma once

// The one road from text to a TinyXML document. TinyXML's parser recurses
// once per element level, so a deeply nested file or peer message would
// overflow the stack: the size and nesting limits of InputLimits are checked
// before TinyXML sees the text. No other code calls TinyXML's Parse or
// LoadFile (a test over the sources holds to that).

#include "platform/win/InputLimits.h"

#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace kavo {

// Parses a zero-terminated text into document. On refusal the document is
// left empty with its error set, as after a failed Parse, so the caller's
// usual error road applies; problem, when given, gets a one-line reason.
// maxBytes is the reader's own limit (the world and the maps are larger).
bool ParseXml(TiXmlDocument& document, const char* text, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING,
              std::string* problem = nullptr, std::size_t maxBytes = kMaxXmlBytes);

// The file's bytes with line ends made "\n", as TinyXML's own file loading
// reads them; false when it cannot be read, is no regular file (a pipe or a
// folder at its name) or is larger than XML documents may be.
bool ReadXmlFileBytes(const std::filesystem::path& path, std::string& text, std::string* problem = nullptr,
                      std::size_t maxBytes = kMaxXmlBytes);

// ReadXmlFileBytes, then ParseXml: what TinyXML's LoadFile does, with the
// limits checked first.
bool LoadXmlFile(TiXmlDocument& document, const std::filesystem::path& path,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING, std::string* problem = nullptr,
                 std::size_t maxBytes = kMaxXmlBytes);

} // namespace kavo
