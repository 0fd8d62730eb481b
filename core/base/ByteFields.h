#pragma once

// Little-endian integers at byte offsets of a stored record. Records are
// written and read field by field through these, never by copying a struct,
// so their layout does not depend on the compiler.

#include <cstdint>

void PutInt32(uint8_t* bytes, int offset, int32_t value);
void PutInt64(uint8_t* bytes, int offset, int64_t value);
int32_t GetInt32(const uint8_t* bytes, int offset);
int64_t GetInt64(const uint8_t* bytes, int offset);
