/*
 * Builds the name byte by byte in one pass; each refused byte, and each pair of dots, becomes one
 * underscore.
 */
#include "schemes/FileNameSanitizer.h"

#include <cstring>

std::string SanitizeFileName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; unsigned, UTF-8 text stays whole.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            out += '_';   // ".." in any run of dots
            // Both dots are used up, so "..." gives "_." and a single dot stays.
            ++i;
        } else if (u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr) {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}
