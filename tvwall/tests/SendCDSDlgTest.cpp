// The CDS forwarding dialog: a check box per CDS server whose state the
// device service answers, offline ones disabled, two columns, the dialog
// growing past four rows, and the checked ids in ascending order.

#include "tvwall/SendCDSDlg.h"

#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Button.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Servers answer by id: 1 online, 0 offline, anything else a failed question.
class CServerStates : public CFakeDorvan
{
public:
    std::map<std::string, int> states;
    int GetServerState(const char* id, int* state) override
    {
        const auto found = states.find(id ? id : "");
        if (found == states.end() || found->second < 0)
            return -1;
        *state = found->second;
        return 0;
    }
};

// The alarm centre as the dialog lies over it: red all over.
class CRedParent : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnEraseBkgnd(CDC* pDC)
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(255, 0, 0));
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(CRedParent, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class SendCDSDlgTest : public ::testing::Test
{
protected:
    void Build(const std::vector<std::pair<std::string, std::string>>& servers)
    {
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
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
                // The user's servers, as the platform lists them.
                server->rights.serverListed = 1;
                department->AddServer(0, node);
            }
        };
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"alarm", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_TRUE(m_dialog.Create(CSendCDSDlg::IDD, &m_parent));
        m_dialog.BuildCdsList();
    }

    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }

    CRect BoxRect(int id)
    {
        CRect rect;
        m_dialog.GetCheckBoxes().at(id)->GetWindowRect(&rect);
        m_dialog.ScreenToClient(&rect);
        return rect;
    }

    CServerStates m_module;
    CTestContext m_context;
    CRedParent m_parent;
    int m_forwards = 0;
    CSendCDSDlg m_dialog{[this] { ++m_forwards; }};
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(SendCDSDlgTest, OnlyCdsServersThatAnswerAreListedOfflineOnesDisabled)
{
    m_module.states = {{"12", 1}, {"3", 0}, {"7", 1}, {"99", -1}};
    Build({{"12", "CDS"}, {"3", "CDS"}, {"7", "VMS"}, {"99", "CDS"}});
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 2u);
    EXPECT_TRUE(m_dialog.GetCheckBoxes().at(12)->IsWindowEnabled());
    EXPECT_FALSE(m_dialog.GetCheckBoxes().at(3)->IsWindowEnabled());
    for (const auto& [id, box] : m_dialog.GetCheckBoxes())
        box->SetCheck(BST_CHECKED);
    std::vector<int> checked{42};
    m_dialog.GetCheckedCds(checked);
    EXPECT_EQ(checked, (std::vector<int>{3, 12}));
    m_dialog.OnSend();
    EXPECT_EQ(m_forwards, 1);
}

// Between its boxes and buttons the dialog shows its own face, not the
// alarm centre under it.
TEST_F(SendCDSDlgTest, TheDialogPaintsItsFaceOverTheAlarmCentre)
{
    m_module.states = {{"1", 1}};
    Build({{"1", "CDS"}});
    ASSERT_TRUE(m_dialog.IsWindowVisible());
    CRect dialog;
    m_dialog.GetWindowRect(&dialog);
    m_parent.ScreenToClient(&dialog);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(m_parent.GetSafeHwnd());
    // Below the boxes, left of the buttons.
    EXPECT_EQ(image.Pixel(dialog.left + 5, dialog.top + 100), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(image.Pixel(dialog.left - 5, dialog.top + 100), RGB(255, 0, 0)) << "outside it, the alarm centre";
}

TEST_F(SendCDSDlgTest, ThreeServersFillTwoColumnsInTheBaseHeight)
{
    m_module.states = {{"1", 1}, {"2", 1}, {"3", 1}};
    Build({{"1", "CDS"}, {"2", "CDS"}, {"3", "CDS"}});
    EXPECT_EQ(BoxRect(1).TopLeft(), CPoint(15, 15));
    EXPECT_EQ(BoxRect(2).TopLeft(), CPoint(230, 15));
    EXPECT_EQ(BoxRect(3).TopLeft(), CPoint(15, 45));
    for (int server = 1; server <= 3; ++server)
        EXPECT_EQ(m_dialog.GetCheckBoxes().at(server)->GetDlgCtrlID(), 1206 + server) << server;
    CRect send;
    m_dialog.GetDlgItem(IDC_SEND_CDS_SEND)->GetWindowRect(&send);
    m_dialog.ScreenToClient(&send);
    EXPECT_EQ(send.TopLeft(), CPoint(161, 145));
}

TEST_F(SendCDSDlgTest, ElevenServersGrowTheDialogAndNothingCheckedIsRefused)
{
    std::vector<std::pair<std::string, std::string>> servers;
    for (int i = 1; i <= 11; ++i) {
        servers.push_back({std::to_string(i), "CDS"});
        m_module.states[std::to_string(i)] = 1;
    }
    Build(servers);
    EXPECT_EQ(BoxRect(11).top, 165);
    CRect send;
    m_dialog.GetDlgItem(IDC_SEND_CDS_SEND)->GetWindowRect(&send);
    m_dialog.ScreenToClient(&send);
    EXPECT_EQ(send.top, 190);
    m_dialog.OnSend();
    ASSERT_EQ(m_answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_answers.MessageBoxes()[0].text, CString(L"Please select more than one CDS!"));
    EXPECT_EQ(m_forwards, 0);
}

// The dialog's commands through its buttons: Enter and Esc are
// swallowed, a click on "Send" forwards and hides the dialog once a box is
// checked, a click on "Close" hides it without forwarding.
TEST_F(SendCDSDlgTest, CommandsThroughTheMessageMap)
{
    using namespace kavo::test;
    m_module.states = {{"4", 1}, {"5", 1}};
    Build({{"4", "CDS"}, {"5", "CDS"}});
    HWND dialog = m_dialog.GetSafeHwnd();
    CButton& checkBox = *m_dialog.GetCheckBoxes().at(5);
    HWND box = checkBox.GetSafeHwnd();
    ASSERT_TRUE(IsVisible(dialog));
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        PressKey(box, key);
        EXPECT_TRUE(IsVisible(dialog)) << key;
    }
    checkBox.SendMessage(BM_CLICK);
    m_dialog.GetDlgItem(IDC_SEND_CDS_CLOSE)->SendMessage(BM_CLICK);
    EXPECT_FALSE(IsVisible(dialog));
    EXPECT_EQ(m_forwards, 0);

    // The rebuild makes new boxes: the one of server 5 is looked up again.
    m_dialog.BuildCdsList();
    EXPECT_EQ(m_dialog.GetCheckBoxes().at(4)->GetDlgCtrlID(), 1207) << "the boxes are numbered afresh";
    EXPECT_EQ(m_dialog.GetCheckBoxes().at(5)->GetCheck(), BST_UNCHECKED);
    m_dialog.GetCheckBoxes().at(5)->SendMessage(BM_CLICK);
    m_dialog.GetDlgItem(IDC_SEND_CDS_SEND)->SendMessage(BM_CLICK);
    EXPECT_EQ(m_forwards, 1);
    EXPECT_FALSE(IsVisible(dialog));
    std::vector<int> checked;
    m_dialog.GetCheckedCds(checked);
    EXPECT_EQ(checked, std::vector<int>{5});
    EXPECT_TRUE(m_answers.MessageBoxes().empty());
}

// The server's type text alone: only exactly "CDS" is listed.
TEST_F(SendCDSDlgTest, OnlyTheTypeTextCdsExactlyIsListed)
{
    m_module.states = {{"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}, {"6", 1}};
    Build({{"1", "CDS"}, {"2", "cds"}, {"3", "CDS "}, {"4", "CDSX"}, {"5", ""}, {"6", "VMS"}});
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 1u);
    EXPECT_EQ(m_dialog.GetCheckBoxes().begin()->first, 1);
}

} // namespace

namespace {

// The shipped world's two CDS servers through the platform and the
// directory: the default operator is granted neither and is offered none;
// the administrator is offered both.
class SendCDSDlgWorldTest : public ::testing::Test
{
protected:
    void Open(const std::string& user)
    {
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
        m_context = CTestContextBuilder().World(world).Directory().Build();
        SendLogin(*m_context, user, user);
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"alarm", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_TRUE(m_dialog.Create(CSendCDSDlg::IDD, &m_parent));
        m_dialog.BuildCdsList();
    }

    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }

    std::vector<int> Offered() const
    {
        std::vector<int> ids;
        for (const auto& [id, box] : m_dialog.GetCheckBoxes())
            ids.push_back(id);
        return ids;
    }

    CTestContext m_context;
    CWnd m_parent;
    CSendCDSDlg m_dialog{[] {}};
};

TEST_F(SendCDSDlgWorldTest, TheOperatorIsOfferedNoServerNotHis)
{
    Open("operator");
    EXPECT_TRUE(Offered().empty());
}

TEST_F(SendCDSDlgWorldTest, TheAdministratorIsOfferedEveryServer)
{
    Open("admin");
    // "CDS-1" reads as the number 0.
    EXPECT_EQ(Offered(), (std::vector<int>{0, 7001}));
}

} // namespace
