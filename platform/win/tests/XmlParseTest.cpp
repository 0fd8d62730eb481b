/*
 * Checks which texts ParseXml and LoadXmlFile accept, and that a refusal sets the document's error
 * state. A table of texts, from one at the depth limit to an empty one, runs through a single
 * parameterised test that also looks for part of the reason. Separate tests cover a null text, a
 * document reused after a good parse, and a file with mixed line ends.
 */
#include "platform/win/XmlParse.h"

#include "platform/testing/NestedXml.h"
#include "platform/win/InputLimits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kavo::test::NestedXml;

struct ParseCase
{
    // Becomes the test name's suffix through the lambda below, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    std::string text;
    bool parsed;
    const char* problem; // part of the reason on refusal
};

class XmlParse : public testing::TestWithParam<ParseCase>
{};

// A refused text leaves the document as a failed parse does, so the reader's
// usual "document.Error()" road is taken.
TEST_P(XmlParse, ParsesOrRefusesWithAReason)
{
    const ParseCase& c = GetParam();
    TiXmlDocument document;
    std::string problem;
    EXPECT_EQ(kavo::ParseXml(document, c.text.c_str(), TIXML_DEFAULT_ENCODING, &problem), c.parsed);
    EXPECT_EQ(document.Error(), !c.parsed);
    if (!c.parsed) {
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// The Utf16 text needs its explicit length of 10 to keep the embedded zeros, yet the test hands
// over c_str(), so as a C string it ends after FF FE and '<'.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlParse,
    testing::Values(ParseCase{"WellFormed", "<r><a x=\"1\"/></r>", true, ""},
                    ParseCase{"AtTheDepthLimit", NestedXml(kavo::kMaxXmlDepth), true, ""},
                    ParseCase{"TooDeep", NestedXml(100000), false, "nested"},
                    ParseCase{"Utf16", std::string("\xFF\xFE<\0r\0/\0>\0", 10), false, "UTF-16"},
                    ParseCase{"Malformed", "<r>\n<a></b>\n</r>", false, "line 2"},
                    ParseCase{"Empty", "", false, "empty"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(XmlParse, NoTextIsRefused)
{
    TiXmlDocument document;
    EXPECT_FALSE(kavo::ParseXml(document, nullptr));
    EXPECT_TRUE(document.Error());
}

// A refusal also clears what an earlier parse left in the document.
TEST(XmlParse, RefusalEmptiesAReusedDocument)
{
    TiXmlDocument document;
    ASSERT_TRUE(kavo::ParseXml(document, "<r/>"));
    EXPECT_FALSE(kavo::ParseXml(document, NestedXml(1000).c_str()));
    EXPECT_EQ(document.RootElement(), nullptr);
}

TEST(XmlParse, LoadsAFileWithItsLineEndsAsTinyXmlReadsThem)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kavo_xmlparse_test.xml";
    {
        // Binary mode keeps the three kinds of line end as written, and the inner scope closes the
        // stream before the file is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "<r>\r\n<a v=\"1\"/>\r<b/>\n</r>";
    }
    TiXmlDocument document;
    std::string problem;
    ASSERT_TRUE(kavo::LoadXmlFile(document, path, TIXML_DEFAULT_ENCODING, &problem)) << problem;
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_NE(document.RootElement()->FirstChildElement("b"), nullptr);
    std::filesystem::remove(path);
    EXPECT_FALSE(kavo::LoadXmlFile(document, path, TIXML_DEFAULT_ENCODING, &problem));
    EXPECT_TRUE(document.Error());
    EXPECT_NE(problem.find("cannot be opened"), std::string::npos) << problem;
}

} // namespace
