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

// XML documents (world, favourites, history, schemes): the parser recurses
// once per level and slows with the square of the depth.
constexpr std::size_t kMaxXmlBytes = 256u * 1024 * 1024;
constexpr int kMaxXmlDepth = 256;

// Recursions over trees loaded from such documents stop at the same depth.
constexpr int kMaxTreeDepth = kMaxXmlDepth;

// Text files read whole (ini and language files).
constexpr std::uintmax_t kMaxTextFileBytes = 16u * 1024 * 1024;

// Checks size and element nesting of an XML text without parsing it, in one
// pass. False with a one-line reason when a limit is passed.
bool CheckXmlShape(std::string_view xml, std::string* problem = nullptr);

// The deepest element nesting of an XML text as the parser would build it
// (comments, CDATA, declarations and quoted attribute values skipped); the
// scan stops once limit is passed and returns limit + 1.
int XmlNestingDepth(std::string_view xml, int limit);

} // namespace kavo
