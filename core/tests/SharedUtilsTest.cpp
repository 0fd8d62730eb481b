/*
 * Checks small shared helpers: range sorts that carry a parallel array along, a bounded string
 * comparison, a wrapping id counter, a count of local days since 2000 and the start-up splash
 * steps. The sorts work in place on local arrays, while the id counter and the splash keep state
 * between calls. Those tests therefore measure from whatever value they find instead of assuming a
 * fresh start.
 */
#include "core/base/SharedUtils.h"
#include "core/base/Sorts.h"
#include "core/context/SplashSteps.h"
#include "core/tests/LangTestFolder.h"
#include "platform/ostel/Ostel.h"
#include "platform/ostel/OstelTest.h"
#include "platform/win/GdiObject.h"
#include "platform/testing/ScopedTimeZone.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Sorts, IntsAscendingWithinTheRangeOnly)
{
    int values[] = {9, 3, 1, 2, 0};
    // Both bounds are inclusive: indexes 1 to 3 hold 3, 1, 2 and become 1, 2, 3, while the 9
    // before and the 0 after them stay put.
    SortInts(values, 1, 3);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{9, 1, 2, 3, 0}));

    int single[] = {5, 4};
    SortInts(single, 1, 1);
    EXPECT_EQ(std::vector<int>(single, single + 2), (std::vector<int>{5, 4}));
    // A last index below the first is an empty range, and a null array has to return before any
    // element is read.
    SortInts(single, 1, 0);
    SortInts(nullptr, 0, 1);
    EXPECT_EQ(std::vector<int>(single, single + 2), (std::vector<int>{5, 4}));
}

TEST(Sorts, ParallelValuesFollowTheirKeys)
{
    int keys[] = {2, 2, 1};
    int parallel[] = {20, 21, 10};
    SortIntsWithIndex(keys, 0, parallel, 2);
    EXPECT_EQ(std::vector<int>(keys, keys + 3), (std::vector<int>{1, 2, 2}));
    // The order of the two equal keys is left open, so 20 and 21 may land either way round.
    // Dividing by 10 ties each value to its key, and the sum 41 shows that neither was lost or
    // doubled.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parallel[i] / 10, keys[i]) << i;
    EXPECT_EQ(parallel[1] + parallel[2], 41);

    String256 names[3] = {"cam-b", "cam-c", "cam-a"};
    int numbers[] = {3, 1, 2};
    // Here the numbers are the keys and the strings follow: 1 brings cam-c, 2 brings cam-a and 3
    // brings cam-b.
    SortIntsWithStrings(names, numbers, 0, 2);
    EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_STREQ(names[0], "cam-c");
    EXPECT_STREQ(names[1], "cam-a");
    EXPECT_STREQ(names[2], "cam-b");
}

TEST(Sorts, StringsByUnsignedBytesWithWholeSlotsExchanged)
{
    // Byte 0xE4 is 228 unsigned and sorts after 'a' (97); compared as signed char it would be
    // negative and come first.
    String256 names[4] = {"abd", "\xE4\xB8\xAD", "ab", "abc"};
    // A byte after the terminator travels with its slot.
    names[2][200] = 'Z';
    int ids[] = {0, 1, 2, 3};
    SortStrings256(ids, names, 0, 3);
    EXPECT_STREQ(names[0], "ab");
    EXPECT_EQ(names[0][200], 'Z');
    EXPECT_STREQ(names[1], "abc");
    EXPECT_STREQ(names[2], "abd");
    EXPECT_STREQ(names[3], "\xE4\xB8\xAD");
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{2, 3, 0, 1}));
}

TEST(Sorts, CompareStrings256Answers)
{
    struct Case
    {
        const char* a;
        const char* b;
        // 0 means equal, 1 that a is greater, 2 that b is greater and -1 that one of them is null.
        // A prefix counts as the smaller string.
        int expected;
    };
    const Case cases[] = {{"abc", "abd", 2}, {"abd", "abc", 1}, {"ab", "abc", 2}, {"abc", "ab", 1},
                          {"", "", 0},       {"abc", "abc", 0}, {"\xFF", "a", 1}, {nullptr, "a", -1},
                          {"a", nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareStrings256(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");

    // Two full slots without a terminator compare equal rather than run on.
    String256 a;
    String256 b;
    std::memset(a, 'x', sizeof a);
    std::memset(b, 'x', sizeof b);
    EXPECT_EQ(CompareStrings256(a, b), 0);
}

TEST(SequenceId, RunsFromTenToTheWrapAndStartsAgain)
{
    int previous = NextSequenceId();
    bool wrapped = false;
    // The range 10 to 65534 has 65525 values, so 65536 rounds reach the wrap from any starting
    // point.
    for (int i = 0; i < 0x10000 && !wrapped; ++i) {
        const int next = NextSequenceId();
        ASSERT_GE(next, 10);
        ASSERT_LE(next, 65534);
        if (previous == 65534) {
            EXPECT_EQ(next, 10);
            wrapped = true;
        } else {
            ASSERT_EQ(next, previous + 1);
        }
        previous = next;
    }
    EXPECT_TRUE(wrapped);
    // The loop stopped on the call that returned 10, so 11 follows.
    EXPECT_EQ(NextSequenceId(), 11);
}

struct DayCase
{
    int year, month, day, hour, minute, second;
    int expected;
};

class DaysSince2000Cases : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DaysSince2000Cases, CountsWholeLocalDays)
{
    ScopedTimeZone zone(GetParam());
    // Midnight opening 2000-01-01 still gives -1, and day 0 starts one second later. March 1 gives
    // 31 + 29 = 60 because 2000 is a leap year, which also makes the next January 1 come out as
    // 366.
    const DayCase cases[] = {
        {2000, 1, 2, 0, 0, 0, 1},      {2000, 1, 1, 0, 0, 0, -1},  {2000, 1, 1, 23, 59, 59, 0},
        {1999, 12, 31, 23, 59, 59, -1}, {2000, 1, 1, 0, 0, 1, 0},  {2000, 3, 1, 0, 0, 0, 60},
        {2001, 1, 1, 0, 0, 0, 366},
    };
    for (const DayCase& c : cases) {
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // -1 lets the library work out whether daylight saving applies; a fixed value could shift
        // the time by an hour in New York.
        local.tm_isdst = -1;
        EXPECT_EQ(DaysSince2000(_mktime64(&local)), c.expected)
            << GetParam() << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, DaysSince2000Cases, ::testing::Values("UTC", "Asia/Shanghai", "America/New_York"),
                         kavo::test::PrintedName());

// Each start-up step shows its translated text on the splash and advances
// the progress by 10; indexes past the ten steps show nothing.
TEST(SplashSteps, ShowTheTranslatedStepAndAdvanceByTen)
{
    CLangTestFolder folder;
    folder.WriteLanguage("Italian", "[String]\nLoad ActiveX=Carica#i#controlli\nCreate VideoMonitor=Crea\n");
    folder.Select(3);
    std::vector<DWORD> bits(64 * 32, 0x00404040);
    const HBITMAP picture = ::CreateBitmap(64, 32, 1, 32, bits.data());
    ASSERT_EQ(SetSplashLogBmp(picture, 0, 0), 0);
    ASSERT_TRUE(ShowSplash());
    ClearSplashTextsShown();
    // Progress is compared with this starting value, so steps shown earlier in the same process do
    // not matter.
    const int before = SplashProgressShown();
    ShowSplashStep(2);
    ShowSplashStep(9);
    ShowSplashStep(0);
    EXPECT_EQ(SplashProgressShown(), before + 30);
    // Valid indexes run from 0 to 9, so 10 is the first one past the end.
    ShowSplashStep(10);
    ShowSplashStep(11);
    EXPECT_EQ(SplashProgressShown(), before + 30);
    // Texts appear in call order: 2, 9, 0. Each # in the language file comes out as a space, and
    // step 0, which has no entry there, falls back to its English key.
    EXPECT_EQ(SplashTextsShown(), (std::vector<std::string>{"Carica i controlli", "Crea", "Load Config"}));
    CloseSplash();
    ::DeleteObject(picture);
}

} // namespace
