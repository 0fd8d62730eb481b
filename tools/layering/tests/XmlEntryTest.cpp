/*
 * Tests FindTinyXmlParseCalls first on small snippets with a known number of calls, then on the
 * program's own sources, where no call may be found outside the entry file. The snippets show that
 * the search works; the walk uses it to enforce the rule.
 */
#include "tools/layering/XmlEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct CallCase
{
    const char* name;
    const char* code;
    int calls;
};

// The cases with 0 calls guard against false alarms: Parse on an object of another class, the
// definition of a Parse method, and the entry functions given a TinyXML object as an argument.
const CallCase kCallCases[] = {
    {"Object", "TiXmlDocument doc;\ndoc.Parse(text);", 1},
    {"Pointer", "bool Load(TiXmlDocument* document)\n{\n    return document->LoadFile(path);\n}", 1},
    {"ConstReference", "void F(const TiXmlDocument& d) { d.Parse(t, nullptr, TIXML_ENCODING_LEGACY); }", 1},
    {"Member", "class A { TiXmlDocument m_doc; void F() { m_doc . LoadFile(p); } };", 1},
    {"Temporary", "TiXmlDocument().Parse(text);", 1},
    {"TheEntryIsAllowed", "TiXmlDocument doc;\nkavo::ParseXml(doc, text);\nkavo::LoadXmlFile(doc, path);", 0},
    {"OtherClassesMayParse", "CTNLProtocolBase probe;\nprobe.Parse(text);\nXMLMaps maps; maps.LoadFile(p);", 0},
    {"DefinitionsAreNotCalls", "int XMLTvWallList::Parse(const char* text)\n{\n    TiXmlDocument document;\n}", 0},
};

class TinyXmlCalls : public ::testing::TestWithParam<CallCase>
{};

TEST_P(TinyXmlCalls, Found)
{
    EXPECT_EQ(layering::FindTinyXmlParseCalls(GetParam().code).size(), static_cast<size_t>(GetParam().calls))
        << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(XmlEntry, TinyXmlCalls, ::testing::ValuesIn(kCallCases),
                         [](const ::testing::TestParamInfo<CallCase>& info) { return info.param.name; });

TEST(XmlEntry, NamesTheLineOfTheCall)
{
    const auto found = layering::FindTinyXmlParseCalls("#include <tinyxml.h>\n\nTiXmlDocument d;\nd.Parse(x);\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 4);
}

// The program's sources, tests/ left out: tests parse what the program wrote
// and feed the readers their own fixtures.
TEST(XmlEntry, NoProgramCodeCallsTinyXmlAroundTheEntry)
{
    namespace fs = std::filesystem;
    const fs::path root = KAVO_SOURCE_DIR;
    int files = 0;
    // The folders are listed by hand, so a new top folder is searched only once it is added here.
    // One that does not exist is passed over.
    for (const char* top : {"app", "core", "toolkit", "organisation", "schemes", "tvwall", "liveview", "alarm",
                            "playback", "emap", "shell", "platform"}) {
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            // Forward slashes are needed on every platform, as rel is compared below with
            // "/tests/" and with kXmlEntryFile.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp") || rel.find("/tests/") != std::string::npos ||
                rel == layering::kXmlEntryFile)
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const auto& call : layering::FindTinyXmlParseCalls(text.str()))
                ADD_FAILURE() << rel << ":" << call.line << ": " << call.text
                              << ": XML is parsed through kavo::ParseXml or kavo::LoadXmlFile";
        }
    }
    // Without this, a wrong root would leave nothing to search and the test would pass.
    EXPECT_GT(files, 100) << "the sources were not found under " << root;
}

}  // namespace
