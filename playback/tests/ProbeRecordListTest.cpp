/*
 * Checks how a pane's record list is built from file descriptors and how it then answers questions
 * about times, keys and percentages. Descriptors go through the dialog's FillPaneRecords into pane
 * 0, the pane gets its day, and the tests then query that same pane object or let it paint a map
 * with one value per minute. The day must be set before a lookup, because the lookups give -1
 * while it is -1. Times are offsets from kQueryDay, a midnight, so expected minutes can be worked
 * out by hand.
 */
#include "PlaybackQueryFixture.h"

#include "core/base/SharedUtils.h"

#include <cstring>

using namespace playbacktest;

namespace {

// A pane's record list as the search answer fills it, on a day in UTC.
class ProbeRecordListTest : public PlaybackQueryFixture
{
protected:
    static RecordFileInfo Info(int64_t begin, int64_t end, int type = 6, const char* name = "f",
                               int length = 100, int source = 2)
    {
        // Value-initialised, so two calls with the same arguments also agree in the fields that
        // are not set here.
        RecordFileInfo info{};
        info.source = static_cast<uint8_t>(source);
        info.recordType = static_cast<uint8_t>(type);
        info.beginTime = static_cast<uint32_t>(begin);
        info.endTime = static_cast<uint32_t>(end);
        std::snprintf(info.fileName, sizeof(info.fileName), "%s", name);
        info.fileLength = length;
        return info;
    }

    // Fills pane 0 for device D1, channel 1, and returns a reference into the dialog, so a second
    // call changes what an earlier reference shows. The day is set by hand after the fill, since a
    // descriptor may begin on the day before and still belong to this list.
    CPlayRecordList& Fill(std::vector<RecordFileInfo> infos, uint32_t minEnd = 0)
    {
        EXPECT_EQ(dlg.FillPaneRecords(0, infos.data(), static_cast<int>(infos.size()), 1, "D1", minEnd), 1);
        dlg.m_panes[0].day = DaysSince2000(kQueryDay);
        return dlg.m_panes[0];
    }
};

TEST_F(ProbeRecordListTest, EntryTypeFollowsTheRecordTypeTable)
{
    // Record type 0 gives entry type 1, the same value as record types 4, 6, 7 and 8.
    const int types[][2] = {{1, 3}, {2, 5}, {3, 4}, {4, 1}, {5, 2}, {6, 1}, {7, 1}, {8, 1}, {0, 1}};
    for (const auto& t : types)
        EXPECT_EQ(EntryTypeOfRecordType(t[0]), t[1]) << "record type " << t[0];
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 2)});
    ASSERT_EQ(pane.entries.size(), 1u);
    EXPECT_EQ(pane.entries[0].type, 5);
    EXPECT_EQ(pane.entries[0].playState, 1);
    EXPECT_EQ(pane.entries[0].channel, 1);
    EXPECT_STREQ(pane.entries[0].deviceId, "D1");
    EXPECT_EQ(pane.state, 2);
    EXPECT_EQ(pane.channel, 1);
    EXPECT_STREQ(pane.deviceId, "D1");
}

TEST_F(ProbeRecordListTest, EntryFromTheDayBeforeCoversTheMorning)
{
    // Runs from 23:30 on the day before to 00:45.
    CPlayRecordList& pane = Fill({Info(kQueryDay - 30 * 60, kQueryDay + 45 * 60)});
    PlayRecordEntry found{};
    EXPECT_EQ(pane.FindEntryAt(kQueryDay + 30 * 60, &found, FALSE), 1);
    EXPECT_EQ(found.info.beginTime, static_cast<uint32_t>(kQueryDay - 30 * 60));
    DayRecordMap map;
    pane.BuildDayRecordMap(&map);
    // The end minute counts as covered: an end at 00:45:00 marks minute 45, and 46 is the first
    // free one.
    for (int m = 0; m <= 45; ++m)
        EXPECT_EQ(map.minute[m], 1) << "minute " << m;
    EXPECT_EQ(map.minute[46], 0);
    __time64_t first = 0;
    // The first play time is cut to the day, so midnight is reported although the entry begins at
    // 23:30.
    EXPECT_EQ(pane.GetFirstPlayTime(&first), 1);
    EXPECT_EQ(first, kQueryDay);
}

TEST_F(ProbeRecordListTest, EntryIntoTheNextDayMarksTheEveningOnly)
{
    CPlayRecordList& pane = Fill({Info(kQueryDay + 23 * kHour, kQueryDay + kDay + 2 * kHour)});
    DayRecordMap map;
    pane.BuildDayRecordMap(&map);
    // 23:00 is minute 23 * 60 = 1380. The map ends at minute 1439, so the two hours after midnight
    // have no place in it.
    EXPECT_EQ(map.minute[1379], 0);
    EXPECT_EQ(map.minute[1380], 1);
    EXPECT_EQ(map.minute[1439], 1);
}

TEST_F(ProbeRecordListTest, HigherTypeWinsAMinuteAndEqualTypesKeepTheFirst)
{
    // record type 6 -> entry type 1, record type 2 -> entry type 5
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6),
                                  Info(kQueryDay + kHour + 1800, kQueryDay + 3 * kHour, 2)});
    // Both entries cover minutes 90 to 120, and entry type 5 beats type 1 there. Only the second
    // covers minute 150. It ends at 03:00, which is minute 180, so 181 is the first minute past
    // its end.
    DayRecordMap map;
    pane.BuildDayRecordMap(&map);
    EXPECT_EQ(map.minute[60], 1);
    EXPECT_EQ(map.minute[90], 5);
    EXPECT_EQ(map.minute[120], 5);
    EXPECT_EQ(map.minute[150], 5);
    EXPECT_EQ(map.minute[181], 0);
}

TEST_F(ProbeRecordListTest, DuplicatesAreDroppedAndEqualStartsKeepTheirOrder)
{
    Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6, "a")});
    // Copied before the second fill, which replaces the entries and their keys.
    const int firstKey = dlg.m_panes[0].entries[0].key;
    // Repeats "a" and adds "b" with the same span. Two entries come out and not three, because the
    // list of the first fill is not kept, and "a" stays ahead of "b" as it was given first.
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6, "a"),
                                  Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6, "b")});
    ASSERT_EQ(pane.entries.size(), 2u);
    EXPECT_STREQ(pane.entries[0].info.fileName, "a");
    EXPECT_STREQ(pane.entries[1].info.fileName, "b");
    EXPECT_NE(pane.entries[0].key, firstKey) << "every fill gives new keys";
    EXPECT_NE(pane.entries[0].key, pane.entries[1].key);
}

TEST_F(ProbeRecordListTest, DescriptorsEndingBeforeTheMinimumAreLeftOut)
{
    // The minimum is 02:00:01, one second after "early" ends.
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6, "early"),
                                  Info(kQueryDay + 3 * kHour, kQueryDay + 4 * kHour, 6, "late")},
                                 static_cast<uint32_t>(kQueryDay + 2 * kHour + 1));
    ASSERT_EQ(pane.entries.size(), 1u);
    EXPECT_STREQ(pane.entries[0].info.fileName, "late");
}

TEST_F(ProbeRecordListTest, EntriesComeInAscendingStart)
{
    CPlayRecordList& pane = Fill({Info(kQueryDay + 5 * kHour, kQueryDay + 6 * kHour, 6, "five"),
                                  Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6, "one"),
                                  Info(kQueryDay + 3 * kHour, kQueryDay + 4 * kHour, 6, "three")});
    ASSERT_EQ(pane.entries.size(), 3u);
    EXPECT_STREQ(pane.entries[0].info.fileName, "one");
    EXPECT_STREQ(pane.entries[1].info.fileName, "three");
    EXPECT_STREQ(pane.entries[2].info.fileName, "five");
}

TEST_F(ProbeRecordListTest, PositionPercentDividesByOneForAnEmptySpanAndIsClamped)
{
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + kHour),
                                  Info(kQueryDay + 2 * kHour, kQueryDay + 2 * kHour + 1000)});
    // Entries are in order of start, so index 0 is the one without length and index 1 the one of
    // 1000 seconds.
    const int empty = pane.entries[0].key;
    const int full = pane.entries[1].key;
    EXPECT_EQ(pane.GetPositionPercent(empty, kQueryDay + kHour), 0);
    // With a divisor of 1, five seconds past the start come to 500 percent, which is cut to 100.
    EXPECT_EQ(pane.GetPositionPercent(empty, kQueryDay + kHour + 5), 100);
    EXPECT_EQ(pane.GetPositionPercent(full, kQueryDay + kHour), 0);
    EXPECT_EQ(pane.GetPositionPercent(full, kQueryDay + 3 * kHour), 100);
    // 999 of 1000 seconds is 99.9 percent and is rounded down.
    EXPECT_EQ(pane.GetPositionPercent(full, kQueryDay + 2 * kHour + 999), 99);
    // A key that is not in the list gives 0, the same as a position at the start, so the result
    // alone can't tell the two apart.
    EXPECT_EQ(pane.GetPositionPercent(12345, kQueryDay + 2 * kHour + 500), 0);
    __time64_t at = 7;
    EXPECT_EQ(pane.GetTimeAtPercent(full, 33, &at), 0);
    EXPECT_EQ(at, kQueryDay + 2 * kHour + 330);
    at = 7;
    EXPECT_EQ(pane.GetTimeAtPercent(12345, 33, &at), -1);
    EXPECT_EQ(at, 7) << "out-value untouched";
}

TEST_F(ProbeRecordListTest, LocateBetweenTwoEntriesGivesTheLaterFromItsStart)
{
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour, 6, "one"),
                                  Info(kQueryDay + 4 * kHour, kQueryDay + 5 * kHour, 6, "four")});
    // The time is passed in and out: 03:00 lies in the gap, so it is moved forward to 04:00, where
    // the entry found begins.
    __time64_t t = kQueryDay + 3 * kHour;
    PlayRecordEntry found{};
    EXPECT_EQ(pane.LocateEntry(&t, &found, FALSE), 1);
    EXPECT_STREQ(found.info.fileName, "four");
    EXPECT_EQ(t, kQueryDay + 4 * kHour);
    // A covering entry wins and keeps the time.
    t = kQueryDay + kHour + 100;
    EXPECT_EQ(pane.LocateEntry(&t, &found, FALSE), 1);
    EXPECT_STREQ(found.info.fileName, "one");
    EXPECT_EQ(t, kQueryDay + kHour + 100);
    // Time of day only: another date's 04:30 finds the 04:00 entry.
    PlayRecordEntry at{};
    EXPECT_EQ(pane.FindEntryAt(kQueryDay - 10 * kDay + 4 * kHour + 1800, &at, FALSE), 1);
    EXPECT_STREQ(at.info.fileName, "four");
    // With TRUE the date counts as well, and the same moment ten days earlier finds nothing.
    EXPECT_EQ(pane.FindEntryAt(kQueryDay - 10 * kDay + 4 * kHour + 1800, &at, TRUE), -1);
    PlayRecordEntry from{};
    // 01:00:01 lies inside "one", but this search goes by the start of an entry, so the next one
    // to begin is found.
    EXPECT_EQ(pane.FindEntryFrom(kQueryDay + kHour + 1, &from, TRUE), 1);
    EXPECT_STREQ(from.info.fileName, "four");
}

TEST_F(ProbeRecordListTest, WithoutADayEveryLookupFails)
{
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour)});
    pane.day = -1;
    PlayRecordEntry e{};
    __time64_t t = kQueryDay + kHour + 10;
    EXPECT_EQ(pane.FindEntryFrom(kQueryDay, &e, TRUE), -1);
    EXPECT_EQ(pane.FindEntryAt(t, &e, TRUE), -1);
    EXPECT_EQ(pane.LocateEntry(&t, &e, TRUE), -1);
    EXPECT_EQ(t, kQueryDay + kHour + 10);
    EXPECT_EQ(pane.GetFirstPlayTime(&t), -1);
    DayRecordMap map;
    // Filled with 9 first, so the zeros below show that the map is cleared even when there is no
    // day to paint.
    std::memset(map.minute, 9, sizeof(map.minute));
    pane.BuildDayRecordMap(&map);
    for (int m = 0; m < DayRecordMap::kMinutes; ++m)
        ASSERT_EQ(map.minute[m], 0) << "minute " << m;
}

TEST_F(ProbeRecordListTest, ClearingAPaneMakesItIdleAndOtherIndexesDoNothing)
{
    CPlayRecordList& pane = Fill({Info(kQueryDay + kHour, kQueryDay + 2 * kHour)});
    // Values unlike those of an idle pane, so that the checks below can see them being reset.
    pane.currentKey = 55;
    pane.speedStep = 12;
    dlg.ClearPaneRecords(0);
    EXPECT_TRUE(pane.entries.empty());
    EXPECT_EQ(pane.state, 1);
    EXPECT_EQ(pane.currentKey, 0);
    EXPECT_EQ(pane.speedStep, 10);
    // The panes are 0 to 3, so 4 and -1 lie just outside on either side.
    dlg.ClearPaneRecords(4);
    dlg.ClearPaneRecords(-1);
    EXPECT_EQ(dlg.FillPaneRecords(-1, nullptr, 0, 1, "D1", 0), 1);
}

TEST_F(ProbeRecordListTest, ANewPaneRecordHoldsTheConstructionValues)
{
    // Made without the dialog. State 1, speed step 10 and key 0 are also what ClearPaneRecords
    // puts back.
    CPlayRecordList pane;
    EXPECT_EQ(pane.state, 1);
    EXPECT_EQ(pane.speedStep, 10);
    EXPECT_EQ(pane.enabled, 1);
    EXPECT_EQ(pane.vendor, -1);
    EXPECT_EQ(pane.currentKey, 0);
    EXPECT_EQ(pane.playPosition, 0);
    EXPECT_TRUE(pane.entries.empty());
}

} // namespace
