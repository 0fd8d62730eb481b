/*
 * Runs the CDS dialog over a fake device service and checks its layout, its selection rules and
 * its send button. Each test hands Build a list of servers; Build stores their query results and
 * states in the fake, gives it a function that fills the organisation tree, reloads the directory
 * and only then lets the dialog make its check boxes. The boxes are looked up afterwards by
 * numeric server id. A recording responder takes the message boxes, and a counter shows how often
 * the dialog's callback ran.
 */
#include "tvwall/SendCDSDlg.h"

#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Button.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// queryResult and state are kept apart because a server whose query fails gets no box, while one
// that answers with state 0 gets a disabled box.
struct tagProbeServer
{
    std::string id;
    std::string type;
    int queryResult;   // what GetServerState returns
    int state;         // the state it reports
};

// The device service with a state per server.
class CStatesDorvan : public CFakeDorvan
{
public:
    std::map<std::string, std::pair<int, int>> states;

    int GetServerState(const char* serverId, int* state) override
    {
        // A std::string can't be built from a null pointer, so a null id is looked up as the empty
        // string.
        const auto found = states.find(serverId ? serverId : "");
        if (found == states.end()) {
            *state = 0;
            return -1;
        }
        *state = found->second.second;
        return found->second.first;
    }
};

class ProbeCdsForward : public ::testing::Test
{
protected:
    void Build(const std::vector<tagProbeServer>& servers)
    {
        for (const tagProbeServer& s : servers)
            m_module.states[s.id] = {s.queryResult, s.state};
        // The list is captured by value because callers pass temporaries such as OnlineCds(3),
        // while the function stays in m_module after Build has returned.
        m_module.fill = [servers](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            for (const tagProbeServer& s : servers) {
                IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
                auto* server = dynamic_cast<IFLServer*>(node);
                std::snprintf(server->serverId, sizeof server->serverId, "%s", s.id.c_str());
                std::snprintf(server->serverName, sizeof server->serverName, "Name %s", s.id.c_str());
                std::snprintf(server->serverType, sizeof server->serverType, "%s", s.type.c_str());
                server->rights.listed = 1;
                department->AddServer(0, node);
            }
        };
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"alarm centre", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 1000, 700), nullptr, 0));
        ASSERT_TRUE(m_dialog.Create(CSendCDSDlg::IDD, &m_parent));
        m_dialog.BuildCdsList();
    }
    void TearDown() override
    {
        // An assertion in Build can end it before either window exists, hence the handle checks.
        // The dialog goes before its parent, the context last.
        if (m_dialog.GetSafeHwnd())
            m_dialog.DestroyWindow();
        if (m_parent.GetSafeHwnd())
            m_parent.DestroyWindow();
        m_context.reset();
    }

    CRect Place(CWnd* control)
    {
        CRect place;
        control->GetWindowRect(&place);
        m_dialog.ScreenToClient(&place);
        return place;
    }
    CButton* Box(int id) { return m_dialog.GetCheckBoxes().at(id).get(); }
    static std::vector<tagProbeServer> OnlineCds(int count)
    {
        std::vector<tagProbeServer> servers;
        for (int i = 0; i < count; ++i)
            servers.push_back({std::to_string(101 + i), "CDS", 0, 1});
        return servers;
    }

    CStatesDorvan m_module;
    CTestContext m_context;
    CWnd m_parent;
    int m_forwards = 0;
    // m_forwards is declared before the dialog whose callback increments it, so it outlives the
    // dialog.
    CSendCDSDlg m_dialog{[this] { ++m_forwards; }};
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(ProbeCdsForward, ThreeServersInTwoColumnsAndTheBaseHeight)
{
    Build(OnlineCds(3));
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 3u);
    // Boxes are 200 by 15 and fill row by row, with columns at 15 and 230 and rows 30 apart. Box
    // 103 has index 2: column 0, row 1, top 15 + 30 = 45.
    EXPECT_EQ(Place(Box(101)), CRect(15, 15, 215, 30));
    EXPECT_EQ(Place(Box(102)), CRect(230, 15, 430, 30));
    EXPECT_EQ(Place(Box(103)), CRect(15, 45, 215, 60));
    EXPECT_EQ(Box(101)->GetDlgCtrlID(), 1207);
    EXPECT_EQ(Box(103)->GetDlgCtrlID(), 1209);
    CString caption;
    Box(102)->GetWindowText(caption);
    EXPECT_TRUE(caption == CString(L"Name 102"));
    CRect window;
    m_dialog.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 430);
    EXPECT_EQ(window.Height(), 212);
    EXPECT_EQ(Place(m_dialog.GetDlgItem(1151)), CRect(161, 145, 161 + 54, 145 + 23));
    EXPECT_EQ(Place(m_dialog.GetDlgItem(1150)), CRect(225, 145, 225 + 54, 145 + 23));
    EXPECT_TRUE(m_dialog.IsWindowVisible());
}

TEST_F(ProbeCdsForward, ElevenServersGrowTheDialog)
{
    Build(OnlineCds(11));
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 11u);
    // Index 10 is column 0 of row 5: top 15 + 5 * 30 = 165, bottom 180. The buttons follow 10
    // lower at 190, which is 45 below their base place, and the height grows by the same 45 from
    // 212 to 257.
    EXPECT_EQ(Place(Box(111)), CRect(15, 165, 215, 180));
    CRect window;
    m_dialog.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 430);
    EXPECT_EQ(window.Height(), 257);
    EXPECT_EQ(Place(m_dialog.GetDlgItem(1151)).top, 190);
    EXPECT_EQ(Place(m_dialog.GetDlgItem(1150)).top, 190);
}

TEST_F(ProbeCdsForward, FailedQueryIsLeftOutOfflineIsDisabledOtherTypesSkipped)
{
    // Just 6 and 9 get boxes. The disabled 6 still takes the first slot, so 9 stands in the second
    // column with control id 1207 + 1; the failed 5 takes no slot and no id.
    Build({{"5", "CDS", -1, 1}, {"6", "CDS", 0, 0}, {"7", "VMS", 0, 1}, {"8", "cds", 0, 1}, {"9", "CDS", 0, 1}});
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 2u);
    EXPECT_EQ(m_dialog.GetCheckBoxes().count(5), 0u);
    EXPECT_FALSE(Box(6)->IsWindowEnabled());
    EXPECT_TRUE(Box(9)->IsWindowEnabled());
    EXPECT_EQ(Place(Box(9)).left, 230);
    EXPECT_EQ(Box(9)->GetDlgCtrlID(), 1208);
}

TEST_F(ProbeCdsForward, CheckedIdsComeInAscendingOrder)
{
    Build({{"12", "CDS", 0, 1}, {"3", "CDS", 0, 1}});
    Box(12)->SetCheck(BST_CHECKED);
    Box(3)->SetCheck(BST_CHECKED);
    // The 99 must be gone afterwards, as the call replaces the contents and does not append. 3
    // before 12 is number order; sorted as text, "12" would come first.
    std::vector<int> ids = {99};
    m_dialog.GetCheckedCds(ids);
    EXPECT_EQ(ids, (std::vector<int>{3, 12}));
}

TEST_F(ProbeCdsForward, SendWithoutACheckedBoxWarnsAndStays)
{
    Build(OnlineCds(2));
    kavo::test::Click(m_dialog.GetDlgItem(1151)->GetSafeHwnd());
    kavo::test::PumpEvents();
    // The responder has answered the box, so no modal loop holds up the test. This copy is taken
    // before the second click.
    const auto boxes = m_answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == CString(L"Please select more than one CDS!"));
    EXPECT_TRUE(boxes[0].caption == CString(L"System Prompt"));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(m_forwards, 0);
    EXPECT_TRUE(m_dialog.IsWindowVisible());

    Box(102)->SetCheck(BST_CHECKED);
    kavo::test::Click(m_dialog.GetDlgItem(1151)->GetSafeHwnd());
    kavo::test::PumpEvents();
    EXPECT_EQ(m_forwards, 1);
    EXPECT_FALSE(m_dialog.IsWindowVisible());
}

TEST_F(ProbeCdsForward, EnterAndEscDoNotClose)
{
    Build(OnlineCds(1));
    m_dialog.SetFocus();
    // In MFC, Enter and Esc end a dialog by default through OnOK and OnCancel; this dialog has to
    // stay open and must not forward either.
    kavo::test::PressKey(m_dialog.GetSafeHwnd(), VK_RETURN);
    kavo::test::PressKey(m_dialog.GetSafeHwnd(), VK_ESCAPE);
    kavo::test::PumpEvents();
    EXPECT_TRUE(m_dialog.IsWindowVisible());
    EXPECT_EQ(m_forwards, 0);
}

TEST_F(ProbeCdsForward, EveryOpeningRebuildsTheList)
{
    Build(OnlineCds(3));
    Box(101)->SetCheck(BST_CHECKED);
    // A rebuild replaces the boxes: still 3 and not 6, the check mark is lost, and control ids
    // start again at 1207.
    m_dialog.BuildCdsList();
    ASSERT_EQ(m_dialog.GetCheckBoxes().size(), 3u);
    std::vector<int> ids;
    m_dialog.GetCheckedCds(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(Box(101)->GetDlgCtrlID(), 1207);
}

} // namespace
