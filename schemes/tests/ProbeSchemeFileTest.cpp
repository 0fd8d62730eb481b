/*
 * Writes and reads scheme documents through temporary files and pins the XML text, the ids after
 * loading and the error codes. Load stores the given text as in.kplan and reads it; Save writes
 * out.kplan and returns its bytes, so a test can search the text or load that same file again.
 * Every test works in a folder of its own. The expected fragments include attribute order and
 * spacing, so a change in the written format shows up here even when the file still loads.
 */
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProbeSchemeFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("probe_scheme_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave its folder behind, and process ids come round
        // again, so old files are removed before the test starts.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Write(const std::string& bytes) const
    {
        const std::string path = (m_folder / "in.kplan").string();
        // Binary mode keeps the CR LF pairs as given. The stream is a temporary that closes at the
        // end of this statement, so the bytes are in the file before LoadFile opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Save(CMonitorScheme& scheme) const
    {
        const std::string path = (m_folder / "out.kplan").string();
        // EXPECT is used because ASSERT can only return from a void function. After a failed save
        // the test goes on with whatever can be read, possibly an empty string.
        EXPECT_EQ(scheme.SaveFile(path.c_str()), 0);
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    int Load(CMonitorScheme& scheme, const std::string& bytes) const
    {
        return scheme.LoadFile(Write(bytes).c_str());
    }

    fs::path m_folder;
};

constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The search resumes one character past the last hit. Callers pass "<Window " with its trailing
// blank so that only opening tags are counted.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ProbeSchemeFile, EmptyDocumentIsTheRootAloneAndTheThreeLineFileLoads)
{
    CMonitorScheme scheme;
    const std::string text = Save(scheme);
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\""), std::string::npos) << text;
    EXPECT_EQ(text.find("standalone"), std::string::npos) << text;
    EXPECT_NE(text.find("<MonitorScheme"), std::string::npos) << text;
    // An empty list leaves out its section element entirely instead of writing it without
    // children.
    EXPECT_EQ(text.find("Tasks"), std::string::npos) << text;
    EXPECT_EQ(text.find("Configs"), std::string::npos) << text;
    CMonitorScheme back;
    EXPECT_EQ(Load(back, std::string(kHead) + "<MonitorScheme>\r\n</MonitorScheme>"), 0);
    EXPECT_EQ(back.GetFirstTask(), nullptr);
}

TEST_F(ProbeSchemeFile, NineWindowsWrittenWithSevenEmptyAndMinimalChannelHasFourAttributes)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("nine", 9);
    // AddTask only stores the count; this call creates the nine records that the next lines write
    // into.
    task->SetWindowCount(9);
    task->m_Windows[2]->AddChannel(5, 0, 10, 0, 0);
    task->m_Windows[5]->AddChannel(6, 1, 20, 2, 3);
    const std::string text = Save(scheme);
    EXPECT_EQ(Count(text, "<Window "), 9) << text;
    // wndNO counts from 1 while m_Windows counts from 0, so the record at index 2 is written as
    // window 3. Windows without channels are written too, which gives nine elements for two filled
    // windows.
    for (int n = 1; n <= 9; ++n)
        EXPECT_NE(text.find("wndNO=\"" + std::to_string(n) + "\""), std::string::npos) << n;
    // A devType of 0 is left out, so this channel ends after presetPos, while the next one with
    // devType 3 carries the fifth attribute.
    EXPECT_NE(text.find("<Channel id=\"5\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" />"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<Channel id=\"6\" subStream=\"1\" timeSpan=\"20\" presetPos=\"2\" devType=\"3\" />"),
              std::string::npos)
        << text;
    // The counter is still 0 although the task has id 1, since adding a task does not advance it.
    EXPECT_NE(text.find("<Tasks idCreator=\"0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Task id=\"1\" name=\"nine\" windows=\"9\">"), std::string::npos) << text;
}

TEST_F(ProbeSchemeFile, WindowsAtOrAboveTheCountAreNotWritten)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("t", 9);
    task->SetWindowCount(9);
    // Lowering the count leaves records 4 to 8 in memory. The writer therefore has to go by the
    // count, as going by non-null records would write nine windows.
    task->SetWindowCount(4);
    const std::string text = Save(scheme);
    EXPECT_EQ(Count(text, "<Window "), 4) << text;
}

TEST_F(ProbeSchemeFile, PresetMinusOneWrittenUnsignedReadsBackAsIntMax)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("t", 1);
    task->SetWindowCount(1);
    XMLChannel* c = task->m_Windows[0]->AddChannel(7, 0, 10, -1, 0);
    c->SetDeviceId("1000");
    // An unset number is -1, so 0 counts as set and is written. The device id and the title
    // likewise appear only because they were filled in.
    c->no = 0;
    // The ampersand and angle brackets must be escaped on writing and restored on reading for this
    // title to come back unchanged.
    c->SetChlTitle("Gate & <door>");
    const std::string text = Save(scheme);
    // Written as unsigned, -1 becomes 4294967295. Reading limits that to the largest int,
    // 2147483647, so the value does not come back as -1.
    EXPECT_NE(text.find("presetPos=\"4294967295\""), std::string::npos) << text;
    EXPECT_NE(text.find("deviceId=\"1000\" no=\"0\" chlTitle="), std::string::npos) << text;
    CMonitorScheme back;
    // Loads the file that Save has just written, so this has to come after the Save call.
    ASSERT_EQ(back.LoadFile((m_folder / "out.kplan").string().c_str()), 0);
    XMLChannel* read = back.FindTask("t")->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->presetPos, 2147483647);
    EXPECT_EQ(read->no, 0);
    EXPECT_STREQ(read->deviceId, "1000");
    EXPECT_STREQ(read->chlTitle, "Gate & <door>");
}

TEST_F(ProbeSchemeFile, ProjectsGetNextFreeIdsTasksKeepTheirs)
{
    CMonitorScheme scheme;
    ASSERT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Tasks idCreator=\"3\">"
                               "<Task id=\"12\" name=\"a\" windows=\"1\"/><Task id=\"30\" name=\"b\" windows=\"1\"/>"
                               "</Tasks><Projects idCreator=\"9\">"
                               "<Project id=\"3\" name=\"p3\"><ITask id=\"30\" beginTime=\"3600\" endTime=\"0\"/></Project>"
                               "<Project id=\"7\" name=\"p7\"/></Projects></MonitorScheme>"),
              0);
    EXPECT_EQ(scheme.FindTask("a")->id, 12);
    EXPECT_EQ(scheme.FindTask("b")->id, 30);
    // Projects are renumbered in file order, so 3 and 7 become 1 and 2, while the tasks above keep
    // 12 and 30.
    EXPECT_EQ(scheme.FindPlan("p3")->id, 1);
    EXPECT_EQ(scheme.FindPlan("p7")->id, 2);
    // The item refers to its task by id. That link survives loading only because task ids are
    // kept.
    EXPECT_EQ(scheme.FindPlan("p3")->GetFirstItem()->taskId, 30);
    EXPECT_EQ(scheme.FindPlan("p3")->GetFirstItem()->beginTime, 3600);
    EXPECT_EQ(scheme.m_nTaskIdCreator, 3);
    EXPECT_EQ(scheme.m_nPlanIdCreator, 9);
}

TEST_F(ProbeSchemeFile, WindowsOutsideOneToCountArePassedOver)
{
    CMonitorScheme scheme;
    // The task has four windows, so numbers 0, 5 and 65 are skipped along with their channels and
    // the load still succeeds. Only window 4 is taken, and it lands at index 3.
    ASSERT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"t\" windows=\"4\">"
                               "<Window wndNO=\"0\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                               "<Window wndNO=\"65\"><Channel id=\"2\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                               "<Window wndNO=\"5\"><Channel id=\"3\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                               "<Window wndNO=\"4\"><Channel id=\"4\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                               "</Task></Tasks></MonitorScheme>"),
              0);
    CSchemeTask* task = scheme.FindTask("t");
    int channels = 0;
    // Counting over every slot shows that the three skipped channels did not end up in some other
    // window.
    for (CSchemeWindow* w : task->m_Windows)
        if (w)
            channels += static_cast<int>(w->GetChannelCount());
    EXPECT_EQ(channels, 1);
    ASSERT_NE(task->m_Windows[3], nullptr);
    EXPECT_EQ(task->m_Windows[3]->GetFirstChannel()->id, 4);
    EXPECT_EQ(task->m_Windows[4], nullptr);
}

TEST_F(ProbeSchemeFile, TaskAboveSixtyFourWindowsKeepsTheCountAndGetsNoWindows)
{
    CMonitorScheme scheme;
    // Window 1 would be in range, but 70 exceeds the 64 records a task can have. None are created,
    // so its channel has nowhere to go.
    ASSERT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"t\" windows=\"70\">"
                               "<Window wndNO=\"1\"><Channel id=\"9\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                               "</Task></Tasks></MonitorScheme>"),
              0);
    CSchemeTask* task = scheme.FindTask("t");
    EXPECT_EQ(task->windows, 70);
    EXPECT_EQ(task->m_Windows[0], nullptr);
}

TEST_F(ProbeSchemeFile, MissingNameStopsWithPartialDocument)
{
    CMonitorScheme scheme;
    // Reading stops at the second task, which has no name. Task a, read before it, stays in the
    // document; task c and the whole Projects section are never reached.
    EXPECT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\" windows=\"1\"/>"
                               "<Task id=\"2\" windows=\"1\"/><Task id=\"3\" name=\"c\" windows=\"1\"/></Tasks>"
                               "<Projects idCreator=\"0\"><Project id=\"1\" name=\"p\"/></Projects></MonitorScheme>"),
              -202);
    EXPECT_STREQ(scheme.GetLastError(), "Not Found Attribute=[name]");
    EXPECT_TRUE(scheme.TaskExists("a"));
    EXPECT_FALSE(scheme.TaskExists("c"));
    EXPECT_FALSE(scheme.PlanExists("p"));
}

TEST_F(ProbeSchemeFile, MissingWindowsAttributeNamesIt)
{
    CMonitorScheme scheme;
    // The windows attribute is as mandatory as the name, and the error text tells which of the two
    // is missing.
    EXPECT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\"/></Tasks></MonitorScheme>"),
              -202);
    EXPECT_STREQ(scheme.GetLastError(), "Not Found Attribute=[windows]");
}

TEST_F(ProbeSchemeFile, ConfigChannelTitleNeitherReadNorWritten)
{
    CMonitorScheme scheme;
    ASSERT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Configs idCreator=\"2\">"
                               "<Config id=\"5\" name=\"c\" windows=\"1\" type=\"1\" wndNO=\"2\" num=\"3\">"
                               "<Window wndNO=\"1\"><Channel id=\"9\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\" "
                               "deviceId=\"0123456789012345678901234567890123456789\" chlTitle=\"T\"/></Window>"
                               "</Config></Configs></MonitorScheme>"),
              0);
    CSchemeConfig* config = scheme.FindConfigById(5);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->type, 1);
    EXPECT_EQ(config->wndNO, 2);
    EXPECT_EQ(config->num, 3);
    XMLChannel* c = config->m_Windows[0]->GetFirstChannel();
    // Tasks read this attribute, but for a config it is ignored on loading.
    EXPECT_STREQ(c->chlTitle, "");
    // The 40 characters of the id are cut to the first 31.
    EXPECT_EQ(std::string(c->deviceId), "0123456789012345678901234567890");
    // Setting the title in memory shows that the writer skips it for configs too, and not merely
    // because it was empty.
    c->SetChlTitle("T");
    const std::string text = Save(scheme);
    EXPECT_EQ(text.find("chlTitle"), std::string::npos) << text;
    EXPECT_NE(text.find("<Configs idCreator=\"2\">"), std::string::npos) << text;
}

TEST_F(ProbeSchemeFile, SectionsInAnyOrderAndIdCreatorKept)
{
    CMonitorScheme scheme;
    ASSERT_EQ(Load(scheme, std::string(kHead) +
                               "<MonitorScheme><Configs idCreator=\"0\"><Config id=\"0\" name=\"c\" windows=\"1\" "
                               "type=\"0\" wndNO=\"0\" num=\"0\"/></Configs>"
                               "<Tasks idCreator=\"7\"><Task id=\"2\" name=\"t\" windows=\"1\"/></Tasks></MonitorScheme>"),
              0);
    EXPECT_TRUE(scheme.TaskExists("t"));
    EXPECT_TRUE(scheme.ConfigExists("c"));
    // An id of 0 in the file asks for the next free one, here 1. A config with a nonzero id, such
    // as 5 in the test above, keeps it.
    EXPECT_EQ(scheme.GetFirstConfig()->id, 1);
    const std::string text = Save(scheme);
    EXPECT_NE(text.find("<Tasks idCreator=\"7\">"), std::string::npos) << text;
    // Configs came first in the input, but the writer has a fixed order with tasks ahead of them.
    EXPECT_LT(text.find("<Tasks"), text.find("<Configs")) << text;
}

TEST_F(ProbeSchemeFile, FailuresGiveTheirCodesAndTexts)
{
    CMonitorScheme scheme;
    scheme.AddTask("kept", 1);
    // A null path is rejected before the document is touched, so the existing task survives.
    EXPECT_EQ(scheme.LoadFile(nullptr), -101);
    EXPECT_STREQ(scheme.GetLastError(), "Invalid Param");
    EXPECT_TRUE(scheme.TaskExists("kept"));
    EXPECT_EQ(scheme.SaveFile(nullptr), -101);
    EXPECT_EQ(scheme.LoadFile((m_folder / "none.kplan").string().c_str()), -102);
    EXPECT_STREQ(scheme.GetLastError(), "Load File Failed");
    // Here the path was valid, so the document had already been cleared when opening the file
    // failed. A caller loses the old content on this error, unlike with a null path.
    EXPECT_FALSE(scheme.TaskExists("kept"));
    EXPECT_EQ(Load(scheme, std::string(kHead) + "<Other/>"), -201);
    EXPECT_STREQ(scheme.GetLastError(), "Not Found Root Node");
    scheme.AddTask("again", 1);
    // The parent folders do not exist and are not created. A failed save leaves the document as it
    // was.
    EXPECT_EQ(scheme.SaveFile((m_folder / "no" / "such" / "x.kplan").string().c_str()), -102);
    EXPECT_STREQ(scheme.GetLastError(), "Save File Failed");
    EXPECT_TRUE(scheme.TaskExists("again"));
}

TEST_F(ProbeSchemeFile, SendsRoundTrip)
{
    CMonitorScheme scheme;
    // All numbers differ, so two swapped arguments would show in the text. For the server, the
    // argument 5 is written as id and 6 as num.
    CSchemeSend* send = scheme.AddSend("m", 1, 2, 3, 4);
    send->AddServer("srv", 5, 6);
    const std::string text = Save(scheme);
    EXPECT_NE(text.find("<Send id=\"1\" name=\"m\" type=\"1\" oper=\"2\" time=\"3\" tvid=\"4\">"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<Server id=\"5\" serverid=\"srv\" num=\"6\" />"), std::string::npos) << text;
}

} // namespace
