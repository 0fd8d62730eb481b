/*
 * Checks the messages that BuildVideoQueueReport and BuildAlarmEngineReport make from worker
 * records. The tests fill a record, build a tagLogicMsg for a message code and read it back by
 * byte offset, since the code decides what an offset holds. The batch tests also compare block
 * counters to show who takes and frees memory, and the last test fixes the record layouts.
 */
#include "core/events/AlarmCommand.h"
#include "core/events/VideoRequest.h"
#include "core/events/WorkerReports.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

// Gives the fields mostly different values, so one copied to the wrong offset shows up. data stays
// 0; tests that need a number or a block handle there set it themselves.
tagAlarmCommand Report()
{
    tagAlarmCommand report{};
    report.type = 100;
    report.param1 = 3;
    report.param2 = 7;
    std::memset(report.deviceId, 'D', sizeof(report.deviceId));  // full, unterminated
    std::strcpy(report.timeText, "2024-05-01 08:09:10");
    std::strcpy(report.tag, "yuyan");
    report.channel = -2;
    report.valid = 1;
    report.deviceClass = 2;
    report.data = 0;
    report.extra = 44;
    return report;
}

TEST(WorkerReports, RefusedVideoJobBecomes1524)
{
    tagVideoRequest job{};
    job.kind = 1;
    job.phase = 1;
    job.priority = 4;
    job.channel = 9;
    std::strcpy(job.deviceId, "dev-7");
    const tagLogicMsg msg = BuildVideoQueueReport(job);
    EXPECT_EQ(msg.GetInt(0), 1524);
    EXPECT_EQ(msg.GetInt(4), 1);
    EXPECT_EQ(msg.GetInt(8), 4);
    EXPECT_EQ(msg.GetInt(12), 9);
    EXPECT_EQ(msg.GetDeviceId(), "dev-7");
}

TEST(WorkerReports, AlarmRaisedFieldsOf1536)
{
    tagAlarmCommand report = Report();
    // For 1536 data travels as a plain number at offset 20, while 1545 takes it as a block handle.
    report.data = 0x1234;
    const tagLogicMsg msg = BuildAlarmEngineReport(1536, &report, 2);
    EXPECT_EQ(msg.GetInt(0), 1536);
    EXPECT_EQ(msg.GetInt(8), 3);
    EXPECT_EQ(msg.GetInt(12), 2);
    EXPECT_EQ(msg.GetInt(16), 2);
    EXPECT_EQ(msg.GetInt(20), 0x1234);
    EXPECT_EQ(msg.GetInt(24), 44);
    // channel is a 4-byte field read back as 64 bits, so its sign has to be extended; zero
    // extension would give 4294967294.
    EXPECT_EQ(msg.GetInt64(32), -2);
    EXPECT_EQ(msg.GetInt64(40), 1);
    EXPECT_EQ(msg.GetDeviceId(), std::string(31, 'D'));  // cut so the field keeps its zero
    EXPECT_EQ(msg.GetPathText(), "2024-05-01 08:09:10");
    EXPECT_EQ(msg.GetLongText(), "yuyan");
}

TEST(WorkerReports, AlarmEndedFieldsOf1537And1551)
{
    for (int code : {1537, 1551}) {
        tagAlarmCommand report = Report();
        const tagLogicMsg msg = BuildAlarmEngineReport(code, &report, 5);
        EXPECT_EQ(msg.GetInt(8), 3);
        EXPECT_EQ(msg.GetInt(12), 5);
        EXPECT_EQ(msg.GetInt(16), 2);
        // data is 0 in this record, so this 1 cannot come from it as the value in 1536 does. extra
        // (44) and the tag are not carried either.
        EXPECT_EQ(msg.GetInt(20), 1);
        EXPECT_EQ(msg.GetInt(24), 0);
        EXPECT_EQ(msg.GetInt64(32), -2);
        EXPECT_EQ(msg.GetInt64(40), 0);
        EXPECT_EQ(msg.GetLongText(), "");
    }
}

TEST(WorkerReports, ArmingChangedCarriesOnlyItsCodeAndOthersCarryTwoIntegers)
{
    tagAlarmCommand report = Report();
    const tagLogicMsg arming = BuildAlarmEngineReport(1538, &report, 5);
    EXPECT_EQ(arming.GetInt(0), 1538);
    EXPECT_EQ(arming.GetInt(8), 0);
    EXPECT_EQ(arming.GetDeviceId(), "");

    // 1530 takes the number itself in the pointer argument, not the address of a record, so the
    // builder must not dereference it.
    const tagLogicMsg task = BuildAlarmEngineReport(1530, reinterpret_cast<const void*>(intptr_t{17}), 1);
    EXPECT_EQ(task.GetInt(8), 17);
    EXPECT_EQ(task.GetInt(12), 1);
}

TEST(WorkerReports, BatchReportCopiesItsAttachedRecordsIntoABlockOfItsOwn)
{
    // Earlier tests may already have moved the counters, so only differences are compared.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    constexpr int kCount = 3;
    auto* source = static_cast<unsigned char*>(NewMemory(kCount * kAlarmRecordSize));
    ASSERT_NE(source, nullptr);
    // 7 is odd, so the byte pattern repeats only every 256 bytes and a copy shifted by less would
    // fail the memcmp.
    for (int i = 0; i < kCount * kAlarmRecordSize; ++i)
        source[i] = static_cast<unsigned char>(i * 7);

    tagAlarmCommand report = Report();
    report.param2 = kCount;
    report.data = DorvanBlockHandle(source);
    // The 99 must not show up: for this code offset 12 takes deviceClass, not the third argument.
    const tagLogicMsg msg = BuildAlarmEngineReport(1545, &report, 99);
    EXPECT_EQ(msg.GetInt(8), 3);
    EXPECT_EQ(msg.GetInt(12), 2);  // the device class
    EXPECT_EQ(msg.GetInt64(32), -2);
    EXPECT_EQ(msg.GetInt64(40), kCount);
    EXPECT_EQ(msg.GetLongText(), "yuyan");

    void* copy = DorvanBlockFromHandle(static_cast<uint32_t>(msg.GetInt(16)));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(std::memcmp(copy, source, kCount * kAlarmRecordSize), 0);

    // The receiver of the message frees the copy, while the sender still owns source. Two taken
    // and two freed show that the builder released neither.
    DeleteMemory(copy);
    DeleteMemory(source);
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.taken - before.taken, 2u);
    EXPECT_EQ(after.freed - before.freed, 2u);
    EXPECT_EQ(after.badFrees, before.badFrees);
}

TEST(WorkerReports, BatchWithoutUsableRecordsCarriesNoBlock)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    struct Case
    {
        int count;
        uint32_t data;
    };
    for (const Case c : {Case{0, 5u}, Case{-1, 5u}, Case{2, 0u}, Case{2, 0xFFFFFFF0u}}) {
        tagAlarmCommand report = Report();
        report.param2 = c.count;
        report.data = c.data;
        EXPECT_EQ(BuildAlarmEngineReport(1552, &report, 0).GetInt(16), 0) << c.count << " " << c.data;
    }
    EXPECT_EQ(DorvanBlockCounts().taken, before.taken);
}

TEST(WorkerReports, AlarmCommandLayout)
{
    // Each text field takes 32 bytes: 12 + 32 = 44, 44 + 32 = 76, 76 + 32 = 108. Inserting or
    // resizing a field moves the offsets after it.
    EXPECT_EQ(sizeof(tagAlarmCommand), 128u);
    EXPECT_EQ(offsetof(tagAlarmCommand, deviceId), 12u);
    EXPECT_EQ(offsetof(tagAlarmCommand, timeText), 44u);
    EXPECT_EQ(offsetof(tagAlarmCommand, tag), 76u);
    EXPECT_EQ(offsetof(tagAlarmCommand, channel), 108u);
    EXPECT_EQ(offsetof(tagAlarmCommand, data), 120u);
    EXPECT_EQ(offsetof(tagAlarmCommand, extra), 124u);
    EXPECT_EQ(sizeof(tagVideoRequest), 104u);
    EXPECT_EQ(offsetof(tagVideoRequest, deviceId), 32u);
    EXPECT_EQ(offsetof(tagVideoRequest, channel), 64u);
    EXPECT_EQ(offsetof(tagVideoRequest, preset), 80u);
    EXPECT_EQ(offsetof(tagVideoRequest, opened), 100u);
}

} // namespace
