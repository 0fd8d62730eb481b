#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Byte layouts of the records the client hands to the storage module. Each
// record is stored one column per field and rebuilt field by field on read,
// so the bytes a caller wrote come back at the same offsets.

enum class FieldKind
{
    Int32, // little-endian signed 32-bit
    Text   // zero-terminated narrow text, zero-padded to its width
};

struct tagRecordField
{
    const char* column; // column name in the database
    std::size_t offset;
    std::size_t width;
    FieldKind kind;
};

struct tagRecordLayout
{
    const char* table;
    std::size_t size;
    std::span<const tagRecordField> fields;
};

// One log row, 784 bytes. Bytes 720..783 are not stored: a query record
// carries its begin and end times there.
const tagRecordLayout& LogDataLayout();
// The last-login record, 328 bytes.
const tagRecordLayout& LoginRecordLayout();
// The local-configuration record, 2788 bytes.
const tagRecordLayout& LocalConfigLayout();

constexpr std::size_t kLogDataSize = 784;
constexpr std::size_t kLoginRecordSize = 328;
constexpr std::size_t kLocalConfigSize = 2788;

// Offsets of the log record that queries read.
constexpr std::size_t kLogTimeOffset = 0;
constexpr std::size_t kLogTimeWidth = 32;
constexpr std::size_t kLogSourceIdOffset = 584;
constexpr std::size_t kLogSourceIdWidth = 64;
constexpr std::size_t kLogSourceKindOffset = 648;
constexpr std::size_t kLogUserOffset = 652;
constexpr std::size_t kLogUserWidth = 64;
constexpr std::size_t kLogQueryBeginOffset = 720;
constexpr std::size_t kLogQueryEndOffset = 752;
constexpr std::size_t kLogQueryTimeWidth = 32;

// Field access on a record's bytes.
int32_t ReadInt32(const unsigned char* record, std::size_t offset);
void WriteInt32(unsigned char* record, std::size_t offset, int32_t value);
// The text of a field: its bytes up to the first zero, or the whole width
// when the field holds no zero.
std::span<const unsigned char> ReadText(const unsigned char* record, std::size_t offset, std::size_t width);
// Copies text into a field: at most width - 1 bytes, the rest zero-filled.
void WriteText(unsigned char* record, std::size_t offset, std::size_t width, std::span<const unsigned char> text);
