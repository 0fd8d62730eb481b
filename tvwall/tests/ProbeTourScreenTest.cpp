/*
 * Tests the tour configuration dialog together with its wall picture, a fake device service and a
 * small organisation of two servers and two devices. A picked screen leads to a request in the
 * fake module, which Operations reads back; Deliver plays the screen's answer through the real
 * event routing, and the tests then check tabs, rows and titles. The later tests work on plans
 * instead: channels are added from the tree, and the rows must stay in step with the tour entries
 * in the store and with the saved file. SetUp has to build the directory, the walls and the VMS
 * entry before it creates the dialog.
 */
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/TvWallHosts.h"

#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"
#include "core/roles/SchemeEditorTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/win/CodePage.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/tests/WallPictureFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWall = 6;
constexpr char kPicture[] = "probetour.bmp";

// The size is deduced from the array, so the copy knows the field's real capacity, and passing a
// mere pointer does not compile.
template <size_t N>
void Put(char (&field)[N], const char* text)
{
    kavo::CopyNarrowToField(field, N, text);
}

class CProbeTourApp : public CWinApp, public ITvWallApp, public ISchemeEditorApp
{
public:
    // The same scheme object is handed out here and by GetPlanScheme, so a model saved through one
    // is seen through the other and can be checked in the member.
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    // Nothing is written; the 0 is returned at once, and the test that saves a model expects the
    // success text after it.
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return vmsFolder; }
    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }
    CMonitorScheme& GetPlanScheme() override { return scheme; }
    int SavePlanScheme() override { return 0; }
    bool IsClosingAllDialogs() const override { return false; }

    CMonitorScheme scheme;
    CString vmsFolder;
    CVmsSchemeStore store;
};

// The live view as the tour configuration reaches it: it hands its walls to the cell.
class CProbeLiveView : public CWnd, public ITvWallSendSource
{
public:
    void GetVmsList(int) override
    {
        // The cast gives null when the slot is empty or holds another kind of window, and then
        // nothing is handed over. The number passed in is ignored.
        if (auto* cell = dynamic_cast<CConfigTvWnd*>(CCommonData::GetInstance()->GetWindow(SLOT_CONFIG_TV)))
            cell->SetTvWalls(walls, "http://a", "http://b");
    }
    void SetTvWallListViewer(int) override {}
    int FillSendTask(CMonitorScheme&, int, int*, int) override { return 0; }
    void SetTvWallTargets(const std::vector<TvWallScreen>&, int, int) override {}
    CWnd* GetCentreWindow() override { return nullptr; }
    int FindVmsServer(const char*, int) const override { return 1; }

    TvWallMap walls;
};

// The routing as the application wires it: the Tunnel type probe and the
// message objects of the three types.
tagRouterParts TunnelRouterParts()
{
    tagRouterParts parts;
    parts.getTunnelCmdType = [](const char* text) { return GetTunnelCmdType(text); };
    parts.createTunnelMessage = [](int cmdType) -> std::unique_ptr<ITunnelMessage> {
        // The number is the message type that the probe above finds in the text. A type outside
        // these three gets no object.
        switch (cmdType) {
        case 1001:
            return std::make_unique<CTNLAlarm>();
        case 1002:
            return std::make_unique<CTNLAlarmVerify>();
        case 1500:
            return std::make_unique<CTNLVMSOperate>();
        default:
            return nullptr;
        }
    };
    return parts;
}

// What one recorded request said, unpacked for comparison. The send type and the alarm start at -1
// because 0 is a value the tests expect, so a field that was not filled in cannot pass for it.
struct tagProbeOperate
{
    int receiver = 0;
    int sendType = -1;
    int windowNum = 0;
    int alarm = -1;
    std::vector<int> flagged;
    std::vector<int> ids;
    size_t blockSize = 0;
    size_t textLength = 0;
};

class ProbeTourScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // The filler is set before Reload, so that the directory can be built from it. The root
        // node it receives also serves as the factory for the other nodes.
        m_module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            Put(dynamic_cast<IFLDepartment*>(department)->departmentName, "Site");
            root->AddDepartment(0, department);
            int index = 0;
            // Both servers share one address and port and differ in their rights: 9101 gets 1 for
            // each channel and 9102 gets 0. That is why the button of screen 3, which belongs to
            // 9102, is expected to be disabled.
            for (const char* id : {"9101", "9102"}) {
                IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
                auto* server = dynamic_cast<IFLServer*>(node);
                Put(server->serverId, id);
                Put(server->serverType, "VMS");
                Put(server->auxText1, "10.0.0.1");
                Put(server->auxText2, "9100");
                server->rights.listed = 1;
                for (unsigned char& right : server->rights.serverChannelRight)
                    right = std::string(id) == "9101" ? 1 : 0;
                department->AddServer(index++, node);
            }
            IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
            auto* device = dynamic_cast<IFLDevice*>(node);
            // This camera has no channel nodes. Its channel is the id 300101 that Deliver assigns
            // to device 3001, and device and channel column both show "Door".
            Put(device->deviceId, "3001");
            Put(device->deviceType, "IPC");
            Put(device->deviceName, "Door");
            device->rights.listed = 1;
            device->rights.liveViewRight = 1;
            department->AddDevice(0, node);
            IFLXmlNode* recorder = factory->CreateNode(FL_NODE_DEVICE);
            auto* dvr = dynamic_cast<IFLDevice*>(recorder);
            Put(dvr->deviceId, "4001");
            Put(dvr->deviceType, "DVR");
            Put(dvr->deviceName, "Yard");
            dvr->rights.listed = 1;
            dvr->rights.liveViewRight = 1;
            dvr->rights.channelLiveView[0] = 1;
            dvr->rights.channelLiveView[1] = 1;
            const char* names[] = {"Cam A", "Cam B"};
            for (int number = 0; number < 2; ++number) {
                IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
                auto* channel = dynamic_cast<IFLChannel*>(channelNode);
                // Channel numbers count from 0 here, while the tour entries are expected to count
                // from 1: "Cam A" is number 0 with id 400101 and appears in its entry as channel
                // 1.
                channel->channelNumber = number;
                channel->channelId = 400101 + number;
                Put(channel->channelName, names[number]);
                dvr->AddChannel(number, channelNode);
            }
            department->AddDevice(1, recorder);
        };
        GetOrgDirectory(m_context.get())->Reload();

        m_app.vmsFolder = m_folder.Folder();
        WritePicture(m_folder.Path() / kPicture);
        TvWallRecord& wall = m_live.walls[kWall];
        // The record holds only the file name; the folder is the one given to the application
        // above, where the picture has just been written.
        Put(wall.pic, kPicture);
        const char* sids[] = {"9101", "9101", "9102"};
        for (int key = 1; key <= 3; ++key) {
            TvWallScreen& screen = wall.screens[key];
            Put(screen.sid, sids[key - 1]);
            // The index counts within a server, not within the wall. Keys 1 and 2 are outputs 0
            // and 1 of server 9101, and key 3 starts again at 0 for server 9102.
            screen.index = key == 3 ? 0 : key - 1;
            // Screens are 10 wide and start at 0, 12 and 24, so a gap of 2 keeps them apart and a
            // centre point hits just one of them.
            screen.x = 12 * (key - 1);
            screen.width = 10;
            screen.height = 20;
            screen.name.Format(L"P%d", key);
        }
        m_live.CreateEx(0, AfxRegisterWndClass(0), L"Live", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        // The live view has to be in its slot before the dialog is created, since it is the source
        // of the walls.
        m_context->SetWindow(SLOT_MANAGE, &m_live);

        ASSERT_TRUE(m_app.store.LoadVmsSchemes(ListPath()));
        auto entry = std::make_unique<tagVmsEntry>();
        std::strcpy(entry->ip, "10.0.0.1");
        entry->port = 9100;
        entry->screenCount = 2;
        m_app.store.AddVmsScheme(ListPath(), entry);
        m_dialog = std::make_unique<CConfigTvWallDlg>(m_app.store, ProgramFolder(), ListPath(),
                                                      [](const char*, int) { return 5; });
        ASSERT_TRUE(m_dialog->Create(CConfigTvWallDlg::IDD, nullptr));
        m_dialog->MoveWindow(0, 0, 1024, 768);
        m_dialog->RefreshVmsList();
        // Shows that the walls reached the cell. Without them the lookups in Button would throw in
        // each test.
        ASSERT_EQ(Cell().GetCurrentWall(), kWall);
    }

    void TearDown() override
    {
        // The dialog goes first, while the live view is still in its slot. The slot is then
        // emptied before the context ends, so the context is not left with a pointer to a member
        // of this fixture.
        m_dialog.reset();
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        // The fake module only records requests, so the text blocks of the recorded 901 requests
        // are released here.
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == 901)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        m_context.reset();
    }

    CString ProgramFolder() const { return CString((m_folder.Path().string() + "/").c_str()); }
    CString ListPath() const { return CString((m_folder.Path() / "server_admin.kVms").string().c_str()); }
    CConfigTvWnd& Cell() { return m_dialog->WallPicture(); }
    // The lookups with at() throw for an unknown wall or key instead of quietly adding an empty
    // one, as the index operator would.
    CVmsChannelButton* Button(int key) { return Cell().GetTvWalls().at(kWall).screens.at(key).button; }
    // The point is in screen coordinates, as GetWindowRect gives them, and SelectScreenAt is
    // called with it in that form.
    CPoint Centre(int key)
    {
        CRect place;
        Button(key)->GetWindowRect(&place);
        return place.CenterPoint();
    }
    // The left button released over a cell button, as the button reports it.
    void Release(int key) { Cell().SendMessage(WM_USER + 542, kWall, key); }

    // Reads the recorded 901 requests, with the receiver at offset 8 and the block handle at 16.
    // The blocks are not released, so a test may call this several times and compare the counts.
    std::vector<tagProbeOperate> Operations()
    {
        std::vector<tagProbeOperate> sent;
        for (const tagLogicMsg& request : m_module.Requests()) {
            if (request.code != 901)
                continue;
            const uint32_t handle = static_cast<uint32_t>(request.GetInt(16));
            const char* text = static_cast<const char*>(DorvanBlockFromHandle(handle));
            CTNLVMSOperate message;
            // A missing or unreadable text fails the test without ending it; the entry is still
            // added, so the count matches the number of requests.
            EXPECT_TRUE(text && message.Parse(text));
            tagProbeOperate one;
            one.receiver = request.GetInt(8);
            one.sendType = message.SendType;
            one.windowNum = message.WindowNum;
            one.alarm = message.Alarm;
            one.blockSize = DorvanBlockSize(handle);
            one.textLength = text ? std::strlen(text) : 0;
            // Positions 0 to 62 are looked at. They are the server's own output indexes, so screen
            // key 2 shows up as 1.
            for (int i = 0; i < 63; ++i)
                if (message.IsScreenFlagged(i))
                    one.flagged.push_back(i);
            // Only the channels of the first window are collected, and a query with no windows
            // leaves the list empty.
            XMLProtocalWindow* first = message.WindowNum > 0 ? message.m_Windows[0] : nullptr;
            // GetNextChannel takes no argument, so the window itself keeps the position, and a
            // second walk over the same window inside this loop would disturb it.
            for (XMLProtocalChannel* c = first ? first->GetFirstChannel() : nullptr; c; c = first->GetNextChannel())
                one.ids.push_back(c->id);
            sent.push_back(one);
        }
        return sent;
    }

    // The screen's answer as the device service delivers it: event 906 with
    // the sender at 12 and the text in a block at 16, through the dispatcher.
    void Deliver(int sender, int windowNum, const std::vector<int>& flags, const std::vector<int>& ids)
    {
        CTNLVMSOperate message;
        // The same send type that a picked screen uses in its query.
        message.SendType = 3;
        for (int flag : flags)
            message.SetScreenFlag(flag, true);
        // The number of windows is set before channels are added, because the loop below reaches
        // into the first window.
        message.SetWindowNum(windowNum);
        for (int id : ids) {
            // A first window is used only for 1 to 64 windows. Five passes here, although the
            // dialog does not accept it as a layout.
            if (windowNum <= 0 || windowNum > 64)
                break;
            // The 45 is the dwell time that later appears in column 4 of the row.
            XMLProtocalChannel* channel = message.m_Windows[0]->AddChannel(id, 0, 45, 0, 0);
            // Only 300101 belongs to a device in the directory. Other ids get device 8888, which
            // SetUp does not create, so their rows have to fall back to the bare id.
            channel->SetDeviceId(id == 300101 ? "3001" : "8888");
            channel->no = 0;
        }
        ASSERT_TRUE(message.Build());
        const size_t length = std::strlen(message.GetText());
        // One byte more than the text, so that the terminator is copied as well. The block is not
        // released here: the routing takes it over with the event.
        void* block = NewMemory(static_cast<int>(length + 1));
        std::memcpy(block, message.GetText(), length + 1);
        tagLogicMsg event = MakeLogicMsg(906);
        event.SetInt(12, sender);
        event.SetInt(16, static_cast<int32_t>(DorvanBlockHandle(block)));
        CEventRouting routing(*m_context, TunnelRouterParts());
        routing.Route(event);
        // Lets queued messages run before the test looks at the dialog.
        kavo::test::PumpEvents();
    }

    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const kavo::CMessageBoxRequest& box : m_answers.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    CString GroupTitle() const
    {
        CString text;
        m_dialog->GetDlgItemText(1209, text);
        return text;
    }

    CTestFolder m_folder{"probe_tourscreen"};
    CProbeTourApp m_app;
    CFakeDorvan m_module;
    CTestContext m_context;
    CProbeLiveView m_live;
    // The dialog keeps working with the store inside m_app, so TearDown ends it before the members
    // are destroyed.
    std::unique_ptr<CConfigTvWallDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(ProbeTourScreen, PickingAScreenAsksItAndPickingItAgainDropsIt)
{
    // Key 2 is output 1 of server 9101, hence the receiver 9101 and the single flag 1. No windows
    // are sent along, because this request asks for the view instead of setting it.
    Release(2);
    std::vector<tagProbeOperate> sent = Operations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, 9101);
    EXPECT_EQ(sent[0].sendType, 3);
    EXPECT_EQ(sent[0].windowNum, 0);
    EXPECT_EQ(sent[0].alarm, 0);
    EXPECT_EQ(sent[0].flagged, std::vector<int>{1});
    EXPECT_EQ(sent[0].blockSize, sent[0].textLength + 1);
    EXPECT_TRUE(GroupTitle() == CString(L"TvP2Info")) << CStringA(GroupTitle()).GetString();
    // Until the answer comes, the picked screen counts as one window.
    EXPECT_EQ(m_dialog->WindowCount(), 1);
    int server = 0;
    int index = -1;
    CString caption;
    EXPECT_TRUE(Cell().GetSelectedScreen(kWall, &server, &index, &caption));
    EXPECT_EQ(server, 9101);
    EXPECT_EQ(index, 1);

    // A second release on the same button works as a switch. It drops the screen, sends nothing
    // and puts window count and ready state back to -1.
    Release(2);
    EXPECT_EQ(Operations().size(), 1u) << "dropping the screen asks nothing";
    EXPECT_FALSE(Cell().GetSelectedScreen(kWall, &server, &index, &caption));
    EXPECT_EQ(m_dialog->WindowCount(), -1);
    EXPECT_EQ(m_dialog->ReadyState(), -1);
    EXPECT_TRUE(GroupTitle() == CString(L"TvChannelInfo"));
}

TEST_F(ProbeTourScreen, DropOnThePickedScreenIsOneAndOnADisabledScreenZero)
{
    EXPECT_FALSE(Button(3)->IsWindowEnabled()) << "no right on server 9102's output";
    EXPECT_EQ(static_cast<int>(Cell().SelectScreenAt(kWall, Centre(3))), 0);
    // The results tell three cases apart: 2 for a screen that has just been picked, which also
    // sends a query, 1 for the screen that was already picked, and 0 for no usable screen.
    EXPECT_EQ(static_cast<int>(Cell().SelectScreenAt(kWall, Centre(1))), 2);
    EXPECT_EQ(Operations().size(), 1u);
    // Unlike a second release, a second drop keeps the screen picked, and it does not ask again.
    EXPECT_EQ(static_cast<int>(Cell().SelectScreenAt(kWall, Centre(1))), 1);
    EXPECT_EQ(Operations().size(), 1u);
    // The point lies on a button, but the wall number does not match the current wall.
    EXPECT_EQ(static_cast<int>(Cell().SelectScreenAt(kWall + 1, Centre(1))), 0);
}

TEST_F(ProbeTourScreen, AnswerOfFourWindowsIsShownAndAsksNothingAfterwards)
{
    Release(1);
    // Output 0 is key 1, the picked screen, so the answer is taken over and its four windows
    // become four tabs with the first one in front.
    Deliver(9101, 4, {0}, {300101, 777701});
    EXPECT_EQ(m_dialog->WindowCount(), 4);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    EXPECT_EQ(m_dialog->WindowTabs().GetCurSel(), 0);
    CListCtrl& rows = m_dialog->Channels();
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_TRUE(rows.GetItemText(0, 0) == CString(L"1"));
    EXPECT_TRUE(rows.GetItemText(0, 1) == CString(L"Site"));
    EXPECT_TRUE(rows.GetItemText(0, 2) == CString(L"Door"));
    EXPECT_TRUE(rows.GetItemText(0, 3) == CString(L"Door"));
    EXPECT_TRUE(rows.GetItemText(0, 4) == CString(L"45"));
    EXPECT_TRUE(rows.GetItemText(0, 5) == CString(L"Major"));
    // A device the directory does not know: its id in columns 1 to 3.
    for (int column = 1; column <= 3; ++column)
        EXPECT_TRUE(rows.GetItemText(1, column) == CString(L"777701")) << column;
    EXPECT_TRUE(rows.GetItemText(1, 0) == CString(L"2"));
    // The answer fills the working and the sent view alike. With no difference between them the
    // check below has no reason to ask.
    EXPECT_EQ(m_dialog->WorkingView().size(), m_dialog->SentView().size());
    m_dialog->CheckScreenChanged();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTourScreen, AnswersForAnotherScreenServerOrLayoutAreIgnored)
{
    Release(2);
    // Output 1 is picked, yet the answer is refused, since the first flag is 0 and only the first
    // one counts.
    Deliver(9101, 4, {0, 1}, {300101});
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0) << "the first flagged position is another screen";
    Deliver(9102, 4, {1}, {300101});
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0) << "another server";
    Deliver(9101, 5, {1}, {300101});
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0) << "five windows is no layout";
    EXPECT_EQ(m_dialog->WindowCount(), 1);
    // The same channel now arrives with the right server, screen and layout and is shown, which
    // proves that the earlier answers were refused for those values and not for their content.
    Deliver(9101, 1, {1}, {300101});
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 1);
}

TEST_F(ProbeTourScreen, AlarmTextsInTheTunnelEventAreDropped)
{
    Release(1);
    CTNLAlarm alarm;
    ASSERT_TRUE(alarm.Build());
    const size_t length = std::strlen(alarm.GetText());
    void* block = NewMemory(static_cast<int>(length + 1));
    std::memcpy(block, alarm.GetText(), length + 1);
    // Counted after the block was made, so the difference below covers only what the routing does.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    tagLogicMsg event = MakeLogicMsg(906);
    event.SetInt(12, 9101);
    event.SetInt(16, static_cast<int32_t>(DorvanBlockHandle(block)));
    CEventRouting routing(*m_context, TunnelRouterParts());
    routing.Route(event);
    // The block must be released even though the dialog has no use for the message. No events are
    // pumped before the check, so Route has to do it itself.
    EXPECT_EQ(DorvanBlockCounts().freed - before.freed, 1u);
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0);
    EXPECT_EQ(m_dialog->WindowCount(), 1);
}

TEST_F(ProbeTourScreen, MovedRowMakesTheNextPickAsk)
{
    Release(1);
    Deliver(9101, 1, {0}, {300101, 777701});
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 2);
    // The second row is moved up, which makes the working view differ from the one the screen
    // reported.
    m_dialog->Channels().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1048, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(1048)->GetSafeHwnd()));
    EXPECT_TRUE(m_dialog->Channels().GetItemText(0, 1) == CString(L"777701"));
    // The answer is queued before the pick, because the question comes up inside Release and must
    // find its reply waiting.
    m_answers.QueueMessageBoxAnswer(IDNO);
    Release(2);
    const auto boxes = m_answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == CString(L"Video data is different with before?"));
    // The mask takes out the icon bits, so the buttons of the box do not matter for the
    // comparison.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
}

TEST_F(ProbeTourScreen, SendingTheViewReplacesTheScreen)
{
    Release(1);
    Deliver(9101, 1, {0}, {300101, 777701});
    // Forgets the query sent by Release, so that the one request found below is the send itself.
    m_module.ClearRequests();
    m_dialog->SendScreenOperate();
    const std::vector<tagProbeOperate> sent = Operations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, 9101);
    // Type 1 carries windows and channels to the screen, in contrast to the query of type 3 that
    // leaves them out. The ids must keep the order of the rows.
    EXPECT_EQ(sent[0].sendType, 1);
    EXPECT_EQ(sent[0].windowNum, 1);
    EXPECT_EQ(sent[0].flagged, std::vector<int>{0});
    EXPECT_EQ(sent[0].ids, (std::vector<int>{300101, 777701}));
    EXPECT_EQ(sent[0].blockSize, sent[0].textLength + 1);
}

TEST_F(ProbeTourScreen, ViewSavedAsAModelAndLoadedAgain)
{
    Release(1);
    Deliver(9101, 4, {0}, {300101, 777701});
    m_dialog->SaveAsConfig("Cfg1");
    ASSERT_EQ(m_app.scheme.GetConfigCount(), 1);
    CSchemeConfig* model = m_app.scheme.GetFirstConfig();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->name, "Cfg1");
    EXPECT_EQ(model->windows, 4);
    ASSERT_NE(model->m_Windows[0], nullptr);
    std::vector<int> ids;
    // The order is checked too, and the list inside the window keeps the position of the walk.
    for (XMLChannel* c = model->m_Windows[0]->GetFirstChannel(); c; c = model->m_Windows[0]->GetNextChannel())
        ids.push_back(c->id);
    EXPECT_EQ(ids, (std::vector<int>{300101, 777701}));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_TRUE(Boxes().back() == CString(L"Success to save this VmsXml!"));
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(1205));
    ASSERT_EQ(models->GetCount(), 1);
    EXPECT_EQ(models->GetCurSel(), 0);

    // The rows are emptied first, so the two rows found after loading can only come from the
    // model.
    m_dialog->Channels().DeleteAllItems();
    models->SetCurSel(0);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1205, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 2);
    EXPECT_EQ(m_dialog->WindowCount(), 4);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    // The title puts the model name between "TvMode" and "Info", where a picked screen has its own
    // name between "Tv" and "Info".
    EXPECT_TRUE(GroupTitle() == CString(L"TvModeCfg1Info")) << CStringA(GroupTitle()).GetString();
}

TEST_F(ProbeTourScreen, LoadingWithoutAModelAndDeletingAsk)
{
    Release(1);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(1205));
    // With -1 no model is chosen, and the notification must lead to the message instead of a load.
    models->SetCurSel(-1);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1205, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_TRUE(Boxes().back() == CString(L"Not Select any Config!"));

    m_dialog->SaveAsConfig("Cfg2");
    ASSERT_EQ(m_app.scheme.GetConfigCount(), 1);
    models->SetCurSel(0);
    // Queued before the click, because the deletion asks while the command is still running. After
    // a yes, the model has to be gone from both the scheme and the combo box.
    m_answers.QueueMessageBoxAnswer(IDYES);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1043, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(1043)->GetSafeHwnd()));
    const auto boxes = m_answers.MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().text == CString(L"Are you sure to delete this Mode?"));
    EXPECT_EQ(boxes.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(m_app.scheme.GetConfigCount(), 0);
    EXPECT_EQ(models->GetCount(), 0);
}

// The tree item whose text holds the text, depth first.
HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM item, const CString& text)
{
    // Walks the siblings and goes into the children of each before moving on, so a parent is found
    // before its descendants. A null start item, as for an item without children, ends at once
    // with null.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        // Find returns the position of the match, so 0 is a hit at the very start and only a
        // negative value means that the text is absent.
        if (tree.GetItemText(item).Find(text) >= 0)
            return item;
        if (HTREEITEM found = FindTreeItem(tree, tree.GetChildItem(item), text))
            return found;
    }
    return nullptr;
}

TEST_F(ProbeTourScreen, AddingChannelsFromTheTreeToAPlan)
{
    m_dialog->SendMessage(WM_USER + 305);
    CTreeCtrl& tree = m_dialog->Tree();
    // Starts a new plan. No screen is picked in this test, so the channels added below go into the
    // plan's tour entries.
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1245, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(1245)->GetSafeHwnd()));
    HTREEITEM device = FindTreeItem(tree, tree.GetRootItem(), CString(L"Yard"));
    ASSERT_NE(device, nullptr);
    // The search sees only items that are already in the tree, so the device is opened before its
    // channels are looked up.
    tree.Expand(device, TVE_EXPAND);
    HTREEITEM first = FindTreeItem(tree, tree.GetRootItem(), CString(L"Cam A"));
    ASSERT_NE(first, nullptr);
    tree.SelectItem(first);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1046, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(1046)->GetSafeHwnd()));
    CListCtrl& rows = m_dialog->Channels();
    ASSERT_EQ(rows.GetItemCount(), 1);
    const wchar_t* expected[] = {L"1", L"Site", L"Yard", L"Cam A", L"20", L"Major"};
    for (int column = 0; column < 6; ++column)
        EXPECT_TRUE(rows.GetItemText(0, column) == CString(expected[column]))
            << column << ": " << CStringA(rows.GetItemText(0, column)).GetString();
    // The selection moves on after each addition, which lets a user add channels one after another
    // with the same button. The second click below relies on it.
    HTREEITEM next = tree.GetSelectedItem();
    ASSERT_NE(next, nullptr);
    EXPECT_GE(tree.GetItemText(next).Find(L"Cam B"), 0) << "the next channel becomes the selection";
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1046, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(1046)->GetSafeHwnd()));
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_TRUE(rows.GetItemText(1, 0) == CString(L"2"));
    EXPECT_TRUE(rows.GetItemText(1, 3) == CString(L"Cam B"));
    // The row just added is the only selected one; the earlier selection is cleared.
    EXPECT_EQ(rows.GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), 0u);

    // Indexing the map would add an empty list for an unknown address, so the size is asserted
    // before the entries are read.
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 2u);
    // The first plan of an empty list gets number 1. The window number counts from 0 here, while
    // the saved file shows the same window as id 1.
    EXPECT_EQ(tours[0]->taskId, 1);
    EXPECT_EQ(tours[0]->screenId, 1);
    EXPECT_EQ(tours[0]->windowNumber, 0);
    EXPECT_EQ(tours[0]->deviceId, 4001);
    EXPECT_EQ(tours[0]->channel, 1);
    EXPECT_EQ(tours[1]->channel, 2);
    EXPECT_EQ(tours[0]->dwellTime, 20);
    EXPECT_STREQ(tours[0]->startTime, "00:00:00");
    EXPECT_STREQ(tours[0]->endTime, "23:59:59");
    EXPECT_EQ(tours[0]->windowCount, 1);

    HTREEITEM department = FindTreeItem(tree, tree.GetRootItem(), CString(L"Site"));
    ASSERT_NE(department, nullptr);
    // A department is no device: the click must bring up the message and leave the rows as they
    // are.
    tree.SelectItem(department);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1046, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(1046)->GetSafeHwnd()));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_TRUE(Boxes().back() == CString(L"Please select one device to the list!"));
    EXPECT_EQ(rows.GetItemCount(), 2);
}

// Two channels of "Yard" added to a new plan with ">>".
class ProbeTourPlanRows : public ProbeTourScreen
{
protected:
    // Leaves a new plan with "Cam A" in row 0 and "Cam B" in row 1, and tour entries for channels
    // 1 and 2 in the same order. Clicking twice is enough, since the first addition moves the tree
    // selection on to "Cam B".
    void AddYardChannels()
    {
        m_dialog->SendMessage(WM_USER + 305);
        Click(1245);
        CTreeCtrl& tree = m_dialog->Tree();
        HTREEITEM device = FindTreeItem(tree, tree.GetRootItem(), CString(L"Yard"));
        ASSERT_NE(device, nullptr);
        tree.Expand(device, TVE_EXPAND);
        HTREEITEM first = FindTreeItem(tree, tree.GetRootItem(), CString(L"Cam A"));
        ASSERT_NE(first, nullptr);
        tree.SelectItem(first);
        Click(1046);
        Click(1046);
        ASSERT_EQ(m_dialog->Channels().GetItemCount(), 2);
    }
    void Click(int id)
    {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    }
    // Clears the other rows explicitly, since setting one row does not deselect the rest. A row
    // number outside the list leaves nothing selected.
    void Select(int row)
    {
        CListCtrl& rows = m_dialog->Channels();
        for (int i = 0; i < rows.GetItemCount(); ++i)
            rows.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    void SetPicker(int id, int hour, int minute, int second)
    {
        auto* picker = static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id));
        SYSTEMTIME time{};
        // Read first so that the date stays valid when only the time is replaced.
        picker->GetTime(&time);
        time.wHour = static_cast<WORD>(hour);
        time.wMinute = static_cast<WORD>(minute);
        time.wSecond = static_cast<WORD>(second);
        picker->SetTime(&time);
    }
};

TEST_F(ProbeTourPlanRows, RemovingARowDropsItsEntryAndRenumbers)
{
    AddYardChannels();
    Select(0);
    // The first row goes together with its entry. "Cam B" moves up, takes number 1 and becomes
    // selected, and the one entry left is channel 2.
    Click(1047);
    CListCtrl& rows = m_dialog->Channels();
    ASSERT_EQ(rows.GetItemCount(), 1);
    EXPECT_TRUE(rows.GetItemText(0, 0) == CString(L"1"));
    EXPECT_TRUE(rows.GetItemText(0, 3) == CString(L"Cam B"));
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]->channel, 2);
}

TEST_F(ProbeTourPlanRows, UpOnTheFirstRowExchangesNothing)
{
    AddYardChannels();
    Select(0);
    // Nothing lies above row 0, so the order and the selection must stay as they were.
    Click(1048);
    CListCtrl& rows = m_dialog->Channels();
    EXPECT_TRUE(rows.GetItemText(0, 3) == CString(L"Cam A"));
    EXPECT_TRUE(rows.GetItemText(1, 3) == CString(L"Cam B"));
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    Select(1);
    // Now the rows change places and the selection follows the moved one up to row 0. Column 0 is
    // not exchanged, because it numbers positions and not channels.
    Click(1048);
    EXPECT_TRUE(rows.GetItemText(0, 3) == CString(L"Cam B"));
    EXPECT_TRUE(rows.GetItemText(0, 0) == CString(L"1")) << "column 0 keeps its number";
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[0]->channel, 2) << "the tour entries move with their rows, so Save keeps the order shown";
    EXPECT_EQ(tours[1]->channel, 1);
}

TEST_F(ProbeTourPlanRows, SaveWritesThePlanWithThePickersTimes)
{
    AddYardChannels();
    // Set after the channels were added, when the entries still hold the whole day. The file must
    // therefore show the times from the pickers, down to the 11 seconds of the end.
    SetPicker(1084, 8, 5, 0);
    SetPicker(1088, 9, 10, 11);
    Click(1040);
    const CStringA path(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), "10.0.0.1"));
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path.GetString()));
    const TiXmlElement* vms = doc.RootElement() ? doc.RootElement()->FirstChildElement("VMS") : nullptr;
    ASSERT_NE(vms, nullptr);
    EXPECT_STREQ(vms->Attribute("port"), "9100");
    EXPECT_STREQ(vms->Attribute("screenNum"), "2");
    // The lookup gives null when Tasks is missing, so the assertion below reports it instead of a
    // crash.
    const TiXmlElement* task = vms->FirstChildElement("Tasks") ? vms->FirstChildElement("Tasks")->FirstChildElement("Task")
                                                               : nullptr;
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->Attribute("id"), "1");
    EXPECT_STREQ(task->Attribute("startTime"), "08:05:00");
    EXPECT_STREQ(task->Attribute("endTime"), "09:10:11");
    EXPECT_STREQ(task->Attribute("screenId"), "1");
    const TiXmlElement* window = task->FirstChildElement("Window");
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->Attribute("id"), "1");
    const TiXmlElement* link = window->FirstChildElement("linkChannel");
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->Attribute("devId"), "4001");
    EXPECT_STREQ(link->Attribute("channel"), "1");
    EXPECT_STREQ(link->Attribute("elapseTime"), "20");
    ASSERT_NE(link->NextSiblingElement("linkChannel"), nullptr);
    // The second channel has to follow as a sibling in the same window, in the order of the rows.
    EXPECT_STREQ(link->NextSiblingElement("linkChannel")->Attribute("channel"), "2");
    EXPECT_TRUE(Boxes().empty()) << "nothing is shown after a save";
}

TEST_F(ProbeTourPlanRows, EditedDwellGoesIntoTheEntry)
{
    AddYardChannels();
    // The text is changed in the list first, and the message then names only row 1 and column 4.
    // The dialog has to read the 35 from the list, and the entry of row 0 keeps its 20.
    m_dialog->Channels().SetItemText(1, 4, L"35");
    m_dialog->SendMessage(WM_USER + 553, 1, 4);
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[1]->dwellTime, 35);
    EXPECT_EQ(tours[0]->dwellTime, 20);
}

} // namespace
