/*
 * Checks the functions behind a record search with literal values: the stretch of time to ask for,
 * the packing of the routing word, the byte layout of the request and of the log line, and the
 * texts shown for codes, numbers and clock times. The stretch rules run as a table through one
 * parameterised test, with local times built by At under a fixed Berlin zone. The built records
 * are not sent anywhere but read back field by field.
 */
#include "playback/RecordSearch.h"

#include "platform/dorvan/DorvanRecords.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the fields as local time in the zone in force at the call, so a test that needs fixed
// values sets its ScopedTimeZone first.
__time64_t At(int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 leaves it to the runtime whether daylight saving applies. On 29 March both offsets occur
    // in Berlin, so a fixed 0 or 1 would move some of the times by an hour.
    t.tm_isdst = -1;
    return _mktime64(&t);
}

struct StretchCase
{
    const char* name;
    // Non-zero makes the second date the other end of the stretch. With 0 it has no effect, so 27
    // March is missing from the whole-day row.
    int secondDate;
    bool located;
    int timeHour;              // -1: no time given
    // In minutes, for a located query without a time: 0 gives 10, 15 gives 15 and 500 is cut to
    // 60.
    int goToPlaybackBefore;
    // Expected begin and end as (month, day, hour, minute, second).
    int begin[5];
    int end[5];
    bool expectLocated;
};

// The first date is 29 March 14:20 (the daylight-saving change day in
// Berlin), the second 27 March 09:00, now 29 March 18:00.
const StretchCase kStretchCases[] = {
    {"WholeDayOfTheFirstDate", 0, false, -1, 0, {3, 29, 0, 0, 30}, {3, 29, 23, 59, 59}, false},
    {"TwoDatesInEitherOrder", 1, false, -1, 0, {3, 27, 9, 0, 0}, {3, 29, 14, 20, 0}, false},
    {"LocatedAtATimeTakesTheTwoMinutesBefore", 0, true, 16, 0, {3, 29, 15, 58, 0}, {3, 29, 16, 0, 0}, true},
    {"LocatedWithoutTimeTakesTenMinutesWhileTheSettingIsZero", 0, true, -1, 0, {3, 29, 17, 50, 0},
     {3, 29, 18, 0, 0}, true},
    {"LocatedWithoutTimeTakesTheSetting", 0, true, -1, 15, {3, 29, 17, 45, 0}, {3, 29, 18, 0, 0}, true},
    {"LocatedWithoutTimeKeepsTheSettingToAnHour", 0, true, -1, 500, {3, 29, 17, 0, 0}, {3, 29, 18, 0, 0}, true},
};

class QueryStretch : public testing::TestWithParam<StretchCase>
{
};

TEST_P(QueryStretch, Covers)
{
    ScopedTimeZone zone("Europe/Berlin");
    const StretchCase& c = GetParam();
    // 0 stands for no time given. At must run after the zone is set, as its result depends on it.
    const __time64_t time = c.timeHour < 0 ? 0 : At(3, 29, c.timeHour, 0);
    const tagQueryStretch s = ComputeQueryStretch(c.secondDate, c.located, time, At(3, 29, 14, 20),
                                                  At(3, 27, 9, 0), At(3, 29, 18, 0), c.goToPlaybackBefore);
    EXPECT_EQ(s.begin, At(c.begin[0], c.begin[1], c.begin[2], c.begin[3], c.begin[4]));
    EXPECT_EQ(s.end, At(c.end[0], c.end[1], c.end[2], c.end[3], c.end[4]));
    EXPECT_EQ(s.located, c.expectLocated);
    // Swapping the two dates gives the same stretch.
    if (c.secondDate) {
        // Now and the setting are 0 here, yet the result must equal the first one: neither counts
        // between two given dates.
        const tagQueryStretch swapped = ComputeQueryStretch(1, false, 0, At(3, 27, 9, 0), At(3, 29, 14, 20), 0, 0);
        EXPECT_EQ(swapped.begin, s.begin);
        EXPECT_EQ(swapped.end, s.end);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, QueryStretch, testing::ValuesIn(kStretchCases),
                         [](const testing::TestParamInfo<StretchCase>& info) { return info.param.name; });

// The requester takes the low two bits and the day the fourteen above. Day 9584 for requester 1
// gives 38336 + 1 = 38337, which is over 32767, so the word must be handled as unsigned for the
// day to come back.
TEST(RoutingWord, HoldsTheDayAboveTheRequesterAndWrapsAt16Bits)
{
    EXPECT_EQ(MakeRoutingWord(9584, RECORD_REQUESTER_PLAYBACK), (9584 << 2) | 1);
    EXPECT_EQ(RoutingRequester(MakeRoutingWord(9584, RECORD_REQUESTER_SLICE)), 3);
    EXPECT_EQ(RoutingDay(MakeRoutingWord(9584, RECORD_REQUESTER_DOWNLOAD)), 9584);
    // Day 16384 (in 2044) no longer fits: only the requester bits survive.
    EXPECT_EQ(MakeRoutingWord(16384, RECORD_REQUESTER_PLAYBACK), 1);
    // A negative day must not spill into the two requester bits.
    EXPECT_EQ(RoutingRequester(MakeRoutingWord(-1, RECORD_REQUESTER_PLAYBACK)), 1);
}

TEST(RecordQueryRequest, CarriesEveryFieldAtItsOffset)
{
    tagRecordQuery q;
    q.sequence = 65000;
    q.routing = MakeRoutingWord(9584, 1);
    q.source = 3;
    q.type = 6;
    q.channel = 5;
    q.begin = 1774740630u;
    q.end = 1774823999u;
    q.deviceId = "2001";
    const tagLogicMsg r = BuildRecordQueryRequest(q);
    EXPECT_EQ(r.code, DORVAN_RECORD_SEARCH);
    // Taken as a signed 16-bit value, 65000 reads as -536; the cast brings it back. The routing
    // word 38337 needs the same.
    EXPECT_EQ(static_cast<uint16_t>(r.GetInt16(4)), 65000);
    EXPECT_EQ(static_cast<uint16_t>(r.GetInt16(6)), (9584 << 2) | 1);
    EXPECT_EQ(r.GetInt16(8), 3);
    EXPECT_EQ(r.GetInt16(10), 6);
    EXPECT_EQ(r.GetInt(12), 5);
    EXPECT_EQ(static_cast<uint32_t>(r.GetInt(32)), q.begin);
    EXPECT_EQ(static_cast<uint32_t>(r.GetInt(36)), q.end);
    EXPECT_EQ(r.GetDeviceId(), "2001");
}

// The text may take 767 bytes, with the terminator at index 767. 767 / 3 is 255 with 2 left over,
// and filling those 2 would leave a broken UTF-8 character at the end, so 765 bytes are written.
TEST(RecordQueryLog, TextIsCutOnACharacterBoundaryInsideItsField)
{
    tagRecordQueryLog line;
    line.failed = true;
    line.type = 6;
    line.count = 8;
    line.channel = 3;
    line.begin = 100;
    line.end = 200;
    line.deviceId = "D1";
    // 300 three-byte characters: 900 bytes of UTF-8.
    const CString text(std::wstring(300, L'\x4E2D').c_str());
    const tagLogicMsg r = BuildRecordQueryLog(line, text);
    EXPECT_EQ(r.code, DORVAN_LOG_RECORD_QUERY);
    EXPECT_EQ(r.GetInt(8), 1);
    EXPECT_EQ(r.GetInt16(12), 6);
    EXPECT_EQ(r.GetInt(16), 8);
    // The channel is read as 64 bits here, while the search request has it in 32 bits at offset
    // 12.
    EXPECT_EQ(r.GetInt64(32), 3);
    EXPECT_EQ(r.GetInt(40), 100);
    EXPECT_EQ(r.GetInt(44), 200);
    EXPECT_EQ(r.GetDeviceId(), "D1");
    const std::string written = r.GetLongText();
    EXPECT_EQ(written.size(), 765u) << "255 whole characters within 767 bytes";
    EXPECT_EQ(r.longText[767], '\0');
}

// Sources are known for codes 1 to 3 and types for 1 to 8, and the two differ: 2 is Device as a
// source but External as a type. An unknown type still yields the text of code 6, so the return
// value -1 is what tells them apart.
TEST(RecordTexts, FollowTheCodeTable)
{
    struct Row
    {
        int code;
        int sourceResult;
        const wchar_t* source;
        int typeResult;
        const wchar_t* type;
        const wchar_t* log;
    };
    const Row rows[] = {
        {1, 0, L"All", 0, L"All", L"All record source"},
        {2, 0, L"Device", 0, L"External", L"Alarm Record"},
        {3, 0, L"Center", 0, L"Motion", L"Dynamic Detect record"},
        {4, -1, L"", 0, L"Manual", L"hand"},
        {5, -1, L"", 0, L"Card", L"Card Record"},
        {6, -1, L"", 0, L"normal", L"TimeRecord"},
        {7, -1, L"", 0, L"Lose", L"VideoLose record"},
        {8, -1, L"", 0, L"Cover", L"Video Cover record"},
        {9, -1, L"", -1, L"normal", L""},
        {0, -1, L"", -1, L"normal", L""},
    };
    for (const Row& row : rows) {
        CString source, type;
        EXPECT_EQ(RecordSourceText(row.code, source), row.sourceResult) << row.code;
        EXPECT_EQ(std::wstring(source.GetString()), row.source) << row.code;
        EXPECT_EQ(RecordTypeText(row.code, type), row.typeResult) << row.code;
        EXPECT_EQ(std::wstring(type.GetString()), row.type) << row.code;
        EXPECT_EQ(std::wstring(RecordTypeLogText(row.code).GetString()), row.log) << row.code;
    }
}

// The list texts written without the formatter read as the formatter wrote them.
TEST(RecordTexts, ListNumbersAndClocksReadAsFormatted)
{
    // Takes in the ends of the 32-bit and 64-bit ranges. The lowest 64-bit value has no positive
    // counterpart, so a conversion that simply negates first would go wrong on it; for the same
    // reason it is written here as a subtraction.
    for (const long long value : {0LL, 7LL, 10LL, 2147483647LL, -1LL, -2147483648LL, -9223372036854775807LL - 1}) {
        CString formatted;
        formatted.Format(L"%lld", value);
        EXPECT_EQ(std::wstring(DecimalText(value).GetString()), std::wstring(formatted.GetString())) << value;
    }
    // Midnight and 09:05:07 need leading zeros. No zone is set, because the expected text is made
    // from the same time by _localtime64_s in whatever zone the machine uses.
    for (const __time64_t time : {At(3, 29, 0, 0, 0), At(3, 29, 9, 5, 7), At(12, 31, 23, 59, 59)}) {
        std::tm t{};
        _localtime64_s(&t, &time);
        CString formatted;
        formatted.Format(L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
        EXPECT_EQ(std::wstring(FormatClockTime(time).GetString()), std::wstring(formatted.GetString())) << time;
    }
}

} // namespace
