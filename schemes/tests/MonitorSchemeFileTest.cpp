/*
 * Pins the saved form of a scheme document and what loading accepts, refuses and keeps. Tests
 * build a document in memory, save it into a folder of their own, and compare the exact bytes or
 * load them into a second document and compare its values. The table of broken files loads each
 * text over a document that already holds a task and checks the result code, the error text and
 * what remains. Saving and Describe both move the document's cursors, so a walk has to start with
 * a GetFirst call.
 */
#include "schemes/MonitorScheme.h"

#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after the process id and the test, so test processes
// running side by side do not meet in the same files.
class MonitorSchemeFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A case of a table is named "Name/N": one folder, not a folder in a folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_folder = fs::temp_directory_path() / ("kavo_scheme_" + std::to_string(::getpid()) + "_" + name);
        // Clears what a crashed run with the same process id may have left, since a stale file
        // could make a load succeed that should fail.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The code page outlives a test, and one test switches it to GBK. Restoring it here also
        // works when a fatal assertion left that test early, because TearDown still runs.
        SetAnsiCodePage("UTF-8");
        fs::remove_all(m_folder);
    }

    std::string PathOf(const char* name) const { return (m_folder / name).string(); }

    std::string Write(const char* name, const std::string& bytes) const
    {
        const std::string path = PathOf(name);
        // Binary mode keeps the line ends of the given bytes as they are. The temporary stream
        // closes at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, so a missing file shows up as a
        // failed comparison and not as an error of its own.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Saves the document and reads the file back into a new one.
    std::string SaveText(CMonitorScheme& scheme)
    {
        const std::string path = PathOf("saved.kplan");
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the read goes on with whatever the file holds.
        EXPECT_EQ(scheme.SaveFile(path.c_str()), 0);
        return Read(path);
    }

    // Set in SetUp; PathOf, and through it Write and SaveText, depend on it.
    fs::path m_folder;
};

// The saved declaration has a space before its closing mark and ends in a bare line feed. It opens
// the expected text of the exact comparisons, so a change in either fails them.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Everything of a document as one text, for comparing two documents.
std::string Describe(CMonitorScheme& scheme)
{
    // Walks the document through its own cursors, which is why it takes a reference that is not
    // const. A caller in the middle of a GetNext walk would lose its place.
    std::ostringstream out;
    out << "creators " << scheme.m_nTaskIdCreator << "," << scheme.m_nPlanIdCreator << ","
        << scheme.m_nSendIdCreator << "," << scheme.m_nConfigIdCreator << "\n";
    auto layout = [&out](CSchemeLayout& l) {
        out << " " << l.id << " '" << l.name << "' " << l.windows << "\n";
        // Goes over every slot and not just the first l.windows ones, so a record beyond the count
        // would show up in the text. Empty slots are null and are skipped.
        for (CSchemeWindow* w : l.m_Windows) {
            if (!w)
                continue;
            // The index counts from 0 while the file's wndNO counts from 1, so window 2 of a file
            // appears here as w1.
            out << "  w" << w->index << ":";
            for (XMLChannel* c = w->GetFirstChannel(); c; c = w->GetNextChannel())
                out << " [" << c->id << "," << c->subStream << "," << c->timeSpan << "," << c->presetPos << ","
                    << c->deviceId << "," << c->no << "," << c->devType << "," << c->chlTitle << "]";
            out << "\n";
        }
    };
    for (CSchemeTask* t = scheme.GetFirstTask(); t; t = scheme.GetNextTask())
        layout(*t);
    for (CSchemePlan* p = scheme.GetFirstPlan(); p; p = scheme.GetNextPlan()) {
        out << " plan " << p->id << " '" << p->name << "'";
        for (CSchemePlanItem* i = p->GetFirstItem(); i; i = p->GetNextItem())
            out << " " << i->taskId << "@" << i->beginTime << "-" << i->endTime;
        out << "\n";
    }
    for (CSchemeSend* s = scheme.GetFirstSend(); s; s = scheme.GetNextSend()) {
        out << " send " << s->id << " '" << s->name << "' " << s->type << "," << s->oper << "," << s->time << ","
            << s->tvid;
        for (CSchemeServer* v = s->GetFirstServer(); v; v = s->GetNextServer())
            out << " " << v->serverid << "/" << v->id << "/" << v->num;
        out << "\n";
    }
    // A configuration prints its type, wndNO and num first and then the same layout line as a
    // task, so the id after them is the configuration's own.
    for (CSchemeConfig* c = scheme.GetFirstConfig(); c; c = scheme.GetNextConfig()) {
        out << " config " << c->type << "," << c->wndNO << "," << c->num;
        layout(*c);
    }
    return out.str();
}

TEST_F(MonitorSchemeFile, EmptyDocumentIsTheRootAloneAndLoadsBack)
{
    CMonitorScheme scheme;
    EXPECT_EQ(SaveText(scheme), std::string(kDeclaration) + "<MonitorScheme />\n");
    CMonitorScheme loaded;
    // The task added before the load must be gone afterwards: loading replaces the content and
    // does not merge into it.
    loaded.AddTask("stale", 1);
    EXPECT_EQ(loaded.LoadFile(PathOf("saved.kplan").c_str()), 0);
    EXPECT_EQ(loaded.GetFirstTask(), nullptr);
}

TEST_F(MonitorSchemeFile, TheApplicationsThreeLineEmptyDocumentLoads)
{
    // Differs from the saved form in its carriage returns, its separate closing tag and the
    // missing space in the declaration, yet it must load as an empty document.
    const std::string path = Write(
        "empty.kplan", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>");
    CMonitorScheme scheme;
    EXPECT_EQ(scheme.LoadFile(path.c_str()), 0);
    EXPECT_EQ(scheme.GetFirstTask(), nullptr);
    EXPECT_EQ(scheme.GetFirstConfig(), nullptr);
}

TEST_F(MonitorSchemeFile, WrittenFormAndLeaveOutRules)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("Gate", 9);
    // Tests that build a layout call SetWindowCount before they index m_Windows, even though
    // AddTask was already given a count.
    task->SetWindowCount(9);
    // With device type 0 this channel is written with four attributes, while the next one, with
    // type 3, gets all eight. Slot 1 comes out as wndNO 2.
    task->m_Windows[1]->AddChannel(1001, 0, 10, 0, 0);
    // The preset of -1 is written as an unsigned 32-bit number, 4294967295. The ampersand in the
    // title set below must come out escaped.
    XMLChannel* full = task->m_Windows[4]->AddChannel(1002, 1, 20, -1, 3);
    full->SetDeviceId("D1");
    full->no = 0;
    full->SetChlTitle("A&B");
    CSchemePlan* plan = scheme.AddPlan("Night");
    plan->AddItem(task->id, 3600, 0);
    CSchemeSend* send = scheme.AddSend("Wall", 1, 2, 3, 4);
    send->AddServer("S1", 7, 2);
    CSchemeConfig* config = scheme.AddConfig("Cfg", 1, 0, 5, 6, 7);
    config->SetWindowCount(1);
    // A title set on this channel of device type 0 is left out of the file, so the expected text
    // has just the four basic attributes for it.
    config->m_Windows[0]->AddChannel(5, 0, 10, 0, 0)->SetChlTitle("not written");
    // The counter is separate from the ids in use: the plan keeps id 1 while its section writes
    // idCreator 7. The other sections write 0 although their entries have id 1, so adding an entry
    // does not advance the counter.
    scheme.m_nPlanIdCreator = 7;

    const std::string text = SaveText(scheme);
    // Every window up to the count is written, those without channels as an empty element. Server
    // and ITask take their id from the value passed in, 7 for the server and the task's id for the
    // plan item.
    const std::string expected = std::string(kDeclaration) +
        "<MonitorScheme>\n"
        "    <Tasks idCreator=\"0\">\n"
        "        <Task id=\"1\" name=\"Gate\" windows=\"9\">\n"
        "            <Window wndNO=\"1\" />\n"
        "            <Window wndNO=\"2\">\n"
        "                <Channel id=\"1001\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" />\n"
        "            </Window>\n"
        "            <Window wndNO=\"3\" />\n"
        "            <Window wndNO=\"4\" />\n"
        "            <Window wndNO=\"5\">\n"
        "                <Channel id=\"1002\" subStream=\"1\" timeSpan=\"20\" presetPos=\"4294967295\" "
        "deviceId=\"D1\" no=\"0\" devType=\"3\" chlTitle=\"A&amp;B\" />\n"
        "            </Window>\n"
        "            <Window wndNO=\"6\" />\n"
        "            <Window wndNO=\"7\" />\n"
        "            <Window wndNO=\"8\" />\n"
        "            <Window wndNO=\"9\" />\n"
        "        </Task>\n"
        "    </Tasks>\n"
        "    <Projects idCreator=\"7\">\n"
        "        <Project id=\"1\" name=\"Night\">\n"
        "            <ITask id=\"1\" beginTime=\"3600\" endTime=\"0\" />\n"
        "        </Project>\n"
        "    </Projects>\n"
        "    <Servers idCreator=\"0\">\n"
        "        <Send id=\"1\" name=\"Wall\" type=\"1\" oper=\"2\" time=\"3\" tvid=\"4\">\n"
        "            <Server id=\"7\" serverid=\"S1\" num=\"2\" />\n"
        "        </Send>\n"
        "    </Servers>\n"
        "    <Configs idCreator=\"0\">\n"
        "        <Config id=\"1\" name=\"Cfg\" windows=\"1\" type=\"5\" wndNO=\"6\" num=\"7\">\n"
        "            <Window wndNO=\"1\">\n"
        "                <Channel id=\"5\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" />\n"
        "            </Window>\n"
        "        </Config>\n"
        "    </Configs>\n"
        "</MonitorScheme>\n";
    // Compares whole texts, so attribute order, indentation and line ends are all part of what is
    // fixed here.
    EXPECT_EQ(text, expected);
    // Saving walked the windows', plans' and sends' own cursors to their ends.
    EXPECT_EQ(plan->GetNextItem(), nullptr);
}

// A count lowered without deleting leaves window records past it: they are
// not written, and lists that are empty leave their sections out.
TEST_F(MonitorSchemeFile, WindowsPastTheCountAndEmptyListsAreNotWritten)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("T", 9);
    task->SetWindowCount(9);
    task->m_Windows[2]->AddChannel(7, 0, 10, 0, 0);
    task->m_Windows[5]->AddChannel(8, 0, 20, 0, 0);
    // Lowering the count from 9 to 3 succeeds and keeps the records. The next check makes sure
    // that slot 5 still exists, because otherwise its absence from the file would prove nothing.
    ASSERT_EQ(task->SetWindowCount(3), 0);
    ASSERT_NE(task->m_Windows[5], nullptr);
    EXPECT_EQ(SaveText(scheme), std::string(kDeclaration) +
                                    "<MonitorScheme>\n"
                                    "    <Tasks idCreator=\"0\">\n"
                                    "        <Task id=\"1\" name=\"T\" windows=\"3\">\n"
                                    "            <Window wndNO=\"1\" />\n"
                                    "            <Window wndNO=\"2\" />\n"
                                    "            <Window wndNO=\"3\">\n"
                                    "                <Channel id=\"7\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" />\n"
                                    "            </Window>\n"
                                    "        </Task>\n"
                                    "    </Tasks>\n"
                                    "</MonitorScheme>\n");
}

TEST_F(MonitorSchemeFile, RoundTripKeepsTaskIdsCountersAndNoPresetAndSaturatesTheDwell)
{
    CMonitorScheme scheme;
    scheme.m_nTaskIdCreator = 7;
    CSchemeTask* task = scheme.AddTask("Gate", 4);
    // An id that AddTask would not have chosen. The plan item below refers to 42, so a load that
    // renumbered tasks would leave the plan pointing at a different task or at none.
    task->id = 42;
    task->SetWindowCount(4);
    // Both the dwell and the preset are -1 and are written as the same number, but they read back
    // differently: 2147483647 for the dwell and -1 for the preset.
    XMLChannel* channel = task->m_Windows[3]->AddChannel(9, 2, -1, -1, 2);
    channel->SetDeviceId("DEV");
    channel->no = 5;
    channel->SetChlTitle("Hall");
    scheme.AddPlan("Night")->AddItem(42, 100, 200);
    const std::string path = PathOf("trip.kplan");
    ASSERT_EQ(scheme.SaveFile(path.c_str()), 0);

    CMonitorScheme loaded;
    ASSERT_EQ(loaded.LoadFile(path.c_str()), 0);
    EXPECT_EQ(loaded.m_nTaskIdCreator, 7);
    CSchemeTask* back = loaded.FindTask("Gate");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, 42);
    XMLChannel* read = back->m_Windows[3]->GetFirstChannel();
    ASSERT_NE(read, nullptr);
    // "%lu" wrote -1 as 4294967295: the dwell reads back saturated, the
    // preset as "no preset" again, so an export keeps what was stored.
    EXPECT_EQ(read->timeSpan, 2147483647);
    EXPECT_EQ(read->presetPos, -1);
    EXPECT_STREQ(read->deviceId, "DEV");
    EXPECT_EQ(read->no, 5);
    EXPECT_EQ(read->devType, 2);
    EXPECT_STREQ(read->chlTitle, "Hall");
    EXPECT_EQ(loaded.FindPlan("Night")->GetFirstItem()->taskId, 42);
    // Saving the loaded document again writes the saturated dwell, and
    // otherwise the same bytes.
    CMonitorScheme again;
    ASSERT_EQ(again.LoadFile(path.c_str()), 0);
    EXPECT_NE(SaveText(again).find("timeSpan=\"2147483647\" presetPos=\"4294967295\""), std::string::npos);
    // Putting the dwell back to -1 must restore the first file byte for byte, which shows that the
    // dwell was the one value the trip changed.
    again.FindTask("Gate")->m_Windows[3]->GetFirstChannel()->timeSpan = -1;
    const std::string first = Read(path);
    EXPECT_EQ(SaveText(again), first);
}

TEST_F(MonitorSchemeFile, HandWrittenFileReadsLikeTheSavedOne)
{
    // Sections come in another order than a save writes. Gate has four windows, so the channels
    // under wndNO 0, 65 and 5 must vanish, while wndNO 2 lands in slot 1. Numbers are read
    // leniently: " 7x" gives 7 and "+9" gives 9. The device id of 40 letters has to fit a field of
    // 32 bytes.
    const std::string hand = Write("hand.kplan",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<MonitorScheme>\r\n"
        "<Configs idCreator=\"2\"><Config id=\"0\" name=\"c\" windows=\"2\" type=\"1\" wndNO=\"2\" num=\"3\">"
        "<Window wndNO=\"2\"><Channel id=\"8\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\" chlTitle=\"dropped\"/>"
        "</Window></Config></Configs>\r\n"
        "<Tasks idCreator=\"3\">\r\n"
        "  <Task id=\"5\" name=\"Gate\" windows=\"4\">\r\n"
        "    <Window wndNO=\"0\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>\r\n"
        "    <Window wndNO=\"65\"><Channel id=\"2\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>\r\n"
        "    <Window wndNO=\"5\"><Channel id=\"3\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>\r\n"
        "    <Window wndNO=\"2\"><Channel id=\"4\" subStream=\" 7x\" timeSpan=\"+9\" presetPos=\"7\" "
        "deviceId=\"" + std::string(40, 'x') + "\" no=\"1\" devType=\"3\" chlTitle=\"T\"/></Window>\r\n"
        "  </Task>\r\n"
        "  <Task id=\"6\" name=\"Wide\" windows=\"170\">\r\n"
        "    <Window wndNO=\"1\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>\r\n"
        "  </Task>\r\n"
        "</Tasks>\r\n"
        "<Projects idCreator=\"9\"><Project id=\"3\" name=\"p3\"><ITask id=\"5\" beginTime=\"60\" endTime=\"0\"/>"
        "</Project><Project id=\"7\" name=\"p7\"/></Projects>\r\n"
        "<Servers idCreator=\"1\"><Send id=\"4\" name=\"s\" type=\"1\" oper=\"0\" time=\"5\" tvid=\"2\">"
        "<Server id=\"3\" serverid=\"SCR\" num=\"1\"/></Send></Servers>\r\n"
        "</MonitorScheme>");
    CMonitorScheme fromHand;
    ASSERT_EQ(fromHand.LoadFile(hand.c_str()), 0) << fromHand.GetLastError();
    const std::string described = Describe(fromHand);
    // Tasks keep the ids 5 and 6 from the file, but the others are numbered anew: projects 3 and 7
    // become plans 1 and 2, send 4 becomes 1 and configuration 0 becomes 1. The device id is cut
    // to 31 letters plus its terminator. The configuration's channel loses its title and keeps the
    // default no of -1.
    EXPECT_EQ(described,
              "creators 3,9,1,2\n"
              " 5 'Gate' 4\n"
              "  w0:\n"
              "  w1: [4,7,9,7," + std::string(31, 'x') + ",1,3,T]\n"
              "  w2:\n"
              "  w3:\n"
              " 6 'Wide' 170\n"
              " plan 1 'p3' 5@60-0\n"
              " plan 2 'p7'\n"
              " send 1 's' 1,0,5,2 SCR/3/1\n"
              " config 1,2,3 1 'c' 2\n"
              "  w0:\n"
              "  w1: [8,0,5,0,,-1,0,]\n");
    // A count past the window slots is kept as read, with no windows.
    // Written by the document and read again: the same document.
    const std::string path = PathOf("saved.kplan");
    ASSERT_EQ(fromHand.SaveFile(path.c_str()), 0);
    CMonitorScheme fromSaved;
    ASSERT_EQ(fromSaved.LoadFile(path.c_str()), 0);
    // Compares descriptions and not bytes, because the hand-written layout differs from the saved
    // one while the content has to be equal.
    EXPECT_EQ(Describe(fromSaved), described);
}

// One damaged file with the expected outcome. In this table -102 goes with text that cannot be
// loaded as a document, -201 with a missing root and -202 with a missing attribute.
struct BrokenCase
{
    // Also becomes the end of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::string bytes;
    int result;
    const char* error;
    const char* kept;   // Describe() of what stays
};

// Prints the name in place of the file text, which for the nested case has more than 15000
// characters.
void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the parameter interface alone and not TestWithParam, since that would bring in a second
// Test base beside the one from MonitorSchemeFile.
class MonitorSchemeBroken : public MonitorSchemeFile, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(MonitorSchemeBroken, ResultErrorTextAndWhatWasKept)
{
    const BrokenCase& c = GetParam();
    const std::string path = Write("broken.kplan", c.bytes);
    CMonitorScheme scheme;
    // No expected text in the table mentions this task, so each case also proves that a failed
    // load has already emptied the document.
    scheme.AddTask("before", 1);
    EXPECT_EQ(scheme.LoadFile(path.c_str()), c.result);
    EXPECT_STREQ(scheme.GetLastError(), c.error);
    EXPECT_EQ(Describe(scheme), c.kept);
    // The file itself is never touched by a failed load.
    EXPECT_EQ(Read(path), c.bytes);
}

// The second channel lacks its timeSpan, so reading stops there with the first channel already
// stored in the window.
const std::string kTask = "<Task id=\"1\" name=\"a\" windows=\"1\"><Window wndNO=\"1\">"
                          "<Channel id=\"3\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/>"
                          "<Channel id=\"4\" subStream=\"0\" presetPos=\"0\"/></Window></Task>";

// Reading stops at the first missing attribute and keeps what came before. With the second task
// unnamed, the counter 2 and task 1 stay, while the third task and the whole Projects section are
// never reached. An element lacking an attribute of its own is not added, but a parent whose child
// fails stays, as the send without its server shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorSchemeBroken,
    ::testing::Values(
        BrokenCase{"NotXml", "this is not xml <", -102, "Load File Failed", "creators 0,0,0,0\n"},
        BrokenCase{"EmptyFile", "", -102, "Load File Failed", "creators 0,0,0,0\n"},
        // Nested far deeper than any scheme: refused before the parser meets it.
        BrokenCase{"NestedTooDeep", "<MonitorScheme>" + [] {
                       std::string deep;
                       for (int i = 0; i < 5000; ++i)
                           deep += "<a>";
                       return deep;
                   }() + "</MonitorScheme>",
                   -102, "Load File Failed", "creators 0,0,0,0\n"},
        BrokenCase{"NoRoot", "<Other><Tasks idCreator=\"1\"/></Other>", -201, "Not Found Root Node",
                   "creators 0,0,0,0\n"},
        BrokenCase{"SectionWithoutCreator", "<MonitorScheme><Tasks/></MonitorScheme>", -202,
                   "Not Found Attribute=[idCreator]", "creators 0,0,0,0\n"},
        BrokenCase{"TaskWithoutNameStopsTheRead",
                   "<MonitorScheme><Tasks idCreator=\"2\"><Task id=\"1\" name=\"a\" windows=\"1\"/>"
                   "<Task id=\"2\" windows=\"1\"/><Task id=\"3\" name=\"c\" windows=\"1\"/></Tasks>"
                   "<Projects idCreator=\"1\"><Project id=\"1\" name=\"p\"/></Projects></MonitorScheme>",
                   -202, "Not Found Attribute=[name]", "creators 2,0,0,0\n 1 'a' 1\n  w0:\n"},
        // A task's attributes are read id, windows, name: the first missing one names the error.
        BrokenCase{"TaskWithNoAttributeNamesItsId",
                   "<MonitorScheme><Tasks idCreator=\"0\"><Task/></Tasks></MonitorScheme>", -202,
                   "Not Found Attribute=[id]", "creators 0,0,0,0\n"},
        BrokenCase{"TaskWithOnlyItsIdNamesItsWindows",
                   "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\"/></Tasks></MonitorScheme>", -202,
                   "Not Found Attribute=[windows]", "creators 0,0,0,0\n"},
        BrokenCase{"TaskWithoutWindows",
                   "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\"/></Tasks></MonitorScheme>",
                   -202, "Not Found Attribute=[windows]", "creators 0,0,0,0\n"},
        BrokenCase{"ChannelWithoutTimeSpanKeepsTheChannelsBefore",
                   "<MonitorScheme><Tasks idCreator=\"0\">" + kTask + "</Tasks></MonitorScheme>", -202,
                   "Not Found Attribute=[timeSpan]", "creators 0,0,0,0\n 1 'a' 1\n  w0: [3,0,1,0,,-1,0,]\n"},
        BrokenCase{"WindowWithoutNumber",
                   "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\" windows=\"1\"><Window/>"
                   "</Task></Tasks></MonitorScheme>",
                   -202, "Not Found Attribute=[wndNO]", "creators 0,0,0,0\n 1 'a' 1\n  w0:\n"},
        BrokenCase{"ServerWithoutServerId",
                   "<MonitorScheme><Servers idCreator=\"0\"><Send id=\"1\" name=\"s\" type=\"0\" oper=\"0\" "
                   "time=\"0\" tvid=\"0\"><Server id=\"1\" num=\"1\"/></Send></Servers></MonitorScheme>",
                   -202, "Not Found Attribute=[serverid]", "creators 0,0,0,0\n send 1 's' 0,0,0,0\n"},
        BrokenCase{"ProjectWithoutId",
                   "<MonitorScheme><Projects idCreator=\"1\"><Project name=\"p\"/></Projects></MonitorScheme>",
                   -202, "Not Found Attribute=[id]", "creators 0,1,0,0\n"},
        BrokenCase{"SendWithoutTvid",
                   "<MonitorScheme><Servers idCreator=\"1\"><Send id=\"1\" name=\"s\" type=\"1\" oper=\"1\" "
                   "time=\"1\"/></Servers></MonitorScheme>",
                   -202, "Not Found Attribute=[tvid]", "creators 0,0,1,0\n"},
        // A configuration's are read id, name, type, wndNO, num, windows.
        BrokenCase{"ConfigWithOnlyItsIdAndWindowsNamesItsName",
                   "<MonitorScheme><Configs idCreator=\"0\"><Config id=\"0\" windows=\"1\"/></Configs>"
                   "</MonitorScheme>",
                   -202, "Not Found Attribute=[name]", "creators 0,0,0,0\n"},
        BrokenCase{"ConfigWithItsIdNameAndWindowsNamesItsType",
                   "<MonitorScheme><Configs idCreator=\"0\"><Config id=\"0\" name=\"c\" windows=\"1\" num=\"1\"/>"
                   "</Configs></MonitorScheme>",
                   -202, "Not Found Attribute=[type]", "creators 0,0,0,0\n"},
        BrokenCase{"ConfigWithoutNum",
                   "<MonitorScheme><Configs idCreator=\"0\"><Config id=\"0\" name=\"c\" windows=\"1\" type=\"0\" "
                   "wndNO=\"0\"/></Configs></MonitorScheme>",
                   -202, "Not Found Attribute=[num]", "creators 0,0,0,0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorSchemeFile, NullPathsAndUnwritableFiles)
{
    CMonitorScheme scheme;
    scheme.AddTask("kept", 1);
    // A null path is refused before anything is cleared, so the task survives, in contrast to the
    // missing file at the end.
    EXPECT_EQ(scheme.LoadFile(nullptr), -101);
    EXPECT_STREQ(scheme.GetLastError(), "Invalid Param");
    EXPECT_TRUE(scheme.TaskExists("kept"));
    EXPECT_EQ(scheme.SaveFile(nullptr), -101);
    const std::string missingFolder = PathOf("no/such/folder.kplan");
    // Saving does not create missing folders, and a failed save leaves the document in memory as
    // it was.
    EXPECT_EQ(scheme.SaveFile(missingFolder.c_str()), -102);
    EXPECT_STREQ(scheme.GetLastError(), "Save File Failed");
    EXPECT_TRUE(scheme.TaskExists("kept"));
    // Has to come last, because this failed load empties the document that the checks above still
    // need.
    EXPECT_EQ(scheme.LoadFile(PathOf("missing.kplan").c_str()), -102);
    EXPECT_STREQ(scheme.GetLastError(), "Load File Failed");
    EXPECT_FALSE(scheme.TaskExists("kept"));
}

TEST_F(MonitorSchemeFile, DoubleByteCodePageTextsStayByteForByte)
{
    // Without this code page the names below would not be valid text, so the test stops here if
    // the switch fails.
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    // "监控" and a name whose second byte is a quote-free trail byte range.
    const std::string name = "\xBC\xE0\xBF\xD8";
    // Two double-byte characters followed by the single byte for 1, so the text mixes both widths
    // and has an odd length.
    const std::string title = "\xC3\xC5\xBF\xDA\x31";
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask(name.c_str(), 1);
    task->SetWindowCount(1);
    task->m_Windows[0]->AddChannel(1, 0, 5, 0, 3)->SetChlTitle(title.c_str());
    const std::string text = SaveText(scheme);
    // Looks for the raw GBK bytes in the file; a save that converted names to UTF-8 would not
    // contain them.
    EXPECT_NE(text.find("name=\"" + name + "\""), std::string::npos);
    EXPECT_NE(text.find("chlTitle=\"" + title + "\""), std::string::npos);
    CMonitorScheme loaded;
    ASSERT_EQ(loaded.LoadFile(PathOf("saved.kplan").c_str()), 0);
    // Fatal on purpose: the next line follows the pointer from FindTask without checking it.
    ASSERT_TRUE(loaded.TaskExists(name.c_str()));
    EXPECT_EQ(std::string(loaded.FindTask(name.c_str())->m_Windows[0]->GetFirstChannel()->chlTitle), title);
}

} // namespace
