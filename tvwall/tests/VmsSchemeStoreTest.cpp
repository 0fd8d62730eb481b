/*
 * Runs the store of VMS servers and tour plans against real files in a temporary folder. Tests
 * write a file or let the store create it, call the store, then look at its lists, at the file's
 * bytes, or at what a second store reads from the same path. The server list is one file per
 * address and user, the tour plan one file per VMS address. Attributes are read by position and
 * written with fixed names, so several inputs use meaningless names on purpose.
 */
#include "tvwall/VmsSchemeStore.h"
#include "tvwall/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <cstdio>

namespace {

// Reads in binary mode so that carriage returns reach the comparison unchanged. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    // The stream is a temporary, so the file is closed at the end of this statement and the store
    // sees all of it. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Returned as a unique pointer because AddVmsScheme takes the record over from its caller when it
// succeeds.
std::unique_ptr<tagVmsEntry> Entry(const char* ip, int port, int screens = 4)
{
    auto entry = std::make_unique<tagVmsEntry>();
    std::snprintf(entry->ip, sizeof entry->ip, "%s", ip);
    entry->port = port;
    entry->screenCount = screens;
    entry->interval = 5;
    return entry;
}

// A complete tour entry in which only task, window and device vary. The device number is also the
// last part of the address, so entries stay distinguishable after a round trip.
tagVmsLinkChannel Link(int task, int window, int device)
{
    tagVmsLinkChannel link;
    link.taskId = task;
    std::snprintf(link.startTime, sizeof link.startTime, "08:00:00");
    std::snprintf(link.endTime, sizeof link.endTime, "18:00:00");
    link.screenId = 2;
    link.windowCount = 4;
    link.windowNumber = window;
    link.deviceId = device;
    std::snprintf(link.manufacturer, sizeof link.manufacturer, "axhk");
    std::snprintf(link.ip, sizeof link.ip, "10.0.0.%d", device);
    link.port = 8000;
    std::snprintf(link.user, sizeof link.user, "admin");
    std::snprintf(link.password, sizeof link.password, "secret");
    link.channel = 1;
    link.dwellTime = 20;
    return link;
}

// Gives each test its own folder and an empty store. The folder has to be declared before m_list,
// whose initialiser asks it for its path; ListFile names the same file in the form the standard
// streams take.
class VmsSchemeStoreTest : public ::testing::Test
{
protected:
    CTempFolder m_folder;
    CVmsSchemeStore m_store;
    CString m_list = CVmsSchemeStore::VmsListPath(m_folder.Folder(), L"192.168.1.2", L"admin");
    std::filesystem::path ListFile() const { return m_folder.Path() / "192.168.1.2_admin.kVms"; }
};

// Loading a list that does not exist counts as success and creates the file. The comparison fixes
// the bytes: carriage return and line feed between the lines, and no line end after the last.
TEST_F(VmsSchemeStoreTest, FirstLoginWritesTheThreeLineEmptyDocument)
{
    EXPECT_TRUE(m_store.LoadVmsSchemes(m_list));
    EXPECT_EQ(ReadAll(ListFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>");
    EXPECT_TRUE(m_store.m_VmsList.empty());
    EXPECT_EQ(m_store.m_bVmsLoaded, 1);
}

// A server is identified by address and port together: the same address on port 9200 is a second
// server, while the repeated 9100 is refused.
TEST_F(VmsSchemeStoreTest, AddedServersComeBackAndDuplicatesAreRefused)
{
    m_store.LoadVmsSchemes(m_list);
    auto first = Entry("10.0.0.9", 9100);
    auto otherPort = Entry("10.0.0.9", 9200);
    auto again = Entry("10.0.0.9", 9100);
    EXPECT_EQ(m_store.AddVmsScheme(m_list, first), VMS_ADD_OK);
    // A successful add empties the caller's pointer. The refused one further down keeps its
    // record, so the caller can still use it.
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(m_store.AddVmsScheme(m_list, otherPort), VMS_ADD_OK);
    EXPECT_EQ(m_store.AddVmsScheme(m_list, again), VMS_ADD_EXISTS);
    ASSERT_NE(again, nullptr);

    // A second store has nothing in memory, so its entries prove what reached the file and in
    // which order.
    CVmsSchemeStore reread;
    reread.LoadVmsSchemes(m_list);
    ASSERT_EQ(reread.m_VmsList.size(), 2u);
    EXPECT_STREQ(reread.m_VmsList[1]->ip, "10.0.0.9");
    EXPECT_EQ(reread.m_VmsList[1]->port, 9200);
    EXPECT_EQ(reread.m_VmsList[1]->screenCount, 4);

    // The record passed belongs to the other store, so the match is by its values and not by its
    // address in memory. The entry has to leave both the list and the file.
    m_store.DeleteVmsScheme(m_list, reread.m_VmsList[0].get());
    ASSERT_EQ(m_store.m_VmsList.size(), 1u);
    EXPECT_EQ(m_store.m_VmsList[0]->port, 9200);
    EXPECT_EQ(ReadAll(ListFile()).find("9100"), std::string::npos);
}

TEST_F(VmsSchemeStoreTest, AttributesAreReadByPosition)
{
    WriteAll(ListFile(), "<MonitorScheme><VMS port=\"9100\" ip=\"10.0.0.9\" screennum=\"2\" interval=\"5\"/>"
                         "<Other ip=\"x\"/><VMS/></MonitorScheme>");
    m_store.LoadVmsSchemes(m_list);
    ASSERT_EQ(m_store.m_VmsList.size(), 1u);
    EXPECT_STREQ(m_store.m_VmsList[0]->ip, "9100");
    EXPECT_EQ(m_store.m_VmsList[0]->port, 10);
}

TEST_F(VmsSchemeStoreTest, AFileThatIsNotXmlIsLeftAsItWas)
{
    WriteAll(ListFile(), "not a document");
    EXPECT_FALSE(m_store.LoadVmsSchemes(m_list));
    // The second call shows that the first failure neither replaced the file with an empty
    // document nor marked the list as loaded.
    EXPECT_FALSE(m_store.LoadVmsSchemes(m_list));
    EXPECT_EQ(ReadAll(ListFile()), "not a document");
    EXPECT_EQ(m_store.m_bVmsLoaded, 0);
    auto entry = Entry("10.0.0.9", 9100);
    // Adding to the unreadable file is refused too, and the record stays with the caller.
    EXPECT_EQ(m_store.AddVmsScheme(m_list, entry), VMS_ADD_NO_FILE);
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(ReadAll(ListFile()), "not a document");
}

TEST_F(VmsSchemeStoreTest, ReloadKeepsListedEntriesAndTheirLogins)
{
    m_store.LoadVmsSchemes(m_list);
    auto entry = Entry("10.0.0.9", 9100);
    m_store.AddVmsScheme(m_list, entry);
    // The store owns the entry; this pointer only serves to recognise the same object after the
    // reload.
    tagVmsEntry* kept = m_store.m_VmsList[0].get();
    kept->loginHandle = 17;
    // The handle is set in memory only. A reload that rebuilt the list from the file would lose
    // it, so a server already listed must keep its object.
    m_store.LoadVmsSchemes(m_list);
    ASSERT_EQ(m_store.m_VmsList.size(), 1u);
    EXPECT_EQ(m_store.m_VmsList[0].get(), kept);
    EXPECT_EQ(m_store.m_VmsList[0]->loginHandle, 17);
}

// Saves a tour and reads it back through a second store. Entries are grouped by task on saving, so
// their order can change on the way.
TEST_F(VmsSchemeStoreTest, TourPlanRoundTripGroupsTasksAndWindows)
{
    const CString plan = CVmsSchemeStore::VmsPlanPath(m_folder.Folder(), "10.0.0.9");
    WriteAll(m_folder.Path() / "10.0.0.9_vmsplan.kVms", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                        "<MonitorScheme>\r\n</MonitorScheme>");
    // Task 5 stands between the two entries of task 3. Three entries but two tasks are expected,
    // with devices 1 and 3 together under task 3 and device 2 last.
    for (const tagVmsLinkChannel& link : {Link(3, 0, 1), Link(5, 1, 2), Link(3, 0, 3)})
        m_store.m_VmsTourMap["10.0.0.9"].push_back(std::make_unique<tagVmsLinkChannel>(link));
    const auto vms = Entry("10.0.0.9", 9100);
    ASSERT_TRUE(m_store.SaveVmsPlan(*vms, plan, 9100, 4));
    const std::string text = ReadAll(m_folder.Path() / "10.0.0.9_vmsplan.kVms");
    EXPECT_NE(text.find("<Tasks count=\"2\">"), std::string::npos) << text;
    EXPECT_NE(text.find("interval=\"5\""), std::string::npos);
    EXPECT_LT(text.find("id=\"3\""), text.find("id=\"5\""));
    // The plan carries user names and passwords, so the saved file must have no permission bit for
    // group or others.
    const auto mode = std::filesystem::status(m_folder.Path() / "10.0.0.9_vmsplan.kVms").permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    CVmsSchemeStore reread;
    reread.LoadVmsPlan(plan, "10.0.0.9");
    const auto& links = reread.m_VmsTourMap["10.0.0.9"];
    ASSERT_EQ(links.size(), 3u);
    // Task 3's two entries come together, then task 5's.
    EXPECT_EQ(links[0]->deviceId, 1);
    EXPECT_EQ(links[1]->deviceId, 3);
    EXPECT_EQ(links[2]->taskId, 5);
    // Written to the file as id 2 and taken back to 1, since window ids count from 1 there.
    EXPECT_EQ(links[2]->windowNumber, 1);
    EXPECT_STREQ(links[2]->password, "secret");
    EXPECT_STREQ(links[2]->manufacturer, "axhk");
    EXPECT_EQ(links[2]->dwellTime, 20);
    // The highest task number of that VMS; an address without a tour gives 0.
    EXPECT_EQ(reread.GetMaxVmsTaskId("10.0.0.9"), 5);
    EXPECT_EQ(reread.GetMaxVmsTaskId("10.0.0.1"), 0);
}

// Saving without any tour entry is still a success and replaces the former VMS element, so an old
// plan does not remain. The search text stops before the end of the tag and fits either way of
// closing an empty element.
TEST_F(VmsSchemeStoreTest, EmptyTourWritesAnEmptyTasksElement)
{
    const CString plan = CVmsSchemeStore::VmsPlanPath(m_folder.Folder(), "10.0.0.9");
    WriteAll(m_folder.Path() / "10.0.0.9_vmsplan.kVms", "<MonitorScheme><VMS ip=\"old\"/></MonitorScheme>");
    ASSERT_TRUE(m_store.SaveVmsPlan(*Entry("10.0.0.9", 9100), plan, 9100, 4));
    const std::string text = ReadAll(m_folder.Path() / "10.0.0.9_vmsplan.kVms");
    EXPECT_NE(text.find("<Tasks count=\"0\""), std::string::npos) << text;
    EXPECT_EQ(text.find("old"), std::string::npos);
}

// Address and user come from outside and become part of a file name. Neither may add a parent
// step, and the list name may add no further separator.
TEST(VmsSchemePaths, OutsideTextIsCleanedInFileNames)
{
    const CString list = CVmsSchemeStore::VmsListPath(L"/opt/k/", L"../srv", L"a/b");
    EXPECT_EQ(list.Find(L".."), -1);
    // The folder "/opt/k/" is seven characters long; only the name behind it is searched.
    EXPECT_EQ(list.Mid(7).Find(L'/'), -1);
    const CString plan = CVmsSchemeStore::VmsPlanPath(L"/opt/k/", "../../etc/x");
    EXPECT_EQ(plan.Find(L".."), -1);
    // An ordinary address passes through unchanged, so the cleaning does not alter the names of
    // normal files.
    EXPECT_EQ(CVmsSchemeStore::VmsPlanPath(L"/opt/k/", "10.0.0.9"), CString(L"/opt/k/10.0.0.9_vmsplan.kVms"));
}

// The tour file read by position: a window without id keeps the previous
// number, other children are skipped, a repeated task is listed once on its
// screen, ids of 0 or less never count; the save takes port and screen count
// from its arguments and always writes interval 5.
TEST(VmsSchemeStore, TourFileTaskAndWindowInputs)
{
    CTempFolder folder;
    const CString path = CVmsSchemeStore::VmsPlanPath(folder.Folder(), "10.0.0.9");
    // The order carries the meaning: a task gives id, start, end, window count and screen; a
    // channel gives device, address, port, user, password, manufacturer, channel and dwell time.
    // The count of 9 does not match the three tasks and has no effect. The last two tasks have no
    // windows and so add no entries.
    std::ofstream(folder.Path() / "10.0.0.9_vmsplan.kVms", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Other><AnyName a=\"x\"><Tasks count=\"9\">"
           "<Task i=\"4\" s=\"08:00:00\" e=\"09:00:00\" w=\"9\" sc=\"2\">"
           "<Window n=\"3\"><linkChannel a=\"11\" b=\"1.1.1.1\" c=\"80\" d=\"u\" e=\"p\" f=\"mk\" g=\"2\" h=\"30\"/></Window>"
           "<Window><linkChannel a=\"12\" b=\"1.1.1.2\" c=\"81\" d=\"u\" e=\"p\" f=\"mk\" g=\"3\" h=\"40\"/>"
           "<other a=\"1\"/></Window>"
           "</Task>"
           "<Task i=\"4\" s=\"10:00:00\" e=\"11:00:00\" w=\"1\" sc=\"2\"/>"
           "<Task i=\"-3\" s=\"\" e=\"\" w=\"1\" sc=\"5\"/>"
           "</Tasks></AnyName></Other>";
    CVmsSchemeStore store;
    store.LoadVmsPlan(path, "10.0.0.9");
    const auto& links = store.m_VmsTourMap["10.0.0.9"];
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->windowNumber, 2) << "window id 3 is window 2";
    EXPECT_EQ(links[1]->windowNumber, 2) << "a window without id keeps the previous number";
    EXPECT_EQ(links[0]->windowCount, 9);
    EXPECT_EQ(links[0]->screenId, 2);
    EXPECT_STREQ(links[0]->startTime, "08:00:00");
    EXPECT_EQ(links[1]->deviceId, 12);
    EXPECT_EQ(links[1]->port, 81);
    EXPECT_EQ(links[1]->channel, 3);
    EXPECT_EQ(links[1]->dwellTime, 40);
    EXPECT_EQ(store.m_VmsScreenTasks["10.0.0.9"][2], std::vector<int>{4}) << "task 4 listed once on its screen";
    EXPECT_EQ(store.GetMaxVmsTaskId("10.0.0.9"), 4) << "ids of 0 or less never count";

    // Save: "screenNum" and "port" from the arguments, "interval" always 5.
    tagVmsEntry vms;
    std::snprintf(vms.ip, sizeof vms.ip, "10.0.0.9");
    // Port 1, screen count 2 and interval 9 differ from what the file must show, so a value taken
    // from the record instead of the arguments would be noticed.
    vms.port = 1;
    vms.screenCount = 2;
    vms.interval = 9;
    std::ofstream(folder.Path() / "10.0.0.9_vmsplan.kVms", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorScheme><VMS ip=\"old\"/></MonitorScheme>";
    ASSERT_TRUE(store.SaveVmsPlan(vms, path, 9100, 16));
    const std::string text = ReadAll(folder.Path() / "10.0.0.9_vmsplan.kVms");
    EXPECT_NE(text.find("<VMS ip=\"10.0.0.9\" port=\"9100\" screenNum=\"16\" interval=\"5\">"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("ip=\"old\""), std::string::npos) << text;
    // The attributes were read under short names and are saved under the full ones; their order is
    // the same.
    EXPECT_NE(text.find("<Task id=\"4\" startTime=\"08:00:00\" endTime=\"09:00:00\" windowNum=\"9\" screenId=\"2\">"),
              std::string::npos)
        << text;
    // Window number 2 goes back to id 3, the reverse of the step on reading.
    EXPECT_NE(text.find("<Window id=\"3\">"), std::string::npos) << text;
}

// The tour file's shape alone: unless the VMS element's first child is
// "Tasks" nothing is read; the root's and the VMS element's names are not read.
TEST(VmsSchemeStore, TourIsReadOnlyWhenTheFirstChildIsTasks)
{
    // The bodies differ from the first in one point each: what stands before Tasks, the channel's
    // attributes, or the case of its name. The expected count is the number of entries left after
    // loading.
    struct
    {
        const char* what;
        const char* body;
        size_t entries;
    } cases[] = {
        {"Tasks first", "<R><V><Tasks><Task a=\"1\" b=\"\" c=\"\" d=\"1\" e=\"1\"><Window a=\"1\">"
                        "<linkChannel a=\"1\" b=\"\" c=\"0\" d=\"\" e=\"\" f=\"\" g=\"0\" h=\"0\"/></Window></Task></Tasks></V></R>", 1},
        {"another element first", "<R><V><Other/><Tasks><Task a=\"1\" b=\"\" c=\"\" d=\"1\" e=\"1\"><Window a=\"1\">"
                                  "<linkChannel a=\"1\" b=\"\" c=\"0\" d=\"\" e=\"\" f=\"\" g=\"0\" h=\"0\"/></Window></Task></Tasks></V></R>", 0},
        {"linkChannel without attributes", "<R><V><Tasks><Task a=\"1\" b=\"\" c=\"\" d=\"1\" e=\"1\"><Window a=\"1\">"
                                           "<linkChannel/></Window></Task></Tasks></V></R>", 0},
        {"linkChannel of another name", "<R><V><Tasks><Task a=\"1\" b=\"\" c=\"\" d=\"1\" e=\"1\"><Window a=\"1\">"
                                        "<LinkChannel a=\"1\" b=\"\" c=\"0\" d=\"\" e=\"\" f=\"\" g=\"0\" h=\"0\"/></Window></Task></Tasks></V></R>", 0},
    };
    for (const auto& c : cases) {
        CTempFolder folder;
        const CString path = CVmsSchemeStore::VmsPlanPath(folder.Folder(), "10.0.0.9");
        std::ofstream(folder.Path() / "10.0.0.9_vmsplan.kVms", std::ios::binary) << c.body;
        CVmsSchemeStore store;
        // Put in before the load so that clearing is tested as well: the readable file must leave
        // 1 entry and not 2, the others 0.
        store.m_VmsTourMap["10.0.0.9"].push_back(std::make_unique<tagVmsLinkChannel>());
        store.LoadVmsPlan(path, "10.0.0.9");
        EXPECT_EQ(store.m_VmsTourMap["10.0.0.9"].size(), c.entries) << c.what << ": the earlier entries are gone";
    }
}

// The VMS list file's root alone: a root of another name takes no entry.
TEST(VmsSchemeStore, AddToAFileOfAnotherRootAddsNothing)
{
    CTempFolder folder;
    const CString path = CVmsSchemeStore::VmsListPath(folder.Folder(), L"192.168.1.2", L"admin");
    const std::string file = (folder.Path() / "192.168.1.2_admin.kVms").string();
    // Well-formed XML, unlike the text file tested above; only the name of the root is not the
    // expected one.
    std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other/>";
    CVmsSchemeStore store;
    auto entry = std::make_unique<tagVmsEntry>();
    std::snprintf(entry->ip, sizeof entry->ip, "10.0.0.9");
    entry->port = 9100;
    // Called without loading the list first, so the outcome depends on the file alone.
    store.AddVmsScheme(path, entry);
    EXPECT_TRUE(store.m_VmsList.empty());
    EXPECT_NE(entry, nullptr) << "the record stays with the caller";
    EXPECT_EQ(ReadAll(file).find("10.0.0.9"), std::string::npos);
}

// The VMS list's attributes alone: one attribute is enough for an entry.
TEST(VmsSchemeStore, OneAttributeMakesAnEntryAndDeletionComparesPortsAsNumbers)
{
    CTempFolder folder;
    const CString path = CVmsSchemeStore::VmsListPath(folder.Folder(), L"192.168.1.2", L"admin");
    const std::string file = (folder.Path() / "192.168.1.2_admin.kVms").string();
    // The first server has only an address, and its missing port reads as 0. The second has a
    // blank before its port, which a comparison of texts would treat as different from "9100".
    std::ofstream(file, std::ios::binary) << "<MonitorScheme><VMS ip=\"10.0.0.1\"/><VMS ip=\"10.0.0.2\" port=\" 9100\" "
                                             "screennum=\"4\" interval=\"5\"/></MonitorScheme>";
    CVmsSchemeStore store;
    store.LoadVmsSchemes(path);
    ASSERT_EQ(store.m_VmsList.size(), 2u);
    EXPECT_STREQ(store.m_VmsList[0]->ip, "10.0.0.1");
    EXPECT_EQ(store.m_VmsList[0]->port, 0);
    EXPECT_EQ(store.m_VmsList[1]->port, 9100);
    // A local record that only describes the server to delete; address and port are enough to find
    // it, and the store does not take it over.
    tagVmsEntry gone;
    std::snprintf(gone.ip, sizeof gone.ip, "10.0.0.2");
    gone.port = 9100;
    store.DeleteVmsScheme(path, &gone);
    ASSERT_EQ(store.m_VmsList.size(), 1u);
    EXPECT_EQ(ReadAll(file).find("10.0.0.2"), std::string::npos) << "the port is compared as a number";
}

} // namespace
