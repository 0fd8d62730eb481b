/*
 * Exercises one DownloadJobSlot per test, with no device or real download involved. The merge
 * tests feed batches through MergeSearchResults, which sets key, type, channel and device on the
 * entries; most others assign slot.entries directly, so they choose keys and types themselves.
 * Later calls find an entry by its key, while the minute map and the time look-ups also depend on
 * slot.day, which has to be set first because -1 means no day. Local builds the wall-clock times
 * in the zone held by the fixture.
 */
#include "core/base/SharedUtils.h"
#include "platform/testing/ScopedTimeZone.h"
#include "playback/DownloadQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <vector>

// The download queue of slot 0 read from outside: merging result batches,
// the queue status, the per-minute map and the time look-ups.

namespace {

// mktime reads the process's local zone, so the result depends on the zone in force at the call.
// Call it from test bodies, which run after the fixture has constructed m_zone, and not from
// static initialisers.
__time64_t Local(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out daylight saving itself; 0 would assert standard time.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Fields not set here are zero through the value initialisation. Times are narrowed to 32 unsigned
// bits, and snprintf cuts a name that is too long but still terminates it.
RecordFileInfo Info(__time64_t begin, __time64_t end, int recordType, const char* name = "f", int length = 100)
{
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = static_cast<uint8_t>(recordType);
    info.beginTime = static_cast<uint32_t>(begin);
    info.endTime = static_cast<uint32_t>(end);
    std::snprintf(info.fileName, sizeof(info.fileName), "%s", name);
    info.fileLength = length;
    return info;
}

DownloadQueueEntry Entry(__time64_t begin, __time64_t end, int type, int state = DOWNLOAD_IDLE, int key = 0)
{
    DownloadQueueEntry e;
    // The record type is fixed at 6 whatever the type argument is, so the two may disagree. Tests
    // built on this helper must vary type, not expect it to follow from the record.
    e.info = Info(begin, end, 6);
    e.type = type;
    e.state = state;
    e.key = key;
    return e;
}

class ProbeDownloadQueue : public testing::Test
{
protected:
    // Declared before slot, so it is constructed first and destroyed last. This zone has no
    // daylight saving in 2026, so adding 3600 seconds moves the clock by exactly one hour.
    ScopedTimeZone m_zone{"Asia/Shanghai"};
    DownloadJobSlot slot;
};

TEST_F(ProbeDownloadQueue, DrawingClassOfTheRecordTypeByte)
{
    // Pairs of record type and expected class; -1 marks a record type without a class, including 0
    // and the values just past the mapped ones.
    const int expected[][2] = {{2, 5}, {3, 4}, {5, 2}, {6, 3}, {1, -1}, {4, -1}, {7, -1}, {8, -1}, {0, -1}};
    for (const auto& c : expected)
        EXPECT_EQ(DownloadTypeOfRecordType(c[0]), c[1]) << "record type " << c[0];
}

TEST_F(ProbeDownloadQueue, ARecordEndingBeforeTheStretchIsDroppedButUsesUpItsKey)
{
    const __time64_t stretch = Local(2026, 3, 29, 10, 0);
    const RecordFileInfo batch[] = {
        Info(stretch - 600, stretch, 6, "a"),        // ends at the stretch begin: kept
        Info(stretch - 600, stretch - 1, 6, "b"),    // ends before: dropped
        Info(stretch + 60, stretch + 600, 3, "c"),
    };
    // The last argument is the stretch begin, compared strictly: an end equal to it stays, one
    // second less goes. Passing 0, as other tests do, drops nothing, since no unsigned end is
    // below 0.
    slot.MergeSearchResults(batch, 3, 4, "D7", static_cast<uint32_t>(stretch));
    ASSERT_EQ(slot.entries.size(), 2u);
    EXPECT_EQ(slot.channel, 4);
    EXPECT_STREQ(slot.deviceId, "D7");
    EXPECT_STREQ(slot.entries[0].info.fileName, "a");
    EXPECT_STREQ(slot.entries[1].info.fileName, "c");
    // Two steps from the key of "a": the first is spent on the dropped "b", the second goes to
    // "c".
    EXPECT_EQ(slot.entries[1].key, SequenceIdAfter(SequenceIdAfter(slot.entries[0].key)))
        << "the dropped record's key number is used up all the same";
    EXPECT_EQ(slot.entries[1].type, 4);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_IDLE);
    EXPECT_EQ(slot.entries[0].channel, 4);
    EXPECT_STREQ(slot.entries[0].deviceId, "D7");
}

TEST_F(ProbeDownloadQueue, ARepeatedWaitingRecordKeepsItsKeyAndEqualTimesOfDifferentRecordsStayApart)
{
    const __time64_t t = Local(2026, 3, 29, 8, 0);
    // Given in descending order, so the merge itself has to sort them.
    const RecordFileInfo first[] = {Info(t + 3600, t + 7200, 6, "late"), Info(t, t + 600, 6, "x")};
    slot.MergeSearchResults(first, 2, 1, "D1", 0);
    ASSERT_EQ(slot.entries.size(), 2u);
    EXPECT_STREQ(slot.entries[0].info.fileName, "x") << "ascending begin time";
    const int waitingKey = slot.entries[0].key;
    const CString target = L"C:\\dl\\admin\\default.dad";
    slot.SetEntryState(waitingKey, DOWNLOAD_WAITING, &target);

    // The first record equals the queued one; the others differ from it only in record type, which
    // is enough to make them separate entries. Two queued plus three new less one repeat gives
    // four.
    const RecordFileInfo second[] = {Info(t, t + 600, 6, "x"), Info(t, t + 600, 3, "x"), Info(t, t + 600, 2, "x")};
    slot.MergeSearchResults(second, 3, 1, "D1", 0);
    ASSERT_EQ(slot.entries.size(), 4u) << "the repeat is dropped, the two other record types stay";
    EXPECT_EQ(slot.entries[0].key, waitingKey);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_WAITING);
    EXPECT_EQ(slot.entries[0].targetPath, target);
    EXPECT_EQ(slot.entries[1].info.recordType, 3) << "equal begin times keep their queue order";
    EXPECT_EQ(slot.entries[2].info.recordType, 2);
    EXPECT_STREQ(slot.entries[3].info.fileName, "late");
}

TEST_F(ProbeDownloadQueue, AnIdleEntryTakesOverTheStateAndKeyOfAWaitingTwinBehindIt)
{
    const __time64_t t = Local(2026, 3, 29, 8, 0);
    DownloadQueueEntry idle = Entry(t, t + 600, 3, DOWNLOAD_IDLE, 100);
    DownloadQueueEntry waiting = Entry(t, t + 600, 3, DOWNLOAD_WAITING, 200);
    // Placed directly in the queue, because merging the same record twice would already drop the
    // repeat. The two match in all but state and key.
    slot.entries = {idle, waiting};
    const RecordFileInfo other[] = {Info(t + 3600, t + 4000, 6, "other")};
    // The unrelated record only triggers the merge, which also tidies entries already queued. The
    // twins become one entry in the front position with key 200, so a holder of the waiting key
    // can still find it.
    slot.MergeSearchResults(other, 1, 0, "", 0);
    ASSERT_EQ(slot.entries.size(), 2u);
    EXPECT_EQ(slot.entries[0].key, 200);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_WAITING);
}

// Running gives 2 even behind a waiting entry, then waiting gives 4 even behind a finished one. 3
// needs every entry finished, and an empty queue counts as 1 rather than 3.
TEST_F(ProbeDownloadQueue, StatusFollowsTheFirstRuleThatApplies)
{
    const __time64_t t = Local(2026, 3, 29, 8, 0);
    EXPECT_EQ(slot.GetStatus(), 1) << "empty";
    slot.entries = {Entry(t, t + 60, 3, DOWNLOAD_WAITING, 1), Entry(t, t + 60, 3, DOWNLOAD_RUNNING, 2)};
    EXPECT_EQ(slot.GetStatus(), 2);
    slot.entries = {Entry(t, t + 60, 3, DOWNLOAD_FINISHED, 1), Entry(t, t + 60, 3, DOWNLOAD_WAITING, 2)};
    EXPECT_EQ(slot.GetStatus(), 4);
    slot.entries = {Entry(t, t + 60, 3, DOWNLOAD_FINISHED, 1), Entry(t, t + 60, 3, DOWNLOAD_FINISHED, 2)};
    EXPECT_EQ(slot.GetStatus(), 3);
    slot.entries = {Entry(t, t + 60, 3, DOWNLOAD_FINISHED, 1), Entry(t, t + 60, 3, DOWNLOAD_IDLE, 2)};
    EXPECT_EQ(slot.GetStatus(), 1);
}

// Minutes count from midnight and the end minute is included. The first entry covers 0 to 90 and
// the last, 01:20 to 01:40, covers 80 to 100; the greater type wins the overlap, leaving type 2
// only 91 to 100 although it comes later in the queue.
TEST_F(ProbeDownloadQueue, TheDayMapCutsEntriesCrossingMidnightAtTheDayEdges)
{
    slot.day = DaysSince2000(Local(2026, 3, 29, 12, 0));
    slot.entries = {
        Entry(Local(2026, 3, 28, 23, 0), Local(2026, 3, 29, 1, 30), 3, DOWNLOAD_IDLE, 1),
        Entry(Local(2026, 3, 29, 23, 50), Local(2026, 3, 30, 0, 10), 4, DOWNLOAD_IDLE, 2),
        Entry(Local(2026, 3, 31, 10, 0), Local(2026, 3, 31, 10, 5), 5, DOWNLOAD_IDLE, 3),
        Entry(Local(2026, 3, 29, 1, 0), Local(2026, 3, 29, 1, 10), -1, DOWNLOAD_IDLE, 4),
        Entry(Local(2026, 3, 29, 1, 20), Local(2026, 3, 29, 1, 40), 2, DOWNLOAD_IDLE, 5),
    };
    DayRecordMap map;
    slot.BuildDayRecordMap(&map);
    EXPECT_EQ(map.minute[0], 3) << "begins the day before: from minute 0";
    EXPECT_EQ(map.minute[90], 3);
    EXPECT_EQ(map.minute[91], 2) << "type 2 where the greater type 3 does not lie";
    EXPECT_EQ(map.minute[100], 2);
    EXPECT_EQ(map.minute[101], 0);
    EXPECT_EQ(map.minute[1429], 0);
    EXPECT_EQ(map.minute[1430], 4);
    EXPECT_EQ(map.minute[1439], 4) << "ends the day after: to minute 1439";
    EXPECT_EQ(map.minute[600], 5) << "an entry of another day keeps its times of day";
    EXPECT_EQ(map.minute[605], 5);
    EXPECT_EQ(map.minute[606], 0);

    slot.day = -1;
    DayRecordMap none;
    // Filled beforehand to show that the map is cleared, not left untouched, when there is no day.
    none.minute[5] = 9;
    slot.BuildDayRecordMap(&none);
    EXPECT_EQ(none.minute[5], 0) << "day -1: all zeros";
}

TEST_F(ProbeDownloadQueue, FindEntryAtTakesTheFirstOfTheGreatestTypeOnTheEntrysOwnDate)
{
    slot.day = DaysSince2000(Local(2026, 3, 29, 12, 0));
    slot.entries = {
        Entry(Local(2026, 3, 29, 10, 0), Local(2026, 3, 29, 11, 0), 3, DOWNLOAD_IDLE, 1),
        Entry(Local(2026, 3, 29, 10, 30), Local(2026, 3, 29, 10, 45), 4, DOWNLOAD_IDLE, 2),
        Entry(Local(2026, 3, 29, 10, 31), Local(2026, 3, 29, 10, 40), 4, DOWNLOAD_IDLE, 3),
    };
    DownloadQueueEntry found;
    // 10:35 lies in all three entries. Type 4 beats type 3, and of the two with type 4 the earlier
    // in the queue, key 2, is returned. At 10:50 only the first entry still matches.
    ASSERT_EQ(slot.FindEntryAt(Local(2026, 5, 1, 10, 35), &found), 1) << "only the time of day counts";
    EXPECT_EQ(found.key, 2);
    ASSERT_EQ(slot.FindEntryAt(Local(2026, 3, 29, 10, 50), &found), 1);
    EXPECT_EQ(found.key, 1);
    EXPECT_EQ(slot.FindEntryAt(Local(2026, 3, 29, 12, 0), &found), -1);
    slot.day = -1;
    EXPECT_EQ(slot.FindEntryAt(Local(2026, 3, 29, 10, 35), &found), -1);
}

TEST_F(ProbeDownloadQueue, FirstRecordTimeOfAnEntryFromTheDayBeforeIsMidnight)
{
    __time64_t first = 0;
    slot.day = DaysSince2000(Local(2026, 3, 29, 12, 0));
    EXPECT_EQ(slot.GetFirstRecordTime(&first), -1) << "empty queue";
    // The earlier record is put second on purpose, so the answer can't come from reading the front
    // entry alone. Its 23:00 start is cut to the midnight that opens slot.day.
    slot.entries = {
        Entry(Local(2026, 3, 29, 9, 0), Local(2026, 3, 29, 9, 30), 3, DOWNLOAD_IDLE, 1),
        Entry(Local(2026, 3, 28, 23, 0), Local(2026, 3, 29, 1, 0), 3, DOWNLOAD_IDLE, 2),
    };
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, Local(2026, 3, 29, 0, 0, 0));
    slot.entries.pop_back();
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, Local(2026, 3, 29, 9, 0));
    slot.day = -1;
    EXPECT_EQ(slot.GetFirstRecordTime(&first), -1);
}

TEST_F(ProbeDownloadQueue, ClampingOnlyNarrowsAnEntry)
{
    const __time64_t b = Local(2026, 3, 29, 10, 0), e = Local(2026, 3, 29, 11, 0);
    slot.entries = {Entry(b, e, 3, DOWNLOAD_IDLE, 7)};
    // Wider limits on both sides leave the entry as it was. The second call moves both ends
    // inwards, from 10:00-11:00 to 10:15-10:30.
    slot.ClampEntryTimes(7, b - 600, e + 600);
    EXPECT_EQ(slot.entries[0].info.beginTime, static_cast<uint32_t>(b));
    EXPECT_EQ(slot.entries[0].info.endTime, static_cast<uint32_t>(e));
    slot.ClampEntryTimes(7, b + 900, e - 1800);
    EXPECT_EQ(slot.entries[0].info.beginTime, static_cast<uint32_t>(b + 900));
    EXPECT_EQ(slot.entries[0].info.endTime, static_cast<uint32_t>(e - 1800));
}

TEST_F(ProbeDownloadQueue, KeyLookUpsAnswerMinusOneForAnUnknownKey)
{
    DownloadQueueEntry out;
    EXPECT_EQ(slot.GetEntryByKey(5, &out), -1);
    // -1 comes back through the same int as the states, so callers must test for it before using
    // the value as a state.
    EXPECT_EQ(slot.GetEntryState(5), -1);
    slot.entries = {Entry(0, 60, 3, DOWNLOAD_IDLE, 5)};
    slot.SetEntryState(5, DOWNLOAD_WAITING, nullptr);
    EXPECT_EQ(slot.GetEntryState(5), DOWNLOAD_WAITING);
    EXPECT_TRUE(slot.entries[0].targetPath.IsEmpty()) << "no path given: the target stays";
}

} // namespace
