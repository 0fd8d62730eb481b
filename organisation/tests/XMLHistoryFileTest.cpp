/*
 * Checks how the favourites and history document is written to disk, read back and edited in
 * memory. Most tests build a document or a file in their own temporary folder, load or save it,
 * and compare bytes, return codes, error text and the completeness flag. The damaged files run
 * through one parameterised test, with the table holding what is expected of each. The later tests
 * deal with lists: who owns a node after it is detached, how parents follow a move, and what may
 * be asked about a folder already released.
 */
#include "organisation/favourites/XMLHistoryFile.h"

#include "platform/win/CodePage.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder name holds both the process id and the test name, so tests running in parallel
// processes do not clear each other's files.
class XMLHistoryFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A case of a table is named "Name/N": one folder, not a folder in a folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_folder = fs::temp_directory_path() / ("kavo_favfile_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The code page and the rename hook apply to the whole process. They are put back here
        // rather than in the tests that change them, because a failed ASSERT leaves a test early
        // and the next one would inherit the setting.
        SetAnsiCodePage("UTF-8");
        kavo::test::SetRename(nullptr);
        fs::remove_all(m_folder);
    }

    std::string PathOf(const char* name) const { return (m_folder / name).string(); }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_folder;
};

// The exact bytes a save produces: four spaces for each level, the ampersand escaped, and a folder
// without children closed in its own tag. Folders carry name and xmltype; entries add favtype, id
// and chlnum in this order. A change to the writer's layout has to be made here too.
const char* const kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<history>\n"
    "    <favorite name=\"Lobby\" xmltype=\"1\">\n"
    "        <favorite name=\"Door &amp; gate\" xmltype=\"2\" favtype=\"5\" id=\"DEV-01\" chlnum=\"3\" />\n"
    "        <favorite name=\"Inner\" xmltype=\"1\">\n"
    "            <favorite name=\"Cam\" xmltype=\"2\" favtype=\"4\" id=\"IPC-7\" chlnum=\"0\" />\n"
    "        </favorite>\n"
    "        <favorite name=\"Empty\" xmltype=\"1\" />\n"
    "    </favorite>\n"
    "    <favorite name=\"North\" xmltype=\"2\" favtype=\"2\" id=\"12\" chlnum=\"0\" />\n"
    "</history>\n";

TEST_F(XMLHistoryFileTest, WritesTheFormatAndReadsItBackByteForByte)
{
    XMLHistoryFile doc;
    XMLDirectory* lobby = doc.AddFolder("Lobby", 1);
    lobby->AddFavorite("Door & gate", 2, "DEV-01", FAV_CHANNEL, 3);
    lobby->AddFolder("Inner", 1)->AddFavorite("Cam", 2, "IPC-7", FAV_IPC, 0);
    lobby->AddFolder("Empty", 1);
    doc.AddFavorite("North", 2, "12", FAV_DEPARTMENT, 0);
    const std::string path = PathOf("a.xml");
    ASSERT_EQ(doc.SaveFile(path.c_str()), 0);
    EXPECT_EQ(ReadBytes(path), kSample);

    XMLHistoryFile again;
    ASSERT_EQ(again.LoadFile(path.c_str()), 0);
    EXPECT_TRUE(again.IsComplete());
    const std::string copy = PathOf("b.xml");
    // Saving what was loaded must give the same bytes again, so a load followed by a save does not
    // alter the file.
    ASSERT_EQ(again.SaveFile(copy.c_str()), 0);
    EXPECT_EQ(ReadBytes(copy), kSample);

    const XMLDirectory* read = AsFolder(again.FindByName("Lobby"));
    ASSERT_NE(read, nullptr);
    // A top-level node has no parent, although it sits in the document's list; a node inside a
    // folder points to that folder.
    EXPECT_EQ(read->parent, nullptr);
    const XMLFavorite* door = AsEntry(read->FindByName("Door & gate"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->parent, read);
    EXPECT_EQ(door->favtype, FAV_CHANNEL);
    EXPECT_STREQ(door->id, "DEV-01");
    EXPECT_EQ(door->chlnum, 3);
    EXPECT_TRUE(AsFolder(read->FindByName("Empty"))->children.Nodes().empty());
}

TEST_F(XMLHistoryFileTest, ReadsOddButWellFormedFiles)
{
    // Other layouts, CR LF line ends, unknown elements and odd xmltype values.
    const std::string path = PathOf("odd.xml");
    // Single quotes, swapped attribute order and missing line breaks are accepted. The note and
    // other elements are skipped, which leaves five top-level nodes: zero, three, text and dup
    // twice.
    WriteBytes(path, "<?xml version='1.0' encoding='UTF-8'?>\r\n<history><note/>"
                     "<favorite xmltype='0' name='zero'/><favorite xmltype='3x' name='three'>"
                     "<other/><favorite name='e' xmltype='2' favtype='3' id='D' chlnum='x'/></favorite>"
                     "<favorite xmltype='abc' name='text'/><favorite name='dup' xmltype='2' favtype='3' id='1' "
                     "chlnum='0'/><favorite name='dup' xmltype='2' favtype='5' id='2' chlnum='1'/></history>");
    XMLHistoryFile doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), 0);
    ASSERT_EQ(doc.Nodes().size(), 5U);
    EXPECT_EQ(doc.Nodes()[0]->xmltype, 0);
    EXPECT_NE(AsFolder(doc.Nodes()[0]), nullptr);
    EXPECT_EQ(doc.Nodes()[1]->xmltype, 3);
    // A channel number that is not a number reads as 0 and does not count as a missing attribute.
    EXPECT_EQ(AsEntry(AsFolder(doc.Nodes()[1])->FindByName("e"))->chlnum, 0);
    EXPECT_EQ(doc.Nodes()[2]->xmltype, 0);
    // Duplicates from a file are both kept; a name search finds the first.
    EXPECT_STREQ(AsEntry(doc.FindByName("dup"))->id, "1");

    const std::string copy = PathOf("copy.xml");
    ASSERT_EQ(doc.SaveFile(copy.c_str()), 0);
    XMLHistoryFile again;
    ASSERT_EQ(again.LoadFile(copy.c_str()), 0);
    // "3x" was saved as 3 and "abc" as 0, so a second load sees the same values as the first.
    EXPECT_EQ(again.Nodes()[1]->xmltype, 3);
    EXPECT_EQ(again.Nodes()[2]->xmltype, 0);
}

// One damaged file and what loading it must give. The error text is a separate field because it
// can be set even when the result is 0.
struct DamagedCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold letters,
    // digits or underscores, as the test framework demands.
    const char* label;
    const char* text;
    int result;
    const char* error;
    // Counts the nodes at the top level after the load; what is inside a folder is not included.
    std::size_t topNodes;
    bool complete;
};

class XMLHistoryDamagedTest : public XMLHistoryFileTest, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P(XMLHistoryDamagedTest, ReportsTheErrorAndLeavesTheFile)
{
    const DamagedCase& c = GetParam();
    const std::string path = PathOf("damaged.xml");
    WriteBytes(path, c.text);
    XMLHistoryFile doc;
    // Content from before the load. It must be gone afterwards, or the node count would be one too
    // high in every case.
    doc.AddFolder("stale", 1);
    EXPECT_EQ(doc.LoadFile(path.c_str()), c.result);
    EXPECT_STREQ(doc.errorText, c.error);
    EXPECT_EQ(doc.Nodes().size(), c.topNodes);
    EXPECT_EQ(doc.IsComplete(), c.complete);
    // Loading only reads: a damaged file stays on disk as it was.
    EXPECT_EQ(ReadBytes(path), c.text);
}

// In the third case a is kept, b fails and c is not reached, so one node remains. In the last, f
// loses what follows its broken child, but next is still read: two nodes and result 0. There the
// completeness flag and the error text are the signs that something was lost.
const DamagedCase kDamaged[] = {
    {"NotXml", "<history><favorite name='a'", -102, "Load File Failed", 0, false},
    {"OtherRoot", "<?xml version=\"1.0\" ?><favorites/>", -201, "Not Found Root Node", 0, false},
    {"TopLevelEntryWithoutChlnum",
     "<history><favorite name='a' xmltype='1'/><favorite name='b' xmltype='2' favtype='3' id='D'/>"
     "<favorite name='c' xmltype='1'/></history>",
     -202, "Not Found Attribute=[chlnum]", 1, false},
    {"TopLevelWithoutXmltype", "<history><favorite name='a'/></history>", -202, "Not Found Attribute=[xmltype]", 0,
     false},
    {"FolderEntryWithoutName",
     "<history><favorite name='f' xmltype='1'><favorite name='x' xmltype='1'/><favorite xmltype='2'/>"
     "<favorite name='lost' xmltype='1'/></favorite><favorite name='next' xmltype='1'/></history>",
     0, "Not Found Attribute=[name]", 2, false},
};

INSTANTIATE_TEST_SUITE_P(Files, XMLHistoryDamagedTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XMLHistoryFileTest, DeeplyNestedFileIsRefusedBeforeParsingAndLeftAsItWas)
{
    // The text is well formed, with 100000 opening and as many closing tags, so the refusal is due
    // to the depth. Reading such a file by recursion could use up the stack.
    std::string text = "<history>";
    for (int i = 0; i < 100000; ++i)
        text += "<favorite name='f' xmltype='1'>";
    for (int i = 0; i < 100000; ++i)
        text += "</favorite>";
    text += "</history>";
    const std::string path = PathOf("deep.xml");
    WriteBytes(path, text);
    XMLHistoryFile doc;
    EXPECT_EQ(doc.LoadFile(path.c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Load File Failed");
    EXPECT_FALSE(doc.IsComplete());
    EXPECT_EQ(ReadBytes(path), text);
}

TEST_F(XMLHistoryFileTest, MissingFileAndNullPaths)
{
    XMLHistoryFile doc;
    doc.AddFolder("kept", 1);
    // A null path is refused before the document is touched, so its one folder stays; the missing
    // file below empties it.
    EXPECT_EQ(doc.LoadFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");
    EXPECT_EQ(doc.Nodes().size(), 1U);
    EXPECT_EQ(doc.SaveFile(nullptr), -101);
    EXPECT_EQ(doc.LoadFile(PathOf("missing.xml").c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Load File Failed");
    EXPECT_TRUE(doc.Nodes().empty());
}

TEST_F(XMLHistoryFileTest, FailedWriteLeavesTheOldFile)
{
    const std::string path = PathOf("keep.xml");
    WriteBytes(path, kSample);
    // Makes the last step of a save fail as on a full disk. The old file can survive this because
    // the new content is not written over it directly.
    kavo::test::SetRename([](const fs::path&, const fs::path&) { return ENOSPC; });
    XMLHistoryFile doc;
    doc.AddFolder("new", 1);
    EXPECT_EQ(doc.SaveFile(path.c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Save File Failed");
    EXPECT_EQ(ReadBytes(path), kSample);
    // One file in the folder means that the failed save also removed its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(XMLHistoryFileTest, CutsNamesAndIdsAtACharacterBoundary)
{
    const std::string longName(70, 'n');
    const std::string longId(40, 'i');
    const std::string path = PathOf("long.xml");
    WriteBytes(path, "<history><favorite name='" + longName + "' xmltype='2' favtype='3' id='" + longId +
                         "' chlnum='0'/></history>");
    XMLHistoryFile doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), 0);
    EXPECT_EQ(std::string(doc.Nodes()[0]->name), std::string(63, 'n'));
    EXPECT_EQ(std::string(AsEntry(doc.Nodes()[0])->id), std::string(31, 'i'));
    // A wanted name is taken as at most 63 bytes too.
    EXPECT_TRUE(doc.HasName(longName.c_str()));

    // 21 three-byte characters fill 63 bytes; one more byte is not split.
    std::string wide = "x";
    // With the x in front the name has 1 + 63 = 64 bytes. A plain cut at 63 would leave two bytes
    // of the last character, so that character goes as a whole: 1 + 20 * 3 = 61.
    wide += kavo::ToNarrow(std::wstring(21, L'\u4e2d'));
    EXPECT_EQ(std::string(doc.AddFolder(wide.c_str(), 1)->name), wide.substr(0, 61));
    EXPECT_EQ(doc.AddFolder(nullptr, 1), nullptr);
}

TEST_F(XMLHistoryFileTest, DoubleByteNamesSurviveByteForByte)
{
    // ToNarrow follows this code page, so the names below become double-byte text. It has to be
    // set before the first conversion.
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    // A name whose last character starts with a byte that UTF-8 would take
    // as the lead of three bytes, swallowing the closing quote.
    std::string tricky;
    // Searches for a fitting character instead of naming one. The size test passes over characters
    // that do not convert to two bytes.
    for (wchar_t c = 0x4E00; c < 0x9FA5 && tricky.empty(); ++c) {
        const std::string bytes = kavo::ToNarrow(std::wstring(1, c));
        if (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0xE0 &&
            static_cast<unsigned char>(bytes[0]) <= 0xEF)
            tricky = bytes;
    }
    ASSERT_FALSE(tricky.empty());
    // The tricky character comes last, so that its two bytes stand directly before the closing
    // quote in the file.
    const std::string name = kavo::ToNarrow(L"\u5927\u5385") + tricky;
    XMLHistoryFile doc;
    doc.AddFolder(name.c_str(), 1)->AddFavorite(tricky.c_str(), 2, "D", FAV_DEVICE, 0);
    const std::string path = PathOf("gbk.xml");
    ASSERT_EQ(doc.SaveFile(path.c_str()), 0);
    // The name's bytes are in the file as they are in memory, without conversion.
    EXPECT_NE(ReadBytes(path).find("name=\"" + name + "\""), std::string::npos);

    XMLHistoryFile again;
    ASSERT_EQ(again.LoadFile(path.c_str()), 0);
    const XMLDirectory* folder = AsFolder(again.FindByName(name.c_str()));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->HasName(tricky.c_str()));
    const std::string copy = PathOf("gbk2.xml");
    ASSERT_EQ(again.SaveFile(copy.c_str()), 0);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
}

TEST_F(XMLHistoryFileTest, ListOperationsKeepParentsAndOwnership)
{
    XMLHistoryFile doc;
    XMLDirectory* a = doc.AddFolder("a", 1);
    XMLDirectory* b = doc.AddFolder("b", 1);
    XMLFavorite* e = a->AddFavorite("e", 2, "D", FAV_DEVICE, 0);
    XMLFavorite* f = b->AddFavorite("f", 2, "D", FAV_DEVICE, 0);
    XMLDirectory* day = doc.AddFolderFirst("2024-05-01");
    // GetFirst and GetNext share a position kept in the list: GetFirst sets it to the start, and
    // each GetNext moves it on until null marks the end.
    EXPECT_EQ(doc.GetFirst(), day);
    EXPECT_EQ(doc.GetNext(), a);
    EXPECT_EQ(doc.GetNext(), b);
    EXPECT_EQ(doc.GetNext(), nullptr);

    // Moving e after f in b: detached by identity, inserted by the target's name.
    EXPECT_EQ(a->Detach(e), 1);
    // The second call finds nothing: a has already given e up, and the caller holds it until b
    // takes it.
    EXPECT_EQ(a->Detach(e), -1);
    EXPECT_EQ(b->InsertAfter(f, e), 0);
    // InsertAfter also sets the new parent; the caller does not have to.
    EXPECT_EQ(e->parent, b);
    EXPECT_EQ(b->GetFirst(), f);
    EXPECT_EQ(b->GetNext(), e);
    EXPECT_EQ(doc.Detach(a), 1);
    // The target a is no longer in this list, so nothing is inserted and day stays where it is.
    EXPECT_EQ(doc.InsertAfter(a, day), -1);
    b->Attach(a);
    EXPECT_EQ(a->parent, b);
    // The search goes down into folders: a is now inside b, not at the top level.
    EXPECT_TRUE(doc.ContainsFolder(a));
    // Taken out again before b is removed below, since removing a folder releases what it
    // contains.
    EXPECT_EQ(b->Detach(a), 1);
    EXPECT_FALSE(doc.ContainsFolder(a));
    doc.Attach(a);
    EXPECT_EQ(a->parent, nullptr);

    EXPECT_EQ(b->RemoveByName("missing"), -1);
    EXPECT_EQ(doc.RemoveByName("b"), 0);
    EXPECT_FALSE(doc.HasName("b"));
    EXPECT_EQ(doc.RemoveNode(a), 0);
    // The node was released by the call before. The answer -1 has to come from comparing pointers,
    // without looking into the node.
    EXPECT_EQ(doc.RemoveNode(a), -1);
    EXPECT_EQ(doc.Nodes().size(), 1U);
}

// A folder chooser keeps folder pointers while the panel may delete them: the
// question must be answered without reading the released folders.
TEST_F(XMLHistoryFileTest, ReleasedFoldersAreNotFoundAndNotRead)
{
    XMLHistoryFile doc;
    XMLDirectory* a = doc.AddFolder("a", 1);
    // The pointer is to "deepest", two levels below a, so the removal has to release it through
    // its parents and the search has to reach it through them.
    const XMLDirectory* inner = a->AddFolder("inner", 1)->AddFolder("deepest", 1);
    XMLDirectory* b = doc.AddFolder("b", 1);
    const XMLDirectory* kept = b->AddFolder("kept", 1);
    EXPECT_TRUE(doc.ContainsFolder(inner));
    ASSERT_EQ(doc.RemoveByName("a"), 0);
    // The search walks the folders still present and compares addresses, so the stale pointer is
    // not followed.
    EXPECT_FALSE(doc.ContainsFolder(inner));
    EXPECT_TRUE(doc.ContainsFolder(kept));
    EXPECT_TRUE(doc.ContainsFolder(b));
    EXPECT_FALSE(doc.ContainsFolder(nullptr));
}

} // namespace
