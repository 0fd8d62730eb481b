/*
 * Checks how deep XML text nests and which texts are refused before parsing. A table of small
 * documents pins down the depth count, with markup hidden in comments, CDATA and quotes; the other
 * tests feed CheckXmlShape text that is too deep, wrongly encoded or never closed, and look for
 * the reason in the problem string.
 */
#include "platform/win/InputLimits.h"

#include "platform/testing/NestedXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kavo::test::NestedXml;

struct DepthCase
{
    const char* name;
    std::string xml;
    int depth;
};

class XmlDepth : public testing::TestWithParam<DepthCase>
{
};

TEST_P(XmlDepth, CountsElementsAsTheParserNestsThem)
{
    // The limit of 1000 lies far above the deepest case, 40, so it never cuts a count short.
    EXPECT_EQ(kavo::XmlNestingDepth(GetParam().xml, 1000), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, XmlDepth,
    testing::Values(DepthCase{"Empty", "", 0}, DepthCase{"Declaration", "<?xml version=\"1.0\"?><r/>", 1},
                    DepthCase{"Siblings", "<r><a/><b></b><c x='1'/></r>", 2},
                    DepthCase{"Comment", "<r><!-- <a><b><c> --></r>", 1},
                    DepthCase{"Cdata", "<r><![CDATA[<a><b>]]></r>", 1},
                    DepthCase{"Doctype", "<!DOCTYPE r><r/>", 1},
                    DepthCase{"QuotedSlash", "<r><a v=\"/>\"><b v='x>y'/></a></r>", 3},
                    DepthCase{"Deep", NestedXml(40), 40}),
    [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST(XmlShape, RefusesNestingBeyondTheLimitAndStopsCounting)
{
    // The limit itself is still allowed; only deeper nesting is refused.
    EXPECT_TRUE(kavo::CheckXmlShape(NestedXml(kavo::kMaxXmlDepth)));
    std::string problem;
    EXPECT_FALSE(kavo::CheckXmlShape(NestedXml(100000), &problem));
    EXPECT_NE(problem.find("nested"), std::string::npos);
    // Counting ends one past the limit, so the answer is 11 and not 100000.
    EXPECT_EQ(kavo::XmlNestingDepth(NestedXml(100000), 10), 11);
}

// Read byte by byte, UTF-16 looks like one unclosed tag per character: it is
// named for what it is, not as nesting.
TEST(XmlShape, NamesUtf16AsAnEncodingItDoesNotTake)
{
    // The lengths are given because the text holds zero bytes, at which a plain literal would end.
    const std::string utf16le("\xFF\xFE<\0r\0>\0<\0/\0r\0>\0", 16);
    const std::string utf16be("\0<\0r\0/\0>", 8);
    const std::string unmarked("<\0r\0/\0>\0", 8);
    for (const std::string& text : {utf16le, utf16be, unmarked}) {
        std::string problem;
        EXPECT_FALSE(kavo::CheckXmlShape(text, &problem));
        EXPECT_NE(problem.find("UTF-16"), std::string::npos) << problem;
    }
    EXPECT_TRUE(kavo::CheckXmlShape("\xEF\xBB\xBF<r/>")) << "UTF-8 with its mark is taken";
}

TEST(XmlShape, UnclosedTagsCountAsNested)
{
    std::string open;
    for (int i = 0; i < kavo::kMaxXmlDepth + 1; ++i)
        open += "<a>";
    EXPECT_FALSE(kavo::CheckXmlShape(open));
}

} // namespace
