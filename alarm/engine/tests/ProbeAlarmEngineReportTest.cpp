/*
 * Checks where BuildAlarmEngineReport puts the values of an alarm inside a tagLogicMsg. The report
 * code selects the layout: 1536, 1551 and the pair 1545 and 1552 read the second argument as a
 * pointer to a tagAlarmCommand, while 1530 takes the pointer's own value as a number. The record
 * is read back by byte offset and not by field name, so a value that lands in a wrong or moved
 * field is noticed.
 */
#include "core/events/AlarmCommand.h"
#include "core/events/WorkerReports.h"
#include "platform/dorvan/LogicMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Copies the bytes out instead of casting the pointer to an integer type, which avoids the
// language's aliasing and alignment rules at any offset.
int32_t Int32At(const tagLogicMsg& record, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

int64_t Int64At(const tagLogicMsg& record, std::size_t offset)
{
    int64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

// Looks at no more than 32 bytes, so the read ends there even if the text has no terminating zero.
std::string TextAt(const tagLogicMsg& record, std::size_t offset)
{
    const char* text = reinterpret_cast<const char*>(&record) + offset;
    return std::string(text, strnlen(text, 32));
}

// Channel and valid are negative and extra is 77, so these values can be told apart in the record
// and a lost sign shows up in the 64-bit fields.
tagAlarmCommand Alarm()
{
    tagAlarmCommand alarm{};
    alarm.type = 100;
    alarm.param1 = 3;
    alarm.param2 = 1;
    std::strcpy(alarm.deviceId, "DEV-9");
    std::strcpy(alarm.timeText, "2026-06-10 12:00:00");
    std::strcpy(alarm.tag, "yuyan");
    alarm.channel = -2;
    alarm.valid = -1;
    alarm.deviceClass = 2;
    alarm.data = 0;
    alarm.extra = 77;
    return alarm;
}

TEST(ProbeAlarmEngineReport, AlarmRaisedReportPlacement)
{
    const tagAlarmCommand alarm = Alarm();
    const tagLogicMsg record = BuildAlarmEngineReport(1536, &alarm, 3);
    EXPECT_EQ(record.code, 1536);
    EXPECT_EQ(Int32At(record, 8), 3);
    EXPECT_EQ(Int32At(record, 12), 3);
    EXPECT_EQ(Int32At(record, 16), 2);
    EXPECT_EQ(Int32At(record, 20), 0);
    EXPECT_EQ(Int32At(record, 24), 77);
    EXPECT_EQ(Int64At(record, 32), -2);
    // In this layout valid is a 64-bit value at offset 40; for 1551 it is a 32-bit value at offset
    // 20.
    EXPECT_EQ(Int64At(record, 40), -1);
    EXPECT_EQ(TextAt(record, 48), "DEV-9");
    EXPECT_EQ(TextAt(record, 304), "2026-06-10 12:00:00");
    EXPECT_EQ(TextAt(record, 1072), "yuyan");
}

TEST(ProbeAlarmEngineReport, LinkageEndedReportPlacement)
{
    const tagAlarmCommand alarm = Alarm();
    const tagLogicMsg record = BuildAlarmEngineReport(1551, &alarm, 2);
    EXPECT_EQ(Int32At(record, 8), 3);
    EXPECT_EQ(Int32At(record, 12), 2);
    EXPECT_EQ(Int32At(record, 16), 2);
    EXPECT_EQ(Int32At(record, 20), -1);
    EXPECT_EQ(Int64At(record, 32), -2);
    EXPECT_EQ(TextAt(record, 48), "DEV-9");
    EXPECT_EQ(TextAt(record, 304), "2026-06-10 12:00:00");
}

TEST(ProbeAlarmEngineReport, AlarmInformationWithoutRecordsPlacement)
{
    tagAlarmCommand alarm = Alarm();
    // Sets param2 to a number no other field has, which shows that it, and not valid, fills offset
    // 40 for these two codes.
    alarm.param2 = 5;
    for (int code : {1545, 1552}) {
        SCOPED_TRACE(code);
        // The third argument, 9, appears in none of the fields checked here; offset 12 holds the
        // device class 2 instead.
        const tagLogicMsg record = BuildAlarmEngineReport(code, &alarm, 9);
        EXPECT_EQ(record.code, code);
        EXPECT_EQ(Int32At(record, 8), 3);
        EXPECT_EQ(Int32At(record, 12), 2);
        EXPECT_EQ(Int32At(record, 16), 0);
        EXPECT_EQ(Int64At(record, 32), -2);
        EXPECT_EQ(Int64At(record, 40), 5);
        EXPECT_EQ(TextAt(record, 48), "DEV-9");
        EXPECT_EQ(TextAt(record, 304), "2026-06-10 12:00:00");
        EXPECT_EQ(TextAt(record, 1072), "yuyan");
    }
}

TEST(ProbeAlarmEngineReport, OtherCodesCarryTheirTwoValues)
{
    const tagLogicMsg record =
        BuildAlarmEngineReport(1530, reinterpret_cast<const void*>(static_cast<intptr_t>(12)), 1);
    EXPECT_EQ(record.code, 1530);
    EXPECT_EQ(Int32At(record, 8), 12);
    EXPECT_EQ(Int32At(record, 12), 1);
    EXPECT_EQ(TextAt(record, 48), "");
}

}  // namespace
