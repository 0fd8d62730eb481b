/*
 * Checks how plan XML becomes a map of weekly recording periods, and how a moment is tested
 * against them. The table-driven cases feed small documents to ReadRecordPlans and compare keys,
 * minutes, periods and day counts; separate tests cover alarm plans, missing documents, the edges
 * of a period and the number helpers. Malformed or out-of-range elements are expected to be
 * skipped one by one, leaving the rest of the document in force.
 */
#include "schemes/RecordPlanFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The document is destroyed on return, so the plans that the tests read cannot lean on its nodes
// or strings. The result is null when the text has no root element.
std::unique_ptr<RecordPlanMap> Parse(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    return ReadRecordPlans(document);
}

std::unique_ptr<RecordPlanMap> ParseAlarm(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    return ReadAlarmRecordPlans(document);
}

// One period as "day slot begin-end".
std::string Periods(const tagRecordPlanTask& task)
{
    std::string out;
    for (int day = 0; day < tagRecordPlanTask::kDays; ++day) {
        for (int slot = 0; slot < tagRecordPlanDay::kSlots; ++slot) {
            // An empty begin text marks an unused slot, so only filled slots appear in the output.
            if (task.days[day].begin[slot][0] == 0)
                continue;
            out += std::to_string(day) + " " + std::to_string(slot) + " " + task.days[day].begin[slot] + "-" +
                   task.days[day].end[slot] + ";";
        }
    }
    return out;
}

// One document with what it must give. The fields from minutes on describe only the record under
// the first key, and day picks the weekday whose count is compared.
struct tagFileCase
{
    const char* name;
    const char* xml;
    int minutes;
    // In the order the map yields them, which is ascending: the last case lists device 12 before
    // device 3 and still expects {304, 1201}.
    std::vector<int> keys;
    const char* periodsOfFirst;   // Periods() of the record under the first key
    int countOfDay;               // the day count of weekday `day` of that record
    int day;
};

class RecordPlanFileCases : public testing::TestWithParam<tagFileCase>
{
};

TEST_P(RecordPlanFileCases, ReadsKeysAndPeriods)
{
    const tagFileCase& c = GetParam();
    auto plans = Parse(c.xml);
    ASSERT_NE(plans, nullptr);
    std::vector<int> keys;
    for (const auto& [key, task] : *plans)
        keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
    // Without keys there is no first record, and at() below would have nothing to look up.
    if (c.keys.empty())
        return;
    const tagRecordPlanTask& first = *plans->at(c.keys[0]);
    // A root that lacks the attribute or has another name gives 15, while an attribute that is not
    // a number gives 0.
    EXPECT_EQ(first.minutes, c.minutes);
    EXPECT_EQ(first.kind, 0);
    // A period that runs past midnight, such as 22:00 to 06:00, is dropped whole rather than split
    // over two days; its neighbour in slot 1 stays.
    EXPECT_EQ(Periods(first), c.periodsOfFirst);
    // The count follows accepted periods, not filled slots: two periods for slot 2 give a count of
    // 2, although only the later one, 03:00:00-04:00:59, remains.
    EXPECT_EQ(first.days[c.day].count, c.countOfDay);
}

// Values are taken by position, not by attribute name: Dev/Chl and d/c read alike. A task gives
// device then channel, a weekday has its day second, and a period lists slot, begin hour, begin
// minute, end hour, end minute. Device 12 with channel 3 becomes key 12 * 100 + 3 = 1203. The end
// minute is included to its last second, so 8:00 to 8:00 is stored as 08:00:00-08:00:59. Weekdays
// run from 0 to 6 and an element with too few attributes is skipped.
const tagFileCase kFileCases[] = {
    {"RootMinutesAndOnePeriod",
     R"(<RecordScheme Time="30"><RecordTaskInfo Dev="12" Chl="3"><WeekDayInfo a="1" Day="1">
        <PeriodList s="0" bh="8" bm="0" eh="8" em="0"/></WeekDayInfo></RecordTaskInfo></RecordScheme>)",
     30, {1203}, "1 0 08:00:00-08:00:59;", 1, 1},
    {"RootWithoutAttributeGives15",
     R"(<RecordScheme><RecordTaskInfo d="7" c="1"/></RecordScheme>)", 15, {701}, "", 0, 0},
    {"RootOfAnotherNameGives15",
     R"(<Plans m="30"><RecordTaskInfo d="7" c="1"/></Plans>)", 15, {701}, "", 0, 0},
    {"PeriodCrossingMidnightIsDropped",
     R"(<RecordScheme m="15"><RecordTaskInfo d="5" c="2"><WeekDayInfo x="x" d="0">
        <PeriodList s="0" bh="22" bm="0" eh="6" em="0"/><PeriodList s="1" bh="9" bm="30" eh="10" em="15"/>
        </WeekDayInfo></RecordTaskInfo></RecordScheme>)",
     15, {502}, "0 1 09:30:00-10:15:59;", 1, 0},
    {"SameSlotTwiceCountsTwoKeepsTheLater",
     R"(<RecordScheme m="15"><RecordTaskInfo d="5" c="2"><WeekDayInfo x="" d="3">
        <PeriodList s="2" bh="1" bm="0" eh="2" em="0"/><PeriodList s="2" bh="3" bm="0" eh="4" em="0"/>
        </WeekDayInfo></RecordTaskInfo></RecordScheme>)",
     15, {502}, "3 2 03:00:00-04:00:59;", 2, 3},
    {"NestedWeekDayTakesTheInnerDay",
     R"(<RecordScheme m="15"><RecordTaskInfo d="5" c="2"><WeekDayInfo x="" d="1"><WeekDayInfo x="" d="6">
        <PeriodList s="0" bh="1" bm="0" eh="2" em="0"/></WeekDayInfo></WeekDayInfo></RecordTaskInfo></RecordScheme>)",
     15, {502}, "6 0 01:00:00-02:00:59;", 1, 6},
    {"PeriodWithoutWeekdayIsIgnored",
     R"(<RecordScheme m="15"><RecordTaskInfo d="5" c="2"><PeriodList s="0" bh="1" bm="0" eh="2" em="0"/>
        </RecordTaskInfo></RecordScheme>)",
     15, {502}, "", 0, 0},
    {"ShortElementsAreSkipped",
     R"(<RecordScheme m="15"><RecordTaskInfo d="9"/><RecordTaskInfo d="5" c="2"><WeekDayInfo d="1"/>
        <WeekDayInfo x="" d="2"><PeriodList s="0" bh="1" bm="0" eh="2"/></WeekDayInfo></RecordTaskInfo></RecordScheme>)",
     15, {502}, "", 0, 2},
    {"OutOfRangeValuesAreSkipped",
     R"(<RecordScheme m="15"><RecordTaskInfo d="5" c="2"><WeekDayInfo x="" d="7">
        <PeriodList s="0" bh="1" bm="0" eh="2" em="0"/></WeekDayInfo><WeekDayInfo x="" d="4">
        <PeriodList s="6" bh="1" bm="0" eh="2" em="0"/><PeriodList s="0" bh="24" bm="0" eh="2" em="0"/>
        <PeriodList s="1" bh="1" bm="60" eh="2" em="0"/><PeriodList s="-1" bh="1" bm="0" eh="2" em="0"/>
        </WeekDayInfo></RecordTaskInfo></RecordScheme>)",
     15, {502}, "", 0, 4},
    {"SecondRecordOfAChannelReplacesTheFirst",
     R"(<RecordScheme m="15"><RecordTaskInfo d="5" c="2"><WeekDayInfo x="" d="1">
        <PeriodList s="0" bh="1" bm="0" eh="2" em="0"/></WeekDayInfo></RecordTaskInfo>
        <RecordTaskInfo d="5" c="2"/></RecordScheme>)",
     15, {502}, "", 0, 1},
    {"TasksFoundAnywhereAndNonNumericReadAsZero",
     R"(<RecordScheme m="abc"><Group><RecordTaskInfo d="12x" c="1"/></Group><RecordTaskInfo d="3" c="4"/>
        </RecordScheme>)",
     0, {304, 1201}, "", 0, 0},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, RecordPlanFileCases, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<tagFileCase>& info) { return info.param.name; });

TEST(RecordPlanFile, DocumentWithoutRootGivesNothing)
{
    EXPECT_EQ(Parse(""), nullptr);
    // An XML declaration is not a root element, so this document counts as empty too.
    EXPECT_EQ(ParseAlarm("<?xml version=\"1.0\"?>"), nullptr);
    EXPECT_EQ(LoadRecordPlanFile("/nonexistent/admin/xml/RecordPlan.xml"), nullptr);
    EXPECT_EQ(LoadRecordPlanFile(nullptr), nullptr);
}

TEST(RecordPlanFile, AlarmPlansAreKeyedByDeviceChannelAndKind)
{
    // The kind comes from the enclosing AlarmRecordTaskInfo, at whatever depth the detail sits:
    // device 8, nested in another detail, still gets kind 3. The detail for device 9 has no such
    // parent and adds no plan.
    auto plans = ParseAlarm(R"(<AnyRoot><AlarmRecordTaskInfo k="3">
        <AlarmRecordPlanDetail d="7" c="1"><WeekDayInfo x="" d="2"><PeriodList s="0" bh="10" bm="0" eh="11" em="0"/>
        </WeekDayInfo><AlarmRecordPlanDetail d="8" c="2"/></AlarmRecordPlanDetail></AlarmRecordTaskInfo>
        <AlarmRecordTaskInfo k="1"><Wrap><AlarmRecordPlanDetail d="7" c="1"/></Wrap></AlarmRecordTaskInfo>
        <AlarmRecordPlanDetail d="9" c="9"/><AlarmRecordTaskInfo/></AnyRoot>)");
    ASSERT_NE(plans, nullptr);
    std::vector<int> keys;
    for (const auto& [key, task] : *plans)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{70101, 70103, 80203}));
    const tagRecordPlanTask& task = *plans->at(7 * 10000 + 1 * 100 + 3);
    EXPECT_STREQ(task.device, "7");
    EXPECT_EQ(task.channel, 1);
    EXPECT_EQ(task.kind, 3);
    // Alarm plans get no default length: this root has no attribute either, yet the result is 0
    // and not the 15 of an ordinary plan.
    EXPECT_EQ(task.minutes, 0);
    EXPECT_EQ(Periods(task), "2 0 10:00:00-11:00:59;");
}

TEST(RecordPlanFile, PeriodTestAtItsEdges)
{
    auto plans = Parse(R"(<RecordScheme m="15"><RecordTaskInfo d="1" c="1"><WeekDayInfo x="" d="2">
        <PeriodList s="3" bh="8" bm="0" eh="9" em="30"/></WeekDayInfo></RecordTaskInfo></RecordScheme>)");
    ASSERT_NE(plans, nullptr);
    const tagRecordPlanTask& task = *plans->at(101);
    // Fills only the weekday and the time of day; the date stays zero, so the period test has to
    // decide without it.
    const auto at = [](int wday, int h, int m, int s) {
        std::tm t{};
        t.tm_wday = wday;
        t.tm_hour = h;
        t.tm_min = m;
        t.tm_sec = s;
        return t;
    };
    EXPECT_FALSE(IsInPlanPeriod(task, at(2, 7, 59, 59)));
    EXPECT_TRUE(IsInPlanPeriod(task, at(2, 8, 0, 0)));
    EXPECT_TRUE(IsInPlanPeriod(task, at(2, 9, 30, 59)));
    EXPECT_FALSE(IsInPlanPeriod(task, at(2, 9, 31, 0)));
    EXPECT_FALSE(IsInPlanPeriod(task, at(3, 8, 30, 0))) << "another weekday";
    EXPECT_FALSE(IsInPlanPeriod(task, at(2, 0, 0, 0))) << "an empty slot is no period at midnight";
    // 08:30 on this weekday lies inside the period, so the false comes from the callback alone.
    EXPECT_FALSE(IsInPlanPeriod(task, at(2, 8, 30, 0), [] { return false; })) << "a stop ends the test";
}

TEST(RecordPlanFile, KeysFollowTheirTextForm)
{
    EXPECT_EQ(RecordPlanKey(12, 3), 1203);
    EXPECT_EQ(RecordPlanKey(99999, 99), 9999999);
    // 7 * 10000 + 1 * 100 + 3: the kind takes the last two digits and the channel the two before
    // them.
    EXPECT_EQ(AlarmRecordPlanKey(7, 1, 3), 70103);
    EXPECT_EQ(LeadingDecimal("00012"), 12);
    // Leading blanks are skipped, a sign is accepted and reading ends at the first character that
    // is not a digit.
    EXPECT_EQ(LeadingDecimal(" -4x"), -4);
    // Too large a number stops at the largest int instead of wrapping round to some other key.
    EXPECT_EQ(LeadingDecimal("99999999999"), 2147483647);
    EXPECT_EQ(LeadingDecimal(nullptr), 0);
}

} // namespace
