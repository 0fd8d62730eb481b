/*
 * Pins the byte layout of the records and the behaviour of tagLogicMsg's accessors by offset. The
 * layout tests compare sizes and offsets with fixed numbers, so a field that is added, moved or
 * resized fails here. The accessor tests write through an offset and read through the named field
 * or the raw bytes, which ties both views of a message together. They also cover the edges:
 * accesses that leave the record, texts too long for their field and fields without a closing
 * zero.
 */
#include "platform/dorvan/Dorvan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

// The last field, longText, runs from 1072 to the end at 1840 and so has 768 bytes.
TEST(RecordLayout, LogicMsgKeepsItsOffsets)
{
    EXPECT_EQ(sizeof(tagLogicMsg), 1840u);
    EXPECT_EQ(offsetof(tagLogicMsg, code), 0u);
    EXPECT_EQ(offsetof(tagLogicMsg, result), 4u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg1), 8u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg2), 12u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg3), 16u);
    EXPECT_EQ(offsetof(tagLogicMsg, deviceId), 48u);
    EXPECT_EQ(offsetof(tagLogicMsg, text), 304u);
    EXPECT_EQ(offsetof(tagLogicMsg, longText), 1072u);
}

TEST(RecordLayout, OtherRecordsKeepTheirOffsets)
{
    EXPECT_EQ(sizeof(tagPlayInfo), 52u);
    EXPECT_EQ(offsetof(tagPlayInfo, channel), 32u);
    EXPECT_EQ(offsetof(tagPlayInfo, window), 40u);
    EXPECT_EQ(offsetof(tagPlayInfo, state), 44u);
    EXPECT_EQ(offsetof(tagPlayInfo, priority), 48u);

    // The five state arrays take 128 bytes each: 160 + 128 = 288, and so on to 672 + 128 = 800.
    // Three fields of four bytes then fill the record up to 812.
    EXPECT_EQ(sizeof(tagDevStateReport), 812u);
    EXPECT_EQ(offsetof(tagDevStateReport, recordState), 160u);
    EXPECT_EQ(offsetof(tagDevStateReport, motionState), 288u);
    EXPECT_EQ(offsetof(tagDevStateReport, coverState), 416u);
    EXPECT_EQ(offsetof(tagDevStateReport, lossState), 544u);
    EXPECT_EQ(offsetof(tagDevStateReport, alarmInState), 672u);
    EXPECT_EQ(offsetof(tagDevStateReport, diskError), 800u);
    EXPECT_EQ(offsetof(tagDevStateReport, diskFull), 804u);
    EXPECT_EQ(offsetof(tagDevStateReport, talkState), 808u);

    EXPECT_EQ(sizeof(tagRecordStatus), 72u);
    EXPECT_EQ(offsetof(tagRecordStatus, kind), 40u);
    EXPECT_EQ(offsetof(tagRecordStatus, recording), 44u);
    EXPECT_EQ(offsetof(tagRecordStatus, limitMinutes), 48u);
    EXPECT_EQ(offsetof(tagRecordStatus, limitStart), 56u);
    EXPECT_EQ(offsetof(tagRecordStatus, fileStart), 64u);

    EXPECT_EQ(offsetof(TreeArmRecord, channel), 32u);
    EXPECT_EQ(offsetof(TreeArmRecord, alarmCode), 36u);
    EXPECT_EQ(offsetof(TreeArmRecord, deviceClass), 40u);
    EXPECT_EQ(offsetof(TreeArmRecord, on), 44u);

    EXPECT_EQ(sizeof(tagDorvanDeviceInfo), 196u);
}

TEST(LogicMsg, FieldsByOffsetMatchTheNamedFields)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    msg.SetInt(8, 77);
    // As 64 bits, -5 is FFFFFFFF FFFFFFFB in hex. The low half lies first, so the int at 32 reads
    // -5 and the int at 36 reads -1.
    msg.SetInt64(32, -5);
    msg.SetDeviceId("1001");
    EXPECT_EQ(msg.code, DORVAN_OPEN_VIDEO);
    EXPECT_EQ(msg.arg1, 77);
    EXPECT_EQ(msg.GetInt(32), -5);
    EXPECT_EQ(msg.GetInt(36), -1);
    EXPECT_EQ(msg.GetInt64(32), -5);
    EXPECT_STREQ(msg.deviceId, "1001");
    // Out-of-record accesses read 0 and write nothing.
    EXPECT_EQ(msg.GetInt(1838), 0);
    // Four bytes from 1838 would end at 1842, past the 1840 of the record. Byte 1838 is
    // longText[1838 - 1072], that is [766], which must still be 0.
    msg.SetInt(1838, 9);
    EXPECT_EQ(msg.longText[766], 0);
}

TEST(LogicMsg, LongTextsAreCutAtCharacterBoundaryKeepingTheZero)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_LOG_START_LIVE);
    msg.SetLongText(std::string(800, 'a'));
    EXPECT_EQ(std::strlen(msg.longText), 767u);

    // 15 ASCII bytes then a three-byte character: 32-byte field holds 31 bytes.
    std::string text = std::string(30, 'x') + "\xE4\xB8\xAD";
    // 30 bytes and a character of three make 33, too many for 32 with the closing zero. A cut at
    // 31 would leave a lone first byte of the character, so the whole character goes and 30
    // remain.
    msg.SetDeviceId(text);
    EXPECT_EQ(std::strlen(msg.deviceId), 30u);
    EXPECT_EQ(msg.GetDeviceId(), std::string(30, 'x'));

    // An unterminated field is read only up to its end.
    std::memset(msg.deviceId, 'z', sizeof(msg.deviceId));
    EXPECT_EQ(msg.GetDeviceId().size(), 32u);
}

TEST(RecordLayout, RecordFileInfoKeepsItsOffsets)
{
    // The two leading one-byte fields are followed by beginTime at 4. The path takes the rest, 640
    // - 128 = 512 bytes.
    EXPECT_EQ(sizeof(RecordFileInfo), 640u);
    EXPECT_EQ(offsetof(RecordFileInfo, source), 0u);
    EXPECT_EQ(offsetof(RecordFileInfo, recordType), 1u);
    EXPECT_EQ(offsetof(RecordFileInfo, beginTime), 4u);
    EXPECT_EQ(offsetof(RecordFileInfo, endTime), 8u);
    EXPECT_EQ(offsetof(RecordFileInfo, fileName), 12u);
    EXPECT_EQ(offsetof(RecordFileInfo, fileLength), 76u);
    EXPECT_EQ(offsetof(RecordFileInfo, filePath), 128u);
}

TEST(RecordLayout, SixteenBitFieldsSitAtTheirOffsets)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    msg.SetInt16(RecordSearchField::kSequence, 0x1234);
    msg.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>(0xABCD));
    // Looks at the raw bytes to show both the place and the order: the low byte comes first, so
    // 0x1234 at offset 4 is stored as 34 12.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&msg);
    EXPECT_EQ(bytes[4], 0x34);
    EXPECT_EQ(bytes[5], 0x12);
    EXPECT_EQ(bytes[6], 0xCD);
    EXPECT_EQ(bytes[7], 0xAB);
    EXPECT_EQ(msg.GetInt16(RecordSearchField::kSequence), 0x1234);
    // The field starts on the last byte and its second byte would lie outside the record.
    EXPECT_EQ(msg.GetInt16(tagLogicMsg::kSize - 1), 0) << "a field past the end reads 0";
}
