/*
 * Describes three fixed-size records as tables of column, offset, width and kind, and reads and
 * writes single fields in their bytes. The database class walks the same tables to build its SQL,
 * to bind a record's fields and to rebuild a record from a row, so one entry drives all three. The
 * order of entries is therefore the order of parameters and result columns. The field functions
 * check no bounds: offset and width must lie inside the record.
 */
#include "platform/sqlite/RecordLayout.h"

#include <algorithm>
#include <cstring>

namespace
{

// The fields adjoin up to byte 720. Log queries name time_text, user_name, source_id and
// source_kind in their SQL and read the offsets from constants in the header, so those must change
// together. Tables are created only if absent, so a column renamed or added here does not reach an
// existing database.
constexpr tagRecordField kLogFields[] = {
    {"time_text", 0, 32, FieldKind::Text},
    {"event_text", 32, 256, FieldKind::Text},
    {"operation_text", 288, 32, FieldKind::Text},
    {"result_text", 320, 256, FieldKind::Text},
    {"class", 576, 4, FieldKind::Int32},
    {"type", 580, 4, FieldKind::Int32},
    {"source_id", 584, 64, FieldKind::Text},
    {"source_kind", 648, 4, FieldKind::Int32},
    {"user_name", 652, 64, FieldKind::Text},
    {"language", 716, 4, FieldKind::Int32},
};

// The last field ends at 72 + 256 = 328, the record's full size.
constexpr tagRecordField kLoginFields[] = {
    {"save_password", 0, 4, FieldKind::Int32},
    {"auto_login", 4, 4, FieldKind::Int32},
    {"user_name", 8, 64, FieldKind::Text},
    {"password_hex", 72, 256, FieldKind::Text},
};

// Each offset is the previous offset plus its width, for example 132 + 512 = 644, and the last
// field ends at 2788. A changed width shifts all entries after it.
constexpr tagRecordField kLocalConfigFields[] = {
    {"start_screen_count", 0, 36, FieldKind::Text},
    {"tree_level", 36, 4, FieldKind::Int32},
    {"manage_page", 40, 4, FieldKind::Int32},
    {"playback_page", 44, 4, FieldKind::Int32},
    {"picture_page", 48, 4, FieldKind::Int32},
    {"alarm_centre_page", 52, 4, FieldKind::Int32},
    {"auto_task_id", 56, 4, FieldKind::Int32},
    {"auto_task_name", 60, 64, FieldKind::Text},
    {"start_full_screen", 124, 4, FieldKind::Int32},
    {"only_read", 128, 4, FieldKind::Int32},
    {"record_path", 132, 512, FieldKind::Text},
    {"picture_path", 644, 512, FieldKind::Text},
    {"talk_path", 1156, 512, FieldKind::Text},
    {"download_path", 1668, 512, FieldKind::Text},
    {"record_minutes", 2180, 4, FieldKind::Int32},
    {"talk_record", 2184, 4, FieldKind::Int32},
    {"window_toolbar", 2188, 4, FieldKind::Int32},
    {"show_dev_name", 2192, 4, FieldKind::Int32},
    {"map_show_mode", 2196, 4, FieldKind::Int32},
    {"log_query_max", 2200, 4, FieldKind::Int32},
    {"transfer_mode", 2204, 4, FieldKind::Int32},
    {"playback_before", 2208, 4, FieldKind::Int32},
    {"time_interval", 2212, 4, FieldKind::Int32},
    {"time_bound", 2216, 4, FieldKind::Int32},
    {"lamp_record", 2220, 4, FieldKind::Int32},
    {"lamp_detect", 2224, 4, FieldKind::Int32},
    {"lamp_cover", 2228, 4, FieldKind::Int32},
    {"lamp_lose", 2232, 4, FieldKind::Int32},
    {"lamp_external", 2236, 4, FieldKind::Int32},
    {"reserved", 2240, 4, FieldKind::Int32},
    {"osd_position", 2244, 4, FieldKind::Int32},
    {"osd_text_size", 2248, 4, FieldKind::Int32},
    {"osd_state", 2252, 4, FieldKind::Int32},
    {"osd_back_colour", 2256, 256, FieldKind::Text},
    {"osd_text_colour", 2512, 256, FieldKind::Text},
    {"board_comm", 2768, 4, FieldKind::Int32},
    {"board_baud_rate", 2772, 4, FieldKind::Int32},
    {"board_parity", 2776, 4, FieldKind::Int32},
    {"board_byte_size", 2780, 4, FieldKind::Int32},
    {"board_stop_bits", 2784, 4, FieldKind::Int32},
};

// The size is also what a rebuild clears before filling in fields and, for log rows, the step from
// one row to the next in the caller's buffer.
const tagRecordLayout kLogLayout{"log_rows", kLogDataSize, kLogFields};
const tagRecordLayout kLoginLayout{"login_record", kLoginRecordSize, kLoginFields};
const tagRecordLayout kLocalConfigLayout{"local_config", kLocalConfigSize, kLocalConfigFields};

} // namespace

const tagRecordLayout& LogDataLayout()
{
    return kLogLayout;
}

const tagRecordLayout& LoginRecordLayout()
{
    return kLoginLayout;
}

const tagRecordLayout& LocalConfigLayout()
{
    return kLocalConfigLayout;
}

int32_t ReadInt32(const unsigned char* record, std::size_t offset)
{
    // Put together byte by byte, so neither alignment nor the machine's byte order matters. Each
    // byte is widened to unsigned first, as a high byte of 0x80 or more shifted by 24 would not
    // fit a signed int. FE FF FF FF gives 0xFFFFFFFE, which is -2.
    const uint32_t value = uint32_t(record[offset]) | uint32_t(record[offset + 1]) << 8 |
                           uint32_t(record[offset + 2]) << 16 | uint32_t(record[offset + 3]) << 24;
    return static_cast<int32_t>(value);
}

void WriteInt32(unsigned char* record, std::size_t offset, int32_t value)
{
    // Shifted as unsigned, lowest byte first: -2 is written as FE FF FF FF, which ReadInt32 turns
    // back into -2.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The result points into record and copies nothing, so it is valid only as long as those bytes
// are.
std::span<const unsigned char> ReadText(const unsigned char* record, std::size_t offset, std::size_t width)
{
    const unsigned char* begin = record + offset;
    const auto* zero = static_cast<const unsigned char*>(std::memchr(begin, 0, width));
    return {begin, zero ? std::size_t(zero - begin) : width};
}

void WriteText(unsigned char* record, std::size_t offset, std::size_t width, std::span<const unsigned char> text)
{
    // One byte is kept for the closing zero: 70 bytes into a width of 64 store 63. A width of 0
    // would wrap around here, so it must be at least 1. Text that fills its field exactly would
    // lose its last byte, which is why the record rebuild copies that case itself.
    const std::size_t n = std::min(text.size(), width - 1);
    // An empty text may have no bytes at all (SQLite's empty blob is null),
    // which memcpy must not be given.
    std::copy_n(text.data(), n, record + offset);
    // Clears at least one byte, and also whatever a longer earlier text left in the field.
    std::memset(record + offset + n, 0, width - n);
}
