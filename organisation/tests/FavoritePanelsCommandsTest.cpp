/*
 * Presses the panels' buttons, double-clicks their items and sends keys to their trees, then
 * compares the tree's lines, the queued video jobs and the panel's document. The steps of a test
 * build on each other, because the tree and the job list carry over from one step to the next.
 * Entries are put in by direct calls to AddToFavorites and RecordNode.
 */
#include "organisation/tests/FavoriteTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;
using JobList = std::vector<std::pair<std::string, int>>;

// The buttons and the double-click of the favourites and history panels,
// used as the operator does: a click on the skinned button, a double click
// on the tree's item.
class FavoritePanelsCommands : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        LoadBoth();
        // The parent is created without WS_VISIBLE, and a child window counts as visible only
        // while its parent does, so both have to be shown.
        for (CWnd* panel : {static_cast<CWnd*>(&m_parent), static_cast<CWnd*>(&m_favorites)})
            panel->ShowWindow(SW_SHOW);
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The pump lets the
    // messages set off by the click be handled before the caller looks at the result.
    void ClickButton(CWnd& panel, int id)
    {
        CWnd* button = panel.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        kavo::test::Click(button->GetSafeHwnd());
        kavo::test::PumpEvents();
    }

    void Select(CTreeCtrl& tree, const wchar_t* text)
    {
        const HTREEITEM item = FindItem(tree, text);
        ASSERT_TRUE(item) << kavo::ToNarrow(text);
        tree.SelectItem(item);
    }

    void DoubleClickItem(CTreeCtrl& tree, const wchar_t* text)
    {
        const HTREEITEM item = FindItem(tree, text);
        ASSERT_TRUE(item) << kavo::ToNarrow(text);
        // GetItemRect fails for an item that is scrolled away or inside a closed folder, so the
        // item is brought into view first. TRUE asks for the rectangle of the text alone, which
        // puts the double click on the label.
        tree.EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
        kavo::test::DoubleClick(tree.GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
        kavo::test::PumpEvents();
    }
};

TEST_F(FavoritePanelsCommands, FavouritesButtonsAndDoubleClick)
{
    CTreeCtrl& tree = m_favorites.GetTree();
    Select(tree, L"Favorite");
    ClickButton(m_favorites, IDC_FAV_CREATE_FOLDER);
    m_favorites.AddToFavorites(Directory().FindDevice("C1"), nullptr, CString());
    // The null folder put the camera at the top level, after NewFolder, and the empty name let it
    // take the device's own name, Lobby.
    EXPECT_EQ(Lines(tree), (Rows{"Favorite [1]", "  NewFolder [0]", "  Lobby [4]"}));

    // Rename starts editing the selected label; the root cannot be renamed.
    Select(tree, L"Favorite");
    ClickButton(m_favorites, IDC_FAV_RENAME);
    EXPECT_FALSE(tree.EndEditLabelNow(FALSE));
    Select(tree, L"NewFolder");
    ClickButton(m_favorites, IDC_FAV_RENAME);
    // TRUE cancels the edit, so the folder is still called NewFolder for the steps below.
    EXPECT_TRUE(tree.EndEditLabelNow(TRUE)) << "the label was being edited";

    DoubleClickItem(tree, L"Lobby");
    EXPECT_EQ(OpenedJobs(), (JobList{{"C1/0", 0}}));
    DoubleClickItem(tree, L"NewFolder");
    // The job list is not emptied between steps: the one job is still the one from Lobby.
    EXPECT_EQ(OpenedJobs().size(), 1U) << "a folder opens nothing";

    Select(tree, L"Lobby");
    ClickButton(m_favorites, IDC_FAV_DELETE);
    EXPECT_EQ(Lines(tree), (Rows{"Favorite [1]", "  NewFolder [0]"}));
    EXPECT_FALSE(m_favorites.GetDocument().HasName("Lobby"));
}

TEST_F(FavoritePanelsCommands, HistoryButtonsAndDoubleClick)
{
    m_favorites.ShowWindow(SW_HIDE);
    m_history.ShowWindow(SW_SHOW);
    CTreeCtrl& tree = m_history.GetTree();
    // Channels count from 0, so channel 1 of D1 is the one shown as "Gate 2" and queued as "D1/1".
    m_history.RecordNode(Directory().FindChannel(Directory().FindDevice("D1"), 1));
    m_history.RecordNode(Directory().FindDevice("C1"));
    const Rows recorded = Lines(tree);
    // The four lines are the root, one group below it and the two recorded entries in that group.
    ASSERT_EQ(recorded.size(), 4U);

    DoubleClickItem(tree, L"Gate 2");
    EXPECT_EQ(OpenedJobs(), (JobList{{"D1/1", 0}}));

    Select(tree, L"History");
    ClickButton(m_history, IDC_HISTORY_DELETE);
    EXPECT_EQ(Lines(tree), recorded) << "the root stays";
    Select(tree, L"Gate 2");
    ClickButton(m_history, IDC_HISTORY_DELETE);
    EXPECT_EQ(Lines(tree), (Rows{recorded[0], recorded[1], "    Lobby [4]"}));

    ClickButton(m_history, IDC_HISTORY_CLEAR_ALL);
    EXPECT_EQ(Lines(tree), (Rows{"History [1]"}));
    EXPECT_TRUE(m_history.GetDocument().Nodes().empty());
}

// The panels live in the tabs of the device tree panel: Enter (as when a
// renamed label is taken) and Esc leave them shown.
TEST_F(FavoritePanelsCommands, EnterAndEscLeaveBothPanelsShown)
{
    // By default CDialog answers Enter with OnOK and Esc with OnCancel, and both end the dialog,
    // which hides it even when it is modeless. The tree needs the focus so that the key arrives
    // the way it does while the operator works in it.
    for (CDialog* panel : {static_cast<CDialog*>(&m_favorites), static_cast<CDialog*>(&m_history)}) {
        panel->ShowWindow(SW_SHOW);
        CWnd* tree = panel == &m_favorites ? static_cast<CWnd*>(&m_favorites.GetTree())
                                           : static_cast<CWnd*>(&m_history.GetTree());
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            tree->SetFocus();
            kavo::test::PressKey(tree->GetSafeHwnd(), key);
            kavo::test::PumpEvents();
            EXPECT_TRUE(panel->IsWindowVisible()) << key;
        }
    }
}

} // namespace

