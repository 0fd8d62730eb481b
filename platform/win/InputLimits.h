#pragma once

// Limits on what the client reads from files, stated once. Each is far above
// any file the client or its peers write, and low enough that a damaged or
// hostile file is refused before it can exhaust the stack, the memory or the
// user's patience.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavo {

// XML documents: the parser recurses once per level and slows with the
// square of the depth, and a parsed document of small elements takes up to
// sixty times its bytes (2 MB: 120 MB; 6 MB: about 350 MB). Settings,
// schemes, plans, favourites, history and peers' messages are small; the
// world and the maps can be larger.
constexpr std::size_t kMaxXmlBytes = 2u * 1024 * 1024;
constexpr std::size_t kMaxLargeXmlBytes = 6u * 1024 * 1024;
constexpr int kMaxXmlDepth = 256;

// Recursions over trees loaded from such documents stop at the same depth.
constexpr int kMaxTreeDepth = kMaxXmlDepth;

// Text files read whole (ini and language files).
constexpr std::uintmax_t kMaxTextFileBytes = 16u * 1024 * 1024;

// The encoding the parser is told (TinyXML's unknown, UTF-8, legacy): it
// decides where the parser's characters end.
enum class XmlTextEncoding { Unknown, Utf8, Legacy };

// Checks size and element nesting of an XML text without parsing it. False
// with a one-line reason when a limit is passed.
bool CheckXmlShape(std::string_view xml, std::string* problem = nullptr, std::size_t maxBytes = kMaxXmlBytes,
                   XmlTextEncoding encoding = XmlTextEncoding::Unknown);

// The deepest element nesting the parser would build from an XML text,
// found by following its reading without recursion: never less than the
// parser builds, whatever the text. The walk stops once limit is passed and
// returns limit + 1; -1 when the parser would read past the text's end.
int XmlNestingDepth(std::string_view xml, int limit, XmlTextEncoding encoding = XmlTextEncoding::Unknown);

} // namespace kavo
