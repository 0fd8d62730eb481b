/*
 * Feeds XML text to XMLTvWallList and checks the return code, the error text and the walls and
 * screens that remain in the list afterwards. Small builders put the text together from a root,
 * walls and screens, so a case can leave out one attribute and keep the rest valid. The table of
 * WallCase rows drives one parameterized test, which flattens the list with Describe and compares
 * strings. The plain tests after it cover field values, loading from disk and each required
 * attribute in turn. Reading stops at the first fault, and what was complete before it stays.
 */
#include "tvwall/XMLTvWallList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

// One row of the table: the text to parse and the three things expected from it.
struct WallCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    std::string text;
    int result;
    // Compared by content with EXPECT_STREQ, so success needs an empty string here, not a null
    // pointer.
    const char* error;
    // Walls with their screens' sids: "title:sid,sid;".
    const char* kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WallCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const WallCase& c, std::ostream* os)
{
    *os << c.name;
}

// The list is taken by non-const reference because First and Next step through a position that the
// objects themselves hold. A call therefore disturbs any walk the caller has under way.
std::string Describe(XMLTvWallList& list)
{
    std::string out;
    for (XMLTvWall* wall = list.GetFirstTvWall(); wall; wall = list.GetNextTvWall()) {
        out += std::string(wall->title) + ":";
        for (XMLVmsChannel* screen = wall->GetFirstVmsChannel(); screen; screen = wall->GetNextVmsChannel())
            out += std::string(screen->sid) + ",";
        out += ";";
    }
    return out;
}

// Two copies in one wall give "11,11,", as the TwoWalls row shows: a repeated sid is not merged.
const std::string kScreen = "<VmsChannel sid=\"11\" num=\"1\" name=\"A\" type=\"t\" pos=\"10:20\" width=\"30\" "
                            "height=\"40\" order=\"1\"/>";

// The order argument is the whole attribute with its leading space, so passing "" drops the
// attribute instead of leaving it empty. Title and screens go in unescaped and must already be
// valid XML.
std::string Wall(const std::string& title, const std::string& screens, const char* order = " order=\"1\"")
{
    return "<TvWall id=\"1\" title=\"" + title + "\" pic=\"w.jpg\" pic_width=\"800\" pic_height=\"600\"" + order +
           ">" + screens + "</TvWall>";
}

// Elements opened inside each other, never closed.
std::string Nested(const char* tag, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += std::string("<") + tag + ">";
    return text;
}

// The second attribute is spelled serverur2, and the parser looks for exactly that name;
// correcting the spelling here would turn the good cases into -202.
const std::string kRoot = "<Root serverurl=\"http://a/\" serverur2=\"http://b/\">";

class TvWallListParse : public ::testing::TestWithParam<WallCase>
{
};

TEST_P(TvWallListParse, ResultErrorAndWhatWasKept)
{
    const WallCase& c = GetParam();
    XMLTvWallList list;
    // A wall from before the parse. No row expects "old" in its result, so this proves that Parse
    // drops earlier content even when it fails, as with NoRoot.
    list.AddTvWall(9, "old", "", 0, 0, 0);
    EXPECT_EQ(list.Parse(c.text.c_str()), c.result);
    EXPECT_STREQ(list.GetErrorText(), c.error);
    EXPECT_EQ(Describe(list), c.kept);
}

// The -202 rows show where reading stops. In WallWithoutOrder, W2 is not kept and W3 is never
// reached, leaving "W1:11,;". In ScreenWithoutSid the wall stays with its first screen, and the
// valid third one is not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, TvWallListParse,
    ::testing::Values(
        WallCase{"RootWithoutWalls", kRoot + "</Root>", 0, "", ""},
        WallCase{"TwoWalls", kRoot + Wall("W1", kScreen + kScreen) + Wall("W2", "") + "</Root>", 0, "",
                 "W1:11,11,;W2:;"},
        WallCase{"WallWithoutOrder",
                 kRoot + Wall("W1", kScreen) + Wall("W2", kScreen, "") + Wall("W3", "") + "</Root>", -202,
                 "Not Found Attribute=[order]", "W1:11,;"},
        WallCase{"ScreenWithoutSid",
                 kRoot + Wall("W1", kScreen + "<VmsChannel num=\"2\"/>" + kScreen) + "</Root>", -202,
                 "Not Found Attribute=[sid]", "W1:11,;"},
        WallCase{"RootWithoutSecondUrl", "<Root serverurl=\"x\"></Root>", -202, "Not Found Attribute=[serverur2]", ""},
        WallCase{"NoRoot", "<Other/>", -201, "Not Found Root Node", ""},
        WallCase{"RootNameIsCaseSensitive", "<root serverurl=\"a\" serverur2=\"b\"/>", -201, "Not Found Root Node", ""},
        WallCase{"NotXml", "<Root serverurl=", -102, "Document Parse Data Failed, Maybe Invalid XML Format", ""},
        WallCase{"NestedTooDeep", kRoot + Nested("TvWall", 1000) + "</Root>",
                 -102, "Document Parse Data Failed, Maybe Invalid XML Format", ""},
        WallCase{"LongTitleIsCut", kRoot + Wall(std::string(40, 'T'), "") + "</Root>", 0, "",
                 "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT:;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TvWallList, FieldsOfWallsAndScreens)
{
    XMLTvWallList list;
    const std::string text = kRoot + Wall("W1", "<VmsChannel sid=\"1005\" num=\"3\" name=\"Screen 3\" type=\"dec\" "
                                                "pos=\"120:80\" width=\"64\" height=\"48\" order=\"7\"/>") +
                             "</Root>";
    // ASSERT, since the checks below mean nothing if the parse failed.
    ASSERT_EQ(list.Parse(text.c_str()), 0);
    EXPECT_STREQ(list.serverurl, "http://a/");
    EXPECT_STREQ(list.serverur2, "http://b/");
    XMLTvWall* wall = list.GetFirstTvWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_STREQ(wall->pic, "w.jpg");
    EXPECT_EQ(wall->pic_width, 800);
    EXPECT_EQ(wall->pic_height, 600);
    EXPECT_EQ(wall->order, 1);
    XMLVmsChannel* screen = wall->GetFirstVmsChannel();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->sid, "1005");
    EXPECT_EQ(screen->num, 3);
    EXPECT_STREQ(screen->name, "Screen 3");
    EXPECT_STREQ(screen->type, "dec");
    // The position stays as text and is not split into two numbers.
    EXPECT_STREQ(screen->pos, "120:80");
    EXPECT_EQ(screen->width, 64);
    EXPECT_EQ(screen->height, 48);
    EXPECT_EQ(screen->order, 7);
    EXPECT_EQ(list.GetNextTvWall(), nullptr);
    EXPECT_EQ(list.Parse(nullptr), -101);
    EXPECT_STREQ(list.GetErrorText(), "Invalid Param");
}

TEST(TvWallList, LoadFileReadsTheStoredTextOrFails)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavo_vms_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "vms.xml").string();
    XMLTvWallList list;
    // Has to come before the file is written: the missing file is the case under test. It shares
    // -102 with malformed XML, so only the error text tells the two apart.
    EXPECT_EQ(list.LoadFile(path.c_str()), -102);
    EXPECT_STREQ(list.GetErrorText(), "Load File Failed");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" << kRoot
                                          << Wall("W1", kScreen) << "</Root>";
    EXPECT_EQ(list.LoadFile(path.c_str()), 0);
    EXPECT_EQ(Describe(list), "W1:11,;");
    EXPECT_EQ(list.LoadFile(nullptr), -101);
    std::filesystem::remove_all(folder);
}

// Every required attribute, missing alone, ends the read naming itself;
// what was read before it stays.
TEST(TvWallList, EachMissingAttributeNamesItself)
{
    // Both arrays must match what the parser requires: a name it doesn't insist on would parse
    // with 0 and fail the loops below.
    const char* wall[] = {"id", "title", "pic", "pic_width", "pic_height", "order"};
    const char* screen[] = {"sid", "num", "name", "type", "pos", "width", "height", "order"};
    // Passing "" matches no name and so writes all the attributes. The tag is left open for the
    // caller to add screens and the closing tag.
    auto wallText = [&](const char* without) {
        std::string s = "<TvWall";
        for (const char* name : wall)
            if (std::string(name) != without)
                s += std::string(" ") + name + "=\"1\"";
        return s + ">";
    };
    auto screenText = [&](const char* without) {
        std::string s = "<VmsChannel";
        for (const char* name : screen)
            if (std::string(name) != without)
                s += std::string(" ") + name + "=\"1\"";
        return s + "/>";
    };
    // A complete wall comes first, then one lacking a single attribute. With "pic" missing the
    // error is "Not Found Attribute=[pic]" and the count is 1: the first wall stays and the faulty
    // one is not added.
    for (const char* missing : wall) {
        const std::string text = "<Root serverurl=\"a\" serverur2=\"b\">" + wallText("") + "</TvWall>" +
                                 wallText(missing) + "</TvWall></Root>";
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(text.c_str()), TVWALLLIST_NO_ATTRIBUTE) << missing;
        EXPECT_EQ(std::string(list.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
        EXPECT_EQ(list.GetTvWallCount(), 1) << missing;
    }
    // The same pattern one level down: the wall survives with its one complete screen.
    for (const char* missing : screen) {
        const std::string text = "<Root serverurl=\"a\" serverur2=\"b\">" + wallText("") + screenText("") +
                                 screenText(missing) + "</TvWall></Root>";
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(text.c_str()), TVWALLLIST_NO_ATTRIBUTE) << missing;
        EXPECT_EQ(std::string(list.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
        // ASSERT, because the next line uses the first wall without a null check. A failure here
        // ends the whole test, so the remaining names go untried.
        ASSERT_EQ(list.GetTvWallCount(), 1) << missing;
        EXPECT_EQ(list.GetFirstTvWall()->GetVmsChannelCount(), 1) << missing;
    }
    for (const char* missing : {"serverurl", "serverur2"}) {
        // For "serverurl" this builds <Root serverur2="b"/>, a root with no walls, so there is no
        // count to check.
        std::string text = std::string("<Root ") + (std::string(missing) == "serverurl" ? "" : "serverurl=\"a\" ") +
                           (std::string(missing) == "serverur2" ? "" : "serverur2=\"b\"") + "/>";
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(text.c_str()), TVWALLLIST_NO_ATTRIBUTE) << missing;
        EXPECT_EQ(std::string(list.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
    }
}

} // namespace
