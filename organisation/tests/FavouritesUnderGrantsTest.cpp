// His favourites in the device tree panel on the world that ships, as the
// default operator meets it: Gate IPC 1 (2001) on its own, in the folder
// "Gates" beside Barrier IPC 2 (2002), and alone in the folder "Gate only".
// When the platform takes 2001 away, the Favorite tab shows it nowhere and
// nothing opens it, whichever road paints the tab or opens a favourite,
// while 2002 is still shown and opened; his favourites file keeps 2001,
// whatever he changes meanwhile, and the grant given back shows it again
// where it was.

#include "core/language/InitLanguage.h"
#include "organisation/tests/FavoriteTestWorld.h"
#include "organisation/tests/OperatorGrantsFixture.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class FavouritesUnderGrants : public OperatorGrantsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OperatorGrantsFixture::SetUp());
        XMLHistoryFile file;
        file.AddFavorite("Gate IPC 1", XMLHistoryBase::kEntry, "2001", FAV_IPC, 0);
        XMLDirectory* gates = file.AddFolder("Gates", XMLHistoryBase::kFolder);
        gates->AddFavorite("Gate IPC 1", XMLHistoryBase::kEntry, "2001", FAV_IPC, 0);
        gates->AddFavorite("Barrier IPC 2", XMLHistoryBase::kEntry, "2002", FAV_IPC, 0);
        file.AddFolder("Gate only", XMLHistoryBase::kFolder)
            ->AddFavorite("Gate IPC 1", XMLHistoryBase::kEntry, "2001", FAV_IPC, 0);
        ASSERT_EQ(file.SaveFile(FilePath("Favorite").c_str()), XMLHISTORY_OK);
        m_context->SetWindow(SLOT_MANAGE, &m_view);
    }

    void TearDown() override
    {
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        OperatorGrantsFixture::TearDown();
    }

    CUserFavoriteDlg& Favorites() { return m_panel.FavoriteDlg(); }
    Rows Shown() { return TreeRows(Favorites().GetTree()); }

    // The entries in a folder of his favourites file (the top level for
    // none) once the panel has written what it holds.
    Rows Kept(const char* folder = nullptr)
    {
        Favorites().GetKeeper().Flush();
        if (folder)
            return KeptIn("Favorite", folder);
        XMLHistoryFile file;
        EXPECT_EQ(file.LoadFile(FilePath("Favorite").c_str()), XMLHISTORY_OK);
        Rows names;
        for (XMLHistoryBase* node : file.Nodes())
            if (AsEntry(node))
                names.push_back(node->name);
        return names;
    }

    HTREEITEM Item(const CString& text, HTREEITEM under = HTREEITEM())
    {
        CTreeCtrl& tree = Favorites().GetTree();
        for (HTREEITEM item = under ? tree.GetChildItem(under) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            if (const HTREEITEM below = Item(text, item))
                return below;
        }
        return HTREEITEM();
    }

    // He picks the node in the device tree, asks to add it to his favourites
    // and confirms the chooser with the folder and, for a channel, the name;
    // meanwhile runs while the chooser is shown.
    void AddThroughTheChooser(HTREEITEM node, const wchar_t* folder, const wchar_t* name = nullptr,
                              const std::function<void()>& meanwhile = {})
    {
        ASSERT_TRUE(node);
        m_panel.Tree().SelectItem(node);
        m_panel.SendMessage(WM_COMMAND, ID_TREE_ADD_FAVORITE);
        CSelFavFolderDlg& chooser = m_panel.FolderChooser();
        ASSERT_TRUE(chooser.GetStyle() & WS_VISIBLE);
        const Rows folders = ChooserFolders();
        const auto found = std::find(folders.begin(), folders.end(), kavo::ToNarrow(folder));
        ASSERT_NE(found, folders.end()) << kavo::ToNarrow(folder);
        chooser.m_folderCombo.SetCurSel(static_cast<int>(found - folders.begin()));
        if (name)
            chooser.m_nameEdit.SetWindowText(name);
        if (meanwhile)
            meanwhile();
        kavo::test::Click(chooser.GetDlgItem(IDOK)->GetSafeHwnd());
    }

    Rows ChooserFolders()
    {
        CFolderComboBox& combo = m_panel.FolderChooser().m_folderCombo;
        Rows folders;
        for (int i = 0; i < combo.GetCount(); ++i)
            folders.push_back(kavo::ToNarrow(combo.ItemAt(i)->text.GetString()));
        return folders;
    }

    // The device tree filled from the organisation loaded last.
    void TreeFilled() { ASSERT_TRUE(kavo::test::PumpUntil([this] { return !m_panel.Tree().IsFilling(); })); }

    const Rows m_all{"Favorite", "  Gate IPC 1", "  Gates", "    Gate IPC 1", "    Barrier IPC 2", "  Gate only",
                     "    Gate IPC 1"};
    const Rows m_his{"Favorite", "  Gates", "    Barrier IPC 2"};
    kavo::CRecordingResponder m_boxes;
    kavo::CScopedUiResponder m_hook{m_boxes};
    CFavoriteLiveView m_view;
};

// The tab built at login when the grant went before: a folder with nothing
// else is not shown either. Given back, all is in its place again.
TEST_F(FavouritesUnderGrants, TheTabBuiltAtLoginShowsOnlyWhatHeMaySee)
{
    Grant("2001", false);
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    EXPECT_EQ(Shown(), m_his);

    Grant("2001", true);
    EXPECT_EQ(Shown(), m_all);
}

// Taken away while he looks at the device tree: the Favorite tab shows what
// he may see when he comes back to it. Given back while it is shown.
TEST_F(FavouritesUnderGrants, AReloadAndShowingTheTabShowWhatHeMaySee)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    ASSERT_EQ(Shown(), m_all);

    Tab(IDC_TREE_TAB_TREE);
    Grant("2001", false);
    Tab(IDC_TREE_TAB_FAVORITE);
    EXPECT_EQ(Shown(), m_his);
    EXPECT_EQ(Kept("Gates"), (Rows{"Gate IPC 1", "Barrier IPC 2"}));

    Grant("2001", true);
    EXPECT_EQ(Shown(), m_all);
}

// He adds Guard Room IPC 3 to "Gates": the chooser lists the folders he sees,
// the tab shows what he may see beside the new entry, and the file keeps 2001.
TEST_F(FavouritesUnderGrants, AddingAFavouriteShowsWhatHeMaySeeAndKeepsTheRest)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    Grant("2001", false);
    ASSERT_NO_FATAL_FAILURE(TreeFilled());

    ASSERT_NO_FATAL_FAILURE(AddThroughTheChooser(m_panel.Tree().FindItemById(FL_NODE_DEVICE, "2003"), L"Gates"));
    EXPECT_EQ(ChooserFolders(), (Rows{"Favorite", "Gates"}));
    EXPECT_EQ(Shown(), (Rows{"Favorite", "  Gates", "    Barrier IPC 2", "    Guard Room IPC 3"}));
    EXPECT_EQ(Kept("Gates"), (Rows{"Gate IPC 1", "Barrier IPC 2", "Guard Room IPC 3"}));
    EXPECT_EQ(Kept("Gate only"), Rows{"Gate IPC 1"});
    EXPECT_EQ(Kept(), Rows{"Gate IPC 1"});

    Grant("2001", true);
    EXPECT_EQ(Shown(), (Rows{"Favorite", "  Gate IPC 1", "  Gates", "    Gate IPC 1", "    Barrier IPC 2",
                             "    Guard Room IPC 3", "  Gate only", "    Gate IPC 1"}));
}

// The grant goes while the chooser lists "Gate only": that folder holds
// nothing he may see any more, so it is no folder of his to add to.
TEST_F(FavouritesUnderGrants, AFolderThatWentWhileTheChooserWasShownIsNotAddedTo)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    ASSERT_NO_FATAL_FAILURE(TreeFilled());
    ASSERT_NO_FATAL_FAILURE(AddThroughTheChooser(m_panel.Tree().FindItemById(FL_NODE_DEVICE, "2003"), L"Gate only",
                                                 nullptr, [this] { Grant("2001", false); }));
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, CString(L"The folder does not exist any more!"));
    EXPECT_EQ(Shown(), m_his);
    EXPECT_EQ(Kept("Gate only"), Rows{"Gate IPC 1"});
}

// A channel added under a name the folder holds replaces the entry he sees
// by that name, in place, once he says so; a name that only an entry he may
// not see now bears is free to him: he is asked nothing, the channel goes in
// beside it and the file keeps that entry as it was.
TEST_F(FavouritesUnderGrants, ReplacingByNameReplacesOnlyWhatHeSees)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    Grant("2001", false);
    ASSERT_NO_FATAL_FAILURE(TreeFilled());
    const HTREEITEM gate1 = m_panel.Tree().FindDeviceSubItem(0, GetOrgDirectory(m_context.get())->FindDevice("2009"),
                                                             FL_NODE_CHANNEL);
    struct Case
    {
        const wchar_t* name;
        bool asked;
        Rows shown;
        Rows kept;
        std::vector<std::string> ids;
    };
    const Rows shown{"Favorite", "  Gates", "    Barrier IPC 2", "    Gate IPC 1"};
    const Rows kept{"Gate IPC 1", "Barrier IPC 2", "Gate IPC 1"};
    const Case cases[] = {
        {L"Gate IPC 1", false, shown, kept, {"2001", "2002", "2009"}},
        {L"Barrier IPC 2", true, shown, kept, {"2001", "2009", "2009"}},
    };
    for (const Case& c : cases) {
        const std::size_t boxes = m_boxes.MessageBoxes().size();
        if (c.asked)
            m_boxes.QueueMessageBoxAnswer(IDYES);
        ASSERT_NO_FATAL_FAILURE(AddThroughTheChooser(gate1, L"Gates", c.name));
        EXPECT_EQ(m_boxes.MessageBoxes().size(), boxes + (c.asked ? 1 : 0)) << kavo::ToNarrow(c.name);
        EXPECT_EQ(Shown(), c.shown) << kavo::ToNarrow(c.name);
        EXPECT_EQ(Kept("Gates"), c.kept) << kavo::ToNarrow(c.name);
        XMLDirectory* gates = AsFolder(Favorites().GetDocument().FindByName("Gates"));
        ASSERT_NE(gates, nullptr);
        std::vector<std::string> ids;
        for (XMLHistoryBase* node : gates->children.Nodes())
            ids.push_back(AsEntry(node)->id);
        EXPECT_EQ(ids, c.ids) << kavo::ToNarrow(c.name);
    }
}

// The names he is told are taken are those he sees: Barrier IPC 2 renamed
// to the name of the entry he may not see now, and a new folder at the top
// level beside a folder he may not see now that bears the new folder's
// name, take their names with no word of it; the file keeps both.
TEST_F(FavouritesUnderGrants, ANameOnlyWhatHeMayNotSeeBearsIsFree)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    const CString newFolder = LangText(L"NewFolder");
    // He ends editing the item's label with the text.
    auto rename = [this](HTREEITEM item, CString text) {
        ASSERT_TRUE(item);
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = Favorites().GetTree().GetSafeHwnd();
        info.hdr.idFrom = IDC_FAVORITE_TREE;
        info.hdr.code = TVN_ENDLABELEDIT;
        info.item.hItem = item;
        info.item.pszText = text.GetBuffer();
        Favorites().SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&info));
        text.ReleaseBuffer();
    };
    ASSERT_NO_FATAL_FAILURE(rename(Item(L"Gate only"), newFolder));
    Grant("2001", false);

    ASSERT_NO_FATAL_FAILURE(rename(Item(L"Barrier IPC 2"), L"Gate IPC 1"));
    Favorites().GetTree().SelectItem(Favorites().GetRootItem());
    Favorites().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FAV_CREATE_FOLDER, BN_CLICKED), 0);

    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    const std::string folder = kavo::ToNarrow(newFolder.GetString());
    EXPECT_EQ(Shown(), (Rows{"Favorite", "  Gates", "    Gate IPC 1", "  " + folder}));
    EXPECT_EQ(Kept("Gates"), (Rows{"Gate IPC 1", "Gate IPC 1"}));
    Rows top;
    for (XMLHistoryBase* node : Favorites().GetDocument().Nodes())
        top.push_back(node->name);
    EXPECT_EQ(top, (Rows{"Gate IPC 1", "Gates", folder, folder}));
}

// Deleting a folder deletes what he sees in it: Gate IPC 1 stays in the file
// with its folder, unshown, and comes back with the grant. A folder that
// holds only what he sees goes from the file.
TEST_F(FavouritesUnderGrants, DeletingAFolderKeepsWhatHeMayNotSee)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    Favorites().GetTree().SelectItem(Favorites().GetRootItem());
    Favorites().OnCreateFolder();
    const std::string created = Favorites().GetDocument().Nodes().back()->name;
    const CString createdText(kavo::ToWide(created).c_str());
    Grant("2001", false);

    for (const CString& folder : {CString(L"Gates"), createdText}) {
        Favorites().GetTree().SelectItem(Item(folder));
        Favorites().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FAV_DELETE, BN_CLICKED), 0);
    }
    EXPECT_EQ(Shown(), Rows{"Favorite"});
    EXPECT_EQ(Kept("Gates"), Rows{"Gate IPC 1"});
    Favorites().GetKeeper().Flush();
    XMLHistoryFile file;
    ASSERT_EQ(file.LoadFile(FilePath("Favorite").c_str()), XMLHISTORY_OK);
    EXPECT_EQ(file.FindByName(created.c_str()), nullptr);

    Grant("2001", true);
    EXPECT_EQ(Shown(),
              (Rows{"Favorite", "  Gate IPC 1", "  Gates", "    Gate IPC 1", "  Gate only", "    Gate IPC 1"}));
}

// "Gates" dropped outside the tree opens its entries: Barrier IPC 2 into the
// selected window and into his history; Gate IPC 1 neither opens nor is
// recorded as opened.
TEST_F(FavouritesUnderGrants, OpeningAFolderOpensOnlyWhatHeMaySee)
{
    LogIn();
    Tab(IDC_TREE_TAB_FAVORITE);
    Grant("2001", false);

    CTreeCtrl& tree = Favorites().GetTree();
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(Item(L"Gates"), &label, TRUE));
    CRect bounds;
    tree.GetClientRect(&bounds);
    kavo::test::Drag(tree.GetSafeHwnd(), label.CenterPoint(), POINT{bounds.right + 40, label.CenterPoint().y});

    std::vector<std::pair<std::string, int>> jobs;
    for (const tagVideoRequest& job : GetVideoRequestQueue(m_context.get())->GetIncoming())
        jobs.emplace_back(std::string(job.deviceId) + "/" + std::to_string(job.channel), job.windowKey - 1000);
    EXPECT_EQ(jobs, (std::vector<std::pair<std::string, int>>{{"2002/0", 0}}));
    m_panel.HistoryDlg().GetKeeper().Flush();
    EXPECT_EQ(KeptIn("History", m_today), Rows{"Barrier IPC 2"});
}

} // namespace
