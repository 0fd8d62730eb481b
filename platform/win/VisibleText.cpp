#include "platform/win/VisibleText.h"

namespace kavo {
namespace {

constexpr std::string_view kStandIn = "\xEF\xBF\xBD";

bool ActsOnText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200E && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the well-formed UTF-8 sequence at text[at] and its code
// point; 0 when the bytes there are no such sequence.
std::size_t Decode(std::string_view text, std::size_t at, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // The mask strips the length bits from the lead byte. For E2 80 AE the length is 3, 0x7F >> 3
    // is 0x0F, and the bits 2, 00 and 2E join to 0x202E.
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return length;
}

} // namespace

std::string VisibleText(std::string_view utf8)
{
    std::string shown;
    // Only a first estimate: a one-byte control character grows to three bytes.
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = Decode(utf8, at, c);
        if (length == 0) {
            // Advancing a single byte lets a valid sequence right behind a broken one still be
            // recognised.
            shown += utf8[at++];
            continue;
        }
        if (ActsOnText(c))
            shown += kStandIn;
        else
            shown.append(utf8, at, length);
        at += length;
    }
    return shown;
}

} // namespace kavo
