#pragma once

#include "platform/dorvan/LogicCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The 1840-byte record exchanged with the device service in both directions.
// Integers are 32-bit little-endian, texts narrow and zero-terminated; every
// field other than the code belongs to the code. A field that carries a block
// of NewMemory holds the block's 32-bit handle (see MemoryBlock.h).
struct tagLogicMsg
{
    int32_t code;                  // 0: request or event code
    int32_t result;                // 4: in events, 0 = success, else the error code
    int32_t arg1;                  // 8: state, sub-code, kind or flag, by code
    int32_t arg2;                  // 12: as a rule the channel number
    int32_t arg3;                  // 16: by code; in several events a block handle
    unsigned char args20[28];      // 20..47: further arguments (64-bit ones at 32 and 40)
    char deviceId[32];             // 48: device or channel id
    unsigned char args80[224];     // 80..303
    char text[256];                // 304: a path or a name
    unsigned char args560[512];    // 560..1071
    char longText[768];            // 1072: long text, at most 767 bytes and a zero

    static constexpr size_t kSize = 1840;
    static constexpr size_t kDeviceIdOffset = 48;
    static constexpr size_t kDeviceIdWidth = 32;
    static constexpr size_t kTextOffset = 304;
    static constexpr size_t kTextWidth = 256;
    static constexpr size_t kLongTextOffset = 1072;
    static constexpr size_t kLongTextWidth = 768;

    // Fields by byte offset, for the fields that belong to one code. An access
    // that does not fit inside the record reads 0 or writes nothing.
    int32_t GetInt(size_t offset) const;
    void SetInt(size_t offset, int32_t value);
    int16_t GetInt16(size_t offset) const;
    void SetInt16(size_t offset, int16_t value);
    int64_t GetInt64(size_t offset) const;
    void SetInt64(size_t offset, int64_t value);
    // Text of at most width bytes at offset (stops at the first zero or the
    // field's end, so an unterminated field never reads past it).
    std::string GetText(size_t offset, size_t width) const;
    // Writes text into a field of width bytes, cut at a character boundary so
    // that the field keeps its terminating zero; the rest of the field is zeroed.
    void SetText(size_t offset, size_t width, const std::string& text);
    // A block of raw bytes (a descriptor copied into a request); an access
    // that does not fit inside the record copies nothing.
    void SetBytes(size_t offset, const void* data, size_t size);
    bool GetBytes(size_t offset, void* out, size_t size) const;

    // The common named texts.
    std::string GetDeviceId() const { return GetText(kDeviceIdOffset, kDeviceIdWidth); }
    void SetDeviceId(const std::string& id) { SetText(kDeviceIdOffset, kDeviceIdWidth, id); }
    std::string GetPathText() const { return GetText(kTextOffset, kTextWidth); }
    void SetPathText(const std::string& text) { SetText(kTextOffset, kTextWidth, text); }
    std::string GetLongText() const { return GetText(kLongTextOffset, kLongTextWidth); }
    void SetLongText(const std::string& text) { SetText(kLongTextOffset, kLongTextWidth, text); }
};

static_assert(sizeof(tagLogicMsg) == tagLogicMsg::kSize, "tagLogicMsg must stay 1840 bytes");

// A record zeroed whole with only its code set: how every request starts.
tagLogicMsg MakeLogicMsg(int32_t code);
