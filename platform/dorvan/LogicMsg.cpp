/*
 * Reads and writes parts of a fixed-size record by byte offset. The accessors check their range
 * with Fits; the numeric and raw ones then copy with memcpy, so an offset needs no alignment and
 * integers keep the machine's own byte order. Text is bounded by its field's width instead of by a
 * terminator.
 */
#include "platform/dorvan/LogicMsg.h"

#include "platform/win/CodePage.h"

#include <cstring>

namespace {

unsigned char* Bytes(tagLogicMsg* msg)
{
    return reinterpret_cast<unsigned char*>(msg);
}

const unsigned char* Bytes(const tagLogicMsg* msg)
{
    return reinterpret_cast<const unsigned char*>(msg);
}

// The width is compared with the room left, not added to the offset, so a huge value cannot wrap
// round and pass. Offset 1838 with width 4 gets past the first test, but only 2 bytes are left, so
// it fails.
bool Fits(size_t offset, size_t width)
{
    return offset <= tagLogicMsg::kSize && width <= tagLogicMsg::kSize - offset;
}

} // namespace

int32_t tagLogicMsg::GetInt(size_t offset) const
{
    int32_t value = 0;
    if (Fits(offset, sizeof(value)))
        std::memcpy(&value, Bytes(this) + offset, sizeof(value));
    return value;
}

void tagLogicMsg::SetInt(size_t offset, int32_t value)
{
    if (Fits(offset, sizeof(value)))
        std::memcpy(Bytes(this) + offset, &value, sizeof(value));
}

int16_t tagLogicMsg::GetInt16(size_t offset) const
{
    int16_t value = 0;
    if (Fits(offset, sizeof(value)))
        std::memcpy(&value, Bytes(this) + offset, sizeof(value));
    return value;
}

void tagLogicMsg::SetInt16(size_t offset, int16_t value)
{
    if (Fits(offset, sizeof(value)))
        std::memcpy(Bytes(this) + offset, &value, sizeof(value));
}

int64_t tagLogicMsg::GetInt64(size_t offset) const
{
    int64_t value = 0;
    if (Fits(offset, sizeof(value)))
        std::memcpy(&value, Bytes(this) + offset, sizeof(value));
    return value;
}

void tagLogicMsg::SetInt64(size_t offset, int64_t value)
{
    if (Fits(offset, sizeof(value)))
        std::memcpy(Bytes(this) + offset, &value, sizeof(value));
}

std::string tagLogicMsg::GetText(size_t offset, size_t width) const
{
    if (!Fits(offset, width))
        return {};
    const char* start = reinterpret_cast<const char*>(Bytes(this) + offset);
    return std::string(start, strnlen(start, width));
}

void tagLogicMsg::SetText(size_t offset, size_t width, const std::string& text)
{
    // Zero width would pass Fits, yet such a field has no room even for the terminating zero.
    if (width == 0 || !Fits(offset, width))
        return;
    kavo::CopyNarrowToField(reinterpret_cast<char*>(Bytes(this) + offset), width, text, CP_UTF8);
}

void tagLogicMsg::SetBytes(size_t offset, const void* data, size_t size)
{
    if (!data || !Fits(offset, size))
        return;
    std::memcpy(Bytes(this) + offset, data, size);
}

bool tagLogicMsg::GetBytes(size_t offset, void* out, size_t size) const
{
    // On false, out is left untouched, so its earlier content must not be taken for record data.
    if (!out || !Fits(offset, size))
        return false;
    std::memcpy(out, Bytes(this) + offset, size);
    return true;
}

tagLogicMsg MakeLogicMsg(int32_t code)
{
    tagLogicMsg msg;
    // The members have no initialisers, so without this the other fields would carry stray stack
    // bytes.
    std::memset(&msg, 0, sizeof(msg));
    msg.code = code;
    return msg;
}
