// What the in-place editors write back when they close.

#include "toolkit/ListCellRules.h"

#include <gtest/gtest.h>

namespace {

TEST(ListCellRules, TimeRepair)
{
    // A null second entry means the text is refused, while an empty string is a result to be
    // written. Missing digits are filled with zeros on the left, so "7:5" is five past seven, not
    // ten to eight.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"7", L"07:00"}, {L"7:5", L"07:05"}, {L"", L""},        {L"12", L"12:00"},
        {L":", L"00:00"}, {L"10:", L"10:00"}, {L"08:30", L"08:30"}, {L"23:59", L"23:59"},
        // No time: the cell keeps its text.
        {L"99:00", nullptr}, {L"99", nullptr}, {L"24:00", nullptr}, {L"12:60", nullptr}, {L" 5:30", nullptr},
        {L"  :  ", nullptr}, {L"123:4", nullptr}, {L"ab", nullptr},
    };
    for (const auto& [text, written] : cases)
    {
        const auto result = listcell::TimeText(text);
        if (written)
        {
            // ASSERT ends the test here, so an empty result is never dereferenced on the next
            // line.
            ASSERT_TRUE(result.has_value()) << text;
            EXPECT_STREQ(result->GetString(), written);
        }
        else
            EXPECT_FALSE(result.has_value()) << text;
    }
}

TEST(ListCellRules, NumberRange)
{
    // The limits 10 and 3600 are themselves accepted, while 5 and 3601 fall outside. An accepted
    // number keeps its text, so "0600" is not shortened. 4294967396 is 2^32 + 100 and would look
    // like a valid 100 if it wrapped at 32 bits.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"5", nullptr},    {L"3601", nullptr}, {L"0600", L"0600"}, {L"12.5", nullptr}, {L"", nullptr},
        {L"10", L"10"},     {L"3600", L"3600"}, {L"-20", nullptr},  {L"1 0", nullptr},
        // Past a whole number: refused, not wrapped into the range.
        {L"4294967396", nullptr}, {L"99999999999999999999", nullptr},
    };
    for (const auto& [text, written] : cases)
    {
        const auto result = listcell::NumberText(text, 10, 3600);
        if (written)
        {
            ASSERT_TRUE(result.has_value()) << text;
            EXPECT_STREQ(result->GetString(), written);
        }
        else
            EXPECT_FALSE(result.has_value()) << text;
    }
}

TEST(ListCellRules, PresetWithNothing)
{
    const CString nothing = L"Nothing";
    // Empty text, "0" and the word itself all give the word. Numbers up to 128 keep their text,
    // leading zeros included, and 129 is the first one refused.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"Nothing"},  {L"0", L"Nothing"}, {L"Nothing", L"Nothing"}, {L"128", L"128"},
        {L"007", L"007"},   {L"129", nullptr},  {L"1.5", nullptr},        {L"x", nullptr},
    };
    for (const auto& [text, written] : cases)
    {
        const auto result = listcell::PresetText(text, nothing);
        if (written)
        {
            ASSERT_TRUE(result.has_value()) << text;
            EXPECT_STREQ(result->GetString(), written);
        }
        else
            EXPECT_FALSE(result.has_value()) << text;
    }
}

}  // namespace
