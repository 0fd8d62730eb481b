/*
 * Checks the pages that share the panel with the tree: favourites, history and the folder chooser,
 * with their visibility, placing, contents and colours. Tabs and the chooser are worked through
 * button clicks and commands, and the results are read from window styles, rectangles and the
 * pages' documents. Opening a channel adds to the history page, while a selected tree item reaches
 * the favourites page by way of the chooser. Both pages are loaded for a user before the tests
 * that record into them.
 */
#include "organisation/model/TreeNodes.h"
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tree/DeviceTreeMenu.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "res/resource.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

namespace {

bool Shown(CWnd& window)
{
    // Reads the window's own style bit. IsWindowVisible would also need every parent to be
    // visible, and would call a chosen page hidden when just the panel's parent is.
    return (window.GetStyle() & WS_VISIBLE) != 0;
}

// The rectangle of a child in its parent's client coordinates.
CRect PlaceOf(CWnd& child)
{
    CRect rect;
    // This gives screen coordinates, so both corners are converted through the parent before the
    // rectangle is compared.
    child.GetWindowRect(&rect);
    child.GetParent()->ScreenToClient(&rect);
    return rect;
}

// Keeps the order of the nodes, so comparing the names checks the order of the entries too.
std::vector<std::string> EntryNames(const std::vector<XMLHistoryBase*>& nodes)
{
    std::vector<std::string> names;
    for (const XMLHistoryBase* node : nodes)
        names.emplace_back(node->name);
    return names;
}

TEST_F(DeviceTreePanel, FavouritesHistoryAndChooserAreItsOwnChildren)
{
    // Each page has a slot of its own in the window table, so others can reach it without going
    // through the panel.
    EXPECT_EQ(m_context->GetWindow(SLOT_USER_FAVORITE), &m_panel.FavoriteDlg());
    EXPECT_EQ(m_context->GetWindow(SLOT_USER_HISTORY), &m_panel.HistoryDlg());
    for (CWnd* page : {static_cast<CWnd*>(&m_panel.FavoriteDlg()), static_cast<CWnd*>(&m_panel.HistoryDlg())}) {
        ASSERT_TRUE(page->GetSafeHwnd());
        EXPECT_EQ(page->GetParent()->GetSafeHwnd(), m_panel.GetSafeHwnd());
        EXPECT_FALSE(Shown(*page));
    }
    ASSERT_TRUE(m_panel.FolderChooser().GetSafeHwnd());
    EXPECT_FALSE(Shown(m_panel.FolderChooser()));
    EXPECT_EQ(PlaceOf(m_panel.FavoriteDlg()), CRect(0, 34, 167, 34 + 524));
    EXPECT_EQ(PlaceOf(m_panel.HistoryDlg()), CRect(0, 34, 167, 34 + 524));
    EXPECT_TRUE(Shown(m_panel.Tree()));
}

TEST_F(DeviceTreePanel, TabButtonsShowOnePageAtATime)
{
    struct Case
    {
        int button;
        int mode;
    };
    // History is clicked twice in a row on purpose: a tab button selects its page and must not
    // toggle it off. The later rows leave history by way of the tree and then go straight from
    // history to favourites.
    const Case cases[] = {{145, CDeviceTreeDlg::TAB_FAVORITE}, {1245, CDeviceTreeDlg::TAB_HISTORY},
                          {1245, CDeviceTreeDlg::TAB_HISTORY}, {1228, CDeviceTreeDlg::TAB_TREE},
                          {1245, CDeviceTreeDlg::TAB_HISTORY}, {145, CDeviceTreeDlg::TAB_FAVORITE}};
    CWnd* searchBox = m_panel.GetDlgItem(IDC_TREE_SEARCH_BOX);
    ASSERT_NE(searchBox, nullptr);
    for (const Case& c : cases) {
        CWnd* button = m_panel.GetDlgItem(c.button);
        ASSERT_NE(button, nullptr);
        kavo::test::Click(button->GetSafeHwnd());
        EXPECT_EQ(m_panel.GetTabMode(), c.mode) << c.button;
        EXPECT_EQ(Shown(m_panel.Tree()), c.mode == CDeviceTreeDlg::TAB_TREE) << c.button;
        EXPECT_EQ(Shown(*searchBox), c.mode == CDeviceTreeDlg::TAB_TREE) << c.button;
        EXPECT_EQ(Shown(m_panel.FavoriteDlg()), c.mode == CDeviceTreeDlg::TAB_FAVORITE) << c.button;
        EXPECT_EQ(Shown(m_panel.HistoryDlg()), c.mode == CDeviceTreeDlg::TAB_HISTORY) << c.button;
        for (int id : {145, 1245, 1228}) {
            auto* tab = dynamic_cast<CxSkinButton*>(m_panel.GetDlgItem(id));
            ASSERT_NE(tab, nullptr) << id;
            EXPECT_EQ(tab->m_bChecked != FALSE, id == c.button) << "only the chosen tab looks pressed: " << id;
        }
    }
}

TEST_F(DeviceTreePanel, LayoutPlacesBothPagesAndLetsThemLayThemselvesOut)
{
    // Layout starts with a page other than the tree, so a layout that brought the tree back would
    // be noticed at the end.
    m_panel.ShowTab(CDeviceTreeDlg::TAB_HISTORY);
    m_panel.LayoutControls(100);
    // With 100 as the argument the pages run from 34 to 34 + 566 = 600. The panel's tree stops at
    // 34 + 527 = 561, which leaves room for the search row that starts at 576.
    EXPECT_EQ(PlaceOf(m_panel.FavoriteDlg()), CRect(0, 34, 167, 34 + 566));
    EXPECT_EQ(PlaceOf(m_panel.HistoryDlg()), CRect(0, 34, 167, 34 + 566));
    // Measured inside the page, so the top is 0 here, while the height of 527 matches the panel's
    // own tree.
    EXPECT_EQ(PlaceOf(m_panel.FavoriteDlg().GetTree()), CRect(0, 0, 167, 527));
    EXPECT_EQ(PlaceOf(m_panel.HistoryDlg().GetTree()), CRect(0, 0, 167, 527));
    EXPECT_EQ(PlaceOf(m_panel.Tree()), CRect(0, 34, 167, 34 + 527));
    // The search box's height follows its font; its left, top and width are the layout's.
    const CRect box = PlaceOf(*m_panel.GetDlgItem(IDC_TREE_SEARCH_BOX));
    EXPECT_EQ(box.TopLeft(), CPoint(2, 576));
    EXPECT_EQ(box.Width(), 142);
    EXPECT_EQ(PlaceOf(*m_panel.GetDlgItem(IDC_TREE_SEARCH)), CRect(146, 576, 166, 595));
    // The layout keeps the page that was shown.
    EXPECT_EQ(m_panel.GetTabMode(), CDeviceTreeDlg::TAB_HISTORY);
    EXPECT_TRUE(Shown(m_panel.HistoryDlg()));
    EXPECT_FALSE(Shown(m_panel.Tree()));
}

TEST_F(DeviceTreePanel, OpeningsFromTheTreeAreRecordedInItsHistory)
{
    m_panel.HistoryDlg().LoadHistory(L"10.0.0.1", L"admin");
    m_panel.OpenItem(Channel("D1", 1));
    m_module.deviceStates["D2"] = 0;
    m_panel.OpenItem(Channel("D2", 0)); // refused for the offline device, still recorded
    // Puts channel 2 into the selected pane beforehand, so the opening below finds it already
    // playing there.
    m_module.Playing("D1", 2, CFakeLiveView::Pane(m_live.selected));
    m_panel.OpenItem(Channel("D1", 2)); // already plays in the target: nothing, not recorded
    // Only the first opening became a job. The offline one was refused, and the last one had
    // nothing to do.
    ASSERT_EQ(Jobs().size(), 1U);
    const std::vector<XMLHistoryBase*>& days = m_panel.HistoryDlg().GetDocument().Nodes();
    ASSERT_EQ(days.size(), 1U);
    // All openings of the test share one top node, whose entries stand in the order of opening:
    // channel 1 of D1, then channel 0 of D2.
    EXPECT_EQ(EntryNames(AsFolder(days[0])->children.Nodes()), (std::vector<std::string>{"Gate 2", "Gate house 1"}));
}

TEST_F(DeviceTreePanel, AddToFavoriteFillsTheChooserWhichAddsToTheFavouritesPage)
{
    m_panel.FavoriteDlg().LoadFavorites(L"10.0.0.1", L"admin");
    m_panel.Tree().SelectItem(Channel("D2", 1));
    // The command returns with the chooser still open, so the test can read its name box and then
    // confirm it with a click.
    m_panel.SendMessage(WM_COMMAND, ID_TREE_ADD_FAVORITE);
    CSelFavFolderDlg& chooser = m_panel.FolderChooser();
    ASSERT_TRUE(Shown(chooser));
    EXPECT_EQ(kavo::test::Text(chooser.m_nameEdit.GetSafeHwnd()), CString(L"Gate house 2"));
    EXPECT_TRUE(chooser.m_nameEdit.IsWindowEnabled());
    kavo::test::Click(chooser.GetDlgItem(IDOK)->GetSafeHwnd());
    EXPECT_FALSE(Shown(chooser));
    // The channel's name, offered in the name box and left unchanged, becomes the name of the new
    // entry.
    EXPECT_EQ(EntryNames(m_panel.FavoriteDlg().GetDocument().Nodes()), (std::vector<std::string>{"Gate house 2"}));

    // A device gives no name to type.
    m_panel.Tree().SelectItem(DeviceItem("C1"));
    m_panel.OnAddToFavorite();
    EXPECT_TRUE(Shown(chooser));
    EXPECT_FALSE(chooser.m_nameEdit.IsWindowEnabled());
    // The chooser holds the directory's own device object here and not a copy.
    EXPECT_EQ(chooser.m_node, Directory().FindDevice("C1"));
}

TEST_F(DeviceTreePanel, TreeAndInputBoxesTakeTheColoursFile)
{
    EXPECT_EQ(m_panel.Tree().GetBkColor(), kTreeBack);
    EXPECT_EQ(m_panel.Tree().GetTextColor(), kTreeText);
    CClientDC dc(&m_panel);
    // An edit box asks its parent for colours with this message: the parent sets text and
    // background colour on the device context and returns the brush for the rest. Sending it with
    // a context of the test's own lets both be read back.
    const LRESULT brush = m_panel.SendMessage(WM_CTLCOLOREDIT, HandleToWParam(dc.GetSafeHdc()),
                                              HandleToLParam(m_panel.GetDlgItem(IDC_TREE_SEARCH_BOX)->GetSafeHwnd()));
    EXPECT_EQ(dc.GetBkColor(), kInputBack);
    EXPECT_EQ(dc.GetTextColor(), kInputText);
    tagSkinColor color;
    // The handles themselves are compared, so loading the same entry again has to give the same
    // brush.
    EXPECT_EQ(brush, static_cast<LRESULT>(LoadBkBrush(L"MainWindow", L"InputBoxListBK", color).Value()));
    EXPECT_EQ(SkinColorValue(color), kInputListBack);
}

TEST_F(DeviceTreePanel, TreesGetSkinnedScrollBars)
{
    for (CWnd* tree : {static_cast<CWnd*>(&m_panel.Tree()), static_cast<CWnd*>(&m_panel.FavoriteDlg().GetTree()),
                       static_cast<CWnd*>(&m_panel.HistoryDlg().GetTree())}) {
        // Removal succeeds only where a skinned scroll bar was attached, which is the proof wanted
        // here. The next line attaches one again, so the tree is not left without it.
        EXPECT_TRUE(RemoveSwndProp(tree->GetSafeHwnd()));
        EXPECT_TRUE(SetSwndProp(tree->GetSafeHwnd(), 1, 0));
    }
}

TEST_F(DeviceTreePanel, DestroyedPanelLeavesTheWindowTable)
{
    m_panel.DestroyWindow();
    for (WindowSlot slot : {SLOT_DEVICE_TREE, SLOT_USER_FAVORITE, SLOT_USER_HISTORY})
        EXPECT_EQ(m_context->GetWindow(slot), nullptr) << slot;
    // The live view's slot is not the panel's, so destroying the panel must leave it filled.
    EXPECT_EQ(m_context->GetWindow(SLOT_MANAGE), &m_live);
}

} // namespace
