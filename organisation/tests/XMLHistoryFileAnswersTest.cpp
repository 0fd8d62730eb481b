// The favourites and history document: its answers to odd files, null paths
// and each list operation, value by value.

#include "core/context/SkinColors.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/FavoriteTestWorld.h"
#include "organisation/tests/RoutedEvents.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Reads in binary mode, so line ends are compared as they are on disk. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an empty folder under the temporary directory. The process id in its name keeps
// two runs at the same time apart, and SetUp clears what a broken-off run with the same id may
// have left.
class XMLHistoryFileAnswers : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("kavo_history_answers_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Puts the XML declaration before the body and returns the path. The stream is a temporary, so
    // the file is closed and complete before the caller loads it. Calls without a name overwrite
    // the same f.xml.
    std::string Write(const std::string& body, const char* name = "f.xml")
    {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" << body;
        return path.string();
    }

    std::filesystem::path m_dir;
};

TEST_F(XMLHistoryFileAnswers, XmltypeValuesOtherThanTwoReadAsFoldersAndWriteBack)
{
    // The number is read from the leading digits, and text without any gives 0: "7x" is 7 and
    // "abc" is 0. Saving writes the number, not the text, so "7x" comes back as xmltype="7".
    const std::vector<std::pair<std::string, int>> cases = {{"0", 0}, {"3", 3}, {"abc", 0}, {"1", 1}, {"7x", 7}};
    for (const auto& [text, value] : cases) {
        const std::string path = Write("<history><favorite name=\"n\" xmltype=\"" + text +
                                       "\"><favorite name=\"c\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"1\"/>"
                                       "</favorite></history>");
        XMLHistoryFile doc;
        ASSERT_EQ(doc.LoadFile(path.c_str()), 0) << text;
        XMLDirectory* folder = AsFolder(doc.FindByName("n"));
        ASSERT_NE(folder, nullptr) << text;
        EXPECT_EQ(folder->xmltype, value) << text;
        EXPECT_NE(folder->FindByName("c"), nullptr) << text << ": its children are read into it";
        const std::string out = (m_dir / "out.xml").string();
        ASSERT_EQ(doc.SaveFile(out.c_str()), 0);
        EXPECT_NE(ReadBytes(out).find("xmltype=\"" + std::to_string(value) + "\""), std::string::npos) << text;
    }
}

TEST_F(XMLHistoryFileAnswers, AMissingAttributeStopsTheTopLevelButOnlyCutsAFolder)
{
    const std::string full = "name=\"x\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"1\"";
    for (const char* attribute : {"name", "xmltype", "favtype", "id", "chlnum"}) {
        std::string cut = full;
        const std::string::size_type at = cut.find(std::string(attribute) + "=\"");
        // Cuts one attribute with its value, from its name to the closing quote. For name="x" the
        // quotes stand at 5 and 7, so 7 + 1 - 0 = 8 characters go.
        cut.erase(at, cut.find('"', cut.find('"', at) + 1) + 1 - at);

        // At the top level: -202, the node before it kept, nothing after it read.
        XMLHistoryFile top;
        // The broken node stands between two good ones, which shows on which side reading stopped.
        const std::string topPath = Write("<history><favorite name=\"a\" xmltype=\"1\"/><favorite " + cut +
                                          "/><favorite name=\"b\" xmltype=\"1\"/></history>");
        EXPECT_EQ(top.LoadFile(topPath.c_str()), -202) << attribute;
        EXPECT_STREQ(top.errorText, ("Not Found Attribute=[" + std::string(attribute) + "]").c_str());
        EXPECT_NE(top.FindByName("a"), nullptr) << attribute;
        EXPECT_EQ(top.FindByName("b"), nullptr) << attribute;

        // Inside a folder: the rest of that folder is skipped, reading goes on above.
        XMLHistoryFile inner;
        const std::string innerPath =
            Write("<history><favorite name=\"F\" xmltype=\"1\"><favorite name=\"a\" xmltype=\"1\"/><favorite " + cut +
                  "/><favorite name=\"b\" xmltype=\"1\"/></favorite><favorite name=\"G\" xmltype=\"1\"/></history>");
        // The load answers 0 although b is lost: a fault inside a folder does not reach the return
        // value.
        EXPECT_EQ(inner.LoadFile(innerPath.c_str()), 0) << attribute;
        XMLDirectory* f = AsFolder(inner.FindByName("F"));
        ASSERT_NE(f, nullptr) << attribute;
        EXPECT_NE(f->FindByName("a"), nullptr) << attribute;
        EXPECT_EQ(f->FindByName("b"), nullptr) << attribute;
        EXPECT_NE(inner.FindByName("G"), nullptr) << attribute;
    }
}

TEST_F(XMLHistoryFileAnswers, NullPathsAndAnotherRootName)
{
    XMLHistoryFile doc;
    doc.AddFolder("kept", 1);
    // The path is checked before the old content is dropped. The failures further down come after
    // that step and leave the document empty.
    EXPECT_EQ(doc.LoadFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");
    EXPECT_NE(doc.FindByName("kept"), nullptr) << "a null path leaves the document as it was";
    EXPECT_EQ(doc.SaveFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");

    const std::string other = Write("<favorites><favorite name=\"a\" xmltype=\"1\"/></favorites>");
    EXPECT_EQ(doc.LoadFile(other.c_str()), -201);
    EXPECT_STREQ(doc.errorText, "Not Found Root Node");
    EXPECT_TRUE(doc.Nodes().empty());

    const std::string missing = (m_dir / "none.xml").string();
    doc.AddFolder("kept", 1);
    EXPECT_EQ(doc.LoadFile(missing.c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Load File Failed");
    EXPECT_TRUE(doc.Nodes().empty());

    // The other element carries a valid name and xmltype, so it is passed over for its tag, not
    // for a missing attribute.
    const std::string skipped = Write("<history><other name=\"o\" xmltype=\"1\"/><favorite name=\"a\" xmltype=\"1\"/>"
                                      "</history>");
    EXPECT_EQ(doc.LoadFile(skipped.c_str()), 0);
    ASSERT_EQ(doc.Nodes().size(), 1U);
    EXPECT_STREQ(doc.Nodes()[0]->name, "a");
}

TEST_F(XMLHistoryFileAnswers, ListOperationAnswers)
{
    XMLHistoryFile doc;
    // Without a name no node is made: the result is null and the list stays empty.
    EXPECT_EQ(doc.AddFolder(nullptr, 1), nullptr);
    EXPECT_EQ(doc.AddFavorite(nullptr, 2, "D1", 5, 0), nullptr);
    EXPECT_TRUE(doc.Nodes().empty());
    XMLDirectory* a = doc.AddFolder("a", 1);
    doc.AddFavorite("A", 2, "D1", 5, 0);
    // The list is now day, a, A: this call puts its folder at the front, while the two before it
    // added at the end.
    XMLDirectory* first = doc.AddFolderFirst("day");
    EXPECT_EQ(doc.Nodes()[0], first);
    EXPECT_EQ(first->xmltype, 1);
    EXPECT_EQ(doc.FindByName("A")->name, std::string("A")) << "case-sensitive";
    EXPECT_EQ(doc.RemoveByName("none"), -1);

    // Detach: -1 without the name, 1 for the node itself.
    XMLHistoryFile other;
    XMLDirectory* stray = other.AddFolder("zz", 1);
    EXPECT_EQ(doc.Detach(stray), -1);
    // A detached node is not destroyed. It belongs to the caller until it is put into a list
    // again, as happens with InsertAfter below.
    EXPECT_EQ(doc.Detach(a), 1);
    EXPECT_EQ(doc.Nodes().size(), 2U);
    // InsertAfter: -1 and not inserted when no node bears the target's name.
    EXPECT_EQ(doc.InsertAfter(stray, a), -1);
    EXPECT_EQ(doc.Nodes().size(), 2U);
    // Goes directly behind the target, not to the end: the order becomes day, a, A.
    EXPECT_EQ(doc.InsertAfter(first, a), 0);
    EXPECT_EQ(doc.Nodes()[1], a);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(doc.RemoveByName("a"), 0);
}

// A wanted name is taken as at most 63 bytes, as names are kept.
TEST_F(XMLHistoryFileAnswers, AWantedNameIsCutAsNamesAre)
{
    const std::string longName(70, 'n');
    XMLHistoryFile doc;
    XMLDirectory* folder = doc.AddFolder(longName.c_str(), 1);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::string(folder->name), longName.substr(0, 63));
    EXPECT_TRUE(doc.HasName(longName.c_str()));
    EXPECT_EQ(doc.FindByName(longName.c_str()), folder);
    folder->AddFavorite(longName.c_str(), 2, std::string(40, 'i').c_str(), FAV_CHANNEL, 0);
    // The wanted name has 73 bytes, but the first 63 are compared and they equal the stored name.
    // Two names that differ after byte 63 therefore count as the same.
    EXPECT_TRUE(folder->HasName((longName + "xyz").c_str()));
    // Ids have a shorter limit: of 40 bytes 31 are kept.
    EXPECT_EQ(std::string(AsEntry(folder->FindByName(longName.c_str()))->id), std::string(31, 'i'));
    // Removal cuts the wanted name in the same way, so 71 bytes still find the folder.
    EXPECT_EQ(doc.RemoveByName((longName + "q").c_str()), 0);
    EXPECT_TRUE(doc.Nodes().empty());
}

} // namespace
