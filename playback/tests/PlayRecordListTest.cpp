#include "playback/PlayRecordList.h"

#include "core/base/SharedUtils.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Local time in the test's zone, with the daylight-saving state left to the system.
__time64_t At(int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return _mktime64(&t);
}

RecordFileInfo Info(__time64_t begin, __time64_t end, int recordType = 6, const char* name = "f")
{
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = static_cast<uint8_t>(recordType);
    info.beginTime = static_cast<uint32_t>(begin);
    info.endTime = static_cast<uint32_t>(end);
    std::strncpy(info.fileName, name, sizeof(info.fileName) - 1);
    info.fileLength = 100;
    return info;
}

// 29 March 2026 in Berlin: the clocks go from 02:00 to 03:00.
constexpr int kMonth = 3;
constexpr int kDay = 29;

struct ListCase
{
    const char* name;
    // Built inside the test, once its time zone is set.
    std::function<std::vector<RecordFileInfo>()> records;
    std::function<void(const CPlayRecordList&)> check;
};

std::vector<int> MarkedMinutes(const CPlayRecordList& list, int value)
{
    DayRecordMap map;
    list.BuildDayRecordMap(&map);
    std::vector<int> minutes;
    for (int m = 0; m < DayRecordMap::kMinutes; ++m) {
        if (map.minute[m] == value)
            minutes.push_back(m);
    }
    return minutes;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> r;
    for (int m = first; m <= last; ++m)
        r.push_back(m);
    return r;
}

const ListCase kListCases[] = {
    {"EntryFromTheDayBeforeIsFoundByItsTimeOfDay",
     [] {
         return std::vector<RecordFileInfo>{
             Info(At(kMonth, kDay - 1, 23, 30), At(kMonth, kDay, 0, 45))};
     },
     [](const CPlayRecordList& list) {
         PlayRecordEntry e;
         EXPECT_EQ(list.FindEntryAt(At(1, 10, 0, 30), &e, FALSE), 1);
         EXPECT_EQ(MarkedMinutes(list, 1), Range(0, 45));
         __time64_t first = 0;
         EXPECT_EQ(list.GetFirstPlayTime(&first), 1);
         EXPECT_EQ(first, At(kMonth, kDay, 0, 0));
     }},
    {"EntryIntoTheNextDayIsMarkedToMidnight",
     [] {
         return std::vector<RecordFileInfo>{
             Info(At(kMonth, kDay, 23, 0), At(kMonth, kDay + 1, 2, 0))};
     },
     [](const CPlayRecordList& list) {
         EXPECT_EQ(MarkedMinutes(list, 1), Range(1380, 1439));
         __time64_t first = 0;
         EXPECT_EQ(list.GetFirstPlayTime(&first), 1);
         EXPECT_EQ(first, At(kMonth, kDay, 23, 0));
     }},
    {"OverlappedMinutesHoldTheHigherType",
     [] {
         return std::vector<RecordFileInfo>{
             Info(At(kMonth, kDay, 10, 0), At(kMonth, kDay, 11, 0), 4),
             Info(At(kMonth, kDay, 10, 30), At(kMonth, kDay, 11, 30), 2)};
     },
     [](const CPlayRecordList& list) {
         EXPECT_EQ(MarkedMinutes(list, 1), Range(600, 629));
         EXPECT_EQ(MarkedMinutes(list, 5), Range(630, 690));
     }},
    {"EntryOverTheDaylightSavingGapIsFoundAndMarked",
     [] {
         return std::vector<RecordFileInfo>{
             Info(At(kMonth, kDay, 1, 30), At(kMonth, kDay, 3, 30), 3)};
     },
     [](const CPlayRecordList& list) {
         PlayRecordEntry e;
         EXPECT_EQ(list.FindEntryAt(At(1, 10, 3, 15), &e, FALSE), 1);
         EXPECT_EQ(list.FindEntryAt(At(1, 10, 3, 45), &e, FALSE), -1);
         EXPECT_EQ(MarkedMinutes(list, 4), Range(90, 210));
     }},
    {"LocatingBetweenTwoEntriesPlaysTheLaterFromItsStart",
     [] {
         return std::vector<RecordFileInfo>{
             Info(At(kMonth, kDay, 8, 0), At(kMonth, kDay, 9, 0)),
             Info(At(kMonth, kDay, 10, 0), At(kMonth, kDay, 11, 0))};
     },
     [](const CPlayRecordList& list) {
         PlayRecordEntry e;
         __time64_t t = At(kMonth, kDay, 9, 30);
         EXPECT_EQ(list.LocateEntry(&t, &e, TRUE), 1);
         EXPECT_EQ(e.key, list.entries[1].key);
         EXPECT_EQ(t, At(kMonth, kDay, 10, 0));
         t = At(kMonth, kDay, 8, 15);
         EXPECT_EQ(list.LocateEntry(&t, &e, TRUE), 1);
         EXPECT_EQ(e.key, list.entries[0].key);
         EXPECT_EQ(t, At(kMonth, kDay, 8, 15));
         EXPECT_EQ(list.FindEntryFrom(At(1, 10, 9, 30), &e, FALSE), 1);
         EXPECT_EQ(e.key, list.entries[1].key);
     }},
    {"PositionOfAnEntryOfNoLengthDividesByOne",
     [] {
         return std::vector<RecordFileInfo>{
             Info(At(kMonth, kDay, 8, 0), At(kMonth, kDay, 8, 0)),
             Info(At(kMonth, kDay, 9, 0), At(kMonth, kDay, 9, 10))};
     },
     [](const CPlayRecordList& list) {
         const int still = list.entries[0].key;
         const int tenMinutes = list.entries[1].key;
         EXPECT_EQ(list.GetPositionPercent(still, At(kMonth, kDay, 8, 0)), 0);
         EXPECT_EQ(list.GetPositionPercent(still, At(kMonth, kDay, 8, 0, 5)), 100);
         EXPECT_EQ(list.GetPositionPercent(tenMinutes, At(kMonth, kDay, 8, 59)), 0);
         EXPECT_EQ(list.GetPositionPercent(tenMinutes, At(kMonth, kDay, 9, 5)), 50);
         EXPECT_EQ(list.GetPositionPercent(tenMinutes, At(kMonth, kDay, 9, 30)), 100);
         EXPECT_EQ(list.GetPositionPercent(-5, At(kMonth, kDay, 9, 5)), 0);
         __time64_t t = 0;
         EXPECT_EQ(list.GetTimeAtPercent(tenMinutes, 50, &t), 0);
         EXPECT_EQ(t, At(kMonth, kDay, 9, 5));
     }},
};

class PlayRecordListCases : public testing::TestWithParam<ListCase>
{
};

TEST_P(PlayRecordListCases, Hold)
{
    ScopedTimeZone zone("Europe/Berlin");
    const ListCase& c = GetParam();
    const std::vector<RecordFileInfo> records = c.records();
    CPlayRecordList list;
    list.MergeRecords(records.data(), static_cast<int>(records.size()), 1, "D1", 0);
    list.day = DaysSince2000(At(kMonth, kDay, 12, 0));
    c.check(list);
}

INSTANTIATE_TEST_SUITE_P(Lookups, PlayRecordListCases, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST(PlayRecordList, WithoutADayEveryTimeLookupFailsAndTheMapIsEmpty)
{
    const RecordFileInfo info = Info(1000, 5000);
    CPlayRecordList list;
    list.MergeRecords(&info, 1, 1, "D1", 0);
    ASSERT_EQ(list.day, -1);
    PlayRecordEntry e;
    __time64_t t = 2000;
    EXPECT_EQ(list.FindEntryFrom(t, &e, TRUE), -1);
    EXPECT_EQ(list.FindEntryAt(t, &e, TRUE), -1);
    EXPECT_EQ(list.LocateEntry(&t, &e, TRUE), -1);
    EXPECT_EQ(list.GetFirstPlayTime(&t), -1);
    EXPECT_EQ(t, 2000) << "out-values stay untouched";
    EXPECT_TRUE(MarkedMinutes(list, 3).empty());
    EXPECT_EQ(list.GetEntryByKey(list.entries[0].key, &e), 1);
}

TEST(PlayRecordList, MergingDropsRepeatsAndLateEndsAndKeysEveryEntryAnew)
{
    const RecordFileInfo a = Info(1000, 2000, 6, "a");
    const RecordFileInfo aOther = Info(1000, 2000, 6, "b");
    const RecordFileInfo early = Info(100, 400, 6, "early");
    const RecordFileInfo before = Info(500, 900, 6, "c");

    CPlayRecordList list;
    const RecordFileInfo first[] = {a, early};
    list.MergeRecords(first, 2, 3, "D7", 500);
    ASSERT_EQ(list.entries.size(), 1u) << "an entry ending before the stretch is left out";
    EXPECT_EQ(list.state, 2);
    EXPECT_EQ(list.channel, 3);
    EXPECT_STREQ(list.deviceId, "D7");
    const int oldKey = list.entries[0].key;

    const RecordFileInfo second[] = {a, aOther, before};
    list.MergeRecords(second, 3, 3, "D7", 500);
    ASSERT_EQ(list.entries.size(), 3u) << "the repeat of a is dropped, b with a's start stays";
    EXPECT_STREQ(list.entries[0].info.fileName, "c");
    EXPECT_STREQ(list.entries[1].info.fileName, "a");
    EXPECT_STREQ(list.entries[2].info.fileName, "b");
    EXPECT_NE(list.entries[1].key, oldKey);
    EXPECT_NE(list.entries[0].key, list.entries[1].key);
    EXPECT_EQ(list.entries[2].playState, 1);
    EXPECT_EQ(list.entries[2].type, 1);

    list.Clear();
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.state, 1);
}

TEST(PlayRecordList, EveryMergeRenewsEveryEntryBeforeTheNextRequestIsNumbered)
{
    const RecordFileInfo first[] = {Info(1000, 2000, 2, "a"), Info(3000, 4000, 2, "b")};
    const RecordFileInfo second[] = {Info(5000, 6000, 2, "c")};
    CPlayRecordList list;
    list.MergeRecords(first, 2, 1, "D1", 0);
    const int playedKey = list.entries[0].key;
    list.SetEntryPlayState(playedKey, ENTRY_PLAYED);
    list.entries[1].type = 9;

    list.MergeRecords(second, 1, 4, "D2", 0);
    list.MergeRecords(second, 1, 5, "D3", 0);
    const int nextRequest = NextSequenceId();
    ASSERT_EQ(list.entries.size(), 3u);
    PlayRecordEntry e;
    EXPECT_EQ(list.GetEntryByKey(playedKey, &e), -1) << "keys of an earlier fill are gone";
    int key = list.entries[0].key;
    for (const PlayRecordEntry& entry : list.entries) {
        SCOPED_TRACE(entry.info.fileName);
        EXPECT_EQ(entry.key, key) << "keys follow each other in list order";
        EXPECT_EQ(entry.channel, 5);
        EXPECT_STREQ(entry.deviceId, "D3");
        EXPECT_EQ(entry.type, 5);
        EXPECT_EQ(entry.playState, ENTRY_NOT_PLAYED);
        key = SequenceIdAfter(key);
    }
    EXPECT_EQ(nextRequest, key) << "a request numbered after the fill follows its keys";
}

TEST(PlayRecordList, EntryTypesFollowTheRecordType)
{
    const int expected[][2] = {{1, 3}, {2, 5}, {3, 4}, {4, 1}, {5, 2}, {6, 1}, {8, 1}, {0, 1}};
    for (const auto& [recordType, type] : expected)
        EXPECT_EQ(EntryTypeOfRecordType(recordType), type) << recordType;
}

} // namespace

namespace {

// The entry a play command starts from, by the list's state and the key.
struct TakeCase
{
    const char* name;
    int state;
    int entryCount;
    int key;
    int code;          // what TakeEntryToPlay answers
    int entryKey;      // the key of the entry given, when found
};

const TakeCase kTakeCases[] = {
    {"IdleIsNotReady", PANE_IDLE, 2, 8, 16, 0},
    {"PlayingIsNotReady", PANE_PLAYING, 2, 8, 16, 0},
    {"EmptyShowsNothing", PANE_LOADED, 0, 8, -1, 0},
    {"LoadedGivesTheKeysEntry", PANE_LOADED, 2, 8, 0, 8},
    {"PausedFallsBackToTheFirst", PANE_PAUSED, 2, 99, 0, 7},
};

TEST(PlayRecordListTake, ByStateAndKey)
{
    for (const TakeCase& c : kTakeCases) {
        SCOPED_TRACE(c.name);
        CPlayRecordList list;
        list.state = c.state;
        for (int i = 0; i < c.entryCount; ++i) {
            PlayRecordEntry entry;
            entry.key = 7 + i;
            entry.playState = ENTRY_PLAYED;
            list.entries.push_back(entry);
        }
        PlayRecordEntry taken;
        EXPECT_EQ(list.TakeEntryToPlay(c.key, &taken), c.code);
        if (c.code == 0) {
            EXPECT_EQ(taken.key, c.entryKey);
            for (const PlayRecordEntry& e : list.entries)
                EXPECT_EQ(e.playState, ENTRY_NOT_PLAYED);
        }
    }
}

} // namespace
