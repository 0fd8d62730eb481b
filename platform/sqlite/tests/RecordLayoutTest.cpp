/*
 * Checks the record layouts that map raw record bytes to table columns. One parameterised test
 * walks each layout from byte 0 and checks that the fields follow one another up to the expected
 * end. A second test compares chosen columns with fixed offsets and widths, and a third exercises
 * the integer and text helpers on a small buffer.
 */
#include "platform/sqlite/RecordLayout.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Returns null for an unknown column, so callers must check before use. The pointer refers into
// the layout's own field list.
const tagRecordField* FindField(const tagRecordLayout& layout, const std::string& column)
{
    for (const tagRecordField& field : layout.fields)
        if (column == field.column)
            return &field;
    return nullptr;
}

struct tagLayoutCase
{
    const tagRecordLayout& (*layout)();
    std::size_t size;
    // May be less than size: a log row has 784 bytes but its stored fields end at 720, as the last
    // 64 hold the two 32-byte time bounds of a query.
    std::size_t storedEnd; // end of the last stored field
};

// Names the case in test names and failure messages.
void PrintTo(const tagLayoutCase& c, std::ostream* os)
{
    *os << c.layout().table;
}

class RecordLayoutTest : public ::testing::TestWithParam<tagLayoutCase>
{
};

TEST_P(RecordLayoutTest, FieldsArePackedFromZeroWithoutGaps)
{
    const tagRecordLayout& layout = GetParam().layout();
    EXPECT_EQ(layout.size, GetParam().size);
    std::size_t next = 0;
    for (const tagRecordField& field : layout.fields)
    {
        EXPECT_EQ(field.offset, next) << field.column;
        if (field.kind == FieldKind::Int32)
        {
            EXPECT_EQ(field.width, 4u) << field.column;
        }
        // Each field must start where the one before ended: event_text at 32 with width 256 puts
        // the next at 288. A gap or an overlap shows up at the first field after it.
        next = field.offset + field.width;
    }
    EXPECT_EQ(next, GetParam().storedEnd);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordLayoutTest,
                         ::testing::Values(tagLayoutCase{&LogDataLayout, 784, 720},
                                           tagLayoutCase{&LoginRecordLayout, 328, 328},
                                           tagLayoutCase{&LocalConfigLayout, 2788, 2788}),
                         kavo::test::PrintedName());

// The packing test can't see two fields of equal width changing places: class and type, 4 bytes
// each, would still leave no gap. The fixed offsets 576 and 580 catch that.
TEST(RecordLayout, PinsTheOffsetsOfTheFieldsTheClientReads)
{
    struct
    {
        const tagRecordLayout& layout;
        const char* column;
        std::size_t offset;
        std::size_t width;
    } const cases[] = {
        {LogDataLayout(), "event_text", 32, 256},       {LogDataLayout(), "operation_text", 288, 32},
        {LogDataLayout(), "result_text", 320, 256},     {LogDataLayout(), "class", 576, 4},
        {LogDataLayout(), "type", 580, 4},              {LogDataLayout(), "source_id", 584, 64},
        {LogDataLayout(), "source_kind", 648, 4},       {LogDataLayout(), "user_name", 652, 64},
        {LogDataLayout(), "language", 716, 4},          {LoginRecordLayout(), "auto_login", 4, 4},
        {LoginRecordLayout(), "user_name", 8, 64},      {LoginRecordLayout(), "password_hex", 72, 256},
        {LocalConfigLayout(), "auto_task_name", 60, 64}, {LocalConfigLayout(), "record_path", 132, 512},
        {LocalConfigLayout(), "download_path", 1668, 512}, {LocalConfigLayout(), "record_minutes", 2180, 4},
        {LocalConfigLayout(), "log_query_max", 2200, 4}, {LocalConfigLayout(), "reserved", 2240, 4},
        {LocalConfigLayout(), "osd_back_colour", 2256, 256}, {LocalConfigLayout(), "osd_text_colour", 2512, 256},
        {LocalConfigLayout(), "board_comm", 2768, 4},   {LocalConfigLayout(), "board_stop_bits", 2784, 4},
    };
    for (const auto& c : cases)
    {
        const tagRecordField* field = FindField(c.layout, c.column);
        // Ends the test here, since the next lines read through the pointer.
        ASSERT_NE(field, nullptr) << c.column;
        EXPECT_EQ(field->offset, c.offset) << c.column;
        EXPECT_EQ(field->width, c.width) << c.column;
    }
}

TEST(RecordLayout, IntegersAreLittleEndianAndTextsStayTerminated)
{
    unsigned char record[16] = {};
    // As 32 bits, -2 is 0xFFFFFFFE; with the low byte first, 0xFE lands at offset 4 and 0xFF at
    // offset 7.
    WriteInt32(record, 4, -2);
    EXPECT_EQ(record[4], 0xFE);
    EXPECT_EQ(record[7], 0xFF);
    EXPECT_EQ(ReadInt32(record, 4), -2);

    const std::string longText = "abcdefghij";
    // Ten characters meet a field of 8 bytes: seven are kept and the last byte stays zero.
    WriteText(record, 8, 8, {reinterpret_cast<const unsigned char*>(longText.data()), longText.size()});
    EXPECT_EQ(std::memcmp(record + 8, "abcdefg\0", 8), 0);
    EXPECT_EQ(ReadText(record, 8, 8).size(), 7u);

    std::memset(record + 8, 'x', 8);
    EXPECT_EQ(ReadText(record, 8, 8).size(), 8u) << "a field without a zero is read to its width, never beyond";

    // The empty blob of a stored empty text comes with no bytes at all.
    WriteText(record, 8, 8, {});
    // The field was full of 'x' before, so this proves that the whole width is cleared and not
    // just the first byte.
    EXPECT_EQ(std::memcmp(record + 8, "\0\0\0\0\0\0\0\0", 8), 0);
}

} // namespace
