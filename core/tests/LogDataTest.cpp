/*
 * Pins the byte layout of a log record. An entry goes through MakeLogData and PackLogData into
 * bytes that are checked at fixed places, and UnpackLogData turns them back into the structure.
 * Texts are UTF-8 and end with a zero inside their field. The places are written as plain numbers,
 * so moving a field together with its offset constant still fails here.
 */
#include "core/logs/LogData.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

TEST(LogData, FieldsSitAtTheirOffsetsInLittleEndian)
{
    static_assert(sizeof(tagLogData) == kLogDataSize);
    static_assert(offsetof(tagLogData, event) == LogDataOffset::event);
    static_assert(offsetof(tagLogData, operation) == LogDataOffset::operation);
    static_assert(offsetof(tagLogData, result) == LogDataOffset::result);
    static_assert(offsetof(tagLogData, logClass) == LogDataOffset::logClass);
    static_assert(offsetof(tagLogData, type) == LogDataOffset::type);
    static_assert(offsetof(tagLogData, sourceId) == LogDataOffset::sourceId);
    static_assert(offsetof(tagLogData, sourceKind) == LogDataOffset::sourceKind);
    static_assert(offsetof(tagLogData, userName) == LogDataOffset::userName);
    static_assert(offsetof(tagLogData, language) == LogDataOffset::language);
    static_assert(offsetof(tagLogData, reserved) == LogDataOffset::reserved);

    CLogEntry entry;
    entry.time = L"2013-07-03 10:15:30";
    entry.event = L"Device\xFF1AGate";
    entry.operation = L"Open video";
    entry.result = L"Par";
    entry.logClass = 2;
    entry.type = 12;
    entry.sourceId = L"D1";
    entry.sourceKind = 0x01020304;
    const LogDataBytes bytes = PackLogData(MakeLogData(entry, L"admin", 2));

    // Reads up to the first zero byte, so a text without its end would show the bytes that follow.
    auto text = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(&bytes[offset])); };
    EXPECT_EQ(text(0), "2013-07-03 10:15:30");
    EXPECT_EQ(text(32), "Device\xEF\xBC\x9AGate");
    EXPECT_EQ(text(288), "Open video");
    EXPECT_EQ(text(320), "Par");
    EXPECT_EQ(bytes[576], 2);
    EXPECT_EQ(bytes[580], 12);
    EXPECT_EQ(text(584), "D1");
    // The four bytes of 0x01020304 differ, so a wrong order shows: the lowest, 0x04, comes first.
    EXPECT_EQ(bytes[648], 0x04);
    EXPECT_EQ(bytes[651], 0x01);
    EXPECT_EQ(text(652), "admin");
    EXPECT_EQ(bytes[716], 2);
    for (std::size_t i = 720; i < kLogDataSize; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    const tagLogData back = UnpackLogData(bytes.data());
    EXPECT_STREQ(back.event, "Device\xEF\xBC\x9AGate");
    EXPECT_EQ(back.sourceKind, 0x01020304);
    EXPECT_EQ(back.language, 2);
}

TEST(LogData, LongTextsAreCutAtACharacterInsideTheirField)
{
    CLogEntry entry;
    // 31 bytes hold ten three-byte characters and no part of the eleventh.
    entry.time = CString(L'\x4E2D', 20);
    entry.event = CString(L'x', 1000);
    const LogDataBytes bytes = PackLogData(MakeLogData(entry, CString(L'u', 100), 1));
    // The event field runs from 32 to 288, 256 bytes, which leaves 255 letters and the closing
    // zero; the user name's 64 bytes leave 63.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&bytes[0])), 30U);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&bytes[32])), 255U);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&bytes[652])), 63U);
    // The operation was not set, so a zero here shows that the cut event stayed out of the next
    // field.
    EXPECT_EQ(bytes[288], 0);
}
