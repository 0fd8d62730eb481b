/*
 * Checks a tokenizer that keeps its place in a pointer owned by the caller. A helper walks a whole
 * text and collects the tokens for a table of cases, and two further tests cover a walk with
 * nothing to resume and two walks taken in turns.
 */
#include "core/base/StrTokR.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TokCase
{
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
};

// Names the case in test names and failure messages.
void PrintTo(const TokCase& c, std::ostream* os)
{
    // Punctuation by its character code, so that "a,,b" and "a,b" differ.
    for (const char* p = c.text; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? std::string(1, *p) : " x" + std::to_string(*p) + " ");
    *os << " by " << static_cast<int>(c.delimiters[0]);
}

// The text comes in by value, so the walk has a writable copy of its own. The tokens are copied
// out as strings because the pointers lead into that copy, which is gone on return.
std::vector<std::string> Tokens(std::string text, const char* delimiters, char** lastPosition)
{
    std::vector<std::string> out;
    char* position = text.data();  // not null, so a stale position would show
    for (char* t = StrTokR(text.data(), delimiters, &position); t; t = StrTokR(nullptr, delimiters, &position))
        out.emplace_back(t);
    *lastPosition = position;
    return out;
}

class StrTokRCases : public ::testing::TestWithParam<TokCase>
{
};

TEST_P(StrTokRCases, YieldsTokensThenNullAndClearsPosition)
{
    const TokCase& c = GetParam();
    char* position = nullptr;
    EXPECT_EQ(Tokens(c.text, c.delimiters, &position), c.tokens);
    EXPECT_EQ(position, nullptr);
}

// Delimiters in a row or at either end yield no empty tokens: ",a," gives just "a". Each character
// of the delimiter string splits by itself, so "=;" cuts "key=value;x" at both signs.
INSTANTIATE_TEST_SUITE_P(Texts, StrTokRCases,
                         ::testing::Values(TokCase{"a,,b", ",", {"a", "b"}},
                                           TokCase{"", ",", {}},
                                           TokCase{",,,", ",", {}},
                                           TokCase{",a,", ",", {"a"}},
                                           TokCase{"key=value;x", "=;", {"key", "value", "x"}},
                                           TokCase{"one", ",", {"one"}}),
                         kavo::test::PrintedName());

TEST(StrTokR, NullTextWithNullPositionReturnsNull)
{
    char* position = nullptr;
    EXPECT_EQ(StrTokR(nullptr, ",", &position), nullptr);
}

// The calls alternate, so a place shared between walks would make the third call continue in "x,y"
// instead of returning "b".
TEST(StrTokR, TwoWalksDoNotDisturbEachOther)
{
    char first[] = "a b";
    char second[] = "x,y";
    char* p1 = nullptr;
    char* p2 = nullptr;
    EXPECT_STREQ(StrTokR(first, " ", &p1), "a");
    EXPECT_STREQ(StrTokR(second, ",", &p2), "x");
    EXPECT_STREQ(StrTokR(nullptr, " ", &p1), "b");
    EXPECT_STREQ(StrTokR(nullptr, ",", &p2), "y");
}

} // namespace
