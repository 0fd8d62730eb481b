/*
 * Stores and reads integers by shifting single bytes, so neither the machine's byte order nor the
 * alignment of the offset matters; the caller makes sure that 4 or 8 bytes from the offset lie
 * within the buffer.
 */
#include "core/base/ByteFields.h"

void PutInt32(uint8_t* bytes, int offset, int32_t value)
{
    // Shifting the unsigned copy brings in zeros: -2 is stored as FE FF FF FF.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutInt64(uint8_t* bytes, int offset, int64_t value)
{
    const uint64_t v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* bytes, int offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

int64_t GetInt64(const uint8_t* bytes, int offset)
{
    uint64_t v = 0;
    // Each byte is widened to 64 bits first, as shifts of 32 and more do not fit an int.
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int64_t>(v);
}
