/*
 * Runs CVmsSchemeStore against real files in a temporary folder: the list of VMS entries and the
 * plan belonging to one address. A test either writes raw bytes and checks what the store loads,
 * or changes the store and checks the file through TinyXML. In memory, the list is m_VmsList, and
 * the plans are in m_VmsTourMap and m_VmsScreenTasks, keyed by address. The store reads attributes
 * by position and not by name, so the order in which it writes them is part of the file format and
 * is checked as well.
 */
#include "tvwall/VmsSchemeStore.h"

#include "tvwall/tests/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps "\r\n" as two characters, which the line-ending checks depend on. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode again, so that the "\r\n" in the test texts is not expanded. The stream closes
    // on return, before the store opens the file.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Returns the names in document order, so comparing with a list checks the order as well as the
// names.
std::vector<std::string> AttributeNames(const TiXmlElement* element)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

// Returns a unique_ptr because AddVmsScheme takes one by reference and empties it when it keeps
// the entry.
std::unique_ptr<tagVmsEntry> Entry(const char* ip, int port, int screens = 4, int interval = 5)
{
    auto entry = std::make_unique<tagVmsEntry>();
    std::strcpy(entry->ip, ip);
    entry->port = port;
    entry->screenCount = screens;
    entry->interval = interval;
    return entry;
}

tagVmsLinkChannel Link(int task, int window, int device, int channel)
{
    tagVmsLinkChannel link;
    link.taskId = task;
    std::strcpy(link.startTime, "08:00:00");
    std::strcpy(link.endTime, "18:30:00");
    // Derived from the task, so entries of one task share a screen: task 3 gives 103. The times
    // are fixed for the same reason, as they are written once per task.
    link.screenId = 100 + task;
    link.windowCount = 4;
    // Counted from zero here, while the plan file counts windows from one.
    link.windowNumber = window;
    link.deviceId = device;
    std::strcpy(link.manufacturer, "MK");
    std::strcpy(link.ip, "192.168.0.9");
    link.port = 8000;
    std::strcpy(link.user, "admin");
    std::strcpy(link.password, "pw");
    link.channel = channel;
    link.dwellTime = 15;
    return link;
}

class ProbeVmsSchemeFiles : public ::testing::Test
{
protected:
    std::string ListPath() const { return (m_folder.Path() / "10.0.0.1_op.kVms").string(); }
    CString ListPathText() const { return CString(ListPath().c_str()); }
    std::string PlanPath() const { return (m_folder.Path() / "10.1.1.1_vmsplan.kVms").string(); }

    CTempFolder m_folder;
    CVmsSchemeStore m_store;
};

TEST_F(ProbeVmsSchemeFiles, PathsOfTheListAndThePlan)
{
    // The list's file name joins both texts with an underscore, while the plan's name uses the
    // address alone.
    EXPECT_TRUE(CVmsSchemeStore::VmsListPath(m_folder.Folder(), CString("10.0.0.1"), CString("op")) == ListPathText());
    EXPECT_TRUE(CVmsSchemeStore::VmsPlanPath(m_folder.Folder(), "10.1.1.1") == CString(PlanPath().c_str()));
}

TEST_F(ProbeVmsSchemeFiles, FirstLoadWritesTheThreeLineEmptyDocument)
{
    // No file exists yet, so loading has to create it.
    m_store.LoadVmsSchemes(ListPathText());
    const std::string bytes = ReadBytes(ListPath());
    const size_t first = bytes.find("\r\n");
    ASSERT_NE(first, std::string::npos) << bytes;
    // The declaration is checked by its beginning only, so the spacing before its closing "?>" is
    // left open. From the first line break on, the bytes must match exactly, with no line break
    // after the last tag.
    const std::string declaration = bytes.substr(0, first);
    EXPECT_EQ(declaration.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << declaration;
    EXPECT_EQ(declaration.find("standalone"), std::string::npos);
    EXPECT_EQ(bytes.substr(first), "\r\n<MonitorScheme>\r\n</MonitorScheme>");
    EXPECT_TRUE(m_store.m_VmsList.empty());
    // The flag is set even though nothing was there to load.
    EXPECT_EQ(m_store.m_bVmsLoaded, 1);
}

TEST_F(ProbeVmsSchemeFiles, ListAttributesAreReadByPosition)
{
    // Four children give two entries: "Server" has the wrong name and the bare "VMS" has no
    // attributes. The root's name is not checked. In the first VMS, port and ip are swapped to
    // show that position decides.
    WriteBytes(ListPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Anything>"
                           "<VMS port=\"8000\" ip=\"10.1.1.1\" screennum=\"9\" interval=\"3\"/>"
                           "<Server ip=\"10.9.9.9\" port=\"1\" screennum=\"1\" interval=\"1\"/>"
                           "<VMS/>"
                           "<VMS ip=\"10.2.2.2\" port=\"9000\" screennum=\"16\" interval=\"7\"/>"
                           "</Anything>");
    m_store.LoadVmsSchemes(ListPathText());
    ASSERT_EQ(m_store.m_VmsList.size(), 2u);
    EXPECT_STREQ(m_store.m_VmsList[0]->ip, "8000");
    EXPECT_EQ(m_store.m_VmsList[0]->port, 10);
    EXPECT_EQ(m_store.m_VmsList[0]->screenCount, 9);
    EXPECT_EQ(m_store.m_VmsList[0]->interval, 3);
    EXPECT_EQ(m_store.m_VmsList[0]->loginHandle, 0);
    EXPECT_STREQ(m_store.m_VmsList[1]->ip, "10.2.2.2");
    EXPECT_EQ(m_store.m_VmsList[1]->port, 9000);
    EXPECT_EQ(m_store.m_VmsList[1]->screenCount, 16);
    EXPECT_EQ(m_store.m_bVmsLoaded, 1);
}

TEST_F(ProbeVmsSchemeFiles, AddKeysOnIpAndPortAndWritesTheAttributesInOrder)
{
    m_store.LoadVmsSchemes(ListPathText());
    auto first = Entry("10.1.1.1", 8000, 4, 6);
    m_store.AddVmsScheme(ListPathText(), first);
    // A null pointer means that the store has taken over the entry.
    EXPECT_EQ(first, nullptr);
    // The same address with another port counts as a different entry, so this one is kept too.
    auto otherPort = Entry("10.1.1.1", 8001);
    m_store.AddVmsScheme(ListPathText(), otherPort);
    EXPECT_EQ(otherPort, nullptr);
    const std::string before = ReadBytes(ListPath());
    auto again = Entry("10.1.1.1", 8000);
    m_store.AddVmsScheme(ListPathText(), again);
    // A duplicate is refused by leaving the caller's pointer as it was; there is no return value
    // to look at. File and list must both be unchanged.
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->ip, "10.1.1.1");
    EXPECT_EQ(ReadBytes(ListPath()), before);
    ASSERT_EQ(m_store.m_VmsList.size(), 2u);

    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(ListPath().c_str()));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "MonitorScheme");
    const TiXmlElement* vms = root->FirstChildElement("VMS");
    ASSERT_NE(vms, nullptr);
    // This order has to match the positions the loader reads. Writing port before ip would load
    // the port as the address.
    EXPECT_EQ(AttributeNames(vms), (std::vector<std::string>{"ip", "port", "screennum", "interval"}));
    EXPECT_STREQ(vms->Attribute("ip"), "10.1.1.1");
    EXPECT_STREQ(vms->Attribute("port"), "8000");
    EXPECT_STREQ(vms->Attribute("screennum"), "4");
    EXPECT_STREQ(vms->Attribute("interval"), "6");
    ASSERT_NE(vms->NextSiblingElement("VMS"), nullptr);
    EXPECT_STREQ(vms->NextSiblingElement("VMS")->Attribute("port"), "8001");
}

TEST_F(ProbeVmsSchemeFiles, DeleteRemovesTheFirstMatchFromFileAndList)
{
    m_store.LoadVmsSchemes(ListPathText());
    auto a = Entry("10.1.1.1", 8000);
    auto b = Entry("10.1.1.1", 8001);
    m_store.AddVmsScheme(ListPathText(), a);
    m_store.AddVmsScheme(ListPathText(), b);
    // A separate object with the same address and port, so the match has to be made by value and
    // not by pointer.
    const auto gone = Entry("10.1.1.1", 8000);
    m_store.DeleteVmsScheme(ListPathText(), gone.get());
    ASSERT_EQ(m_store.m_VmsList.size(), 1u);
    EXPECT_EQ(m_store.m_VmsList[0]->port, 8001);
    // A second store has only the file to go by, which proves that the entry is gone from disk and
    // not just from memory.
    CVmsSchemeStore reread;
    reread.LoadVmsSchemes(ListPathText());
    ASSERT_EQ(reread.m_VmsList.size(), 1u);
    EXPECT_EQ(reread.m_VmsList[0]->port, 8001);
}

TEST_F(ProbeVmsSchemeFiles, PlanGroupsEntriesByTaskInFirstSeenOrder)
{
    WriteBytes(PlanPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MonitorScheme>\r\n</MonitorScheme>");
    const std::string key = "10.1.1.1";
    // Task 3 comes first and again last, with task 5 between. The entries must be grouped into two
    // Task elements, 3 before 5, with devices 1001 and 1003 both under task 3.
    for (const tagVmsLinkChannel& link : {Link(3, 0, 1001, 1), Link(5, 2, 1002, 2), Link(3, 1, 1003, 3)})
        m_store.m_VmsTourMap[key].push_back(std::make_unique<tagVmsLinkChannel>(link));
    const auto vms = Entry(key.c_str(), 8000);
    // The port and screen count passed here differ from the entry's 8000 and 4. The file must show
    // 8100 and 12, while address and interval still come from the entry.
    m_store.SaveVmsPlan(*vms, CString(PlanPath().c_str()), 8100, 12);

    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(PlanPath().c_str()));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "MonitorScheme");
    const TiXmlElement* vmsElement = root->FirstChildElement();
    ASSERT_NE(vmsElement, nullptr);
    EXPECT_STREQ(vmsElement->Value(), "VMS");
    EXPECT_EQ(vmsElement->NextSiblingElement(), nullptr);
    // The plan writes "screenNum" with a capital N, unlike "screennum" in the list file. XML names
    // are case-sensitive, so the two must not be mixed up in a lookup by name.
    EXPECT_EQ(AttributeNames(vmsElement), (std::vector<std::string>{"ip", "port", "screenNum", "interval"}));
    EXPECT_STREQ(vmsElement->Attribute("ip"), "10.1.1.1");
    EXPECT_STREQ(vmsElement->Attribute("port"), "8100");
    EXPECT_STREQ(vmsElement->Attribute("screenNum"), "12");
    EXPECT_STREQ(vmsElement->Attribute("interval"), "5");
    const TiXmlElement* tasks = vmsElement->FirstChildElement();
    ASSERT_NE(tasks, nullptr);
    EXPECT_STREQ(tasks->Value(), "Tasks");
    // Counts the tasks and not the entries: three entries in two tasks give 2.
    EXPECT_STREQ(tasks->Attribute("count"), "2");
    const TiXmlElement* task3 = tasks->FirstChildElement("Task");
    ASSERT_NE(task3, nullptr);
    EXPECT_EQ(AttributeNames(task3),
              (std::vector<std::string>{"id", "startTime", "endTime", "windowNum", "screenId"}));
    EXPECT_STREQ(task3->Attribute("id"), "3");
    EXPECT_STREQ(task3->Attribute("startTime"), "08:00:00");
    EXPECT_STREQ(task3->Attribute("endTime"), "18:30:00");
    EXPECT_STREQ(task3->Attribute("windowNum"), "4");
    EXPECT_STREQ(task3->Attribute("screenId"), "103");
    const TiXmlElement* task5 = task3->NextSiblingElement("Task");
    ASSERT_NE(task5, nullptr);
    EXPECT_STREQ(task5->Attribute("id"), "5");
    EXPECT_EQ(task5->NextSiblingElement("Task"), nullptr);

    const TiXmlElement* window1 = task3->FirstChildElement("Window");
    ASSERT_NE(window1, nullptr);
    // Window 0 in memory is written as 1, window 1 as 2 and, under task 5, window 2 as 3.
    EXPECT_STREQ(window1->Attribute("id"), "1");
    const TiXmlElement* window2 = window1->NextSiblingElement("Window");
    ASSERT_NE(window2, nullptr);
    EXPECT_STREQ(window2->Attribute("id"), "2");
    const TiXmlElement* link = window1->FirstChildElement("linkChannel");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(AttributeNames(link), (std::vector<std::string>{"devId", "ip", "port", "user", "password", "manul",
                                                              "channel", "elapseTime"}));
    EXPECT_STREQ(link->Attribute("devId"), "1001");
    EXPECT_STREQ(link->Attribute("manul"), "MK");
    EXPECT_STREQ(link->Attribute("elapseTime"), "15");
    ASSERT_NE(window2->FirstChildElement("linkChannel"), nullptr);
    EXPECT_STREQ(window2->FirstChildElement("linkChannel")->Attribute("devId"), "1003");
    ASSERT_NE(task5->FirstChildElement("Window"), nullptr);
    EXPECT_STREQ(task5->FirstChildElement("Window")->Attribute("id"), "3");
}

TEST_F(ProbeVmsSchemeFiles, PlanOfAKeyWithoutEntriesHasEmptyTasks)
{
    // The file already holds a VMS element. Saving must replace it and not add a second one, even
    // when the key has no entries.
    WriteBytes(PlanPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MonitorScheme>"
                           "<VMS ip=\"old\"/></MonitorScheme>");
    const auto vms = Entry("10.1.1.1", 8000);
    m_store.SaveVmsPlan(*vms, CString(PlanPath().c_str()), 8000, 4);
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(PlanPath().c_str()));
    ASSERT_NE(doc.RootElement(), nullptr);
    const TiXmlElement* vmsElement = doc.RootElement()->FirstChildElement();
    ASSERT_NE(vmsElement, nullptr);
    EXPECT_STREQ(vmsElement->Attribute("ip"), "10.1.1.1");
    EXPECT_EQ(vmsElement->NextSiblingElement(), nullptr);
    const TiXmlElement* tasks = vmsElement->FirstChildElement("Tasks");
    ASSERT_NE(tasks, nullptr);
    // Without entries the Tasks element is still written, with a count of 0 and no children.
    EXPECT_STREQ(tasks->Attribute("count"), "0");
    EXPECT_EQ(tasks->FirstChildElement(), nullptr);
}

TEST_F(ProbeVmsSchemeFiles, LoadPlanReadsByPositionAndFillsScreenTasks)
{
    // Three tasks with awkward parts: a window without an id, an "Other" child beside a channel, a
    // task whose attributes are out of order, and a repeated task 4. The last two have no windows,
    // so they add no entries, but they still count for the tasks of screen 77, where the repeated
    // 4 is listed once.
    WriteBytes(PlanPath(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MonitorScheme><VMS ip=\"x\"><Tasks count=\"2\">"
               "<Task id=\"4\" startTime=\"01:00:00\" endTime=\"02:00:00\" windowNum=\"9\" screenId=\"77\">"
               "<Window id=\"3\"><linkChannel devId=\"1001\" ip=\"1.2.3.4\" port=\"37777\" user=\"u\" "
               "password=\"p\" manul=\"MK\" channel=\"2\" elapseTime=\"20\"/></Window>"
               "<Window><linkChannel devId=\"1002\" ip=\"1.2.3.5\" port=\"1\" user=\"u\" password=\"p\" "
               "manul=\"MK\" channel=\"0\" elapseTime=\"5\"/><Other devId=\"9\"/></Window>"
               "</Task>"
               "<Task endTime=\"x\" id=\"9\" startTime=\"y\" windowNum=\"1\" screenId=\"77\"/>"
               "<Task id=\"4\" startTime=\"01:00:00\" endTime=\"02:00:00\" windowNum=\"9\" screenId=\"77\"/>"
               "</Tasks></VMS></MonitorScheme>");
    const std::string key = "10.1.1.1";
    // Put in before loading to show that a load replaces the key's entries; otherwise there would
    // be three afterwards.
    m_store.m_VmsTourMap[key].push_back(std::make_unique<tagVmsLinkChannel>(Link(1, 0, 1, 1)));
    m_store.LoadVmsPlan(CString(PlanPath().c_str()), key);
    const auto& list = m_store.m_VmsTourMap[key];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->taskId, 4);
    EXPECT_STREQ(list[0]->startTime, "01:00:00");
    EXPECT_EQ(list[0]->windowCount, 9);
    EXPECT_EQ(list[0]->screenId, 77);
    // The file's window id 3 becomes 2, the reverse of the step made when saving.
    EXPECT_EQ(list[0]->windowNumber, 2);
    EXPECT_EQ(list[0]->deviceId, 1001);
    EXPECT_STREQ(list[0]->ip, "1.2.3.4");
    EXPECT_EQ(list[0]->port, 37777);
    EXPECT_STREQ(list[0]->manufacturer, "MK");
    EXPECT_EQ(list[0]->channel, 2);
    EXPECT_EQ(list[0]->dwellTime, 20);
    // This window has no id and ends up with 2, the same number as the window before it.
    EXPECT_EQ(list[1]->windowNumber, 2);
    EXPECT_EQ(list[1]->deviceId, 1002);
    // The second task's first attribute, "endTime", is its id: "x" reads as 0.
    EXPECT_EQ(m_store.m_VmsScreenTasks[key][77], (std::vector<int>{4, 0}));
    // The largest of the task ids 4 and 0. A key that was never loaded gives 0.
    EXPECT_EQ(m_store.GetMaxVmsTaskId(key), 4);
    EXPECT_EQ(m_store.GetMaxVmsTaskId("10.9.9.9"), 0);
}

} // namespace
