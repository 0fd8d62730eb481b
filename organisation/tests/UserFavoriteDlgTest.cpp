/*
 * Drives the favourites panel through its own handlers, window messages and mouse drags on the
 * small test organisation. A test puts folders and entries into the document or adds them through
 * the panel, acts, and compares the tree's lines with what it expects; several also check the
 * document's nodes, the saved file or the video jobs. In a line the number in brackets is the
 * item's image, which follows the device's state. The file can lag behind the document, so tests
 * that read it first move the clock and tick the keeper, or flush it.
 */
#include "organisation/tests/FavoriteTestWorld.h"
#include "platform/testing/WinTest.h"
#include "platform/win/DamagedFile.h"

#include <fstream>
#include <iterator>

namespace {

using Rows = std::vector<std::string>;

class UserFavoriteDlgTest : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        // Set before the panels load, so that entries of D9 start out as offline while the other
        // devices keep the default of online.
        m_module.deviceStates["D9"] = 0;
        LoadBoth();
    }

    CTreeCtrl& Tree() { return m_favorites.GetTree(); }
    void Select(const wchar_t* text) { Tree().SelectItem(FindItem(Tree(), text)); }

    std::string FileBytes()
    {
        // Reads the file from disk and not the document in memory, so a change not yet written
        // does not show. Binary mode leaves the bytes as they are.
        std::ifstream in(std::filesystem::path(m_favorites.GetKeeper().GetPath().GetString()), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(UserFavoriteDlgTest, CreatesFoldersWhereTheSelectionSays)
{
    // The first two folders land on the top level, the second as NewFolder1 because the plain name
    // is taken.
    m_favorites.OnCreateFolder();
    m_favorites.OnCreateFolder();
    // With a folder selected the new one goes inside it, where the plain name NewFolder is free
    // again.
    Select(L"NewFolder1");
    m_favorites.OnCreateFolder();
    m_favorites.AddToFavorites(Directory().FindDevice("C1"), AsFolder(m_favorites.GetDocument().FindByName("NewFolder1")),
                               CString());
    // An entry holds no folders, so the new one goes beside Lobby into NewFolder1, as the next
    // free name there.
    Select(L"Lobby");
    m_favorites.OnCreateFolder();
    // The root item stands for the top level, where NewFolder and NewFolder1 exist already: the
    // result is NewFolder2.
    Select(L"Favorite");
    m_favorites.OnCreateFolder();
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  NewFolder [0]", "  NewFolder1 [0]", "    NewFolder [0]",
                                    "    Lobby [4]", "    NewFolder1 [0]", "  NewFolder2 [0]"}));
    // Every change reached the file at once or on the next tick.
    kavo::CClock::Advance(CHistoryFileKeeper::kWriteIntervalMs);
    // The clock now stands a full write interval later, so this tick writes a change that was held
    // back.
    m_favorites.GetKeeper().Tick();
    XMLHistoryFile written;
    ASSERT_EQ(written.LoadFile(kavo::ToNarrow(m_favorites.GetKeeper().GetPath().GetString()).c_str()), 0);
    EXPECT_EQ(written.Nodes().size(), 3U);
    // The sub-folders NewFolder and NewFolder1, and Lobby between them.
    EXPECT_EQ(AsFolder(written.FindByName("NewFolder1"))->children.Nodes().size(), 3U);
}

TEST_F(UserFavoriteDlgTest, AddsDevicesChannelsAndDepartments)
{
    XMLDirectory* folder = m_favorites.GetDocument().AddFolder("F", 1);
    ReloadFavorites();
    // Looked up again by name, because a pointer taken before the reload need not point into the
    // document after it.
    folder = AsFolder(m_favorites.GetDocument().FindByName("F"));
    ASSERT_NE(folder, nullptr);
    // No node to add: the answer is -1, and the lines below show that nothing came of it.
    EXPECT_EQ(m_favorites.AddToFavorites(nullptr, folder, CString()), -1);
    // A device with several channels becomes one entry per channel under the channels' own names,
    // so "typed" is not used. C1 becomes the single entry Lobby, also without it.
    m_favorites.AddToFavorites(Directory().FindDevice("D1"), folder, L"typed");
    m_favorites.AddToFavorites(Directory().FindDevice("C1"), folder, L"typed");
    // A null folder means the top level. The department brings in the channels of its devices, and
    // names that F holds already, such as Gate 1, are free there because names are compared within
    // one container.
    m_favorites.AddToFavorites(Directory().FindDepartment(1), nullptr, CString());
    EXPECT_EQ(Lines(Tree()),
              (Rows{"Favorite [1]", "  F [0]", "    Gate 1 [5]", "    Gate 2 [5]", "    Gate 3 [5]", "    Gate 4 [5]",
                     "    Lobby [4]", "  Yard DVR 1 [5]", "  Yard DVR 2 [5]", "  Gate 1 [5]", "  Gate 2 [5]",
                     "  Gate 3 [5]", "  Gate 4 [5]", "  Lobby [4]", "  Dark 1 [6]", "  Dark 2 [6]"}));

    // A typed name that F holds replaces that entry in place.
    CFLDevice* yard = Directory().FindDevice("D2");
    m_favorites.AddToFavorites(Directory().FindChannel(yard, 1), folder, L"Gate 2");
    // Index 1 is where the old Gate 2 stood, after Gate 1. The entry there now points to channel 1
    // of D2, so the order of the folder is unchanged.
    const XMLFavorite* replaced = AsEntry(folder->FindByName("Gate 2"));
    EXPECT_STREQ(replaced->id, "D2");
    EXPECT_EQ(replaced->chlnum, 1);
    EXPECT_EQ(folder->children.Nodes()[1], replaced);
    // A folder's name stops the add.
    m_favorites.AddToFavorites(Directory().FindChannel(yard, 0), nullptr, L"F");
    // The top-level F is still a folder, so the channel has not taken its place.
    EXPECT_NE(AsFolder(m_favorites.GetDocument().FindByName("F")), nullptr);
}

// A damaged file is kept aside as ".bad" when the panel loads it, and the
// favourites added afterwards reach the file as every change does.
TEST_F(UserFavoriteDlgTest, FavouritesAddedAfterADamagedFileAreSaved)
{
    // The name is built from the address and the user given to LoadFavorites below, so the panel
    // opens this very file.
    const std::filesystem::path file = m_folder / "Favorite" / "10.0.0.1_damaged.xml";
    // The text breaks off inside an attribute, so it is not well-formed XML although its first
    // entry is complete.
    const std::string damaged = "<history><favorite name=\"Old\" xmltype=\"1\"/><favorite name=\"Cut";
    std::ofstream(file, std::ios::binary) << damaged;
    // What an earlier test kept aside untold is not this one's.
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([](const std::filesystem::path&, const std::filesystem::path&) {});
    m_favorites.LoadFavorites(L"10.0.0.1", L"damaged");
    kavo::SetDamagedFileNotice(nullptr);
    m_favorites.AddToFavorites(Directory().FindDevice("C1"), nullptr, CString());
    // The clock stands still in this test, so the write is forced instead of waiting for the
    // interval.
    m_favorites.GetKeeper().Flush();

    XMLHistoryFile written;
    ASSERT_EQ(written.LoadFile(file.c_str()), 0);
    EXPECT_NE(written.FindByName("Lobby"), nullptr);
    std::ifstream kept(std::filesystem::path(file.string() + ".bad"), std::ios::binary);
    // The copy has to match byte for byte, cut end included, so that nothing of the old content is
    // lost.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
}

TEST_F(UserFavoriteDlgTest, RenameRefusesANameTakenInTheSameContainer)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("A", 1)->AddFolder("Inner", 1);
    doc.AddFolder("B", 1);
    ReloadFavorites();
    // Sends the panel the notification a tree view sends when a label edit ends, so no edit box is
    // needed. The text is a local wstring because pszText wants a writable buffer; SendMessage
    // returns only after the panel has handled it, so the buffer lives long enough.
    auto rename = [&](const wchar_t* from, const wchar_t* to) {
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = Tree().GetSafeHwnd();
        info.hdr.idFrom = IDC_FAVORITE_TREE;
        info.hdr.code = TVN_ENDLABELEDIT;
        info.item.hItem = FindItem(Tree(), from);
        std::wstring text(to);
        info.item.pszText = text.data();
        m_favorites.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&info));
    };
    rename(L"B", L"A");
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 1U);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, L"The same name is exist!");
    // Keeping its own name is no clash, so no second box appears.
    rename(L"B", L"B");
    // Inner lies in A, which holds no B; the B on the top level does not count.
    rename(L"Inner", L"B");
    EXPECT_EQ(m_boxes.MessageBoxes().size(), 1U);
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  A [0]", "    B [0]", "  B [0]"}));
}

TEST_F(UserFavoriteDlgTest, MovesNodesBetweenContainers)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    XMLDirectory* a = doc.AddFolder("A", 1);
    a->AddFolder("A1", 1)->AddFolder("A2", 1);
    a->AddFavorite("e", 2, "D1", FAV_CHANNEL, 0);
    XMLDirectory* written = doc.AddFolder("B", 1);
    written->AddFavorite("x", 2, "D1", FAV_CHANNEL, 1);
    written->AddFavorite("y", 2, "D1", FAV_CHANNEL, 2);
    ReloadFavorites();
    // The pointer from before the reload is left alone and B is fetched from the document as it is
    // now.
    XMLDirectory* b = AsFolder(doc.FindByName("B"));
    ASSERT_NE(b, nullptr);

    // Onto its own sub-folder, onto itself, to the top level it is in: nothing.
    m_favorites.MoveNode(FindItem(Tree(), L"A"), FindItem(Tree(), L"A2"));
    m_favorites.MoveNode(FindItem(Tree(), L"A"), FindItem(Tree(), L"A"));
    m_favorites.MoveNode(FindItem(Tree(), L"A"), HTREEITEM());
    // Entry e onto entry x of B: right after x.
    m_favorites.MoveNode(FindItem(Tree(), L"e"), FindItem(Tree(), L"x"));
    // Folder A1 with its sub-folder to the top level.
    m_favorites.MoveNode(FindItem(Tree(), L"A1"), m_favorites.GetRootItem());
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  A [0]", "  B [0]", "    x [5]", "    e [5]", "    y [5]",
                                    "  A1 [0]", "    A2 [0]"}));
    // The tree lines alone would not show a document out of step, so the node's parent, its place
    // between x and y and its link to the tree item are checked too.
    XMLHistoryBase* e = b->FindByName("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parent, b);
    EXPECT_EQ(b->children.Nodes()[1], e);
    EXPECT_EQ(m_favorites.ItemOf(e), FindItem(Tree(), L"e"));

    // Deleting a folder removes its subtree from the tree, the map and the file.
    Select(L"A1");
    m_favorites.OnDelete();
    EXPECT_EQ(m_favorites.ItemOf(doc.FindByName("A1")), HTREEITEM());
    EXPECT_FALSE(doc.HasName("A1"));
    // Null means all devices: the panel refreshes its entries right after the deletion, when the
    // deleted ones must no longer be reached.
    m_favorites.OnDeviceStateChanged(nullptr);
    kavo::CClock::Advance(CHistoryFileKeeper::kWriteIntervalMs);
    m_favorites.GetKeeper().Tick();
    EXPECT_EQ(FileBytes().find("A2"), std::string::npos);
    // Entry e is still in the file, so A2 is missing because of the deletion and not because the
    // file is empty.
    EXPECT_NE(FileBytes().find("name=\"e\""), std::string::npos);
}

// A move into a container that holds the name already does nothing.
TEST_F(UserFavoriteDlgTest, AMoveOntoATakenNameDoesNothing)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("F", 1)->AddFavorite("x", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFavorite("x", 2, "D1", FAV_CHANNEL, 2);
    ReloadFavorites();
    const Rows before = Lines(Tree());
    // The search starts below F, as both entries are called x; the empty target is the top level,
    // where the other x stands.
    m_favorites.MoveNode(FindItem(Tree(), L"x", FindItem(Tree(), L"F")), HTREEITEM());
    EXPECT_EQ(Lines(Tree()), before);
    EXPECT_TRUE(AsFolder(doc.FindByName("F"))->HasName("x"));
    // F and the old x: nothing was added to the top level or taken from it.
    EXPECT_EQ(doc.Nodes().size(), 2U);
}

TEST_F(UserFavoriteDlgTest, StateImagesAndASecondLogin)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFavorite("top", 2, "D9", FAV_DEVICE, 0);
    doc.AddFolder("F", 1)->AddFavorite("inner", 2, "D9", FAV_CHANNEL, 0);
    ReloadFavorites();
    // Top level shows the kind until the first state event; folders show state at once.
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  top [3]", "  F [0]", "    inner [6]"}));
    // The event names another device, so the entry of D9 keeps its image.
    m_favorites.OnDeviceStateChanged("D1");
    EXPECT_EQ(Lines(Tree())[1], "  top [3]");
    // The event for all devices reaches D9, which is offline, and the image goes from 3 to 6.
    m_favorites.OnDeviceStateChanged(nullptr);
    EXPECT_EQ(Lines(Tree())[1], "  top [6]");
    m_module.deviceStates["D9"] = 1;
    // Back online the two entries differ: a device entry shows 3 and a channel entry 5, while
    // offline both showed 6.
    m_favorites.OnDeviceStateChanged("D9");
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  top [3]", "  F [0]", "    inner [5]"}));
}

TEST_F(UserFavoriteDlgTest, MouseDragMovesIntoFoldersToTheTopLevelOrOntoAVideoWindow)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("A", 1);
    doc.AddFavorite("x", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFolder("B", 1)->AddFavorite("y", 2, "D1", FAV_CHANNEL, 2);
    ReloadFavorites();
    // A tree view gives no rectangle for an item inside a closed folder, so B is opened before y
    // can be dragged.
    Tree().Expand(FindItem(Tree(), L"B"), TVE_EXPAND);
    const HWND tree = Tree().GetSafeHwnd();
    // Worked out anew for each drag, since a move shifts the rows below it.
    auto label = [this](const wchar_t* text) {
        CRect rect;
        EXPECT_TRUE(Tree().GetItemRect(FindItem(Tree(), text), &rect, TRUE));
        return rect.CenterPoint();
    };

    // x onto folder A.
    kavo::test::Drag(tree, label(L"x"), label(L"A"));
    // y let go at the tree's left edge: the top level.
    kavo::test::Drag(tree, label(L"y"), POINT{5, label(L"A").y});
    // The row of A was under the cursor when y was let go, yet y is not in A: at the left edge the
    // position across decides, not the row.
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  A [0]", "    x [5]", "  B [0]", "  y [5]"}));
    EXPECT_EQ(doc.FindByName("y")->parent, nullptr);
    EXPECT_EQ(doc.FindByName("x"), nullptr);
    EXPECT_NE(AsFolder(doc.FindByName("A"))->FindByName("x"), nullptr);
    // Drags that end inside the tree open no video.
    EXPECT_TRUE(Jobs().empty());

    // x let go outside the tree: it opens in the video window under the cursor.
    m_view.selected = 2;
    CRect bounds;
    Tree().GetClientRect(&bounds);
    // The drop point is 40 pixels right of the tree's client area, at the height of the row
    // itself.
    kavo::test::Drag(tree, label(L"x"), POINT{bounds.right + 40, label(L"x").y});
    // Channel 1 of D1 goes to window 2, the one the view reports as selected.
    EXPECT_EQ(OpenedJobs(), (std::vector<std::pair<std::string, int>>{{"D1/1", 2}}));
    EXPECT_EQ(Lines(Tree())[2], "    x [5]") << "an opening leaves the favourites as they were";
}

// A folder let go outside the tree opens its own entries, wherever it is let
// go; the entries of its sub-folders stay closed and nothing moves.
TEST_F(UserFavoriteDlgTest, FolderLetGoOutsideTheTreeOpensItsOwnEntries)
{
    XMLDirectory* folder = m_favorites.GetDocument().AddFolder("F", 1);
    folder->AddFavorite("y", 2, "D1", FAV_CHANNEL, 2);
    // G sits inside F with an entry of its own, so an opening that went down into sub-folders
    // would add a job for D1/3.
    folder->AddFolder("G", 1)->AddFavorite("z", 2, "D1", FAV_CHANNEL, 3);
    ReloadFavorites();
    const Rows before = Lines(Tree());
    CRect label;
    ASSERT_TRUE(Tree().GetItemRect(FindItem(Tree(), L"F"), &label, TRUE));
    CRect bounds;
    Tree().GetClientRect(&bounds);
    m_view.selected = 2;
    kavo::test::Drag(Tree().GetSafeHwnd(), label.CenterPoint(), POINT{bounds.right + 40, label.CenterPoint().y});
    // Only y, channel 2 of D1, is opened.
    EXPECT_EQ(OpenedJobs(), (std::vector<std::pair<std::string, int>>{{"D1/2", 2}}));
    EXPECT_EQ(Lines(Tree()), before);
}

} // namespace
