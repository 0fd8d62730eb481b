// Each input of the VMS-operate channel attributes, the tour-plan file, the
// TV-wall list and the CDS dialog changed alone, with the effect on the text,
// the entries read or the dialog's size.

#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Button.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsSchemeStore.h"
#include "tvwall/XMLTvWallList.h"
#include "tvwall/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The "Channel" element of a message with one window holding one channel.
std::string ChannelElement(int id, int subStream, int timeSpan, int presetPos, int no, int devType,
                           const char* deviceId, const char* title)
{
    // The window count is set first because that creates m_Windows[0]. AddChannel takes no
    // argument for no, deviceId and chlTitle, so they are set on the channel before Build writes
    // the text.
    CTNLVMSOperate message;
    message.SetWindowNum(1);
    XMLProtocalChannel* channel = message.m_Windows[0]->AddChannel(id, subStream, timeSpan, presetPos, devType);
    channel->no = no;
    channel->SetDeviceId(deviceId);
    channel->SetChlTitle(title);
    message.Build();
    const std::string text = message.GetText();
    // The blank after the element name keeps longer names out of the match. The cut stops before
    // the closing slash, so the result ends with the blank behind the last attribute, as the
    // expected strings do. Without a channel the whole message is returned and shows up in the
    // failed comparison.
    const size_t begin = text.find("<Channel ");
    const size_t end = text.find("/>", begin);
    return begin == std::string::npos ? text : text.substr(begin, end - begin);
}

// id, subStream, timeSpan and presetPos are written whatever their value. The others are left out
// at one value each: no at -1, devType at 0, deviceId and chlTitle when empty. That is why no 0
// and devType -1 do appear in the text.
TEST(ProbeL20VmsOperate, ChannelAttributesEachAlone)
{
    // -1 tells signed from unsigned output: subStream prints it as -1, while id, timeSpan and
    // presetPos print 2^32 - 1 = 4294967295. The order of the attributes is part of the
    // comparison; the last case fills all eight and puts deviceId before no and devType, with
    // chlTitle at the end.
    struct
    {
        const char* what;
        std::string element;
        const char* expected;
    } cases[] = {
        {"defaults", ChannelElement(5, 0, 0, 0, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" "},
        {"no 0 is given", ChannelElement(5, 0, 0, 0, 0, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" no=\"0\" "},
        {"no -2 is given", ChannelElement(5, 0, 0, 0, -2, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" no=\"-2\" "},
        {"devType -1 is given", ChannelElement(5, 0, 0, 0, -1, -1, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" devType=\"-1\" "},
        {"subStream signed", ChannelElement(5, -1, 0, 0, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"-1\" timeSpan=\"0\" presetPos=\"0\" "},
        {"id unsigned", ChannelElement(-1, 0, 0, 0, -1, 0, "", ""),
         "<Channel id=\"4294967295\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" "},
        {"timeSpan unsigned", ChannelElement(5, 0, -1, 0, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"4294967295\" presetPos=\"0\" "},
        {"presetPos unsigned", ChannelElement(5, 0, 0, -1, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"4294967295\" "},
        {"deviceId then chlTitle", ChannelElement(5, 0, 0, 0, -1, 0, "1001", "Lobby"),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" deviceId=\"1001\" chlTitle=\"Lobby\" "},
        {"all, in order", ChannelElement(5, 1, 10, 2, 3, 7, "1001", "Lobby"),
         "<Channel id=\"5\" subStream=\"1\" timeSpan=\"10\" presetPos=\"2\" deviceId=\"1001\" no=\"3\" devType=\"7\" "
         "chlTitle=\"Lobby\" "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.element, c.expected) << c.what;
}

// The alarm fields and send type travel as given; a flagged screen reads back.
TEST(ProbeL20VmsOperate, SendTypeAlarmAndAlarmIdReadBack)
{
    for (int sendType : {0, 1, 2, 3, 6, 7}) {
        CTNLVMSOperate sent;
        sent.SendType = sendType;
        // Send type 0 alone carries alarm values here, 2 and "A-17"; the other types send 0 and an
        // empty id, so filled and empty fields both make the round trip.
        sent.Alarm = sendType == 0 ? 2 : 0;
        std::snprintf(sent.AlarmId, sizeof sent.AlarmId, "%s", sendType == 0 ? "A-17" : "");
        // Screen 5 is flagged and its neighbour 4 is not, so a flag read back one place off fails
        // the checks below.
        sent.SetScreenFlag(5, true);
        sent.Build();
        CTNLVMSOperate read;
        // A fresh object does the reading, so a value left in sent can't pass for a parsed one. A
        // failed parse ends the test, as the field checks mean nothing without it.
        ASSERT_TRUE(read.Parse(sent.GetText())) << sendType;
        EXPECT_EQ(read.m_nCmdType, 1500);
        EXPECT_EQ(read.SendType, sendType);
        EXPECT_EQ(read.Alarm, sent.Alarm) << sendType;
        EXPECT_STREQ(read.AlarmId, sent.AlarmId) << sendType;
        EXPECT_TRUE(read.IsScreenFlagged(5)) << sendType;
        EXPECT_FALSE(read.IsScreenFlagged(4)) << sendType;
    }
}

// Binary mode returns the bytes as stored, without line end translation on Windows. A file that
// can't be opened gives an empty string and not an error.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Loads a hand-written tour plan, checks the records in the store, then saves from the same store
// over a different file. Attributes are taken by position and not by name: i, s, e, w and sc fill
// the same task values that saving writes as id, startTime, endTime, windowNum and screenId.
TEST(ProbeL20TourPlan, TaskAndWindowInputsOfTheFile)
{
    CTempFolder folder;
    // The path from VmsPlanPath and the file name written by hand below have to agree: the address
    // followed by _vmsplan.kVms, inside the temporary folder.
    const CString path = CVmsSchemeStore::VmsPlanPath(folder.Folder(), "10.0.0.9");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // LoadVmsPlan opens it. Two tasks share id 4 on screen 2, the second of them without windows,
    // and a third has id -3 on screen 5.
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
    // There is one record per linkChannel: two from the first task, none from the tasks without
    // windows and none from the element named other. Values of the task, such as its window count
    // and start time, are stored in the record itself.
    const auto& links = store.m_VmsTourMap["10.0.0.9"];
    ASSERT_EQ(links.size(), 2u);
    // Window ids in the file count from 1 and windowNumber from 0, so 3 is held as 2, and saving
    // turns it back into id 3.
    EXPECT_EQ(links[0]->windowNumber, 2) << "window id 3 is window 2";
    EXPECT_EQ(links[1]->windowNumber, 2) << "a window without id keeps the previous number";
    EXPECT_EQ(links[0]->windowCount, 9);
    EXPECT_EQ(links[0]->screenId, 2);
    EXPECT_STREQ(links[0]->startTime, "08:00:00");
    // Position decides within linkChannel too: the first attribute is the device id, the third the
    // port, the seventh the channel and the eighth the dwell time.
    EXPECT_EQ(links[1]->deviceId, 12);
    EXPECT_EQ(links[1]->port, 81);
    EXPECT_EQ(links[1]->channel, 3);
    EXPECT_EQ(links[1]->dwellTime, 40);
    EXPECT_EQ(store.m_VmsScreenTasks["10.0.0.9"][2], std::vector<int>{4}) << "task 4 listed once on its screen";
    EXPECT_EQ(store.GetMaxVmsTaskId("10.0.0.9"), 4) << "ids of 0 or less never count";

    // Save: "screenNum" and "port" from the arguments, "interval" always 5.
    tagVmsEntry vms;
    // The record's port 1, screenCount 2 and interval 9 differ from the expected 9100, 16 and 5,
    // so a value taken from the record would show in the saved text.
    std::snprintf(vms.ip, sizeof vms.ip, "10.0.0.9");
    vms.port = 1;
    vms.screenCount = 2;
    vms.interval = 9;
    // The file on disk now holds no task, so the Task and Window elements found after saving can
    // come only from the records loaded earlier. The old VMS element must be replaced and not kept
    // beside the new one.
    std::ofstream(folder.Path() / "10.0.0.9_vmsplan.kVms", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorScheme><VMS ip=\"old\"/></MonitorScheme>";
    ASSERT_TRUE(store.SaveVmsPlan(vms, path, 9100, 16));
    const std::string text = ReadAll(folder.Path() / "10.0.0.9_vmsplan.kVms");
    EXPECT_NE(text.find("<VMS ip=\"10.0.0.9\" port=\"9100\" screenNum=\"16\" interval=\"5\">"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("ip=\"old\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Task id=\"4\" startTime=\"08:00:00\" endTime=\"09:00:00\" windowNum=\"9\" screenId=\"2\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Window id=\"3\">"), std::string::npos) << text;
}

// Reading stops at the first missing attribute. What was complete before it stays in the list, the
// incomplete element is not added, and the error text names the absent attribute.
TEST(ProbeL20TvWallList, EachMissingAttributeNamesItself)
{
    // One name is removed at a time while the others keep the value 1, so the error text can name
    // just that one.
    const char* wall[] = {"id", "title", "pic", "pic_width", "pic_height", "order"};
    const char* screen[] = {"sid", "num", "name", "type", "pos", "width", "height", "order"};
    // An empty argument leaves nothing out, since no attribute has an empty name, and so gives the
    // complete element. The tag stays open to let channels be put inside; the caller adds the end
    // tag.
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
    for (const char* missing : wall) {
        // The complete wall comes first: a count of 1 then means that it was kept and that the
        // incomplete second one was not added.
        const std::string text = "<Root serverurl=\"a\" serverur2=\"b\">" + wallText("") + "</TvWall>" +
                                 wallText(missing) + "</TvWall></Root>";
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(text.c_str()), TVWALLLIST_NO_ATTRIBUTE) << missing;
        EXPECT_EQ(std::string(list.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
        EXPECT_EQ(list.GetTvWallCount(), 1) << missing;
    }
    for (const char* missing : screen) {
        // Both channels stand in one complete wall. Counts of 1 and 1 show that the failing
        // channel takes neither its wall nor the channel before it along.
        const std::string text = "<Root serverurl=\"a\" serverur2=\"b\">" + wallText("") + screenText("") +
                                 screenText(missing) + "</TvWall></Root>";
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(text.c_str()), TVWALLLIST_NO_ATTRIBUTE) << missing;
        EXPECT_EQ(std::string(list.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
        ASSERT_EQ(list.GetTvWallCount(), 1) << missing;
        EXPECT_EQ(list.GetFirstTvWall()->GetVmsChannelCount(), 1) << missing;
    }
    for (const char* missing : {"serverurl", "serverur2"}) {
        // missing is wrapped in std::string because == on two character pointers would compare
        // addresses and not text. The root's attributes are required even when no wall stands
        // under it.
        std::string text = std::string("<Root ") + (std::string(missing) == "serverurl" ? "" : "serverurl=\"a\" ") +
                           (std::string(missing) == "serverur2" ? "" : "serverur2=\"b\"") + "/>";
        XMLTvWallList list;
        EXPECT_EQ(list.Parse(text.c_str()), TVWALLLIST_NO_ATTRIBUTE) << missing;
        EXPECT_EQ(std::string(list.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
    }
}

// Servers answer by id: 1 online, 0 offline.
class CServerStates : public CFakeDorvan
{
public:
    // An id absent from this map fails with -1 and leaves the caller's state variable untouched,
    // so the state has a meaning only after a result of 0.
    std::map<std::string, int> states;
    int GetServerState(const char* id, int* state) override
    {
        const auto found = states.find(id ? id : "");
        if (found == states.end())
            return -1;
        *state = found->second;
        return 0;
    }
};

// Build can run several times within one test. The first call creates the windows; later calls
// keep them and replace the servers, the context and the check boxes.
class ProbeL20SendCDS : public ::testing::Test
{
protected:
    void Build(const std::vector<std::pair<std::string, std::string>>& servers)
    {
        // States of an earlier Build are dropped, or servers that are no longer listed would still
        // answer. Each server given here is online, which leaves the number of servers and their
        // type text as the inputs that vary.
        m_module.states.clear();
        for (const auto& server : servers)
            m_module.states[server.first] = 1;
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // The list is captured by value because the function stays in m_module after Build
        // returns. It has to be in place before Reload, which needs it to fill the directory.
        m_module.fill = [servers](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            for (const auto& [id, type] : servers) {
                IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
                auto* server = dynamic_cast<IFLServer*>(node);
                std::snprintf(server->serverId, sizeof server->serverId, "%s", id.c_str());
                std::snprintf(server->serverName, sizeof server->serverName, "CDS %s", id.c_str());
                std::snprintf(server->serverType, sizeof server->serverType, "%s", type.c_str());
                department->AddServer(0, node);
            }
        };
        GetOrgDirectory(m_context.get())->Reload();
        // An MFC window object holds one window handle at a time, so a repeated Build skips
        // creation once the handle exists.
        if (!m_parent.GetSafeHwnd())
            ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"alarm", WS_POPUP | WS_VISIBLE,
                                          CRect(0, 0, 1000, 800), nullptr, 0));
        if (!m_dialog.GetSafeHwnd())
            ASSERT_TRUE(m_dialog.Create(CSendCDSDlg::IDD, &m_parent));
        m_dialog.BuildCdsList();
    }
    void TearDown() override
    {
        // Windows destroys owned windows along with their owner, so the dialog goes first, while
        // its handle is still valid. The context is released after both.
        m_dialog.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }
    // GetWindowRect gives screen coordinates; converted to the dialog's client area, they no
    // longer depend on where the dialog stands.
    CRect ClientRectOf(int id)
    {
        CRect rect;
        m_dialog.GetDlgItem(id)->GetWindowRect(&rect);
        m_dialog.ScreenToClient(&rect);
        return rect;
    }

    // m_module is declared before the context that is built with its address, and is therefore
    // destroyed after it. In the same way m_answers outlives the m_scope that refers to it.
    CServerStates m_module;
    CTestContext m_context;
    CWnd m_parent;
    CSendCDSDlg m_dialog;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

// The number of CDS servers alone: the dialog's size and where its buttons go.
TEST_F(ProbeL20SendCDS, CountOfServersSizesTheDialog)
{
    // Boxes stand two to a row, and four rows fit the base size. A ninth server starts row five,
    // whose boxes end at 15 + 4 * 30 + 15 = 150, and the buttons follow 10 lower at 160. 11 and 12
    // servers both need six rows, hence 190. The height is the button top plus 67 throughout: 145
    // gives 212, 160 gives 227 and 190 gives 257.
    struct
    {
        int servers;
        int height;
        int buttonTop;
    } cases[] = {{0, 212, 145}, {8, 212, 145}, {9, 227, 160}, {11, 257, 190}, {12, 257, 190}};
    // The same dialog goes through all counts, so its size must be worked out from the base each
    // time and must not add up: 12 servers after 11 stay at 257.
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> servers;
        for (int i = 1; i <= c.servers; ++i)
            servers.push_back({std::to_string(i), "CDS"});
        Build(servers);
        CRect window;
        m_dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Width(), 430) << c.servers;
        EXPECT_EQ(window.Height(), c.height) << c.servers;
        EXPECT_EQ(ClientRectOf(IDC_SEND_CDS_SEND), CRect(161, c.buttonTop, 161 + 54, c.buttonTop + 23)) << c.servers;
        EXPECT_EQ(ClientRectOf(IDC_SEND_CDS_CLOSE), CRect(225, c.buttonTop, 225 + 54, c.buttonTop + 23)) << c.servers;
    }
}

// The server's type text alone: only exactly "CDS" is listed.
TEST_F(ProbeL20SendCDS, OnlyTheTypeCdsExactly)
{
    // The refused types differ from CDS by case, a trailing blank, an extra letter, being empty or
    // being another word. All six servers are online, so the type text alone decides.
    Build({{"1", "CDS"}, {"2", "cds"}, {"3", "CDS "}, {"4", "CDSX"}, {"5", ""}, {"6", "VMS"}});
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 1u);
    EXPECT_EQ(m_dialog.GetCheckBoxes().begin()->first, 1);
}

// The text handed to the reader, alone: result and error text.
TEST(ProbeL20TvWallList, ResultOfEachKindOfText)
{
    const std::string longTitle(40, 't');
    // The text is held in a named string because the table below keeps just its c_str() pointer,
    // which must stay valid through the loop.
    const std::string withLongTitle = "<Root serverurl=\"a\" serverur2=\"b\"><TvWall id=\"1\" title=\"" + longTitle +
                                      "\" pic=\"p.jpg\" pic_width=\"1\" pic_height=\"1\" order=\"1\"/></Root>";
    struct
    {
        const char* what;
        const char* text;
        int result;
        const char* error;
        long walls;
    } cases[] = {
        {"null", nullptr, TVWALLLIST_INVALID_PARAM, "Invalid Param", 0},
        {"not XML", "<Root serverurl=", TVWALLLIST_LOAD_FAILED, "Document Parse Data Failed, Maybe Invalid XML Format", 0},
        {"root of another name", "<Other serverurl=\"a\" serverur2=\"b\"/>", TVWALLLIST_NO_ROOT, "Not Found Root Node", 0},
        {"root in lower case", "<root serverurl=\"a\" serverur2=\"b\"/>", TVWALLLIST_NO_ROOT, "Not Found Root Node", 0},
        {"Root without walls", "<Root serverurl=\"a\" serverur2=\"b\"/>", TVWALLLIST_OK, "", 0},
        {"a long title", withLongTitle.c_str(), TVWALLLIST_OK, "", 1},
    };
    for (const auto& c : cases) {
        XMLTvWallList list;
        // A wall added before the call shows whether Parse empties the list. After malformed text
        // or a wrong root the count is 0, and after a good read the list holds only the new walls.
        list.AddTvWall(9, "old", "old.jpg", 1, 1, 9);
        EXPECT_EQ(list.Parse(c.text), c.result) << c.what;
        EXPECT_STREQ(list.GetErrorText(), c.error) << c.what;
        // For a null text the test fixes the result and the error text and leaves the number of
        // walls open.
        if (c.result != TVWALLLIST_INVALID_PARAM)
            EXPECT_EQ(list.GetTvWallCount(), c.walls) << c.what;
    }
    XMLTvWallList list;
    ASSERT_EQ(list.Parse(withLongTitle.c_str()), 0);
    // An overlong title is no error: the first 31 of its 40 characters are kept and the result is
    // still OK.
    EXPECT_EQ(std::string(list.GetFirstTvWall()->title), longTitle.substr(0, 31));
    XMLTvWallList file;
    EXPECT_EQ(file.LoadFile(nullptr), TVWALLLIST_INVALID_PARAM);
    // TVWALLLIST_LOAD_FAILED stands for a file that can't be read as well as for malformed text;
    // the error text tells the two apart. This call also replaces the error text left by the null
    // path.
    EXPECT_EQ(file.LoadFile("/nonexistent/vms.xml"), TVWALLLIST_LOAD_FAILED);
    EXPECT_STREQ(file.GetErrorText(), "Load File Failed");
}

// Each attribute of a received channel, alone: the field it fills.
TEST(ProbeL20VmsOperate, ReceivedChannelAttributes)
{
    const std::string longId(40, 'd');
    const std::string longTitle(70, 'c');
    // Absent attributes leave no at -1 and devType at 0, the same values at which Build leaves
    // them out. Numbers are read past leading blanks and up to the first character that doesn't
    // fit, so " -3" gives -3 and "12x" gives 12. Longer texts are cut and cause no error.
    struct
    {
        const char* what;
        std::string extra;   // attributes after the four required ones
        int id;
        int no;
        int devType;
        std::string deviceId;
        std::string title;
    } cases[] = {
        {"none", "", 5, -1, 0, "", ""},
        {"no 0", " no=\"0\"", 5, 0, 0, "", ""},
        {"no with blanks and sign", " no=\" -3\"", 5, -3, 0, "", ""},
        {"devType", " devType=\"12x\"", 5, -1, 12, "", ""},
        {"deviceId cut to 31", " deviceId=\"" + longId + "\"", 5, -1, 0, longId.substr(0, 31), ""},
        {"chlTitle cut to 63", " chlTitle=\"" + longTitle + "\"", 5, -1, 0, "", longTitle.substr(0, 63)},
    };
    for (const auto& c : cases) {
        // The window number has a leading blank too and still selects m_Windows[0]: numbers in the
        // message count from 1, the array from 0.
        const std::string text = "<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>1</WindowNum>"
                                 "<Window wndNO=\" 1\"><Channel id=\"5\" subStream=\"1\" timeSpan=\"10\" presetPos=\"2\"" +
                                 c.extra + "/></Window></LinkCfg></Tunnel>";
        CTNLVMSOperate message;
        ASSERT_TRUE(message.Parse(text.c_str())) << c.what;
        // These two checks end the test on failure because the lines after them go through the
        // pointers.
        ASSERT_NE(message.m_Windows[0], nullptr) << c.what;
        XMLProtocalChannel* channel = message.m_Windows[0]->GetFirstChannel();
        ASSERT_NE(channel, nullptr) << c.what;
        EXPECT_EQ(channel->id, c.id) << c.what;
        EXPECT_EQ(channel->subStream, 1) << c.what;
        EXPECT_EQ(channel->timeSpan, 10) << c.what;
        EXPECT_EQ(channel->presetPos, 2) << c.what;
        EXPECT_EQ(channel->no, c.no) << c.what;
        EXPECT_EQ(channel->devType, c.devType) << c.what;
        EXPECT_EQ(std::string(channel->deviceId), c.deviceId) << c.what;
        EXPECT_EQ(std::string(channel->chlTitle), c.title) << c.what;
        EXPECT_STREQ(message.GetErrorText(), "") << c.what;
    }
    // Each required attribute missing alone names itself.
    for (const char* missing : {"id", "subStream", "timeSpan", "presetPos"}) {
        std::string attributes;
        for (const char* name : {"id", "subStream", "timeSpan", "presetPos"})
            if (std::string(name) != missing)
                attributes += std::string(" ") + name + "=\"1\"";
        // Window 1 holds a complete channel and then one that lacks an attribute; window 2 holds a
        // complete one. This shows what is kept before the break and what is dropped after it.
        const std::string text = "<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>2</WindowNum>"
                                 "<Window wndNO=\"1\"><Channel id=\"7\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/>"
                                 "<Channel" + attributes + "/></Window>"
                                 "<Window wndNO=\"2\"><Channel id=\"8\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/>"
                                 "</Window></LinkCfg></Tunnel>";
        CTNLVMSOperate message;
        // Where XMLTvWallList returns TVWALLLIST_NO_ATTRIBUTE, this reader still returns true, so
        // a caller learns of the missing attribute only from GetErrorText. Window 2 exists because
        // WindowNum is read before the windows, but it stays empty.
        EXPECT_TRUE(message.Parse(text.c_str())) << missing;
        EXPECT_EQ(std::string(message.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
        EXPECT_EQ(message.m_Windows[0]->GetChannelCount(), 1) << missing;
        EXPECT_EQ(message.m_Windows[1]->GetChannelCount(), 0) << missing << ": later windows are not read";
    }
}

// The VMS list file's root alone: a root of another name takes no entry.
TEST(ProbeL20VmsList, AddToAFileOfAnotherRootAddsNothing)
{
    CTempFolder folder;
    // VmsListPath has to lead to the same file as the name built by hand below: address,
    // underscore, user name and .kVms.
    const CString path = CVmsSchemeStore::VmsListPath(folder.Folder(), L"192.168.1.2", L"admin");
    const std::string file = (folder.Path() / "192.168.1.2_admin.kVms").string();
    std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other/>";
    CVmsSchemeStore store;
    // AddVmsScheme gets the unique_ptr itself by reference, so the caller can see from the pointer
    // after the call whether the record was taken.
    auto entry = std::make_unique<tagVmsEntry>();
    std::snprintf(entry->ip, sizeof entry->ip, "10.0.0.9");
    entry->port = 9100;
    store.AddVmsScheme(path, entry);
    // A refused entry must reach neither the list in memory nor the file, so both are checked.
    EXPECT_TRUE(store.m_VmsList.empty());
    EXPECT_NE(entry, nullptr) << "the record stays with the caller";
    EXPECT_EQ(ReadAll(file).find("10.0.0.9"), std::string::npos);
}

// Where the elements stand, alone: "Tunnel" only at the top level, values
// wherever they stand among their siblings, the first of a pair.
TEST(ProbeL20Tunnel, WhereElementsStand)
{
    struct
    {
        const char* what;
        const char* text;
        bool parsed;
        int sendType;
        int alarm;
    } cases[] = {
        {"in order", "<Tunnel><CmdType>1500</CmdType><SendType>2</SendType><Alarm>2</Alarm></Tunnel>", true, 2, 2},
        {"values before CmdType", "<Tunnel><Alarm>2</Alarm><SendType>3</SendType><CmdType>1500</CmdType></Tunnel>", true, 3, 2},
        {"the first of two", "<Tunnel><CmdType>1500</CmdType><SendType>1</SendType><SendType>6</SendType></Tunnel>", true, 1, 0},
        {"Tunnel after another top-level element", "<Other/><Tunnel><CmdType>1500</CmdType><SendType>7</SendType></Tunnel>",
         true, 7, 0},
        {"Tunnel below another element", "<Outer><Tunnel><CmdType>1500</CmdType><SendType>7</SendType></Tunnel></Outer>",
         false, 9, 9},
        {"empty value", "<Tunnel><CmdType>1500</CmdType><SendType></SendType><Alarm/></Tunnel>", true, 0, 0},
    };
    for (const auto& c : cases) {
        CTNLVMSOperate message;
        // 9 occurs in none of the texts and so marks a field that Parse did not touch. Without a
        // top-level Tunnel both fields stay 9; with one, an absent or empty element sets its field
        // to 0, as for Alarm in the case with two SendType elements.
        message.SendType = 9;
        message.Alarm = 9;
        EXPECT_EQ(message.Parse(c.text), c.parsed) << c.what;
        EXPECT_EQ(message.SendType, c.sendType) << c.what;
        EXPECT_EQ(message.Alarm, c.alarm) << c.what;
        // GetTunnelCmdType follows the same rule on where Tunnel may stand and gives 0 when it is
        // not at the top level.
        EXPECT_EQ(GetTunnelCmdType(c.text), c.parsed ? 1500 : 0) << c.what;
    }
}

// The window count alone: above 64 refused, lower keeps entries unwritten.
TEST(ProbeL20VmsOperate, WindowCountValues)
{
    CTNLVMSOperate message;
    EXPECT_EQ(message.SetWindowNum(4), 0);
    EXPECT_EQ(message.SetWindowNum(65), -1);
    EXPECT_EQ(message.WindowNum, 4) << "65 changes nothing";
    // A count of 4 fills entries 0 to 3. Entry 4 is still null, so the refused 65 has created
    // nothing.
    EXPECT_EQ(message.m_Windows[4], nullptr);
    // Lowering the count limits what Build writes and frees nothing: entry 3 stays in memory while
    // the text ends with window 2.
    EXPECT_EQ(message.SetWindowNum(2), 0);
    EXPECT_NE(message.m_Windows[3], nullptr) << "entries above stay";
    message.Build();
    std::string text = message.GetText();
    EXPECT_NE(text.find("<Window wndNO=\"2\""), std::string::npos) << text;
    EXPECT_EQ(text.find("<Window wndNO=\"3\""), std::string::npos) << text;
    // A negative count is accepted and written as it stands, with no Window element beside it.
    EXPECT_EQ(message.SetWindowNum(-1), 0);
    EXPECT_EQ(message.WindowNum, -1);
    message.Build();
    text = message.GetText();
    // The blank at the end of the search text keeps the WindowNum element from matching.
    EXPECT_EQ(text.find("<Window "), std::string::npos) << text;
    EXPECT_NE(text.find("<WindowNum>-1</WindowNum>"), std::string::npos) << text;
    // 64 is the highest count accepted and fills index 63. Growing again after -1 works as it does
    // from any lower count.
    EXPECT_EQ(message.SetWindowNum(64), 0);
    EXPECT_NE(message.m_Windows[63], nullptr);
}

// The tour file's shape alone: unless the VMS element's first child is
// "Tasks" nothing is read; the root's and the VMS element's names are not read.
TEST(ProbeL20TourPlan, FirstChildMustBeTasks)
{
    // The attributes have one-letter names because position decides there. Element names do matter
    // further down: Tasks has to be the first child, and linkChannel is matched with its case, so
    // LinkChannel gives no entry. A linkChannel without attributes gives none either.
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
        // A new folder and a new store for each case keep the records of one file out of the next.
        CTempFolder folder;
        const CString path = CVmsSchemeStore::VmsPlanPath(folder.Folder(), "10.0.0.9");
        std::ofstream(folder.Path() / "10.0.0.9_vmsplan.kVms", std::ios::binary) << c.body;
        CVmsSchemeStore store;
        // The entry placed here before loading shows that the address's records are dropped even
        // when the file yields nothing. With the valid file the count is 1 and not 2, so loading
        // replaces and does not append.
        store.m_VmsTourMap["10.0.0.9"].push_back(std::make_unique<tagVmsLinkChannel>());
        store.LoadVmsPlan(path, "10.0.0.9");
        EXPECT_EQ(store.m_VmsTourMap["10.0.0.9"].size(), c.entries) << c.what << ": the earlier entries are gone";
    }
}

// The VMS list's attributes alone: one attribute is enough for an entry.
TEST(ProbeL20VmsList, AttributeCountAndDeletionByNumber)
{
    CTempFolder folder;
    const CString path = CVmsSchemeStore::VmsListPath(folder.Folder(), L"192.168.1.2", L"admin");
    const std::string file = (folder.Path() / "192.168.1.2_admin.kVms").string();
    // The first entry has an address alone and gets port 0. The second has a blank before its port
    // number, which the reader skips.
    std::ofstream(file, std::ios::binary) << "<MonitorScheme><VMS ip=\"10.0.0.1\"/><VMS ip=\"10.0.0.2\" port=\" 9100\" "
                                             "screennum=\"4\" interval=\"5\"/></MonitorScheme>";
    CVmsSchemeStore store;
    store.LoadVmsSchemes(path);
    ASSERT_EQ(store.m_VmsList.size(), 2u);
    EXPECT_STREQ(store.m_VmsList[0]->ip, "10.0.0.1");
    EXPECT_EQ(store.m_VmsList[0]->port, 0);
    EXPECT_EQ(store.m_VmsList[1]->port, 9100);
    // gone is a separate record and not the one held by the list, so the match goes by the values
    // of address and port. The port 9100 equals the file's " 9100" once that is read as a number,
    // and the deletion reaches the file as well as the list.
    tagVmsEntry gone;
    std::snprintf(gone.ip, sizeof gone.ip, "10.0.0.2");
    gone.port = 9100;
    store.DeleteVmsScheme(path, &gone);
    ASSERT_EQ(store.m_VmsList.size(), 1u);
    EXPECT_EQ(ReadAll(file).find("10.0.0.2"), std::string::npos) << "the port is compared as a number";
}

} // namespace
