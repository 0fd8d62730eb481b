/*
 * Checks how a recording job becomes the fixed-layout message sent to the platform module.
 * MakeRecordJob turns the device, channel, kind, length and Unix time into a job with ready-made
 * texts, and BuildRecordRequest places its fields at byte offsets that the tests read back with
 * GetInt, GetInt64 and GetText. Tests that look at the time or the file name pin the zone to UTC,
 * since both texts depend on it.
 */
#include "schemes/RecordJob.h"

#include "platform/dorvan/RecordRequests.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 2026-03-04 05:06:07 UTC.
constexpr int64_t kFileTime = 1772600767;

TEST(RecordJob, StartRequestCarriesEveryFieldAtItsOffset)
{
    ScopedTimeZone utc("UTC");
    const tagRecordJob job = MakeRecordJob(kRecordJobStart, "2009", 3, kRecordKindPlan, 15, kFileTime);
    EXPECT_STREQ(job.time, "2026-03-04 05:06:07");
    EXPECT_STREQ(job.file, "manual/2009/3/2026_03_04_05_06_07.dav");

    const tagLogicMsg request = BuildRecordRequest(job);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&request);
    EXPECT_EQ(request.GetInt(0), 212);
    EXPECT_EQ(request.GetInt(8), 3);
    EXPECT_EQ(request.GetInt(12), 2);
    EXPECT_EQ(request.GetInt64(32), 0);
    EXPECT_EQ(request.GetInt64(40), 15);
    EXPECT_EQ(request.GetText(48, 32), "2009");
    EXPECT_EQ(request.GetText(304, 256), "manual/2009/3/2026_03_04_05_06_07.dav");
    EXPECT_EQ(request.GetText(1072, 32), "2026-03-04 05:06:07");
    // Everything else stays zero.
    size_t nonZero = 0;
    // Bytes 0-15 hold the integers, 40-79 the length and device id, 304-559 the file and 1072-1103
    // the time. Offset 32 is not exempt, so its eight bytes must be zero here too.
    for (size_t i = 0; i < sizeof(tagLogicMsg); ++i) {
        const bool field = i < 16 || (i >= 40 && i < 80) || (i >= 304 && i < 560) || (i >= 1072 && i < 1104);
        if (!field && bytes[i] != 0)
            ++nonZero;
    }
    EXPECT_EQ(nonZero, 0u);
}

TEST(RecordJob, StopRequestKeepsTheReportedKindAndANegativeLengthWidened)
{
    ScopedTimeZone utc("UTC");
    const tagLogicMsg request = BuildRecordRequest(MakeRecordJob(kRecordJobStop, "7", 0, 5, -1, kFileTime));
    EXPECT_EQ(request.GetInt(0), 213);
    EXPECT_EQ(request.GetInt(12), 5);
    // A zero-extended -1 would read back as 4294967295, so this catches a lost sign.
    EXPECT_EQ(request.GetInt64(40), -1);
}

TEST(RecordJob, StorageLowIsTheCodeAlone)
{
    const tagLogicMsg request = BuildStorageLowRequest();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&request);
    EXPECT_EQ(request.GetInt(0), 215);
    for (size_t i = 4; i < sizeof(tagLogicMsg); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(RecordJob, DeviceIdInTheFileNamePassesTheSanitiser)
{
    ScopedTimeZone utc("UTC");
    const tagRecordJob job = MakeRecordJob(kRecordJobStart, "../../etc", 1, kRecordKindPlan, 15, kFileTime);
    EXPECT_STREQ(job.device, "../../etc") << "the module is told the id as it is";
    // Each ".." becomes "_." and each slash "_", which leaves the id as a single path component.
    EXPECT_STREQ(job.file, "manual/_.__._etc/1/2026_03_04_05_06_07.dav");
}

TEST(RecordJob, LongDeviceIdIsCutToItsField)
{
    const std::string id(40, '9');
    const tagRecordJob job = MakeRecordJob(kRecordJobStart, id.c_str(), 1, kRecordKindPlan, 15, kFileTime);
    // 31 characters and the terminator fill the 32 bytes that the request gives the device id.
    EXPECT_EQ(std::strlen(job.device), 31u);
}

} // namespace
