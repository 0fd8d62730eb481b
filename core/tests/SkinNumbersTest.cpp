/*
 * Checks the parsers for numbers, pairs, rectangles and colours in skin text, including the exact
 * results for text with too few commas, which existing skins may depend on.
 */
#include "core/base/SkinNumbers.h"

#include <gtest/gtest.h>

namespace {

struct RectCase
{
    const wchar_t* text;
    RECT expected;
};

TEST(SkinNumbers, RectanglesKeepTheMissingCommaRule)
{
    // The results fit a reader that gives 0 for a field whose comma is missing and then starts
    // again at the front. For 10,20 left is 10, top finds no comma and is 0, right rereads 10 and
    // bottom takes 20.
    const RectCase cases[] = {
        {L"10,20,90,40", {10, 20, 90, 40}},
        {L" 10 ,20, 90, 40 ", {10, 20, 90, 40}},
        {L"10,20", {10, 0, 10, 20}},
        {L"", {0, 0, 0, 0}},
        {L"5", {0, 0, 0, 5}},
        {L"a,2x,,7", {0, 2, 0, 7}},
    };
    for (const RectCase& c : cases)
    {
        const RECT r = ParseSkinRect(c.text);
        EXPECT_EQ(r.left, c.expected.left) << c.text;
        EXPECT_EQ(r.top, c.expected.top) << c.text;
        EXPECT_EQ(r.right, c.expected.right) << c.text;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.text;
    }
}

TEST(SkinNumbers, SizesAndColours)
{
    EXPECT_EQ(ParseSkinPair(L"800,600").cx, 800);
    EXPECT_EQ(ParseSkinPair(L"800,600").cy, 600);
    // With no comma the lone number goes to the last field, cy.
    EXPECT_EQ(ParseSkinPair(L"640").cx, 0);
    EXPECT_EQ(ParseSkinPair(L"640").cy, 640);
    EXPECT_EQ(ParseSkinPair(L"").cx, 0);

    EXPECT_EQ(ParseSkinColor(L"255,255,255"), RGB(255, 255, 255));
    EXPECT_EQ(ParseSkinColor(L"10,20"), RGB(10, 0, 10));
    // Components keep their low byte: 256 becomes 0 and 257 becomes 1.
    EXPECT_EQ(ParseSkinColor(L"256,0,0"), RGB(0, 0, 0));
    EXPECT_EQ(ParseSkinColor(L"257,1,2"), RGB(1, 1, 2));
    EXPECT_EQ(ParseSkinColor(L""), RGB(0, 0, 0));
}

TEST(SkinNumbers, LeadingNumberNeverOverflows)
{
    EXPECT_EQ(SkinLeadingNumber(L"  42abc"), 42);
    EXPECT_EQ(SkinLeadingNumber(L"abc"), 0);
    EXPECT_EQ(SkinLeadingNumber(L"-7"), -7);
    // Too many digits stop at the largest int instead of wrapping round.
    EXPECT_EQ(SkinLeadingNumber(L"99999999999999"), 0x7FFFFFFF);
}

}  // namespace
