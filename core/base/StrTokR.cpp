/*
 * Cuts the next token out of the caller's text in place and keeps the rest in the caller's
 * position.
 */
#include "core/base/StrTokR.h"

#include <cstring>

char* StrTokR(char* text, const char* delimiters, char** position)
{
    if (position == nullptr || delimiters == nullptr)
        return nullptr;
    if (text == nullptr)
        text = *position;
    if (text == nullptr)
        return nullptr;

    // Skips a whole run of delimiters, so "a,,b" yields no empty token.
    text += std::strspn(text, delimiters);
    if (*text == '\0') {
        *position = nullptr;
        return nullptr;
    }

    char* end = text + std::strcspn(text, delimiters);
    if (*end == '\0') {
        *position = nullptr;
    } else {
        *end = '\0';
        *position = end + 1;
    }
    return text;
}
