#pragma once

// Fields of the configuration module's records: little-endian integers and
// texts in the client's code page, from UTF-8.

#include "platform/pelmar/Pelmar.h"
#include "platform/win/CodePage.h"

#include <cstdint>
#include <string>

namespace kavo::pelmar {

inline void PutInt(BYTE* record, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

inline void PutText(BYTE* record, int offset, int width, const std::string& utf8)
{
    kavo::CopyToNarrowField(reinterpret_cast<char*>(record + offset), std::size_t(width),
                            kavo::ToWide(utf8, CP_UTF8));
}

} // namespace kavo::pelmar
