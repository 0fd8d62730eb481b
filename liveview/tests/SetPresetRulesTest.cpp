// The preset editor's checks of what was typed and the order of its rows.

#include "liveview/SetPresetRules.h"

#include <gtest/gtest.h>

namespace {

// Passes typed text straight to the rule functions, without a window, and compares the message
// that comes back, where an empty one means accepted. The number and name checks share InputCase
// but have a suite each, so each table runs against its own rule. The row order is compared as a
// list of input positions, not as sorted text.
struct InputCase
{
    const char* label;
    const wchar_t* text;
    const wchar_t* error; // empty when accepted
};

class PresetNumberTextTest : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(PresetNumberTextTest, AcceptsOneTo128InDigitsOnly)
{
    EXPECT_EQ(PresetNumberError(GetParam().text), CString(GetParam().error));
}

constexpr const wchar_t* kRange = L"Please enter an integer between 1 and 128!";

// The value is judged as well as the characters: 007 passes as 7, while a sign or a leading blank
// is refused. The twenty-digit case must be refused too, not wrapped into the range. Labels become
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Numbers, PresetNumberTextTest,
                         ::testing::Values(InputCase{"Empty", L"", kRange}, InputCase{"Zero", L"0", kRange},
                                           InputCase{"One", L"1", L""}, InputCase{"Max", L"128", L""},
                                           InputCase{"AboveMax", L"129", kRange},
                                           InputCase{"TrailingLetter", L"12a", kRange},
                                           InputCase{"Signed", L"-5", kRange}, InputCase{"Blank", L" 5", kRange},
                                           InputCase{"LeadingZeros", L"007", L""},
                                           InputCase{"Huge", L"99999999999999999999", kRange}),
                         [](const auto& info) { return std::string(info.param.label); });

class PresetNameTextTest : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(PresetNameTextTest, AcceptsOneToFifteenCharacters)
{
    EXPECT_EQ(PresetNameError(GetParam().text), CString(GetParam().error));
}

constexpr const wchar_t* kLength = L"Please input the preset Name 1 to 15 charector!";

// The length counts characters, not bytes: the fifteen wide ones take 30 bytes in UTF-16 and still
// pass. Empty text has a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Names, PresetNameTextTest,
    ::testing::Values(InputCase{"Empty", L"", L"Please input preset Name!"},
                      InputCase{"Fifteen", L"abcdefghijklmno", L""},
                      InputCase{"Sixteen", L"abcdefghijklmnop", kLength},
                      InputCase{"FifteenWide", L"\u5927\u95e8\u5927\u95e8\u5927\u95e8\u5927\u95e8\u5927\u95e8\u5927"
                                               L"\u95e8\u5927\u95e8\u5927",
                                L""},
                      InputCase{"SixteenWide", L"\u5927\u95e8\u5927\u95e8\u5927\u95e8\u5927\u95e8\u5927\u95e8\u5927"
                                               L"\u95e8\u5927\u95e8\u5927\u95e8",
                                kLength}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PresetRowOrderTest, AscendingByNumberWithEqualNumbersInPlace)
{
    // Each result is a position in the input: the 1 stands at position 2, so 2 comes first.
    EXPECT_EQ(PresetRowOrder({L"10", L"2", L"1"}), (std::vector<int>{2, 1, 0}));
    // Here x sorts as 0 and leads with position 1, then the 3 at position 3, then the two fives as
    // 0 and 2 in their old order.
    EXPECT_EQ(PresetRowOrder({L"5", L"x", L"5", L"3"}), (std::vector<int>{1, 3, 0, 2})) << "no digits count as 0";
    EXPECT_TRUE(PresetRowOrder({}).empty());
}

} // namespace
