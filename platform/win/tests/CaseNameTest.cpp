/*
 * Checks that free text becomes a usable test name: punctuation runs collapse to one underscore
 * and vanish at the ends, the minus of -11 becomes m, non-ASCII bytes become hex digits, and text
 * that leaves nothing becomes Empty.
 */
#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

TEST(CaseName, KeepsLettersAndDigitsAndJoinsTheRestWithOneUnderscore)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"{ 4, 2, 2 }", "4_2_2"},
        {"L\"MS Shell Dlg\" -11", "L_MS_Shell_Dlg_m11"},
        {"\"UTC\"", "UTC"},
        {"a/b", "a_b"},
        {"\xE5\xAE\x8B", "E5AE8B"},
        {"--", "Empty"},
        {"", "Empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kavo::test::CaseName(c.text), c.name) << c.text;
}
