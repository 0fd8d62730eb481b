// His history in the device tree panel on the world that ships, as the
// default operator meets it: he opened Gate IPC 1 (2001) and Barrier IPC 2
// (2002). When the platform takes 2001 away, the History tab lists it no
// more, whichever road fills the tab, while 2002 stays listed; his history
// file keeps 2001 for when the grant comes back, and then it is listed again.

#include "organisation/tests/FavoriteTestWorld.h"
#include "organisation/tests/OperatorGrantsFixture.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class HistoryGrants : public OperatorGrantsFixture
{
protected:
    // His history file as he left it: a day of what he opened.
    void LeaveHistory(const std::string& day, const std::vector<std::pair<const char*, const char*>>& opened)
    {
        XMLHistoryFile file;
        XMLDirectory* folder = file.AddFolder(day.c_str(), XMLHistoryBase::kFolder);
        for (const auto& [name, id] : opened)
            folder->AddFavorite(name, XMLHistoryBase::kEntry, id, FAV_IPC, 0);
        ASSERT_EQ(file.SaveFile(FilePath("History").c_str()), XMLHISTORY_OK);
    }

    // The History tab's items, indented by level.
    Rows Shown() { return TreeRows(m_panel.HistoryDlg().GetTree()); }

    // The entries of the day as the history file holds them.
    Rows Kept(const std::string& day) { return KeptIn("History", day); }

    std::string FileText() const
    {
        std::ifstream file(FilePath("History"), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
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

// Today holds Gate IPC 1 (2001) when its grant goes, and the platform names
// Guard Room IPC 3 (2003) "Gate IPC 1" too. What he records under that name
// meanwhile, the camera opened from the device tree or a task started from
// the bottom bar, is a new entry beside the one he may not see: that one
// stays in the file as it was, byte for byte, and is listed again with the
// grant.
enum class Recorded
{
    CameraOpened,
    TaskStarted,
};

class HistoryByName : public HistoryGrants, public testing::WithParamInterface<Recorded>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HistoryGrants::SetUp());
        tagSimDevice guardRoom = *m_world->FindDevice("2003");
        guardRoom.name = "Gate IPC 1";
        m_world->SetDevice(guardRoom);
        m_context->SetWindow(SLOT_MANAGE, &m_view);
    }

    void TearDown() override
    {
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        HistoryGrants::TearDown();
    }

    void Record()
    {
        if (GetParam() == Recorded::TaskStarted) {
            EXPECT_EQ(m_panel.HistoryDlg().AddTaskHistory(L"Gate IPC 1", FAV_TASK, 12), 0);
            return;
        }
        ASSERT_TRUE(kavo::test::PumpUntil([this] { return !m_panel.Tree().IsFilling(); }));
        const HTREEITEM camera = m_panel.Tree().FindItemById(FL_NODE_DEVICE, "2003");
        ASSERT_TRUE(camera);
        m_panel.OpenItem(camera);
    }

    CFavoriteLiveView m_view;
};

TEST_P(HistoryByName, ANameOnlyAnEntryHeMayNotSeeBearsIsRecordedBesideItAndLeavesItAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(LeaveHistory(m_today, {{"Gate IPC 1", "2001"}, {"Barrier IPC 2", "2002"}}));
    const std::string before = FileText();
    const std::string from = before.substr(before.find("<favorite name=\"Gate IPC 1\""));
    const std::string kept = from.substr(0, from.find('>') + 1);
    ASSERT_NE(kept.find("id=\"2001\""), std::string::npos) << kept;
    LogIn();
    Tab(IDC_TREE_TAB_HISTORY);
    Grant("2001", false);

    ASSERT_NO_FATAL_FAILURE(Record());
    EXPECT_EQ(Shown(), (Rows{"History", "  " + m_today, "    Barrier IPC 2", "    Gate IPC 1"}));
    std::vector<std::string> ids;
    if (XMLDirectory* day = AsFolder(m_panel.HistoryDlg().GetDocument().FindByName(m_today.c_str())))
        for (XMLHistoryBase* node : day->children.Nodes())
            ids.push_back(AsEntry(node)->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"2001", "2002", GetParam() == Recorded::TaskStarted ? "12" : "2003"}));
    m_panel.HistoryDlg().GetKeeper().Flush();
    EXPECT_NE(FileText().find(kept), std::string::npos) << FileText();

    Grant("2001", true);
    EXPECT_EQ(Shown(), (Rows{"History", "  " + m_today, "    Gate IPC 1", "    Barrier IPC 2", "    Gate IPC 1"}));
}

INSTANTIATE_TEST_SUITE_P(Recorded, HistoryByName, testing::Values(Recorded::CameraOpened, Recorded::TaskStarted));

} // namespace
