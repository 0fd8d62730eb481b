// The History tab of the device tree as the default operator meets it on the
// world that ships, through the program's own roads: he opens a device, a
// channel and a department from the device tree and starts a task from the
// bottom bar; what he opened is listed under today, newest day first, once
// per name and day, with no limit on days or entries; he deletes a day or
// clears everything; a camera whose grant went is not listed and comes back
// with the grant.

#include "shell/tests/OperatorWorldFixture.h"

#include "liveview/BottomToolDlg.h"
#include "organisation/favourites/XMLFavorite.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

using Rows = std::vector<std::string>;

class HistoryAcceptance : public OperatorWorldFixture
{
protected:
    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        m_today = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y-%m-%d").GetString());
    }

    void TearDown() override
    {
        theApp.m_PlanScheme.ClearTasks();
        OperatorWorldFixture::TearDown();
    }

    // His history file as an earlier session left it: days of entries (name, device id).
    void LeaveHistory(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& days)
    {
        std::filesystem::create_directories(m_folder.Path() / "History");
        XMLHistoryFile file;
        for (const auto& [day, entries] : days) {
            XMLDirectory* folder = file.AddFolder(day.c_str(), XMLHistoryBase::kFolder);
            for (const auto& [name, id] : entries)
                folder->AddFavorite(name.c_str(), XMLHistoryBase::kEntry, id.c_str(), FAV_IPC, 0);
        }
        const std::string path = (m_folder.Path() / "History" / "127.0.0.1_operator.xml").string();
        ASSERT_EQ(file.SaveFile(path.c_str()), 0);
    }

    CDeviceTreeDlg& Trees() { return *m_panel.GetDeviceTree(); }

    void ShowHistoryTab() { Click(FindChildById(Trees().GetSafeHwnd(), IDC_TREE_TAB_HISTORY)); }
    void ShowTreeTab() { Click(FindChildById(Trees().GetSafeHwnd(), IDC_TREE_TAB_TREE)); }

    // The device tree's item of that text, its parents expanded as he does.
    HTREEITEM Find(HTREEITEM parent, const CString& text)
    {
        CTreeCtrl& tree = Trees().Tree();
        for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            tree.Expand(item, TVE_EXPAND);
            if (HTREEITEM found = Find(item, text))
                return found;
        }
        return nullptr;
    }

    // A double click on the device tree's item: it opens into the video windows.
    void Open(const CString& text)
    {
        const HTREEITEM item = Find(nullptr, text);
        ASSERT_NE(item, nullptr) << kavo::ToNarrow(text.GetString());
        Trees().Tree().SelectItem(item);
        Trees().OpenItem(item);
        Settle();
    }

    Rows Shown()
    {
        CTreeCtrl& tree = Trees().HistoryDlg().GetTree();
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

    HTREEITEM HistoryItem(const std::string& text)
    {
        CTreeCtrl& tree = Trees().HistoryDlg().GetTree();
        for (HTREEITEM day = tree.GetChildItem(tree.GetRootItem()); day; day = tree.GetNextSiblingItem(day))
            if (kavo::ToNarrow(tree.GetItemText(day).GetString()) == text)
                return day;
        return nullptr;
    }

    void Press(UINT button)
    {
        Click(FindChildById(Trees().HistoryDlg().GetSafeHwnd(), button));
        Settle();
    }

    // A task of his plan file, started from the bar's task menu as he does.
    void StartTaskFromTheBar(const char* name)
    {
        const auto pick = [&](UINT wanted) {
            UINT found = 0;
            const auto search = [&](auto&& self, CMenu* menu) -> void {
                for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
                    CString text;
                    menu->GetMenuString(i, text, MF_BYPOSITION);
                    // The menu numbers its tasks: "1 Patrol".
                    if (std::wstring(text.GetString()).ends_with(L" " + kavo::ToWide(name)))
                        found = menu->GetMenuItemID(i);
                    self(self, menu->GetSubMenu(i));
                }
            };
            CScopedMenuAnswer answer([&](HMENU handle) -> UINT {
                search(search, CMenu::FromHandle(handle));
                return wanted ? found : 0u;
            });
            Click(FindChildById(m_panel.GetSafeHwnd(), ID_BAR_TASK_MENU));
            PumpEvents();
            return found;
        };
        pick(0); // the menu loads his plan file the first time
        theApp.m_PlanScheme.ClearTasks();
        CSchemeTask* task = theApp.m_PlanScheme.AddTask(name, 1);
        task->SetWindowCount(1);
        task->m_Windows[0]->AddChannel(201601, 0, 20, -1, 3);
        ASSERT_NE(pick(0), 0u) << "the menu lists the task";
        pick(1);
        Settle();
        ASSERT_TRUE(m_panel.GetBottomBar()->HasRunningTask());
    }

    void GiveGrantBack(const std::string& deviceId)
    {
        tagSimUser user = *DorvanWorld()->FindUser("operator");
        user.grants.push_back(tagSimGrant{deviceId});
        DorvanWorld()->SetUser(user);
        Settle();
    }

    std::string m_today;
};

TEST_F(HistoryAcceptance, WhatHeOpensIsListedUnderTodayOncePerNameNewestDayFirst)
{
    ASSERT_NO_FATAL_FAILURE(LeaveHistory({{"2024-05-01", {{"Barrier IPC 2", "2002"}}}}));
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ShowHistoryTab();
    ASSERT_EQ(Shown(), (Rows{"History", "  2024-05-01", "    Barrier IPC 2"}));
    ShowTreeTab();

    Open(L"Gate IPC 1");
    Open(L"Gate 1");
    Open(L"North Gate");
    Open(L"Gate IPC 1");
    ASSERT_NO_FATAL_FAILURE(StartTaskFromTheBar("Patrol"));
    ShowHistoryTab();
    EXPECT_EQ(Shown(), (Rows{"History", "  " + m_today, "    Gate IPC 1", "    Gate 1", "    North Gate", "    Patrol",
                             "  2024-05-01",
                             "    Barrier IPC 2"}));
}

// There is no limit: every day and every entry of a long history is listed.
TEST_F(HistoryAcceptance, EveryDayAndEveryEntryOfALongHistoryIsListed)
{
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> days;
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 120; ++i)
        many.push_back({"Entry " + std::to_string(i), i % 2 ? "2001" : "2002"});
    days.push_back({"2024-12-31", many});
    for (int d = 1; d <= 28; ++d)
        for (int m = 1; m <= 12; m += 1)
            if (days.size() < 400)
                days.push_back({"2023-" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "-" +
                                    std::string(d < 10 ? "0" : "") + std::to_string(d),
                                {{"Gate IPC 1", "2001"}}});
    ASSERT_NO_FATAL_FAILURE(LeaveHistory(days));
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ShowHistoryTab();
    const Rows rows = Shown();
    ASSERT_FALSE(rows.empty());
    int dayRows = 0;
    int entryRows = 0;
    for (const std::string& row : rows) {
        dayRows += row.starts_with("  ") && !row.starts_with("    ");
        entryRows += row.starts_with("    ");
    }
    EXPECT_EQ(dayRows, static_cast<int>(days.size()));
    EXPECT_EQ(entryRows, 120 + static_cast<int>(days.size()) - 1);
}

// Delete on a day removes it with its entries, Delete on the root removes
// nothing, ClearAll leaves the root "History"; the next opening makes today.
TEST_F(HistoryAcceptance, DeleteADayAndClearAll)
{
    ASSERT_NO_FATAL_FAILURE(LeaveHistory({{"2024-05-02", {{"Gate IPC 1", "2001"}}},
                                          {"2024-05-01", {{"Barrier IPC 2", "2002"}}}}));
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ShowHistoryTab();
    CTreeCtrl& tree = Trees().HistoryDlg().GetTree();

    ASSERT_NE(HistoryItem("2024-05-02"), nullptr);
    tree.SelectItem(HistoryItem("2024-05-02"));
    Press(IDC_HISTORY_DELETE);
    EXPECT_EQ(Shown(), (Rows{"History", "  2024-05-01", "    Barrier IPC 2"}));

    tree.SelectItem(tree.GetRootItem());
    Press(IDC_HISTORY_DELETE);
    EXPECT_EQ(Shown(), (Rows{"History", "  2024-05-01", "    Barrier IPC 2"}));

    Press(IDC_HISTORY_CLEAR_ALL);
    EXPECT_EQ(Shown(), Rows{"History"});

    ShowTreeTab();
    Open(L"Gate IPC 1");
    ShowHistoryTab();
    EXPECT_EQ(Shown(), (Rows{"History", "  " + m_today, "    Gate IPC 1"}));
}

// A camera whose grant went is not listed, whichever tab he looks at while
// it goes; it comes back with the grant.
TEST_F(HistoryAcceptance, ACameraWhoseGrantWentIsNotListedAndComesBackWithIt)
{
    ASSERT_NO_FATAL_FAILURE(LeaveHistory({{"2024-05-01", {{"Gate IPC 1", "2001"}, {"Barrier IPC 2", "2002"}}}}));
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ShowTreeTab();
    Open(L"Gate IPC 1");
    const Rows all{"History", "  " + m_today, "    Gate IPC 1", "  2024-05-01", "    Gate IPC 1", "    Barrier IPC 2"};
    const Rows without{"History", "  2024-05-01", "    Barrier IPC 2"};
    ShowHistoryTab();
    ASSERT_EQ(Shown(), all);

    TakeGrantAway("2001");
    EXPECT_EQ(Shown(), without) << "taken while the History tab is shown";
    GiveGrantBack("2001");
    EXPECT_EQ(Shown(), all);

    ShowTreeTab();
    TakeGrantAway("2001");
    ShowHistoryTab();
    EXPECT_EQ(Shown(), without) << "taken while the device tree is shown";
    ShowTreeTab();
    GiveGrantBack("2001");
    ShowHistoryTab();
    EXPECT_EQ(Shown(), all);
}

} // namespace
