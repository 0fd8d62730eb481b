// The alarm list without its window: what an arriving alarm becomes (grid
// cell, list category, kind text and colour), the row's description, the
// filter, the header sort and the bound on the alarms kept.

#include "alarm/centre/AlarmRows.h"

#include "platform/testing/CaseName.h"
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

// Feeds hand-built alarms to the free functions of AlarmRows.h and checks the values they return,
// with no engine involved. Small builders supply an alarm and the names of its source, and each
// test then changes only the fields it is about. This function serves as the text lookup and
// returns the key itself, so expected descriptions contain the keys. The tests share no state, and
// the sorting tests compare only the order of the keys.
CString Identity(const wchar_t* key)
{
    return CString(key);
}

// The category is derived through AlarmKindOf rather than passed in, so filter and sort tests see
// one that agrees with type and class. State 1 makes it a raised alarm; a test that needs an
// ended, confirmed or linked one changes the field afterwards.
tagAlarmInfo Alarm(int key, int alarmType, int sourceClass = 1, int64_t time = 0)
{
    tagAlarmInfo alarm;
    std::strcpy(alarm.deviceId, "D1");
    alarm.key = key;
    alarm.alarmType = alarmType;
    alarm.sourceClass = sourceClass;
    alarm.kind = AlarmKindOf(alarmType, sourceClass);
    alarm.state = 1;
    alarm.time = time;
    return alarm;
}

// Keeps the list's order, so comparing the result with a vector checks the sequence and also that
// no row was lost or doubled.
std::vector<int> Keys(const std::list<tagAlarmInfo>& rows)
{
    std::vector<int> keys;
    for (const tagAlarmInfo& row : rows)
        keys.push_back(row.key);
    return keys;
}

// The first three fields are inputs and the rest are the expected results. The input channel is
// not a field because the test passes 5 for each case.
struct ArrivalCase
{
    int alarmType;
    int sourceClass;
    int zoneFlag;
    int cellKind;
    int cellChannel;
    int listKind;
    const wchar_t* kindKey;
    COLORREF colour;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArrivalCase; otherwise a failure would print the raw bytes of the case.
void PrintTo(const ArrivalCase& c, std::ostream* os)
{
    *os << "type " << c.alarmType << " class " << c.sourceClass << " zone flag " << c.zoneFlag;
}

class AlarmArrival : public ::testing::TestWithParam<ArrivalCase>
{
};

TEST_P(AlarmArrival, GivesCellCategoryKindTextAndColour)
{
    const ArrivalCase& c = GetParam();
    // With channel 5 going in, an expected 5 means the channel was kept and -1 means the cell
    // stands for no single channel.
    const tagAlarmCell cell = AlarmCellOf(c.alarmType, 5, c.sourceClass, c.zoneFlag);
    EXPECT_EQ(cell.kind, c.cellKind);
    EXPECT_EQ(cell.channel, c.cellChannel);
    EXPECT_EQ(AlarmKindOf(c.alarmType, c.sourceClass), c.listKind);
    const tagAlarmRowLook look = AlarmRowLook(c.alarmType, c.sourceClass == ALARM_SOURCE_HOST);
    EXPECT_EQ(look.kindKey, CString(c.kindKey));
    EXPECT_EQ(look.colour, c.colour);
}

// The zone flag matters in two places: a class 2 alarm of type 2 gets cell kind 8 with flag 0 but
// 2 with flag 1, and a class 3 disconnection keeps channel 5 with flag 0 but gets -1 with flag 1.
// The list category stays the same in both. Colours are COLORREF values, blue in the high byte, so
// 0x0000E7 is red.
INSTANTIATE_TEST_SUITE_P(
    Types, AlarmArrival,
    ::testing::Values(ArrivalCase{1, 1, 1, 1, 5, ALARM_KIND_VIDEO_LOSS, L"VideoLose", 0x1882E7},
                      ArrivalCase{2, 1, 1, 2, 5, ALARM_KIND_EXTERNAL, L"OuterAlarm", 0x0000E7},
                      ArrivalCase{2, 2, 0, 8, 5, ALARM_KIND_HOST, L"HostAlarm", 0x00E800},
                      ArrivalCase{2, 2, 1, 2, 5, ALARM_KIND_HOST, L"HostAlarm", 0x00E800},
                      ArrivalCase{3, 1, 1, 3, 5, ALARM_KIND_MOTION, L"Motion Detect", 0x00E8E8},
                      ArrivalCase{4, 1, 1, 4, 5, ALARM_KIND_VIDEO_COVER, L"Video Cover", 0xE8E800},
                      ArrivalCase{7, 1, 1, 7, -1, ALARM_KIND_DISCONNECT, L"Discon", 0xFCA715},
                      ArrivalCase{7, 3, 0, 7, 5, ALARM_KIND_DISCONNECT, L"Discon", 0xFCA715},
                      ArrivalCase{7, 3, 1, 7, -1, ALARM_KIND_DISCONNECT, L"Discon", 0xFCA715},
                      ArrivalCase{5, 1, 1, 5, 5, ALARM_KIND_NONE, L"Full disk", 0xFFFFFF},
                      ArrivalCase{6, 1, 1, 6, 5, ALARM_KIND_NONE, L"Disk bug", 0xFFFFFF},
                      ArrivalCase{101, 3, 1, 101, 5, ALARM_KIND_NONE, L"", 0x00E800}),
    kavo::test::PrintedName());

tagAlarmSourceNames Names(const wchar_t* channel = L"Gate 1")
{
    tagAlarmSourceNames names;
    names.found = true;
    names.department = L"HQ";
    names.device = L"Yard DVR";
    names.channel = channel;
    return names;
}

TEST(AlarmRowTexts, DescriptionReadsPrefixKindAndNames)
{
    tagAlarmRowTexts texts;
    ASSERT_TRUE(BuildAlarmRowTexts(Alarm(1, 3), Names(), Identity, texts));
    EXPECT_EQ(texts.description, CString(L"Alarm(Motion Detect)! Histology: HQ, Device: Yard DVR, Channel: Gate 1"));
    EXPECT_EQ(texts.colour, 0x00E8E8u);
    EXPECT_EQ(texts.backColour, 0xFFFFFFu);

    tagAlarmInfo ended = Alarm(2, 1);
    // State 2 changes the prefix from "Alarm" to "AlarmDis"; the 19 characters compared below are
    // exactly that prefix and the bracketed kind.
    ended.state = 2;
    ASSERT_TRUE(BuildAlarmRowTexts(ended, Names(), Identity, texts));
    EXPECT_EQ(texts.description.Left(19), CString(L"AlarmDis(VideoLose)"));
}

// An empty channel name drops the whole ", Channel: " part instead of leaving a label with nothing
// after it.
TEST(AlarmRowTexts, DisconnectionWithoutChannelEndsAfterTheDevice)
{
    tagAlarmRowTexts texts;
    ASSERT_TRUE(BuildAlarmRowTexts(Alarm(1, 7), Names(L""), Identity, texts));
    EXPECT_EQ(texts.description, CString(L"Alarm(Discon)! Histology: HQ, Device: Yard DVR"));
}

TEST(AlarmRowTexts, OverLongNamesAreCutAtTheBound)
{
    tagAlarmSourceNames names = Names();
    // 400 characters push the text past the bound within the device name, so the cut must keep the
    // front and end at exactly kMaxDescriptionLength.
    names.device = CString(L'x', 400);
    tagAlarmRowTexts texts;
    ASSERT_TRUE(BuildAlarmRowTexts(Alarm(1, 1), names, Identity, texts));
    EXPECT_EQ(texts.description.GetLength(), kMaxDescriptionLength);
    EXPECT_EQ(texts.description.Left(36), CString(L"Alarm(VideoLose)! Histology: HQ, Dev"));
}

// Each refusal has a single cause: the first alarm is confirmed but its names are found, the
// second is unconfirmed but has default names.
TEST(AlarmRowTexts, ConfirmedOrVanishedAlarmsMakeNoRow)
{
    tagAlarmRowTexts texts;
    tagAlarmInfo confirmed = Alarm(1, 1);
    confirmed.confirmed = 1;
    EXPECT_FALSE(BuildAlarmRowTexts(confirmed, Names(), Identity, texts));
    EXPECT_FALSE(BuildAlarmRowTexts(Alarm(2, 1), tagAlarmSourceNames{}, Identity, texts));
}

TEST(AlarmFilter, AdmitsByCategoryAllOrLinkage)
{
    const tagAlarmInfo loss = Alarm(1, 1);
    tagAlarmInfo linked = Alarm(2, 3);
    // Linkage is independent of category, so this motion alarm passes filter 3 for its kind and
    // filter 7 for its linkage, besides filter 0.
    linked.linkage = 1;
    const tagAlarmInfo host = Alarm(3, 2, ALARM_SOURCE_HOST);
    // Filter by filter: video loss, motion with linkage, host alarm.
    const bool expected[kAlarmFilterCount][3] = {
        {true, true, true},   {true, false, false}, {false, false, false}, {false, true, false},
        {false, false, false}, {false, false, false}, {false, false, true}, {false, true, false},
    };
    for (int filter = 0; filter < kAlarmFilterCount; ++filter) {
        EXPECT_EQ(FilterAdmits(filter, loss), expected[filter][0]) << "filter " << filter;
        EXPECT_EQ(FilterAdmits(filter, linked), expected[filter][1]) << "filter " << filter;
        EXPECT_EQ(FilterAdmits(filter, host), expected[filter][2]) << "filter " << filter;
    }
    // An unlisted filter number refuses even the alarm that filter 0 admits.
    EXPECT_FALSE(FilterAdmits(9, loss));
}

TEST(AlarmSort, TimeLatestFirstThenEarliestFirst)
{
    std::map<int, tagAlarmInfo> alarms;
    alarms[1] = Alarm(1, 1, 1, 200);
    alarms[2] = Alarm(2, 1, 1, 100);
    alarms[3] = Alarm(3, 1, 1, 300);
    // Same time as alarm 1: the two stay in key order in both directions, so latest-first is not
    // simply the reverse of earliest-first.
    alarms[4] = Alarm(4, 1, 1, 200);
    EXPECT_EQ(Keys(SortAlarms(alarms, 2, true)), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(Keys(SortAlarms(alarms, 2, false)), (std::vector<int>{2, 1, 4, 3}));
}

// Unlike equal times, equal confirmation does not keep key order: unconfirmed alarms 1 and 3 come
// out as 3, 1 when placed first and as 1, 3 when placed last.
TEST(AlarmSort, ConfirmationPutsUnconfirmedFirstOrLast)
{
    std::map<int, tagAlarmInfo> alarms;
    alarms[1] = Alarm(1, 1);
    alarms[2] = Alarm(2, 1);
    alarms[2].confirmed = 1;
    alarms[3] = Alarm(3, 1);
    EXPECT_EQ(Keys(SortAlarms(alarms, 3, true)), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Keys(SortAlarms(alarms, 3, false)), (std::vector<int>{2, 1, 3}));
}

// An unranked alarm takes the rank of the one before it in key order, so its place depends on its
// neighbour's key. Alarms 3 and 4 then tie at 5 and stay in key order in both directions.
TEST(AlarmSort, KindByRankAndUnrankedKeepThePreviousRank)
{
    std::map<int, tagAlarmInfo> alarms;
    alarms[1] = Alarm(1, 7);                      // disconnection, 6
    alarms[2] = Alarm(2, 3);                      // motion, 1
    alarms[3] = Alarm(3, 2, ALARM_SOURCE_HOST);   // host, 5
    alarms[4] = Alarm(4, 101, ALARM_SOURCE_IDMS); // no rank: host's 5
    alarms[5] = Alarm(5, 1);                      // video loss, 3
    EXPECT_EQ(Keys(SortAlarms(alarms, 4, true)), (std::vector<int>{2, 5, 3, 4, 1}));
    EXPECT_EQ(Keys(SortAlarms(alarms, 4, false)), (std::vector<int>{1, 3, 4, 5, 2}));
    // Column 1 yields an empty list, not the alarms unsorted.
    EXPECT_TRUE(SortAlarms(alarms, 1, true).empty());
}

TEST(AlarmTime, FormatsLocalTimeFully)
{
    // Time 0 falls on a different date and hour in each time zone, so only the length and two
    // separators are checked.
    const CString text = FormatAlarmTime(0);
    EXPECT_EQ(text.GetLength(), 19);
    EXPECT_EQ(text.Mid(4, 1), CString(L"-"));
    EXPECT_EQ(text.Mid(13, 1), CString(L":"));
}

} // namespace
