/*
 * Checks how CPlayRecordList merges search answers into one list sorted by start, and how it
 * answers questions by time, key and position. MergeRecords renews each entry's key, type and play
 * state, while the time lookups and the day map also need the list's day, which the tests set
 * themselves. Dates made with At are local, so a ScopedTimeZone has to be in force before they are
 * built. Larger fills are compared with FilledByTheRule, a plain rebuild of the list after each
 * answer, by turning both into text with the Rows functions.
 */
#include "playback/PlayRecordList.h"

#include "core/base/SharedUtils.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Local time in the test's zone, with the daylight-saving state left to the system.
__time64_t At(int month, int day, int hour, int minute, int second = 0)
{
    // The year is fixed at 2026. _mktime64 uses the zone in force at the time of the call, so the
    // same arguments give other seconds under another zone.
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
    // Zeroing the record first keeps fileName terminated, as strncpy gets one byte less than the
    // array holds. Source and length are fixed, so two records made here can differ by start, end,
    // type and name alone.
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

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. The check gets the list once it is filled and its day is set to
// 29 March.
struct ListCase
{
    const char* name;
    // Built inside the test, once its time zone is set.
    std::function<std::vector<RecordFileInfo>()> records;
    std::function<void(const CPlayRecordList&)> check;
};

// Gives the minutes of the list's day whose mark equals the value exactly. Marks are entry types,
// not record types, so record type 6 is looked for as 1 and record type 3 as 4.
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

// Both ends are included: Range(0, 45) holds 46 minutes. A first above last gives an empty list.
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
         // 10 January is far from the entry, but with the flag FALSE just the time of day counts,
         // and 00:30 lies in the part between midnight and 00:45.
         EXPECT_EQ(list.FindEntryAt(At(1, 10, 0, 30), &e, FALSE), 1);
         // What lies before the day is cut off: the marks begin at minute 0 and include the end
         // minute 45, and the first play time is midnight, not 23:30.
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
         // 23:00 is minute 23 * 60 = 1380, and marking stops at 1439, the day's last minute,
         // though the entry runs on to 02:00. The start lies within the day, so it is the first
         // play time as it stands.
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
         // Record types 4 and 2 become entry types 1 and 5. The first entry covers minutes 600 to
         // 660 and the second 630 to 690, so 5 takes over from 630 and 1 keeps 600 to 629.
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
         // The January time has the winter offset and the entry's end the summer one, so hours and
         // minutes must be compared, not seconds since midnight. Adding 3 h 15 min to midnight of
         // 29 March would land on 04:15 and miss the entry.
         EXPECT_EQ(list.FindEntryAt(At(1, 10, 3, 15), &e, FALSE), 1);
         EXPECT_EQ(list.FindEntryAt(At(1, 10, 3, 45), &e, FALSE), -1);
         // The marks follow the clock from 01:30, minute 90, to 03:30, minute 210, so minutes 120
         // to 179, which the clocks skip that day, are marked too.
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
         // 09:30 lies between the entries, so LocateEntry gives the second and moves t forward to
         // 10:00. At 08:15 the first entry contains the time, and t stays as it was.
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
         // With begin and end equal the length counts as one second: 0 seconds in is 0 percent,
         // and 5 seconds in would be 500, which is held to 100.
         EXPECT_EQ(list.GetPositionPercent(still, At(kMonth, kDay, 8, 0)), 0);
         EXPECT_EQ(list.GetPositionPercent(still, At(kMonth, kDay, 8, 0, 5)), 100);
         // This entry lasts 600 seconds, so 09:05 is 300 / 600 = 50 percent. A time before the
         // start gives 0 and one after the end 100; an unknown key gives 0 as well.
         EXPECT_EQ(list.GetPositionPercent(tenMinutes, At(kMonth, kDay, 8, 59)), 0);
         EXPECT_EQ(list.GetPositionPercent(tenMinutes, At(kMonth, kDay, 9, 5)), 50);
         EXPECT_EQ(list.GetPositionPercent(tenMinutes, At(kMonth, kDay, 9, 30)), 100);
         EXPECT_EQ(list.GetPositionPercent(-5, At(kMonth, kDay, 9, 5)), 0);
         __time64_t t = 0;
         // The way back: 50 percent of 600 seconds is 300, which is 09:05 again. Success is 0
         // here, unlike the 1 of the lookups.
         EXPECT_EQ(list.GetTimeAtPercent(tenMinutes, 50, &t), 0);
         EXPECT_EQ(t, At(kMonth, kDay, 9, 5));
         EXPECT_EQ(list.GetTimeAtPercent(-5, 50, &t), -1) << "no such entry";
         EXPECT_EQ(t, At(kMonth, kDay, 9, 5)) << "the time stays untouched";
     }},
};

class PlayRecordListCases : public testing::TestWithParam<ListCase>
{
};

TEST_P(PlayRecordListCases, Hold)
{
    // The zone must be set before records() and DaysSince2000 turn local dates into numbers.
    // MergeRecords leaves the day alone, so it is set by hand, from noon, well away from the day's
    // edges.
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
    // Merging does not choose a day: it stays -1, and the four time lookups below then fail. A
    // lookup by key needs no day and still succeeds.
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
    // a and aOther differ by name alone. early ends at 400, below the minimum end of 500 passed to
    // MergeRecords, while before starts ahead of a and ends late enough to stay.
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

    // The second merge adds to the entries held. The record starting at 500 sorts to the front,
    // and a, though held already, gets a new key, so a key kept from before a merge no longer
    // finds its entry.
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
    // Play state and type are changed by hand so that a reset shows: after the next merges they
    // must be not played and 5, the type for record type 2.
    list.SetEntryPlayState(playedKey, ENTRY_PLAYED);
    list.entries[1].type = 9;

    // The same record arrives twice, so three entries remain. Channel 5 and device D3 of the last
    // call apply to the whole list, including the entries merged under D1.
    list.MergeRecords(second, 1, 4, "D2", 0);
    list.MergeRecords(second, 1, 5, "D3", 0);
    // The number has to be drawn right after the last merge: keys and requests share one sequence,
    // and another draw in between would leave a gap.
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

// The list as the fill rule states it: every answer appended, then all
// entries placed in a multi-map by start, each dropped when the first one
// held at its start is the same recording.
std::vector<RecordFileInfo> FilledByTheRule(const std::vector<std::vector<RecordFileInfo>>& answers)
{
    std::vector<RecordFileInfo> list;
    for (const std::vector<RecordFileInfo>& answer : answers) {
        // The whole list is placed anew for each answer. Entries already held come first, so they
        // stay ahead of new ones with the same start.
        list.insert(list.end(), answer.begin(), answer.end());
        std::multimap<uint32_t, RecordFileInfo> byStart;
        for (const RecordFileInfo& info : list) {
            // A record is compared with just the one element find gives for its start, so where
            // two recordings share a start, a repeat of the second would stay in the list.
            const auto first = byStart.find(info.beginTime);
            if (first != byStart.end() && first->second.source == info.source &&
                first->second.recordType == info.recordType && first->second.endTime == info.endTime &&
                first->second.fileLength == info.fileLength &&
                std::strncmp(first->second.fileName, info.fileName, sizeof(info.fileName)) == 0)
                continue;
            // emplace puts an equal key behind those already there, which keeps records of one
            // start in their order of arrival.
            byStart.emplace(info.beginTime, info);
        }
        list.clear();
        for (const auto& [start, info] : byStart)
            list.push_back(info);
    }
    return list;
}

// Keys are left out of the text, as they differ from fill to fill and would make equal lists look
// unequal.
std::vector<std::string> Rows(const CPlayRecordList& list)
{
    std::vector<std::string> rows;
    for (const PlayRecordEntry& e : list.entries)
        rows.push_back(std::to_string(e.info.beginTime) + " " + e.info.fileName + " " + std::to_string(e.type));
    return rows;
}

// Plain records have no entry type yet, so it is worked out here to give the same text as the rows
// of a filled list.
std::vector<std::string> Rows(const std::vector<RecordFileInfo>& infos)
{
    std::vector<std::string> rows;
    for (const RecordFileInfo& info : infos)
        rows.push_back(std::to_string(info.beginTime) + " " + info.fileName + " " +
                       std::to_string(EntryTypeOfRecordType(info.recordType)));
    return rows;
}

// Answers of a day's records (two recordings at some starts, the last record
// of an answer repeated at the head of the next, as devices page), given
// oldest first, newest first, and shuffled: the pane holds what the fill rule
// gives, and a search answered newest first shows the rows, first time and
// day map of the one answered oldest first. Many answers, so runs of entries
// are merged on the way.
TEST(PlayRecordList, AnswersInAnyOrderHoldTheRowsTheFillRuleGives)
{
    ScopedTimeZone zone("Europe/Berlin");
    // By start: the recording, and at every seventh start a second one.
    std::vector<std::vector<RecordFileInfo>> starts;
    // Starts lie 140 seconds apart and recordings last 120, so neighbours do not overlap. This day
    // has just 23 hours, 82800 seconds, so starts from i = 592 on (592 * 140 = 82880) fall on 30
    // March. Every seventh start, counted from 0, gets a second recording, which makes 86.
    for (int i = 0; i < 600; ++i) {
        const __time64_t begin = At(kMonth, kDay, 0, 0) + i * 140;
        char name[16];
        std::snprintf(name, sizeof(name), "r%03d", i);
        starts.push_back({Info(begin, begin + 120, 1 + i % 6, name)});
        if (i % 7 == 0) {
            std::snprintf(name, sizeof(name), "r%03d-b", i);
            starts.back().push_back(Info(begin, begin + 60, 2, name));
        }
    }
    std::vector<std::vector<RecordFileInfo>> oldestFirst;
    for (size_t first = 0; first < starts.size(); first += 9) {
        std::vector<RecordFileInfo> answer;
        // Nine starts make an answer, 67 answers in all. The repeated record is the front one of
        // its start, the one the fill rule compares with, so it is dropped whichever of the two
        // answers comes first.
        if (first > 0)
            answer.push_back(starts[first - 1].front());
        for (size_t i = first; i < std::min(starts.size(), first + 9); ++i)
            answer.insert(answer.end(), starts[i].begin(), starts[i].end());
        oldestFirst.push_back(answer);
    }
    // Just the answers are reversed; the records within each still run oldest first.
    std::vector<std::vector<RecordFileInfo>> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
    std::vector<std::vector<RecordFileInfo>> shuffled = oldestFirst;
    std::mt19937 random(73);
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    const auto fill = [](const std::vector<std::vector<RecordFileInfo>>& answers, CPlayRecordList& list) {
        // The day must be set before a map is built. The map made between merges is not used, but
        // if reading the list halfway upset later merges, the checks below would fail.
        list.day = DaysSince2000(At(kMonth, kDay, 12, 0));
        for (const std::vector<RecordFileInfo>& answer : answers) {
            list.MergeRecords(answer.data(), static_cast<int>(answer.size()), 1, "D1", 0);
            DayRecordMap between;
            list.BuildDayRecordMap(&between);
        }
    };
    CPlayRecordList oldest;
    fill(oldestFirst, oldest);
    EXPECT_EQ(Rows(oldest), Rows(FilledByTheRule(oldestFirst)));
    EXPECT_EQ(oldest.entries.size(), 600u + 86u) << "each repeat dropped, each second recording kept";
    for (const auto* answers : {&newestFirst, &shuffled}) {
        CPlayRecordList list;
        fill(*answers, list);
        // Each order is held against the rule applied to that same order and then against the
        // oldest-first list, so the order of arrival must leave no trace in the rows.
        EXPECT_EQ(Rows(list), Rows(FilledByTheRule(*answers)));
        EXPECT_EQ(Rows(list), Rows(oldest));
        __time64_t first = 0;
        __time64_t oldestTime = 0;
        EXPECT_EQ(list.GetFirstPlayTime(&first), 1);
        EXPECT_EQ(oldest.GetFirstPlayTime(&oldestTime), 1);
        EXPECT_EQ(first, oldestTime);
        DayRecordMap map;
        DayRecordMap oldestMap;
        list.BuildDayRecordMap(&map);
        oldest.BuildDayRecordMap(&oldestMap);
        EXPECT_EQ(std::memcmp(map.minute, oldestMap.minute, sizeof(map.minute)), 0);
    }
}

// Equal starts from different answers keep the order they came in, however
// the entries held are split into runs.
TEST(PlayRecordList, EqualStartsOfLaterAnswersFollowThoseHeld)
{
    ScopedTimeZone zone("UTC");
    std::vector<std::vector<RecordFileInfo>> answers;
    for (int a = 0; a < 40; ++a) {
        std::vector<RecordFileInfo> answer;
        for (int i = 0; i < 5; ++i) {
            // Later answers lie earlier in the day: answer 0 covers minutes 200 to 204 and answer
            // 39 minutes 5 to 9, so each merge puts entries in front of those held. None reaches
            // 23:00, where s0 to s39 must stand in that order.
            const __time64_t begin = At(kMonth, kDay, 0, 0) + ((40 - a) * 5 + i) * 60;
            answer.push_back(Info(begin, begin + 30, 6, std::string("a").append(std::to_string(a)).c_str()));
        }
        // Every answer also brings a recording at one shared start.
        answer.push_back(Info(At(kMonth, kDay, 23, 0), At(kMonth, kDay, 23, 1), 6,
                              std::string("s").append(std::to_string(a)).c_str()));
        answers.push_back(answer);
    }
    CPlayRecordList list;
    for (const std::vector<RecordFileInfo>& answer : answers)
        list.MergeRecords(answer.data(), static_cast<int>(answer.size()), 1, "D1", 0);
    EXPECT_EQ(Rows(list), Rows(FilledByTheRule(answers)));
}

TEST(PlayRecordList, EntryTypesFollowTheRecordType)
{
    // Record types 0, 4, 6 and 8 share entry type 1. The result also ranks overlapping entries on
    // the day map, where the higher one wins, so record type 2 with its 5 stands above the rest.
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

// Two entries have the keys 7 and 8. Idle and playing lists answer 16 even for a valid key, and a
// loaded list without entries answers -1. Key 99 matches nothing, so the first entry, 7, is given.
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
            // Each entry starts as played, so the check after a successful take shows that all of
            // them are reset, not just the one given.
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

// The full-time flag of the lookups: set, the given time is compared as it
// is; clear, only its time of day counts, placed on the entry's date.
TEST(PlayRecordList, FullTimeFlagDecidesWhetherTheDateCounts)
{
    constexpr int64_t kMarch29 = 1774742400;   // 2026-03-29 00:00:00 UTC
    constexpr int64_t kAnHour = 3600;
    constexpr int64_t kADay = 24 * kAnHour;
    const int64_t begin = kMarch29 + 8 * kAnHour;     // 08:00 to 09:00 UTC
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = 3;
    info.beginTime = static_cast<uint32_t>(begin);
    info.endTime = static_cast<uint32_t>(begin + kAnHour);
    CPlayRecordList list;
    list.MergeRecords(&info, 1, 1, "D1", 0);
    // 29 March 2026 counted from 1 January 2000: 26 * 365 = 9490, plus 7 leap days, plus 87 days
    // into the year, is 9584.
    list.day = 9584;
    // At 08:30 FindEntryFrom finds nothing, as the entry began at 08:00, but FindEntryAt does.
    // LocateEntry succeeds in the cases where either of them does; it gives the time moved to the
    // entry's date or, for a time ahead of the entry, the entry's start.
    const struct
    {
        const char* name;
        int64_t time;
        BOOL fullTime;
        int from;
        int at;
        int64_t located;                              // -1: none
    } cases[] = {
        {"next day 08:30, full", begin + kADay + 1800, TRUE, -1, -1, -1},
        {"next day 08:30, time of day", begin + kADay + 1800, FALSE, -1, 1, begin + 1800},
        {"day before 07:00, full", begin - kADay - kAnHour, TRUE, 1, -1, begin},
        {"day before 07:00, time of day", begin - kADay - kAnHour, FALSE, 1, -1, begin},
        {"next day 07:00, full", begin + kADay - kAnHour, TRUE, -1, -1, -1},
        {"next day 07:00, time of day", begin + kADay - kAnHour, FALSE, 1, -1, begin},
    };
    // The times above are plain UTC seconds, but the lookups read the time of day in local time,
    // so UTC must be in force while they run.
    ScopedTimeZone zone("UTC");
    for (const auto& c : cases) {
        PlayRecordEntry e;
        EXPECT_EQ(list.FindEntryFrom(c.time, &e, c.fullTime), c.from) << c.name;
        EXPECT_EQ(list.FindEntryAt(c.time, &e, c.fullTime), c.at) << c.name;
        // LocateEntry writes through its pointer, so it gets a copy and the case itself stays
        // unchanged.
        __time64_t t = c.time;
        EXPECT_EQ(list.LocateEntry(&t, &e, c.fullTime), c.located < 0 ? -1 : 1) << c.name;
        if (c.located >= 0) {
            EXPECT_EQ(t, c.located) << c.name;
        }
    }
}

} // namespace
