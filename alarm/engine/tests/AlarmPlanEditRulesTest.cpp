/*
 * Checks the rules behind editing alarm plans: finding a free id, proposing and checking names,
 * settling edits on save, and storing and showing the times of an entry. The rules are plain
 * functions over a plan map or a single plan, so they are called directly, without a window. Name
 * and time checks run from tables of cases, where each case's label becomes part of the test's
 * name.
 */
#include "alarm/engine/AlarmPlanEditRules.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "alarm/engine/tests/EditorRecordsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ids run from 0 to 255, so plans 0 and 2 leave 1 as the lowest gap. A map holding the single id
// 256 gives -1 even though the lower ids are free.
TEST(AlarmPlanEditRules, FreeIdIsTheLowestGapAndNoneWhenFullOrOutOfRange)
{
    EXPECT_EQ(GetFreePlanId({}), 0);
    EXPECT_EQ(GetFreePlanId(Plans({Plan(0, L"a"), Plan(2, L"b")})), 1);
    AlarmPlanMap full;
    for (int id = 0; id <= 255; ++id)
        full[id] = Plan(id, std::to_wstring(id));
    EXPECT_EQ(GetFreePlanId(full), -1);
    EXPECT_EQ(GetFreePlanId(Plans({Plan(256, L"a")})), -1);
}

// For id 1 the search starts at Project2; that and Project3 are taken, so the result is Project4.
TEST(AlarmPlanEditRules, DefaultNameStartsAtIdPlusOneAndSkipsNamesInUse)
{
    EXPECT_EQ(MakeDefaultPlanName({}, 0, L"Project"), L"Project1");
    EXPECT_EQ(MakeDefaultPlanName(Plans({Plan(0, L"Project2"), Plan(2, L"Project3")}), 1, L"Project"), L"Project4");
}

struct PlanNameCase
{
    const char* label;
    int id;
    std::wstring name;
    PlanNameCheck expected;
};

class PlanNameTest : public ::testing::TestWithParam<PlanNameCase>
{
};

TEST_P(PlanNameTest, ChecksLengthThenUniqueness)
{
    // The limit is 31 bytes, not characters, and the byte count of a non-ASCII name depends on the
    // code page. In UTF-8 the eleven accented letters below take 22 bytes and pass.
    const CCodePageScope codePage("UTF-8");
    const AlarmPlanMap plans = Plans({Plan(0, L"Night"), Plan(1, L"Day")});
    EXPECT_EQ(CheckPlanName(plans, GetParam().id, GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanNameTest,
    ::testing::Values(PlanNameCase{"EmptyIsRefused", 0, L"", PlanNameCheck::kBadLength},
                      PlanNameCase{"ThirtyOneBytesPass", 0, std::wstring(31, L'a'), PlanNameCheck::kAccepted},
                      PlanNameCase{"ThirtyTwoBytesAreRefused", 0, std::wstring(32, L'a'), PlanNameCheck::kBadLength},
                      PlanNameCase{"WideCharactersCountInBytes", 0, std::wstring(11, L'\u00e9'),
                                   PlanNameCheck::kAccepted},
                      PlanNameCase{"OwnNameIsKept", 1, L"Day", PlanNameCheck::kAccepted},
                      PlanNameCase{"AnotherPlansNameIsRefused", 1, L"Night", PlanNameCheck::kExists}),
    [](const ::testing::TestParamInfo<PlanNameCase>& info) { return std::string(info.param.label); });

TEST(AlarmPlanEditRules, SaveStoresEditedPlansDropsDeletedAndNamesTheCurrent)
{
    AlarmPlanMap plans = Plans({Plan(0, L"Old", kChangeDeleted), Plan(1, L"Draft", kChangeEditing), Plan(2, L"Kept")});
    std::wstring name = L"Renamed";
    ApplyPlanSave(plans, 1, name);
    EXPECT_EQ(plans.count(0), 0u);
    EXPECT_EQ(name, L"Old");
    EXPECT_EQ(plans.at(1).change, kChangeStored);
    EXPECT_EQ(PlanName(plans.at(1)), L"Old");
    // -1 means that no plan is left with unsaved edits.
    EXPECT_EQ(FirstEditedPlan(plans), -1);
}

// Times of day on the day of `now`, whatever the time zone.
struct EntryTimeCase
{
    const char* label;
    std::wstring start;
    std::wstring end;
    bool stored;
    // Read only when stored is true; the refused case fills them with zeros.
    int startHour, startMinute, startSecond;
    int endHour, endMinute, endSecond;
};

class EntryTimesTest : public ::testing::TestWithParam<EntryTimeCase>
{
};

TEST_P(EntryTimesTest, StoresTheCellsOrRefusesAnEndNotAfterItsStart)
{
    const std::time_t now = LocalTime(2026, 6, 10, 9, 30, 0);
    tagAlarmPlan plan = Plan(0, L"P");
    tagAlarmTask entry;
    // The times an empty cell must leave in place: 01:00:00 to 02:00:59.
    entry.start = LocalTime(2026, 6, 10, 1, 0, 0);
    entry.end = LocalTime(2026, 6, 10, 2, 0, 59);
    plan.entries = {entry};
    const EntryTimeCase& c = GetParam();
    // A start cell gets second 0 and an end cell second 59. Equal texts therefore still make a
    // valid entry: 10:00 and 10:00 become 10:00:00 to 10:00:59.
    EXPECT_EQ(StoreEntryTimes(plan, {{c.start, c.end}}, now), c.stored);
    if (!c.stored) {
        // A refusal must leave the old start in place, not a half-stored entry.
        EXPECT_EQ(plan.entries[0].start, entry.start);
        return;
    }
    EXPECT_EQ(plan.entries[0].start, LocalTime(2026, 6, 10, c.startHour, c.startMinute, c.startSecond));
    EXPECT_EQ(plan.entries[0].end, LocalTime(2026, 6, 10, c.endHour, c.endMinute, c.endSecond));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryTimesTest,
    ::testing::Values(EntryTimeCase{"StartSecondZeroEndSecondFiftyNine", L"08:15", L"17:45", true, 8, 15, 0, 17, 45, 59},
                      EntryTimeCase{"EqualTextsAreAccepted", L"10:00", L"10:00", true, 10, 0, 0, 10, 0, 59},
                      EntryTimeCase{"EndAMinuteBeforeStartIsRefused", L"10:00", L"09:59", false, 0, 0, 0, 0, 0, 0},
                      EntryTimeCase{"EmptyCellsKeepTheirTimes", L"", L"", true, 1, 0, 0, 2, 0, 59},
                      EntryTimeCase{"EmptyEndKeepsItsTime", L"01:30", L"", true, 1, 30, 0, 2, 0, 59}),
    [](const ::testing::TestParamInfo<EntryTimeCase>& info) { return std::string(info.param.label); });

TEST(AlarmPlanEditRules, TimeOfDayIsShownAsHourAndMinute)
{
    EXPECT_EQ(FormatTimeOfDay(LocalTime(2008, 1, 1, 23, 59, 0)), L"23:59");
    EXPECT_EQ(FormatTimeOfDay(LocalTime(2008, 1, 1, 0, 0, 0)), L"00:00");
}

} // namespace
