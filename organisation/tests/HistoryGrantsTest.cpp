// His history in the device tree panel on the world that ships, as the
// default operator meets it: he opened Gate IPC 1 (2001) and Barrier IPC 2
// (2002). When the platform takes 2001 away, the History tab lists it no
// more, whichever road fills the tab, while 2002 stays listed; his history
// file keeps 2001 for when the grant comes back, and then it is listed again.

#include "core/events/MsgWnd.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "res/resource.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

class HistoryGrants : public testing::Test
{
protected:
    void SetUp() override
    {
        kavo::CClock::SetNowMs(1'800'000'000'000);
        m_today = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y-%m-%d").GetString());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "History");
        m_context = CTestContextBuilder().World(m_world).Directory().Routing(&RoutingThatReloadsTheDirectory).Build();
        m_context->m_programFolder = CString((m_folder.wstring() + L"/").c_str());
        m_context->CreateMsgWnd(nullptr);
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, CRect(0, 0, 300, 700),
                                      nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CDeviceTreeDlg::IDD, &m_parent));
    }

    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    std::string FilePath() const { return (m_folder / "History" / "127.0.0.1_operator.xml").string(); }

    // His history file as he left it: a day of what he opened.
    void LeaveHistory(const std::string& day, const std::vector<std::pair<const char*, const char*>>& opened)
    {
        XMLHistoryFile file;
        XMLDirectory* folder = file.AddFolder(day.c_str(), XMLHistoryBase::kFolder);
        for (const auto& [name, id] : opened)
            folder->AddFavorite(name, XMLHistoryBase::kEntry, id, FAV_IPC, 0);
        ASSERT_EQ(file.SaveFile(FilePath().c_str()), XMLHISTORY_OK);
    }

    // He logs in; the login dialog loads his history once the login is answered.
    void LogIn()
    {
        SendLogin(*m_context, "operator", "operator");
        Run();
        m_panel.HistoryDlg().LoadHistory(L"127.0.0.1", L"operator");
    }

    void Run()
    {
        for (int i = 0; i < 3; ++i)
            AnswerAndRoute(*m_context);
    }

    void Tab(int id) { m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // The platform changes his grant of the device, as the configuration
    // module's user page does, and the change reaches the client.
    void Grant(const std::string& deviceId, bool given)
    {
        tagSimUser user = *m_world->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) { return grant.deviceId == deviceId; });
        if (given)
            user.grants.push_back(tagSimGrant{deviceId});
        m_world->SetUser(user);
        Run();
    }

    // The History tab's items, indented by level.
    Rows Shown()
    {
        CTreeCtrl& tree = m_panel.HistoryDlg().GetTree();
        Rows rows;
        const auto walk = [&](auto&& self, HTREEITEM parent, int depth) -> void {
            for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
                 item = tree.GetNextSiblingItem(item)) {
                rows.push_back(std::string(depth * 2, ' ') + kavo::ToNarrow(tree.GetItemText(item).GetString()));
                self(self, item, depth + 1);
            }
        };
        walk(walk, HTREEITEM(), 0);
        return rows;
    }

    // The entries of the day as the history file holds them.
    Rows Kept(const std::string& day)
    {
        XMLHistoryFile file;
        EXPECT_EQ(file.LoadFile(FilePath().c_str()), XMLHISTORY_OK);
        Rows names;
        if (XMLDirectory* folder = AsFolder(file.FindByName(day.c_str())))
            for (XMLHistoryBase* entry : folder->children.Nodes())
                names.push_back(entry->name);
        return names;
    }

    kavo::CFrozenClock m_clock;
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("kavo_history_grants_" + std::to_string(::getpid()));
    std::string m_today;
    std::shared_ptr<CSimWorld> m_world = ShippedWorld();
    CTreeTestApp m_app;
    CTestContext m_context;
    CWnd m_parent;
    CDeviceTreeDlg m_panel;
};

TEST_F(HistoryGrants, ACameraWhoseGrantWentIsNotListedAndComesBackWithIt)
{
    ASSERT_NO_FATAL_FAILURE(LeaveHistory("2024-05-01", {{"Gate IPC 1", "2001"}, {"Barrier IPC 2", "2002"}}));
    LogIn();
    Tab(IDC_TREE_TAB_HISTORY);
    ASSERT_EQ(Shown(), (Rows{"History", "  2024-05-01", "    Gate IPC 1", "    Barrier IPC 2"}));

    // Taken away while he looks at the device tree: the History tab shows
    // what he may see when he comes back to it.
    Tab(IDC_TREE_TAB_TREE);
    Grant("2001", false);
    Tab(IDC_TREE_TAB_HISTORY);
    EXPECT_EQ(Shown(), (Rows{"History", "  2024-05-01", "    Barrier IPC 2"}));

    // Clearing clears what he sees; the file keeps Gate IPC 1.
    m_panel.HistoryDlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HISTORY_CLEAR_ALL, BN_CLICKED), 0);
    EXPECT_EQ(Shown(), Rows{"History"});
    m_panel.HistoryDlg().GetKeeper().Flush();
    EXPECT_EQ(Kept("2024-05-01"), Rows{"Gate IPC 1"});

    // Given back while the History tab is shown.
    Grant("2001", true);
    EXPECT_EQ(Shown(), (Rows{"History", "  2024-05-01", "    Gate IPC 1"}));
}

// Today holds only Gate IPC 1 when its grant goes: the day is not listed.
// He opens Barrier IPC 2: today is listed again with it alone, and the file
// holds one day of that date with both.
TEST_F(HistoryGrants, ANewEntryOfADayWithACameraWhoseGrantWentListsOnlyItself)
{
    ASSERT_NO_FATAL_FAILURE(LeaveHistory(m_today, {{"Gate IPC 1", "2001"}}));
    LogIn();
    Tab(IDC_TREE_TAB_HISTORY);
    Grant("2001", false);
    ASSERT_EQ(Shown(), Rows{"History"});

    m_panel.HistoryDlg().AddHistory(GetOrgDirectory(m_context.get())->FindDevice("2002"));
    EXPECT_EQ(Shown(), (Rows{"History", "  " + m_today, "    Barrier IPC 2"}));
    m_panel.HistoryDlg().GetKeeper().Flush();
    EXPECT_EQ(Kept(m_today), (Rows{"Gate IPC 1", "Barrier IPC 2"}));
    int days = 0;
    for (XMLHistoryBase* node : m_panel.HistoryDlg().GetDocument().Nodes())
        days += std::string(node->name) == m_today;
    EXPECT_EQ(days, 1);
}

} // namespace
