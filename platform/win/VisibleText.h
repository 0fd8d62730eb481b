#pragma once

// Names a peer sends (devices, channels, walls and screens) are shown, never
// obeyed: a control character (an escape, a line end) or a mark that turns
// the direction of the text around it (the right-to-left mark, embeddings,
// overrides and isolates) would reorder or hide what the operator sees, and
// travel on into files and logs. Each becomes U+FFFD, a visible stand-in in
// its place. Everything else, bytes that are no UTF-8 included, stays.

#include <string>
#include <string_view>

namespace kavo {

std::string VisibleText(std::string_view utf8);

} // namespace kavo
