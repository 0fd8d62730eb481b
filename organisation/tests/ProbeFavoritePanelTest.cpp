// Blind probes of the favourites panel: loading its file into the tree, the
// folder commands, renaming, deleting and moving, its layout, and the file
// it leaves behind.

#include "organisation/tests/FavoriteTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the favourites panel through the messages and calls it gets in use, then checks its tree,
// its node document and its saved file. A test writes an XML file, loads it for one server and
// user, and acts by sending command, notify and mouse messages straight to the panel, so each
// handler has finished when the next check runs. Most work on the fixture's panel; tests of the
// saved file run a second panel from creation to destruction and read the file afterwards. Device
// states and the selected video window come from test doubles and have to be set before the action
// that reads them.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

class ProbeFavoritePanel : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        // State 0 means offline: an entry on D9 inside a folder loads with icon 6, and dropping
        // that folder opens nothing for it.
        m_module.deviceStates["D9"] = 0;
        m_module.deviceStates["1"] = 0; // a department's number is no device the service knows
    }

    // The file name joins the server and user that Load passes; change one and the panel no longer
    // finds what WriteFavorites wrote.
    std::filesystem::path FilePath() const { return m_folder / "Favorite" / "10.0.0.1_admin.xml"; }
    // The body must be whole favorite elements, since the header and the history root are added
    // here. Binary mode keeps the line ends as written, and the temporary stream closes at the end
    // of its statement, so the file is complete before a Load that follows.
    void WriteFavorites(const std::string& body)
    {
        std::filesystem::create_directories(m_folder / "Favorite");
        std::ofstream(FilePath(), std::ios::binary) << kHead << "<history>\n" << body << "</history>\n";
    }
    // A missing file gives an empty string, so a test that looks for absent names should also look
    // for one that must be there.
    std::string ReadFavorites() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Load() { m_favorites.LoadFavorites(L"10.0.0.1", L"admin"); }

    CTreeCtrl& Tree() { return m_favorites.GetTree(); }
    HTREEITEM Item(const wchar_t* text) { return FindItem(Tree(), text); }
    std::vector<std::string> TreeLines() { return Lines(Tree()); }
    // The result is masked again so that no other state bit can count as expanded.
    bool Expanded(HTREEITEM item) { return (Tree().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

    // Takes the panel as an argument because the tests of the saved file click on a panel of their
    // own. SendMessage returns after the command handler has run, so the results can be checked at
    // once.
    void Button(CWnd& panel, int id)
    {
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(panel.GetDlgItem(id)->GetSafeHwnd()));
    }
    // Null selects the root item, which stands for the top level in the folder commands.
    void Select(const wchar_t* text) { Tree().SelectItem(text ? Item(text) : m_favorites.GetRootItem()); }

    // The tree's label edit ends with new text (null: cancelled).
    LRESULT EndEdit(HTREEITEM item, const wchar_t* text)
    {
        // The notification wants a writable pointer, so the text is copied; the copy outlives the
        // call because SendMessage waits for the handler.
        std::wstring buffer = text ? text : L"";
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = Tree().GetSafeHwnd();
        info.hdr.idFrom = IDC_FAVORITE_TREE;
        info.hdr.code = TVN_ENDLABELEDIT;
        info.item.mask = TVIF_TEXT | TVIF_HANDLE;
        info.item.hItem = item;
        // A tree view reports a cancelled edit by a null text pointer; an empty string would be an
        // edit to an empty name.
        info.item.pszText = text ? buffer.data() : nullptr;
        // The tree is not really editing here, so a label that differs afterwards was set by the
        // panel's own handler.
        return m_favorites.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&info));
    }

    std::vector<std::string> Names(const std::vector<XMLHistoryBase*>& nodes)
    {
        std::vector<std::string> names;
        for (XMLHistoryBase* node : nodes)
            names.push_back(node->name);
        return names;
    }
    // Searches from the document; a folder inside another, such as G, is fetched through its
    // parent's FindByName instead.
    XMLDirectory* Folder(const char* name) { return AsFolder(m_favorites.GetDocument().FindByName(name)); }

    // Gives left, top, right and bottom in the panel's client coordinates, with right and bottom
    // just outside the child: "0,502,65,522" is 65 wide and 20 high. A missing child gives a text
    // that fails the comparison readably.
    static std::string PlaceOf(CWnd& panel, CWnd* child)
    {
        if (!child)
            return "(none)";
        CRect r;
        child->GetWindowRect(&r);
        panel.ScreenToClient(&r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    // The panel's own skinned button of that id (the template's button of
    // the same id stays hidden).
    static CxSkinButton* SkinButton(CWnd& panel, int id)
    {
        for (CWnd* child = panel.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            if (child->GetDlgCtrlID() == id)
                if (auto* button = dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(child->GetSafeHwnd())))
                    return button;
        return nullptr;
    }

    // Starts a drag as the tree would, handing over the item and its data. The test ends it by
    // sending mouse messages to the panel, whose coordinates are then relative to the panel and
    // not to the tree.
    void BeginDrag(HTREEITEM item)
    {
        NMTREEVIEW begin{};
        begin.hdr.hwndFrom = Tree().GetSafeHwnd();
        begin.hdr.idFrom = IDC_FAVORITE_TREE;
        begin.hdr.code = TVN_BEGINDRAG;
        begin.itemNew.hItem = item;
        begin.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
        begin.itemNew.lParam = static_cast<LPARAM>(Tree().GetItemData(item));
        begin.ptDrag = CPoint(10, 10);
        m_favorites.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&begin));
    }

    // A second favourites panel whose whole life the test runs, so that the
    // file it leaves behind can be read.
    template <class Work>
    void WholeLife(Work work)
    {
        {
            // The panel lives in an inner block, so its window is destroyed and the object deleted
            // before the function returns and the caller reads the file.
            auto panel = std::make_unique<CUserFavoriteDlg>();
            ASSERT_TRUE(panel->Create(CUserFavoriteDlg::IDD, &m_parent));
            panel->LoadFavorites(L"10.0.0.1", L"admin");
            work(*panel);
            panel->DestroyWindow();
        }
        // Puts the fixture's panel back in the slot, so that the slot cannot go on naming the
        // panel that was just deleted.
        m_context->SetWindow(SLOT_USER_FAVORITE, &m_favorites);
    }
};

// In xmltype, 1 marks a folder and 2 an entry. D9 is used both at the top level and inside F, so
// that loading can be compared in the two places, and G sits inside F to give a second depth. The
// expected trees in the tests follow this order, so a line added here shifts them and the indexes
// into them.
const char kFile[] =
    "<favorite name=\"Dark cam\" xmltype=\"2\" favtype=\"3\" id=\"D9\" chlnum=\"0\" />\n"
    "<favorite name=\"HQ\" xmltype=\"2\" favtype=\"2\" id=\"1\" chlnum=\"0\" />\n"
    "<favorite name=\"F\" xmltype=\"1\">\n"
    "  <favorite name=\"Dark in F\" xmltype=\"2\" favtype=\"5\" id=\"D9\" chlnum=\"1\" />\n"
    "  <favorite name=\"Gate in F\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"0\" />\n"
    "  <favorite name=\"G\" xmltype=\"1\">\n"
    "    <favorite name=\"Gate in G\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"1\" />\n"
    "  </favorite>\n"
    "</favorite>\n"
    "<favorite name=\"Other\" xmltype=\"1\">\n"
    "  <favorite name=\"Lobby\" xmltype=\"2\" favtype=\"4\" id=\"C1\" chlnum=\"0\" />\n"
    "</favorite>\n";

} // namespace

TEST_F(ProbeFavoritePanel, LoadingShowsTopLevelKindsAndFolderStates)
{
    WriteFavorites(kFile);
    // Has to come before Load, because entries inside folders take their icon from the device
    // state while loading: Lobby starts with 7 here, but with 4 when C1 is online.
    m_module.deviceStates["C1"] = 0;
    Load();
    // Two spaces of indent stand for one level and the number in brackets is the item's icon.
    // Loading gives top-level entries the icon of their favtype whatever the device state: Dark
    // cam shows 3 though D9 is offline, while Dark in F, on the same device, shows 6.
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Favorite [1]", "  Dark cam [3]", "  HQ [2]", "  F [0]",
                                                     "    Dark in F [6]", "    Gate in F [5]", "    G [0]",
                                                     "      Gate in G [5]", "  Other [0]", "    Lobby [7]"}));
    EXPECT_TRUE(Expanded(m_favorites.GetRootItem()));
    EXPECT_TRUE(Expanded(Item(L"F")));
    EXPECT_TRUE(Expanded(Item(L"G")));
    // The root item carries no node; zero is how handlers can tell it from folders and entries.
    EXPECT_EQ(Tree().GetItemData(m_favorites.GetRootItem()), 0u);

    // A null id names no single device: Dark cam goes from 3 to 6 and HQ from 2 to 6, although
    // they have different ids. The icons set while loading stay as they were.
    m_favorites.OnDeviceStateChanged(nullptr);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Favorite [1]", "  Dark cam [6]", "  HQ [6]", "  F [0]",
                                                     "    Dark in F [6]", "    Gate in F [5]", "    G [0]",
                                                     "      Gate in G [5]", "  Other [0]", "    Lobby [7]"}));
    // The state is changed before the call because the call passes just the id; the panel has to
    // look the new state up, which turns Lobby from 7 to 4.
    m_module.deviceStates["C1"] = 1;
    m_favorites.OnDeviceStateChanged("C1");
    EXPECT_EQ(TreeLines().back(), "    Lobby [4]");
}

TEST_F(ProbeFavoritePanel, CreateFolderPicksTheContainerAndAFreeName)
{
    WriteFavorites(kFile);
    Load();
    // The three clicks that follow use one selection and land side by side. Were the selection to
    // move to the new folder, the next one would be created inside it.
    Select(nullptr);
    Button(m_favorites, IDC_FAV_CREATE_FOLDER);
    Button(m_favorites, IDC_FAV_CREATE_FOLDER);
    Button(m_favorites, IDC_FAV_CREATE_FOLDER);
    Select(L"Dark cam"); // a top-level entry: the top level again
    Button(m_favorites, IDC_FAV_CREATE_FOLDER);
    EXPECT_EQ(Names(m_favorites.GetDocument().Nodes()),
              (std::vector<std::string>{"Dark cam", "HQ", "F", "Other", "NewFolder", "NewFolder1", "NewFolder2",
                                        "NewFolder3"}));

    // Free names are counted per container: F gets a plain "NewFolder" although the top level
    // already goes up to "NewFolder3".
    Select(L"F");
    Button(m_favorites, IDC_FAV_CREATE_FOLDER);
    Select(L"Gate in G"); // an entry inside a folder: that folder
    Button(m_favorites, IDC_FAV_CREATE_FOLDER);
    EXPECT_EQ(Names(Folder("F")->children.Nodes()), (std::vector<std::string>{"Dark in F", "Gate in F", "G", "NewFolder"}));
    XMLDirectory* g = AsFolder(Folder("F")->FindByName("G"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Names(g->children.Nodes()), (std::vector<std::string>{"Gate in G", "NewFolder"}));
    EXPECT_EQ(AsFolder(g->FindByName("NewFolder"))->parent, g);
    EXPECT_EQ(AsFolder(g->FindByName("NewFolder"))->xmltype, 1);

    // Several items now read "NewFolder", so a search by text could return another one; the
    // sibling after Gate in G is the one just made inside G.
    HTREEITEM newItem = Tree().GetNextSiblingItem(Item(L"Gate in G"));
    ASSERT_TRUE(newItem);
    EXPECT_EQ(Tree().GetItemText(newItem), CString(L"NewFolder"));
    // Starts at -1 so that a failed GetItemImage cannot pass for the folder icon, which is 0.
    int image = -1;
    int selected = -1;
    Tree().GetItemImage(newItem, image, selected);
    EXPECT_EQ(image, 0);
}

TEST_F(ProbeFavoritePanel, RenameWithinItsContainer)
{
    WriteFavorites(kFile);
    Load();
    EXPECT_EQ(EndEdit(Item(L"Gate in F"), L"Gate in F"), 0);
    EXPECT_TRUE(m_boxes.MessageBoxes().empty()) << "its own name is free";

    // G is a folder, so entries and folders of one container share their names.
    EndEdit(Item(L"Gate in F"), L"G");
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, CString(L"The same name is exist!"));
    EXPECT_EQ(m_boxes.MessageBoxes()[0].caption, CString(L"System Prompt"));
    // The mask 0xF0 leaves the icon bits of the message box type, so the buttons do not matter
    // here.
    EXPECT_EQ(m_boxes.MessageBoxes()[0].type & 0xF0, MB_ICONEXCLAMATION);
    // A refused name must leave both the tree and the document unchanged.
    EXPECT_TRUE(Item(L"Gate in F"));
    EXPECT_TRUE(Folder("F")->HasName("Gate in F"));

    EndEdit(Item(L"Gate in F"), L"Dark cam"); // a top-level name, another container
    EXPECT_EQ(m_boxes.MessageBoxes().size(), 1u);
    EXPECT_TRUE(Folder("F")->HasName("Dark cam"));
    EXPECT_FALSE(Folder("F")->HasName("Gate in F"));
    EXPECT_EQ(TreeLines()[5], "    Dark cam [5]");

    EndEdit(Item(L"Dark cam"), nullptr); // cancelled: the first "Dark cam" stays
    // The root has no node to rename, so the edit is ignored and its text stays.
    EndEdit(m_favorites.GetRootItem(), L"Mine");
    EXPECT_EQ(Tree().GetItemText(m_favorites.GetRootItem()), CString(L"Favorite"));
}

TEST_F(ProbeFavoritePanel, DeletingAFolderTakesItsSubtreeFromTreeAndFile)
{
    WriteFavorites(kFile);
    WholeLife([&](CUserFavoriteDlg& panel) {
        panel.GetTree().SelectItem(FindItem(panel.GetTree(), L"F"));
        Button(panel, IDC_FAV_DELETE);
        EXPECT_EQ(Lines(panel.GetTree()), (std::vector<std::string>{"Favorite [1]", "  Dark cam [3]", "  HQ [2]",
                                                                     "  Other [0]", "    Lobby [4]"}));
        EXPECT_FALSE(panel.GetDocument().HasName("F"));
        // D1 occurs only in the deleted subtree, in Gate in F and Gate in G. Both calls would run
        // into deleted nodes if the panel still kept a reference to them.
        panel.OnDeviceStateChanged(nullptr);
        panel.OnDeviceStateChanged("D1");
        panel.GetTree().SelectItem(panel.GetRootItem());
        Button(panel, IDC_FAV_DELETE); // the root carries no node: nothing
        EXPECT_EQ(Lines(panel.GetTree()).size(), 5u);
    });
    const std::string bytes = ReadFavorites();
    EXPECT_EQ(bytes.find("name=\"F\""), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Gate in G"), std::string::npos);
    // Shows that a file with content was written; the two searches above would also succeed on an
    // empty string.
    EXPECT_NE(bytes.find("name=\"Lobby\""), std::string::npos);
}

TEST_F(ProbeFavoritePanel, MovingAnEntryOntoAnEntryOfAnotherFolder)
{
    WriteFavorites(kFile);
    WholeLife([&](CUserFavoriteDlg& panel) {
        CTreeCtrl& tree = panel.GetTree();
        // Dropping onto an entry puts the node right after it in the same container, so Lobby
        // leaves Other and lands between Dark in F and Gate in F.
        panel.MoveNode(FindItem(tree, L"Lobby"), FindItem(tree, L"Dark in F"));
        EXPECT_EQ(Lines(tree), (std::vector<std::string>{"Favorite [1]", "  Dark cam [3]", "  HQ [2]", "  F [0]",
                                                          "    Dark in F [6]", "    Lobby [4]", "    Gate in F [5]",
                                                          "    G [0]", "      Gate in G [5]", "  Other [0]"}));
        XMLDirectory* f = AsFolder(panel.GetDocument().FindByName("F"));
        ASSERT_NE(f, nullptr);
        // The parent has to follow the move, because a later rename checks names against the
        // node's present container.
        EXPECT_EQ(f->FindByName("Lobby")->parent, f);

        // It renames within its new folder now.
        auto endEdit = [&](const wchar_t* from, const wchar_t* to) {
            std::wstring buffer = to;
            NMTVDISPINFO info{};
            info.hdr.hwndFrom = tree.GetSafeHwnd();
            info.hdr.idFrom = IDC_FAVORITE_TREE;
            info.hdr.code = TVN_ENDLABELEDIT;
            info.item.mask = TVIF_TEXT | TVIF_HANDLE;
            info.item.hItem = FindItem(tree, from);
            info.item.pszText = buffer.data();
            panel.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&info));
        };
        // Gate in F is taken in F but would have been free in Other, so the message box shows
        // which folder was checked.
        endEdit(L"Lobby", L"Gate in F");
        EXPECT_EQ(m_boxes.MessageBoxes().size(), 1u) << "the new folder's names count";
        endEdit(L"Lobby", L"Lobby cam");
        EXPECT_TRUE(f->HasName("Lobby cam"));
    });
    const std::string bytes = ReadFavorites();
    const size_t dark = bytes.find("name=\"Dark in F\"");
    const size_t lobby = bytes.find("name=\"Lobby cam\"");
    const size_t gate = bytes.find("name=\"Gate in F\"");
    // A failed find returns the largest size_t, which would satisfy the first comparison below, so
    // the name is asserted first.
    ASSERT_NE(lobby, std::string::npos) << bytes;
    // Offsets stand for the order in the file: F, Dark in F, Lobby cam, Gate in F, then Other, the
    // same as in the tree.
    EXPECT_LT(dark, lobby);
    EXPECT_LT(lobby, gate);
    EXPECT_LT(bytes.find("name=\"F\""), lobby);
    EXPECT_GT(bytes.find("name=\"Other\""), gate);
}

TEST_F(ProbeFavoritePanel, MovesThatDoNothingAndAMoveToTheTopLevel)
{
    WriteFavorites(kFile);
    Load();
    // Allowing this would cut F off from the top level and leave it inside its own child.
    m_favorites.MoveNode(Item(L"F"), Item(L"G")); // into its own sub-folder
    m_favorites.MoveNode(Item(L"F"), Item(L"F"));
    m_favorites.MoveNode(Item(L"Dark cam"), HTREEITEM()); // already at the top level
    // A folder as target means into it, at the end: the node comes after G and no longer below it.
    m_favorites.MoveNode(Item(L"Gate in G"), Item(L"F")); // F holds no "Gate in G": moves
    EXPECT_TRUE(Folder("F")->HasName("Gate in G"));
    m_favorites.MoveNode(Item(L"Gate in F"), m_favorites.GetRootItem()); // the root item means the top level
    EXPECT_TRUE(m_favorites.GetDocument().HasName("Gate in F"));
    // The top level is not a folder node, so its members have a null parent.
    EXPECT_EQ(m_favorites.GetDocument().FindByName("Gate in F")->parent, nullptr);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Favorite [1]", "  Dark cam [3]", "  HQ [2]", "  F [0]",
                                                     "    Dark in F [6]", "    G [0]", "    Gate in G [5]",
                                                     "  Other [0]", "    Lobby [4]", "  Gate in F [5]"}));
}

TEST_F(ProbeFavoritePanel, AMoveIntoAContainerHoldingTheNameDoesNothing)
{
    // Adds a top-level entry with the name of the one in F, so moving that one up would give two
    // equal names in one container.
    WriteFavorites(kFile +
                   std::string("<favorite name=\"Gate in F\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"3\" />\n"));
    Load();
    // Taken after loading, so that any change to the tree, even in order, shows up in the
    // comparison.
    const std::vector<std::string> before = TreeLines();
    m_favorites.MoveNode(Item(L"Gate in F"), HTREEITEM());
    EXPECT_EQ(TreeLines(), before);
    EXPECT_TRUE(Folder("F")->HasName("Gate in F"));
}

TEST_F(ProbeFavoritePanel, InitialPlacesAndLayout)
{
    CxSkinButton* create = SkinButton(m_favorites, IDC_FAV_CREATE_FOLDER);
    CxSkinButton* rename = SkinButton(m_favorites, IDC_FAV_RENAME);
    CxSkinButton* remove = SkinButton(m_favorites, IDC_FAV_DELETE);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(rename, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(PlaceOf(m_favorites, &Tree()), "0,6,221,397");
    // "New Folder" takes 65 of the 167 pixels so that its caption is whole.
    EXPECT_EQ(PlaceOf(m_favorites, create), "0,502,65,522");
    EXPECT_EQ(PlaceOf(m_favorites, rename), "66,502,116,522");
    EXPECT_EQ(PlaceOf(m_favorites, remove), "117,502,167,522");
    // Reads the style bit because IsWindowVisible would also ask whether the parents are shown.
    EXPECT_TRUE((remove->GetStyle() & WS_VISIBLE) != 0);
    EXPECT_EQ(create->m_clrCaption, RGB(255, 255, 255));
    EXPECT_EQ(m_context->GetWindow(SLOT_USER_FAVORITE), &m_favorites);

    m_favorites.Layout(100, 1);
    EXPECT_EQ(PlaceOf(m_favorites, &Tree()), "0,0,167,525");
    EXPECT_EQ(PlaceOf(m_favorites, create), "0,542,65,562");
    EXPECT_EQ(PlaceOf(m_favorites, rename), "66,542,116,562");
    EXPECT_EQ(PlaceOf(m_favorites, remove), "117,542,167,562");
    // The second argument moves the lower edge by two pixels: with 1 the tree ends at 525 and the
    // buttons start at 542, with 0 they are at 527 and 544. The gap of 17 and the columns stay.
    m_favorites.Layout(100, 0);
    EXPECT_EQ(PlaceOf(m_favorites, &Tree()), "0,0,167,527");
    EXPECT_EQ(PlaceOf(m_favorites, remove), "117,544,167,564");
}

TEST_F(ProbeFavoritePanel, AFolderDroppedOutsideTheTreeOpensItsDirectEntries)
{
    WriteFavorites(kFile);
    LoadBoth();
    BeginDrag(Item(L"F"));
    m_view.selected = 2;
    // Released below the tree, on no video window.
    m_favorites.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 560));
    // "Dark in F" is offline, "Gate in F" opens, nothing of sub-folder G.
    EXPECT_EQ(OpenedJobs(), (std::vector<std::pair<std::string, int>>{{"D1/0", 2}}));
    EXPECT_EQ(Names(m_favorites.GetDocument().Nodes()).size(), 4u) << "nothing moved";
}

TEST_F(ProbeFavoritePanel, ADoubleClickOnAnEntryOpensItAndOnAFolderNothing)
{
    WriteFavorites(kFile);
    LoadBoth();
    auto dblClick = [&](const wchar_t* text) {
        // A double-click notification names no item, so the panel has to go by the selection,
        // which is therefore set first.
        Tree().SelectItem(Item(text));
        NMHDR hdr{};
        hdr.hwndFrom = Tree().GetSafeHwnd();
        hdr.idFrom = IDC_FAVORITE_TREE;
        hdr.code = NM_DBLCLK;
        m_favorites.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&hdr));
    };
    // G does hold an entry that can be opened, so the empty job list shows that folders are left
    // out on purpose.
    dblClick(L"G");
    EXPECT_TRUE(Jobs().empty());
    dblClick(L"Gate in G");
    EXPECT_EQ(OpenedJobs(), (std::vector<std::pair<std::string, int>>{{"D1/1", 0}}));
}

TEST_F(ProbeFavoritePanel, DraggingAtTheFarLeftMovesToTheTopLevel)
{
    WriteFavorites(kFile);
    Load();
    m_parent.ShowWindow(SW_SHOW);
    m_favorites.ShowWindow(SW_SHOW);
    BeginDrag(Item(L"Gate in F"));
    // Over the tree (it starts at y 6 of the panel), 5 pixels from its left edge.
    CRect target;
    // The rectangle is in the tree's client coordinates, hence the 6 added below to reach the
    // panel's.
    Tree().GetItemRect(Item(L"Dark in F"), &target, FALSE);
    const int y = target.CenterPoint().y + 6;
    // The row alone would name a target inside F; the small x is what turns the drop into a move
    // to the top level.
    m_favorites.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, y));
    m_favorites.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, y));
    EXPECT_EQ(m_favorites.GetDocument().FindByName("Gate in F")->parent, nullptr);
    EXPECT_FALSE(Folder("F")->HasName("Gate in F"));
    EXPECT_EQ(TreeLines().back(), "  Gate in F [5]");
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(ProbeFavoritePanel, AnEntryDroppedOnAVideoWindowOpensThere)
{
    WriteFavorites(kFile);
    LoadBoth();
    HTREEITEM gate = Item(L"Gate in G");
    BeginDrag(gate);
    // Set after the drag began, so the job's window 3 shows that the selection is read on release.
    m_view.selected = 3;
    m_favorites.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 560));
    EXPECT_EQ(OpenedJobs(), (std::vector<std::pair<std::string, int>>{{"D1/1", 3}}));
    // The handle was kept from before the drag, so this also shows that the item was neither moved
    // nor built again.
    EXPECT_EQ(Tree().GetSelectedItem(), gate);
    EXPECT_TRUE(Folder("F")->FindByName("G") != nullptr);
}

TEST_F(ProbeFavoritePanel, TheFolderIsMadeWhenMissingAndAMissingFileLeavesOnlyTheRoot)
{
    // Removes the whole directory, so that Load faces both a missing folder and a missing file.
    std::filesystem::remove_all(m_folder / "Favorite");
    Load();
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "Favorite"));
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Favorite [1]"}));
}
