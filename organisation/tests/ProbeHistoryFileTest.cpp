// Blind probes of the favourites and history file format and its model:
// what reading keeps and skips, the result codes, the bytes written back.

#include "organisation/favourites/XMLHistoryFile.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives the tests a scratch folder, raw file access and a name list. Input files are written byte
// by byte here rather than by SaveFile, and saved files are read back as bytes, so a mistake made
// alike in reading and writing can't hide itself.
class ProbeHistoryFile : public testing::Test
{
protected:
    std::string PathOf(const char* name) { return (m_folder.Path() / name).string(); }
    std::string Write(const char* name, const std::string& bytes)
    {
        const std::string path = PathOf(name);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path reaches LoadFile. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that can't be opened gives an empty string, so the find calls on it return npos.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::vector<std::string> Names(const std::vector<XMLHistoryBase*>& nodes)
    {
        std::vector<std::string> names;
        for (XMLHistoryBase* node : nodes)
            names.push_back(node->name);
        return names;
    }

    CTestFolder m_folder{"probe_history_file"};
};

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

} // namespace

TEST_F(ProbeHistoryFile, MissingFileWrongRootAndNullPath)
{
    XMLHistoryFile doc;
    // The node put in here serves two checks: it must outlive the call with a null path, and it
    // must be gone after the load of a missing file, which empties the list before it fails.
    doc.AddFavorite("kept", 2, "D1", 3, 0);
    EXPECT_EQ(doc.LoadFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");
    EXPECT_EQ(doc.Nodes().size(), 1u) << "a null path leaves the document as it was";

    EXPECT_EQ(doc.LoadFile(PathOf("missing.xml").c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Load File Failed");
    EXPECT_TRUE(doc.Nodes().empty());

    // The text parses well and differs in its root alone, favorites in place of history, so -201
    // comes from the root lookup and not from the reading, which would give -102.
    const std::string other =
        Write("other.xml", std::string(kHead) + "<favorites><favorite name=\"a\" xmltype=\"1\" /></favorites>\n");
    EXPECT_EQ(doc.LoadFile(other.c_str()), -201);
    EXPECT_STREQ(doc.errorText, "Not Found Root Node");
    EXPECT_TRUE(doc.Nodes().empty());

    EXPECT_EQ(doc.SaveFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");
}

TEST_F(ProbeHistoryFile, OtherElementsAreSkippedAndOddTypesAreFolders)
{
    // Varies the element name and the type. The reader takes xmltype 2 as an entry; 0, 3 and abc,
    // which reads as 0, become folders, and the folder of type 3 still has its child read.
    const std::string path = Write("odd.xml", std::string(kHead) +
                                                  "<history>\n"
                                                  "  <note name=\"x\" xmltype=\"2\" />\n"
                                                  "  <favorite name=\"zero\" xmltype=\"0\" />\n"
                                                  "  <favorite name=\"three\" xmltype=\"3\">\n"
                                                  "    <favorite name=\"inner\" xmltype=\"2\" favtype=\"5\" id=\"D1\" "
                                                  "chlnum=\"4\" />\n"
                                                  "  </favorite>\n"
                                                  "  <favorite name=\"text\" xmltype=\"abc\" />\n"
                                                  "</history>\n");
    XMLHistoryFile doc;
    EXPECT_EQ(doc.LoadFile(path.c_str()), 0);
    ASSERT_EQ(Names(doc.Nodes()), (std::vector<std::string>{"zero", "three", "text"}));
    EXPECT_EQ(doc.Nodes()[0]->xmltype, 0);
    EXPECT_EQ(doc.Nodes()[1]->xmltype, 3);
    EXPECT_EQ(doc.Nodes()[2]->xmltype, 0);
    ASSERT_NE(AsFolder(doc.Nodes()[0]), nullptr);
    XMLDirectory* three = AsFolder(doc.Nodes()[1]);
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->children.Nodes().size(), 1u);
    const XMLFavorite* inner = AsEntry(three->children.Nodes()[0]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->favtype, 5);
    EXPECT_STREQ(inner->id, "D1");
    EXPECT_EQ(inner->chlnum, 4);
    EXPECT_EQ(inner->parent, three);

    const std::string copy = PathOf("copy.xml");
    EXPECT_EQ(doc.SaveFile(copy.c_str()), 0);
    // The copy holds what was read, not the source text: 3 stays 3, abc comes back as 0, and the
    // skipped note is lost.
    const std::string bytes = Read(copy);
    EXPECT_NE(bytes.find("<favorite name=\"zero\" xmltype=\"0\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<favorite name=\"three\" xmltype=\"3\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<favorite name=\"text\" xmltype=\"0\""), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("note"), std::string::npos);
}

TEST_F(ProbeHistoryFile, AMissingAttributeStopsItsListOnly)
{
    // Entry b has no chlnum. Reading of F's list stops there, so a stays and c is not reached, but
    // the outer list goes on to the entry named after. The call returns 0 and errorText is the one
    // sign of the lost entries.
    const std::string inFolder =
        Write("folder.xml", std::string(kHead) +
                                "<history>\n"
                                "  <favorite name=\"F\" xmltype=\"1\">\n"
                                "    <favorite name=\"a\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"0\" />\n"
                                "    <favorite name=\"b\" xmltype=\"2\" favtype=\"5\" id=\"D1\" />\n"
                                "    <favorite name=\"c\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"2\" />\n"
                                "  </favorite>\n"
                                "  <favorite name=\"after\" xmltype=\"2\" favtype=\"3\" id=\"D2\" chlnum=\"0\" />\n"
                                "</history>\n");
    XMLHistoryFile doc;
    EXPECT_EQ(doc.LoadFile(inFolder.c_str()), 0) << "inside a folder the failure is not passed up";
    ASSERT_EQ(Names(doc.Nodes()), (std::vector<std::string>{"F", "after"}));
    EXPECT_EQ(Names(AsFolder(doc.Nodes()[0])->children.Nodes()), (std::vector<std::string>{"a"}));
    EXPECT_STREQ(doc.errorText, "Not Found Attribute=[chlnum]");

    const std::string top =
        Write("top.xml", std::string(kHead) +
                             "<history>\n"
                             "  <favorite name=\"first\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                             "  <favorite name=\"broken\" xmltype=\"2\" favtype=\"3\" id=\"D1\" />\n"
                             "  <favorite name=\"never\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                             "</history>\n");
    // At the top level the same gap ends the load with -202. The document is used a second time: F
    // and after are gone, so a load starts from an empty list.
    EXPECT_EQ(doc.LoadFile(top.c_str()), -202);
    EXPECT_STREQ(doc.errorText, "Not Found Attribute=[chlnum]");
    EXPECT_EQ(Names(doc.Nodes()), (std::vector<std::string>{"first"})) << "nodes read before the failure stay";

    const std::string noName = Write(
        "noname.xml", std::string(kHead) + "<history><favorite xmltype=\"1\" /></history>\n");
    EXPECT_EQ(doc.LoadFile(noName.c_str()), -202);
    EXPECT_STREQ(doc.errorText, "Not Found Attribute=[name]");
}

TEST_F(ProbeHistoryFile, DuplicateNamesAreKeptAndTheFirstIsFound)
{
    const std::string path =
        Write("dup.xml", std::string(kHead) +
                             "<history>\n"
                             "  <favorite name=\"same\" xmltype=\"2\" favtype=\"3\" id=\"ONE\" chlnum=\"0\" />\n"
                             "  <favorite name=\"same\" xmltype=\"2\" favtype=\"3\" id=\"TWO\" chlnum=\"0\" />\n"
                             "</history>\n");
    XMLHistoryFile doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), 0);
    EXPECT_EQ(doc.Nodes().size(), 2u);
    ASSERT_NE(AsEntry(doc.FindByName("same")), nullptr);
    // The ids tell the twins apart. The lookup gives ONE, the earlier in the file; one
    // RemoveByName takes out that node and leaves TWO to be found.
    EXPECT_STREQ(AsEntry(doc.FindByName("same"))->id, "ONE");
    EXPECT_EQ(doc.RemoveByName("same"), 0);
    EXPECT_STREQ(AsEntry(doc.FindByName("same"))->id, "TWO");
    // TWO is still in the list under same, so -1 can come from the capital letter alone.
    EXPECT_EQ(doc.RemoveByName("Same"), -1) << "names compare case-sensitively";
}

TEST_F(ProbeHistoryFile, LongNamesAndIdsAreCut)
{
    // Both inputs are one byte over the limit: of 64 bytes of name 63 are kept, and of 32 bytes of
    // id 31.
    const std::string name64(64, 'n');
    const std::string id32(32, 'i');
    const std::string path = Write("long.xml", std::string(kHead) + "<history><favorite name=\"" + name64 +
                                                   "\" xmltype=\"2\" favtype=\"5\" id=\"" + id32 +
                                                   "\" chlnum=\"1\" /></history>\n");
    XMLHistoryFile doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), 0);
    ASSERT_EQ(doc.Nodes().size(), 1u);
    EXPECT_EQ(std::string(doc.Nodes()[0]->name), std::string(63, 'n'));
    EXPECT_EQ(std::string(AsEntry(doc.Nodes()[0])->id), std::string(31, 'i'));
    // The stored name has 63 bytes and the wanted one 64; without the same cut on the wanted name
    // the two could not be equal.
    EXPECT_TRUE(doc.HasName(name64.c_str())) << "a wanted name is taken as at most 63 bytes";

    XMLHistoryFile made;
    EXPECT_EQ(made.AddFolder(nullptr, 1), nullptr) << "a null name creates nothing";
    EXPECT_EQ(made.AddFavorite(nullptr, 2, "x", 3, 0), nullptr);
    EXPECT_TRUE(made.Nodes().empty());
}

TEST_F(ProbeHistoryFile, WrittenBytesAttributeOrderAndEmptyFolders)
{
    XMLHistoryFile doc;
    XMLDirectory* folder = doc.AddFolder("F", 1);
    folder->AddFavorite("E", 2, "D1", 5, 3);
    doc.AddFolder("Empty", 1);
    doc.AddFolderFirst("Day");
    const std::string path = PathOf("out.xml");
    ASSERT_EQ(doc.SaveFile(path.c_str()), 0);
    const std::string bytes = Read(path);
    // With a start position of 0, rfind can match at the beginning alone, so nothing may stand
    // before the prolog, not even a byte order mark.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find("standalone"), std::string::npos);
    EXPECT_NE(bytes.find("<history>"), std::string::npos);
    EXPECT_NE(bytes.find("<favorite name=\"E\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"3\" />"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("<favorite name=\"Empty\" xmltype=\"1\" />"), std::string::npos) << bytes;
    EXPECT_LT(bytes.find("name=\"Day\""), bytes.find("name=\"F\"")) << "AddFolderFirst puts the folder first";

    XMLHistoryFile back;
    ASSERT_EQ(back.LoadFile(path.c_str()), 0);
    ASSERT_EQ(Names(back.Nodes()), (std::vector<std::string>{"Day", "F", "Empty"}));
    ASSERT_NE(AsFolder(back.Nodes()[2]), nullptr);
    EXPECT_TRUE(AsFolder(back.Nodes()[2])->children.Nodes().empty());
}

TEST_F(ProbeHistoryFile, CodePageBytesSurviveByteForByte)
{
    // The prolog declares UTF-8, yet these bytes are no valid UTF-8: C4 opens a two-byte sequence
    // and E3 can't continue it. A reader or writer that decoded or checked the text would refuse
    // or change it.
    const char gbk[] = "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7"; // double-byte text, not UTF-8
    XMLHistoryFile doc;
    doc.AddFavorite(gbk, 2, "D\xB0\xA1", 3, 0);
    const std::string path = PathOf("cp.xml");
    ASSERT_EQ(doc.SaveFile(path.c_str()), 0);
    const std::string bytes = Read(path);
    EXPECT_NE(bytes.find(std::string("name=\"") + gbk + "\""), std::string::npos) << "written as the bytes they are";
    XMLHistoryFile back;
    ASSERT_EQ(back.LoadFile(path.c_str()), 0);
    ASSERT_EQ(back.Nodes().size(), 1u);
    EXPECT_STREQ(back.Nodes()[0]->name, gbk);
    EXPECT_STREQ(AsEntry(back.Nodes()[0])->id, "D\xB0\xA1");
}

TEST_F(ProbeHistoryFile, AWriteThatFailsSaysSo)
{
    XMLHistoryFile doc;
    doc.AddFolder("F", 1);
    // The folders are not created, so opening the file for writing fails. A failed load gives -102
    // as well; errorText tells the two apart.
    const std::string path = (m_folder.Path() / "no" / "such" / "folder" / "f.xml").string();
    EXPECT_EQ(doc.SaveFile(path.c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Save File Failed");
}

TEST_F(ProbeHistoryFile, ListOperationsKeepParentsAndNames)
{
    XMLHistoryFile doc;
    XMLDirectory* a = doc.AddFolder("A", 1);
    XMLDirectory* b = doc.AddFolder("B", 1);
    XMLFavorite* e = a->AddFavorite("e", 2, "D1", 3, 0);
    EXPECT_EQ(e->parent, a);
    EXPECT_EQ(a->parent, nullptr);

    // Detach answers 1 for success, where InsertAfter and RemoveByName answer 0. It unlinks the
    // node without destroying it, so e can be attached elsewhere.
    EXPECT_EQ(a->Detach(e), 1);
    EXPECT_TRUE(a->children.Nodes().empty());
    b->Attach(e);
    EXPECT_EQ(e->parent, b);
    EXPECT_EQ(b->Detach(e), 1);
    doc.Attach(e);
    EXPECT_EQ(e->parent, nullptr);
    EXPECT_EQ(Names(doc.Nodes()), (std::vector<std::string>{"A", "B", "e"}));

    XMLFavorite* f = b->AddFavorite("f", 2, "D2", 3, 0);
    // f is in B. The document searches its own level and does not look into folders.
    EXPECT_EQ(doc.Detach(f), -1) << "the top level does not hold it";
    EXPECT_EQ(b->Detach(f), 1);
    // The node goes directly behind its target, between A and B, and not to the end.
    EXPECT_EQ(doc.InsertAfter(a, f), 0);
    EXPECT_EQ(f->parent, nullptr);
    EXPECT_EQ(Names(doc.Nodes()), (std::vector<std::string>{"A", "f", "B", "e"}));

    XMLFavorite* g = a->AddFavorite("g", 2, "D3", 3, 0);
    XMLFavorite* h = b->AddFavorite("h", 2, "D4", 3, 0);
    EXPECT_EQ(a->Detach(g), 1);
    EXPECT_EQ(b->InsertAfter(h, g), 0);
    EXPECT_EQ(g->parent, b);
    EXPECT_EQ(Names(b->children.Nodes()), (std::vector<std::string>{"h", "g"}));
    // A refused node stays with the caller, so the test releases it; the nodes taken in by a list
    // are not released here.
    XMLFavorite* lone = new XMLFavorite("lone", 2, "D5", 3, 0);
    EXPECT_EQ(b->InsertAfter(a, lone), -1) << "no node of the target's name in the folder";
    lone->Release();
    // B goes with its children: h and g do not move up to the top level.
    EXPECT_EQ(doc.RemoveByName("B"), 0);
    EXPECT_EQ(Names(doc.Nodes()), (std::vector<std::string>{"A", "f", "e"}));
}
