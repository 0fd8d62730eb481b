#pragma once

#include "platform/win/CodePage.h"

#include <cstddef>
#include <string>

// The service's narrow fields hold UTF-8: cut at a character boundary, always
// terminated, the rest of the field zeroed.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    kavo::CopyNarrowToField(field, N, text, CP_UTF8);
}
