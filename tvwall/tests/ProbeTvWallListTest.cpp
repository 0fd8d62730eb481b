/*
 * Feeds XML texts and files to XMLTvWallList and checks the result code, the error text and what
 * the list holds afterwards. The inputs are wall fragments, such as kWall1, that RootText wraps in
 * a root carrying both server addresses. Walls and their screens are then fetched with first/next
 * calls, so a "next" call depends on the calls made before it. A failed read does not empty the
 * list: what was complete before the faulty element can still be fetched.
 */
#include "tvwall/XMLTvWallList.h"

#include "tvwall/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The "Other" element between the two channels also has a sid, so a reader that took children
// without looking at their names would find three screens instead of two.
const char* kWall1 = "<TvWall id=\"7\" title=\"Hall\" pic=\"hall.jpg\" pic_width=\"800\" pic_height=\"600\" order=\"2\">"
                     "<VmsChannel sid=\"5001\" num=\"1\" name=\"Left\" type=\"DVI\" pos=\"10:20\" width=\"300\" "
                     "height=\"200\" order=\"0\"/>"
                     "<Other sid=\"x\"/>"
                     "<VmsChannel sid=\"5002\" num=\"2\" name=\"Right\" type=\"HDMI\" pos=\"400:20\" width=\"310\" "
                     "height=\"210\" order=\"1\"/>"
                     "</TvWall>";

// Both addresses are required on the root, so they are supplied here and a test can fail for the
// reason it sets up in the inner text.
std::string RootText(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root serverurl=\"http://a/pic/\" serverur2=\"http://b/pic/\">" +
           inner + "</Root>";
}

TEST(ProbeTvWallList, ReadsWallsAndScreensInDocumentOrder)
{
    XMLTvWallList list;
    ASSERT_EQ(list.Parse(RootText(kWall1).c_str()), 0);
    EXPECT_STREQ(list.serverurl, "http://a/pic/");
    EXPECT_STREQ(list.serverur2, "http://b/pic/");
    XMLTvWall* wall = list.GetFirstTvWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->id, 7);
    EXPECT_STREQ(wall->title, "Hall");
    EXPECT_STREQ(wall->pic, "hall.jpg");
    EXPECT_EQ(wall->pic_width, 800);
    EXPECT_EQ(wall->pic_height, 600);
    EXPECT_EQ(wall->order, 2);
    XMLVmsChannel* first = wall->GetFirstVmsChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->sid, "5001");
    EXPECT_EQ(first->num, 1);
    EXPECT_STREQ(first->name, "Left");
    EXPECT_STREQ(first->type, "DVI");
    EXPECT_STREQ(first->pos, "10:20");
    EXPECT_EQ(first->width, 300);
    EXPECT_EQ(first->height, 200);
    // Continues after the channel returned by GetFirstVmsChannel. "Other" is passed over, so the
    // next one is 5002, and the call after that returns null.
    XMLVmsChannel* second = wall->GetNextVmsChannel();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->sid, "5002");
    EXPECT_EQ(second->order, 1);
    EXPECT_EQ(wall->GetNextVmsChannel(), nullptr);
    EXPECT_EQ(list.GetNextTvWall(), nullptr);
}

TEST(ProbeTvWallList, ResultsAndErrorTexts)
{
    struct Case
    {
        std::string text;
        int result;
        const char* error;
    };
    // Apart from the first row, which is cut off in the middle of an attribute and so is not XML
    // at all, these are well-formed texts with one thing wrong. The error text names the attribute
    // that is absent. The last row shows that a fault in a screen fails the whole read, just as
    // one in a wall does.
    const Case cases[] = {
        {"<Root serverurl=\"u\" serverur2", -102, "Document Parse Data Failed, Maybe Invalid XML Format"},
        {"<Other serverurl=\"u\" serverur2=\"v\"/>", -201, "Not Found Root Node"},
        {"<Root serverur2=\"v\"/>", -202, "Not Found Attribute=[serverurl]"},
        {"<Root serverurl=\"u\"/>", -202, "Not Found Attribute=[serverur2]"},
        {RootText("<TvWall title=\"t\" pic=\"p\" pic_width=\"1\" pic_height=\"1\" order=\"0\"/>"), -202,
         "Not Found Attribute=[id]"},
        {RootText("<TvWall id=\"1\" title=\"t\" pic=\"p\" pic_width=\"1\" order=\"0\"/>"), -202,
         "Not Found Attribute=[pic_height]"},
        {RootText("<TvWall id=\"1\" title=\"t\" pic=\"p\" pic_width=\"1\" pic_height=\"1\" order=\"0\">"
                  "<VmsChannel sid=\"1\" num=\"1\" name=\"n\" type=\"t\" pos=\"0:0\" width=\"1\" height=\"1\"/>"
                  "</TvWall>"),
         -202, "Not Found Attribute=[order]"},
    };
    for (const Case& c : cases) {
        // A new list for each row, so that an error text left by the row before cannot make a
        // check pass.
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(c.text.c_str()), c.result) << c.text;
        EXPECT_STREQ(list.GetErrorText(), c.error) << c.text;
    }
    XMLTvWallList list;
    EXPECT_EQ(list.Parse(nullptr), -101);
    EXPECT_STREQ(list.GetErrorText(), "Invalid Param");
    XMLTvWallList file;
    EXPECT_EQ(file.LoadFile(nullptr), -101);
    EXPECT_STREQ(file.GetErrorText(), "Invalid Param");
}

TEST(ProbeTvWallList, RootWithoutWallsReadsEmpty)
{
    XMLTvWallList list;
    ASSERT_EQ(list.Parse(RootText("").c_str()), 0);
    // A root without walls is a valid document: the result is 0 and the list is empty, with the
    // addresses still filled in.
    EXPECT_EQ(list.GetFirstTvWall(), nullptr);
    EXPECT_STREQ(list.serverurl, "http://a/pic/");
}

TEST(ProbeTvWallList, WallWithoutOrderKeepsTheWallsBefore)
{
    XMLTvWallList list;
    // Wall 7 is complete and comes first; wall 8 lacks "order". The read reports -202, yet wall 7
    // stays with both its screens and wall 8 is not added.
    const std::string text =
        RootText(std::string(kWall1) + "<TvWall id=\"8\" title=\"T2\" pic=\"p2\" pic_width=\"1\" pic_height=\"1\"/>");
    EXPECT_EQ(list.Parse(text.c_str()), -202);
    EXPECT_STREQ(list.GetErrorText(), "Not Found Attribute=[order]");
    XMLTvWall* wall = list.GetFirstTvWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->id, 7);
    EXPECT_EQ(wall->GetVmsChannelCount(), 2);
    EXPECT_EQ(list.GetNextTvWall(), nullptr);
}

TEST(ProbeTvWallList, ScreenWithoutSidKeepsItsWallAndTheScreensBefore)
{
    XMLTvWallList list;
    // The second of three screens has no sid. Reading stops there, so the wall keeps one screen,
    // and the third is absent although it is complete.
    const std::string text =
        RootText("<TvWall id=\"3\" title=\"W\" pic=\"p\" pic_width=\"1\" pic_height=\"1\" order=\"0\">"
                 "<VmsChannel sid=\"1\" num=\"1\" name=\"n\" type=\"t\" pos=\"0:0\" width=\"1\" height=\"1\" order=\"0\"/>"
                 "<VmsChannel num=\"2\" name=\"n\" type=\"t\" pos=\"0:0\" width=\"1\" height=\"1\" order=\"1\"/>"
                 "<VmsChannel sid=\"3\" num=\"3\" name=\"n\" type=\"t\" pos=\"0:0\" width=\"1\" height=\"1\" order=\"2\"/>"
                 "</TvWall>");
    EXPECT_EQ(list.Parse(text.c_str()), -202);
    EXPECT_STREQ(list.GetErrorText(), "Not Found Attribute=[sid]");
    XMLTvWall* wall = list.GetFirstTvWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->id, 3);
    ASSERT_EQ(wall->GetVmsChannelCount(), 1);
    EXPECT_STREQ(wall->GetFirstVmsChannel()->sid, "1");
}

TEST(ProbeTvWallList, LongTextsKeepTheirFirstBytes)
{
    // The 40-character title is cut to 31 characters and the 19-character position to 15,
    // "123456789:12345". Too long a text is shortened and does not fail the read, which still
    // returns 0.
    const std::string title(40, 'T');
    const std::string pos = "123456789:123456789";
    XMLTvWallList list;
    const std::string text = RootText("<TvWall id=\"1\" title=\"" + title +
                                      "\" pic=\"p\" pic_width=\"1\" pic_height=\"1\" order=\"0\">"
                                      "<VmsChannel sid=\"1\" num=\"1\" name=\"n\" type=\"t\" pos=\"" +
                                      pos + "\" width=\"1\" height=\"1\" order=\"0\"/></TvWall>");
    ASSERT_EQ(list.Parse(text.c_str()), 0);
    XMLTvWall* wall = list.GetFirstTvWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(std::string(wall->title), title.substr(0, 31));
    ASSERT_NE(wall->GetFirstVmsChannel(), nullptr);
    EXPECT_EQ(std::string(wall->GetFirstVmsChannel()->pos), pos.substr(0, 15));
}

TEST(ProbeTvWallList, EveryReadStartsEmpty)
{
    XMLTvWallList list;
    ASSERT_EQ(list.Parse(RootText(kWall1).c_str()), 0);
    // Uses the same list again on purpose. This read fails at the root, before it reaches a wall,
    // so an empty list proves that the old walls are dropped at the start and not when new ones
    // arrive.
    EXPECT_EQ(list.Parse("<Other/>"), -201);
    EXPECT_EQ(list.GetFirstTvWall(), nullptr);
}

TEST(ProbeTvWallList, FileReadAndMissingFile)
{
    CTempFolder folder;
    const std::string path = (folder.Path() / "vms.xml").string();
    XMLTvWallList missing;
    // The file has not been written yet. The code is the same -102 as for malformed text, and only
    // the error text tells the two apart.
    EXPECT_EQ(missing.LoadFile(path.c_str()), -102);
    EXPECT_STREQ(missing.GetErrorText(), "Load File Failed");
    {
        // The inner block closes the stream, so the bytes are on disk before LoadFile opens the
        // path.
        std::ofstream out(path, std::ios::binary);
        out << RootText(kWall1);
    }
    XMLTvWallList list;
    ASSERT_EQ(list.LoadFile(path.c_str()), 0);
    ASSERT_NE(list.GetFirstTvWall(), nullptr);
    // GetFirstTvWall starts from the beginning again, so calling it twice gives the same wall.
    EXPECT_EQ(list.GetFirstTvWall()->GetVmsChannelCount(), 2);
}

} // namespace
