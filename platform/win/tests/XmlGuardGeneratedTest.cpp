#include "platform/win/InputLimits.h"
#include "platform/win/XmlParse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// How deep the parsed tree is in elements, walked with a stack of its own.
int TreeDepth(const TiXmlNode& root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending;
    for (const TiXmlNode* child = root.FirstChild(); child; child = child->NextSibling())
        pending.emplace_back(child, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->ToElement())
            continue;
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

// Pieces that make the parser and a naive scanner part ways: declarations
// ending at the first '>', quotes holding '<' and '>', comments, CDATA and
// DOCTYPE with markup inside, constructs left open, character references
// that run to the next ';', UTF-8 lead bytes that take the bytes after them.
const std::vector<std::string> kLoose = {
    "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\">", "<?xml version=\"a>b<c\"?>", "<?xml encoding='UTF-8'?>",
    "<?xml encoding=\"GB2312\"?>", "<?XML standalone='<a>'?>", "<?xml foo=\"a>b\"?>", "<?xml version=", "<?xml",
    "<?pi <a> ?>", "<?xml-stylesheet href='x>'?>", "<?xml encoding='&#85;TF-8'?>", "<!-- <a><b> -->",
    "<!-- </a></b> -->", "<!---->", "<!-->", "<!-- open", "<![CDATA[<a></a>]]>", "<![CDATA[</a>]]>", "<![CDATA[ ]]",
    "<![CDATA[</a>", "<!DOCTYPE r [ <!ENTITY e '<a>'> ]>", "<!DOCTYPE r>", "<!ELEMENT a (b)>", "<!", "text", " \t\r\n",
    "&amp;", "&#x41;", "&#x</a>x;", "&#</a>#;", "&#</b>#;", "&#12;", "&#x;", "&#", "\xE4\xB8\xAD", "\xF0</a>",
    "\xF0</b>", "\xE0<b", "\xC3<", "\xC1<", "\xF5</a>", "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\"", "'", ">", "<", "< a>",
    "<1>", "/>", "</>", "</ a>", "]]>", "-->", "?>", ";", "x;", "#;"};
const std::vector<std::string> kNames = {"a", "b", "_x", "A1", "\xC3\xA9", "a.b", "\xF0q"};
const std::vector<std::string> kAttributes = {
    " v=\"x>y\"", " v='</a>'", " v=\"<b>\"", " v=x", " v=\"/>\"", " v=\"&#x41;\"", " v='&#</a>#;'",
    " v=\"\xF0\"\">", " v=\"", " v='", " v", " a='1' a='2'", " v=x/", " v=\"\xE4\xB8\xAD\"", "\t"};

std::string RandomDocument(std::mt19937& random)
{
    auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    std::string xml = chance(10) ? "\xEF\xBB\xBF" : "";
    std::vector<std::string> open;
    const int steps = std::uniform_int_distribution<int>(1, 80)(random);
    for (int i = 0; i < steps; ++i) {
        const int what = std::uniform_int_distribution<int>(0, 9)(random);
        if (what <= 3) {
            const std::string name = pick(kNames);
            std::string tag = "<" + name;
            while (chance(30))
                tag += pick(kAttributes);
            const bool empty = chance(20);
            xml += tag + (empty ? "/>" : ">");
            if (!empty)
                open.push_back(name);
        } else if (what <= 5 && !open.empty()) {
            xml += "</" + (chance(90) ? open.back() : pick(kNames)) + (chance(90) ? ">" : " >");
            open.pop_back();
        } else {
            xml += pick(kLoose);
        }
    }
    if (chance(50)) {
        while (!open.empty()) {
            xml += "</" + open.back() + ">";
            open.pop_back();
        }
    }
    return xml;
}

// Whatever the text, the guard's count is never below the depth the parser
// builds: each generated document is either refused or parsed no deeper.
TEST(XmlGuardGenerated, NeverCountsLessNestingThanTheParserBuilds)
{
    std::mt19937 random(20261213);
    const std::pair<TiXmlEncoding, kavo::XmlTextEncoding> encodings[] = {
        {TIXML_ENCODING_UNKNOWN, kavo::XmlTextEncoding::Unknown},
        {TIXML_ENCODING_UTF8, kavo::XmlTextEncoding::Utf8},
        {TIXML_ENCODING_LEGACY, kavo::XmlTextEncoding::Legacy}};
    for (int i = 0; i < 20000; ++i) {
        const std::string xml = RandomDocument(random);
        for (const auto& [parserEncoding, guardEncoding] : encodings) {
            const int counted = kavo::XmlNestingDepth(xml, 10000, guardEncoding);
            TiXmlDocument document;
            if (!kavo::ParseXml(document, xml.c_str(), parserEncoding) && counted < 0)
                continue;
            ASSERT_GE(counted, 0) << "refused as ending inside a character, yet parsed: " << xml;
            ASSERT_LE(TreeDepth(document), counted) << "encoding " << parserEncoding << ": " << xml;
        }
    }
}

// The shapes that walked round a scanner skipping "<?" to "?>", a reference
// to its ';' or a lead byte's followers: each hides an end tag or a '>'
// from one reader and not the other.
TEST(XmlGuardGenerated, RefusesDeepNestingHiddenBehindWhatTheParserSkips)
{
    struct HiddenCase
    {
        const char* name;
        std::string head;
        std::string level;
        kavo::XmlTextEncoding encoding;
    };
    const HiddenCase cases[] = {
        {"declaration ends at '>'", "<?xml version=\"1.0\">", "<a>", kavo::XmlTextEncoding::Unknown},
        {"quoted '>' in a declaration", "<?xml version=\"?>\">", "<a>", kavo::XmlTextEncoding::Unknown},
        {"decimal reference", "", "<a>&#</a>#;", kavo::XmlTextEncoding::Legacy},
        {"hexadecimal reference", "", "<a>&#x</a>x;", kavo::XmlTextEncoding::Legacy},
        {"lead byte", "", "<a>\xF0</a>", kavo::XmlTextEncoding::Utf8},
        {"lead byte in a value", "", "<a v=\"\xF0\"/>\">", kavo::XmlTextEncoding::Utf8},
    };
    for (const HiddenCase& hidden : cases) {
        SCOPED_TRACE(hidden.name);
        std::string xml = hidden.head;
        for (int i = 0; i < 100000; ++i)
            xml += hidden.level;
        std::string problem;
        EXPECT_FALSE(kavo::CheckXmlShape(xml, &problem, kavo::kMaxLargeXmlBytes, hidden.encoding));
        EXPECT_NE(problem.find("nested"), std::string::npos) << problem;
    }
}

} // namespace
