/*
 * Pins the edge behaviour of the scheme document, its XML file, the task editor and the
 * save-to-task dialog with tables of inputs and expected results. The model tests call
 * CMonitorScheme directly; the file tests write XML into a temporary folder, load or save it, and
 * check the result code, the error text and the state left. The dialog tests drive real windows
 * through clicks and messages, with a recording responder collecting message boxes. Most dialog
 * tests fill app.plans first and then call ResetView or open the dialog, so that the controls show
 * the new data.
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

// Blind probes of the scheme document and its file: one input changed at a time.
class ProbeL19Scheme : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test runs that overlap in separate folders. A
        // leftover folder of the same name is removed first, so no old file can stand in for one a
        // test forgot to write.
        m_folder = fs::temp_directory_path() / ("kavo_probe_l19_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (m_folder / name).string();
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned. Binary mode keeps line ends such as
        // those of empty3.kplan as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string SaveText(CMonitorScheme& scheme)
    {
        const std::string path = (m_folder / "out.kplan").string();
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so compiles only in
        // a function returning void.
        EXPECT_EQ(scheme.SaveFile(path.c_str()), 0);
        return Read(path);
    }

    fs::path m_folder;
};

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorScheme>\n";
const std::string kTail = "</MonitorScheme>\n";

// Ids in use -> next id given by each list's add operation.
TEST(ProbeL19SchemeModel, NextFreeIdPerListAndBound)
{
    struct Case
    {
        std::vector<int> used;
        std::vector<int> expectedNext; // ids of the next adds, in order
    };
    // Every id from 1 to 100 in use. The search for a free id ends there, so further adds all
    // receive 101, even when 101 is already taken; that is why this case expects it twice.
    std::vector<int> full;
    for (int i = 1; i <= 100; ++i)
        full.push_back(i);
    const Case cases[] = {
        {{}, {1}},
        {{1, 2, 4}, {3, 5}},
        {{4, 2, 1}, {3, 5}},
        {full, {101, 101}},
    };
    for (const Case& c : cases) {
        // Separate schemes, so that each list is filled and probed on its own. With 1, 2 and 4 in
        // use the next adds give 3 and then 5, whatever order the used ids were added in.
        CMonitorScheme tasks, plans, sends, configs;
        for (int id : c.used) {
            const std::string n = "e" + std::to_string(id);
            tasks.AddTask(n.c_str(), 1)->id = id;
            plans.AddPlan(n.c_str())->id = id;
            sends.AddSend(n.c_str(), 0, 0, 0, 0)->id = id;
            // AddConfig takes the id as an argument, unlike the other adds, whose drawn id is
            // overwritten after the call.
            configs.AddConfig(n.c_str(), 1, id, 0, 0, 0);
        }
        int k = 0;
        for (int expected : c.expectedNext) {
            const std::string n = "new" + std::to_string(k++);
            EXPECT_EQ(tasks.AddTask(n.c_str(), 1)->id, expected) << "task after " << c.used.size();
            EXPECT_EQ(plans.AddPlan(n.c_str())->id, expected) << "plan after " << c.used.size();
            EXPECT_EQ(sends.AddSend(n.c_str(), 0, 0, 0, 0)->id, expected) << "send after " << c.used.size();
            EXPECT_EQ(configs.AddConfig(n.c_str(), 1, 0, 0, 0, 0)->id, expected) << "config after " << c.used.size();
        }
        if (c.used.size() == 100) {
            // Two tasks now share id 101. The lookup returns the one added first, so the later one
            // cannot be reached by its id.
            CSchemeTask* first = tasks.FindTaskById(101);
            ASSERT_NE(first, nullptr);
            EXPECT_STREQ(first->name, "new0");
        }
    }
}

// AddConfig's id argument: 0 draws the next free id, another value is kept even when taken.
TEST(ProbeL19SchemeModel, AddConfigGivenId)
{
    CMonitorScheme scheme;
    scheme.AddConfig("a", 4, 7, 1, 2, 3);
    const struct
    {
        int given;
        int expected;
    } cases[] = {{7, 7}, {0, 1}, {-5, -5}};
    for (const auto& c : cases) {
        CSchemeConfig* config = scheme.AddConfig("b", 4, c.given, 1, 2, 3);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->id, c.expected) << "given " << c.given;
        EXPECT_EQ(config->windows, 4);
        EXPECT_EQ(config->type, 1);
        EXPECT_EQ(config->wndNO, 2);
        EXPECT_EQ(config->num, 3);
    }
}

// Window count argument of SetWindowCount / ResizeWindows: bound 64, shrink keeps or deletes.
TEST(ProbeL19SchemeModel, WindowCountValues)
{
    struct Case
    {
        int first;
        bool resize;
        int second;
        int result;
        int windows;
        int lastRecord; // highest slot holding a record, -1 none
    };
    // Going from 9 windows to 4, SetWindowCount only lowers the count and leaves records up to
    // slot 8, while ResizeWindows deletes those from slot 4 on, so the last is 3. A count of 65 is
    // refused with -1 and changes neither the count nor the records.
    const Case cases[] = {
        {9, false, 4, 0, 4, 8},   {9, true, 4, 0, 4, 3},   {9, false, 65, -1, 9, 8},
        {9, true, 65, -1, 9, 8},  {9, false, 64, 0, 64, 63}, {4, true, 9, 0, 9, 8},
        {0, false, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CMonitorScheme scheme;
        CSchemeTask* task = scheme.AddTask("t", c.first);
        for (CSchemeWindow* w : task->m_Windows)
            EXPECT_EQ(w, nullptr) << "AddTask creates no windows";
        // The count given to AddTask is only stored; this call creates the records that the second
        // call then keeps, extends or deletes.
        ASSERT_EQ(task->SetWindowCount(c.first), 0);
        const int r = c.resize ? task->ResizeWindows(c.second) : task->SetWindowCount(c.second);
        EXPECT_EQ(r, c.result) << c.first << (c.resize ? " resize " : " set ") << c.second;
        EXPECT_EQ(task->windows, c.windows) << c.first << (c.resize ? " resize " : " set ") << c.second;
        int last = -1;
        for (int i = 0; i < kSchemeWindowSlots; ++i)
            if (task->m_Windows[i]) {
                last = i;
                EXPECT_EQ(task->m_Windows[i]->index, i);
            }
        EXPECT_EQ(last, c.lastRecord) << c.first << (c.resize ? " resize " : " set ") << c.second;
    }
    CMonitorScheme scheme;
    CSchemeConfig* config = scheme.AddConfig("c", 1, 0, 0, 0, 0);
    // A configuration has the same bound: the refused call leaves its count at 1.
    EXPECT_EQ(config->SetWindowCount(65), -1);
    EXPECT_EQ(config->windows, 1);
}

// Name argument: null, absent, case variant.
TEST(ProbeL19SchemeModel, NameArgumentValues)
{
    CMonitorScheme scheme;
    scheme.AddTask("Lobby", 1);
    scheme.AddPlan("Night");
    CSchemeSend* send = scheme.AddSend("Model", 1, 2, 3, 4);
    CSchemeConfig* config = scheme.AddConfig("Cfg", 1, 0, 0, 0, 0);

    EXPECT_FALSE(scheme.PlanExists(nullptr));
    EXPECT_FALSE(scheme.TaskExists(nullptr));
    EXPECT_FALSE(scheme.SendExists(nullptr));
    EXPECT_FALSE(scheme.ConfigExists(nullptr));
    EXPECT_EQ(scheme.FindPlan(nullptr), nullptr);
    EXPECT_EQ(scheme.FindTask(nullptr), nullptr);
    EXPECT_EQ(scheme.FindSend(nullptr), nullptr);
    EXPECT_EQ(scheme.AddPlan(nullptr), nullptr);
    EXPECT_EQ(scheme.AddTask(nullptr, 1), nullptr);
    EXPECT_EQ(scheme.AddSend(nullptr, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(scheme.AddConfig(nullptr, 1, 0, 0, 0, 0), nullptr);
    // The delete results differ by list. For null, DeletePlan, DeleteSend and DeleteConfig give -1
    // but DeleteTask gives 0; for an unknown name it is the other way round, DeletePlan gives 0
    // and DeleteTask -1. A caller must not read them by one convention.
    EXPECT_EQ(scheme.DeletePlan(nullptr), -1);
    EXPECT_EQ(scheme.DeleteTask(nullptr), 0);
    EXPECT_EQ(scheme.DeleteSend(nullptr), -1);
    EXPECT_EQ(scheme.DeleteConfig(nullptr), -1);

    // Names are compared case-sensitively in all four lists.
    EXPECT_FALSE(scheme.TaskExists("lobby"));
    EXPECT_FALSE(scheme.PlanExists("NIGHT"));
    EXPECT_FALSE(scheme.SendExists("model"));
    EXPECT_FALSE(scheme.ConfigExists("cfg"));
    EXPECT_TRUE(scheme.ConfigExists("Cfg"));

    EXPECT_EQ(scheme.DeletePlan("none"), 0);
    EXPECT_EQ(scheme.DeleteTask("none"), -1);
    EXPECT_EQ(scheme.DeleteTask("lobby"), -1);
    EXPECT_TRUE(scheme.TaskExists("Lobby"));

    // DeleteSend/DeleteConfig go by the given element's name: another element of that name is deleted.
    CSchemeSend other("Model", 99, 0, 0, 0, 0);
    // The argument lives on the stack and was never in the list; only its name counts. The stored
    // element is gone after this call, so the pointer in send must not be used any more.
    EXPECT_EQ(scheme.DeleteSend(&other), 0);
    EXPECT_FALSE(scheme.SendExists("Model"));
    (void)send;
    CSchemeConfig otherConfig("Nope", 5, 1, 0, 0, 0);
    // The result is 0 although no configuration is called "Nope", so 0 does not prove that
    // something was deleted. The lookup by id shows that "Cfg" is still there.
    EXPECT_EQ(scheme.DeleteConfig(&otherConfig), 0);
    EXPECT_EQ(scheme.FindConfigById(config->id), config);
}

// Task deletion removes the first item naming it from each plan only.
TEST(ProbeL19SchemeModel, DeleteTaskPlanItems)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("T", 1);
    scheme.AddTask("U", 1);
    // The id is copied because the task object does not outlive DeleteTask, and the plan checks
    // below still need the number.
    const int id = task->id;
    CSchemePlan* twice = scheme.AddPlan("twice");
    twice->AddItem(id, 10, 0);
    twice->AddItem(id, 20, 0);
    CSchemePlan* other = scheme.AddPlan("other");
    other->AddItem(id + 1, 30, 0);
    other->AddItem(id, 40, 0);
    EXPECT_EQ(scheme.DeleteTask("T"), 0);
    // The plan named the task at 10 and at 20; the item at 20 stays and still holds the deleted
    // task's id. Code that walks a plan must therefore cope with items whose task cannot be found.
    ASSERT_EQ(twice->GetItemCount(), 1);
    EXPECT_EQ(twice->GetFirstItem()->beginTime, 20);
    ASSERT_EQ(other->GetItemCount(), 1);
    EXPECT_EQ(other->GetFirstItem()->taskId, id + 1);
    EXPECT_EQ(other->RemoveTaskItem(777), -1);
}

// Channel source: AddChannel keeps the five numbers, a copy or clone drops device id, number and title.
TEST(ProbeL19SchemeModel, ChannelCopyFields)
{
    CSchemeWindow window(5);
    // Five different values in the order id, stream, time span, preset and device type, so that
    // two swapped fields in a copy would show. The fields set next differ from their defaults,
    // which are an empty text and -1 for no.
    XMLChannel* c = window.AddChannel(1201, 1, 15, 3, 2);
    c->SetDeviceId("12");
    c->no = 0;
    c->SetChlTitle("Lobby IPC");
    EXPECT_EQ(window.AddChannelCopy(nullptr), nullptr);
    CSchemeWindow* clone = window.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->index, 5);
    XMLChannel* k = clone->GetFirstChannel();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->id, 1201);
    EXPECT_EQ(k->subStream, 1);
    EXPECT_EQ(k->timeSpan, 15);
    EXPECT_EQ(k->presetPos, 3);
    EXPECT_EQ(k->devType, 2);
    EXPECT_STREQ(k->deviceId, "");
    EXPECT_EQ(k->no, -1);
    EXPECT_STREQ(k->chlTitle, "");
    EXPECT_TRUE(window.HasChannel(1201));
    EXPECT_FALSE(window.HasChannel(1202));
    // The clone belongs to the caller, who has to delete it.
    delete clone;
}

// Iterating tasks and adding one ends the loop at the next get-next.
TEST(ProbeL19SchemeModel, AddDuringIterationMovesCursor)
{
    CMonitorScheme scheme;
    scheme.AddTask("a", 1);
    scheme.AddTask("b", 1);
    scheme.AddTask("c", 1);
    // The scheme keeps one cursor for its task list, and AddTask moves it to the new last element.
    // So b and c are never visited here; a loop that adds tasks has to collect what it needs
    // first.
    ASSERT_NE(scheme.GetFirstTask(), nullptr);
    scheme.AddTask("d", 1);
    EXPECT_EQ(scheme.GetNextTask(), nullptr);
}

// Path argument and file contents of loading: each result and the state left.
TEST_F(ProbeL19Scheme, LoadResultsAndState)
{
    struct Case
    {
        const char* name;
        std::string bytes; // empty name: null path
        int result;
        const char* error;
        int tasks;
        bool plansRead;
    };
    // A null path is refused before anything is touched, so the old task and plan stay. Any other
    // path clears the scheme first, even when the file cannot be opened. A reading error then
    // leaves what was read up to it: in noname.kplan task A stays, while plan P is absent although
    // its section stands first in the file.
    const Case cases[] = {
        {nullptr, "", -101, "Invalid Param", 1, true},
        {"missing", "", -102, "Load File Failed", 0, false},
        {"bad.kplan", "<MonitorScheme><Tasks", -102, "Load File Failed", 0, false},
        {"noroot.kplan", "<?xml version=\"1.0\"?>\n<Other/>\n", -201, "Not Found Root Node", 0, false},
        {"noname.kplan",
         kHead + "<Projects idCreator=\"1\"><Project id=\"1\" name=\"P\"/></Projects>\n" +
             "<Tasks idCreator=\"2\"><Task id=\"1\" name=\"A\" windows=\"1\"/><Task id=\"2\" windows=\"1\"/></Tasks>\n" +
             kTail,
         -202, "Not Found Attribute=[name]", 1, false},
        {"nowindows.kplan",
         kHead + "<Tasks idCreator=\"2\"><Task id=\"1\" name=\"A\"/></Tasks>\n" + kTail, -202,
         "Not Found Attribute=[windows]", 0, false},
        {"nopreset.kplan",
         kHead + "<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"1\"><Window wndNO=\"1\">"
                 "<Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/>"
                 "<Channel id=\"2\" subStream=\"0\" timeSpan=\"1\"/></Window></Task></Tasks>\n" + kTail,
         -202, "Not Found Attribute=[presetPos]", 1, false},
        {"notvid.kplan",
         kHead + "<Servers idCreator=\"1\"><Send id=\"1\" name=\"S\" type=\"1\" oper=\"1\" time=\"1\"/>"
                 "</Servers>\n" + kTail,
         -202, "Not Found Attribute=[tvid]", 0, false},
        {"nonum.kplan",
         kHead + "<Configs idCreator=\"1\"><Config id=\"1\" name=\"C\" windows=\"1\" type=\"1\" wndNO=\"1\"/>"
                 "</Configs>\n" + kTail,
         -202, "Not Found Attribute=[num]", 0, false},
        {"noprojectid.kplan",
         kHead + "<Projects idCreator=\"1\"><Project name=\"P\"/></Projects>\n" + kTail, -202,
         "Not Found Attribute=[id]", 0, false},
        {"empty3.kplan", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>", 0, "",
         0, false},
    };
    for (const Case& c : cases) {
        // A fresh scheme holding stale entries for each case, so that a clear that did not happen
        // shows in the task count or in stalePlan.
        CMonitorScheme scheme;
        scheme.AddTask("stale", 1);
        scheme.AddPlan("stalePlan");
        int r;
        // The null name has to be handled first, since the comparison in the next branch builds a
        // std::string from it.
        if (!c.name) {
            r = scheme.LoadFile(nullptr);
        } else if (std::string(c.name) == "missing") {
            r = scheme.LoadFile((m_folder / "missing.kplan").string().c_str());
        } else {
            r = scheme.LoadFile(Write(c.name, c.bytes).c_str());
        }
        const std::string label = c.name ? c.name : "null";
        EXPECT_EQ(r, c.result) << label;
        EXPECT_STREQ(scheme.GetLastError(), c.error) << label;
        EXPECT_EQ(scheme.GetTaskCount(), c.tasks) << label;
        // The error comes from the second channel of a window, so its task and window are already
        // in the scheme. Window numbers in the file start at 1, which makes wndNO 1 slot 0.
        if (label == "nopreset.kplan" && scheme.GetFirstTask() && scheme.GetFirstTask()->m_Windows[0]) {
            XMLChannel* kept = scheme.GetFirstTask()->m_Windows[0]->GetFirstChannel();
            ASSERT_NE(kept, nullptr) << label;
            EXPECT_EQ(kept->id, 1) << "the channels read so far stay";
        }
        if (!c.name) {
            EXPECT_TRUE(scheme.PlanExists("stalePlan"));
        } else {
            EXPECT_EQ(scheme.PlanExists("P"), c.plansRead) << label;
            EXPECT_FALSE(scheme.PlanExists("stalePlan")) << label;
        }
    }
}

// Stored values of a file that the reader changes: project id, config id, wndNO, chlTitle in configs,
// long deviceId, windows above 64, section order, idCreator.
TEST_F(ProbeL19Scheme, LoadStoredValues)
{
    // Each section carries a value that the reader drops, clips or replaces. Configs stand first
    // and Projects after Tasks, so the sections need no fixed order in the file. The different
    // idCreator values, 9, 7, 5 and 4, show that none lands in another list's counter.
    const std::string bytes =
        kHead + "<Configs idCreator=\"9\">\n"
                "<Config id=\"0\" name=\"C0\" windows=\"4\" type=\"1\" wndNO=\"2\" num=\"3\">"
                "<Window wndNO=\"1\"><Channel id=\"5\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" "
                "chlTitle=\"Gate\"/></Window></Config>\n"
                "<Config id=\"6\" name=\"C6\" windows=\"1\" type=\"0\" wndNO=\"0\" num=\"0\"/>\n"
                "</Configs>\n"
                "<Tasks idCreator=\"7\">\n"
                "<Task id=\"42\" name=\"T\" windows=\"4\">"
                "<Window wndNO=\"0\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                "<Window wndNO=\"5\"><Channel id=\"2\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                "<Window wndNO=\"65\"><Channel id=\"3\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                "<Window wndNO=\"4\"><Channel id=\"4\" subStream=\" -3\" timeSpan=\"12abc\" presetPos=\"4294967295\" "
                "deviceId=\"0123456789012345678901234567890123456789\" no=\"2\" devType=\"3\" chlTitle=\"Hall\"/>"
                "</Window></Task>\n"
                "<Task id=\"43\" name=\"Big\" windows=\"70\"/>\n"
                "</Tasks>\n"
                "<Projects idCreator=\"5\"><Project id=\"3\" name=\"P3\"><ITask id=\"42\" beginTime=\"3600\" "
                "endTime=\"0\"/></Project><Project id=\"7\" name=\"P7\"/></Projects>\n"
                "<Servers idCreator=\"4\"><Send id=\"9\" name=\"S\" type=\"1\" oper=\"2\" time=\"3\" tvid=\"4\">"
                "<Server id=\"11\" serverid=\"srv\" num=\"2\"/></Send></Servers>\n" +
        kTail;
    CMonitorScheme scheme;
    ASSERT_EQ(scheme.LoadFile(Write("values.kplan", bytes).c_str()), 0) << scheme.GetLastError();
    // The counters are taken over from the file as stored, although they do not match the ids in
    // use: the largest task id here is 43.
    EXPECT_EQ(scheme.m_nTaskIdCreator, 7);
    EXPECT_EQ(scheme.m_nPlanIdCreator, 5);
    EXPECT_EQ(scheme.m_nSendIdCreator, 4);
    EXPECT_EQ(scheme.m_nConfigIdCreator, 9);

    CSchemeTask* task = scheme.FindTaskById(42);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 4);
    // Window numbers run from 1 to the task's window count of 4. The windows numbered 0, 5 and 65
    // are dropped with their channels, so slots 0 to 2 stay empty and only number 4 is filled, in
    // slot 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(task->m_Windows[i]->GetChannelCount(), 0) << "window " << i;
    XMLChannel* ch = task->m_Windows[3]->GetFirstChannel();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->id, 4);
    // Numbers are read leniently: leading space is skipped, and reading stops at the first
    // character that is no digit, so "12abc" gives 12. A value beyond the int range is held at the
    // maximum, so 4294967295 becomes 2147483647.
    EXPECT_EQ(ch->subStream, -3);
    EXPECT_EQ(ch->timeSpan, 12);
    EXPECT_EQ(ch->presetPos, 2147483647);
    // The stored id has 40 characters and 31 of them are kept.
    EXPECT_EQ(std::string(ch->deviceId), std::string("0123456789012345678901234567890"));
    EXPECT_EQ(ch->no, 2);
    EXPECT_EQ(ch->devType, 3);
    EXPECT_STREQ(ch->chlTitle, "Hall");

    CSchemeTask* big = scheme.FindTaskById(43);
    ASSERT_NE(big, nullptr);
    // The count is kept at 70 even though no window record exists, so code that loops up to the
    // count must test the slots and stay within the array.
    EXPECT_EQ(big->windows, 70);
    int records = 0;
    for (CSchemeWindow* w : big->m_Windows)
        records += w ? 1 : 0;
    EXPECT_EQ(records, 0) << "count above 64 creates no windows";

    CSchemePlan* p3 = scheme.FindPlan("P3");
    CSchemePlan* p7 = scheme.FindPlan("P7");
    ASSERT_NE(p3, nullptr);
    ASSERT_NE(p7, nullptr);
    // Plan ids in the file are ignored and given anew in reading order, so 3 and 7 become 1 and 2.
    // The send below likewise turns from 9 into 1. Task ids are kept, because plan items refer to
    // them: P3 still names task 42.
    EXPECT_EQ(p3->id, 1);
    EXPECT_EQ(p7->id, 2);
    EXPECT_EQ(p3->GetFirstItem()->taskId, 42);
    EXPECT_EQ(p3->GetFirstItem()->beginTime, 3600);

    CSchemeSend* send = scheme.FindSend("S");
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->id, 1);
    EXPECT_EQ(send->tvid, 4);
    EXPECT_STREQ(send->GetFirstServer()->serverid, "srv");

    CSchemeConfig* c0 = scheme.GetFirstConfig();
    ASSERT_NE(c0, nullptr);
    EXPECT_STREQ(c0->name, "C0");
    EXPECT_EQ(c0->id, 1) << "stored id 0 takes the next free id";
    EXPECT_EQ(c0->type, 1);
    EXPECT_EQ(c0->wndNO, 2);
    EXPECT_EQ(c0->num, 3);
    // The channel has chlTitle "Gate" in the file, so an empty title here can only come from the
    // reader passing over it.
    XMLChannel* cc = c0->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(cc, nullptr);
    EXPECT_STREQ(cc->chlTitle, "") << "configurations read no title";
    ASSERT_NE(scheme.FindConfigById(6), nullptr);
}

// Field values that the writer leaves out or changes.
TEST_F(ProbeL19Scheme, SaveFieldForms)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("T", 9);
    task->SetWindowCount(9);
    // Device type 0 and the unset device id, number and title are left out of the written element.
    // The preset of -1 is written as its unsigned value, 4294967295, which the reader does not
    // turn back into -1.
    task->m_Windows[2]->AddChannel(7, 0, 10, -1, 0);
    XMLChannel* full = task->m_Windows[5]->AddChannel(8, 1, 20, 3, 2);
    full->SetDeviceId("12");
    full->no = 0;
    full->SetChlTitle("Gate");
    // Slot 2 is written as wndNO 3. The channel in slot 5 still exists in memory but would be
    // number 6, beyond the count, so it must not reach the file.
    task->SetWindowCount(3); // slots 3..8 remain but lie at or beyond `windows`
    CSchemeConfig* config = scheme.AddConfig("C", 1, 0, 0, 0, 0);
    config->SetWindowCount(1);
    XMLChannel* cc = config->m_Windows[0]->AddChannel(9, 0, 5, 0, 3);
    cc->SetChlTitle("Hidden");
    const std::string text = SaveText(scheme);
    // One task was added, yet the counter is written as 0: AddTask takes its id from the free
    // numbers and does not advance idCreator.
    EXPECT_NE(text.find("<Tasks idCreator=\"0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Channel id=\"7\" subStream=\"0\" timeSpan=\"10\" presetPos=\"4294967295\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("wndNO=\"3\""), std::string::npos) << text;
    EXPECT_EQ(text.find("wndNO=\"4\""), std::string::npos) << text;
    EXPECT_EQ(text.find("wndNO=\"6\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
    // Only the configuration's channel can supply this value, since the task's channel that is
    // written has type 0. It shows that a configuration keeps the device type while its title is
    // left out.
    EXPECT_NE(text.find("devType=\"3\""), std::string::npos) << text;
    // A list without elements writes no section at all.
    EXPECT_EQ(text.find("<Projects"), std::string::npos) << text;
    EXPECT_EQ(text.find("<Servers"), std::string::npos) << text;

    EXPECT_EQ(scheme.SaveFile(nullptr), -101);
    EXPECT_STREQ(scheme.GetLastError(), "Invalid Param");
    // The folders in between do not exist, so the file cannot be created. A failed save sets the
    // error text and leaves the scheme as it was.
    const std::string bad = (m_folder / "no" / "such" / "dir.kplan").string();
    EXPECT_EQ(scheme.SaveFile(bad.c_str()), -102);
    EXPECT_STREQ(scheme.GetLastError(), "Save File Failed");
    EXPECT_EQ(scheme.GetTaskCount(), 1);
}

} // namespace

#include "schemes/tests/TaskTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/TaskDlg.h"
#include "core/roles/SaveToTaskTargets.h"
#include "core/roles/WindowSlots.h"
#include "platform/win/CodePage.h"
#include "schemes/SaveToTaskDlg.h"

namespace tasktest {
namespace {

class ProbeL19TaskEditor : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, because the dialog works on the
        // data it provides. The reload message is sent before the dialog is shown and before a
        // test adds its tasks, so tests call ResetView afterwards.
        TaskWorldFixture::SetUp();
        ASSERT_TRUE(dlg.Create(CTaskDlg::IDD, nullptr));
        dlg.SendMessage(WM_KAVO_ORG_RELOADED);
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        TaskWorldFixture::TearDown();
    }
    std::vector<CString> Column(int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < dlg.m_listChannels.GetItemCount(); ++i)
            texts.push_back(dlg.m_listChannels.GetItemText(i, column));
        return texts;
    }

    // Must be declared before the scoped responder, which refers to it: members are destroyed in
    // reverse order, so the recorder outlives its registration.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scoped{ui};
    CTaskDlg dlg;
};

// The stored kind of a channel decides how its id is looked up and named; the stored stream and presets
// outside 1..128 do not survive a save.
TEST_F(ProbeL19TaskEditor, StoredKindNamesTheRowAndIsSavedBack)
{
    struct Case
    {
        int id, kind, stream, preset;
        const wchar_t* device;
        const wchar_t* channel;
        const wchar_t* presetText;
        int savedPreset;
    };
    // The same id gives different rows by kind: 100 as a channel is Gate on device Front, but as a
    // device it is not found and its number is shown. Presets 0 and 129 lie just outside the
    // range, show as Nothing and are saved as -1; 1 and 128 are its ends and survive.
    const Case cases[] = {
        {100, kTaskEntryChannel, 0, -1, L"Front", L"Gate", L"Nothing", -1},
        {5001, kTaskEntryDevice, 1, 5, L"Door", L"Door", L"5", 5},
        {7001, kTaskEntryDevice, 0, 0, L"", L"", L"Nothing", -1},
        {100, kTaskEntryDevice, 0, 129, L"100", L"100", L"Nothing", -1},
        {5001, kTaskEntryChannel, 1, 128, L"5001", L"5001", L"128", 128},
        {101, kTaskEntryChannel, 1, 1, L"Front", L"Lobby", L"1", 1},
    };
    CSchemeTask* task = app.plans.AddTask("Kinds", 1);
    // AddTask creates no window records, so slot 0 would be null without this call.
    task->SetWindowCount(1);
    for (const Case& c : cases)
        task->m_Windows[0]->AddChannel(c.id, c.stream, 15, c.preset, c.kind);
    dlg.ResetView();
    ASSERT_EQ(dlg.m_listChannels.GetItemCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_DEVICE), CString(c.device)) << "row " << i;
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_CHANNEL), CString(c.channel)) << "row " << i;
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_PRESET), CString(c.presetText)) << "row " << i;
        EXPECT_EQ(dlg.m_listChannels.GetItemText(i, TASK_COL_STREAM), CString(L"Major")) << "row " << i;
        // The row carries the kind as its item data, which lets a save write it back without
        // looking the id up again.
        EXPECT_EQ(static_cast<int>(dlg.m_listChannels.GetItemData(i)), c.kind) << "row " << i;
    }
    // Editing has to be switched on before Save; no row is changed in between, so differences in
    // the file come from the save itself.
    kavo::test::Click(dlg.GetDlgItem(IDC_TASK_MODIFY)->GetSafeHwnd());
    kavo::test::Click(dlg.GetDlgItem(IDC_TASK_SAVE)->GetSafeHwnd());
    CSchemeTask* saved = OnDisk().FindTask("Kinds");
    ASSERT_NE(saved, nullptr);
    int i = 0;
    for (XMLChannel* ch = saved->m_Windows[0]->GetFirstChannel(); ch; ch = saved->m_Windows[0]->GetNextChannel(), ++i) {
        // Stops before the table is read past its end if more channels were saved; the comparison
        // after the loop catches too few.
        ASSERT_LT(i, static_cast<int>(std::size(cases)));
        EXPECT_EQ(ch->id, cases[i].id) << "row " << i;
        EXPECT_EQ(ch->devType, cases[i].kind) << "row " << i;
        EXPECT_EQ(ch->subStream, 0) << "row " << i;
        EXPECT_EQ(ch->presetPos, cases[i].savedPreset) << "row " << i;
        EXPECT_EQ(ch->timeSpan, 15) << "row " << i;
    }
    EXPECT_EQ(i, static_cast<int>(std::size(cases)));
}


// The window count of the shown task picks the count combo's item: the reset takes the first item that
// begins with the count's text, a choice in the name combo only an item equal to it.
TEST_F(ProbeL19TaskEditor, WindowCountPicksTheComboItem)
{
    const struct
    {
        // For 2 the first item beginning with "2" is "20", and for 3 it is "36", so the combo can
        // show a number that is not the task's. The tabs follow the task itself and stay at 2 and
        // 3.
        int count;
        const wchar_t* shown;
    } resets[] = {{2, L"20"}, {3, L"36"}, {1, L"1"}, {9, L"9"}, {6, L"6"}, {100, L"100"}, {16, L"16"}};
    for (const auto& c : resets) {
        app.plans.ClearTasks();
        CSchemeTask* task = app.plans.AddTask("T", c.count);
        // For 100 this call is refused, as it is above 64, and creates nothing. The 100 tabs come
        // from the count AddTask stored, without any window records behind them.
        task->SetWindowCount(c.count);
        dlg.ResetView();
        CString text;
        dlg.m_cbWindowCount.GetWindowText(text);
        EXPECT_EQ(text, CString(c.shown)) << "count " << c.count;
        EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), c.count) << "count " << c.count;
    }
    app.plans.ClearTasks();
    app.plans.AddTask("Nine", 9)->SetWindowCount(9);
    app.plans.AddTask("Two", 2)->SetWindowCount(2);
    app.plans.AddTask("Sixteen", 16)->SetWindowCount(16);
    dlg.ResetView();
    const struct
    {
        int index;
        const wchar_t* shown;
        int tabs;
    } choices[] = {{1, L"9", 2}, {2, L"16", 16}, {1, L"16", 2}, {0, L"9", 9}};
    for (const auto& c : choices) {
        dlg.m_cbTaskName.SetCurSel(c.index);
        // SetCurSel does not notify the parent window, so the test sends the selection message a
        // user's choice would cause.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbTaskName.GetSafeHwnd().Value()));
        CString text;
        dlg.m_cbWindowCount.GetWindowText(text);
        EXPECT_EQ(text, CString(c.shown)) << "task " << c.index;
        EXPECT_EQ(dlg.m_tabWindows.GetItemCount(), c.tabs) << "task " << c.index;
    }
}


// The running plan's name decides which tasks Mod refuses: only plans of that exact name count, each of
// them, and an item naming no task is passed over.
TEST_F(ProbeL19TaskEditor, RunningPlanNameGuardsItsTasks)
{
    CSchemeTask* gate = app.plans.AddTask("Gate", 1);
    gate->SetWindowCount(1);
    CSchemeTask* yard = app.plans.AddTask("Yard", 1);
    yard->SetWindowCount(1);
    CSchemeTask* hall = app.plans.AddTask("Hall", 1);
    hall->SetWindowCount(1);
    CSchemePlan* day = app.plans.AddPlan("Day");
    // No task has id 999. Standing before Gate's item, it shows that the search goes on past an
    // item it cannot resolve.
    day->AddItem(999, 0, 0);
    day->AddItem(gate->id, 0, 0);
    app.plans.AddPlan("Night")->AddItem(hall->id, 0, 0);
    // A second plan of the same name. Yard is refused only if the search does not stop at the
    // first "Day".
    app.plans.AddPlan("Day")->AddItem(yard->id, 0, 0);
    const struct
    {
        const wchar_t* running;
        int task; // index in the name combo
        bool refused;
    } cases[] = {
        {L"Day", 0, true}, {L"Day", 1, true}, {L"Day", 2, false},
        {L"day", 0, false}, {L"Night", 2, true}, {L"", 0, false},
    };
    for (const auto& c : cases) {
        dlg.ResetView();
        dlg.m_strRunningPlan = c.running;
        dlg.m_cbTaskName.SetCurSel(c.task);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbTaskName.GetSafeHwnd().Value()));
        // The recorder keeps the boxes of earlier passes, so a new one is recognised by the growth
        // of the list.
        const std::size_t boxes = ui.MessageBoxes().size();
        kavo::test::Click(dlg.GetDlgItem(IDC_TASK_MODIFY)->GetSafeHwnd());
        const std::string label = kavo::ToNarrow(c.running, CP_UTF8) + " task " + std::to_string(c.task);
        if (c.refused) {
            ASSERT_EQ(ui.MessageBoxes().size(), boxes + 1) << label;
            EXPECT_EQ(ui.MessageBoxes().back().text, CString(L"The Task can't config 1!")) << label;
            // The edit mode is 0 when nothing is edited, 1 for a new task and 2 for a change to an
            // existing one.
            EXPECT_EQ(dlg.m_nEditMode, 0) << label;
        } else {
            EXPECT_EQ(ui.MessageBoxes().size(), boxes) << label;
            EXPECT_EQ(dlg.m_nEditMode, 2) << label;
            // Leaves edit mode, so that the next pass starts from mode 0 again; a refused click
            // never entered it.
            kavo::test::Click(dlg.GetDlgItem(IDC_TASK_CANCEL)->GetSafeHwnd());
        }
        dlg.m_strRunningPlan.Empty();
    }
}

// The task count bound of New: 99 tasks still allow a new one.
TEST_F(ProbeL19TaskEditor, NewBelowTheTaskBound)
{
    // The names t0 to t98 do not collide with the suggested name, so the number offered is 1.
    for (int i = 0; i < 99; ++i)
        app.plans.AddTask(("t" + std::to_string(i)).c_str(), 1);
    dlg.ResetView();
    kavo::test::Click(dlg.GetDlgItem(IDC_TASK_NEW)->GetSafeHwnd());
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(dlg.m_nEditMode, 1);
    CString name;
    dlg.GetDlgItem(IDC_TASK_NAME_EDIT)->GetWindowText(name);
    EXPECT_EQ(name, CString(L"NewTask1"));
}

class CProbeL19View : public CWnd, public ISaveToTaskView
{
public:
    int GetFirstVisibleWnd() override { return 0; }
    int GetShownWndCount() const override { return 1; }
    int GetWndPane(int w) override { return 1000 + w; }
    int GetRunningTaskWnd(int) override { return -1; }
    CSchemeTask* GetRunningTask() override { return nullptr; }
};

class ProbeL19SaveToTask : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        // The view is registered in the manage slot of the shared context. It is a member of this
        // fixture, so TearDown has to clear the slot before the view is destroyed, or the context
        // would keep a dangling pointer.
        m_context->SetWindow(SLOT_MANAGE, &view);
    }
    void TearDown() override
    {
        // The dialog gets its window only when a test opens it, so there may be none to destroy.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        // The code page is shared by the whole process and the test switches it to GBK; later
        // tests would otherwise count and convert names in that page.
        SetAnsiCodePage("UTF-8");
        TaskWorldFixture::TearDown();
    }

    CProbeL19View view;
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scoped{ui};
    CSaveToTaskDlg dlg;
};

// The typed name: each rule's refusal in its order, and the byte bound in a two-byte code page.
TEST_F(ProbeL19SaveToTask, TypedNameRules)
{
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    app.plans.AddTask("Taken", 1);
    const std::wstring x63(63, L'x');
    // This character takes two bytes in GBK. With one letter added the name has 31 * 2 + 1 = 63
    // bytes and fits, with two it has 64 and is refused. In UTF-8 it would take three bytes and
    // even the shorter name would be too long.
    const std::wstring cjk31(31, L'\x4E2D');
    struct Case
    {
        std::wstring typed;
        const wchar_t* box; // nullptr: saved
    };
    // Leading spaces go before the rules apply: two spaces and 63 letters are accepted although 65
    // were typed, and spaces alone count as no name. "taken" is saved next to "Taken", since names
    // differ by case.
    const Case cases[] = {
        {L"a\"b", L"Task name can't use maohao!"},
        {L"   \"", L"Task name can't use maohao!"},
        {L"   ", L"You must input task name!"},
        {L"", L"You must input task name!"},
        {x63 + L"y", L"The task name is too long!"},
        {std::wstring(40, L'\x4E2D'), L"The task name is too long!"},
        {cjk31 + L"ab", L"The task name is too long!"},
        {L"Taken", L"This task exists!"},
        {L"taken", nullptr},
        {L"  " + x63, nullptr},
        {cjk31 + L"a", nullptr},
    };
    for (const Case& c : cases) {
        OpenSaveToTaskDlg(dlg, &view);
        ASSERT_TRUE(dlg.IsWindowVisible());
        const std::size_t boxes = ui.MessageBoxes().size();
        // Accepted names stay in the scheme for the later cases, so the expected count is taken
        // relative to this one.
        const long tasks = app.plans.GetTaskCount();
        dlg.GetDlgItem(IDC_SAVE_TO_TASK_NAME)->SetWindowText(c.typed.c_str());
        kavo::test::Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
        const std::string label = kavo::ToNarrow(c.typed, CP_UTF8);
        if (c.box) {
            ASSERT_EQ(ui.MessageBoxes().size(), boxes + 1) << label;
            EXPECT_EQ(ui.MessageBoxes().back().text, CString(c.box)) << label;
            EXPECT_TRUE(dlg.IsWindowVisible()) << label;
            EXPECT_EQ(app.plans.GetTaskCount(), tasks) << label;
            // A refusal leaves the dialog open for another try. It is hidden here so that the
            // visibility check at the next pass tests the opening itself.
            dlg.ShowWindow(SW_HIDE);
        } else {
            EXPECT_EQ(ui.MessageBoxes().size(), boxes) << label;
            EXPECT_FALSE(dlg.IsWindowVisible()) << label;
            EXPECT_EQ(app.plans.GetTaskCount(), tasks + 1) << label;
            std::wstring trimmed = c.typed;
            trimmed.erase(0, trimmed.find_first_not_of(L' '));
            // The name is converted without naming a code page, unlike the label, which is UTF-8
            // for the test output. The lookup compares bytes, so it must use the same page as the
            // saved name.
            EXPECT_TRUE(app.plans.TaskExists(kavo::ToNarrow(trimmed).c_str())) << label;
        }
    }
}

} // namespace
} // namespace tasktest
