#include "platform/win/CString.h"

#include <gtest/gtest.h>

// A failed EXPECT_EQ on strings of the layer must show their text.
TEST(StringPrint, WideTextShowsAsQuotedUtf8)
{
    EXPECT_EQ(testing::PrintToString(CString(L"Gate \u00e9t\u00e9")), "L\"Gate \xC3\xA9t\xC3\xA9\"");
    EXPECT_EQ(testing::PrintToString(CString()), "L\"\"");
}

TEST(StringPrint, NarrowTextShowsAsItStands)
{
    EXPECT_EQ(testing::PrintToString(CStringA("Gate 1")), "\"Gate 1\"");
}
